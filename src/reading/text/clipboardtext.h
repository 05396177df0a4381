// Pure parts of clipboard reading and of the quote collection (`Zitatkopf`, `Zitat_Nr`,
// `ClipboardAppend`).
#pragma once

#include <QString>
#include <QStringView>

namespace vk
{

// Spoken instead of a clipboard text that is too short to be worth reading.
inline constexpr QStringView kClipboardWarning =
    uR"(Die Zwischenablage enthält im Moment keinen\emp\ sinnvollen \emp\ Text. )";

// Clipboard texts shorter than this (after trimming blanks) are not read.
inline constexpr qsizetype kMinClipboardTextLength = 3;

// True when the clipboard text, trimmed of blanks at both ends, has fewer than 3 characters ("ja" is
// not read, "jaa" is): beep and speak kClipboardWarning instead.
bool isClipboardTextTooShort(QStringView clipboardText);

// `Lesetext` for reading the clipboard: the text trimmed of blanks, or kClipboardWarning when it is too
// short. tooShort, when given, tells which (the caller beeps then).
QString clipboardReadingText(QStringView clipboardText, bool *tooShort = nullptr);

// `Zitatkopf`: CR LF "......Zitat NR. <n>......" CR LF.
QString Zitatkopf(int zitatNr);

// The quote block that follows the header: CR LF, the quoted text, CR LF, CR LF.
QString zitatBlock(QStringView quotedText);

// Header and block together, as appended to the old text.
QString zitat(int zitatNr, QStringView quotedText);

// Quote numbering shared by both windows: returns the number for this quote (1 for the first quote of
// the run) and advances zitatNr (`Zitat_Nr`, 0 until the first quote) past it.
int takeZitatNr(int &zitatNr);

// `ClipboardAppend`'s new clipboard text: old text, separator, text.
QString clipboardAppended(QStringView oldText, QStringView separator, QStringView text);

} // namespace vk
