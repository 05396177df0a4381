// Words, reading time and the caret's line position of the status row.
//
// All functions are pure: they work on the text they are given (the field's text, with line breaks as
// CR LF) and keep no state. The window code puts the results into lblWorte, lblLesezeit and lblZeichen.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace vk
{

// A word is a maximal run of letters and digits of any script ("für", "Größe", "café", "日本語", "m²" are
// one word each). Combining marks and the soft hyphen continue a word (a decomposed "u" + U+0308 stays
// one word) but never start one. Everything else separates: blanks, punctuation, apostrophes, hyphens,
// decimal points, CR, LF, symbols, and the other invisible format characters (zero width space, U+FEFF,
// direction marks). Characters outside the BMP (surrogate pairs) are judged as one code point.
bool isWordChar(char32_t ucs4);

// Number of words of the text, in one pass. Safe for any size.
qsizetype countWords(QStringView text);

// `Anzahl_W` / `Anzahl_Woerter`: the word count as decimal digits without blanks ("0" without words).
QString Anzahl_W(QStringView text);

// True when the text holds at least one word; stops at the first one. This is the "holds a word" test
// of paragraph and countdown reading (`Anzahl_W` <> "0"); a text that holds a word is never blank.
bool holdsWord(QStringView text);

// From this length on the whole-text count is skipped after loading a document and during countdown
// reading (a click on the labels still counts).
inline constexpr qsizetype kWholeTextCountLimit = 750000;

// Reading-time factor F/D.
struct ReadingFactor {
    int numerator;
    int denominator;
};
// 835/1000 for the whole text in the Maxi layout.
inline constexpr ReadingFactor kWholeTextMaxiFactor{835, 1000};
// 83/100 for the whole text in the Midi and Mini layouts, and for selection and clipboard everywhere.
inline constexpr ReadingFactor kDefaultReadingFactor{83, 100};

// The factor to use: wholeText is true for `Text_Woerter`, false for `Woerter` and `ZW_Woerter`.
ReadingFactor readingFactor(bool maxiLayout, bool wholeText);

// minutes := ((words x F) \ D) \ wordsPerMinute, with integer division dropping the fraction.
// Computed in 64 bits, so huge counts do not overflow. A speed of 0 or less (never set by the program)
// gives 0 instead of dividing by zero.
qint64 readingMinutes(qint64 words, ReadingFactor factor, int wordsPerMinute);

// Caption of lblLesezeit: "<minutes> min" when minutes > 0, else " < 1 min" (with its leading blank).
QString readingTimeText(qint64 minutes);

// Both steps at once: the caption of lblLesezeit for a word count.
QString readingTimeText(qint64 words, ReadingFactor factor, int wordsPerMinute);

// Caption of lblZeichen: "Zeile <line> / <lines>".
QString zeilennummerText(qint64 line, qint64 lines);

// `Zeilennummer`: the line position of the end of the selection. lineFromChar is the field's
// GetLineFromChar (0-based screen line, wrapped lines included, for a 0-based character index; the field
// must accept indices up to textLength + 1). The result is the caption for lblZeichen.
QString zeilennummer(qsizetype selStart, qsizetype selLength, qsizetype textLength,
                     const std::function<qint64(qsizetype)> &lineFromChar);

} // namespace vk
