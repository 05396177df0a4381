#pragma once
// Plain text from a file's bytes: the byte-order marks and encodings a text file may come in, and the
// single-byte code pages of old files.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vk
{

// Text of a plain-text file: a UTF-16 or UTF-8 byte-order mark decides; otherwise UTF-16 when the first KB
// has a NUL in every second byte, UTF-8 when the bytes are valid UTF-8, else Windows-1252. Line ends (CR LF,
// CR) become LF.
QString decodeTextFile(const QByteArray &data);

// Whether decodeTextFile reads these bytes as UTF-16 (by a byte-order mark or by their NULs).
bool isUtf16Text(QByteArrayView data);

// Decodes bytes in a single-byte Windows code page (1250..1254, 1257) or Mac Roman (10000); unknown code
// pages are read as Windows-1252.
QString decodeCodePage(const QByteArray &data, int codePage);
// The same into `out` (room for one unit per byte); returns the end of what was written.
char16_t *decodeCodePage(QByteArrayView data, int codePage, char16_t *out);

} // namespace vk
