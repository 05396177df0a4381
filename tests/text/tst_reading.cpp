/*
 * Checks how a text field is cut into paragraphs and read from the caret, how a pause goes back,
 * how the countdown empties the field, and how strings and quotes are split and joined. The
 * functions keep no state between calls: the caller holds the caret, the entry number and the
 * counter and passes them in again. Two loops here therefore play the part of the window,
 * readParagraphs() for reading and countdown() for deleting. Positions refer to the whole field,
 * and a line break counts with both its characters.
 */
#include "reading/text/clipboardtext.h"
#include "reading/text/paragraphs.h"
#include "reading/text/textutil.h"

#include <QTest>

using namespace vk;

namespace
{

// A paragraph as it was read, with the caret position that its step returned.
struct Spoken {
    QString text;
    qsizetype caretAfter;
};

// Paragraph reading from a caret to the end, as the window's steps do it.
QList<Spoken> readParagraphs(const QString &field, qsizetype caret, qsizetype *finalCaret)
{
    // The list is built once from the starting caret. Later steps move the caret and the entry
    // number but keep using this list.
    const ParagraphList paragraphs(field, caret);
    QList<Spoken> spoken;
    qsizetype nr = 0;
    // The limit only ends the loop if a step never reports that it is finished.
    for (int guard = 0; guard < 1000; ++guard) {
        const ParagraphStep step = nextParagraph(paragraphs, nr, caret);
        // Taken over before the check for the end, because the last step can still move the caret
        // across paragraphs without words: a field of two line breaks speaks nothing and ends at
        // 5.
        caret = step.caret;
        if (step.finished)
            break;
        spoken.append({paragraphs.at(step.index), caret});
        nr = step.nextNr;
    }
    *finalCaret = caret;
    return spoken;
}

} // namespace

class TestReading : public QObject
{
    Q_OBJECT

private slots:
    void splitAbsatz_data();
    void splitAbsatz();
    void paragraphSteps_data();
    void paragraphSteps();
    void pauseGoesBackToTheParagraph();
    void countdown_data();
    void countdown();
    void countdownOnManyEmptyLines();
    void getStringPart_data();
    void getStringPart();
    void caretRanges();
    void quotes();
};

void TestReading::splitAbsatz_data()
{
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QStringList>("paragraphs");

    // An empty text gives no entry at all, not one empty entry.
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one line") << u"abc"_qs << QStringList{u"abc"_qs};
    // The text is split at the CR, and the LF becomes a blank at the start of the next entry. That
    // keeps the lengths usable as offsets: 1 for "a", 1 for the CR and 2 for " b" make the 4
    // characters of the source.
    QTest::newRow("CR LF") << u"a\r\nb"_qs << QStringList{u"a"_qs, u" b"_qs};
    QTest::newRow("empty line") << u"a\r\n\r\nb"_qs << QStringList{u"a"_qs, u" "_qs, u" b"_qs};
    QTest::newRow("trailing line break") << u"a\r\n"_qs << QStringList{u"a"_qs, u" "_qs};
    // The two CRs give three entries: nothing before the first one, then a blank from each LF.
    QTest::newRow("line breaks only") << u"\r\n\r\n"_qs << QStringList{QString(), u" "_qs, u" "_qs};
    QTest::newRow("lone LF is a blank") << u"a\nb"_qs << QStringList{u"a b"_qs};
    QTest::newRow("lone CR splits") << u"a\rb"_qs << QStringList{u"a"_qs, u"b"_qs};
}

void TestReading::splitAbsatz()
{
    QFETCH(QString, rest);
    QFETCH(QStringList, paragraphs);
    QCOMPARE(SplitAbsatz(rest), paragraphs);
    // The list that reading keeps: offsets into the whole text from a caret on, with the same entries
    // and lengths.
    const QString field = u"Davor\r\n"_qs + rest;
    // "Davor\r\n" has 7 characters, so caret 7 is exactly where rest begins, and both ways of
    // splitting must agree.
    const ParagraphList list(field, 7);
    QCOMPARE(list.toStringList(), paragraphs);
    for (qsizetype i = 0; i < list.size(); ++i)
        QCOMPARE(list.length(i), paragraphs.at(i).size());
}

