#include "documentfile.h"

#include "codepages.h"
#include "rtfreader.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <optional>

namespace vk
{

namespace
{

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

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
    const char16_t *table = rtf_detail::codePageTable(codePage);
    if (!table)
        table = rtf_detail::codePageTable(1252);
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

bool loadDocumentFile(QTextDocument *doc, const QString &path, DocFileMode mode, QString *error)
{
    if (!doc)
        return fail(error, QStringLiteral("No document"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));

    if (mode == DocFileMode::Rtf) {
        QString why;
        if (!readRtf(data, doc, &why))
            return fail(error, QStringLiteral("%1: %2").arg(path, why));
        return true;
    }
    doc->setPlainText(decodeTextFile(data));
    return true;
}

bool saveDocumentFile(const QTextDocument *doc, const QString &path, DocFileMode mode, QString *error,
                      const RtfWriteOptions &opt)
{
    if (!doc)
        return fail(error, QStringLiteral("No document"));
    const QByteArray data = mode == DocFileMode::Rtf ? writeRtf(doc, opt) : doc->toPlainText().toUtf8();

    // Written beside the target and renamed over it: an interrupted or failed write keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(data) != data.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace vk
