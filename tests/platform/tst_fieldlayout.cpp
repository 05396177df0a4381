#include <QtTest>

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <random>

#include "fieldwarnings.h"
#include "platform/field/fieldlayout.h"
#include "platform/field/richtextbox.h"

using namespace vk;

// The field lays out only what it shows. Documents far taller than Qt's own layout can place (2^23
// pixels) and paragraphs without any break opportunity open, scroll and keep their text and positions.
class TestFieldLayout : public QObject
{
    Q_OBJECT
private slots:
    void init() { failOnFieldWarnings(); }
    void tallDocumentJumpsToItsEnd();
    void clickAndCaretAgreeEverywhere();
    void longRunIsBrokenWithinTheWidth_data();
    void longRunIsBrokenWithinTheWidth();
    void editsKeepHeightsAndLines();
    void formattedParagraphs();
    void preparedTextShowsAsSetText();
    void scrollingUpKeepsTheTextInPlace();
    void hugeParagraphClicksAndCaretAgree();
    void hugeParagraphMovesAsAnOrdinaryOne();
    void typingInsideAHugeParagraph();
    void hugeParagraphLoadedFromAFile();
    void qtsCursorSeesTheTypedText();
    void returnAndBackspaceAroundASegmentCut();
    void hugeParagraphFromRtfIsHitAtItsCaret();
    void typingInAHugeParagraphBreaksLinesAsInAnOrdinaryOne();
    void linesAsQtLaysThemOut_data();
    void linesAsQtLaysThemOut();
    void undoInAHugeParagraphGroupsAsQt();
    void hitWhileTheWidthChanges_data();
    void hitWhileTheWidthChanges();
    void repeatedPageSizeKeepsLaidOutLines();
    void typingInALongParagraphKeepsQtsLines_data();
    void typingInALongParagraphKeepsQtsLines();
    void shortenedFirstWordGoesUpAsInQt();
    void justifiedLongParagraphAsInQt();
    void longParagraphMovesAsQtsField();
    void longParagraphShowsItsStartAloneWithQtsLines();
};

namespace
{
FieldLayout *layoutOf(RichTextBox &box)
{
    return qobject_cast<FieldLayout *>(box.document()->documentLayout());
}

// A field of the main window's size with a large font.
void prepare(RichTextBox &box, int pointSize)
{
    box.resize(777, 620);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSize(pointSize);
    box.document()->setDefaultFont(f);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

// A paragraph laid out in segments (1.2 M characters of words) and an ordinary paragraph of its first
// 60000 characters, each in a field of its own.
void prepareHugeAndHead(RichTextBox &big, RichTextBox &small)
{
    const QString words = QStringLiteral("wort ein längeres Wort, und noch eines ");
    QString head;
    while (head.size() < 60000)
        head += words;
    QString huge = head;
    while (huge.size() < 1200000)
        huge += words;
    prepare(big, 20);
    prepare(small, 20);
    big.setText(huge);
    small.setText(head);
    QVERIFY(FieldLayout::isSegmented(big.document()->firstBlock()));
    QVERIFY(!FieldLayout::isSegmented(small.document()->firstBlock()));
}

// Where the displayed line holding document position `pos` starts, in the field's layout.
int lineStartAt(RichTextBox &box, int pos)
{
    const QTextBlock block = box.document()->findBlock(pos);
    if (FieldLayout::isSegmented(block))
        return layoutOf(box)->lineEdge(pos, false);
    box.document()->documentLayout()->blockBoundingRect(block); // laid out
    return block.position() + block.layout()->lineForTextPosition(pos - block.position()).textStart();
}

// One paragraph's lines (a paragraph without blanks, as the field shows it): each within `width`,
// together covering the paragraph without gap. Returns how many there are.
int checkLines(RichTextBox &box, const QTextBlock &block, qreal width)
{
    FieldLayout *layout = layoutOf(box);
    const int end = block.position() + block.length() - 1;
    int lines = 0;
    for (int start = block.position(); start < end; ++lines) {
        const int stop = layout->lineEdge(start, true);
        const QString where = QString::number(lines);
        if (!FieldLayout::isSegmented(block)) {
            const QTextLine line = block.layout()->lineAt(lines);
            [&] { QCOMPARE(line.textStart(), start - block.position()); }();
            [&] { QVERIFY2(line.naturalTextWidth() <= width + 0.5, qPrintable(where)); }();
            start += line.textLength();
            continue;
        }
        [&] { QCOMPARE(lineStartAt(box, start), start); }();
        [&] { QVERIFY2(stop > start, qPrintable(where)); }();
        const QFontMetricsF fm(box.document()->defaultFont());
        const double used = layout->caretRect(stop - 1).left() +
                            fm.horizontalAdvance(box.document()->characterAt(stop - 1)) -
                            layout->caretRect(start).left();
        [&] { QVERIFY2(used <= width + 0.5, qPrintable(where)); }();
        if (QTest::currentTestFailed())
            return lines;
        // A line that wraps at a blank ends before it.
        start = stop < end && FieldLayout::breaksHere(box.document()->characterAt(stop)) ? stop + 1 : stop;
    }
    return lines;
}
} // namespace

void TestFieldLayout::tallDocumentJumpsToItsEnd()
{
    // 120000 paragraphs at 72 pt: more than 10^7 pixels, where Qt's layout never returns.
    RichTextBox box;
    prepare(box, 72);
    QString text;
    for (int i = 0; i < 120000; ++i)
        text += QStringLiteral("Absatz %1\r\n").arg(i);
    text += QStringLiteral("Ende");
    box.setText(text);
    FieldLayout *layout = layoutOf(box);
    QVERIFY(layout);
    QVERIFY(layout->documentSize().height() > 1e7);
    QCOMPARE(box.Text(), text);

    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    box.viewport()->repaint();
    QCOMPARE(box.SelStart(), text.size());
    // The caret is in view, drawn over the last paragraph, and hardly anything else was laid out.
    const QRect caret = box.cursorRect();
    QVERIFY(box.viewport()->rect().contains(caret.center()));
    QCOMPARE(box.cursorForPosition(caret.center()).block(), box.document()->lastBlock());
    QVERIFY(layout->laidOutBlocks() < 50);
    QCOMPARE(box.GetLineFromChar(text.size()), 120000);

    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    box.viewport()->repaint();
    QVERIFY(box.verticalScrollBar()->value() <= box.document()->documentMargin());
    QCOMPARE(box.GetLineFromChar(0), 0);
}

void TestFieldLayout::clickAndCaretAgreeEverywhere()
{
    // Wherever the caret stands, a click on it finds the same position, before and after the
    // paragraphs around it were laid out.
    RichTextBox box;
    prepare(box, 20);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Der Satz Nummer %1 ist etwas länger, damit er umbricht und weiterläuft. ")
                    .arg(i) +
                (i % 7 == 6 ? QStringLiteral("\r\n") : QString());
    box.setText(text);
    const QString doc = box.toPlainText();
    for (const double f : {0.0, 0.9, 0.31, 0.5, 0.07, 1.0}) {
        int pos = int(doc.size() * f);
        while (pos > 0 && pos < doc.size() && doc.at(pos) != QLatin1Char(' '))
            --pos; // a position between words, where a click is not ambiguous
        QTextCursor c(box.document());
        c.setPosition(pos);
        box.setTextCursor(c);
        box.ensureCursorVisible();
        box.viewport()->repaint();
        const QRect r = box.cursorRect();
        QVERIFY2(box.viewport()->rect().contains(r.center()), qPrintable(QString::number(f)));
        QCOMPARE(box.cursorForPosition(r.center() + QPoint(1, 0)).position(), pos);
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, r.center() + QPoint(1, 0));
        QCOMPARE(box.textCursor().position(), pos);
    }
}