void TestReading::paragraphSteps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<QList<qsizetype>>("carets");
    QTest::addColumn<qsizetype>("finalCaret");

    // The entries are 4, 5, 1 and 5 characters long, and each step adds one more for the CR.
    // Reading "Eins" ends at 5; the next two hold no word, so the caret goes over 11 and 13 to 19.
    // That is one past the 18 characters of the field, because the last paragraph is counted with
    // a CR too.
    const QString field = u"Eins\r\n----\r\n\r\nZwei"_qs;
    QTest::newRow("paragraphs without words skipped")
        << field << qsizetype(0) << QStringList{u"Eins"_qs, u" Zwei"_qs} << QList<qsizetype>{5, 19}
        << qsizetype(19);
    QTest::newRow("from the caret") << field << qsizetype(5) << QStringList{u" Zwei"_qs}
                                    << QList<qsizetype>{19} << qsizetype(19);
    // Nothing follows the caret, so the list is empty and the caret stays at 18.
    QTest::newRow("caret at the end")
        << field << qsizetype(18) << QStringList{} << QList<qsizetype>{} << qsizetype(18);
    QTest::newRow("line breaks only")
        << u"\r\n\r\n"_qs << qsizetype(0) << QStringList{} << QList<qsizetype>{} << qsizetype(5);
    QTest::newRow("umlauts are words")
        << u"ÄÖÜ\r\n..."_qs << qsizetype(0) << QStringList{u"ÄÖÜ"_qs} << QList<qsizetype>{4} << qsizetype(9);
}

void TestReading::paragraphSteps()
{
    QFETCH(QString, field);
    QFETCH(qsizetype, caret);
    QFETCH(QStringList, spoken);
    QFETCH(QList<qsizetype>, carets);
    QFETCH(qsizetype, finalCaret);

    qsizetype endCaret = -1;
    const QList<Spoken> read = readParagraphs(field, caret, &endCaret);
    QStringList texts;
    QList<qsizetype> caretsAfter;
    for (const Spoken &s : read) {
        texts << s.text;
        caretsAfter << s.caretAfter;
    }
    QCOMPARE(texts, spoken);
    QCOMPARE(caretsAfter, carets);
    QCOMPARE(endCaret, finalCaret);
}

void TestReading::pauseGoesBackToTheParagraph()
{
    const QString field = u"Eins\r\n----\r\n\r\nZwei"_qs;
    const ParagraphList paragraphs(field, 0);
    ParagraphStep first = nextParagraph(paragraphs, 0, 0);
    ParagraphStep second = nextParagraph(paragraphs, first.nextNr, first.caret, first.lenAbsatz);
    // Entries 1 and 2 hold no word and are passed over. lenAbsatz covers only the paragraph that
    // is read, 5 characters and one for the CR, not the skipped ones.
    QCOMPARE(second.index, 3);
    QCOMPARE(second.skipped, 2);
    QCOMPARE(second.lenAbsatz, 6);

    // Paused in the last paragraph: back to its start (13), one entry back, then read again.
    const ParagraphPause pause = pauseParagraph(second.caret, second.lenAbsatz, second.nextNr);
    QCOMPARE(pause.absatzPos, 13);
    QCOMPARE(pause.caret, 13);
    QCOMPARE(pause.absatzNr, 3);
    // Reading on from the pause must give the same paragraph and the same end: 13 + 6 is 19 again.
    const ParagraphStep again = nextParagraph(paragraphs, pause.absatzNr, pause.absatzPos);
    QCOMPARE(again.index, 3);
    QCOMPARE(again.caret, second.caret);

    // Paused in the first paragraph.
    const ParagraphPause early = pauseParagraph(first.caret, first.lenAbsatz, first.nextNr);
    QCOMPARE(early.caret, 0);
    QCOMPARE(early.absatzNr, 0);
    // Nothing below the start of the text; Absatz_Nr stays at 0.
    const ParagraphPause below = pauseParagraph(3, 4, 0);
    // 3 - 4 gives -1, which absatzPos keeps as it is, while the caret stops at 0.
    QCOMPARE(below.absatzPos, -1);
    QCOMPARE(below.caret, 0);
    QCOMPARE(below.absatzNr, 0);
}

