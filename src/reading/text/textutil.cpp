/*
 * Trims and splits strings and works out selection ranges by index arithmetic. trimBlanks returns
 * a view into the caller's text, which must outlive it, while GetStringPart returns a copy and may
 * shorten the text it is given.
 */
#include "reading/text/textutil.h"

#include <algorithm>

namespace vk
{

QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

QString GetStringPart(QString &text, QStringView separator, bool fromEnd, bool cutOff)
{
    if (text.isEmpty())
        return QString();
    // An empty separator is treated as not found; a search for it would report a match.
    const qsizetype p =
        separator.isEmpty() ? -1 : (fromEnd ? text.lastIndexOf(separator) : text.indexOf(separator));
    if (p < 0) {
        QString whole = text;
        if (cutOff)
            text.clear();
        return whole;
    }
    if (!fromEnd) {
        QString part = text.left(p);
        if (cutOff)
            text.remove(0, p + separator.size());
        return part;
    }
    // The part is copied before the text is cut. "a;b;c" with ";" has p = 3, returns "c" and
    // leaves "a;b".
    QString part = text.mid(p + separator.size());
    if (cutOff)
        text.truncate(p);
    return part;
}

TextRange rangeAfterCaret(qsizetype textLength, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, textLength);
    return {caret, textLength - caret};
}

TextRange rangeBeforeCaret(qsizetype caret)
{
    return {0, std::max<qsizetype>(caret, 0)};
}

} // namespace vk
