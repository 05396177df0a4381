/*
 * Checks that RTF and plain text files are read into a QTextDocument and written back without
 * loss, and that bad input or a failed save leaves the old content as it was. Raw RTF goes through
 * readRtf(), and the result is compared as bare text by blocks() or with its formatting by
 * describe(). Several tests add a second trip: what was read goes through writeRtf() and readRtf()
 * again and has to come out the same. fillFormatted() supplies the rich document for the round
 * trip, writer, fuzz and file tests, so a change there reaches all of them. The test class has no
 * fields; each test builds its own documents.
 */
#include "platform/rtf/documentfile.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace vk;

namespace
{

// Gives an empty array for a missing file as well as for an empty one, so a caller that depends on
// the content has to check for it, as fuzz() does.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// True only if the file opened and took every byte. The file is closed, and so flushed, when f
// goes out of scope.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Paragraph texts joined by '|', line breaks inside a paragraph kept as U+2028.
QString blocks(const QTextDocument &doc)
{
    QStringList out;
    // An empty paragraph adds an empty entry, so "a|||b" means four paragraphs with two empty ones
    // in the middle.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out.join(u'|');
}

// Formatting of the subset we keep, resolved against the document's default font.
QString describeFormat(const QTextCharFormat &f, const QFont &def)
{
    // Only the first family counts. Family and size fall back to the default font, so a format
    // that spells out the default compares equal to one that leaves it unset.
    const QStringList fams = f.fontFamilies().toStringList();
    const QString family = fams.isEmpty() ? def.family() : fams.first();
    const qreal pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : def.pointSizeF();
    QString s = QStringLiteral("%1/%2").arg(family, QString::number(pt)); // one pass: a name may hold %
    // DemiBold and heavier weights count as bold, Medium does not. Without a weight of its own the
    // text takes that of the default font.
    if (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() > QFont::Medium : def.bold())
        s += u"/b";
    if (f.fontItalic())
        s += u"/i";
    if (f.fontUnderline())
        s += u"/u";
    if (f.fontStrikeOut())
        s += u"/s";
    // No brush means no colour was set, which is different from black: black set on purpose adds
    // "/#000000". A full result looks like "Arial/12/b/#ff0000".
    if (f.foreground().style() != Qt::NoBrush)
        s += u'/' + f.foreground().color().name();
    return s;
}

// Every run of text with its formatting, plus each paragraph's alignment; runs of equal format are merged.
QString describe(const QTextDocument &doc)
{
    QStringList paras;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Qt::AlignLeft is 1, and a block format without an alignment reports it too, so "<align
        // 1>" covers both cases.
        QString para =
            QStringLiteral("<align %1>").arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        // Starts empty for each paragraph, so a paragraph with text names its format even if it is
        // the same as in the one before.
        QString lastFmt;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString fmt = describeFormat(frag.charFormat(), doc.defaultFont());
            // Qt may split text that looks the same into several fragments, for instance when they
            // differ in a property not described here. Without this check such a split would look
            // like a change of format.
            if (fmt != lastFmt)
                para += u'[' + fmt + u']';
            para += frag.text();
            lastFmt = fmt;
        }
        paras << para;
    }
    return paras.join(u'\n');
}

// Format of the character at the first occurrence of text.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    // The search ignores case by default and stops at the first match, so the text looked for
    // should not occur earlier in another spelling.
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    // QTextCursor takes a non-const document; the cursor is only used for reading, so the cast
    // changes nothing.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // charFormat() describes the character before the cursor. One past the start therefore gives
    // the first matched character; the start itself would give the character in front of it.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Sets each switch even when it is off. The colour alone stays unset when it is invalid, and
// describeFormat() then leaves it out.
QTextCharFormat fmt(const QString &family, qreal pt, bool bold = false, bool italic = false,
                    bool underline = false, bool strike = false, const QColor &color = QColor())
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(pt);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setFontUnderline(underline);
    f.setFontStrikeOut(strike);
    if (color.isValid())
        f.setForeground(color);
    return f;
}

