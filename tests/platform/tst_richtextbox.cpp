/*
 * Checks the text field RichTextBox, whose document holds paragraphs while its text, positions and
 * lengths are given in CR LF form. The tests put text in through the field's own setters, a
 * document cursor, the clipboard, a drop or prepared text. They then compare Text, SelStart,
 * SelText, TextLength and TextPart with literal strings or with each other. Tests with rows get
 * them from the function of the same name ending in _data. Each test builds its own box, so apart
 * from the clipboard no text carries over from one test to the next.
 */
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include "fieldwarnings.h"
#include "platform/field/richtextbox.h"

using namespace vk;

// The field shows paragraphs, but every position the reading code sees counts a line break as CR LF.
class TestRichTextBox : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and before every data row, so the check for
    // field warnings is set up afresh for each of them.
    void init() { failOnFieldWarnings(); }
    void textUsesCrLf();
    void caretAroundBreaks_data();
    void caretAroundBreaks();
    void selectionAcrossBreaks();
    void selTextReplaces();
    void softBreakIsOneCharacter();
    void lineEndConversions_data();
    void lineEndConversions();
    void textLengthWithoutText_data();
    void textLengthWithoutText();
    void textPartWithoutText_data();
    void textPartWithoutText();
    void lineFromChar();
    void changeOnEveryEdit();
    void lineEndsComingIn_data();
    void lineEndsComingIn();
    void formatUndoReportsTheSelectionGone();
};

void TestRichTextBox::textUsesCrLf()
{
    RichTextBox box;
    // Three line ends make four paragraphs, because the empty line is a paragraph of its own.
    box.setText("Eins\r\nZwei\r\n\r\nDrei");
    QCOMPARE(box.Text(), QStringLiteral("Eins\r\nZwei\r\n\r\nDrei"));
    QCOMPARE(box.document()->blockCount(), 4);
    // A lone LF and a lone CR each count as a full line end on the way in, and both read back as
    // CR LF.
    box.setText("a\nb\rc");
    QCOMPARE(box.Text(), QStringLiteral("a\r\nb\r\nc"));
}

void TestRichTextBox::caretAroundBreaks_data()
{
    // Text "ab\r\ncd\r\n\r\nef": CR LF positions 0..12.
    QTest::addColumn<int>("set");
    // "set" is the position asked for and "get" the one the field reports afterwards. They differ
    // only where the request has no place of its own in the document.
    QTest::addColumn<int>("get");
    QTest::addColumn<QString>("charAfterCaret");
    QTest::newRow("start") << 0 << 0 << "a";
    QTest::newRow("before CR") << 2 << 2 << "\r";
    // Positions 2 and 3 are the CR and LF of the first break. The document has a single place for
    // a break, so 3 falls back to 2 and the next character is the CR.
    QTest::newRow("between CR and LF snaps to line end") << 3 << 2 << "\r";
    QTest::newRow("after LF") << 4 << 4 << "c";
    // The empty paragraph starts and ends at 8, so the character after the caret is the CR of its
    // own break at 8 and 9.
    QTest::newRow("empty line") << 8 << 8 << "\r";
    QTest::newRow("after empty line") << 10 << 10 << "e";
    QTest::newRow("end") << 12 << 12 << "";
    QTest::newRow("beyond end clamps") << 99 << 12 << "";
}

void TestRichTextBox::caretAroundBreaks()
{
    QFETCH(int, set);
    QFETCH(int, get);
    QFETCH(QString, charAfterCaret);
    RichTextBox box;
    box.setText("ab\r\ncd\r\n\r\nef");
    box.setSelStart(set);
    QCOMPARE(box.SelStart(), get);
    QCOMPARE(box.SelLength(), 0);
    // At the end of the text mid() returns an empty string, which is what the last two rows
    // expect.
    QCOMPARE(box.Text().mid(box.SelStart(), 1), charAfterCaret);
}

