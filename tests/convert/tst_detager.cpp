/*
 * Tests the HTML-to-text converter DeTager in three ways: against tables of markup with the
 * expected text, against a slow second converter in the namespace ref, and against a limit on how
 * run time grows. Fixed inputs go through convert(), which builds fresh options and a fresh
 * converter for each call, so no state passes between rows. The tables are checked against both
 * converters, and the random test then compares the two on markup glued together from fragments.
 * RecordingDeTager overrides CheckTag, which lets tests see the tags handed over, call DeTag again
 * from inside a conversion, or throw out of one.
 */
#include "documents/convert/detager.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <stdexcept>

using vk::DeTager;
using vk::DeTagOptions;
using vk::DeTagResult;

namespace
{

const QString CRLF = QStringLiteral("\r\n");

// DeTag takes these options by reference and removes titles in Source itself, so tests keep the
// object in a variable when they want to look at Source afterwards.
DeTagOptions importOptions(const QString &source, qint32 chunkSize = 850)
{
    DeTagOptions o;
    // A copy of its own, as the import hands over a freshly read file: the converter then works in
    // the source's own buffer (a shared source is taken through RemoveTitle below).
    o.Source = QString(source.constData(), source.size());
    o.ChunkSize = chunkSize;
    o.Reserved = 10;
    o.MarkerText = QStringLiteral("###");
    o.IgnoreErrors = true;
    o.StripMarkup = true;
    o.TagHook = false;
    return o;
}

// The options die with the call, so the changed Source is lost here; tests that need it call DeTag
// directly.
QString convert(const QString &source, qint32 chunkSize = 850)
{
    DeTager d;
    DeTagOptions o = importOptions(source, chunkSize);
    return d.DeTag(o).PlainText;
}

// A plain, step-by-step rendering of the converter with 1-based positions and whole-string
// rebuilding. Slow, but easy to hold against the rules; the fast converter must agree with it.
namespace ref
{

// Maps one UTF-16 unit to one unit, so an upper-cased string keeps its length. RemoveTitle depends
// on this: it finds positions in the upper-cased copy and cuts the original text at the same
// places. A mapping that would not fit in one unit is refused and the character stays.
char16_t up(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    const char32_t u = QChar::toUpper(char32_t(c));
    return u > 0xFFFF ? c : char16_t(u);
}
QString ucase(const QString &s)
{
    QString o = s;
    for (QChar &c : o)
        c = QChar(up(c.unicode()));
    return o;
}
// Returns a 1-based position, with 0 for "not found". The range check also keeps a negative offset
// from reaching indexOf, which would count it from the end of the string.
qsizetype InStr(qsizetype start, const QString &text, const QString &what)
{
    if (start < 1 || start > text.size())
        return 0;
    const qsizetype p = text.indexOf(what, start - 1);
    return p < 0 ? 0 : p + 1;
}
// Finds the last match that begins at or before start. A start of 0 must stop here, because
// lastIndexOf reads the resulting -1 as the last character and would search the whole text.
qsizetype InStrRev(const QString &text, const QString &what, qsizetype start)
{
    if (start < 1)
        return 0;
    const qsizetype p = text.lastIndexOf(what, start - 1);
    return p < 0 ? 0 : p + 1;
}
// With the default length of -1 the result is the rest of the string; a start just past the end
// gives an empty string, which stripTags uses when the text ends in a tag.
QString Mid(const QString &s, qsizetype start, qsizetype len = -1)
{
    return s.mid(start - 1, len);
}
// Tab, line feed, carriage return, blank and no-break space. RemoveSpaces drops just the last two
// of these.
bool isWS(QChar c)
{
    const char16_t u = c.unicode();
    return u == 9 || u == 10 || u == 13 || u == 32 || u == 160;
}
bool isBrk(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Removes blanks and no-break spaces outside quotes; tabs and line breaks stay. After an opening
// quote without a partner everything to the end is kept. An empty quote switches the quote
// handling off.
QString RemoveSpaces(const QString &text, const QString &quote)
{
    QString out;
    bool inside = false;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const QString ch = Mid(text, i, 1);
        if (!quote.isEmpty() && ch == quote) {
            inside = !inside;
            out += ch;
        } else if (inside || (ch != u" " && ch != u"\u00a0")) {
            out += ch;
        }
    }
    return out;
}

// Pairs the next TITLE with the next /TITLE and removes the stretch from the "<" before the first
// to the ">" after the second, provided it is a plain title element once blanks are dropped. An
// attribute or a tab inside the opening tag therefore keeps the title text in the output.
QString RemoveTitle(QString text, bool strip)
{
    if (!strip)
        return text;
    QString upper = ucase(text);
    qsizetype l = 1;
    while (l < text.size()) {
        const qsizetype f = InStr(l, upper, "TITLE");
        if (!f)
            break;
        // TITLE fills f to f + 4 and f + 5 is normally its ">", so the search for the end begins
        // one place behind that.
        const qsizetype g = InStr(f + 6, upper, "/TITLE");
        if (!g)
            break;
        qsizetype s = InStrRev(text, "<", f);
        if (!s)
            s = 1;
        qsizetype b = InStr(g, text, ">");
        if (!b)
            b = text.size();
        const QString c = RemoveSpaces(ucase(Mid(text, s, b - s + 1)), QString());
        if (c.startsWith("<TITLE>") && c.endsWith("</TITLE>")) {
            // d is the first character of the content and e the last, so d < e asks for two
            // characters or more. In "<title>X</title>" f is 2 and g is 10, which gives d = 8 and
            // e = 8, and the element stays; with "XY" e becomes 9 and it goes.
            const qsizetype d = InStr(f, text, ">") + 1;
            const qsizetype e = InStrRev(text, "<", g) - 1;
            if (d < e) {
                text = text.left(s - 1) + text.mid(b);
                upper = ucase(text);
                // Searching resumes where the element stood, as the following text has moved up to
                // that place.
                l = s;
                continue;
            }
        }
        // A failed pair is skipped as a whole. In "Der TITLE ist<title>Kopf</title>Text" the word
        // in running text is paired with the real end tag, so the real title is passed over and
        // its text stays.
        l = g + 7;
    }
    return text;
}

QString ReplaceAll(QString text, const QString &search, const QString &repl)
{
    qsizetype start = 1;
    while (start <= text.size()) {
        const qsizetype pos = InStr(start, text, search);
        if (!pos)
            break;
        text = text.left(pos - 1) + repl + text.mid(pos - 1 + search.size());
        // Continues behind the inserted text, so a replacement is never searched again in the same
        // pass. This is what turns "&amp;amp;" into "&amp;" and not into "&".
        start = pos + repl.size();
    }
    return text;
}

// Decodes decimal references of one to three digits with a value below 256, taking the character
// from Windows-1252. Anything else stays as written.
QString DecodeNumeric(QString text)
{
    qsizetype pos = 1;
    while (pos < text.size()) {
        const qsizetype j = InStr(pos, text, "&");
        if (!j)
            break;
        if (Mid(text, j + 1, 1) == u"#") {
            const qsizetype p = InStr(j, text, ";");
            // The distance from "&" to ";" is the digit count plus two: "&#65;" gives 4, "&#0065;"
            // gives 6 and is left alone, "&#;" gives 2 and is left alone too.
            if (p && p - j >= 3 && p - j <= 5) {
                const QString digits = Mid(text, j + 2, p - j - 2);
                bool ok = true;
                for (QChar c : digits)
                    ok = ok && c >= u'0' && c <= u'9';
                if (ok && digits.toInt() < 256)
                    text = text.left(j - 1) + vk::windows1252Char(digits.toInt()) + text.mid(p);
            }
        }
        // One step past the "&" is enough after a replacement as well: "&#38;#65;" becomes
        // "&#65;", and the scan goes on behind the new "&", so it is not decoded a second time.
        pos = j + 1;
    }
    return text;
}

// Runs one pass per entity, and the order of the list is part of the result. Entities after
// "&amp;" also match text which that pass has just produced, so "&amp;lt;" ends as "<", while
// "&amp;nbsp;" ends as "&nbsp;" because its pass is already over. Numeric references come last, so
// "&amp;#65;" ends as "A". Matching is case-sensitive.
QString DecodeEntities(QString t)
{
    static const QList<QPair<QString, QString>> pairs = {
        {"&nbsp;", " "},         {"&quot;", "\""},
        {"&auml;", "\u00e4"},    {"&Auml;", "\u00c4"},
        {"&ouml;", "\u00f6"},    {"&Ouml;", "\u00d6"},
        {"&uuml;", "\u00fc"},    {"&Uuml;", "\u00dc"},
        {"&szlig;", "\u00df"},   {"&amp;", "&"},
        {"&lt;", "<"},           {"&gt;", ">"},
        {"&copy;", "Copyright"}, {"&reg;", "Eingetragenes Warenzeichen"},
    };
    for (const auto &p : pairs)
        t = ReplaceAll(t, p.first, p.second);
    return DecodeNumeric(t);
}

// Use a new object for each source, since run() appends to chunks without clearing them. The chunk
// size must be at least 1, or the cutting loop in storeChunks would not move forward.
struct Converter {
    QList<QString> chunks;
    qsizetype cl = 0;
    QString marker = "###";

