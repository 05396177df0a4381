#pragma once
// The window settings (section "Options") and the kept text of the field (UserZET.bin).

#include <QString>

#include <optional>

class QDate;

namespace vk
{

class frmLesen;

// The folder the program runs from.
QString programFolder();
// Where UserZET.bin lives: VORKANO_DATA_DIR when set, else the program folder where it is writable,
// else the user's data folder (an installed program's folder belongs to the system).
QString keptTextFolder();
QString keptTextPath();

// Stored texts as the settings hold them. A text that does not convert gives nullopt: the loading
// step that reads it fails.
std::optional<bool> settingBool(const QString &text);       // "true"/"false" in any case, or a whole number
std::optional<int> settingCheck(const QString &text);       // a check box value 0, 1 or 2
std::optional<quint32> settingColour(const QString &text);  // 0x00BBGGRR as decimal text
std::optional<double> settingFontSize(const QString &text); // points, "." or "," as decimal separator
QString fontSizeText(double points);                        // "20.25", "14"

// Applies the section "Options" to the window, in the designed order; the first step that fails ends
// the routine. Also loads the kept text while "16" is 1: when it cannot, the text is lost but a stored
// look is still applied.
void Einstellungen_laden(frmLesen *w);
// Writes the section, then saves the field's text through the save dialog (the kept text after Cancel).
void Speichern_der_Einstellungen(frmLesen *w);
// One second after the load: the kept text again, the caret, and a greeting in an empty field.
void Timer5_Timer(frmLesen *w);

// The greeting of an empty field on the given day.
QString greetingText(const QDate &day);

} // namespace vk
