/*
 * Checks the word count for German and other text, the reading-time caption computed from it, and
 * the line caption of a text field. Qt Test runs a slot ending in _data first to fill a table,
 * then runs the slot of the same name once per row, fetching the columns by name. The object holds
 * no state, so each test can run alone. The reading-time tests feed the word count into the
 * caption, so a change to the word rule can shift minutes too.
 */
#include "reading/text/words.h"

#include <QTest>

using namespace vk;

class TestWords : public QObject
{
    Q_OBJECT

private slots:
    void wordRule_data();
    void wordRule();
    void anzahlW();
    void holdsWord_data();
    void holdsWord();
    void readingTime_data();
    void readingTime();
    void readingTimeOfGermanText();
    void zeilennummer_data();
    void zeilennummer();
};

void TestWords::wordRule_data()
{
    // Values streamed into a row must have exactly the column's type, hence the qsizetype around
    // each count; a plain int would stop the test.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("words");

    QTest::newRow("empty") << QString() << qsizetype(0);
    QTest::newRow("two words") << u"Hallo Welt"_qs << qsizetype(2);
    QTest::newRow("umlaut inside") << u"für"_qs << qsizetype(1);
    QTest::newRow("umlaut and sharp s") << u"Größe Straße Ärger Öl Übel"_qs << qsizetype(5);
    QTest::newRow("accented letters") << u"café naïve élan"_qs << qsizetype(3);
    QTest::newRow("greek and cyrillic") << u"Ελλάδα Россия"_qs << qsizetype(2);
    QTest::newRow("cjk run") << u"日本語"_qs << qsizetype(1);
    QTest::newRow("digits") << u"1999 und 2024"_qs << qsizetype(3);
    QTest::newRow("letters and digits mixed") << u"a1b2 B52"_qs << qsizetype(2);
    QTest::newRow("superscript digit") << u"m²"_qs << qsizetype(1);
    // Punctuation ends a word even between digits or letters: 3.14 counts as 3 and 14, just as
    // E-Mail counts as E and Mail.
    QTest::newRow("decimal point") << u"3.14"_qs << qsizetype(2);
    QTest::newRow("decimal comma") << u"3,14"_qs << qsizetype(2);
    QTest::newRow("hyphen") << u"E-Mail"_qs << qsizetype(2);
    QTest::newRow("apostrophe") << u"geht's"_qs << qsizetype(2);
    QTest::newRow("typographic apostrophe") << u"geht’s"_qs << qsizetype(2);
    QTest::newRow("punctuation line") << u"!!! ??? ... --- ;:,"_qs << qsizetype(0);
    QTest::newRow("line breaks separate") << u"Zeile\r\nzwei\r\n\r\n"_qs << qsizetype(2);
    QTest::newRow("tab separates") << u"a\tb"_qs << qsizetype(2);
    QTest::newRow("quotes and brackets") << u"„Haus“ (Tür) «Dach»"_qs << qsizetype(3);
    // The combining mark U+0308 continues the word begun by its base letter. Splitting there would
    // give "u" and "ber", two words instead of one.
    QTest::newRow("decomposed umlaut") << u"u\u0308ber"_qs << qsizetype(1);
    // A mark continues a word but cannot begin one, so only the x counts.
    QTest::newRow("mark alone is no word") << u"\u0301 x"_qs << qsizetype(1);
    QTest::newRow("soft hyphen joins") << u"Silben\u00ADtrennung"_qs << qsizetype(1);
    // Other invisible format characters separate, as every other character does.
    QTest::newRow("zero width space separates") << u"eins\u200Bzwei"_qs << qsizetype(2);
    QTest::newRow("byte order mark separates") << u"eins\uFEFFzwei"_qs << qsizetype(2);
    QTest::newRow("direction marks separate") << u"eins\u200Ezwei\u200Fdrei"_qs << qsizetype(3);
    QTest::newRow("zero width joiner separates") << u"eins\u200Dzwei"_qs << qsizetype(2);
    QTest::newRow("format character alone is no word") << u"\u200B \u00AD"_qs << qsizetype(0);
    // Each of the two leading letters takes a surrogate pair in UTF-16. Judging single code units
    // would find no letter there and count only the x.
    QTest::newRow("letters beyond the BMP") << u"\U0001D400\U0001D401 x"_qs << qsizetype(2);
    QTest::newRow("emoji separates") << u"a\U0001F600b"_qs << qsizetype(2);
    QTest::newRow("lone surrogate separates") << u"a"_qs + QChar(0xD800) + u"b"_qs << qsizetype(2);
    QTest::newRow("no-break space separates") << u"10\u00A0km"_qs << qsizetype(2);
}

void TestWords::wordRule()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, words);
    QCOMPARE(countWords(text), words);
}

void TestWords::anzahlW()
{
    // The count comes back as text, and an empty input gives "0" rather than an empty string.
    QCOMPARE(Anzahl_W(u""), u"0"_qs);
    QCOMPARE(Anzahl_W(u"--- ..."), u"0"_qs);
    QCOMPARE(Anzahl_W(u"Über die Brücke gehen 12 Männer."), u"6"_qs);
}

void TestWords::holdsWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << u"    "_qs << false;
    QTest::newRow("dashes") << u" -----"_qs << false;
    QTest::newRow("umlauts only") << u" ÄÖÜ"_qs << true;
    // The only word character is the last one, so a search that stops early would miss it.
    QTest::newRow("digit at the end") << u" ...... 7"_qs << true;
    QTest::newRow("letter") << u" x"_qs << true;
}

