#include "platform/resfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vk
{

namespace
{
const QString kScheme = QStringLiteral("vkres");

QString resourcePath(int id, const QString &type)
{
    if (QDir::searchPaths(kScheme).isEmpty())
        QDir::setSearchPaths(kScheme, {QStringLiteral(":/res")});
    return kScheme + u':' + type + u'/' + QString::number(id);
}
} // namespace

void addResourceFolder(const QString &folder)
{
    QStringList paths = QDir::searchPaths(kScheme);
    if (paths.isEmpty())
        paths << QStringLiteral(":/res");
    paths.prepend(folder);
    QDir::setSearchPaths(kScheme, paths);
}

QString TrimNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

bool TempFileName(const QString &folder, const QString &prefix, quint16 unique, QString &name)
{
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    // The prefix is part of a file name and must not lead into another folder.
    if (prefix.contains(u'/') || !QFileInfo(dir).isDir())
        return false;
    const QString stem = QDir(dir).filePath(prefix.left(3));
    auto nameFor = [&](quint32 n) {
        return stem + QString::number(n, 16).toUpper() + QStringLiteral(".tmp");
    };
    if (unique != 0) {
        name = nameFor(unique);
        return true;
    }
    // As many tries as there are numbers, starting anywhere, so two programs rarely collide.
    quint32 n = QRandomGenerator::global()->bounded(1u, 0x10000u);
    for (int tries = 0; tries < 0xFFFF; ++tries, n = n % 0xFFFF + 1) {
        QFile f(nameFor(n));
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            name = f.fileName();
            return true;
        }
        if (f.exists())
            continue;
        return false; // the folder takes no new file
    }
    return false;
}

int ResToFile(int id, const QString &type, const QString &path)
{
    QFile res(resourcePath(id, type));
    if (!res.open(QIODevice::ReadOnly))
        return kErrResourceNotFound;
    const QByteArray bytes = res.readAll();
    QFile out(path);
    // A longer file left over from earlier would keep its tail behind the resource: replace it whole.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return kErrFileAccess;
    if (out.write(bytes) != bytes.size())
        return kErrDiskFull;
    return out.flush() ? 0 : kErrDiskFull;
}

QImage PictureFromRes(int id, const QString &type, const QString &path)
{
    QString file = path;
    const bool temporary = file.isEmpty();
    if (temporary && !TempFileName(QString(), QStringLiteral("~rs"), 0, file))
        return QImage();
    if (ResToFile(id, type, file) != 0) {
        if (temporary)
            QFile::remove(file); // our own empty file: nobody else will clean it up
        return QImage();
    }
    QImage picture(file);
    QFile::remove(file);
    return picture;
}

} // namespace vk
