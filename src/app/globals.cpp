/*
 * Holds the state the windows share, including a text buffer that fetches its content only when
 * read.
 */
#include "app/globals.h"

#include <QPointer>

#include "app/frmlesen.h"

namespace vk
{

bool Aufloesung_Mini = false;
bool Aufloesung_Midi = false;
bool Aufloesung_Maxi = false;

SpeechText Lesetext;
QString Markierter_Text;
SpeechText Wort_Satz_Text;

int Zitat_Nr = 0;
bool Word_vorhanden = false;

namespace
{
// Becomes null by itself when the main window is destroyed.
QPointer<frmLesen> g_main;
}

SpeechText &SpeechText::operator=(const QString &text)
{
    m_source = nullptr;
    m_text = text;
    return *this;
}

void SpeechText::follow(std::function<QString()> source)
{
    m_source = std::move(source);
    m_text = QString(); // the old text is not kept meanwhile
}

const QString &SpeechText::text() const
{
    if (m_source) {
        // The source runs once per follow(); later reads return the stored text until a new source
        // is set.
        m_text = m_source();
        m_source = nullptr;
    }
    return m_text;
}

frmLesen *activeMainWindow()
{
    return g_main.data();
}

void setActiveMainWindow(frmLesen *window)
{
    g_main = window;
}

} // namespace vk
