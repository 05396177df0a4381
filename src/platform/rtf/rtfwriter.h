#pragma once

#include <QByteArray>
#include <QColor>

class QTextDocument;

namespace vk
{

struct RtfWriteOptions {
    // Background of the field, written as the document background. Invalid: the document's own
    // background (documentBackground), if any.
    QColor background;
};

// Writes doc as RTF 1.9 (Windows-1252 with \uN escapes for other characters): font and colour tables,
// paragraphs with alignment, bold, italic, underline, strikethrough, font family and size, text colour.
QByteArray writeRtf(const QTextDocument *doc, const RtfWriteOptions &opt = {});

} // namespace vk