// A document with every kept kind of formatting and text in several scripts.
void fillFormatted(QTextDocument *doc)
{
    QTextCursor c(doc);
    c.insertText(QStringLiteral("Grüße "), fmt("Arial", 12));
    c.insertText(QStringLiteral("aus Köln"), fmt("Arial", 12, true, false, false, false, Qt::red));
    c.insertText(QStringLiteral(" – "), fmt("Arial", 12));
    // The euro sign, the dash and the quotation marks exist in Windows-1252, but above the 7-bit
    // range, so the writer has to escape them.
    c.insertText(QStringLiteral("€ 5,– «ß»"), fmt("Arial", 12, false, true, true));
    QTextBlockFormat center;
    center.setAlignment(Qt::AlignHCenter);
    c.insertBlock(center, fmt("Times New Roman", 16));
    c.insertText(QStringLiteral("Привет мир"),
                 fmt("Times New Roman", 16, false, false, false, true, Qt::blue));
    // Combines a tab, a line break inside the paragraph and letters outside Windows-1252. The size
    // of 10.5 points tests half points, which RTF counts as \fs21.
    c.insertText(QStringLiteral("\tΕλληνικά") + QChar(QChar::LineSeparator) + QStringLiteral("Ąą Şş"),
                 fmt("Times New Roman", 10.5, true, true, true, true, QColor(0x12, 0x34, 0x56)));
    // Gets no text on purpose, so that an empty paragraph has to survive the trip as well.
    c.insertBlock(QTextBlockFormat(), fmt("Courier New", 20));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, fmt("Courier New", 9));
    // Braces and the backslash are RTF syntax and need escaping, the emoji needs two UTF-16 units,
    // and the two blanks at the end must not be trimmed.
    c.insertText(QStringLiteral("a{b}c\\d ") + QChar(0x00A0) + QStringLiteral("😀 end  "),
                 fmt("Courier New", 9));
}

QString fixture(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/rtf/") + name;
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private slots:
    void readCases_data();
    void readCases();
    void fixtures_data();
    void fixtures();
    void wordFixtureFormatting();
    void readFormatting();
    void roundTrip();
    void roundTripPlainText();
    void writerOutput();
    void background();
    void malformed_data();
    void malformed();
    void formattingSurvivesWriter_data();
    void formattingSurvivesWriter();
    void fuzz();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void rtfModeRejectsText();
    void loadMissingFile();
    void safeWriteReadOnlyFolder();
    void safeWriteFailingWrite();
};