void TestFieldLayout::longRunIsBrokenWithinTheWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one run") << QString(300000, QLatin1Char('x'));
    QTest::newRow("words then a run") << QStringLiteral("Ein paar Worte ") +
                                             QString(200000, QLatin1Char('y')) +
                                             QStringLiteral(" und wieder Worte");
    QTest::newRow("runs with non-breaking spaces")
        << QString(100000, QLatin1Char('z')) + QChar(0x00A0) + QString(100000, QLatin1Char('z'));
}

void TestFieldLayout::longRunIsBrokenWithinTheWidth()
{
    QFETCH(QString, text);
    RichTextBox box;
    prepare(box, 20);
    box.setText(text);
    box.viewport()->repaint();
    const QTextBlock block = box.document()->firstBlock();
    const qreal width = box.document()->pageSize().width() - 2 * box.document()->documentMargin();
    const int lines = checkLines(box, block, width);
    if (QTest::currentTestFailed())
        return;
    // Nothing of the text changed.
    QCOMPARE(block.text(), text);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box.SelStart(), text.size());
    QCOMPARE(box.GetLineFromChar(text.size()), lines - 1);
}

void TestFieldLayout::editsKeepHeightsAndLines()
{
    RichTextBox box;
    prepare(box, 20);
    box.setText(QStringLiteral("eins\r\nzwei\r\ndrei"));
    box.viewport()->repaint();
    FieldLayout *layout = layoutOf(box);
    const qreal before = layout->documentSize().height();
    const qint64 lines = layout->lineCount();
    QCOMPARE(lines, 3);
    box.setSelStart(4);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("neu"));
    QCOMPARE(box.Text(), QStringLiteral("eins\r\nneu\r\nzwei\r\ndrei"));
    QCOMPARE(layout->lineCount(), 4);
    const qreal line = box.document()->firstBlock().layout()->lineAt(0).height();
    QVERIFY(qAbs(layout->documentSize().height() - before - qCeil(line)) <= 1);
    QCOMPARE(box.GetLineFromChar(11), 2); // "zwei"
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), QString());
    QCOMPARE(layout->lineCount(), 1);
}

void TestFieldLayout::formattedParagraphs()
{
    // A centred paragraph stays centred; a coloured background of the document is painted.
    RichTextBox box;
    prepare(box, 20);
    box.setText(QStringLiteral("links\r\nmitte"));
    QTextCursor c(box.document()->lastBlock());
    QTextBlockFormat bf;
    bf.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(bf);
    QTextFrameFormat ff = box.document()->rootFrame()->frameFormat();
    ff.setBackground(QColor(0, 0, 255));
    box.document()->rootFrame()->setFrameFormat(ff);
    box.viewport()->repaint();
    c.setPosition(box.document()->lastBlock().position());
    const QRect centre = box.cursorRect(c);
    c.setPosition(0);
    const QRect left = box.cursorRect(c);
    QVERIFY(centre.left() > box.viewport()->width() / 3);
    QVERIFY(left.left() < 20);
    const QImage shot = box.viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(0, 0, 255));
}