    // Cuts full chunks off the front and returns what is left over. The rest of a non-empty text
    // is never empty: with a chunk size of 3, seven characters give 3, 3 and a rest of 1, and six
    // give 3 and a rest of 3. A flush stores the rest even if it is empty, as happens for a source
    // made of tags alone.
    QString storeChunks(const QString &work, bool flush)
    {
        qsizetype i = 1;
        while (i <= work.size() - cl) {
            chunks.append(Mid(work, i, cl));
            i += cl;
        }
        const QString rest = Mid(work, i);
        if (flush)
            chunks.append(rest);
        return rest;
    }

    // Walks from one "<" to the next, decodes the text in between and collects it in work. Each
    // stretch is decoded by itself before joining, so "&am<b></b>p;" comes out as "&amp;" and is
    // not decoded further.
    void stripTags(const QString &text)
    {
        if (text.isEmpty())
            return;
        QString work;
        qsizetype pos = 1, seg = 1;
        // Keeps the unfinished rest in work. As the rest begins on a chunk boundary, the seams
        // fall at multiples of the chunk size in the decoded text, however often this runs.
        auto shrink = [&] {
            if (work.size() > cl)
                work = storeChunks(work, false);
        };
        while (pos < text.size()) {
            const qsizetype lt = InStr(pos, text, "<");
            if (!lt) {
                work += DecodeEntities(Mid(text, seg));
                storeChunks(work, true);
                return;
            }
            qsizetype gt = InStr(lt, text, ">");
            // Without a ">" the remainder cannot hold a tag and is kept as text, with its "<": "x
            // > y <z" stays unchanged.
            if (!gt) {
                work += DecodeEntities(Mid(text, seg));
                storeChunks(work, true);
                return;
            }
            // Another "<" before the ">" means either a comment with markup inside or a malformed
            // tag. A comment without an inner "<" takes the plain tag path and ends at its first
            // ">", so "A<!-- x > y -->B" leaves "A y -->B".
            const qsizetype nx = InStr(lt + 1, text, "<");
            if (nx == 0 || nx > gt) {
                if (seg < lt) {
                    work += DecodeEntities(Mid(text, seg, lt - seg));
                    shrink();
                }
            } else {
                const qsizetype ce = InStr(lt + 4, text, "-->");
                const qsizetype cs = InStr(lt + 4, text, "<!--");
                // Counts as a comment if its "-->" comes before any further "<!--". A second start
                // in between makes the piece malformed.
                if (Mid(text, lt, 4) == u"<!--" && ce != 0 && (cs == 0 || ce < cs)) {
                    if (seg < lt) {
                        work += DecodeEntities(Mid(text, seg, lt - seg));
                        shrink();
                    }
                    // Moves gt from the ">" of an inner tag to the ">" that closes the comment, so
                    // the whole comment is skipped.
                    gt = ce + 2;
                } else {
                    // Malformed markup is kept raw, without entity decoding, between two markers
                    // on a line of its own. "a < b <i>c</i>" yields "a ", then "###< b <i>###",
                    // then "c".
                    work += DecodeEntities(Mid(text, seg, lt - seg)) + CRLF + marker +
                            Mid(text, lt, gt - lt + 1) + marker + CRLF;
                    shrink();
                }
            }
            pos = gt + 1;
            seg = pos;
        }
        work += DecodeEntities(Mid(text, seg));
        storeChunks(work, true);
    }