// The expected texts are in the form blocks() returns. readCases() checks each one twice, after
// reading and after a trip through the writer, so a row has to hold for both.
void TestRtf::readCases_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("{\\rtf1 Hallo Welt}") << QStringLiteral("Hallo Welt");
    // The optional hyphen \- leaves no character behind, so f and g come out joined.
    QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\\\b\\{c\\}d\\~e\\_f\\-g}")
                             << QStringLiteral("a\\b{c}d\u00A0e\u2011fg");
    QTest::newRow("par line tab") << QByteArray("{\\rtf1 a\\par b\\line c\\tab d}")
                                  << QStringLiteral("a|b\u2028c\td");
    QTest::newRow("backslash newline is par") << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a|b");
    QTest::newRow("line ends ignored") << QByteArray("{\\rtf1 a\r\nb\nc}") << QStringLiteral("abc");
    // The last \par ends paragraph b and opens no further one: the result is "a|b", not "a|b|".
    // The row after this shows that \par in the middle does leave empty paragraphs.
    QTest::newRow("final par closes last paragraph")
        << QByteArray("{\\rtf1 a\\par b\\par }") << QStringLiteral("a|b");
    QTest::newRow("empty paragraphs kept")
        << QByteArray("{\\rtf1 a\\par\\par\\par b}") << QStringLiteral("a|||b");
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}")
        << QStringLiteral("—–‘’“”•");
    QTest::newRow("unicode uc1") << QByteArray("{\\rtf1\\uc1 \\u8364?x}") << QStringLiteral("€x");
    QTest::newRow("unicode uc2 hex fallback")
        << QByteArray("{\\rtf1\\uc2 \\u1055\\'3f\\'3fx}") << QStringLiteral("Пx");
    QTest::newRow("unicode uc0") << QByteArray("{\\rtf1\\uc0 \\u228 x}") << QStringLiteral("äx");
    QTest::newRow("unicode negative") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    // The two halves are -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, which together make
    // U+1F600.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral("😀");
    QTest::newRow("separators and placeholders")
        << QByteArray("{\\rtf1 a\\u8233?b\\u8232?c\\u65532?\\u-560?\\u1?\\'0d\\'09d}")
        << QStringLiteral("a|b\u2028c\td");
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral("\uFFFDx");
    QTest::newRow("fallback skip ends with group")
        << QByteArray("{\\rtf1\\uc3 {\\u228 a}b}") << QStringLiteral("äb");
    QTest::newRow("uc is group state")
        << QByteArray("{\\rtf1 {\\uc2 \\u228 xx}\\u246 yz}") << QStringLiteral("äöz");
    QTest::newRow("default code page 1252")
        << QByteArray("{\\rtf1 \\'80\\'e4\\'df}") << QStringLiteral("€äß");
    QTest::newRow("cp1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9c\\'b9\\'e6}")
                            << QStringLiteral("śąć");
    QTest::newRow("cp1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                            << QStringLiteral("Привет");
    QTest::newRow("cp1253") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2\\'e3}")
                            << QStringLiteral("αβγ");
    QTest::newRow("cp1254") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'f0\\'fe\\'fd}")
                            << QStringLiteral("ğşı");
    QTest::newRow("unknown code page as 1252")
        << QByteArray("{\\rtf1\\ansicpg936 \\'e4}") << QStringLiteral("ä");
    QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8a}") << QStringLiteral("ä");
    // Charset 204 selects Windows-1251, where byte E4 is the Cyrillic letter; before and after the
    // group the same byte is read with code page 1252.
    QTest::newRow("font charset picks code page")
        << QByteArray("{\\rtf1\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                      "\\'e4{\\f1 \\'e4}\\'e4}")
        << QStringLiteral("äдä");
    QTest::newRow("raw 8-bit text") << QByteArray("{\\rtf1\\ansicpg1251 \xcf\xf0}") << QStringLiteral("Пр");
    QTest::newRow("destinations skipped")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\*\\unknown x}{\\stylesheet{\\s0 Normal;}}"
                      "{\\pict\\wmetafile8 0102}{\\header H}{\\footer F}{\\footnote N}a}")
        << QStringLiteral("a");
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}}")
        << QStringLiteral("Link");
    QTest::newRow("unknown control words")
        << QByteArray("{\\rtf1\\foo\\bar12 a\\baz-3 b}") << QStringLiteral("ab");
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b}") << QStringLiteral("ab");
    // The four bytes after the blank are two closing braces, an opening one and a backslash. They
    // are data and must not count as syntax; the brace after them closes the group.
    QTest::newRow("bin data skipped")
        << QByteArray("{\\rtf1 a{\\*\\objdata \\bin4 {}}\\}b}") << QStringLiteral("ab");
    // The length is given because the literal alone would end at its first NUL byte.
    QTest::newRow("bin with NUL bytes")
        << QByteArray("{\\rtf1 a{\\*\\objdata \\bin3 \0\1\2}b}", 31) << QStringLiteral("ab");
    QTest::newRow("text after document ignored")
        << QByteArray("{\\rtf1 a}garbage{\\b") << QStringLiteral("a");
    QTest::newRow("bom and white space") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << QStringLiteral("a");
    // Raw control characters are read as their \'xx escapes: a tab is a tab, the others show nothing.
    QTest::newRow("raw tab after header") << QByteArray("{\\rtf\t") << QStringLiteral("\t");
    QTest::newRow("raw tabs everywhere")
        << QByteArray("{\\rtf1\\ansi\\deff0\t{\\fonttbl\t{\\f0\tArial;}}\tHallo\t\\par}")
        << QStringLiteral("\t\tHallo\t");
    QTest::newRow("raw tab in skipped group")
        << QByteArray("{\\rtf1 a{\\*\\x\tb\t}\tc}") << QStringLiteral("a\tc");
    // The NUL after \b ends that control word, so the blank behind it is text and not a delimiter:
    // hence "abc d".
    QTest::newRow("raw control characters")
        << QByteArray("{\\rtf1 a\0b\1\x7f\x1f\x0b\x0c{\\*\\x \0\2}c\\\x01\\b\0 d}", 33)
        << QStringLiteral("abc d");
    // The tab and the byte 1 are each used up as the one fallback character, so neither shows and
    // x and y both stay.
    QTest::newRow("raw control character as unicode fallback")
        << QByteArray("{\\rtf1\\uc1\\u228\tx\\u246\1y}") << QStringLiteral("\u00e4x\u00f6y");
}

