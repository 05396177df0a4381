#pragma once
// Filling a new document with a text of up to hundreds of MB. The text is cut into pieces of a few
// hundred KB at line ends; several threads decode the pieces into a few buffers that are used again and
// again and bring their line ends into the document's form, while the calling thread puts the finished
// pieces into the document in order. The field's own text (paragraphs ending in CR LF) is assembled from
// the same pieces on the side, so nothing walks the whole text twice on one thread, and no second copy of
// the whole text is made on the way.

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace vk
{

// How a text is cut into pieces (units are bytes or UTF-16 units). The defaults suit the program; tests
// cut into tiny pieces so that cuts fall everywhere.
struct PieceSizes {
    qsizetype first = qsizetype(1) << 16;      // smaller, so the document is begun at once
    qsizetype piece = qsizetype(1) << 18;      // every later piece
    qsizetype lineSearch = qsizetype(1) << 16; // how far past a piece's mark a line end is looked for
};

// `doc` must be new and empty, with its undo history off and no layout yet (so it touches no font and
// can be filled in any thread). Every character gets `format`. CR LF, a lone CR, LF, the paragraph
// separator U+2029 and Qt's frame marks U+FDD0/U+FDD1 end a paragraph. Returns the text as the field
// reports it: paragraphs end in CR LF, a line separator U+2028 is a vertical tab, a non-breaking space a
// blank.
QString fillDocument(QTextDocument *doc, const QString &text, const QTextCharFormat &format,
                     const PieceSizes &sizes = {});

// The same for the bytes of a plain-text file, decoded as decodeTextFile decodes them (UTF-16 by mark or
// by its NULs, UTF-8 with or without mark, else Windows-1252). Bytes nobody else holds are given back
// while the document is filled.
QString fillDocumentFromFile(QTextDocument *doc, QByteArray bytes, const QTextCharFormat &format,
                             const PieceSizes &sizes = {});

// The field's form of a document's text: a paragraph end (LF or U+2029) becomes CR LF, a line separator
// U+2028 a vertical tab, a non-breaking space a blank. `out` has room for `n` units and one more per
// paragraph end; returns the end of what was written.
char16_t *toFieldText(const char16_t *in, qsizetype n, char16_t *out);

} // namespace vk