void TestRichTextBox::selectionAcrossBreaks()
{
    RichTextBox box;
    box.setText("ab\r\ncd\r\nef");
    box.setSelStart(1);
    // Starting at 1, six characters would end at 7, between the CR at 6 and the LF at 7. The end
    // falls back to 6, which leaves five characters.
    box.setSelLength(6); // "b\r\ncd\r"
    QCOMPARE(box.SelStart(), 1);
    QCOMPARE(box.SelText(), QStringLiteral("b\r\ncd"));
    QCOMPARE(box.SelLength(), 5); // a selection cannot end between CR and LF
    // Seven characters end at 8, just behind the LF, so the whole break belongs to the selection
    // and the length is kept as asked.
    box.setSelLength(7);
    QCOMPARE(box.SelText(), QStringLiteral("b\r\ncd\r\n"));
    QCOMPARE(box.SelLength(), 7);
    // Round trip of SelStart over every position that is not inside a CR LF pair.
    const QString text = box.Text();
    // The loop runs up to and including the size, because the place behind the last character is a
    // valid caret position too.
    for (int p = 0; p <= text.size(); ++p) {
        // Text writes each CR with its LF, so a CR just before p means that p lies inside a pair.
        // Such a position would come back as p - 1.
        if (p > 0 && text.at(p - 1) == '\r')
            continue;
        box.setSelStart(p);
        QCOMPARE(box.SelStart(), p);
    }
}

void TestRichTextBox::selTextReplaces()
{
    RichTextBox box;
    box.setText("Hallo Welt");
    box.setSelStart(6);
    box.setSelLength(4);
    box.setSelText("du\r\nda");
    QCOMPARE(box.Text(), QStringLiteral("Hallo du\r\nda"));
    // The caret ends up behind the inserted text: start 6 plus six characters, with the break
    // counted as two, makes 12.
    QCOMPARE(box.SelStart(), 12);
}

void TestRichTextBox::lineEndConversions_data()
{
    // A CR LF text, what fromCrLf makes of it, and what toCrLf makes of that.
    QTest::addColumn<QString>("crlf");
    QTest::addColumn<QString>("doc");
    QTest::addColumn<QString>("back");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("no line end") << QStringLiteral("abc") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("CR LF, lone CR, lone LF")
        << QStringLiteral("a\r\nb\rc\nd") << QStringLiteral("a\nb\nc\nd") << QStringLiteral("a\r\nb\r\nc\r\nd");
    // Pairs are matched from the left: after the x the first CR stands alone, the next one joins
    // the LF, and the last stands alone again. That gives three line ends there, plus the one at
    // the front.
    QTest::newRow("at the edges, CR before CR LF")
        << QStringLiteral("\r\nx\r\r\n\r") << QStringLiteral("\nx\n\n\n") << QStringLiteral("\r\nx\r\n\r\n\r\n");
    // fromCrLf leaves these characters as they are. toCrLf turns the paragraph separator U+2029
    // into CR LF, the line separator U+2028 into the single character 0x0B and the no-break space
    // into a plain space.
    QTest::newRow("separators and no-break space")
        << (QStringLiteral("a") + QChar(0x2029) + u'b' + QChar(0x2028) + u'c' + QChar(0x00A0))
        << (QStringLiteral("a") + QChar(0x2029) + u'b' + QChar(0x2028) + u'c' + QChar(0x00A0))
        << (QStringLiteral("a\r\nb") + QChar(0x0B) + QStringLiteral("c "));
}

void TestRichTextBox::lineEndConversions()
{
    QFETCH(QString, crlf);
    QFETCH(QString, doc);
    QFETCH(QString, back);
    QCOMPARE(RichTextBox::fromCrLf(crlf), doc);
    // The way back is no mirror of the way in: line ends that came as a lone CR or LF return as CR
    // LF, so "back" can be longer than "crlf".
    QCOMPARE(RichTextBox::toCrLf(doc), back);
}

void TestRichTextBox::textLengthWithoutText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QStringLiteral("Hallo");
    QTest::newRow("CR LF") << QStringLiteral("Eins\r\nZwei");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\nx\r\n");
    QTest::newRow("soft break and no-break space")
        << (QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b") + QChar(0x00A0) + u'c');
}