void TestRtf::readCases()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QString error;
    QVERIFY2(readRtf(rtf, &doc, &error), qPrintable(error));
    QCOMPARE(blocks(doc), expected);

    // What was read survives the writer.
    QTextDocument again;
    // Reading alone would not notice a writer that drops an escape, so each row also tests
    // writeRtf().
    QVERIFY(readRtf(writeRtf(&doc), &again));
    QCOMPARE(blocks(again), expected);
}

void TestRtf::fixtures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wordpad") << fixture("wordpad_german.rtf")
                             << QStringLiteral("Grüße aus Köln „Zitat“ € 5|Fett und grün|Привет");
    QTest::newRow("word") << fixture("word_features.rtf")
                          << QStringLiteral(
                                 "Grüße aus Köln, rot und unterstrichen.|Preis: 5 €\tZeile\u2028zwei|"
                                 "Verweis|Прivet");
}

// Goes through loadDocumentFile(), so opening and reading the file are tested along with the RTF
// reader.
void TestRtf::fixtures()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QTextDocument doc;
    QString error;
    QVERIFY2(loadDocumentFile(&doc, path, DocFileMode::Rtf, &error), qPrintable(error));
    QCOMPARE(blocks(doc), expected);
}

void TestRtf::wordFixtureFormatting()
{
    QTextDocument doc;
    QVERIFY(loadDocumentFile(&doc, fixture("word_features.rtf"), DocFileMode::Rtf));
    QCOMPARE(describeFormat(formatOf(doc, "Grüße"), doc.defaultFont()), QStringLiteral("Times New Roman/12"));
    QCOMPARE(describeFormat(formatOf(doc, "Köln"), doc.defaultFont()),
             QStringLiteral("Times New Roman/12/b"));
    QCOMPARE(describeFormat(formatOf(doc, "rot"), doc.defaultFont()),
             QStringLiteral("Times New Roman/12/i/#ff0000"));
    QCOMPARE(describeFormat(formatOf(doc, "unterstrichen"), doc.defaultFont()),
             QStringLiteral("Times New Roman/12/u"));
    QCOMPARE(describeFormat(formatOf(doc, "Preis"), doc.defaultFont()), QStringLiteral("Arial/16/s"));
    QCOMPARE(describeFormat(formatOf(doc, "Verweis"), doc.defaultFont()),
             QStringLiteral("Times New Roman/12/u/#0000ff"));
    // Block 1 is the second paragraph, the one that starts with "Preis".
    QCOMPARE(doc.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // As a word processor writes it: the body text, none of the tables, themes or style names.
    QTextDocument real;
    QString error;
    QVERIFY2(loadDocumentFile(&real, QStringLiteral(SHARED_FIXTURES_DIR "/rtf_raw_text.rtf"),
                              DocFileMode::Rtf, &error),
             qPrintable(error));
    const QString text = real.toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("I love word documents. They are lovely.")));
    QVERIFY(text.contains(QStringLiteral("That is where http://hipsum.co comes in handy.")));
    // Such names stand in the font and style tables of an RTF file, so finding them in the text
    // would mean that a table had leaked into the body.
    QVERIFY(!text.contains(QStringLiteral("Times New Roman")));
    QVERIFY(!text.contains(QStringLiteral("Normal")));
    QCOMPARE(describeFormat(formatOf(real, "I love"), real.defaultFont()), QStringLiteral("Cambria/12"));
}

void TestRtf::readFormatting()
{
    // \fs counts half points, so \fs20 is 10 points. Changes inside braces end with the group. The
    // empty first entry of the colour table is number 0, so \cf1 is red and \cf2 green, while \cf9
    // is not defined and gives no colour. \plain returns to the default of 12 points. The tabs
    // around the name of the second font must not become part of it.
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\tCourier New\t;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
                           "\\f0\\fs20 a{\\b b}{\\i c}{\\ul d}{\\strike e}{\\cf1 f}{\\f1\\fs40 g}"
                           "\\b\\ul h\\b0\\ulnone i\\cf2 j\\cf9 k\\plain l}";
    QTextDocument doc;
    QVERIFY(readRtf(rtf, &doc));
    const QFont def = doc.defaultFont();
    // Pairs of a letter in the text and the format expected for it, hence the step of two in the
    // loop.
    const QStringList expected = {
        "a", "Arial/10",   "b", "Arial/10/b",       "c", "Arial/10/i",     "d", "Arial/10/u",
        "e", "Arial/10/s", "f", "Arial/10/#ff0000", "g", "Courier New/20", "h", "Arial/10/b/u",
        "i", "Arial/10",   "j", "Arial/10/#008000", "k", "Arial/10",       "l", "Arial/12",
    };
    for (int i = 0; i < expected.size(); i += 2)
        QCOMPARE(describeFormat(formatOf(doc, expected[i]), def), expected[i + 1]);
}