    static QString ltrim(QString s)
    {
        while (!s.isEmpty() && isWS(s[0]))
            s.remove(0, 1);
        return s;
    }
    static QString rtrim(QString s)
    {
        while (!s.isEmpty() && isWS(s.back()))
            s.chop(1);
        return s;
    }

    // Cleans up line breaks in chunk i and may still change chunk i - 1, which must already be
    // normalized. Results depend on the seams: "ab  \n  cd" keeps the blanks before the break as
    // one chunk, but loses them with a chunk size of 5.
    void normalize(qsizetype i)
    {
        QString part = chunks[i];
        if (i == 0) {
            // Removes blank lines and indentation at the start of the document.
            part = ltrim(part);
        } else if (chunks[i - 1].isEmpty()) {
            // An empty predecessor was whitespace right after a break or at the document start, so
            // the whitespace goes on here and has to go as well.
            part = ltrim(part);
        } else if (chunks[i - 1].size() > 1 && isBrk(chunks[i - 1].back())) {
            // The break run reaches the seam. Trimming the predecessor and adding one CRLF merges
            // both sides, so a CR and LF split by the seam do not count as two breaks.
            chunks[i - 1] = rtrim(chunks[i - 1]) + CRLF;
            part = ltrim(part);
        } else {
            qsizetype k = 0;
            while (k < part.size() && part[k] == u' ')
                ++k;
            if (k < part.size() && isBrk(part[k])) {
                // The break belongs to the line in the previous chunk and moves there. With a
                // chunk size of 4, "abcd  \nef" has "  \ne" as its second chunk; the first becomes
                // "abcd" plus CRLF, the second "e". A chunk can thus grow beyond the chunk size.
                chunks[i - 1] += CRLF;
                part = ltrim(part);
            }
        }
        qsizetype start = 1;
        while (start < part.size()) {
            qsizetype e = 0;
            for (qsizetype k = start; k <= part.size(); ++k)
                if (isBrk(part[k - 1])) {
                    e = k;
                    break;
                }
            if (!e)
                break;
            qsizetype d = part.size() + 1;
            for (qsizetype k = e + 1; k <= part.size(); ++k)
                if (!isWS(part[k - 1])) {
                    d = k;
                    break;
                }
            // Replaces the first break and all whitespace behind it with one CRLF. In "Zeile1\n\n
            // Zeile2" e is 7 and d is 12, so the text resumes at the second word. Blanks before
            // the break stay.
            part = part.left(e - 1) + CRLF + part.mid(d - 1);
            start = e + 2;
        }
        chunks[i] = part;
    }