void TestRichTextBox::textLengthWithoutText()
{
    QFETCH(QString, text);
    RichTextBox box;
    // Inserting through a cursor edits the document directly, past the field's own setters, so
    // TextLength has to follow the document rather than what a setter was given.
    QTextCursor(box.document()).insertText(text);
    QCOMPARE(box.TextLength(), box.Text().size());
    // And after typing and taking a line break away again.
    QTextCursor c(box.document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("z"));
    c.insertBlock();
    // Deleting at the start of the new empty paragraph joins it to the one before. Only the "z"
    // remains as a change: "Hallo" with length 5 has become "Halloz" with length 6.
    c.deletePreviousChar();
    QCOMPARE(box.TextLength(), box.Text().size());
}

void TestRichTextBox::softBreakIsOneCharacter()
{
    // A soft line break (Shift+Enter, RTF \line) counts once in the text and in every position.
    RichTextBox box;
    box.setText(QStringLiteral("ef"));
    QTextCursor c(box.document());
    c.insertText(QStringLiteral("ab") + QChar(QChar::LineSeparator) + QStringLiteral("cd"));
    // The new paragraph break separates the inserted text from the "ef" that was there. The
    // positions are then a 0, b 1, soft break 2, c 3, d 4, CR 5, LF 6, e 7, f 8.
    c.insertBlock();
    // The literal is split because a hex escape takes in all hex digits that follow it: "\x0Bcd"
    // in one piece would be read as a single escape.
    QCOMPARE(box.Text(), QStringLiteral("ab\x0B"
                                        "cd\r\nef"));
    box.setSelStart(3);
    QCOMPARE(box.Text().mid(box.SelStart(), 1), QStringLiteral("c"));
    box.setSelStart(7);
    QCOMPARE(box.Text().mid(box.SelStart(), 1), QStringLiteral("e"));
    box.setSelStart(0);
    box.setSelLength(8);
    QCOMPARE(box.SelText(), box.Text().left(8));
}

void TestRichTextBox::textPartWithoutText_data()
{
    // Called from here, the function adds its column and rows to the table of the running test, so
    // both tests work on the same texts.
    textLengthWithoutText_data();
}

void TestRichTextBox::textPartWithoutText()
{
    // Every stretch of the text, read from the document while the whole text is not at hand.
    QFETCH(QString, text);
    RichTextBox box;
    QTextCursor c(box.document());
    c.insertText(text);
    // The expected text is taken before the edit below. That edit adds and removes one character,
    // so the content stays the same while the document counts as changed.
    const QString whole = box.Text();
    c.insertText(QStringLiteral("z"));
    c.deletePreviousChar(); // the document changed: the field no longer holds its text
    // The stretches include empty ones and those that begin or end between CR and LF. TextPart
    // must cut there exactly as mid() does, unlike the caret, which snaps to the line end.
    for (qsizetype from = 0; from <= whole.size(); ++from) {
        for (qsizetype to = from; to <= whole.size(); ++to)
            QCOMPARE(box.TextPart(from, to), whole.mid(from, to - from));
    }
    // Bounds outside the text are cut to it: a start of -2 acts as 0 and an end three past the
    // size acts as the size.
    QCOMPARE(box.TextPart(-2, whole.size() + 3), whole);
}

void TestRichTextBox::lineFromChar()
{
    RichTextBox box;
    // At this width none of the short words has to wrap, so line numbers and paragraph numbers
    // agree.
    box.resize(400, 300);
    box.setText("eins\r\nzwei\r\n\r\ndrei");
    box.show();
    QCOMPARE(box.GetLineFromChar(0), 0);
    QCOMPARE(box.GetLineFromChar(6), 1);
    QCOMPARE(box.GetLineFromChar(12), 2);
    QCOMPARE(box.GetLineFromChar(14), 3);
}

