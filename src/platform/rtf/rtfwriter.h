#pragma once

#include <QByteArray>
#include <QColor>
#include <QStringView>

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

// Appends text as writeRtf writes a paragraph's text: Windows-1252 characters beyond ASCII as \'hh, others
// as \uN?, tabs as \tab, LF and U+2028 as \line, other control characters left out. needSpace says
// whether `out` ends in a control word that the next letter, digit or blank must be set apart from; it
// is updated for what follows.
void appendRtfText(QByteArray &out, QStringView text, bool &needSpace);

} // namespace vk