    // Titles must go before the tags, because afterwards nothing would tell the title text from
    // the body. The chunks are then normalized in rising order, as each step reads its finished
    // predecessor.
    QString run(const QString &source, qsizetype chunkSize)
    {
        cl = chunkSize;
        stripTags(RemoveTitle(source, true));
        for (qsizetype i = 0; i < chunks.size(); ++i)
            normalize(i);
        return chunks.join(QString());
    }
};

} // namespace ref

// The fragments matter through their neighbours: "&#", "65" and ";" in a row form a valid
// reference, and "256" in the middle is one above the limit.
QString randomMarkup(QRandomGenerator &rng, int tokens)
{
    static const QStringList pieces = {
        "<",          ">",        "<b>",       "</b>",           "<br>",       "<p>",    "<!--",   "-->",
        "<!-- x -->", "&",        "&amp;",     "&lt;",           "&gt;",       "&nbsp;", "&quot;", "&auml;",
        "&Uuml;",     "&szlig;",  "&copy;",    "&reg;",          "&#",         "65",     "256",    "0",
        ";",          "&#x41;",   "#",         "amp;",           "lt;",        "title",  "TITLE",  "/title",
        "<title>",    "</title>", "< title >", "</ TITLE>",      "< /title >", "Kopf",   "X",      " ",
        "  ",         "\n",       "\r",        "\r\n",           "\t",         "\u00a0", "Wort",   "a",
        "b",          "\"",       "=",         "<a href=\"x\">", "\u00e4",     "\u0131", "/",      "-",
    };
    QString s;
    for (int i = 0; i < tokens; ++i)
        s += pieces[rng.bounded(int(pieces.size()))];
    return s;
}

// Notes each tag before calling onTag, so it is listed even if onTag throws, and returns the base
// class result so that the recording does not alter the conversion.
class RecordingDeTager : public DeTager
{
public:
    QStringList tags;
    std::function<void(const QString &)> onTag;

protected:
    QString CheckTag(const QString &tag) override
    {
        tags << tag;
        if (onTag)
            onTag(tag);
        return DeTager::CheckTag(tag);
    }
};

// Takes the fastest round, because other load on the machine can add time but not remove it.
double bestMs(const std::function<void()> &work, int rounds)
{
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

// A slot with a partner ending in _data runs once for each row the partner adds.
class TestDeTager : public QObject
{
    Q_OBJECT

private slots:
    void convertsHtml_data();
    void convertsHtml();
    void chunkSeams_data();
    void chunkSeams();
    void removesTitleInPlace();
    void chunkSizeBounds();
    void stripMarkupFalseOnlyScansTags();
    void tagHookSeesWellFormedTags();
    void busyGuardRejectsNestedCall();
    void busyClearedWhenConversionFails();
    void chunkArrayHoldsEveryChunk();
    void tagRoutines_data();
    void tagRoutines();
    void textRoutines();
    void decodesFileBytes();
    void randomInputMatchesStepByStepRules();
    void costGrowsLinearly_data();
    void costGrowsLinearly();
};

void TestDeTager::convertsHtml_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("bold tag joins words") << "Hallo<b>Welt</b>"
                                          << "HalloWelt";
    QTest::newRow("br and p give no separator") << "eins<br>zwei<p>drei</p>"
                                                << "einszweidrei";
    QTest::newRow("empty and indented lines") << "Zeile1\n\n   Zeile2"
                                              << "Zeile1\r\nZeile2";
    QTest::newRow("leading empty lines vanish") << "\n\n  \r\n Text"
                                                << "Text";
    QTest::newRow("lone LF at end") << "Ende\n"
                                    << "Ende\r\n";
    QTest::newRow("CR alone") << "a\rb"
                              << "a\r\nb";
    // Whitespace is dropped after a break, not before it, as long as both lie in one chunk.
    QTest::newRow("blanks before a break stay") << "a  \n\tb"
                                                << "a  \r\nb";
    QTest::newRow("break inside markup text") << "<p>\n  Absatz\n</p>\n"
                                              << "Absatz\r\n";

    QTest::newRow("title with blanks") << "< TITLE >Kopf< /TITLE >Text"
                                       << "Text";
    QTest::newRow("title mixed case") << "<Title>Kopf</tItLe>Text"
                                      << "Text";
    QTest::newRow("title one character stays") << "<title>X</title>Text"
                                               << "XText";
    QTest::newRow("title two characters go") << "<title>XY</title>Text"
                                             << "Text";
    QTest::newRow("title with attribute stays") << "<title lang=\"de\">Kopf</title>Text"
                                                << "KopfText";
    QTest::newRow("title with tab stays") << "<title\t>Kopf</title>Text"
                                          << "KopfText";
    QTest::newRow("every title goes") << "<title>Eins</title>A<title>Zwei</title>B"
                                      << "AB";
    QTest::newRow("TITLE in running text first") << "Der TITLE ist<title>Kopf</title>Text"
                                                 << "Der TITLE istKopfText";
    // The word in the attribute is paired with the real end tag, the pair fails the check, and the
    // real title is skipped along with it.
    QTest::newRow("title in attribute first") << "<meta name=\"title\" content=\"x\"><title>Kopf</title>Text"
                                              << "KopfText";
    QTest::newRow("title inside head")
        << "<html><head>\n<title>Seite</title>\n</head><body>Inhalt</body></html>"
        << "Inhalt";

    QTest::newRow("comment between words") << "Hallo<!-- Kommentar -->Welt"
                                           << "HalloWelt";
    QTest::newRow("comment holding a tag") << "Vorher<!-- <b>fett</b> -->Nachher"
                                           << "VorherNachher";
    QTest::newRow("comment holding >") << "A<!-- x > y -->B"
                                       << "A y -->B";
    QTest::newRow("nested comment is malformed") << "a<!-- b <!-- c -->d"
                                                 << "a\r\n###<!-- b <!-- c -->###\r\nd";
    QTest::newRow("unterminated comment is malformed") << "a<!-- b <i>c"
                                                       << "a\r\n###<!-- b <i>###\r\nc";

    QTest::newRow("lone < before a tag") << "a < b <i>c</i>"
                                         << "a \r\n###< b <i>###\r\nc";
    QTest::newRow("lone < without >") << "x > y <z"
                                      << "x > y <z";
    QTest::newRow("lone < at end") << "Text<"
                                   << "Text<";
    // "< b >" has no second "<" inside and so passes for a tag; the blanks on both sides remain.
    QTest::newRow("< and > in text form a tag") << "a < b > c"
                                                << "a  c";
    QTest::newRow("stray >") << "a > b"
                             << "a > b";
    QTest::newRow("only tags") << "<b></b>"
                               << "";
    QTest::newRow("empty") << ""
                           << "";

    QTest::newRow("named entities") << "&auml;&Auml;&ouml;&Ouml;&uuml;&Uuml;&szlig;"
                                    << "äÄöÖüÜß";
    QTest::newRow("nbsp is a blank") << "a&nbsp;b&quot;"
                                     << "a b\"";
    QTest::newRow("copy and reg") << "&copy; &reg;"
                                  << "Copyright Eingetragenes Warenzeichen";
    QTest::newRow("capitals and unknown stay") << "&AMP; &Auml; &euro; &lt;"
                                               << "&AMP; Ä &euro; <";
    QTest::newRow("escaped lt") << "&amp;lt;b&amp;gt;"
                                << "<b>";
    QTest::newRow("escaped amp stays escaped") << "x&amp;amp;y&amp;amp;"
                                               << "x&amp;y&amp;";
    QTest::newRow("escaped nbsp") << "&amp;nbsp;"
                                  << "&nbsp;";
    QTest::newRow("escaped numeric") << "&amp;#65;"
                                     << "A";
    QTest::newRow("entity split by a tag") << "&am<b></b>p;"
                                           << "&amp;";
    // 128 and 150 give the euro sign and the en dash, which shows the Windows-1252 mapping; 255 is
    // the largest value decoded.
    QTest::newRow("decimal references") << "&#65;&#9;&#255;&#128;&#150;"
                                        << "A\t\u00ff\u20ac\u2013";
    QTest::newRow("hex does not block decimal") << "&#x41;&#66;"
                                                << "&#x41;B";
    QTest::newRow("four digits stay") << "&#0065;&#1234;"
                                      << "&#0065;&#1234;";
    QTest::newRow("256 stays") << "&#256;"
                               << "&#256;";
    QTest::newRow("no semicolon stays") << "&#65 &#;"
                                        << "&#65 &#;";
    QTest::newRow("decoded amp not decoded again") << "&#38;#65;"
                                                   << "&#65;";
}

void TestDeTager::convertsHtml()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(convert(html), text);
    // Holding the step-by-step converter to the same table gives it a fixed footing before the
    // random test relies on it as the measure.
    ref::Converter r;
    QCOMPARE(r.run(html, 850), text);
}

