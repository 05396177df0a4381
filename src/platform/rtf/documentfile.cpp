/*
 * Moves a QTextDocument to and from disk, as RTF or as plain text. Loading reads the whole file
 * into memory before the document is touched, then hands the bytes to readRtf or decodeTextFile.
 * Saving turns the document into bytes first and only then opens the target. Each failure goes
 * through one helper that fills in the caller's message.
 */
#include "documentfile.h"

#include "rtfreader.h"

#include "platform/textcodec/textdecoding.h"

#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

namespace vk
{

namespace
{

// The result is false in every case, so callers report and leave in one statement; a null error
// drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool loadDocumentFile(QTextDocument *doc, const QString &path, DocFileMode mode, QString *error)
{
    if (!doc)
        return fail(error, QStringLiteral("No document"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll returns what it got even when reading broke off, so the error state has to be asked.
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
        // Taken before cancelWriting, so the message keeps the reason of the failed write.
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace vk