void TestRtf::roundTrip()
{
    QTextDocument doc;
    fillFormatted(&doc);
    QTextDocument back;
    QString error;
    QVERIFY2(readRtf(writeRtf(&doc), &back, &error), qPrintable(error));
    QCOMPARE(blocks(back), blocks(doc));
    // blocks() would miss a lost format and stops at the text; this adds fonts, sizes, colours and
    // alignment.
    QCOMPARE(describe(back), describe(doc));

    // And once more: reading and writing again changes nothing.
    QCOMPARE(writeRtf(&back), writeRtf(&doc));
}

void TestRtf::roundTripPlainText()
{
    QTextDocument doc;
    // Plain text carries no format of its own, and describeFormat() falls back to the default
    // font, so both documents get the same one.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 14));
    doc.setPlainText(QStringLiteral("Erste Zeile\n\nÄÖÜ äöü ß € Ё\n"));
    QTextDocument back;
    back.setDefaultFont(QFont(QStringLiteral("Arial"), 14));
    QVERIFY(readRtf(writeRtf(&doc), &back));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QCOMPARE(describe(back), describe(doc));

    QTextDocument empty;
    // Reads into the document that still holds the text from above, so the reader has to replace
    // the old content even when there is nothing new.
    QVERIFY(readRtf(writeRtf(&empty), &back));
    QCOMPARE(back.blockCount(), 1);
    QVERIFY(back.isEmpty());
}

void TestRtf::writerOutput()
{
    QTextDocument doc;
    fillFormatted(&doc);
    const QByteArray rtf = writeRtf(&doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // Allows printable ASCII and the newline; a raw tab or CR would fail as well, so the tab in
    // the sample has to be written as a control word or an escape.
    for (char c : rtf)
        QVERIFY2(uchar(c) < 0x80 && (uchar(c) >= 0x20 || c == '\n'), "writer output is 7-bit text");
    QVERIFY(rtf.contains("{\\fonttbl"));
    QVERIFY(rtf.contains("Arial;}"));
    QVERIFY(rtf.contains("\\red255\\green0\\blue0;"));
    QVERIFY(rtf.contains("Gr\\'fc\\'dfe"));       // Windows-1252 where it has the character
    // The blank after the hex escape is text, not a delimiter, because an escape of this kind has
    // a fixed length of two digits.
    QVERIFY(rtf.contains("\\'80 5,"));            // €
    QVERIFY(rtf.contains("\\u1055?\\u1088?"));    // Привет
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?")); // 😀 as a surrogate pair
    QVERIFY(rtf.contains("a\\{b\\}c\\\\d"));
}

void TestRtf::background()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Text"));
    RtfWriteOptions opt;
    // The colour is handed over as a write option and not stored in doc, which the last check of
    // this test relies on.
    opt.background = QColor(255, 255, 204);
    const QByteArray rtf = writeRtf(&doc, opt);
    // The \background group holds the colour, and \viewbksp1 asks a reader to show it.
    QVERIFY(rtf.contains("\\viewbksp1"));
    QVERIFY(rtf.contains("{\\*\\background"));

    QTextDocument back;
    QVERIFY(readRtf(rtf, &back));
    QCOMPARE(back.toPlainText(), QStringLiteral("Text"));
    QCOMPARE(documentBackground(&back), QColor(255, 255, 204));

    // The document keeps it for the next save; a file without one clears it.
    QTextDocument again;
    // No options this time: the colour comes from the document, where readRtf() has put it.
    QVERIFY(readRtf(writeRtf(&back), &again));
    QCOMPARE(documentBackground(&again), QColor(255, 255, 204));
    // doc itself never had a colour, so its output names none, and reading it has to clear the one
    // still held from the read before.
    QVERIFY(readRtf(writeRtf(&doc), &again));
    QVERIFY(!documentBackground(&again).isValid());
}

