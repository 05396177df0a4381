/*
 * Splits slash paths, asks for a file through a dialog object and names the time of day in German.
 * Datei_auswaehlen() gets the folder and file to preset from Pfad_zerlegen() and sets up the whole
 * dialog before showing it.
 */
#include "app/hilfsprozeduren.h"

#include <QDir>

#include "app/frmlesen.h"
#include "platform/cmdialog.h"

namespace vk
{

void Pfad_zerlegen(const QString &path, QString &drive, QString &folder, QString &file)
{
    QString p = path;
    if (!p.contains(u'/')) {
        const QString current = QDir::currentPath();
        // currentPath() ends with a slash at the root, where adding another would give "//name".
        p = current + (current.endsWith(u'/') ? QString() : QStringLiteral("/")) + p;
    }
    drive.clear();
    // In "/home/a/b.txt" the last slash is at 7: file becomes "b.txt" and folder "/home/a/", which
    // then loses its final slash.
    const qsizetype slash = p.lastIndexOf(u'/');
    file = p.mid(slash + 1);
    folder = p.left(slash + 1);
    if (folder.size() > 1)
        folder.chop(1);
}

QString Datei_auswaehlen(CommonDialog &dialog, const QString &name, const QString &pattern,
                         const QString &title)
{
    QString drive, folder, file;
    Pfad_zerlegen(name, drive, folder, file);
    const QString all = QStringLiteral("*.*");
    const QString pat = pattern.startsWith(QLatin1String("*.")) ? pattern : all;
    const QString caption = title.isEmpty() ? QStringLiteral("Dateiauswahl") : title;
    dialog.CancelError = true;
    dialog.DialogTitle = caption;
    dialog.FileName = file;
    dialog.InitDir = drive + folder;
    // A wildcard is no extension to append to a typed name.
    const QString ext = pat.mid(2);
    // A list such as "*.txt;*.rtf" leaves "txt;*.rtf" in ext, so it sets no default extension
    // either.
    dialog.DefaultExt = ext.contains(u'*') || ext.contains(u'?') ? QString() : ext;
    const QString allFiles = QStringLiteral("Alle Dateien *.*|*.*");
    // Label and pattern alternate: "*.txt" gives "*.txt|*.txt|Alle Dateien *.*|*.*".
    dialog.Filter = pat == all ? allFiles : pat + u'|' + pat + u'|' + allFiles;
    const QString lower = caption.toLower();
    bool ok = false;
    // The caption chooses the dialog, so rewording a title can turn a save into an open.
    if (lower.contains(QLatin1String("speicher")) || lower.contains(QLatin1String("druck"))) {
        dialog.Flags = CommonDialog::cdlOFNPathMustExist | CommonDialog::cdlOFNOverwritePrompt; // 2050
        ok = dialog.ShowSave();
    } else {
        dialog.Flags = CommonDialog::cdlOFNFileMustExist | CommonDialog::cdlOFNHideReadOnly; // 4100
        ok = dialog.ShowOpen();
    }
    return ok ? dialog.FileName : QString();
}

QString tageszeitWort(const QTime &time)
{
    // An invalid QTime has hour -1 and so ends up here.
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
