#pragma once
// State the windows share for the life of the process.

#include <QString>

namespace vk
{

class frmLesen;

// Which layout the one main window has; exactly one is true once the start window has loaded.
extern bool Aufloesung_Mini;
extern bool Aufloesung_Midi;
extern bool Aufloesung_Maxi;

// The three speech text buffers.
extern QString Lesetext;        // spoken by Mann/Frau; normally the whole text of the field
extern QString Markierter_Text; // spoken by Mann2/Frau2: the selection, or the instant-reading text
extern QString Wort_Satz_Text;  // spoken by Mann3/Frau3: a sentence, word or typed line

extern int Zitat_Nr;        // running number of appended quotes
extern bool Word_vorhanden; // a Word-document converter is available

// The main window that is shown (one layout), or nullptr before it exists.
frmLesen *activeMainWindow();
void setActiveMainWindow(frmLesen *window);

} // namespace vk
