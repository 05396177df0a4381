#include "documents/rules/documentrules.h"

#include <QFileInfo>

#include <algorithm>

namespace vk
{

QString filePattern(bool word)
{
    return word ? QStringLiteral("*.txt;*.rtf;*.doc;*.htm;*.html;*.pdf")
                : QStringLiteral("*.txt;*.rtf;*.htm;*.html;*.pdf");
}

QString openDialogFilter(bool word)
{
    if (word)
        return QStringLiteral(
            "TXT, RTF, HTML, HTM, DOC, PDF|*.txt;*.rtf;*.html;*.htm;*.doc;*.pdf|Text-Dateien (*.TXT)|*.txt|"
            "RTF-Dateien (Rich Text Format)|*.rtf|HTML-Dateien (*.HTML)|*.html;*.htm|"
            "MS Word-Dateien (*.DOC)|*.doc|PDF-Dateien (*.PDF)|*.pdf|Sonstige Dateien (*.*)|*.*");
    return QStringLiteral("TXT, RTF, HTML, HTM, PDF|*.txt;*.rtf;*.html;*.htm;*.pdf|Text-Dateien (*.TXT)|*.txt|"
                          "RTF-Dateien (Rich Text Format)|*.rtf|HTML-Dateien (*.HTML)|*.html;*.htm|"
                          "PDF-Dateien (*.PDF)|*.pdf|Sonstige Dateien (*.*)|*.*");
}

DocType listImportType(const QString &path)
{
    const QString p = path.toLower();
    if (p.endsWith(QLatin1String("rtf")))
        return DocType::Rtf;
    if (p.endsWith(QLatin1String("htm")) || p.endsWith(QLatin1String("html")))
        return DocType::Html;
    if (p.endsWith(QLatin1String("doc")))
        return DocType::Word;
    if (p.endsWith(QLatin1String("pdf")))
        return DocType::Pdf;
    if (p.endsWith(QLatin1String("txt")))
        return DocType::Text;
    return DocType::None;
}

DocType dialogImportType(const QString &name)
{
    const QStringView end = QStringView(name).right(3);
    if (end == u"rtf")
        return DocType::Rtf;
    if (end == u"htm" || end == u"tml")
        return DocType::Html;
    if (end == u"doc")
        return DocType::Word;
    if (end == u"pdf")
        return DocType::Pdf;
    return DocType::Text;
}

QString joinListPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString saveFileName(const QString &name, int filterIndex)
{
    if (filterIndex != 1 && filterIndex != 2)
        return QString();
    const qsizetype slash = name.lastIndexOf(u'/');
    const QString folder = name.left(slash + 1);
    QString file = name.mid(slash + 1);
    if (filterIndex == 1)
        file.replace(QLatin1String(".rtf"), QLatin1String(".txt"));
    else
        file.replace(QLatin1String(".txt"), QLatin1String(".rtf"));
    return folder + file;
}

QString proposedSaveName(const QString &name, int filterIndex)
{
    if (name.isEmpty())
        return name;
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file; it is no ending.
    const QString stem = dot > slash + 1 ? name.left(dot) : name;
    return stem + (filterIndex == 2 ? QStringLiteral(".rtf") : QStringLiteral(".txt"));
}

namespace
{
// What the collapse of empty lines makes of a run of n line breaks: runs of 6, 5, 4 and 3 in turn, each
// taken from the left, become 2.
qsizetype collapsedBreaks(qsizetype n)
{
    for (qsizetype run : {6, 5, 4, 3})
        n = n / run * 2 + n % run;
    return n;
}
} // namespace

QString cleanPdfText(const QString &converterText)
{
    // Two linear passes. The first joins the lines: a hyphen at a line end goes with the line end, every
    // other line end (LF or CR LF; a lone CR is text) becomes a blank.
    const QStringView in(converterText);
    const qsizetype n = in.size();
    const auto lineEndAt = [&in, n](qsizetype k) -> qsizetype { // length of the line end at k, or 0
        if (k < n && in[k] == u'\n')
            return 1;
        if (k + 1 < n && in[k] == u'\r' && in[k + 1] == u'\n')
            return 2;
        return 0;
    };
    QString joined(n, Qt::Uninitialized);
    QChar *j = joined.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (const qsizetype len = lineEndAt(i)) {
            *j++ = u' ';
            i += len - 1;
        } else if (in[i] == u'-' && lineEndAt(i + 1)) {
            i += lineEndAt(i + 1);
        } else {
            *j++ = in[i];
        }
    }
    // Trimmed of blanks (only blanks).
    const QChar *b = joined.constData();
    const QChar *e = j;
    while (b < e && *b == u' ')
        ++b;
    while (e > b && e[-1] == u' ')
        --e;

