#include <QtTest>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "fieldwarnings.h"
#include "platform/field/fieldlayout.h"
#include "platform/field/richtextbox.h"

using namespace vk;

// Wherever the program puts the caret, the view shows the caret's line, although the field lays out only
// what it shows and estimates the rest; and an edit in view leaves the text in view where it was.
class TestCaretInView : public QObject
{
    Q_OBJECT
private slots:
    void init() { failOnFieldWarnings(); }
    void placedCaretIsInView_data();
    void placedCaretIsInView();
    void returnAndBackspaceKeepTheView_data();
    void returnAndBackspaceKeepTheView();
};

namespace
{
FieldLayout *layoutOf(RichTextBox &box)
{
    return qobject_cast<FieldLayout *>(box.document()->documentLayout());
}

// A field of the main window's size (Maxi).
void prepare(RichTextBox &box, const QString &family, int points)
{
    box.resize(777, 620);
    QFont f(family);
    f.setPointSize(points);
    box.document()->setDefaultFont(f);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
}

QString testLines(int count)
{
    QString text;
    text.reserve(qsizetype(count) * 68);
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Zeile %1: Das ist eine Testzeile mit etwas Text fuer den Druck.\r\n")
                    .arg(i, 4, 10, QLatin1Char('0'));
    return text;
}

// The caret is inside the view, and what is drawn there is the caret's line.
void checkCaretShown(RichTextBox &box, const char *where)
{
    box.viewport()->repaint();
    QCoreApplication::processEvents();
    const QRect caret = box.caretRect();
    QVERIFY2(box.viewport()->rect().contains(caret), where);
    FieldLayout *layout = layoutOf(box);
    const QPoint offset(box.horizontalScrollBar()->value(), box.verticalScrollBar()->value());
    const int shown = layout->hitTest(QPointF(caret.center() + offset), Qt::FuzzyHit);
    QVERIFY2(shown >= 0, where);
    QCOMPARE(layout->lineNumber(shown), layout->lineNumber(box.textCursor().position()));
}
} // namespace

void TestCaretInView::placedCaretIsInView_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("head"); // before the test lines: sets what the estimate expects
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("targets");
    // Matches far below the first screen, then back up, in more text than the field lays out at once.
    const QStringList far{QStringLiteral("Zeile 0500:"), QStringLiteral("Zeile 1000:"),
                          QStringLiteral("Zeile 1200:"), QStringLiteral("Zeile 0010:"),
                          QStringLiteral("Zeile 0900:")};
    // Estimated from narrow letters: the test lines are taken for one line each.
    QTest::newRow("estimated too short")
        << QStringLiteral("DejaVu Serif") << 20 << QString(3000, u'i') << 1200 << far;
    // 50 MB of them.
    QTest::newRow("large document") << QStringLiteral("DejaVu Serif") << 20 << QString(3000, u'i') << 770000
                                    << QStringList{
                                           QStringLiteral("Zeile 400000:"), QStringLiteral("Zeile 769999:"),
                                           QStringLiteral("Zeile 0100:"), QStringLiteral("Zeile 500000:")};
}

void TestCaretInView::placedCaretIsInView()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(QString, head);
    QFETCH(int, lines);
    QFETCH(QStringList, targets);
    RichTextBox box;
    prepare(box, family, points);
    box.setText(head + QStringLiteral("\r\n") + testLines(lines));
    const QString text = box.Text();
    // Where Qt's own field shows the caret, for a text its layout can take.
    std::unique_ptr<QTextEdit> plain;
    if (lines < 10000) {
        plain = std::make_unique<QTextEdit>();
        plain->resize(box.size());
        plain->document()->setDefaultFont(box.document()->defaultFont());
        plain->setPlainText(RichTextBox::fromCrLf(text));
        plain->show();
        QVERIFY(QTest::qWaitForWindowExposed(plain.get()));
    }
    checkCaretShown(box, "start");
    // As find selects a match (and reading selects what it reads): caret and selection set in turn.
    for (const QString &target : targets) {
        const int p = int(text.indexOf(target));
        QVERIFY(p > 0);
        box.setSelStart(p);
        box.setSelLength(int(target.size()));
        checkCaretShown(box, qPrintable(target));
        if (plain) {
            QTextCursor c = plain->textCursor();
            c.setPosition(box.toDocPos(p));
            plain->setTextCursor(c);
            c.setPosition(box.toDocPos(p + int(target.size())), QTextCursor::KeepAnchor);
            plain->setTextCursor(c);
            QCOMPARE(box.caretRect(), plain->cursorRect());
        }
    }
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    checkCaretShown(box, "Ctrl+End");
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    checkCaretShown(box, "Ctrl+Home");
}

void TestCaretInView::returnAndBackspaceKeepTheView_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("from");
    QTest::newRow("ordinary paragraph") << 60000 << 0;
    QTest::newRow("segmented, near the start") << 3000000 << 0;
    QTest::newRow("segmented, middle") << 3000000 << 1500000;
    QTest::newRow("segmented, end") << 3000000 << 2990000;
}

void TestCaretInView::returnAndBackspaceKeepTheView()
{
    // Two pages down, a click on a word mid-screen, then Return, Backspace and Return again: the text in
    // view stays where it was, as in any paragraph.
    QFETCH(int, size);
    QFETCH(int, from);
    RichTextBox box;
    prepare(box, QStringLiteral("DejaVu Serif"), 20);
    const QString words = QStringLiteral("wort ein längeres Wort, und noch eines ");
    QString text;
    text.reserve(size + words.size());
    while (text.size() < size)
        text += words;
    box.setText(text);
    FieldLayout *layout = layoutOf(box);
    QCOMPARE(FieldLayout::isSegmented(box.document()->firstBlock()), size > 1100000);
    box.setSelStart(from);
    QTest::keyClick(&box, Qt::Key_PageDown);
    QTest::keyClick(&box, Qt::Key_PageDown);
    box.viewport()->repaint();
    const auto viewTop = [&] { return box.verticalScrollBar()->value(); };
    // A word in the view's first line: where it is drawn.
    const int anchor = layout->hitTest(QPointF(20, viewTop() + 5), Qt::FuzzyHit);
    const auto anchorY = [&] { return layout->caretRect(anchor).top() - viewTop(); };
    const double y0 = anchorY();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(300, 300));
    const int clicked = box.textCursor().position();
    QVERIFY(clicked > anchor);
    checkCaretShown(box, "click");
    const QString before = box.Text();
    for (const auto key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Return}) {
        // The document reports the edit itself, not the whole paragraph its lines were made for.
        QSignalSpy changes(box.document(), &QTextDocument::contentsChange);
        QTest::keyClick(&box, key);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toInt(), clicked);
        checkCaretShown(box, "edit");
        QCOMPARE(anchorY(), y0);
    }
    QCOMPARE(box.document()->blockCount(), 2);
    QCOMPARE(box.document()->findBlockByNumber(1).position(), clicked + 1);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), before);
}

QTEST_MAIN(TestCaretInView)
#include "tst_caretinview.moc"