void TestDeTager::chunkSeams_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<QString>("text");

    QTest::newRow("CR LF split across a seam") << "ab\r\ncd" << 3 << "ab\r\ncd";
    QTest::newRow("break at chunk start") << "ab\ncd" << 2 << "ab\r\ncd";
    QTest::newRow("blanks before break at chunk start") << "abcd  \nef" << 4 << "abcd\r\nef";
    QTest::newRow("blanks before break at chunk end") << "ab  \n  cd" << 5 << "ab\r\ncd";
    QTest::newRow("same text in one chunk") << "ab  \n  cd" << 850 << "ab  \r\ncd";
    // The chunks are "ab\n ", four blanks, and "\ncd". The second becomes empty, and that empty
    // chunk tells the third to drop its break too.
    QTest::newRow("whitespace-only chunk after a break") << "ab\n     \ncd" << 4 << "ab\r\ncd";
    QTest::newRow("indent longer than a chunk") << "ab\n         cd" << 3 << "ab\r\ncd";
    QTest::newRow("leading whitespace longer than a chunk") << "    \n  x" << 2 << "x";
    QTest::newRow("chunk size one") << "a\r\n b\nc" << 1 << "a\r\nb\r\nc";
    QTest::newRow("tags across seams") << "ein<b>zwei</b>\n<i>drei</i>" << 3 << "einzwei\r\ndrei";
    QTest::newRow("entity expands across seams")
        << "&copy;\n&reg;" << 4 << "Copyright\r\nEingetragenes Warenzeichen";
    QTest::newRow("exact multiple of chunk size") << "abcdef\n" << 7 << "abcdef\r\n";
    // The largest size accepted; chunkSizeBounds shows that 500001 is refused.
    QTest::newRow("largest chunk size") << "a\nb" << 500000 << "a\r\nb";
}

void TestDeTager::chunkSeams()
{
    QFETCH(QString, html);
    QFETCH(int, chunkSize);
    QFETCH(QString, text);
    QCOMPARE(convert(html, chunkSize), text);
    ref::Converter r;
    QCOMPARE(r.run(html, chunkSize), text);
}

void TestDeTager::removesTitleInPlace()
{
    DeTager d;
    DeTagOptions o = importOptions("<title>Kopf</title><p>Text</p>");
    QCOMPARE(d.DeTag(o).PlainText, QString("Text"));
    QCOMPARE(o.Source, QString("<p>Text</p>"));
}

// A size out of range gives empty text and leaves Source untouched. The same object is used
// throughout, so the valid call at the end also shows that a refusal leaves it usable.
void TestDeTager::chunkSizeBounds()
{
    DeTager d;
    DeTagOptions zero = importOptions("a<b>b</b>", 0);
    QVERIFY(d.DeTag(zero).PlainText.isEmpty());
    QVERIFY(!d.isBusy());
    QCOMPARE(zero.Source, QString("a<b>b</b>"));

    DeTagOptions big = importOptions("a<b>b</b>", 500001);
    QVERIFY(d.DeTag(big).PlainText.isEmpty());
    DeTagOptions negative = importOptions("a<b>b</b>", -5);
    QVERIFY(d.DeTag(negative).PlainText.isEmpty());

    DeTagOptions normal = importOptions("a<b>b</b>", 850);
    QCOMPARE(d.DeTag(normal).PlainText, QString("ab"));

    // The process-wide converter behaves the same.
    DeTagOptions viaModule = importOptions("x<br>y", 0);
    QVERIFY(vk::DeTag(viaModule).PlainText.isEmpty());
    viaModule = importOptions("x<br>y");
    QCOMPARE(vk::DeTag(viaModule).PlainText, QString("xy"));
}

