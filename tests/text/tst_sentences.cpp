/*
 * Checks how text is cut into the pieces that are read aloud: sentences from a caret onward, the
 * word at the caret, and echo text cleaned of characters that should not be spoken. The character
 * pair tables are counted first, and the sentence rows then show their effect on German text.
 * Continuous reading feeds each sentence's end position back in as the next caret until
 * findSentence reports the end. wordAtCaret works on the whole text and serves as the reference
 * for wordAtCaretIn, which sees the text only through a reader callback.
 */
#include "reading/text/sentences.h"

#include <QTest>

using namespace vk;

namespace
{

// Continuous reading as the window does it: caret to the end position after every sentence.
QStringList readSentences(const QString &text, qsizetype caret, qsizetype *finalCaret = nullptr)
{
    QStringList sentences;
    // The bound keeps the test from hanging should endPos ever stop moving forward. The rows below
    // yield at most three sentences, so it does not cut a correct run short.
    for (int guard = 0; guard < 1000; ++guard) {
        const Sentence s = findSentence(text, caret);
        // The caret is taken over before the end check, so finalCaret also receives the position
        // of the closing call, which continuousReading expects to be 0.
        caret = s.endPos;
        if (s.atEnd())
            break;
        sentences << s.textIn(text).toString();
    }
    if (finalCaret)
        *finalCaret = caret;
    return sentences;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot named like another plus _data
// supplies the rows for it. A new test has to be declared here to run at all.
class TestSentences : public QObject
{
    Q_OBJECT

private slots:
    void pairTables();
    void firstSentence_data();
    void firstSentence();
    void continuousReading_data();
    void continuousReading();
    void scanKeepsPositionWhenNothingToScan();
    void cleanEcho_data();
    void cleanEcho();
    void wordAtCaret_data();
    void wordAtCaret();
    void wordAtCaretInStretches_data();
    void wordAtCaretInStretches();
    void wordAtCaretReadsAroundCaret();
};

void TestSentences::pairTables()
{
    // Every pair of the characters that can take part, checked against the tables: 41 skip pairs,
    // 7 end pairs, none of them both.
    QString chars = u" .,;:!?\"\r\nabzAZ09äÄ"_qs;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        chars += QChar(c);
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        chars += QChar(c);
    int skips = 0, ends = 0;
    QSet<QString> seen;
    for (QChar a : chars) {
        for (QChar b : chars) {
            const QString pair = QString(a) + b;
            // 0, 9, A and Z come from the literal and again from the loops. Without this check a
            // pair such as "A." would be counted twice and the totals would no longer match.
            if (seen.contains(pair))
                continue;
            seen.insert(pair);
            // Order matters within a pair: a is the earlier character and b the one after it.
            const bool skip = isSkipPair(a, b);
            const bool end = isSentenceEndPair(a, b);
            QVERIFY2(!(skip && end), qPrintable(pair));
            skips += skip;
            ends += end;
        }
    }
    // The totals catch an entry added to or dropped from the tables by accident. Small letters are
    // represented only by a, b and z (plus ä), so a pair with another small letter would not show
    // up here.
    QCOMPARE(skips, 41);
    QCOMPARE(ends, 7);
    // A capital A to Z before a full stop reads as an initial, while small letters and umlauts do
    // not. A quotation mark counts only in front of the stop, not behind it.
    QVERIFY(isSkipPair(u'S', u'.'));
    QVERIFY(!isSkipPair(u's', u'.'));
    QVERIFY(!isSkipPair(u'Ä', u'.'));
    QVERIFY(isSentenceEndPair(u'"', u'.'));
    QVERIFY(!isSentenceEndPair(u'.', u'"'));
    QVERIFY(!isSentenceEndPair(u'.', u'\n'));
}

void TestSentences::firstSentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<qsizetype>("endPos");

    // The stops in "3." and "A." are passed over although a blank follows each, so the first end
    // is the stop after "Schmidt", 30 characters in.
    QTest::newRow("skip pairs end nothing")
        << u"Am 3. Mai kam Herr A. Schmidt. Dann ging er."_qs << qsizetype(0)
        << u"Am 3. Mai kam Herr A. Schmidt."_qs << qsizetype(30);
    // The stop is the third character here and is ignored, so the text runs on to 9. In "Wie?"
    // below, the mark is the fourth character and does end the sentence.
    QTest::newRow("end pair too near the start")
        << u"Ja. Nein."_qs << qsizetype(0) << u"Ja. Nein."_qs << qsizetype(9);
    // The "r" before the stop is a small letter, so "Dr." ends the sentence, unlike "A." in the
    // first row.
    QTest::newRow("small letter forms no skip pair")
        << u"Ich traf Dr. Meier."_qs << qsizetype(0) << u"Ich traf Dr."_qs << qsizetype(12);
    QTest::newRow("ellipsis") << u"Warte... jetzt"_qs << qsizetype(0) << u"Warte..."_qs << qsizetype(8);
    // The pair of quotation mark and stop ends the sentence at 15, which is the index of the stop.
    // Read from caret 0, the text excludes the character at endPos.
    QTest::newRow("quotation mark from the start")
        << u"Er sagte \"Nein\". Dann ging er."_qs << qsizetype(0) << u"Er sagte \"Nein\""_qs << qsizetype(15);
    // From a later caret the character at endPos is included: the stop at index 19 belongs to the
    // text although endPos is 19 as well.
    QTest::newRow("quotation mark after the start")
        << u"Ja. Er sagte \"Nein\". Dann."_qs << qsizetype(3) << u" Er sagte \"Nein\"."_qs << qsizetype(19);
    // The blank at index 11 closes this sentence, and because endPos is 11 too, it also opens the
    // next one.
    QTest::newRow("from the caret through the blank")
        << u"Eins. Zwei. Drei."_qs << qsizetype(5) << u" Zwei. "_qs << qsizetype(11);
    QTest::newRow("caret 1 reads from the first character")
        << u"Eins. Zwei."_qs << qsizetype(1) << u"Eins."_qs << qsizetype(5);
    QTest::newRow("exclamation mark") << u"Halt! Weiter."_qs << qsizetype(0) << u"Halt!"_qs << qsizetype(5);
    QTest::newRow("question mark and CR") << u"Wie?\r\nGut."_qs << qsizetype(0) << u"Wie?"_qs << qsizetype(4);
    QTest::newRow("full stop and CR") << u"Ende.\r\nNeu."_qs << qsizetype(0) << u"Ende."_qs << qsizetype(5);
    // A stop followed by LF is not an end pair, whereas a stop followed by CR is, as the row above
    // shows. Text with bare LF line breaks therefore runs on.
    QTest::newRow("full stop and LF ends nothing")
        << u"Ende.\nNeu"_qs << qsizetype(0) << u"Ende.\nNeu"_qs << qsizetype(9);
    QTest::newRow("punctuation skip pairs")
        << u"Usw., und so weiter. Ende"_qs << qsizetype(0) << u"Usw., und so weiter."_qs << qsizetype(20);
    QTest::newRow("no end pair: to the end")
        << u"Kein Ende hier"_qs << qsizetype(0) << u"Kein Ende hier"_qs << qsizetype(14);
    QTest::newRow("single character") << u"x"_qs << qsizetype(0) << u"x"_qs << qsizetype(1);
}

void TestSentences::firstSentence()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QString, sentence);
    QFETCH(qsizetype, endPos);

    const Sentence s = findSentence(text, caret);
    QCOMPARE(s.textIn(text).toString(), sentence);
    QCOMPARE(s.endPos, endPos);
    // Even a sentence that reaches the last character is not atEnd. That state is reported only by
    // a further call that finds nothing left to read.
    QVERIFY(!s.atEnd());
}

