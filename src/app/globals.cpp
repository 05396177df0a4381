#include "app/globals.h"

#include <QPointer>

#include "app/frmlesen.h"

namespace vk
{

bool Aufloesung_Mini = false;
bool Aufloesung_Midi = false;
bool Aufloesung_Maxi = false;

QString Lesetext;
QString Markierter_Text;
QString Wort_Satz_Text;

int Zitat_Nr = 0;
bool Word_vorhanden = false;

namespace
{
QPointer<frmLesen> g_main;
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
