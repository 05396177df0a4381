#include "platform/textcodec/textdecoding.h"

#include <QStringDecoder>

#include <optional>

#include "platform/textcodec/codepages.h"

namespace vk
{

namespace
{

// CR LF and a lone CR become LF: one pass, in place (the text only gets shorter).
QString normalizeLineEnds(QString text)
{
    const qsizetype first = text.indexOf(u'\r');
    if (first < 0)
        return text;
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    const char16_t *const end = begin + text.size();
    char16_t *out = begin + first;
    for (const char16_t *in = out; in < end; ++in) {
        if (*in == u'\r') {
            *out++ = u'\n';
            if (in + 1 < end && in[1] == u'\n')
                ++in;
        } else {
            *out++ = *in;
        }
    }
    text.truncate(out - begin);
    return text;
}

// UTF-16 without a byte-order mark: in the first KB one byte of (nearly) every pair is NUL, the other
// (nearly) never. A character outside Latin-1 here and there is allowed for; single-byte text has no NULs.
std::optional<QStringConverter::Encoding> utf16WithoutMark(QByteArrayView data)
{
    const qsizetype pairs = qMin<qsizetype>(data.size(), 1024) / 2;
    if (pairs < 2)
        return std::nullopt;
    qsizetype nulFirst = 0, nulSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        nulFirst += data[2 * i] == '\0';
        nulSecond += data[2 * i + 1] == '\0';
    }
    const auto most = [pairs](qsizetype n) { return n * 4 >= pairs * 3; };
    const auto few = [pairs](qsizetype n) { return n * 8 <= pairs; };
    if (most(nulSecond) && few(nulFirst))
        return QStringConverter::Utf16LE;
    if (most(nulFirst) && few(nulSecond))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

char16_t *decodeCodePage(QByteArrayView data, int codePage, char16_t *out)
{
    const char16_t *table = codePageTable(codePage);
    if (!table)
        table = codePageTable(1252);
    for (const char c : data) {
        const uchar b = uchar(c);
        *out++ = b < 0x80 ? char16_t(b) : table[b - 0x80];
    }
    return out;
}

QString decodeCodePage(const QByteArray &data, int codePage)
{
    QString out(data.size(), Qt::Uninitialized);
    decodeCodePage(data, codePage, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

bool isUtf16Text(QByteArrayView data)
{
    return data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF") || utf16WithoutMark(data).has_value();
}

QString decodeTextFile(const QByteArray &data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Default);
        return normalizeLineEnds(utf16.decode(data.mid(2)));
    }
    if (const auto utf16 = utf16WithoutMark(data))
        return normalizeLineEnds(QStringDecoder(*utf16).decode(data));
    QByteArrayView bytes(data);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) // old files in the Windows code page
        text = decodeCodePage(bytes.toByteArray(), 1252);
    return normalizeLineEnds(std::move(text));
}

} // namespace vk