// Without stripping, the tags still reach CheckTag although TagHook is off. For "<x <y>" the inner
// "<y>" is reported here, whereas stripping marks the whole piece as malformed and reports nothing
// for it.
void TestDeTager::stripMarkupFalseOnlyScansTags()
{
    RecordingDeTager d;
    DeTagOptions o = importOptions("<title>Kopf</title>a<b>c<x <y>d</b>");
    o.StripMarkup = false;
    QVERIFY(d.DeTag(o).PlainText.isEmpty());
    QCOMPARE(o.Source, QString("<title>Kopf</title>a<b>c<x <y>d</b>"));
    QCOMPARE(d.tags, QStringList({"<title>", "</title>", "<b>", "<y>", "</b>"}));
}

void TestDeTager::tagHookSeesWellFormedTags()
{
    RecordingDeTager d;
    DeTagOptions o = importOptions("a<b>c<x <y>d<!-- <i> -->e<embed src=\"t.wav\"></b>");
    o.TagHook = true;
    QCOMPARE(d.DeTag(o).PlainText, QString("ac\r\n###<x <y>###\r\nde"));
    QCOMPARE(d.tags, QStringList({"<b>", "<embed src=\"t.wav\">", "</b>"}));

    RecordingDeTager off;
    DeTagOptions o2 = importOptions("a<b>c</b>");
    QCOMPARE(off.DeTag(o2).PlainText, QString("ac"));
    QVERIFY(off.tags.isEmpty());
}

// The inner call must return at once with empty text and must not touch its own Source or the
// chunks of the outer run. The two tags cause two such calls. A failed check inside the lambda
// leaves just the lambda.
void TestDeTager::busyGuardRejectsNestedCall()
{
    RecordingDeTager d;
    QStringList nested;
    d.onTag = [&](const QString &) {
        QVERIFY(d.isBusy());
        DeTagOptions inner = importOptions("<title>Kopf</title>innen<b>x</b>");
        nested << d.DeTag(inner).PlainText;
        QCOMPARE(inner.Source, QString("<title>Kopf</title>innen<b>x</b>"));
    };
    DeTagOptions o = importOptions("eins<b>zwei</b>\ndrei", 4);
    o.TagHook = true;
    QCOMPARE(d.DeTag(o).PlainText, QString("einszwei\r\ndrei"));
    QCOMPARE(nested, QStringList({QString(), QString()}));
    QVERIFY(!d.isBusy());
}

// The exception has to pass through DeTag to the caller with the busy state reset, otherwise the
// second conversion on this object would be refused.
void TestDeTager::busyClearedWhenConversionFails()
{
    RecordingDeTager d;
    d.onTag = [](const QString &) { throw std::runtime_error("failure"); };
    DeTagOptions o = importOptions("a<b>c");
    o.TagHook = true;
    bool thrown = false;
    try {
        d.DeTag(o);
    } catch (const std::runtime_error &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!d.isBusy());
    d.onTag = nullptr;
    DeTagOptions again = importOptions("a<b>c");
    QCOMPARE(d.DeTag(again).PlainText, QString("ac"));
}

void TestDeTager::chunkArrayHoldsEveryChunk()
{
    // 100 "&reg;" decode to 2600 characters in one piece: far more chunks than the 110 places the
    // source length provides.
    const QString source = QString("&reg;").repeated(100);
    const QString expected = QString("Eingetragenes Warenzeichen").repeated(100);
    DeTager d;
    DeTagOptions o = importOptions(source, 5);
    QCOMPARE(d.DeTag(o).PlainText, expected);
    QCOMPARE(d.chunkCount(), 520);
    // The array may be longer than the number of chunks in use, so its size is checked as a lower
    // bound and chunkCount() exactly.
    QVERIFY(d.chunks().size() >= 520);
    for (int i = 0; i < 519; ++i)
        QCOMPARE(d.chunks()[i].size(), 5);
}