void TestSentences::continuousReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QStringList>("sentences");

    QTest::newRow("two sentences") << u"Am 3. Mai kam Herr A. Schmidt. Dann ging er."_qs << qsizetype(0)
                                   << QStringList{u"Am 3. Mai kam Herr A. Schmidt."_qs, u" Dann ging er."_qs};
    // The CR appears twice, closing the second sentence and opening the third, because every
    // sentence after the first includes the character at its endPos.
    QTest::newRow("line breaks") << u"Hallo! Wie geht's?\r\nGut."_qs << qsizetype(0)
                                 << QStringList{u"Hallo!"_qs, u" Wie geht's?\r"_qs, u"\r\nGut."_qs};
    QTest::newRow("empty field") << QString() << qsizetype(0) << QStringList{};
    QTest::newRow("caret at the end") << u"Ein Satz."_qs << qsizetype(9) << QStringList{};
    QTest::newRow("caret in the middle")
        << u"Eins. Zwei. Drei."_qs << qsizetype(5) << QStringList{u" Zwei. "_qs, u" Drei."_qs};
    // Blanks and line breaks left after the last sentence end the text; they would make no sound.
    QTest::newRow("text ends in a line break") << u"Satz eins. Satz zwei.\r\n"_qs << qsizetype(0)
                                               << QStringList{u"Satz eins."_qs, u" Satz zwei.\r"_qs};
    QTest::newRow("only blanks after the caret") << u"Hallo Welt.   "_qs << qsizetype(11) << QStringList{};
    QTest::newRow("blank lines after the caret") << u"Eins.\r\n \r\n"_qs << qsizetype(5) << QStringList{};
}

