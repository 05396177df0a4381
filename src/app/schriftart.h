#pragma once
// The font dialog of the text field and the font exchange between a control and the common dialog.

#include <QFont>

class QWidget;

namespace vk
{

class CommonDialog;
class RichTextBox;
class frmLesen;

// The text field's own font (its base font): setting it gives the whole text that font, keeps the
// colours, and is the font of what is typed next.
QFont fieldFont(const RichTextBox *field);
void setFieldFont(RichTextBox *field, const QFont &font);
// Only what unformatted text shows in, and what is typed into an empty field; the characters keep their
// fonts, and what is typed inside a text takes the format at the caret.
void setFieldTypingFont(RichTextBox *field, const QFont &font);

// The control's font (the field's base font for the text field) and its text colour, where it has a
// "ForeColor" property, go into the dialog, and back.
void Schrift_zu_Dialog(CommonDialog &dialog, QWidget &control);
void Dialog_zu_Schrift(CommonDialog &dialog, QWidget &control);
// Shows the font dialog for the control; after OK the control takes the choice.
void Schriftart_waehlen(CommonDialog &dialog, QWidget &control);

// "&Fontset": the font dialog for the text field; the chosen colour goes to the selection, and the
// font is written to the settings ("Options" keys "6" to "9").
void Fontset_aufrufen(frmLesen *w);

// At load: the font dialog starts from the font and colour at the caret.
void Schriftdialog_vorbelegen(frmLesen *w);

} // namespace vk