void TestFieldLayout::preparedTextShowsAsSetText()
{
    // A text built in another thread shows, reads and edits exactly as one set directly.
    const QString text = QStringLiteral("Eins\tzwei\r\ndrei\rvier\nf") + QChar(0x00A0) +
                         QStringLiteral("nf") + QChar(0x2028) + QStringLiteral("sechs\r\n\r\nsieben");
    RichTextBox direct;
    direct.setText(text);
    RichTextBox box;
    prepare(box, 20);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    box.mergeCurrentCharFormat(red);
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            QCOMPARE(box.textSetup().format.foreground().color(), QColor(Qt::red));
        RichTextBox::PreparedText prepared;
        const RichTextBox::TextSetup setup = box.textSetup();
        QThread *gui = QThread::currentThread();
        QScopedPointer<QThread> thread(
            QThread::create([&] { prepared = RichTextBox::prepareText(text, setup, gui); }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QSignalSpy changes(&box, &RichTextBox::Change);
        QPointer<QTextDocument> before = box.document();
        box.showPreparedText(std::move(prepared));
        QCOMPARE(changes.count(), 1);
        QVERIFY(box.document() != before);
        QVERIFY(layoutOf(box));
        QCOMPARE(box.Text(), direct.Text());
        QCOMPARE(box.TextLength(), direct.Text().size());
        QCOMPARE(box.document()->blockCount(), direct.document()->blockCount());
        QCOMPARE(box.SelStart(), 0);
        QCOMPARE(box.document()->isUndoAvailable(), false);
        QCOMPARE(box.document()->defaultFont(), setup.font);
        QCOMPARE(box.document()->lastBlock().begin().fragment().charFormat().foreground().color(),
                 setup.format.foreground().color()); // the field's format, as with setPlainText
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (round == 1) // the document shown before was dropped
            QVERIFY(before.isNull());
    }
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QSignalSpy changes(&box, &RichTextBox::Change);
    QTest::keyClicks(&box, QStringLiteral("!"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.Text(), direct.Text() + QStringLiteral("!"));
    QVERIFY(box.document()->isUndoAvailable());
}

void TestFieldLayout::scrollingUpKeepsTheTextInPlace()
{
    // The first paragraph of narrow letters makes every other paragraph's estimate far too short.
    // Scrolling up from the end, each paragraph coming into view is laid out before it is drawn, and
    // the text already on the screen moves by exactly the scrolled distance.
    // The pixels the scroll area moves add up to the distance the view moved: no part of the
    // screen is left over from before a correction.
    struct Box : RichTextBox {
        int moved = 0;
        void scrollContentsBy(int dx, int dy) override
        {
            moved += dy;
            RichTextBox::scrollContentsBy(dx, dy);
        }
    } box;
    prepare(box, 20);
    QString text = QString(3000, QLatin1Char('i')) + QStringLiteral("\r\n");
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("WWWW MMMM ").repeated(8 + i % 13) + QStringLiteral("\r\n");
    box.setText(text);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    box.viewport()->repaint();
    QScrollBar *bar = box.verticalScrollBar();
    const int step = 37;
    const QPoint probe(box.viewport()->width() / 2, box.viewport()->height() / 2);

    for (int i = 0; i < 60; ++i) {
        const int before = box.cursorForPosition(probe).position();
        const int value = bar->value();
        box.moved = 0;
        bar->setValue(bar->value() - step);
        box.viewport()->repaint();
        const int moved = box.cursorForPosition(probe + QPoint(0, step)).position();
        QCOMPARE(moved, before);
        QCOMPARE(box.moved, value - bar->value());
    }
}

namespace
{
// One paragraph of 1.5 M characters with blanks between short paragraphs: laid out in segments.
QString hugeText()
{
    return QStringLiteral("Anfang\r\n") + QStringLiteral("wort ").repeated(300000) +
           QStringLiteral("\r\nEnde");
}

int clickAt(RichTextBox &box, const QPoint &p)
{
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, p);
    return box.textCursor().position();
}
} // namespace

void TestFieldLayout::hugeParagraphClicksAndCaretAgree()
{
    RichTextBox box;
    prepare(box, 20);
    const QString text = hugeText();
    box.setText(text);
    box.setFocus();
    box.viewport()->repaint();
    const QTextBlock huge = box.document()->findBlockByNumber(1);
    QVERIFY(FieldLayout::isSegmented(huge));
    const int base = huge.position();
    const int length = huge.length() - 1;
    // Beginning, end, around the first cuts between segments and in between; each between two words.
    for (const int in : {0, 5, 65530, 65535, 65540, 131075, 700000, length - 5, length}) {
        const int pos = base + in;
        box.setSelStart(box.toCrLfPos(pos));
        QCOMPARE(box.textCursor().position(), pos);
        box.viewport()->repaint();
        const QRect r = box.caretRect();
        QVERIFY2(box.viewport()->rect().contains(r.center()), qPrintable(QString::number(in)));
        QCOMPARE(box.cursorForPosition(r.center() + QPoint(1, 0)).position(), pos);
        box.setSelStart(box.toCrLfPos(in == 0 ? pos + 1 : pos - 1));
        QCOMPARE(clickAt(box, r.center() + QPoint(1, 0)), pos);
    }
    // Qt's own layout of the paragraph was never built, and only a few segments were laid out.
    QCOMPARE(huge.layout()->lineCount(), 0);
    QCOMPARE(box.Text(), text);

    // Ctrl+End reaches the end, in view, on the last displayed line.
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    box.viewport()->repaint();
    QCOMPARE(box.SelStart(), text.size());
    QVERIFY(box.viewport()->rect().contains(box.caretRect().center()));
    QCOMPARE(box.GetLineFromChar(text.size()), int(layoutOf(box)->lineCount()) - 1);
}

void TestFieldLayout::hugeParagraphMovesAsAnOrdinaryOne()
{
    // The huge paragraph's first segment and an ordinary paragraph of its first 60000 characters break
    // their lines alike: the keys that move by lines end on the same positions in both.
    RichTextBox big, small;
    prepareHugeAndHead(big, small);
    if (QTest::currentTestFailed())
        return;
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{{Qt::Key_Down, {}},
                                                                {Qt::Key_Down, {}},
                                                                {Qt::Key_End, {}},
                                                                {Qt::Key_Right, {}},
                                                                {Qt::Key_Down, {}},
                                                                {Qt::Key_Home, {}},
                                                                {Qt::Key_Up, {}},
                                                                {Qt::Key_End, Qt::ShiftModifier},
                                                                {Qt::Key_Right, Qt::ControlModifier},
                                                                {Qt::Key_Left, {}},
                                                                {Qt::Key_PageDown, {}},
                                                                {Qt::Key_Up, Qt::ShiftModifier},
                                                                {Qt::Key_PageUp, {}},
                                                                {Qt::Key_Left, Qt::ControlModifier}};
    for (RichTextBox *box : {&big, &small}) {
        box->setFocus();
        box->setSelStart(1234);
    }
    for (const auto &[key, mods] : keys) {
        QTest::keyClick(&big, key, mods);
        QTest::keyClick(&small, key, mods);
        big.viewport()->repaint();
        small.viewport()->repaint();
        const QString what = QStringLiteral("%1 %2").arg(int(key)).arg(int(mods));
        QVERIFY2(big.textCursor().position() != 1234 || key == Qt::Key_Left, qPrintable(what));
        QCOMPARE(big.textCursor().position(), small.textCursor().position());
        QCOMPARE(big.textCursor().anchor(), small.textCursor().anchor());
        QCOMPARE(big.caretRect(), small.caretRect());
    }
    QCOMPARE(big.document()->firstBlock().layout()->lineCount(), 0);
}

void TestFieldLayout::typingInsideAHugeParagraph()
{
    RichTextBox box;
    prepare(box, 20);
    QString text = hugeText();
    box.setText(text);
    box.setFocus();
    FieldLayout *layout = layoutOf(box);
    // In the middle of a segment, and at a cut between two (the second segment starts after a blank).
    for (const int crlf : {400002, 8 + 65536}) {
        box.setSelStart(crlf);
        box.viewport()->repaint();
        const int line = box.GetLineFromChar(crlf);
        const double height = layout->documentSize().height();
        QTest::keyClicks(&box, QStringLiteral("XYZ"));
        text.insert(crlf, QStringLiteral("XYZ"));
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.SelStart(), crlf + 3);
        box.viewport()->repaint();
        // The typed text stays on its line, the paragraph keeps its height but for a line at most, and
        // the caret is where a click finds it.
        QCOMPARE(box.GetLineFromChar(crlf + 3), line);
        QVERIFY(qAbs(layout->documentSize().height() - height) <= 40);
        const QRect r = box.caretRect();
        QVERIFY(box.viewport()->rect().contains(r.center()));
        QCOMPARE(box.cursorForPosition(r.center()).position(), box.textCursor().position());
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClick(&box, Qt::Key_Delete);
        text.remove(crlf + 1, 2);
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.SelStart(), crlf + 1);
        // The two deletions side by side are one step, as in Qt's field; the typing is the next.
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        text.insert(crlf + 1, QStringLiteral("YZ"));
        QCOMPARE(box.Text(), text);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        text.remove(crlf, 3);
        QCOMPARE(box.Text(), text);
    }
    QCOMPARE(box.document()->findBlockByNumber(1).layout()->lineCount(), 0);
}

