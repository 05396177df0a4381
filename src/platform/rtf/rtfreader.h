#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class QTextDocument;

namespace vk
{

// Reads RTF into doc, replacing its content: text, paragraphs (with alignment), bold, italic, underline,
// strikethrough, font family, size and text colour, plus a document background colour (see
// documentBackground). Destinations we do not show (font and colour tables, style sheet, info, pictures,
// objects, headers, footers, ignorable \* groups) are skipped.
//
// Returns false with a message in *error when the data does not start as RTF; doc is then left untouched.
// Raw bytes read as their \'xx escapes would (a raw tab is a tab, other control characters show nothing).
// A file that ends before its groups are closed yields the text read up to that point.
bool readRtf(const QByteArray &rtf, QTextDocument *doc, QString *error = nullptr);

// Background colour of the whole document as RTF keeps it ({\*\background} shape), stored on the root
// frame; invalid when the document has none.
QColor documentBackground(const QTextDocument *doc);
void setDocumentBackground(QTextDocument *doc, const QColor &color);

} // namespace vk
