#pragma once

#include "rtfwriter.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vk
{

enum class DocFileMode { Rtf, Text };

// Loads a file into doc. Rtf: the file must be RTF, otherwise false and doc is untouched. Text: UTF-8,
// or Windows-1252 when the bytes are not valid UTF-8 (see decodeTextFile in
// platform/textcodec/textdecoding.h).
bool loadDocumentFile(QTextDocument *doc, const QString &path, DocFileMode mode, QString *error = nullptr);

// Saves doc as RTF or as UTF-8 text. The file is written beside the target and renamed into place, so a
// failed save leaves any old file as it was.
bool saveDocumentFile(const QTextDocument *doc, const QString &path, DocFileMode mode,
                      QString *error = nullptr, const RtfWriteOptions &opt = {});

} // namespace vk