void TestFieldLayout::hugeParagraphLoadedFromAFile()
{
    // A kept text with one huge paragraph, loaded as the start does: the field asks for the caret while
    // the document is still reporting the change, and must not lay a segment out twice at once.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gross.rtf"));
    // More segments than the field keeps laid out.
    const QString text = QStringLiteral("wort ").repeated(2000000);
    {
        RichTextBox writer;
        writer.setText(text);
        QVERIFY(writer.SaveFile(path, RichTextBox::rtfRTF));
    }
    RichTextBox box;
    prepare(box, 20);
    box.setFocus();
    QVERIFY(box.LoadFile(path, RichTextBox::rtfRTF));
    box.setSelStart(400002);
    box.viewport()->repaint();
    QCOMPARE(box.Text(), text);
    QVERIFY(box.viewport()->rect().contains(box.caretRect().center()));
}

void TestFieldLayout::qtsCursorSeesTheTypedText()
{
    // Typing in a huge paragraph keeps its text from Qt's cursor code; what is done by words afterwards
    // (Ctrl+Backspace, a double click) sees the text as typed. A split by Return into two huge paragraphs,
    // joined again by Backspace, gives back the text and the caret.
    RichTextBox box;
    prepare(box, 20);
    QString text = QStringLiteral("wort ").repeated(460000);
    box.setText(text);
    box.setFocus();
    const int mid = 1150000; // after a blank
    box.setSelStart(mid);
    QTest::keyClicks(&box, QStringLiteral("ab cd"));
    QTest::keyClick(&box, Qt::Key_Backspace, Qt::ControlModifier);
    text.insert(mid, QStringLiteral("ab "));
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), mid + 3);
    // A double click selects the typed word, from blank to blank.
    box.setSelStart(mid + 1);
    box.viewport()->repaint();
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, box.caretRect().center());
    QCOMPARE(box.SelText(), QStringLiteral("ab"));
    box.setSelStart(mid + 3);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box.SelLength(), text.size() - mid - 3);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(box.SelStart(), 0);
    QCOMPARE(box.SelLength(), 0);
    box.setSelStart(mid + 3);

    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.document()->blockCount(), 2);
    QVERIFY(FieldLayout::isSegmented(box.document()->lastBlock()));
    QCOMPARE(box.Text(), QString(text).insert(mid + 3, QStringLiteral("\r\n")));
    QCOMPARE(box.SelStart(), mid + 5);
    QCOMPARE(box.GetLineFromChar(mid + 5), box.GetLineFromChar(mid + 2) + 1);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), mid + 3);
    box.viewport()->repaint();
    QCOMPARE(box.cursorForPosition(box.caretRect().center()).position(), mid + 3);
    // Typing keeps the line count of the paragraph as it is now.
    const int line = box.GetLineFromChar(mid + 3);
    QTest::keyClicks(&box, QStringLiteral("xy"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.GetLineFromChar(mid + 4), line);
    QCOMPARE(box.Text(), QString(text).insert(mid + 3, QLatin1Char('x')));
}

void TestFieldLayout::returnAndBackspaceAroundASegmentCut()
{
    // Return splits a huge paragraph and Backspace joins it again, at a cut between two segments, beside
    // it and in the middle (where both parts are huge): the text, the caret, the line numbers and the
    // place a click finds stay as in any paragraph.
    RichTextBox box;
    prepare(box, 20);
    const QString text = QStringLiteral("wort ").repeated(460000);
    box.setText(text);
    box.setFocus();
    for (const int at : {65535, 65533, 65537, 131070, 1150000}) {
        const QString where = QString::number(at);
        box.setSelStart(at);
        box.viewport()->repaint();
        const int line = box.GetLineFromChar(at);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.Text(), QString(text).insert(at, QStringLiteral("\r\n")));
        QCOMPARE(box.SelStart(), at + 2);
        QCOMPARE(box.document()->blockCount(), 2);
        box.viewport()->repaint();
        QCOMPARE(box.GetLineFromChar(at + 2), box.GetLineFromChar(at - 1) + 1);
        QVERIFY2(box.GetLineFromChar(at + 2) <= line + 1, qPrintable(where));
        QRect r = box.caretRect();
        QVERIFY2(box.viewport()->rect().contains(r.center()), qPrintable(where));
        QCOMPARE(box.cursorForPosition(r.center()).position(), at + 1);
        QCOMPARE(clickAt(box, r.center() + QPoint(1, 0)), at + 1);

        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.SelStart(), at);
        QCOMPARE(box.document()->blockCount(), 1);
        box.viewport()->repaint();
        QCOMPARE(box.GetLineFromChar(at), line);
        r = box.caretRect();
        QVERIFY2(box.viewport()->rect().contains(r.center()), qPrintable(where));
        QCOMPARE(box.cursorForPosition(r.center()).position(), at);
        QCOMPARE(clickAt(box, r.center() + QPoint(1, 0)), at);
        // Typing goes on where the caret is.
        QTest::keyClick(&box, Qt::Key_X);
        QCOMPARE(box.Text(), QString(text).insert(at, QLatin1Char('x')));
        QTest::keyClick(&box, Qt::Key_Backspace);
    }
    QCOMPARE(box.Text(), text);

    // Undone and done again; joined by Delete at the first part's end.
    const int mid = 1150000;
    box.setSelStart(mid);
    box.viewport()->repaint();
    const int line = box.GetLineFromChar(mid);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), mid);
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box.Text(), QString(text).insert(mid, QStringLiteral("\r\n")));
    QCOMPARE(box.GetLineFromChar(mid + 2), box.GetLineFromChar(mid - 1) + 1);
    box.setSelStart(mid);
    box.viewport()->repaint();
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.SelStart(), mid);
    box.viewport()->repaint();
    QCOMPARE(box.GetLineFromChar(mid), line);
    QCOMPARE(box.cursorForPosition(box.caretRect().center()).position(), mid);
}

