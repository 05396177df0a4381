#include <QtTest>

#include <QScrollBar>
#include <QTextBlock>

#include "platform/fieldlayout.h"
#include "platform/richtextbox.h"

using namespace vk;

// Wherever the program puts the caret, the view shows the caret's line, although the field lays out only
// what it shows and estimates the rest.
class TestCaretInView : public QObject
{
    Q_OBJECT
private slots:
    void placedCaretIsInView_data();
    void placedCaretIsInView();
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
                    .arg(i, 3, 10, QLatin1Char('0'));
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
    const QStringList far{QStringLiteral("Zeile 050"), QStringLiteral("Zeile 100"),
                          QStringLiteral("Zeile 120"), QStringLiteral("Zeile 010"),
                          QStringLiteral("Zeile 090")};
    // Lines that wrap to two, in a font whose lines are taller than the estimate's.
    QTest::newRow("Arial 20") << QStringLiteral("Arial") << 20 << QString() << 120 << far;
    // Estimated from narrow letters: the test lines are taken for one line each.
    QTest::newRow("estimated too short")
        << QStringLiteral("DejaVu Serif") << 20 << QString(3000, u'i') << 120 << far;
    // 50 MB of them.
    QTest::newRow("large document") << QStringLiteral("DejaVu Serif") << 20 << QString(3000, u'i') << 770000
                                    << QStringList{
                                           QStringLiteral("Zeile 400000"), QStringLiteral("Zeile 769999"),
                                           QStringLiteral("Zeile 100:"), QStringLiteral("Zeile 500000")};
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
    checkCaretShown(box, "start");
    // As find selects a match (and reading selects what it reads): caret and selection set in turn.
    for (const QString &target : targets) {
        const int p = int(text.indexOf(target));
        QVERIFY(p > 0);
        box.setSelStart(p);
        box.setSelLength(int(target.size()));
        checkCaretShown(box, qPrintable(target));
    }
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    checkCaretShown(box, "Ctrl+End");
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    checkCaretShown(box, "Ctrl+Home");
}

QTEST_MAIN(TestCaretInView)
#include "tst_caretinview.moc"
