/*
 * Counts words and builds the captions for word count, reading time and line position. Each
 * character falls into one of three classes, and countWords and holdsWord both walk the text by
 * these classes, so they agree on whether a text has a word. Reading time goes from a word count
 * through readingMinutes to readingTimeText.
 */
#include "reading/text/words.h"

#include <QChar>

#include <array>
#include <cstdint>

namespace vk
{

namespace
{

enum CharClass : std::uint8_t {
    Separator = 0,
    WordChar = 1,
    // Combining marks and the soft hyphen: part of the word they stand in, but never a word on their
    // own.
    Joiner = 2,
};

CharClass classify(char32_t ucs4)
{
    switch (QChar::category(ucs4)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    // Superscript digits belong to this category, which keeps "m²" one word.
    case QChar::Number_Other:
        return WordChar;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return Joiner;
    case QChar::Other_Format:
        // Other invisible format characters (zero width space, byte order mark, direction marks,
        // joiners) separate words like any other character.
        return ucs4 == 0x00AD ? Joiner : Separator;
    default:
        return Separator;
    }
}

// Latin-1 covers nearly every character of German text; a table keeps the count loop cheap.
const std::array<std::uint8_t, 256> kLatin1 = [] {
    // Filled from classify() at program start, so the table and the function cannot disagree.
    // Static initialisers in other source files must not count words, since they could run before
    // it is filled.
    std::array<std::uint8_t, 256> t{};
    for (char32_t c = 0; c < 256; ++c)
        t[c] = classify(c);
    return t;
}();

// Class of the character at i; advances i past a surrogate pair.
inline CharClass classAt(const char16_t *end, const char16_t *&i)
{
    const char16_t c = *i;
    if (c < 256)
        return CharClass(kLatin1[c]);
    // The bound is tested before i[1] is read; a high surrogate at the very end drops to the lone
    // surrogate case below and separates words.
    if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(i[1])) {
        const char32_t u = QChar::surrogateToUcs4(c, i[1]);
        // Leaves i on the low half, and the caller's own ++i then moves on to the next character.
        ++i;
        return classify(u);
    }
    if (QChar::isSurrogate(c))
        return Separator;
    return classify(c);
}

} // namespace

bool isWordChar(char32_t ucs4)
{
    return classify(ucs4) == WordChar;
}

qsizetype countWords(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    qsizetype count = 0;
    bool inWord = false;
    for (const char16_t *i = p; i < end; ++i) {
        const char16_t c = *i;
        if (c < 256) {
            const std::uint8_t cls = kLatin1[c];
            // Adds 1 only on the step from outside into a word: "für Öl" counts at "f" and at "Ö"
            // and gives 2.
            count += (cls == WordChar) & !inWord;
            // A joiner keeps the state it finds. With a soft hyphen inside "Zucker", inWord stays
            // true and the letter after it adds nothing; treated as a separator it would make two
            // words.
            inWord = (cls == WordChar) | ((cls == Joiner) & inWord);
            continue;
        }
        const CharClass cls = classAt(end, i);
        count += (cls == WordChar) & !inWord;
        inWord = (cls == WordChar) | ((cls == Joiner) & inWord);
    }
    return count;
}

QString Anzahl_W(QStringView text)
{
    return QString::number(countWords(text));
}

bool holdsWord(QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    for (const char16_t *i = p; i < end; ++i) {
        if (classAt(end, i) == WordChar)
            return true;
    }
    return false;
}

ReadingFactor readingFactor(bool maxiLayout, bool wholeText)
{
    return (maxiLayout && wholeText) ? kWholeTextMaxiFactor : kDefaultReadingFactor;
}

qint64 readingMinutes(qint64 words, ReadingFactor factor, int wordsPerMinute)
{
    if (wordsPerMinute <= 0 || factor.denominator == 0)
        return 0;
    // Multiplying first matters, because 83 / 100 alone would be 0 in integers. 1,000 words at
    // 83/100 and 130 words per minute give 830 and then 6 minutes.
    return ((words * factor.numerator) / factor.denominator) / wordsPerMinute;
}

QString readingTimeText(qint64 minutes)
{
    if (minutes > 0)
        return QString::number(minutes) + QStringLiteral(" min");
    return QStringLiteral(" < 1 min");
}

QString readingTimeText(qint64 words, ReadingFactor factor, int wordsPerMinute)
{
    return readingTimeText(readingMinutes(words, factor, wordsPerMinute));
}

QString zeilennummerText(qint64 line, qint64 lines)
{
    return QStringLiteral("Zeile ") + QString::number(line) + QStringLiteral(" / ") + QString::number(lines);
}

QString zeilennummer(qsizetype selStart, qsizetype selLength, qsizetype textLength,
                     const std::function<qint64(qsizetype)> &lineFromChar)
{
    const qsizetype pos = selStart + selLength;
    const qint64 line = lineFromChar(pos + 1) + 1;
    const qint64 lines = lineFromChar(textLength + 1) + 1;
    return zeilennummerText(line, lines);
}

} // namespace vk