void TestFieldLayout::hugeParagraphFromRtfIsHitAtItsCaret()
{
    // A huge paragraph with the fonts and paragraph formats of an RTF file (its lines are not as high as
    // the field's font would make them): a click on the caret finds the caret's position, around the
    // cuts between segments and at the end.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absatz.rtf"));
    const QByteArray words = QByteArray("Der Satz ist etwas l\\'e4nger, damit er umbricht. ").repeated(30000);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\f0\\fs24 Titel\\par\n"
                "\\pard\\fi720\\li360\\sb240\\qj " +
                words + "\\par\n}");
    }
    RichTextBox box;
    prepare(box, 20);
    box.setFocus();
    QVERIFY(box.LoadFile(path, RichTextBox::rtfRTF));
    const QTextBlock huge = box.document()->findBlockByNumber(1);
    QVERIFY(FieldLayout::isSegmented(huge));
    const int length = huge.length() - 1;
    QList<int> probes{0, 1, 400001, length - 1, length};
    for (int cut = 65536; cut < length; cut += 5 * 65536) {
        for (int d = -40; d < 40; d += 9)
            probes << cut + d;
    }
    for (const int in : std::as_const(probes)) {
        const int pos = huge.position() + in;
        box.setSelStart(box.toCrLfPos(pos));
        box.viewport()->repaint();
        const QRect r = box.caretRect();
        QVERIFY2(box.viewport()->rect().contains(r.center()), qPrintable(QString::number(in)));
        QCOMPARE(box.cursorForPosition(r.center()).position(), pos);
        QCOMPARE(clickAt(box, r.center()), pos);
    }
}

void TestFieldLayout::typingInAHugeParagraphBreaksLinesAsInAnOrdinaryOne()
{
    // Typing re-makes only a few thousand characters around the caret: the lines there break as in an
    // ordinary paragraph of the same text, key after key, and a click still finds the caret.
    RichTextBox big, small;
    prepareHugeAndHead(big, small);
    if (QTest::currentTestFailed())
        return;
    FieldLayout *layout = layoutOf(big);
    for (const int at : {30004, 40000, 2000}) {
        for (RichTextBox *box : {&big, &small}) {
            box->setFocus();
            box->setSelStart(at);
            box->viewport()->repaint();
        }
        const QList<std::pair<Qt::Key, QString>> keys{
            {Qt::Key_W, QStringLiteral("w")},
            {Qt::Key_Space, QStringLiteral(" ")},
            {Qt::Key_A, QStringLiteral("a")},
            {Qt::Key_Backspace, QString()},
            {Qt::Key_Backspace, QString()},
            {Qt::Key_Delete, QString()},
            {Qt::Key_X, QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")}};
        for (const auto &[key, text] : keys) {
            QTest::keyClick(&big, key, {}, 0);
            QTest::keyClick(&small, key, {}, 0);
            if (text.size() > 1) {
                QTest::keyClicks(&big, text.mid(1));
                QTest::keyClicks(&small, text.mid(1));
            }
            big.viewport()->repaint();
            small.viewport()->repaint();
            const int pos = small.textCursor().position();
            QCOMPARE(big.textCursor().position(), pos);
            QCOMPARE(big.caretRect().left(), small.caretRect().left());
            // The lines around the caret start where they start in the ordinary paragraph.
            for (const int d : {-1500, -200, 0, 200, 1500}) {
                QTextCursor c(small.document());
                c.setPosition(pos + d);
                QCOMPARE(layout->lineEdge(pos + d, false),
                         c.block().position() + c.block().layout()->lineForTextPosition(pos + d).textStart());
            }
            QCOMPARE(big.cursorForPosition(big.caretRect().center()).position(), pos);
        }
    }
    QCOMPARE(big.document()->firstBlock().text().left(small.document()->firstBlock().length() - 1),
             small.document()->firstBlock().text());
}

void TestFieldLayout::linesAsQtLaysThemOut_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("formatted"); // the text carries the font as a character format (as RTF does)
    // The Nimbus fonts have a negative line gap: the paragraph ends lower than its lines' pitch says.
    QTest::newRow("Nimbus Roman 20") << "Nimbus Roman" << 20.0 << false;
    QTest::newRow("Nimbus Roman 20.25") << "Nimbus Roman" << 20.25 << false;
    QTest::newRow("Nimbus Roman 20.5 formatted") << "Nimbus Roman" << 20.5 << true;
    QTest::newRow("Nimbus Roman 11") << "Nimbus Roman" << 11.0 << false;
    QTest::newRow("Nimbus Sans 20") << "Nimbus Sans" << 20.0 << false;
    QTest::newRow("Nimbus Sans 12 formatted") << "Nimbus Sans" << 12.0 << true;
    QTest::newRow("Nimbus Mono PS 10") << "Nimbus Mono PS" << 10.0 << false;
    QTest::newRow("Nimbus Mono PS 20") << "Nimbus Mono PS" << 20.0 << false;
    QTest::newRow("DejaVu Serif 20") << "DejaVu Serif" << 20.0 << false;
    QTest::newRow("DejaVu Sans 9") << "DejaVu Sans" << 9.0 << false;
    QTest::newRow("DejaVu Sans Mono 14") << "DejaVu Sans Mono" << 14.0 << false;
}

void TestFieldLayout::linesAsQtLaysThemOut()
{
    // Every line starts, breaks and stands where Qt's own layout of the same document puts it, and the
    // document is as tall.
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, formatted);
    RichTextBox box;
    box.resize(777, 620);
    QFont f(family);
    f.setPointSizeF(points);
    if (!formatted)
        box.document()->setDefaultFont(f);
    QString text;
    for (int i = 0; i < 12; ++i) {
        text += i % 3 == 1 ? QStringLiteral("Zeile %1\r\n").arg(i)
                           : QStringLiteral("Absatz %1: Ein Satz, der so lang ist, dass er in dieser Breite "
                                            "auf mehr als eine Zeile umbricht, und noch etwas mehr.\r\n")
                                 .arg(i);
    }
    text += QStringLiteral("\r\nEnde");
    box.setText(text);
    if (formatted) {
        QTextCursor all(box.document());
        all.select(QTextCursor::Document);
        QTextCharFormat cf;
        cf.setFont(f, QTextCharFormat::FontPropertiesAll);
        all.mergeCharFormat(cf);
    }
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.viewport()->repaint();

    QScopedPointer<QTextDocument> qt(box.document()->clone());
    qt->setDefaultFont(box.document()->defaultFont());
    qt->setDocumentMargin(box.document()->documentMargin());
    qt->setDefaultTextOption(box.document()->defaultTextOption());
    qt->setPageSize(box.document()->pageSize());
    QAbstractTextDocumentLayout *own = box.document()->documentLayout();
    QAbstractTextDocumentLayout *theirs = qt->documentLayout();
    QVERIFY(!qobject_cast<FieldLayout *>(theirs));
    QTextBlock b = box.document()->begin();
    for (QTextBlock q = qt->begin(); q.isValid(); q = q.next(), b = b.next()) {
        QVERIFY(b.isValid());
        const double top = own->blockBoundingRect(b).top();
        QCOMPARE(top, theirs->blockBoundingRect(q).top());
        const QTextLayout *ql = q.layout();
        const QTextLayout *bl = b.layout();
        QCOMPARE(bl->lineCount(), ql->lineCount());
        for (int i = 0; i < ql->lineCount(); ++i) {
            const QTextLine ol = bl->lineAt(i);
            const QTextLine tl = ql->lineAt(i);
            QCOMPARE(ol.textStart(), tl.textStart());
            QCOMPARE(ol.textLength(), tl.textLength());
            QCOMPARE(bl->position() + ol.position() + QPointF(0, top), ql->position() + tl.position());
            QCOMPARE(ol.height(), tl.height());
        }
    }
    QVERIFY(!b.isValid());
    QCOMPARE(own->documentSize(), theirs->documentSize());
}

