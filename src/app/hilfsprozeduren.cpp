#include "app/hilfsprozeduren.h"

#include <QDir>

#include "app/frmlesen.h"

namespace vk
{

void Pfad_zerlegen(const QString &path, QString &drive, QString &folder, QString &file)
{
    QString p = path;
    if (!p.contains(u'/')) {
        const QString current = QDir::currentPath();
        p = current + (current.endsWith(u'/') ? QString() : QStringLiteral("/")) + p;
    }
    drive.clear();
    const qsizetype slash = p.lastIndexOf(u'/');
    file = p.mid(slash + 1);
    folder = p.left(slash + 1);
    if (folder.size() > 1)
        folder.chop(1);
}

QString tageszeitWort(const QTime &time)
{
    if (time.hour() < 12)
        return QStringLiteral("Morgen");
    if (time.hour() < 17)
        return QStringLiteral("Tag");
    return QStringLiteral("Abend");
}

QString frmLesen::Tageszeit() const
{
    return tageszeitWort(QTime::currentTime());
}

} // namespace vk
