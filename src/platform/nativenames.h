#pragma once
// File names as the file system keeps them: bytes, usually UTF-8 but not always (names from old
// systems and archives in Latin-1, for example). Such a name is kept in a QString with every byte that
// is not part of valid UTF-8 as a lone surrogate U+DC80..U+DCFF, so the bytes come back unchanged.
// Qt's own file classes neither list nor open these names.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QTemporaryDir;

namespace vk
{

// The bytes of a name as a QString (valid UTF-8 decoded as usual) and back.
QString nameFromNative(QByteArrayView bytes);
QByteArray nativeFromName(QStringView name);

// True when the name holds bytes that are not UTF-8.
bool hasRawBytes(QStringView name);

// The name to show: each byte that is not UTF-8 as U+FFFD.
QString displayName(QStringView name);

// Names (as nameFromNative gives them) of the files in `folder` as QDir::Files | QDir::Hidden lists
// them (regular files, and links to anything there but a folder), that match one of the wildcard
// patterns whatever their case; sorted by name whatever the case. Unlike QDir, names that are not valid
// UTF-8 are listed too.
QStringList listFiles(const QString &folder, const QStringList &patterns);

// Names of the folders in `folder` as QDir::Dirs | QDir::NoDotAndDotDot lists them (folders and links
// to folders, hidden ones left out), sorted by name whatever the case; names that are not valid UTF-8
// included.
QStringList listFolders(const QString &folder);

// True when `path` (see nameFromNative) is a folder or a link to one.
bool isFolder(const QString &path);

// `path` when a file is there; otherwise the file of its folder whose name is not valid UTF-8 but reads
// as the given name, with its bytes shown as U+FFFD or read as Windows-1252 ("Käse.txt" for the bytes
// "K\xE4se.txt"), when exactly one does; otherwise `path` unchanged.
QString resolveNativeName(const QString &path);

// A path through which Qt's file classes and other programs reach the file `path` names: the path
// itself, or, when it holds bytes that are not UTF-8, a link with a valid name (and the same ending)
// in a private temporary folder that lasts as long as this object.
class ReachablePath
{
public:
    explicit ReachablePath(const QString &path);
    ~ReachablePath();
    ReachablePath(const ReachablePath &) = delete;
    ReachablePath &operator=(const ReachablePath &) = delete;
    const QString &path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

} // namespace vk
