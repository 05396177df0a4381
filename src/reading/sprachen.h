#pragma once
// The output language of the main window: the language label `lblSprache`, its switch, and the
// language list `Combo1` that opens over the label.

#include <QString>
#include <QStringList>

#include "app/layouts.h"

namespace vk
{

class frmLesen;
class Optionen;

// Connects the label's Change and the list's handlers; once per main window.
void installSprachliste(frmLesen *w);

// The switch, run by every change of the label's caption: ends the reading, takes the caption into
// the options, then gives both characters the language, engine mode and voice values of the caption.
void lblSprache_Change(frmLesen *w);
// At start, once the characters are loaded: the restored caption's language option, voice values,
// language ID and engine modes, without stopping the characters' first requests. An unknown caption
// becomes "DEUTSCH".
void Sprache_anwenden(frmLesen *w);

// Refills the list with the captions of the enabled languages; it then shows no text.
void Sprachen_installierte(frmLesen *w);

// The captions the list offers in `layout` with the languages `o` has enabled, unsorted: in the Mini
// layout at most "DEUTSCH" and "ENGLISCH".
QStringList angeboteneSprachen(Layout layout, const Optionen &o);
// The language caption kept in the settings, when the list offers it (with the US English engine tested
// as a refill of the list would); anything else, such as a hand-edited "Französisch", is "DEUTSCH".
QString gespeicherteSprache(frmLesen *w, const QString &kept);

void lblSprache_MouseMove(frmLesen *w);
void Combo1_GotFocus(frmLesen *w);
void Combo1_Click(frmLesen *w);
void Combo1_Validate(frmLesen *w);

} // namespace vk
