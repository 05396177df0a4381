#include "documents/dokumentlesen.h"

#include <QEventLoop>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include "documents/convert/detager.h"
#include "platform/fileread.h"
#include "platform/richtextbox.h"
#include "platform/rtf/documentfile.h"
#include "platform/rtf/rtfreader.h"

namespace vk
{

namespace
{

DocumentText failed(const QString &why, bool opened)
{
    DocumentText r;
    r.opened = opened;
    r.error = why;
    return r;
}

// The paragraphs as the field holds them (LF between them); soft breaks stay one vertical tab, as the
// field shows them. One pass into a string of the final size.
QString plainTextOf(const QTextDocument &doc)
{
    qsizetype total = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        total += b.length();
    QString out;
    out.reserve(total);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            out += u'\n';
        for (const QChar c : b.text()) {
            const char16_t u = c.unicode();
            out += u == 0x2028 ? QChar(0x0B) : u == 0x00A0 ? QChar(u' ') : c;
        }
    }
    return out;
}

} // namespace

DocumentText readDocumentText(const QString &path, DocType type)
{
    const QString problem = unreadableReason(path);
    if (!problem.isEmpty())
        return failed(problem, false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Die Datei kann nicht geöffnet werden (%1).").arg(file.errorString()), false);
    // Read in one piece, but never more than the limit, whatever the file claims.
    QByteArray data = readWholeFile(file, kMaxDocumentBytes);
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(file.errorString()), true);
    if (data.size() > kMaxDocumentBytes)
        return failed(unreadableReason(path), true);

    DocumentText r;
    r.opened = true;
    switch (type) {
    case DocType::Text:
        r.bytes = std::move(data);
        break;
    case DocType::Rtf: {
        QTextDocument doc;
        QString why;
        if (!readRtf(data, &doc, &why))
            return failed(QStringLiteral("Die Datei ist kein lesbares RTF-Dokument."), true);
        r.text = plainTextOf(doc);
        break;
    }
    case DocType::Html: {
        DeTagOptions options = documentImportOptions(dropScriptsAndStyles(decodeHtmlBytes(data)));
        try {
            r.text = RichTextBox::fromCrLf(DeTag(options).PlainText);
        } catch (const std::exception &e) {
            return failed(QString::fromLocal8Bit(e.what()), true);
        }
        break;
    }
    default:
        return failed(QStringLiteral("Unbekannter Dokumenttyp."), true);
    }
    r.ok = true;
    return r;
}

void runWhileEventsFlow(const std::function<void()> &work, QEventLoop::ProcessEventsFlags flags)
{
    QEventLoop loop;
    QThread *thread = QThread::create(work);
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(flags);
    thread->wait();
    delete thread;
}

} // namespace vk