void TestSentences::continuousReading()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QStringList, sentences);

    // Starts at a value no row expects, so a caret that was never handed back cannot pass for 0.
    qsizetype finalCaret = -1;
    QCOMPARE(readSentences(text, caret, &finalCaret), sentences);
    QCOMPARE(finalCaret, qsizetype(0)); // the end of the text puts the caret to the start
}

void TestSentences::scanKeepsPositionWhenNothingToScan()
{
    // With the start beyond the last character there is nothing to scan, and the stored position,
    // 0 or 7, comes back unchanged.
    QCOMPARE(satzendeScan(u"", 1, 0), qsizetype(0));
    QCOMPARE(satzendeScan(u"ab", 3, 7), qsizetype(7));
    // An end pair on the very first step counts when the stored position lies 2 or more past s.
    QCOMPARE(satzendeScan(u"a. b. c", 2, 4), qsizetype(2));
    // Counted from 1, the stops are characters 2 and 5. With the stored position equal to s, the
    // pair on the first step is passed over and the scan goes on to 5.
    QCOMPARE(satzendeScan(u"a. b. c", 2, 2), qsizetype(5));
}

void TestSentences::cleanEcho_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("star becomes a blank") << u"Haus*tür"_qs << u"Haus tür"_qs;
    QTest::newRow("trailing star") << u"Wort*"_qs << u"Wort"_qs;
    // Each tab, CR and LF turns into one blank and the ends are trimmed, so the CR LF between the
    // words leaves two blanks.
    QTest::newRow("line breaks and tabs") << u"\tEins\r\nZwei\r\n"_qs << u"Eins  Zwei"_qs;
    QTest::newRow("only blanks, tabs, line breaks") << u" \t\r\n "_qs << QString();
}

void TestSentences::cleanEcho()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanEchoText(text), cleaned);
}

