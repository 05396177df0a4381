#include "documents/dokumentlesen.h"

#include <QEventLoop>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include "documents/convert/detager.h"
#include "platform/fileread.h"
#include "platform/field/richtextbox.h"
#include "platform/rtf/rtfreader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    // Opened without waiting: a pipe or device put in the file's place since it was looked at would hold
    // an ordinary open until someone writes to it. What is checked is the opened file itself, so what is
    // read is what was checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const auto cannotOpen = [](int error) {
        return QStringLiteral("Die Datei kann nicht geöffnet werden (%1).")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    };
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failed(unreadableReason(false, false, 0, false), false);
        if (error == EACCES || error == EPERM)
            return failed(unreadableReason(true, true, 0, false), false);
        return failed(cannotOpen(error), false);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(cannotOpen(error), false);
    }
    const QString problem = unreadableReason(true, S_ISREG(st.st_mode), qint64(st.st_size), true);
    if (!problem.isEmpty()) {
        ::close(fd);
        return failed(problem, false);
    }
    // A regular file's reads never wait; without the flag they never report that they would.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(QStringLiteral("Die Datei kann nicht geöffnet werden (%1).").arg(file.errorString()),
                      false);
    }
    // Read in one piece, but never more than the limit, whatever the file claims.
    QByteArray data = readWholeFile(file, kMaxDocumentBytes);
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(file.errorString()), true);
    if (data.size() > kMaxDocumentBytes) // grown since
        return failed(unreadableReason(true, true, data.size(), true), true);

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