void TestFieldLayout::undoInAHugeParagraphGroupsAsQt()
{
    // Undo and redo take back the same steps as in Qt's own field: two deletions one after the other are
    // one step.
    RichTextBox big;
    QTextEdit qt;
    big.resize(777, 620);
    qt.resize(777, 620);
    const QString text = QStringLiteral("wort ein längeres Wort, und noch eines ").repeated(30000);
    big.setText(text);
    big.document()->clearUndoRedoStacks(); // as setPlainText leaves them
    qt.setPlainText(text);
    QVERIFY(FieldLayout::isSegmented(big.document()->firstBlock()));
    const auto caretTo = [&](int pos) {
        QTextCursor c = qt.textCursor();
        c.setPosition(pos);
        qt.setTextCursor(c);
        big.setSelStart(pos);
    };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(&big, k, m);
        QTest::keyClick(&qt, k, m);
        QCOMPARE(big.document()->toPlainText(), qt.toPlainText());
        QCOMPARE(big.textCursor().position(), qt.textCursor().position());
    };
    caretTo(34);
    key(Qt::Key_Backspace);
    caretTo(0);
    caretTo(33); // the character that stood at 34
    key(Qt::Key_Delete);
    caretTo(0);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(big.document()->toPlainText(), text);
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    // Delete, Delete, Backspace, then typing.
    caretTo(100);
    key(Qt::Key_Delete);
    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);
    key(Qt::Key_A);
    key(Qt::Key_B);
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Z, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Y, Qt::ControlModifier);
}

void TestFieldLayout::hitWhileTheWidthChanges_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("words") << QStringLiteral("Ein Satz mit Worten, der umbricht. ").repeated(40);
    QTest::newRow("huge") << QStringLiteral("wort ").repeated(230000);
}

void TestFieldLayout::hitWhileTheWidthChanges()
{
    // The size a hit reports, once the paragraph hit is laid out, makes the field's scroll bar come or go:
    // the width changes and every paragraph's lines are dropped while the hit is being found. The hit
    // still finds a position in the document.
    QTextDocument doc;
    auto *layout = new FieldLayout(&doc);
    doc.setDocumentLayout(layout);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSize(20);
    doc.setDefaultFont(f);
    doc.setPageSize(QSizeF(600, -1));
    QFETCH(QString, paragraph);
    doc.setPlainText((paragraph + QStringLiteral("\n")).repeated(30));
    bool narrowed = false;
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [&] {
        if (!narrowed) {
            narrowed = true;
            doc.setPageSize(QSizeF(585, -1));
        }
    });
    const double height = layout->documentSize().height();
    for (const double y : {height / 2, height / 3, height - 10, 10.0}) {
        narrowed = false;
        for (const auto accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
            const int hit = layout->hitTest(QPointF(100, y), accuracy);
            QVERIFY(hit >= (accuracy == Qt::ExactHit ? -1 : 0));
            QVERIFY(hit < doc.characterCount());
        }
        doc.setPageSize(QSizeF(600, -1));
    }
}

void TestFieldLayout::repeatedPageSizeKeepsLaidOutLines()
{
    // The editor repeats the page size on every resize: the paragraphs laid out keep their lines and
    // heights instead of going back to estimates, which would move the text under the view.
    QTextDocument doc;
    auto *layout = new FieldLayout(&doc);
    doc.setDocumentLayout(layout);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSize(12);
    doc.setDefaultFont(f);
    doc.setPageSize(QSizeF(400, -1));
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Wort ").repeated(i % 37 + 1) + QStringLiteral("Mmmmmmmm ").repeated(i % 5) +
                u'\n';
    doc.setPlainText(text);
    layout->prepareView(0, 3000);
    const int laidOut = layout->laidOutBlocks();
    QVERIFY(laidOut > 10 && laidOut < doc.blockCount() / 2);
    // An edit far below gives the document a new revision.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("x"));
    const qint64 lines = layout->lineCount();
    const double height = layout->documentSize().height();
    doc.setPageSize(QSizeF(400, -1));
    QCOMPARE(layout->lineCount(), lines);
    QCOMPARE(layout->documentSize().height(), height);
}

namespace
{
// The field and Qt's own field, of the same size, font and margin, with the same text.
void prepareWithQts(RichTextBox &box, QTextEdit &qt, const QString &text)
{
    prepare(box, 20);
    qt.setAcceptRichText(false);
    qt.resize(box.size());
    qt.document()->setDefaultFont(box.document()->defaultFont());
    qt.document()->setDocumentMargin(box.document()->documentMargin());
    qt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&qt));
    box.setText(text);
    qt.setPlainText(text);
    QVERIFY(FieldLayout::isSegmented(box.document()->firstBlock()));
    QCOMPARE(box.document()->pageSize().width(), qt.document()->pageSize().width());
}

