/*
 * Picks a per-user folder: the one from the environment if it passes isPrivateFolder(), else one
 * under the temporary path that is created or checked on the spot.
 */
#include "platform/runtimefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vk
{

bool isPrivateFolder(const QString &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Any group or other bit fails the test: 0750 & 077 leaves 050.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString privateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;

    const QString fallback = QDir::tempPath() + QStringLiteral("/vorkano-runtime-%1").arg(::geteuid());
    const QByteArray native = QFile::encodeName(fallback);
    // EEXIST is accepted because an earlier run may have made the folder; the lstat below then
    // decides whether it is ours.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st = {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString(); // someone else's, or not a folder: never used
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return fallback;
}

} // namespace vk