void TestWords::holdsWord()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    // The vk:: is needed: inside the class the plain name finds this slot, which takes no
    // arguments.
    QCOMPARE(vk::holdsWord(text), holds);
    // Ties both functions to one word rule, so changing what counts as a word in only one of them
    // fails here.
    QCOMPARE(vk::holdsWord(text), countWords(text) != 0);
}

void TestWords::readingTime_data()
{
    QTest::addColumn<qint64>("words");
    QTest::addColumn<bool>("maxi");
    QTest::addColumn<bool>("wholeText");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("caption");

    // 156 words at 130 a minute are 1.2 minutes before the factor. Only a factor of at least
    // 1/1.2, about 0.833, still reaches a full minute, so this row and the next two separate the
    // Maxi whole-text factor from the others.
    QTest::newRow("156 maxi whole") << qint64(156) << true << true << 130 << u"1 min"_qs;
    QTest::newRow("156 midi whole") << qint64(156) << false << true << 130 << u" < 1 min"_qs;
    QTest::newRow("156 maxi selection") << qint64(156) << true << false << 130 << u" < 1 min"_qs;
    QTest::newRow("1000 maxi whole") << qint64(1000) << true << true << 130 << u"6 min"_qs;
    QTest::newRow("1000 mini whole") << qint64(1000) << false << true << 130 << u"6 min"_qs;
    QTest::newRow("1000 maxi clipboard") << qint64(1000) << true << false << 130 << u"6 min"_qs;
    QTest::newRow("10000 maxi whole") << qint64(10000) << true << true << 130 << u"64 min"_qs;
    QTest::newRow("10000 midi whole") << qint64(10000) << false << true << 130 << u"63 min"_qs;
    QTest::newRow("10000 maxi selection") << qint64(10000) << true << false << 130 << u"63 min"_qs;
    QTest::newRow("no words") << qint64(0) << true << true << 130 << u" < 1 min"_qs;
    // 1000 / 50 is 20 minutes before the factor. The Maxi whole-text factor, about 0.835 by the
    // last row, makes that 16.7, and the caption shows 16: minutes are cut off, not rounded.
    QTest::newRow("other speaker's speed") << qint64(1000) << true << true << 50 << u"16 min"_qs;
    // A speed of zero must yield the shortest caption, including its leading space, instead of a
    // division error.
    QTest::newRow("speed 0 does not divide") << qint64(1000) << true << true << 0 << u" < 1 min"_qs;
    // The word count does not fit a 32-bit int. 3000000000 / 130 is about 23076923, and the
    // expected minutes are about 0.835 of that.
    QTest::newRow("beyond 32 bits") << qint64(3000000000) << true << true << 130 << u"19269230 min"_qs;
}

void TestWords::readingTime()
{
    QFETCH(qint64, words);
    QFETCH(bool, maxi);
    QFETCH(bool, wholeText);
    QFETCH(int, speed);
    QFETCH(QString, caption);
    QCOMPARE(readingTimeText(words, readingFactor(maxi, wholeText), speed), caption);
}

void TestWords::readingTimeOfGermanText()
{
    // 156 German words, each with an umlaut or "ß": counted once each, so 1 min in the Maxi layout.
    QString text;
    // 39 rounds of four words give the 156 that sit just above the one-minute limit in Maxi and
    // below it otherwise.
    for (int i = 0; i < 39; ++i)
        text += u"Größe für Bäume, Übermaß. "_qs;
    const qsizetype words = countWords(text);
    QCOMPARE(words, qsizetype(156));
    QCOMPARE(readingTimeText(words, readingFactor(true, true), 130), u"1 min"_qs);
    QCOMPARE(readingTimeText(words, readingFactor(false, true), 130), u" < 1 min"_qs);
}

void TestWords::zeilennummer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("selStart");
    QTest::addColumn<qsizetype>("selLength");
    QTest::addColumn<QString>("caption");

    QTest::newRow("empty field") << QString() << qsizetype(0) << qsizetype(0) << u"Zeile 1 / 1"_qs;
    QTest::newRow("caret on the first line")
        << u"ab\r\ncd\r\nef"_qs << qsizetype(1) << qsizetype(0) << u"Zeile 1 / 3"_qs;
    // The end of the selection decides, not its start: 0 + 5 lies behind the first CR, so the line
    // is 2, while the start alone would give 1.
    QTest::newRow("selection ends on line 2")
        << u"ab\r\ncd\r\nef"_qs << qsizetype(0) << qsizetype(5) << u"Zeile 2 / 3"_qs;
    QTest::newRow("caret at the end")
        << u"ab\r\ncd\r\nef"_qs << qsizetype(10) << qsizetype(0) << u"Zeile 3 / 3"_qs;
}

void TestWords::zeilennummer()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, selStart);
    QFETCH(qsizetype, selLength);
    QFETCH(QString, caption);
    // Stands in for the field's GetLineFromChar: lines broken at CR, indices beyond the end clamped.
    const auto lineFromChar = [&text](qsizetype index) -> qint64 {
        // Without the clamp, an index past the text would depend on how left() treats it; here it
        // means the last line.
        index = std::min(index, text.size());
        return text.left(index).count(u'\r');
    };
    QCOMPARE(vk::zeilennummer(selStart, selLength, text.size(), lineFromChar), caption);
}

// Builds a main() without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