// Where Qt's field starts the line holding `pos`.
int qtLineStart(QTextEdit &qt, int pos)
{
    const QTextBlock block = qt.document()->findBlock(pos);
    const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
    return line.isValid() ? block.position() + line.textStart() : -1;
}
} // namespace

void TestFieldLayout::typingInALongParagraphKeepsQtsLines_data()
{
    // One paragraph of 150 K characters (laid out in parts, a few thousand characters around the caret
    // again per key): words of any length with punctuation, and a run without break opportunity.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("places");
    QString words;
    std::mt19937 rng(7);
    const QStringList pool{QStringLiteral("ein"),
                           QStringLiteral("Wort,"),
                           QStringLiteral("längeres"),
                           QStringLiteral("Satz."),
                           QStringLiteral("und"),
                           QStringLiteral("Vorlesen"),
                           QStringLiteral("Sprachausgabe"),
                           QStringLiteral("(kurz)"),
                           QStringLiteral("x"),
                           QStringLiteral("Donaudampfschifffahrt"),
                           QStringLiteral("über-all")};
    while (words.size() < 150000)
        words += pool.at(int(rng() % pool.size())) + QLatin1Char(' ');
    QTest::newRow("words") << words << QList<int>{75000, 65530, 131075, 149000, 40};
    QTest::newRow("one run") << QString(150000, QLatin1Char('x')) << QList<int>{75000, 65540};
}

void TestFieldLayout::typingInALongParagraphKeepsQtsLines()
{
    // Keys typed in the field and in Qt's own field of the same size, font and text: after every key
    // both hold the same text and caret, and the lines start at the same places around the caret, far
    // behind it and at the end.
    QFETCH(QString, text);
    QFETCH(QList<int>, places);
    RichTextBox box;
    QTextEdit qt;
    prepareWithQts(box, qt, text);
    if (QTest::currentTestFailed())
        return;
    const QList<std::pair<Qt::Key, QString>> keys{{Qt::Key_W, QStringLiteral("w")},
                                                  {Qt::Key_Space, QStringLiteral(" ")},
                                                  {Qt::Key_L, QStringLiteral("langeswort")},
                                                  {Qt::Key_Backspace, QString()},
                                                  {Qt::Key_Backspace, QString()},
                                                  {Qt::Key_Delete, QString()},
                                                  {Qt::Key_Delete, QString()},
                                                  {Qt::Key_Return, QString()},
                                                  {Qt::Key_B, QStringLiteral("b")},
                                                  {Qt::Key_Backspace, QString()},
                                                  {Qt::Key_Backspace, QString()},
                                                  {Qt::Key_Space, QStringLiteral(" ")},
                                                  {Qt::Key_Z, QStringLiteral("z")},
                                                  {Qt::Key_Backspace, QString()},
                                                  {Qt::Key_Backspace, QString()}};
    for (const int place : places) {
        for (QTextEdit *field : {static_cast<QTextEdit *>(&box), &qt}) {
            field->setFocus();
            QTextCursor c = field->textCursor();
            c.setPosition(place);
            field->setTextCursor(c);
            field->viewport()->repaint();
        }
        for (int k = 0; k < keys.size(); ++k) {
            const auto &[key, typed] = keys.at(k);
            for (QTextEdit *field : {static_cast<QTextEdit *>(&box), &qt}) {
                if (typed.size() > 1)
                    QTest::keyClicks(field, typed);
                else
                    QTest::keyClick(field, key);
                field->viewport()->repaint();
            }
            const QString what = QStringLiteral("at %1, key %2").arg(place).arg(k);
            QVERIFY2(box.document()->toRawText() == qt.document()->toRawText(), qPrintable(what));
            const int pos = qt.textCursor().position();
            QCOMPARE(box.textCursor().position(), pos);
            const int end = qt.document()->characterCount() - 1;
            for (const int p : {pos - 2000, pos - 90, pos - 1, pos, pos + 1, pos + 90, pos + 700, pos + 5000,
                                pos + 40000, end - 100, end}) {
                if (p < 0 || p > end)
                    continue;
                QVERIFY2(lineStartAt(box, p) == qtLineStart(qt, p),
                         qPrintable(what + QStringLiteral(", line at %1: %2, not %3")
                                               .arg(p)
                                               .arg(lineStartAt(box, p))
                                               .arg(qtLineStart(qt, p))));
            }
            QCOMPARE(box.caretRect().left(), qt.cursorRect().left());
        }
    }
    // The line count of the paragraph as Qt counts it, once the field has laid out the lines up to the end.
    lineStartAt(box, box.document()->characterCount() - 1);
    int qtLines = 0;
    for (QTextBlock b = qt.document()->begin(); b.isValid(); b = b.next())
        qtLines += b.layout()->lineCount();
    QCOMPARE(box.GetLineFromChar(box.TextLength()), qtLines - 1);
}

void TestFieldLayout::shortenedFirstWordGoesUpAsInQt()
{
    // Long words around the place where the field cuts a long paragraph into parts: deleting the first
    // word of the line there letter by letter (behind its first two) lets what is left of it go up to
    // the line before, as in Qt's field, although that line belongs to the part before.
    QString text = QStringLiteral("Wort und Satz. ").repeated(4200);
    while (text.size() < 68000)
        text += QStringLiteral("Donaudampfschifffahrt ");
    text += QStringLiteral("Wort und Satz. ").repeated(4000);
    RichTextBox box;
    QTextEdit qt;
    prepareWithQts(box, qt, text);
    if (QTest::currentTestFailed())
        return;
    // The field cuts before the first line that starts 64 K characters or more into the paragraph.
    int cut = 65536;
    while (qtLineStart(qt, cut) != cut)
        ++cut;
    for (QTextEdit *field : {static_cast<QTextEdit *>(&box), &qt}) {
        field->setFocus();
        QTextCursor c = field->textCursor();
        c.setPosition(cut + 2);
        field->setTextCursor(c);
        field->viewport()->repaint();
    }
    for (int k = 0; k < 19; ++k) {
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClick(&qt, Qt::Key_Delete);
        box.viewport()->repaint();
        for (const int p : {cut - 30, cut, cut + 1, cut + 40})
            QCOMPARE(lineStartAt(box, p), qtLineStart(qt, p));
        QCOMPARE(box.caretRect().topLeft(), qt.cursorRect().topLeft());
    }
    QCOMPARE(box.document()->toRawText(), qt.document()->toRawText());
    QVERIFY(qtLineStart(qt, cut) < cut); // what is left went up
}

