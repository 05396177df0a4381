#include "platform/field/segmentedparagraphkeys.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/field/fieldlayout.h"
#include "platform/field/qtinternals.h"
#include "platform/field/segmentedtexthidden.h"

namespace vk
{

namespace
{
// The paragraph's text from `a` to `b` (document positions), read character by character: a cursor
// would ask the paragraph's own layout for its lines.
QString textAround(const QTextDocument *doc, int a, int b)
{
    QString text(b - a, Qt::Uninitialized);
    for (int k = a; k < b; ++k)
        text[k - a] = doc->characterAt(k);
    return text;
}

// Runs `find` on the text from `a` to `b` around `pos`, widening it until the answer lies inside it (or
// it holds the whole paragraph): characters and words end the same in a part of the text as in the whole
// paragraph, but for the part's own edges.
template <typename Find> auto nearbyText(const QTextBlock &block, int pos, Find find)
{
    const QTextDocument *doc = block.document();
    const int start = block.position();
    const int end = start + block.length() - 1;
    for (int reach = 256;; reach *= 4) {
        const int a = qMax(start, pos - reach);
        const int b = qMin(end, pos + reach);
        const auto [from, to] = find(textAround(doc, a, b), pos - a);
        if ((a + from > a || a == start) && (a + to < b || b == end))
            return std::pair{a + from, a + to};
    }
}
} // namespace

int paragraphCursorMove(const QTextBlock &block, int pos, bool forward, QTextLayout::CursorMode mode)
{
    const auto [from, to] = nearbyText(block, pos, [forward, mode](const QString &text, int rel) {
        QTextLayout tl(text);
        // The side it does not move to counts as inside the text.
        if (forward)
            return std::pair{1, tl.nextCursorPosition(rel, mode)};
        return std::pair{tl.previousCursorPosition(rel, mode), int(text.size()) - 1};
    });
    return forward ? to : from;
}

std::pair<int, int> paragraphWordAt(const QTextBlock &block, int pos)
{
    return nearbyText(block, pos, [](const QString &text, int rel) {
        QTextDocument local;
        local.setPlainText(text);
        QTextCursor c(&local);
        c.setPosition(rel);
        c.select(QTextCursor::WordUnderCursor);
        return std::pair{c.selectionStart(), c.selectionEnd()};
    });
}

bool segmentedParagraphKey(QTextEdit *field, QKeyEvent *event, double *lineX)
{
    auto *layout = qobject_cast<FieldLayout *>(field->document()->documentLayout());
    QTextCursor c = field->textCursor();
    if (!layout || !FieldLayout::isSegmented(c.block()))
        return false;
    const QTextDocument *doc = field->document();
    const int pos = c.position();
    const int last = doc->characterCount() - 1;
    const auto moveCaret = [field, last](int to, bool select) {
        QTextCursor moved = field->textCursor();
        const SegmentedTextHidden hidden(field->document(), {moved.position(), moved.anchor(), to});
        moved.setPosition(qBound(0, to, last), select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        field->setTextCursor(moved);
    };
    const auto is = [event](QKeySequence::StandardKey move, QKeySequence::StandardKey select, bool *sel) {
        if (event->matches(move)) {
            *sel = false;
            return true;
        }
        if (event->matches(select)) {
            *sel = true;
            return true;
        }
        return false;
    };
    bool sel = false;
    const bool vertical = is(QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, &sel) ||
                          is(QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, &sel) ||
                          is(QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, &sel) ||
                          is(QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, &sel);
    if (vertical) {
        const QRectF r = layout->caretRect(pos);
        if (*lineX < 0)
            *lineX = r.left();
        const double x = *lineX;
        const bool down =
            event->matches(QKeySequence::MoveToNextLine) || event->matches(QKeySequence::SelectNextLine) ||
            event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::SelectNextPage);
        const bool page = event->matches(QKeySequence::MoveToNextPage) ||
                          event->matches(QKeySequence::SelectNextPage) ||
                          event->matches(QKeySequence::MoveToPreviousPage) ||
                          event->matches(QKeySequence::SelectPreviousPage);
        // One line, as Qt moves through a paragraph: the line above or below at the same x. A page moves
        // by lines until a viewport's height is passed, and back by one, as in any paragraph.
        const auto step = [&](int from) {
            const QRectF at = layout->caretRect(from);
            const double y = at.center().y() + (down ? at.height() : -at.height());
            if (y < doc->documentMargin() || y > layout->documentSize().height() - doc->documentMargin())
                return from;
            const int hit = layout->hitTest(QPointF(x, y), Qt::FuzzyHit);
            return hit < 0 ? from : hit;
        };
        int to = step(pos);
        if (page) {
            double distance = 0;
            double lastY = r.top();
            int previous = pos;
            while (to != previous && distance < field->viewport()->height()) {
                const double top = layout->caretRect(to).top();
                distance += qAbs(top - lastY);
                lastY = top;
                previous = to;
                to = step(to);
            }
            if (to != previous) {
                to = previous;
                field->verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                               : QAbstractSlider::SliderPageStepSub);
            }
        }
        moveCaret(to < 0 ? pos : to, sel);
        *lineX = x;
        return true;
    }
    *lineX = -1;
    const bool home = is(QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, &sel);
    if (home || is(QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, &sel)) {
        moveCaret(layout->lineEdge(pos, !home), sel);
        return true;
    }
    // Qt moves by characters and words with the analysis of the whole paragraph's text: here by the same
    // rules from the text around the caret. At the paragraph's edge the caret goes on into the next or
    // previous one.
    const QTextBlock block = c.block();
    const int start = block.position();
    const int end = start + block.length() - 1;
    const auto move = [&](int p, bool forward, QTextLayout::CursorMode mode) {
        if (forward)
            return p >= end ? qMin(p + 1, last) : paragraphCursorMove(block, p, true, mode);
        return p <= start ? qMax(p - 1, 0) : paragraphCursorMove(block, p, false, mode);
    };
    if (is(QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, &sel)) {
        moveCaret(!sel && c.hasSelection() ? c.selectionEnd() : move(pos, true, QTextLayout::SkipCharacters),
                  sel);
        return true;
    }
    if (is(QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, &sel)) {
        moveCaret(!sel && c.hasSelection() ? c.selectionStart()
                                           : move(pos, false, QTextLayout::SkipCharacters),
                  sel);
        return true;
    }
    if (is(QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, &sel)) {
        moveCaret(move(pos, true, QTextLayout::SkipWords), sel);
        return true;
    }
    if (is(QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, &sel)) {
        moveCaret(move(pos, false, QTextLayout::SkipWords), sel);
        return true;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !field->isReadOnly() && !c.currentList()) {
        // As Qt splits a paragraph, but without a copy of the whole paragraph's text to see whether it is
        // empty (it is not: it is segmented).
        const SegmentedTextHidden hidden(field->document(), {pos, c.anchor(), 0, last});
        QTextBlockFormat bf = c.blockFormat();
        QTextCharFormat cf = c.charFormat();
        bf.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        if (bf.hasProperty(QTextFormat::HeadingLevel)) {
            bf.clearProperty(QTextFormat::HeadingLevel);
            cf = QTextCharFormat();
        }
        c.insertBlock(bf, cf);
        field->setTextCursor(c);
        return true;
    }
    if (event->matches(QKeySequence::Delete) && !c.hasSelection() && !field->isReadOnly()) {
        if (pos >= last)
            return true;
        const SegmentedTextHidden hidden(field->document(), {pos});
        // Removed as Qt's Delete removes a character: one step of its own, which undo merges with the
        // deletions next to it (removing a selection would be a step apart).
        qtinternals::removeAsDeleteKey(field->document(), pos,
                                       move(pos, true, QTextLayout::SkipCharacters) - pos);
        c.setPosition(pos);
        field->setTextCursor(c);
        return true;
    }
    return false;
}

} // namespace vk