// Input is refused only if it does not begin with an RTF header. Once the header is there, damage
// of whatever kind is read as far as it makes sense, so the rows with true expect the text that
// can still be saved.
void TestRtf::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    QTest::newRow("not rtf") << QByteArray("Hallo Welt") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("short header") << QByteArray("{\\rt") << false << QString();
    QTest::newRow("rtf later in file") << QByteArray("x{\\rtf1 a}") << false << QString();
    // The length keeps the bytes from the NUL on. The three control bytes vanish, and FF and FE
    // are ordinary letters in code page 1252.
    QTest::newRow("control bytes and no end")
        << QByteArray("{\\rtf1 abc\0\1\2\xff\xfe", 15) << true << QStringLiteral("abc\u00ff\u00fe");
    QTest::newRow("binary file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false << QString();
    // The second brace has no group left to close; the document already ended at the first, so the
    // b is ignored.
    QTest::newRow("extra closing brace") << QByteArray("{\\rtf1 a}}b}") << true << QStringLiteral("a");
    QTest::newRow("only closing braces") << QByteArray("{\\rtf1 }}}}}") << true << QString();
    QTest::newRow("truncated") << QByteArray("{\\rtf1 {\\b Hallo Wel") << true << QStringLiteral("Hallo Wel");
    // Half a hex escape gives no character, not even the digit that was read.
    QTest::newRow("truncated in hex escape") << QByteArray("{\\rtf1 ab\\'e") << true << QStringLiteral("ab");
    QTest::newRow("truncated in control word")
        << QByteArray("{\\rtf1 ab\\pa") << true << QStringLiteral("ab");
    QTest::newRow("truncated after backslash") << QByteArray("{\\rtf1 ab\\") << true << QStringLiteral("ab");
    QTest::newRow("truncated in font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << true << QString();
    // The count is far beyond the end of the data, so the rest of the input is swallowed and the
    // reader stops there.
    QTest::newRow("bin longer than file")
        << QByteArray("{\\rtf1 ab\\bin99999999 cd") << true << QStringLiteral("ab");
    // Without two hex digits the escape itself is dropped and the letters behind it stay as text.
    QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 a\\'zzb}") << true << QStringLiteral("azzb");
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1 \\fs99999999999999999999 a\\u99999999999 b\\cf4294967296 c\\f-99999999999 d"
                      "\\uc2147483647 \\u65 xyz}")
        << true << QStringLiteral("a\uFFFDcdA");
    QTest::newRow("long control word")
        << (QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'x') + QByteArray(" b}")) << true
        << QStringLiteral("ab");
    // Beyond the nesting limit groups are read as part of the deepest one: no text is lost.
    QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "x" +
                                      QByteArray(200000, '}') + "y}")
                                  << true << QStringLiteral("xy");
    // No group is ever closed here, since \} is an escaped brace, so the depth grows to 1500.
    // Reading an escaped brace as a group end would lose text or end the document early.
    QTest::newRow("escaped closing braces past the limit")
        << (QByteArray("{\\rtf1 ") + QByteArray("{\\b w\\} ").repeated(1500) + "Ende}") << true
        << (QStringLiteral("w} ").repeated(1500) + QStringLiteral("Ende"));
    // At this depth a skipped or hidden group still has to end at its own brace: "geheim" and
    // "versteckt" disappear, but b and c after them are shown.
    QTest::newRow("skipped destination past the limit ends with its group")
        << (QByteArray("{\\rtf1 ") + QByteArray(1100, '{') + "a{\\*\\foo geheim}b{\\v versteckt}c" +
            QByteArray(1100, '}') + "d}")
        << true << QStringLiteral("abcd");
    // Font and colour numbers missing from the tables must not cost any text.
    QTest::newRow("undefined font and colour")
        << QByteArray("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\f77\\cf99 a}") << true
        << QStringLiteral("a");
}

void TestRtf::malformed()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    QTextDocument doc;
    // A marker: a refused read has to leave it in place, and an accepted one has to replace it.
    doc.setPlainText(QStringLiteral("unverändert"));
    QString error;
    QCOMPARE(readRtf(rtf, &doc, &error), ok);
    if (ok) {
        QCOMPARE(blocks(doc), expected);
    } else {
        QVERIFY(!error.isEmpty());
        QCOMPARE(doc.toPlainText(), QStringLiteral("unverändert")); // untouched on failure
    }
}

