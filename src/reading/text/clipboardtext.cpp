/*
 * Builds the strings for clipboard reading and quote collecting without touching the clipboard
 * itself. The one value that lasts between calls is the quote counter, which the caller owns and
 * passes by reference.
 */
#include "reading/text/clipboardtext.h"

#include "reading/text/textutil.h"

namespace vk
{

bool isClipboardTextTooShort(QStringView clipboardText)
{
    return trimBlanks(clipboardText).size() < kMinClipboardTextLength;
}

QString clipboardReadingText(QStringView clipboardText, bool *tooShort)
{
    const QStringView trimmed = trimBlanks(clipboardText);
    // Same test as isClipboardTextTooShort, so the two have to change together.
    const bool shortText = trimmed.size() < kMinClipboardTextLength;
    if (tooShort)
        *tooShort = shortText;
    return shortText ? kClipboardWarning.toString() : trimmed.toString();
}

QString Zitatkopf(int zitatNr)
{
    return QStringLiteral("\r\n......Zitat NR. ") + QString::number(zitatNr) + QStringLiteral("......\r\n");
}

QString zitatBlock(QStringView quotedText)
{
    QString block = QStringLiteral("\r\n");
    block += quotedText;
    block += QStringLiteral("\r\n\r\n");
    return block;
}

QString zitat(int zitatNr, QStringView quotedText)
{
    return Zitatkopf(zitatNr) + zitatBlock(quotedText);
}

int takeZitatNr(int &zitatNr)
{
    // 0 means no quote yet: 0 returns 1 and leaves 2, while 5 returns 5 and leaves 6.
    if (zitatNr == 0)
        zitatNr = 1;
    return zitatNr++;
}

QString clipboardAppended(QStringView oldText, QStringView separator, QStringView text)
{
    QString result;
    result.reserve(oldText.size() + separator.size() + text.size());
    result += oldText;
    result += separator;
    result += text;
    return result;
}

} // namespace vk