    // The second: two blanks make a line break, taken from the left, so a run of m blanks gives m / 2
    // breaks and, when m is odd, a blank after them; runs of breaks are then shortened (empty lines
    // collapsed); a form feed (a page end) is one more line break.
    QString out;
    out.reserve(2 * (e - b) + 2);
    for (const QChar *p = b; p < e;) {
        if (*p == u' ') {
            const QChar *runEnd = p;
            while (runEnd < e && *runEnd == u' ')
                ++runEnd;
            const qsizetype blanks = runEnd - p;
            for (qsizetype k = collapsedBreaks(blanks / 2); k > 0; --k)
                out += QLatin1StringView("\r\n");
            if (blanks % 2)
                out += u' ';
            p = runEnd;
        } else if (*p == QChar(12)) {
            out += QLatin1StringView("\r\n");
            ++p;
        } else {
            out += *p++;
        }
    }
    return out;
}

namespace
{
// True when `tag` (lower case) starts at `pos` as an element name: followed by white space, ">", "/"
// or the end of the text.
bool nameAt(QStringView text, qsizetype pos, QLatin1StringView tag)
{
    if (pos + tag.size() > text.size())
        return false;
    if (text.sliced(pos, tag.size()).compare(tag, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype after = pos + tag.size();
    if (after == text.size())
        return true;
    const QChar c = text.at(after);
    return c == u'>' || c == u'/' || c.isSpace();
}
} // namespace

QString dropScriptsAndStyles(const QString &html)
{
    static const QLatin1StringView tags[] = {QLatin1StringView("script"), QLatin1StringView("style")};
    const QStringView text(html);
    // The tag whose name starts right after `view[at]`, if any.
    const auto elementAt = [](QStringView view, qsizetype at) -> const QLatin1StringView * {
        for (const QLatin1StringView &t : tags)
            if (nameAt(view, at, t))
                return &t;
        return nullptr;
    };
    // Where the element of `tag` that opened before `from` ends: after the ">" of its end tag, or at the
    // end of the text.
    const auto elementEnd = [&text](qsizetype from, QLatin1StringView tag) {
        for (qsizetype close = text.indexOf(u"</", from); close >= 0;
             close = text.indexOf(u"</", close + 2)) {
            if (nameAt(text, close + 2, tag)) {
                const qsizetype gt = text.indexOf(u'>', close);
                return gt < 0 ? text.size() : gt + 1;
            }
        }
        return text.size();
    };
    QString out;
    qsizetype copied = 0;
    qsizetype pos = text.indexOf(u'<');
    while (pos >= 0) {
        const QLatin1StringView *tag = elementAt(text, pos + 1);
        if (!tag) {
            pos = text.indexOf(u'<', pos + 1);
            continue;
        }
        if (out.isEmpty())
            out.reserve(html.size());
        out += text.sliced(copied, pos - copied);
        qsizetype end = elementEnd(pos + 1, *tag);
        // What stood before the element and what follows it now meet and may spell a new start tag
        // ("<scr" + "ipt>"): that element goes too, until the seam starts none, so the result holds no
        // element left to remove. Only the last "<" before the seam can start a name that is new.
        for (;;) {
            const qsizetype tail = qMin<qsizetype>(out.size(), 7); // "<" and a name without its end
            const qsizetype lt = QStringView(out).last(tail).lastIndexOf(u'<');
            if (lt < 0)
                break;
            const qsizetype at = out.size() - tail + lt;
            const QStringView part = QStringView(out).sliced(at + 1);
            const auto begins = [part](QLatin1StringView t) {
                return part.size() <= t.size() &&
                       t.first(part.size()).compare(part, Qt::CaseInsensitive) == 0;
            };
            if (!std::any_of(std::begin(tags), std::end(tags), begins))
                break;
            QString seam = out.sliced(at);
            seam += text.sliced(end, qMin<qsizetype>(8, text.size() - end));
            const QLatin1StringView *joined = elementAt(seam, 1);
            if (!joined)
                break;
            out.truncate(at);
            end = elementEnd(end, *joined);
        }
        copied = end;
        pos = end < text.size() ? text.indexOf(u'<', end) : -1;
    }
    if (copied == 0)
        return html;
    out += text.sliced(copied);
    return out;
}

QString unreadableReason(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    return unreadableReason(info.exists(), info.isFile(), info.size(), info.isReadable(), maxBytes);
}

QString unreadableReason(bool exists, bool regular, qint64 size, bool readable, qint64 maxBytes)
{
    if (!exists)
        return QStringLiteral("Die Datei ist nicht vorhanden.");
    if (!regular)
        return QStringLiteral("Die Datei ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder eine "
                              "Pipe).");
    if (size > maxBytes)
        return QStringLiteral("Die Datei ist zu groß (%1 MB); Vorkano öffnet Dateien bis %2 MB.")
            .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
            .arg(maxBytes / (1024 * 1024));
    if (!readable)
        return QStringLiteral("Die Datei darf nicht gelesen werden (keine Leseberechtigung).");
    return QString();
}

QString wordConverterReason(const QString &converterErrors, bool finished)
{
    if (!finished)
        return QStringLiteral("Das Programm \"antiword\" ist abgestürzt oder hat zu lange gebraucht.");
    const auto says = [&converterErrors](const char *text) {
        return converterErrors.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    // The converter's own trouble first: it says nothing about the file then.
    if (says("locale"))
        return QStringLiteral(
            "Das Programm \"antiword\" findet keine UTF-8-Spracheinstellung (Locale) auf diesem System.");
    if (says("mapping file"))
        return QStringLiteral("Dem Programm \"antiword\" fehlt seine Zeichentabelle \"UTF-8.txt\"; es ist "
                              "unvollständig installiert.");
    if (says("docx") || says("OpenDocument"))
        return QStringLiteral("Die Datei ist kein Word-Dokument im alten Format (.doc), sondern ein neueres (.docx).");
    if (says("Rich Text Format"))
        return QStringLiteral("Die Datei ist kein Word-Dokument, sondern wohl eine RTF-Datei.");
    if (says("not a Word Document") || says("does not contain a Word document"))
        return QStringLiteral("Die Datei ist kein Word-Dokument.");
    if (says("Encrypted"))
        return QStringLiteral("Das Word-Dokument ist verschlüsselt.");
    if (says("can't open"))
        return QStringLiteral("Die Datei kann nicht geöffnet werden.");
    if (says("not supported"))
        return QStringLiteral("Diese Art von Word-Dokument wird nicht unterstützt.");
    if (says("damaged") || says("corrupt"))
        return QStringLiteral("Die Datei ist beschädigt.");
    // Anything else is passed on as the converter said it, without its note about a missing home folder.
    QStringList lines;
    for (const QString &line : converterErrors.split(u'\n', Qt::SkipEmptyParts)) {
        const QString l = line.trimmed();
        if (!l.isEmpty() && !l.contains(QLatin1String("HOME directory"), Qt::CaseInsensitive))
            lines << l;
    }
    if (lines.isEmpty())
        return QStringLiteral("Das Programm \"antiword\" hat ohne Angabe eines Grundes abgebrochen.");
    return QStringLiteral("Das Programm \"antiword\" meldet: \"%1\"").arg(lines.first());
}

} // namespace vk