// Inputs where the writer once lost what the reader had read (found by tests/rtf/fuzz).
void TestRtf::formattingSurvivesWriter_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Tabs and the line separator in a font name are read as blanks, and the leading one is
    // dropped. The size is 12 because none is given.
    QTest::newRow("white space in font name")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\tSans\tSerif\\u8232?X;}}\\f0 a}")
        << QStringLiteral("<align 1>[Sans Serif X/12]a");
    // \fs1 is half a point, so a writer that rounds to whole points would lose it.
    QTest::newRow("half-point size") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs1 a\\fs2 b}")
                                     << QStringLiteral("<align 1>[Arial/0.5]a[Arial/1]b");
}

void TestRtf::formattingSurvivesWriter()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(readRtf(rtf, &doc));
    // Checked before the writer runs, so a failure tells whether the reader or the writer is at
    // fault.
    QCOMPARE(describe(doc), expected);
    QTextDocument again;
    QVERIFY(readRtf(writeRtf(&doc), &again));
    QCOMPARE(describe(again), expected);
}

// Random damage to valid files must never crash, hang or put control bytes into the text; whatever is read
// must survive a write and read unchanged.
void TestRtf::fuzz()
{
    QTextDocument formatted;
    fillFormatted(&formatted);
    RtfWriteOptions opt;
    opt.background = Qt::yellow;
    const QList<QByteArray> seeds = {writeRtf(&formatted, opt), readFile(fixture("word_features.rtf")),
                                     readFile(fixture("wordpad_german.rtf"))};
    // readFile() returns nothing for a missing fixture. Two of three rounds would then start from
    // empty data and test nothing.
    QVERIFY(!seeds[1].isEmpty() && !seeds[2].isEmpty());
    // Bytes that matter to an RTF reader, so that inserted ones often hit a control word, a group
    // or an escape. The -1 where it is used leaves out the closing NUL of the literal.
    static const char specials[] = "{}\\'*0123456789-ubinucfsparx \r\n\xff";

    // The fixed seed makes each run do the same damage, so the iteration named in a failure can be
    // repeated.
    QRandomGenerator rng(20240611);
    for (int iter = 0; iter < 3000; ++iter) {
        QByteArray data = seeds[iter % seeds.size()];
        // bounded(8) gives 0 to 7, so each round does one to eight changes.
        const int ops = 1 + int(rng.bounded(8));
        // A removal or a cut can leave nothing. The check ends the loop then, because no valid
        // position would remain.
        for (int k = 0; k < ops && !data.isEmpty(); ++k) {
            const qsizetype pos = qsizetype(rng.bounded(quint32(data.size())));
            switch (rng.bounded(6)) {
            case 0:
                data[pos] = char(rng.bounded(256));
                break;
            case 1:
                data.insert(pos, specials[rng.bounded(quint32(sizeof(specials) - 1))]);
                break;
            case 2:
                data.remove(pos, 1 + rng.bounded(40));
                break;
            case 3:
                // Copies up to 60 bytes from one place to another, which can double a group start
                // or tear a control word apart. mid() makes the copy before insert() moves the
                // data.
                data.insert(pos, data.mid(qsizetype(rng.bounded(quint32(data.size()))), 1 + rng.bounded(60)));
                break;
            case 4:
                data.truncate(pos);
                break;
            default:
                // Makes the reader take up to 99 following bytes as binary data, including braces,
                // or run past the end of the input.
                data.insert(pos, QByteArray("\\bin") + QByteArray::number(rng.bounded(100)) + ' ');
                break;
            }
        }
        QTextDocument doc;
        // A refusal is a valid result, since the damage may have hit the header.
        if (!readRtf(data, &doc))
            continue;
        // toRawText() separates paragraphs with U+2029 instead of a newline, so a newline found
        // below really came from the input.
        const QString raw = doc.toRawText();
        for (QChar c : raw) {
            if (c.unicode() < 0x20 && c != u'\t')
                QFAIL(qPrintable(
                    QStringLiteral("control character %1 read in iteration %2").arg(c.unicode()).arg(iter)));
        }
        // Every tenth round also goes through the writer. With three seeds this still reaches each
        // of them: rounds 0, 10 and 20 use seeds 0, 1 and 2.
        if (iter % 10 == 0) {
            QTextDocument again;
            QVERIFY(readRtf(writeRtf(&doc), &again));
            QCOMPARE(describe(again), describe(doc));
        }
    }
}

