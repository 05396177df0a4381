#pragma once
// Temporary file names and the program's own resources (Qt resources under ":/res/<type>/<id>") written
// out to files or loaded as pictures.

#include <QImage>
#include <QString>

namespace vk
{

// The text up to its first NUL character; the whole text when it has none.
QString TrimNull(const QString &text);

// A name for a temporary file in `folder` (the temporary folder when empty): the first three characters
// of `prefix`, a hexadecimal number and ".tmp". With `unique` 0 a number not yet in use is picked and
// the empty file is created; otherwise `unique` is the number and nothing is created. False when no
// name could be made (no such folder, a prefix holding "/", no free number).
bool TempFileName(const QString &folder, const QString &prefix, quint16 unique, QString &name);

// Error numbers of ResToFile.
constexpr int kErrFileAccess = 75; // the file cannot be opened for writing
constexpr int kErrDiskFull = 61;   // not every byte could be written
constexpr int kErrResourceNotFound = 326;

// Writes the resource `id` of type `type` to `path` (replacing the file's content). 0, or the number
// of the error that stopped it.
int ResToFile(int id, const QString &type, const QString &path);

// The resource as a picture, through a file: `path`, or a new temporary file when empty. The file is
// deleted afterwards. A null image when the resource cannot be written or is no picture.
QImage PictureFromRes(int id, const QString &type, const QString &path = QString());

// Where resources are looked up first: folders added here come before the program's own resources.
void addResourceFolder(const QString &folder);

} // namespace vk
