#include "reading/text/sentences.h"

#include "reading/text/textutil.h"

#include <algorithm>

namespace vk
{

namespace
{

inline bool endPair(char16_t a, char16_t b)
{
    switch (a) {
    case u'.':
        return b == u' ' || b == u'\r';
    case u'"':
        return b == u'.';
    case u'!':
    case u'?':
        return b == u' ' || b == u'\r';
    default:
        return false;
    }
}

inline bool skipPair(char16_t a, char16_t b)
{
    if (b == u'.')
        return (a >= u'0' && a <= u'9') || (a >= u'A' && a <= u'Z') || a == u' ' || a == u'.';
    return a == u'.' && (b == u';' || b == u',' || b == u':');
}

} // namespace

bool isSentenceEndPair(QChar first, QChar second)
{
    return endPair(first.unicode(), second.unicode());
}

bool isSkipPair(QChar first, QChar second)
{
    return skipPair(first.unicode(), second.unicode());
}

qsizetype satzendeScan(QStringView text, qsizetype s, qsizetype satzendePos)
{
    const char16_t *t = text.utf16();
    const qsizetype len = text.size();
    s = std::max<qsizetype>(s, 1);
    qsizetype prev = satzendePos;
    qsizetype p = s;
    // The pair at 1-based p is t[p - 1], t[p]; at p = len it is a single character and matches nothing.
    while (p < len) {
        const char16_t a = t[p - 1];
        const char16_t b = t[p];
        if (skipPair(a, b)) {
            ++p;
        } else if (endPair(a, b) && prev - s >= 2) {
            return p;
        }
        prev = p;
        ++p;
    }
    if (p == len) // the last character alone
        prev = p;
    return prev;
}

Sentence findSentence(QStringView text, qsizetype caret)
{
    const qsizetype len = text.size();
    caret = std::clamp<qsizetype>(caret, 0, len);
    Sentence sentence;
    const qsizetype s = caret != 0 ? caret : 1;
    sentence.scanStart = s;
    const qsizetype end = satzendeScan(text, s, caret);

    // The field limits SelStart to the text, and a selection found from position 1 starts with the
    // first character.
    qsizetype selStart = std::min(s, len);
    if (selStart == 1)
        selStart = 0;
    qsizetype selLength = std::clamp<qsizetype>(end - s + 1, 0, len - selStart);
    // Blanks and line breaks after the last sentence are the end of the text: speaking them would
    // make no sound.
    const QStringView selected = text.sliced(selStart, selLength);
    if (std::all_of(selected.begin(), selected.end(),
                    [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }))
        selLength = 0;
    sentence.selStart = selStart;
    sentence.selLength = selLength;
    sentence.endPos = selLength == 0 ? 0 : end;
    if (selLength == 0)
        sentence.selStart = 0;
    return sentence;
}

QString cleanEchoText(QStringView text)
{
    QString cleaned = text.toString();
    for (QChar &c : cleaned) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == u'*')
            c = u' ';
    }
    return trimBlanks(cleaned).toString();
}

QString wordAtCaret(QStringView text, qsizetype caret, WordEnd end)
{
    caret = std::min(caret, text.size());
    if (caret < 1)
        return QString();
    // Every character before the caret is a candidate boundary, the first one included: a word typed
    // after a leading blank or an empty first line is found too.
    qsizetype start = 0;
    for (qsizetype i = caret - 1; i >= 0; --i) {
        if (text[i] == u' ' || text[i] == u'\r') {
            start = i + 1;
            break;
        }
    }
    if (end == WordEnd::Caret)
        return text.sliced(start, caret - start).toString();
    qsizetype stop = text.indexOf(u' ', start);
    if (stop < 0)
        stop = text.size();
    QStringView word = text.sliced(start, stop - start);
    const qsizetype cr = word.indexOf(u'\r');
    if (cr >= 0)
        word = word.first(cr + 1);
    return word.toString();
}

QString wordAtCaretIn(qsizetype length, qsizetype caret, WordEnd end,
                      const std::function<QString(qsizetype from, qsizetype to)> &read, qsizetype reach)
{
    caret = std::min(caret, length);
    if (caret < 1)
        return QString();
    const auto boundary = [](QChar c) { return c == u' ' || c == u'\r'; };
    qsizetype back = std::max<qsizetype>(reach, 1);
    qsizetype ahead = back;
    for (;;) {
        const qsizetype from = std::max<qsizetype>(0, caret - back);
        const qsizetype to = end == WordEnd::Caret ? caret : std::min(length, caret + ahead);
        const QString part = read(from, to);
        const qsizetype at = caret - from;
        // The word must begin inside the stretch, after a blank or CR, unless it begins the text.
        qsizetype i = at - 1;
        while (i >= 0 && !boundary(part[i]))
            --i;
        if (i < 0 && from > 0) {
            back *= 2;
            continue;
        }
        // A whole word must end inside it: at a blank, or cut after a CR, unless it ends the text.
        if (end == WordEnd::NextBlank && to < length &&
            std::none_of(part.cbegin() + at, part.cend(), boundary)) {
            ahead *= 2;
            continue;
        }
        return wordAtCaret(part, at, end);
    }
}

} // namespace vk