void TestFieldLayout::justifiedLongParagraphAsInQt()
{
    // A justified long paragraph: its lines around 64 K characters in (where the field would cut a
    // paragraph into parts) are justified as in Qt's field, and its last line is not.
    const QString text =
        QStringLiteral("Ein Satz mit Wörtern verschiedener Länge, Donaudampfschifffahrt. ").repeated(2000);
    RichTextBox box;
    QTextEdit qt;
    prepareWithQts(box, qt, text);
    if (QTest::currentTestFailed())
        return;
    for (QTextEdit *field : {static_cast<QTextEdit *>(&box), &qt}) {
        QTextCursor c(field->document());
        QTextBlockFormat bf;
        bf.setAlignment(Qt::AlignJustify);
        c.setBlockFormat(bf);
    }
    box.viewport()->repaint();
    qt.viewport()->repaint();
    const int end = qt.document()->characterCount() - 1;
    // Around every line start near where the field cuts the paragraph.
    QList<int> probes{10, end - 3, end};
    for (int p = 65300; p < 65800; ++p) {
        if (qtLineStart(qt, p) == p)
            probes << p - 2 << p + 1;
    }
    FieldLayout *layout = layoutOf(box);
    for (const int p : std::as_const(probes)) {
        QTextCursor c(qt.document());
        c.setPosition(p);
        const QRectF there = layout->caretRect(p);
        const QRect qtThere =
            qt.cursorRect(c).translated(qt.horizontalScrollBar()->value(), qt.verticalScrollBar()->value());
        QVERIFY2(qAbs(there.left() - qtThere.left()) <= 1, qPrintable(QString::number(p)));
    }
}

void TestFieldLayout::longParagraphMovesAsQtsField()
{
    // Moves by characters and words, Delete and a double click in a paragraph cut into parts go where
    // they go in Qt's field: over punctuation, a letter with a combining accent and a character outside
    // the 16-bit range.
    QString text;
    std::mt19937 rng(11);
    const QStringList pool{
        QStringLiteral("Wort,"),        QStringLiteral("(a+b)=c;"),  QStringLiteral("Cafe\u0301"),
        QStringLiteral("x\U0001F600y"), QStringLiteral("über-all"),  QStringLiteral("Satz..."),
        QStringLiteral("und"),          QStringLiteral("\"Zitat\""), QStringLiteral("a")};
    while (text.size() < 100000)
        text += pool.at(int(rng() % pool.size())) + QStringLiteral("  ").left(1 + int(rng() % 2));
    RichTextBox box;
    QTextEdit qt;
    prepareWithQts(box, qt, text);
    if (QTest::currentTestFailed())
        return;
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Right, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Left, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier}};
    for (int start = 70000; start < 70400; start += 23) {
        for (QTextEdit *field : {static_cast<QTextEdit *>(&box), &qt}) {
            field->setFocus();
            QTextCursor c = field->textCursor();
            c.setPosition(start);
            field->setTextCursor(c);
        }
        for (int k = 0; k < keys.size(); ++k) {
            QTest::keyClick(&box, keys.at(k).first, keys.at(k).second);
            QTest::keyClick(&qt, keys.at(k).first, keys.at(k).second);
            const QString what = QStringLiteral("from %1, key %2").arg(start).arg(k);
            QVERIFY2(box.textCursor().position() == qt.textCursor().position() &&
                         box.textCursor().anchor() == qt.textCursor().anchor(),
                     qPrintable(what + QStringLiteral(": %1 %2, not %3 %4")
                                           .arg(box.textCursor().anchor())
                                           .arg(box.textCursor().position())
                                           .arg(qt.textCursor().anchor())
                                           .arg(qt.textCursor().position())));
        }
        QCOMPARE(box.document()->toRawText(), qt.document()->toRawText());
        // A double click on the caret selects the same word.
        box.viewport()->repaint();
        qt.viewport()->repaint();
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, box.caretRect().center() + QPoint(1, 0));
        QTest::mouseDClick(qt.viewport(), Qt::LeftButton, {}, qt.cursorRect().center() + QPoint(1, 0));
        QCOMPARE(box.textCursor().selectedText(), qt.textCursor().selectedText());
    }
}

void TestFieldLayout::longParagraphShowsItsStartAloneWithQtsLines()
{
    // A paragraph of 900 K characters, words and a run without break opportunity: showing its start
    // lays out little more than the part in view, and the lines found later anywhere, reached by a jump
    // to the end first, start where Qt's own field starts them.
    QString text;
    std::mt19937 rng(11);
    const QStringList pool{QStringLiteral("ein"), QStringLiteral("Wort,"), QStringLiteral("Sprachausgabe"),
                           QStringLiteral("x"), QStringLiteral("über-all")};
    while (text.size() < 388000)
        text += pool.at(int(rng() % pool.size())) + QLatin1Char(' ');
    text += QString(20000, QChar(0x2018)); // over a cut near 6 x 64 K
    while (text.size() < 900000)
        text += pool.at(int(rng() % pool.size())) + QLatin1Char(' ');
    RichTextBox box;
    QTextEdit qt;
    prepareWithQts(box, qt, text);
    if (QTest::currentTestFailed())
        return;
    box.viewport()->repaint();
    const qint64 laidOut = layoutOf(box)->segmentCharsLaidOut();
    QVERIFY2(laidOut < 300000, qPrintable(QString::number(laidOut)));
    const int end = int(text.size());
    for (const int p : {end, end - 3000, 450000, 393000, 398000, 65536, 131072, 0}) {
        QVERIFY2(lineStartAt(box, p) == qtLineStart(qt, p),
                 qPrintable(QStringLiteral("line at %1: %2, not %3")
                                .arg(p)
                                .arg(lineStartAt(box, p))
                                .arg(qtLineStart(qt, p))));
    }
    int qtLines = 0;
    for (QTextBlock b = qt.document()->begin(); b.isValid(); b = b.next())
        qtLines += b.layout()->lineCount();
    QCOMPARE(box.GetLineFromChar(box.TextLength()), qtLines - 1);
}

QTEST_MAIN(TestFieldLayout)
#include "tst_fieldlayout.moc"
