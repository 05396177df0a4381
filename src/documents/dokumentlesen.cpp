#include "documents/dokumentlesen.h"

#include <QEventLoop>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include "documents/convert/detager.h"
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

// Paragraphs joined by CR LF; soft breaks stay one vertical tab, as the field shows them.
QString plainTextOf(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin())
            out += QLatin1String("\r\n");
        QString t = b.text();
        t.replace(QChar(0x2028), QChar(0x0B));
        t.replace(QChar(0x00A0), QChar(u' '));
        out += t;
    }
    return out;
}

QString toCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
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
    const QByteArray data = file.read(kMaxDocumentBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(file.errorString()), true);
    if (data.size() > kMaxDocumentBytes)
        return failed(unreadableReason(path), true);

    DocumentText r;
    r.opened = true;
    switch (type) {
    case DocType::Text:
        r.text = toCrLf(decodeTextFile(data));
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
            r.text = DeTag(options).PlainText;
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

void runWhileEventsFlow(const std::function<void()> &work)
{
    QEventLoop loop;
    QThread *thread = QThread::create(work);
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::AllEvents);
    thread->wait();
    delete thread;
}

} // namespace vk