// The first column names the routine to call; a value without a routine of its own is used as the
// attribute name for GetAttribute.
void TestDeTager::tagRoutines_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("result");

    QTest::newRow("attr quoted") << "SRC"
                                 << "<embed src=\"music.mid\" autostart=true>"
                                 << "music.mid";
    // An unquoted value with no dot and no blank behind it runs to the end of the tag and includes
    // the ">".
    QTest::newRow("attr unquoted runs to end") << "NAME"
                                               << "<a name=top>"
                                               << "top>";
    QTest::newRow("attr unquoted ends after dot") << "src"
                                                  << "<embed src=sound.wav loop=1>"
                                                  << "sound.wav";
    QTest::newRow("attr fragment kept") << "HREF"
                                        << "<a href=page.html#x>"
                                        << "page.html#x";
    QTest::newRow("attr hash after end") << "HREF"
                                         << "<a href=a.b c#d>"
                                         << "";
    QTest::newRow("attr spaces around =") << "SRC"
                                          << "<embed src = \"a b.wav\">"
                                          << "a b.wav";
    // The "src=" inside the quoted title must not be taken for the attribute.
    QTest::newRow("attr name in quotes skipped") << "SRC"
                                                 << "<embed title=\"src=x\" src=\"y.wav\">"
                                                 << "y.wav";
    QTest::newRow("attr without =") << "SRC"
                                    << "<embed src>"
                                    << "";
    QTest::newRow("attr quote unterminated") << "SRC"
                                             << "<embed src=\"abc>"
                                             << "";
    QTest::newRow("attr missing") << "SRC"
                                  << "<embed width=3>"
                                  << "";

    QTest::newRow("embed") << "embed"
                           << "<EMBED SRC=\"a.mid\">"
                           << "a.mid";
    QTest::newRow("embed spaced") << "embed"
                                  << "< embed\r\n src = \"a.mid\">"
                                  << "a.mid";
    QTest::newRow("bgsound") << "embed"
                             << "<bgsound src=\"b.wav\" loop=1>"
                             << "b.wav";
    QTest::newRow("embed too short") << "embed"
                                     << "<embed src=x.>"
                                     << "";
    QTest::newRow("embed not embed") << "embed"
                                     << "<img src=\"bild.png\">"
                                     << "";
    QTest::newRow("frame") << "frame"
                           << "<frame src=\"left.htm\">"
                           << "left.htm";
    QTest::newRow("frame too short") << "frame"
                                     << "<frame src=a.h>"
                                     << "";
    QTest::newRow("link") << "link"
                          << "<link href=\"s.css\">"
                          << "s.css";
    QTest::newRow("link no href") << "link"
                                  << "<link rel=\"stylesheet\">"
                                  << "";
    QTest::newRow("anchor") << "anchor"
                            << "<a name=\"top\">"
                            << "top";
    QTest::newRow("anchor href only") << "anchor"
                                      << "<a href=\"x.htm\">"
                                      << "";
    QTest::newRow("meta refresh") << "meta"
                                  << "<meta http-equiv=\"refresh\" content=\"5; URL=http://x.de/\">"
                                  << "http://x.de/";
    QTest::newRow("meta name decoded") << "meta"
                                       << "<meta name=\"description\" content=\"K&auml;se &amp; Brot\">"
                                       << "Käse & Brot";
    QTest::newRow("meta short") << "meta"
                                << "<meta name=\"a\" content=\"b\">"
                                << "";
    QTest::newRow("meta other") << "meta"
                                << "<meta http-equiv=\"expires\" content=\"0 0 0\">"
                                << "";
    QTest::newRow("meta content") << "content"
                                  << "<meta content=\"0; url= x.htm\">"
                                  << "x.htm";
}

void TestDeTager::tagRoutines()
{
    QFETCH(QString, routine);
    QFETCH(QString, tag);
    QFETCH(QString, result);
    QString got;
    if (routine == "embed")
        got = DeTager::GetEmbedSrc(tag);
    else if (routine == "frame")
        got = DeTager::GetFrameSrc(tag);
    else if (routine == "link")
        got = DeTager::GetLinkHref(tag);
    else if (routine == "anchor")
        got = DeTager::GetAnchorName(tag);
    else if (routine == "meta")
        got = DeTager::GetMetaInfo(tag);
    else if (routine == "content")
        got = DeTager::GetMetaContent(tag);
    else
        got = DeTager::GetAttribute(tag, routine);
    QCOMPARE(got, result);
}

void TestDeTager::textRoutines()
{
    QCOMPARE(DeTager::RemoveSpaces("a b\u00a0c\td", QString()), QString("abc\td"));
    QCOMPARE(DeTager::RemoveSpaces("<a b=\"x y\" c>", "\""), QString("<ab=\"x y\"c>"));
    QCOMPARE(DeTager::RemoveSpaces(QString(), "\""), QString());
    QCOMPARE(DeTager::RemoveLineBreaks("a\r\nb\nc\r"), QString("abc"));
    // The replacement contains the search text, so rescanning it would never end.
    QCOMPARE(DeTager::ReplaceAll("aaa", "a", "aa"), QString("aaaaaa"));
    QCOMPARE(DeTager::ReplaceAll("abc", QString(), "x"), QString("abc"));
    QCOMPARE(DeTager::EncodeEntities("a<b & \"c\" \u00e4\u00d6\u00df>"),
             QString("a&lt;b &amp; &quot;c&quot; &auml;&Ouml;&szlig;&gt;"));
    QCOMPARE(DeTager::EncodeEntities("<"), QString("&lt;"));
    QCOMPARE(DeTager::EncodeEntities("&&"), QString("&amp;&amp;"));
    QCOMPARE(DeTager::DecodeNumericEntities("&#65;&#66;&amp;#67;"), QString("AB&amp;#67;"));
    QCOMPARE(DeTager::DecodeNumericEntities("&#38;#65;"), QString("&#65;"));
    // The "&amp;" pass yields "&lt;&amp;&lt;", and the later "&lt;" pass turns that into
    // "<&amp;<".
    QCOMPARE(DeTager::DecodeEntities("&amp;lt;&amp;amp;&lt;"), QString("<&amp;<"));
    QCOMPARE(DeTager::RemoveTitle("<title>Kopf</title>x", false), QString("<title>Kopf</title>x"));
    QCOMPARE(DeTager::RemoveTitle("a<title>Kopf</title>x<TITLE >Zwei</TITLE>", true), QString("ax"));
}

