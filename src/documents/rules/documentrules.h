#pragma once
// Rules of opening, saving and listing documents, without widgets: the type of a file, the names of the
// file list and the save dialog, the PDF text clean-up, the HTML preparation and the check of a file
// before it is read.

#include <QString>
#include <QStringView>

namespace vk
{

// File-list patterns and open-dialog filters, with and without the Word converter.
QString filePattern(bool word);
QString openDialogFilter(bool word);
inline const QString kSaveDialogFilter =
    QStringLiteral("TXT-Datei (Text Format)|*.txt|RTF-Datei (Rich Text Format)|*.rtf");

enum class DocType { None, Text, Rtf, Html, Word, Pdf };

// Type of a file opened from the file list, from the ending of its lower-cased name; None loads nothing.
DocType listImportType(const QString &path);
// Type of a file opened through the dialog, from the last three characters of the name as given (case
// counts); every other ending is read as text.
DocType dialogImportType(const QString &name);

// The file list's folder and a file name joined by one "/" (none is added after a folder ending in "/").
QString joinListPath(const QString &folder, const QString &name);

// The name a save uses: filter 1 (text) turns ".rtf" into ".txt", filter 2 (RTF) ".txt" into ".rtf";
// only the file name changes, never the folders above it. Any other filter gives "".
QString saveFileName(const QString &name, int filterIndex);

// The name the save dialog proposes: `name` with the ending of filter `filterIndex` (2 ".rtf", else
// ".txt") in place of its own or added, so "bericht.pdf" is offered as "bericht.txt". "" stays "".
QString proposedSaveName(const QString &name, int filterIndex);

// PDF converter output made readable: line-end hyphens joined, lines joined into paragraphs, runs of
// empty lines shortened, page breaks as line breaks. Line ends of the input may be LF or CR LF; the
// result has CR LF.
QString cleanPdfText(const QString &converterText);

// HTML with every <script> and <style> element removed, content included, so that program code and
// style sheets are not read aloud. An element left open runs to the end of the text.
QString dropScriptsAndStyles(const QString &html);

// Why the Word converter failed, from its complaint on the error channel, as a German sentence: the
// complaint itself is English. The file is blamed only when the converter says what is wrong with it; a
// converter that ended abnormally (`finished` false), could not work or gave no reason is named as the
// one that failed.
QString wordConverterReason(const QString &converterErrors, bool finished = true);

// Files larger than this are not opened.
constexpr qint64 kMaxDocumentBytes = 512LL * 1024 * 1024;

// Why `path` cannot be opened as a document (not there, not a regular file such as a folder, device or
// pipe, or too large), as a German sentence; "" when it can be read.
QString unreadableReason(const QString &path, qint64 maxBytes = kMaxDocumentBytes);

// The same from what is known of a file (e.g. by fstat of an opened descriptor).
QString unreadableReason(bool exists, bool regular, qint64 size, bool readable,
                         qint64 maxBytes = kMaxDocumentBytes);

} // namespace vk