void TestRtf::fileRoundTrip_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("rtf") << int(DocFileMode::Rtf);
    QTest::newRow("text") << int(DocFileMode::Text);
}

void TestRtf::fileRoundTrip()
{
    QFETCH(int, mode);
    const auto m = DocFileMode(mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("UserZET.bin"));
    QTextDocument doc;
    fillFormatted(&doc);
    QString error;
    QVERIFY2(saveDocumentFile(&doc, path, m, &error), qPrintable(error));
    QVERIFY2(saveDocumentFile(&doc, path, m, &error), qPrintable(error)); // replaces the old file
    // Saving twice must leave exactly one file, with no temporary or backup file next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("UserZET.bin")});

    QTextDocument back;
    QVERIFY2(loadDocumentFile(&back, path, m, &error), qPrintable(error));
    // toPlainText() turns line separators into newlines and no-break spaces into blanks. That lets
    // the comparison hold in text mode too, where a line break comes back as a paragraph.
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    if (m == DocFileMode::Rtf) {
        QCOMPARE(describe(back), describe(doc));
    } else {
        QCOMPARE(readFile(path), doc.toPlainText().toUtf8()); // text files are written as UTF-8
    }
}

void TestRtf::rtfModeRejectsText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brief.rtf"));
    QVERIFY(writeFile(path, "Nur ein Brief, kein RTF.\n"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("vorher"));
    QString error;
    // The mode asked for decides, not the content: RTF mode refuses the file instead of falling
    // back to plain text, and the document keeps what it had.
    QVERIFY(!loadDocumentFile(&doc, path, DocFileMode::Rtf, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(doc.toPlainText(), QStringLiteral("vorher"));

    // The same file loads as text.
    QVERIFY(loadDocumentFile(&doc, path, DocFileMode::Text, &error));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Nur ein Brief, kein RTF.\n"));
}

void TestRtf::loadMissingFile()
{
    QTemporaryDir dir;
    QTextDocument doc;
    QString error;
    // The folder is new and empty, so neither file exists. Both modes have to report failure
    // instead of giving an empty document.
    QVERIFY(!loadDocumentFile(&doc, dir.filePath(QStringLiteral("fehlt.rtf")), DocFileMode::Rtf, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!loadDocumentFile(&doc, dir.filePath(QStringLiteral("fehlt.txt")), DocFileMode::Text, &error));
}

void TestRtf::safeWriteReadOnlyFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UserZET.bin"));
    QVERIFY(writeFile(path, "{\\rtf1 alt}"));
    // Only the folder loses its write permission; the file itself stays writable. Writing straight
    // into the old file would therefore succeed, so the failure expected below shows that the save
    // needs a new file in the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Declared after dir and so run before dir is destroyed, which lets the temporary folder be
    // deleted. It also covers an early return from QSKIP or a failed check.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (::geteuid() == 0)
        QSKIP("folder permissions do not bind the superuser");

    QTextDocument doc;
    doc.setPlainText(QStringLiteral("neu"));
    QString error;
    QVERIFY(!saveDocumentFile(&doc, path, DocFileMode::Rtf, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), QByteArray("{\\rtf1 alt}"));
}

// A write that fails half-way (here: the file size limit) must leave the old file and no stray files.
void TestRtf::safeWriteFailingWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UserZET.bin"));
    QVERIFY(writeFile(path, "{\\rtf1 alt}"));
    QTextDocument doc;
    // Some 200000 bytes, far above the limit of 4096 set below, so the write cannot finish.
    doc.setPlainText(QString(200000, u'x'));

    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // without special rights.
    small.rlim_cur = 4096;
    // Going over the limit sends SIGXFSZ, which would end the process by default. When it is
    // ignored, the write call returns an error instead, and that is the case to be tested.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved = saveDocumentFile(&doc, path, DocFileMode::Rtf, &error);
    // Limit and handler are put back before the first check on the result, since a failing check
    // returns at once and would leave both in force for whatever the process does next.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), QByteArray("{\\rtf1 alt}"));
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("UserZET.bin")});
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
