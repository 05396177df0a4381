#pragma once
// Reading a whole file into memory quickly.

#include <QByteArray>

class QFile;

namespace vk
{

// The content of `file` (open for reading, at its start), up to `limit` bytes and one more, so a larger
// file shows. Like QFile::read(limit + 1); a file of some MB is read in parts by several threads at once,
// since touching the fresh memory the first time costs this machine more than copying into it. A read
// error is left in file.error().
QByteArray readWholeFile(QFile &file, qint64 limit);

} // namespace vk