void TestReading::countdown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<QStringList>("fieldsAfter");

    // "Eins" and its CR make a selection of 5, which leaves the LF at the front of the field. The
    // second piece covers the empty line as well, so the field is empty afterwards.
    QTest::newRow("Eins, empty line, Zwei") << u"Eins\r\n\r\nZwei"_qs << QStringList{u"Eins"_qs, u" Zwei"_qs}
                                            << QStringList{u"\n\r\nZwei"_qs, QString()};
    QTest::newRow("empty field") << QString() << QStringList{} << QStringList{};
    QTest::newRow("trailing empty lines")
        << u"Eins\r\n\r\n"_qs << QStringList{u"Eins"_qs} << QStringList{u"\n\r\n"_qs};
    QTest::newRow("no words at all") << u"--\r\n.."_qs << QStringList{} << QStringList{};
}

void TestReading::countdown()
{
    QFETCH(QString, field);
    QFETCH(QStringList, spoken);
    QFETCH(QStringList, fieldsAfter);

    // The window's step: delete the selection (from 0), take the rest, hand out the next paragraph.
    qsizetype selection = 0;
    qsizetype weglese = 0;
    QStringList read;
    QStringList fields;
    for (int guard = 0; guard < 100; ++guard) {
        // Removes what the previous round read. In the first round the selection is 0 and the
        // field stays whole.
        field.remove(0, selection);
        if (guard > 0)
            fields << field;
        // Works on a copy because the call uses up the text it is given, while the selection
        // length is measured in the unshortened field.
        QString rest = field;
        const CountdownPiece piece = nextCountdownPiece(rest, weglese, field.size());
        if (!piece.found) {
            // Nothing holding a word is left: the countdown ends here with its message.
            QVERIFY(piece.selLength == -1 || piece.selLength == field.size());
            break;
        }
        // Has to be 0 after a piece is found, so that the next round starts without a remainder
        // from this one.
        QCOMPARE(weglese, 0);
        read << piece.text;
        selection = piece.selLength;
    }
    QCOMPARE(read, spoken);
    QCOMPARE(fields, fieldsAfter);
}

void TestReading::countdownOnManyEmptyLines()
{
    // Selection of a paragraph after skipped ones covers them all, limited to the field.
    QString field;
    // The 50000 line breaks and "Ende" make 100004 characters. Counting a CR for each entry gives
    // 1 + 49999 * 2 + 6 = 100005, one too many, so the selection has to be limited to the field.
    for (int i = 0; i < 50000; ++i)
        field += u"\r\n"_qs;
    field += u"Ende"_qs;
    QString rest = field;
    qsizetype weglese = 0;
    const CountdownPiece piece = nextCountdownPiece(rest, weglese, field.size());
    QVERIFY(piece.found);
    QCOMPARE(piece.text, u" Ende"_qs);
    QCOMPARE(piece.selLength, field.size());
    QVERIFY(rest.isEmpty());
}

