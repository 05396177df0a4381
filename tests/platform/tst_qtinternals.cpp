// One test for each thing the field assumes about Qt's text internals (src/platform/field/qtinternals.h):
// when a Qt version changes one of them, the test that fails names it.

#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "fieldwarnings.h"
#include "platform/field/qtinternals.h"

namespace qi = vk::qtinternals;

class TestQtInternals : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, so the setting is made anew for each of them.
    void init() { failOnFieldWarnings(); }

    void paragraphKeyStaysWhileParagraphsBeforeItComeAndGo()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("eins\nzwei\ndrei"));
        // Paragraph numbers count from 0, so this is the key of "drei", and the next one that of
        // "zwei".
        const int key = qi::paragraphKey(doc.findBlockByNumber(2));
        const int other = qi::paragraphKey(doc.findBlockByNumber(1));
        // A new cursor stands at position 0, so the insertion puts a paragraph in front of all
        // others and "drei" moves from number 2 to 3.
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("null\n"));
        QVERIFY2(qi::paragraphKey(doc.findBlockByNumber(3)) == key,
                 "assumption: a paragraph's key (QTextBlock::fragmentIndex) stays when a paragraph is added "
                 "before it");
        c.movePosition(QTextCursor::Start);
        // From the start to the next paragraph the selection covers "null" and its paragraph end.
        // Removing both brings "drei" back to number 2 and "zwei" to 1.
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QVERIFY2(qi::paragraphKey(doc.findBlockByNumber(2)) == key,
                 "assumption: a paragraph's key stays when a paragraph before it is removed");
        QVERIFY2(qi::paragraphKey(doc.findBlockByNumber(1)) == other && other != key,
                 "assumption: two living paragraphs have different keys");
    }

    void formatsGivenUnreportedLeaveTheNextEditItsOwnSize()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("ein Absatz mit etwas Text"));
        doc.documentLayout(); // the document reports changes once it has a layout
        QTextLayout *tl = doc.begin().layout();
        QSignalSpy changes(&doc, &QTextDocument::contentsChange);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The first range is bold on characters 0 to 2, the second covers 3 to 7 with a plain
        // format.
        qi::setFormatsUnreported(tl, {{0, 3, bold}, {3, 5, QTextCharFormat()}});
        QVERIFY2(tl->formats().size() == 2 && tl->formats().first().length == 3,
                 "assumption: formats given to the engine are the layout's formats");
        QTextCursor c(&doc);
        c.setPosition(5);
        c.insertText(QStringLiteral("x"));
        // The values are position, characters removed and characters added: one letter put in at 5
        // is {5, 0, 1}.
        QVERIFY2(changes.size() == 1 && changes.first() == QList<QVariant>({5, 0, 1}),
                 "assumption: QTextEngine::setFormats reports no change to the document, so the next edit is "
                 "reported as itself");
        // Why the engine is asked: after the layout's own call the next edit counts the whole paragraph.
        changes.clear();
        // The cursor is at 6 after the "x", yet the change for "y" is reported from 0. A field
        // that trusted this report would take the whole paragraph as edited.
        tl->setFormats({});
        c.insertText(QStringLiteral("y"));
        QVERIFY(changes.size() == 1 && changes.first().at(0).toInt() == 0);
    }

    void hiddenTextLeavesTheLayoutNoTextAndComesBack()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("abc def"));
        const QTextBlock block = doc.begin();
        QTextLayout *tl = block.layout();
        QCOMPARE(tl->nextCursorPosition(0), 1); // analyses the text
        {
            // While the text is hidden, the layout works on an empty text: positions 0 and 3 have
            // no next one and come back unchanged.
            qi::HiddenText hidden(block);
            QVERIFY2(tl->nextCursorPosition(0) == 0 && tl->nextCursorPosition(3) == 3,
                     "assumption: an engine without block and layout data analyses its own (empty) text");
            // With false the analysis made earlier is given back as it was, which is right only
            // while the text has not changed.
            hidden.show(false);
        }
        // Position 3 is the end of "abc"; skipping words from there leads to 4, where "def"
        // begins.
        QVERIFY2(tl->nextCursorPosition(0) == 1 && tl->nextCursorPosition(3, QTextLayout::SkipWords) == 4,
                 "assumption: the engine's block and kept analysis given back make it work on the paragraph "
                 "again");
        {
            qi::HiddenText hidden(block);
            QTextCursor(&doc).insertText(QStringLiteral("xy "));
            // The text was changed while hidden, so true is passed to have the old analysis
            // dropped.
            hidden.show(true);
        }
        // The text is now "xy abc def" and the second word begins at 3. With the old analysis of
        // "abc def" the answer would have been 4.
        QVERIFY2(tl->nextCursorPosition(0, QTextLayout::SkipWords) == 3,
                 "assumption: QTextEngine::invalidate() drops the analysis, and the next use analyses the "
                 "paragraph's text as it is now");
    }

    void editBlockIsSeen()
    {
        QTextDocument doc;
        QVERIFY2(!qi::inEditBlock(&doc), "assumption: isInEditBlock() is false outside an edit block");
        QTextCursor c(&doc);
        c.beginEditBlock();
        QVERIFY2(qi::inEditBlock(&doc),
                 "assumption: isInEditBlock() is true inside QTextCursor's edit block");
        c.endEditBlock();
        QVERIFY(!qi::inEditBlock(&doc));
    }

    void deletionsAsByDeleteKeyUndoTogether()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("abcdef"));
        qi::removeAsDeleteKey(&doc, 2, 1);
        // The same position again: after "c" is gone, "d" has moved to 2, as when the Delete key
        // is pressed twice. One undo has to bring both back.
        qi::removeAsDeleteKey(&doc, 2, 1);
        QCOMPARE(doc.toPlainText(), QStringLiteral("abef"));
        doc.undo();
        QVERIFY2(doc.toPlainText() == QStringLiteral("abcdef"),
                 "assumption: QTextDocumentPrivate::remove(KeepCursor) at one place twice is one undo step");
    }

    void directInsertionPutsTextAndParagraphEndsInOneChange()
    {
        QTextDocument doc;
        QSignalSpy changed(&doc, &QTextDocument::contentsChanged);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        {
            // The inner block sets the end of the insertion: the change is reported when the
            // object is destroyed, so the count is checked once inside and once after it.
            qi::DirectInsertion in(&doc, bold);
            const QString piece = QStringLiteral("eins zwei");
            in.insertText(0, piece);
            // The end goes in at 4, right behind "eins", so the blank becomes the first character
            // of the second paragraph.
            in.insertParagraphEnd(4);
            QVERIFY2(changed.isEmpty(), "assumption: the insertion is one edit block, reported at its end");
        }
        QVERIFY2(changed.count() == 1, "assumption: the document reports the insertion once");
        QCOMPARE(doc.toPlainText(), QStringLiteral("eins\n zwei"));
        QCOMPARE(doc.blockCount(), 2);
        QTextCursor c(&doc);
        // The paragraph end takes one position too, so 7 lies behind the "z". charFormat gives the
        // format of the character before the cursor.
        c.setPosition(7);
        QVERIFY2(c.charFormat().fontWeight() == QFont::Bold,
                 "assumption: text inserted with a format collection index carries that format");
    }

    void textBufferGrowsAsTextIsAppended()
    {
        QTextDocument doc;
        // Even an empty document holds the end of its one paragraph, so the growth is compared and
        // not the plain size.
        const qi::TextBuffer before = qi::textBuffer(&doc);
        const QString piece(100000, u'x');
        {
            qi::DirectInsertion in(&doc, QTextCharFormat());
            in.insertText(0, piece);
            // Read again while the insertion is still open: the text must be in the buffer before
            // the document reports the change.
            const qi::TextBuffer after = qi::textBuffer(&doc);
            QVERIFY2(after.size == before.size + piece.size() && after.capacity >= after.size && after.start,
                     "assumption: the document's text lives in one buffer (QTextDocumentPrivate::buffer()) "
                     "to which inserted text is appended");
        }
    }

    void textControlIsFoundAndItsCaretRequestsComeToTheField()
    {
        QTextEdit field;
        int shown = 0, changed = 0, focus = 0;
        // The three functions take the requests to show the caret, to repaint and to update the
        // input focus, in this order.
        QObject *control = qi::hookTextControl(
            &field, {[&](const QRectF &) { ++shown; }, [&] { ++changed; }, [&] { ++focus; }});
        QVERIFY2(control, "assumption: QTextEdit has a QWidgetTextControl child");
        field.resize(300, 100);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QString text;
        // 100 lines are far more than fit into a height of 100 pixels, so a caret at the end lies
        // out of view and has to be asked for.
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("Zeile %1\n").arg(i);
        field.setPlainText(text);
        QCoreApplication::processEvents();
        // Showing and filling the field also raises these counts; they are cleared so that only
        // the caret move below is counted.
        shown = changed = focus = 0;
        QTextCursor c = field.textCursor();
        c.movePosition(QTextCursor::End);
        field.setTextCursor(c);
        QVERIFY2(shown > 0, "assumption: QWidgetTextControl asks for the caret to be shown by "
                            "visibilityRequest(QRectF)");
        // The request now goes to the handler, which only counts. The bar staying at 0 shows that
        // the field does not scroll by another way.
        QVERIFY2(field.verticalScrollBar()->value() == 0,
                 "assumption: QTextEdit scrolls to the caret only through visibilityRequest");
        QVERIFY2(focus > 0, "assumption: QWidgetTextControl reports a caret move by microFocusChanged()");
        field.insertPlainText(QStringLiteral("x"));
        QVERIFY2(changed > 0, "assumption: QWidgetTextControl asks for repaints by updateRequest(QRectF)");
    }

    void caretBlinksByTimerEventsToTheControl()
    {
        QTextEdit field;
        QObject *control = qi::hookTextControl(&field, {[](const QRectF &) {}, [] {}, [] {}});
        QVERIFY(control);
        struct Counter : QObject {
            int blinks = 0;
            QObject *control = nullptr;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                blinks += o == control && qi::isCaretBlink(control, e) ? 1 : 0;
                // False lets each event go on to the control; if the filter swallowed it, the
                // caret would stop blinking.
                return false;
            }
        } counter;
        counter.control = control;
        control->installEventFilter(&counter);
        field.show();
        field.activateWindow();
        field.setFocus();
        // The caret blinks only in a focused field of an active window, so both are arranged
        // before the waiting starts.
        QVERIFY(QTest::qWaitForWindowActive(&field));
        // Two blinks are asked for, as one alone would not show that the timer repeats. With a
        // flash time of 1000 ms the limit is 4 seconds; if the system has blinking set to 0, the
        // 500 still gives 2 seconds before the test fails.
        QVERIFY2(QTest::qWaitFor([&] { return counter.blinks >= 2; }, 4 * qMax(500, qApp->cursorFlashTime())),
                 "assumption: the caret of a focused QTextEdit blinks by timer events sent to its "
                 "QWidgetTextControl");
    }
};

QTEST_MAIN(TestQtInternals)
#include "tst_qtinternals.moc"
