#pragma once

#include "rtfwriter.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vk
{

enum class DocFileMode { Rtf, Text };

// Loads a file into doc. Rtf: the file must be RTF, otherwise false and doc is untouched. Text: UTF-8,
// or Windows-1252 when the bytes are not valid UTF-8 (see decodeTextFile).
bool loadDocumentFile(QTextDocument *doc, const QString &path, DocFileMode mode, QString *error = nullptr);

// Saves doc as RTF or as UTF-8 text. The file is written beside the target and renamed into place, so a
// failed save leaves any old file as it was.
bool saveDocumentFile(const QTextDocument *doc, const QString &path, DocFileMode mode,
                      QString *error = nullptr, const RtfWriteOptions &opt = {});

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