void TestRichTextBox::changeOnEveryEdit()
{
    RichTextBox box;
    QStringList seen;
    // The text is read inside the slot, while the signal is being sent. A field that reported a
    // change before renewing its text would leave an old text in the list.
    connect(&box, &RichTextBox::Change, &box, [&] { seen << box.Text(); });
    QSignalSpy spy(&box, &RichTextBox::Change);
    box.setText("abc");
    QVERIFY(spy.count() >= 1);
    QCOMPARE(seen.last(), QStringLiteral("abc")); // listeners never see a stale text
    const int before = spy.count();
    box.setSelStart(3);
    box.setSelText("d");
    // Only growth is asked for, not a number, so one edit may send the signal more than once.
    QVERIFY(spy.count() > before);
    QCOMPARE(seen.last(), QStringLiteral("abcd"));
}

void TestRichTextBox::lineEndsComingIn_data()
{
    // Three paragraphs, the middle one followed by an empty line, in every style of line end.
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("Eins\r\nZwei\r\n\r\nDrei");
    QTest::newRow("LF") << QStringLiteral("Eins\nZwei\n\nDrei");
    QTest::newRow("CR") << QStringLiteral("Eins\rZwei\r\rDrei");
    // LF followed by CR is not a pair but two line ends, so this row also has its empty line
    // before "Drei".
    QTest::newRow("mixed") << QStringLiteral("Eins\r\nZwei\n\rDrei");
}

void TestRichTextBox::lineEndsComingIn()
{
    // A CR LF is one line end wherever text comes into the field, as in a file that is opened.
    QFETCH(QString, text);
    const QString expected = QStringLiteral("Eins\r\nZwei\r\n\r\nDrei");
    // Each entry names a way in and the function that takes it. The name goes into the failure
    // message, since one data row runs through all the ways.
    const QList<std::pair<const char *, std::function<void(RichTextBox &)>>> ways = {
        {"setText", [&](RichTextBox &box) { box.setText(text); }},
        {"setSelText", [&](RichTextBox &box) { box.setSelText(text); }},
        {"paste",
         [&](RichTextBox &box) {
             QApplication::clipboard()->setText(text);
             box.paste();
         }},
        {"drop",
         [&](RichTextBox &box) {
             QMimeData data;
             data.setText(text);
             // The events go to the viewport, which receives drag and drop for a scrolling widget
             // in Qt, and the enter event comes before the drop as in a real drag. sendEvent
             // returns only after delivery, so the local mime data lives long enough.
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box.viewport(), &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box.viewport(), &drop);
         }},
        {"prepared", [&](RichTextBox &box) {
             box.showPreparedText(RichTextBox::prepareText(text, box.textSetup(), box.thread()));
         }}};
    for (const auto &[name, put] : ways) {
        // A fresh box for each way means that setSelText, paste and drop insert into an empty
        // field and the result is the inserted text alone.
        RichTextBox box;
        put(box);
        QVERIFY2(box.Text() == expected, qPrintable(name + QStringLiteral(": ") + box.Text()));
        QVERIFY2(box.document()->blockCount() == 4, name);
    }
}

void TestRichTextBox::formatUndoReportsTheSelectionGone()
{
    // Undoing a change of the selection's format puts the caret at the selection's end without it: the
    // field says so, although the caret's place stays.
    RichTextBox box;
    box.setText(QStringLiteral("Eins zwei drei"));
    box.setSelStart(5);
    box.setSelLength(4);
    box.setSelBold(true);
    // The spy starts after the bold change, so it counts only the signals that undo sends.
    QSignalSpy spy(&box, &QTextEdit::selectionChanged);
    box.undo();
    QVERIFY(!box.textCursor().hasSelection());
    // "zwei" covers 5 to 9. The caret was already at 9 as the end of the selection, so only the
    // selection's disappearance is left to report, and exactly one signal is expected.
    QCOMPARE(box.SelStart(), 9);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!box.SelBold());
}

// QTEST_MAIN creates a QApplication in this program, which widgets and the clipboard need.
QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