// A \x escape swallows every hex digit that follows, so a byte here must not be followed directly
// by a digit or a letter from a to f.
void TestDeTager::decodesFileBytes()
{
    QCOMPARE(vk::decodeHtmlBytes(QByteArray("K\xC3\xA4se")), QString("K\u00e4se"));
    QCOMPARE(vk::decodeHtmlBytes(QByteArray("\xEF\xBB\xBFText")), QString("Text"));
    QCOMPARE(vk::decodeHtmlBytes(QByteArray("K\xE4se \x80 \x93")), QString("K\u00e4se \u20ac \u201c"));
    // Valid UTF-8 and a single Windows-1252 byte in one input: the choice is made sequence by
    // sequence, not for the whole file.
    QCOMPARE(vk::decodeHtmlBytes(QByteArray("\xC3\xA4 \xE4 \xF0\x9F\x98\x80")),
             QString("\u00e4 \u00e4 ") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    // A sequence cut short, and an overlong one in the next check, are read byte by byte as
    // Windows-1252.
    QCOMPARE(vk::decodeHtmlBytes(QByteArray("\xE2\x82")), QString("\u00e2\u201a"));
    QCOMPARE(vk::decodeHtmlBytes(QByteArray("\xC0\xAF")), QString("\u00c0\u00af"));
}

void TestDeTager::randomInputMatchesStepByStepRules()
{
    // DETAG_FUZZ_ROUNDS and DETAG_FUZZ_SEED allow a longer search by hand.
    bool ok = false;
    int rounds = qEnvironmentVariableIntValue("DETAG_FUZZ_ROUNDS", &ok);
    if (!ok || rounds <= 0)
        rounds = 3000;
    int seed = qEnvironmentVariableIntValue("DETAG_FUZZ_SEED", &ok);
    if (!ok)
        seed = 20240607;
    // The fixed default seed makes a failure repeatable.
    QRandomGenerator rng{quint32(seed)};
    const int sizes[] = {1, 2, 3, 7, 850};
    for (int round = 0; round < rounds; ++round) {
        // Every tenth round may reach 400 fragments, the others 60. Ten is a multiple of five, so
        // the long inputs all run with chunk size 1.
        const QString html = randomMarkup(rng, 1 + rng.bounded(round % 10 == 0 ? 400 : 60));
        QCOMPARE(DeTager::DecodeEntities(html), ref::DecodeEntities(html));
        QCOMPARE(DeTager::RemoveTitle(html, true), ref::RemoveTitle(html, true));
        const int cl = sizes[round % 5];
        ref::Converter r;
        const QString expected = r.run(html, cl);
        const QString got = convert(html, cl);
        // Printed before the comparison, which leaves the function on failure. Percent encoding
        // keeps control characters and no-break spaces readable.
        if (got != expected)
            qWarning().noquote() << "input:" << html.toUtf8().toPercentEncoding() << "chunk size" << cl;
        QCOMPARE(got, expected);
    }
}

void TestDeTager::costGrowsLinearly_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("blankLead");
    // With no "-->" anywhere, a plain search for the comment end would run to the end of the text
    // for each unit.
    QTest::newRow("malformed runs") << "< <>" << false;
    QTest::newRow("comment starts without end") << "<!-- a <!-- b" << false;
    QTest::newRow("many opening signs") << "<<<<<<<<x" << false;
    QTest::newRow("title words without >") << "TITLE/TITLE " << false;
    QTest::newRow("title elements") << "<title>ab</title>x" << false;
    // Once its title is removed, a unit leaves no "<" behind, so the next TITLE reaches back over
    // the whole blank run to the "<" at the very start.
    QTest::newRow("titles behind a long blank run") << "TITLE x /TITLE <title>ab</title>" << true;
    QTest::newRow("blank runs inside titles") << "<           TITLE x /TITLE           >" << false;
    QTest::newRow("references without ;") << "&#1&amp;&#" << false;
    QTest::newRow("line breaks and indents") << "w \n   \r\n\t x<br>\n" << false;
    QTest::newRow("text without markup") << "Wort " << false;
    QRandomGenerator rng(77);
    QTest::newRow("random markup") << randomMarkup(rng, 3000) << false;
}

void TestDeTager::costGrowsLinearly()
{
    // A quadratic step shows as a 64-fold cost for the 8-fold input; linear work stays near 8.
    QFETCH(QString, unit);
    QFETCH(bool, blankLead);
    auto make = [&](int size) {
        QString s;
        if (blankLead)
            s = "<" + QString(size / 2, u' ');
        // The division rounds down, so a unit must be short against the smaller size, or the two
        // inputs are no longer about 1 to 8.
        return s + unit.repeated((size - s.size()) / unit.size());
    };
    const QString small = make(40000);
    const QString large = make(320000);
    QString out;
    auto run = [&](const QString &src) { return [&out, src] { out = convert(src, 850); }; };
    const double tSmall = bestMs(run(small), 5);
    const double tLarge = bestMs(run(large), 3);
    // With 1 ms for the small input the limit is 58 ms: linear work needs about 8, quadratic about
    // 64. The fixed 30 ms absorb timer noise when the small run takes a fraction of a millisecond.
    QVERIFY2(tLarge < 28 * tSmall + 30.0,
             qPrintable(QString("small %1 ms, large %2 ms").arg(tSmall).arg(tLarge)));
}

// Runs without a GUI application object. The .moc include has to follow because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeTager)
#include "tst_detager.moc"