void TestSentences::wordAtCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("word");  // the whole word (a click)
    QTest::addColumn<QString>("typed"); // up to the caret (a typed blank or Enter)

    QTest::newRow("first word") << u"Hallo"_qs << qsizetype(5) << u"Hallo"_qs << u"Hallo"_qs;
    QTest::newRow("after a blank") << u"Hallo Welt"_qs << qsizetype(10) << u"Welt"_qs << u"Welt"_qs;
    QTest::newRow("caret inside a word") << u"Hallo Welt"_qs << qsizetype(8) << u"Welt"_qs << u"We"_qs;
    QTest::newRow("caret after a blank") << u"Hallo "_qs << qsizetype(6) << QString() << QString();
    QTest::newRow("caret at the start") << u"Hallo"_qs << qsizetype(0) << QString() << QString();
    // Words are separated at the CR, not the LF, so the LF stays at the front of the second line's
    // word.
    QTest::newRow("second line") << u"Hallo\r\nWelt"_qs << qsizetype(11) << u"\nWelt"_qs << u"\nWelt"_qs;
    // The whole word runs up to and including the CR, while the typed form stops at the caret,
    // after "Ei".
    QTest::newRow("cut after the first CR") << u"Eins\r\nZwei"_qs << qsizetype(2) << u"Eins\r"_qs << u"Ei"_qs;
    QTest::newRow("leading blank") << u" Welt"_qs << qsizetype(5) << u"Welt"_qs << u"Welt"_qs;
    QTest::newRow("empty first line") << u"\r\nWelt"_qs << qsizetype(6) << u"\nWelt"_qs << u"\nWelt"_qs;
    QTest::newRow("typed in front of a word") << u"DerDer"_qs << qsizetype(3) << u"DerDer"_qs << u"Der"_qs;
    QTest::newRow("typed in front of a line")
        << u"Absatz.\r\nDer"_qs << qsizetype(7) << u"Absatz.\r"_qs << u"Absatz."_qs;
}

void TestSentences::wordAtCaret()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QString, word);
    QFETCH(QString, typed);
    // The qualifier is needed because inside this class the plain name finds the test slot instead
    // of the function.
    QCOMPARE(vk::wordAtCaret(text, caret), word);
    QCOMPARE(vk::wordAtCaret(text, caret, WordEnd::Caret), typed);
}

void TestSentences::wordAtCaretInStretches_data()
{
    // Reuses the rows of wordAtCaret. Only their text is fetched, since the test walks through
    // every caret itself.
    wordAtCaret_data();
    QTest::newRow("blanks, CR LF, empty lines and a long word")
        << u" Ein  Satz\r\n\r\nzwei Zeilen \r\nLangeswortohneblankdazwischen\r\nEnde "_qs << qsizetype(0)
        << QString() << QString();
}

void TestSentences::wordAtCaretInStretches()
{
    // Read in stretches of any reach, at every caret, the word is the one of the whole text: stretches
    // cut inside the word, inside a CR LF pair and at both ends of the text.
    QFETCH(QString, text);
    // The reader returns a string, so it cannot use QVERIFY, which returns from a void function.
    // It records a range outside the text here, and the flag is checked after the loops.
    bool inside = true;
    const auto read = [&](qsizetype from, qsizetype to) {
        inside = inside && 0 <= from && from <= to && to <= text.size();
        return text.mid(from, to - from);
    };
    for (qsizetype reach : {1, 2, 3, 256}) {
        // Goes one past the end on purpose, so that both functions must also agree on a caret
        // beyond the text.
        for (qsizetype caret = 0; caret <= text.size() + 1; ++caret) {
            for (const WordEnd end : {WordEnd::NextBlank, WordEnd::Caret}) {
                QCOMPARE(wordAtCaretIn(text.size(), caret, end, read, reach),
                         vk::wordAtCaret(text, caret, end));
            }
        }
    }
    QVERIFY(inside);
}

void TestSentences::wordAtCaretReadsAroundCaret()
{
    // A word in a text of 5 million characters is found from a few hundred of them.
    const QString text = u"wort "_qs.repeated(1000000);
    qsizetype read = 0;
    const auto reader = [&](qsizetype from, qsizetype to) {
        read += to - from;
        return text.mid(from, to - from);
    };
    // Words start at multiples of 5, so this caret stands two letters into "wort". The next call,
    // which stops at the caret, gives "wo".
    QCOMPARE(wordAtCaretIn(text.size(), 2500002, WordEnd::NextBlank, reader), u"wort"_qs);
    QCOMPARE(wordAtCaretIn(text.size(), 2500002, WordEnd::Caret, reader), u"wo"_qs);
    // The limit covers both calls together and counts the characters asked for, including any
    // stretch requested twice.
    QVERIFY2(read <= 2000, qPrintable(QString::number(read)));
}

QTEST_GUILESS_MAIN(TestSentences)
#include "tst_sentences.moc"
