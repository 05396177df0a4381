// Small string helpers with the exact semantics the reading routines rely on.
#pragma once

#include <QString>
#include <QStringView>

namespace vk
{

// Removes blanks (U+0020 only) from both ends; tabs, CR and LF stay. This is the "trim spaces" of the
// reading routines: a lone CR, LF or tab counts as text.
QStringView trimBlanks(QStringView text);

// `GetStringPart`: the part of text before the first separator (fromEnd false) or after the last one
// (fromEnd true); the separator is compared exactly. When cutOff is set, text loses that part and the
// separator: from the front it becomes everything after the separator, from the end everything before
// it. Without the separator in text (or for an empty text or separator) the result is the whole text and,
// when cutting, text becomes "".
QString GetStringPart(QString &text, QStringView separator, bool fromEnd, bool cutOff);

// A range of the field's text with 0-based start, as SelStart/SelLength take it.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// `nach_Cursor_markieren`: from the caret to the end of the text.
TextRange rangeAfterCaret(qsizetype textLength, qsizetype caret);
// `vor_Cursor_markieren`: from the start of the text to the caret.
TextRange rangeBeforeCaret(qsizetype caret);

} // namespace vk