void TestReading::getStringPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("textAfter");

    // Cutting removes the part together with its separator; without cutting the text stays as it
    // was.
    QTest::newRow("front, cut") << u"a;b;c"_qs << u";"_qs << false << true << u"a"_qs << u"b;c"_qs;
    QTest::newRow("end, cut") << u"a;b;c"_qs << u";"_qs << true << true << u"c"_qs << u"a;b"_qs;
    QTest::newRow("front, kept") << u"a;b;c"_qs << u";"_qs << false << false << u"a"_qs << u"a;b;c"_qs;
    QTest::newRow("end, kept") << u"a;b;c"_qs << u";"_qs << true << false << u"c"_qs << u"a;b;c"_qs;
    // When the separator is missing, the whole text is the part, and cutting leaves nothing
    // behind.
    QTest::newRow("missing, cut") << u"abc"_qs << u";"_qs << false << true << u"abc"_qs << QString();
    QTest::newRow("missing from the end, cut")
        << u"abc"_qs << u";"_qs << true << true << u"abc"_qs << QString();
    QTest::newRow("missing, kept") << u"abc"_qs << u";"_qs << false << false << u"abc"_qs << u"abc"_qs;
    QTest::newRow("empty text") << QString() << u";"_qs << false << true << QString() << QString();
    // A separator at the very edge gives an empty part but is still removed.
    QTest::newRow("separator first") << u";b"_qs << u";"_qs << false << true << QString() << u"b"_qs;
    QTest::newRow("separator last") << u"a;"_qs << u";"_qs << true << true << QString() << u"a"_qs;
    QTest::newRow("two-character separator")
        << u"x\r\ny\r\nz"_qs << u"\r\n"_qs << false << true << u"x"_qs << u"y\r\nz"_qs;
    // The capital X is no match for the separator, so the text is cut at the small one.
    QTest::newRow("case-sensitive") << u"aXbxc"_qs << u"x"_qs << false << true << u"aXb"_qs << u"c"_qs;
}

void TestReading::getStringPart()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, fromEnd);
    QFETCH(bool, cut);
    QFETCH(QString, part);
    QFETCH(QString, textAfter);
    QCOMPARE(GetStringPart(text, separator, fromEnd, cut), part);
    // The text is compared after the call because cutting changes the variable itself.
    QCOMPARE(text, textAfter);
}

void TestReading::caretRanges()
{
    // The second number is a length, not an end: 10 characters with the caret at 3 leave 7. The
    // extra parentheses keep the macro from splitting its arguments at the comma in the braces.
    QCOMPARE(rangeAfterCaret(10, 3), (TextRange{3, 7}));
    QCOMPARE(rangeAfterCaret(10, 10), (TextRange{10, 0}));
    QCOMPARE(rangeBeforeCaret(3), (TextRange{0, 3}));
    QCOMPARE(rangeBeforeCaret(0), (TextRange{0, 0}));
}

void TestReading::quotes()
{
    // The heading brings the line breaks before and after itself, the block the ones behind the
    // text, so both can be joined without adding anything.
    QCOMPARE(Zitatkopf(3) + zitatBlock(u"abc"), u"\r\n......Zitat NR. 3......\r\n\r\nabc\r\n\r\n"_qs);
    QCOMPARE(zitat(12, u"x"), u"\r\n......Zitat NR. 12......\r\n\r\nx\r\n\r\n"_qs);
    // The old clipboard text needs no line break at its end, since the heading starts with one.
    QCOMPARE(clipboardAppended(u"alt", Zitatkopf(1), zitatBlock(u"neu")),
             u"alt\r\n......Zitat NR. 1......\r\n\r\nneu\r\n\r\n"_qs);

    int zitatNr = 0; // one counter for both windows
    // The counter holds the number to be given out next. A fresh 0 counts as 1, so the first quote
    // is number 1 and the counter stands at 4 after three calls.
    QCOMPARE(takeZitatNr(zitatNr), 1);
    QCOMPARE(takeZitatNr(zitatNr), 2);
    QCOMPARE(takeZitatNr(zitatNr), 3);
    QCOMPARE(zitatNr, 4);
}

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
