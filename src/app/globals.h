#pragma once
// State the windows share for the life of the process.

#include <QString>
#include <functional>

namespace vk
{

class frmLesen;

// Which layout the one main window has; exactly one is true once the start window has loaded.
extern bool Aufloesung_Mini;
extern bool Aufloesung_Midi;
extern bool Aufloesung_Maxi;

// A speech text buffer that can follow a source: after follow(), the source's text is taken when the
// buffer is next read, so a source that changes at every keystroke is not copied at every keystroke.
class SpeechText
{
public:
    SpeechText &operator=(const QString &text);
    // Reads the text from `source` when next read, until the next assignment or follow().
    void follow(std::function<QString()> source);
    const QString &text() const;
    operator const QString &() const { return text(); }
    qsizetype size() const { return text().size(); }
    bool isEmpty() const { return text().isEmpty(); }

private:
    mutable QString m_text;
    mutable std::function<QString()> m_source;
};

// The three speech text buffers.
extern SpeechText Lesetext;       // spoken by Mann/Frau; normally the whole text of the field
extern QString Markierter_Text;   // spoken by Mann2/Frau2: the selection, or the instant-reading text
extern SpeechText Wort_Satz_Text; // spoken by Mann3/Frau3: a sentence, word or typed line

extern int Zitat_Nr;        // running number of appended quotes
extern bool Word_vorhanden; // a Word-document converter is available

// The main window that is shown (one layout), or nullptr before it exists.
frmLesen *activeMainWindow();
void setActiveMainWindow(frmLesen *window);

} // namespace vk
