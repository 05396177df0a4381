#include "platform/field/segmentedparagraph.h"

#include <QPainter>
#include <QTextDocument>

#include <algorithm>

#include "platform/field/fieldlayout.h"

namespace vk
{

namespace
{
// Characters per segment.
constexpr int kSegment = 65536;
// Segments of one paragraph that keep their lines.
constexpr int kKeptSegments = 24;
// Characters before and after an edit that the segment re-made for it holds at least.
constexpr int kEditBefore = 1024;
constexpr int kEditAfter = 3072;

} // namespace

std::vector<SegmentedParagraph::Segment> SegmentedParagraph::cutRange(const QTextBlock &block, int from,
                                                                      int length) const
{
    // Cut after a blank near every 64 K characters (anywhere, but not inside a surrogate pair, where
    // there is none), reading only the characters around the cuts.
    const QTextDocument *doc = m_layout->document();
    const int base = block.position();
    std::vector<Segment> list;
    while (from < length) {
        int to = length;
        if (length - from > kSegment + kSegment / 2) {
            to = from + kSegment;
            int back = to;
            while (back > to - 4096 && !FieldLayout::breaksHere(doc->characterAt(base + back - 1)))
                --back;
            if (back > to - 4096)
                to = back;
            else if (doc->characterAt(base + to).isLowSurrogate())
                --to;
        }
        Segment g;
        g.start = from;
        g.length = to - from;
        g.height = m_layout->estimateLength(g.length, &g.lines);
        list.push_back(std::move(g));
        from = to;
    }
    return list;
}

bool SegmentedParagraph::applies(const QTextBlock &block)
{
    // A part's last line would not be justified as a line inside the paragraph: a justified paragraph is
    // cut only where it has to be.
    const int length = block.length() - 1;
    if (length <= kFrom)
        return false;
    if (length > kCutAnywhereFrom)
        return true;
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::Alignment align = bf.hasProperty(QTextFormat::BlockAlignment)
                                    ? bf.alignment()
                                    : block.document()->defaultTextOption().alignment();
    return !(align & Qt::AlignJustify);
}

std::unique_ptr<QTextLayout> SegmentedParagraph::layOut(const QTextBlock &block, int start, int length,
                                                        bool paragraphStart, double *height, int *lines) const
{
    // The text of a part read character by character: a cursor would ask the paragraph's own layout for
    // its lines, and a fragment's text is all of the fragment, tens of MB in a huge paragraph.
    const QTextDocument *doc = m_layout->document();
    const int base = block.position() + start;
    QString text;
    if (start == 0 && length == block.length() - 1) {
        text = block.text();
    } else {
        text = QString(length, Qt::Uninitialized);
        for (int k = 0; k < length; ++k)
            text[k] = doc->characterAt(base + k);
    }
    // The paragraph's character formats over the range.
    QList<QTextLayout::FormatRange> ranges;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int a = qMax(f.position(), base);
        const int b = qMin(f.position() + f.length(), base + length);
        if (b > a)
            ranges.append({a - base, b - a, f.charFormat()});
    }
    m_layout->m_segmentChars += length;
    auto tl = std::make_unique<QTextLayout>(text, doc->defaultFont());
    tl->setCacheEnabled(true);
    FieldLayout::cutIntoPieces(&ranges, length, start);
    tl->setFormats(ranges);
    *height = m_layout->layoutLines(block, tl.get(), text, 0, paragraphStart,
                                    start + length == block.length() - 1, lines);
    return tl;
}

void SegmentedParagraph::update(const QTextBlock &block)
{
    m_position = block.position();
    const int length = block.length() - 1;
    bool cut = m_length != length;
    for (const Segment &g : m_list)
        cut = cut || g.length > 2 * kSegment;
    if (!cut)
        return;
    if (cutAtLines(length)) {
        // Cut near every 64 K characters and laid out in order from the paragraph's start as far as it
        // is shown: each segment's last line goes on into the next one, which then starts where a line
        // starts (the lines of the whole paragraph). Showing its start lays out 64 K characters, not all.
        m_list = cutRange(block, 0, length);
        for (size_t i = 1; i < m_list.size(); ++i)
            m_list[i].atLine = true;
        m_list.front().reflow = m_list.size() > 1;
        m_length = length;
        sum(block);
        return;
    }
    std::vector<Segment> list = cutRange(block, 0, length);
    // Segments cut as before keep their lines (the paragraph changed elsewhere).
    for (Segment &g : list) {
        for (Segment &old : m_list) {
            if (old.start == g.start && old.length == g.length && m_length == length) {
                g = std::move(old);
                break;
            }
        }
    }
    m_list = std::move(list);
    m_length = length;
    sum(block);
}

void SegmentedParagraph::split(const QTextBlock &block, int rel, SegmentedParagraph *second)
{
    // Only the few lines around the split are made again, as for a typed key.
    if (!m_list.empty() && rel < m_length)
        cutAround(at(rel), rel);
    std::vector<Segment> a, b;
    for (Segment &g : m_list) {
        if (g.start + g.length <= rel) {
            a.push_back(std::move(g));
        } else if (g.start >= rel) {
            g.start -= rel;
            g.tail = g.tail >= 0 ? g.tail - rel : -1;
            g.second = g.second >= 0 ? g.second - rel : -1;
            b.push_back(std::move(g));
        } else {
            // Both parts are laid out again when shown.
            Segment x, y;
            x.start = g.start;
            x.length = rel - g.start;
            x.atLine = g.atLine;
            x.height = m_layout->estimateLength(x.length, &x.lines);
            y.length = g.start + g.length - rel;
            y.joinsBack = true;
            y.tail = g.tail > rel ? g.tail - rel : -1;
            y.height = m_layout->estimateLength(y.length, &y.lines);
            a.push_back(std::move(x));
            b.push_back(std::move(y));
        }
    }
    if (!b.empty()) {
        // Now a paragraph's first line: indented as one, and its lines start anew.
        b.front().layout.reset();
        b.front().atLine = false;
        b.front().reflow = true;
    }
    m_list = std::move(a);
    m_length = rel;
    m_position = block.position();
    if (second) {
        const QTextBlock next = block.next();
        second->m_list = std::move(b);
        second->m_length = next.length() - 1;
        second->m_position = next.position();
        if (applies(next))
            second->sum(next);
    }
    if (applies(block))
        sum(block);
}

void SegmentedParagraph::join(const QTextBlock &block, int rel, bool own, SegmentedParagraph *second)
{
    const int length = block.length() - 1;
    std::vector<Segment> a = own ? std::move(m_list) : cutRange(block, 0, rel);
    std::vector<Segment> b;
    if (second) {
        b = std::move(second->m_list);
        for (Segment &g : b) {
            g.start += rel;
            g.tail = g.tail >= 0 ? g.tail + rel : -1;
            g.second = g.second >= 0 ? g.second + rel : -1;
        }
    } else {
        b = cutRange(block, rel, length);
    }
    if (!b.empty()) {
        Segment &front = b.front();
        front.layout.reset(); // no longer the paragraph's first line
        if (!a.empty() && front.joinsBack && a.back().length + front.length <= 2 * kSegment) {
            // One segment again, as before the split.
            Segment &back = a.back();
            back.length += front.length;
            back.layout.reset();
            back.tail = front.tail;
            back.reflow = true;
            back.height = m_layout->estimateLength(back.length, &back.lines);
            b.erase(b.begin());
        } else {
            front.joinsBack = false;
            if (!a.empty() && cutAtLines(length)) {
                // The first part's last line goes on into the second part's text.
                front.atLine = true;
                front.reflow = true;
                a.back().reflow = true;
                a.back().tail = -1;
                a.back().layout.reset();
            }
        }
    }
    a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    m_list = std::move(a);
    m_length = length;
    m_position = block.position();
    sum(block);
}

void SegmentedParagraph::sum(const QTextBlock &block) const
{
    const QTextBlockFormat bf = block.blockFormat();
    double h = bf.topMargin() + bf.bottomMargin();
    qint64 lines = 0;
    for (const Segment &g : m_list) {
        h += g.height;
        lines += g.lines;
    }
    m_layout->setBlockSize(block.blockNumber(), h, int(qMin<qint64>(lines, 1000000000)));
}

size_t SegmentedParagraph::at(int inBlock) const
{
    size_t lo = 0, hi = m_list.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (m_list[mid].start <= inBlock)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

double SegmentedParagraph::top(const QTextBlock &block, size_t i) const
{
    double y = block.blockFormat().topMargin();
    for (size_t k = 0; k < i; ++k)
        y += m_list[k].height;
    return y;
}

size_t SegmentedParagraph::atY(double y) const
{
    size_t i = 0;
    double top = 0;
    while (i + 1 < m_list.size() && top + m_list[i].height <= y) {
        top += m_list[i].height;
        ++i;
    }
    return i;
}

QTextLayout *SegmentedParagraph::laidOut(const QTextBlock &block, size_t i)
{
    Segment &g = m_list[i];
    g.used = ++m_layout->m_useClock;
    if (g.layout)
        return g.layout.get();
    g.layout = layOut(block, g.start, g.length, i == 0, &g.height, &g.lines);
    while (m_list[i].reflow)
        flowOn(block, i);
    Segment &made = m_list[i];
    QTextLayout *tl = made.layout.get();
    if (tl->lineCount() > 0)
        made.tail = made.start + tl->lineAt(tl->lineCount() - 1).textStart();
    made.second = tl->lineCount() > 1 ? made.start + tl->lineAt(1).textStart() : -1;
    // Only the segments used last keep their lines.
    int kept = 0;
    for (const Segment &o : m_list)
        kept += o.layout ? 1 : 0;
    while (kept > kKeptSegments) {
        auto oldest = m_list.end();
        for (auto it = m_list.begin(); it != m_list.end(); ++it) {
            if (it->layout && (oldest == m_list.end() || it->used < oldest->used))
                oldest = it;
        }
        oldest->layout.reset();
        --kept;
    }
    sum(block);
    return tl;
}

void SegmentedParagraph::flowOn(const QTextBlock &block, size_t i)
{
    // Segment i, laid out after an edit before its end, meets the next segment where a line starts when
    // its last line starts where it started before (the text from there on is the same, so the line
    // ends where it ended). Otherwise its last line goes on into the next segment, which is checked in
    // turn when it is laid out.
    Segment &g = m_list[i];
    g.reflow = false;
    const QTextLayout *tl = g.layout.get();
    const int count = tl->lineCount();
    if (i + 1 >= m_list.size() || !m_list[i + 1].atLine || count == 0)
        return;
    const QTextLine lastLine = tl->lineAt(count - 1);
    const int last = g.start + lastLine.textStart();
    if (last == g.tail)
        return;
    // A long next segment laid out before is cut where its lines start a little after its start, so
    // that only that first part is laid out again.
    if (m_list[i + 1].layout)
        cutAround(i + 1, m_list[i + 1].start);
    Segment &own = m_list[i];
    Segment &next = m_list[i + 1];
    if (count == 1) {
        // Its only line goes on: the next segment joins it, and the joined one is checked as it was.
        own.length += next.length;
        own.tail = next.tail;
        m_list.erase(m_list.begin() + qsizetype(i) + 1);
        Segment &joined = m_list[i];
        joined.layout = layOut(block, joined.start, joined.length, i == 0, &joined.height, &joined.lines);
        joined.reflow = true;
        return;
    }
    const int moved = own.start + own.length - last;
    next.height += own.height - lastLine.y();
    next.lines += 1;
    next.start = last;
    next.second = -1;
    next.length += moved;
    next.layout.reset();
    next.reflow = true;
    own.length -= moved;
    own.layout = layOut(block, own.start, own.length, i == 0, &own.height, &own.lines);
}

void SegmentedParagraph::settle(const QTextBlock &block, int inBlock)
{
    for (size_t i = 0; i < m_list.size() && m_list[i].start <= inBlock; ++i) {
        if (m_list[i].reflow)
            laidOut(block, i);
    }
}

void SegmentedParagraph::settleY(const QTextBlock &block, double y)
{
    double top = 0;
    for (size_t i = 0; i < m_list.size() && top <= y; ++i) {
        if (m_list[i].reflow)
            laidOut(block, i);
        top += m_list[i].height;
    }
}

void SegmentedParagraph::prepare(const QTextBlock &block, double blockTop, double top, double bottom)
{
    double y = blockTop + block.blockFormat().topMargin();
    settleY(block, bottom - y);
    for (size_t i = 0; i < m_list.size() && y <= bottom; ++i) {
        const double h = m_list[i].height;
        if (y + h >= top)
            laidOut(block, i);
        y += m_list[i].height;
    }
}

void SegmentedParagraph::cutAround(size_t i, int rel)
{
    // A long segment laid out before the edit is cut where its lines start, a little before and after
    // the edit, so that typing re-makes a few thousand characters, not 64 K. Lines stay where they
    // were, as every part starts where a line started; the parts beside keep their heights and lines
    // and are laid out again when shown.
    Segment &g = m_list[i];
    if (!g.layout || g.length <= 2 * (kEditBefore + kEditAfter))
        return;
    const QTextLayout *tl = g.layout.get();
    const int in = rel - g.start;
    int cutBefore = -1, cutAfter = -1; // line numbers
    for (int l = 0; l < tl->lineCount(); ++l) {
        const int start = tl->lineAt(l).textStart();
        if (start <= in - kEditBefore)
            cutBefore = l;
        if (start >= in + kEditAfter && g.length - start >= kEditAfter) {
            cutAfter = l;
            break;
        }
    }
    std::vector<Segment> parts;
    int from = 0, fromLine = 0;
    const auto part = [&](int toLine) {
        const int to = toLine < tl->lineCount() ? tl->lineAt(toLine).textStart() : g.length;
        const double top = tl->lineAt(fromLine).y();
        Segment p;
        p.start = g.start + from;
        p.length = to - from;
        p.height = (toLine < tl->lineCount() ? tl->lineAt(toLine).y() : g.height) - top;
        p.lines = toLine - fromLine;
        p.tail = g.start + tl->lineAt(toLine - 1).textStart();
        p.second = toLine - fromLine > 1 ? g.start + tl->lineAt(fromLine + 1).textStart() : -1;
        p.atLine = from > 0 || g.atLine;
        parts.push_back(std::move(p));
        from = to;
        fromLine = toLine;
    };
    if (cutBefore > 0)
        part(cutBefore);
    if (cutAfter > fromLine)
        part(cutAfter);
    if (parts.empty())
        return;
    part(tl->lineCount());
    m_list.erase(m_list.begin() + qsizetype(i));
    m_list.insert(m_list.begin() + qsizetype(i), std::make_move_iterator(parts.begin()),
                  std::make_move_iterator(parts.end()));
}

bool SegmentedParagraph::adjust(const QTextBlock &block, int from, int removed, int added)
{
    const int rel = from - block.position();
    const int length = block.length() - 1;
    if (m_list.empty() || rel < 0 || rel + added > length || m_length - removed + added != length ||
        !applies(block))
        return false;
    m_position = block.position();
    cutAround(at(rel), rel);
    // The segments the change touches become one, laid out again; those after it move.
    size_t first = at(rel);
    if (first > 0 && (m_list[first].start == rel || inFirstLine(first, rel)))
        --first; // typing at a segment's end lengthens it, and a first word made shorter may go up to it
    size_t last = at(qMax(rel, rel + removed - 1));
    // Where the last line of the touched segments starts after the change, when the change is before it.
    const int tailBefore = m_list[last].tail;
    const int tail = tailBefore > rel + removed ? tailBefore + added - removed : -1;
    Segment merged;
    merged.start = m_list[first].start;
    merged.atLine = m_list[first].atLine;
    int oldLength = 0;
    for (size_t k = first; k <= last; ++k)
        oldLength += m_list[k].length;
    merged.length = oldLength - removed + added;
    merged.tail = tail;
    merged.reflow = true;
    merged.height = 0;
    for (size_t k = first; k <= last; ++k)
        merged.height += m_list[k].height;
    m_list.erase(m_list.begin() + qsizetype(first) + 1, m_list.begin() + qsizetype(last) + 1);
    m_list[first] = std::move(merged);
    for (size_t k = first + 1; k < m_list.size(); ++k) {
        m_list[k].start += added - removed;
        if (m_list[k].tail >= 0)
            m_list[k].tail += added - removed;
        if (m_list[k].second >= 0)
            m_list[k].second += added - removed;
    }
    m_length = length;
    if (m_list[first].length <= 0) {
        m_list.erase(m_list.begin() + qsizetype(first));
        if (first < m_list.size() && first > 0) {
            // The segment before now meets another text.
            m_list[first - 1].reflow = true;
            m_list[first - 1].tail = -1;
            m_list[first - 1].layout.reset();
        }
        sum(block);
        return true;
    }
    // Laid out in order from the paragraph's start: lines that flow on past the edited segment go on
    // into the next one, laid out when it is shown.
    settle(block, m_list[first].start);
    sum(block);
    return true;
}

bool SegmentedParagraph::inFirstLine(size_t i, int rel) const
{
    // Only the segment's layout from before the edit tells; without one the edit may be anywhere.
    const Segment &g = m_list[i];
    if (!g.atLine)
        return false;
    if (g.layout && g.layout->lineCount() > 1)
        return rel - g.start < g.layout->lineAt(1).textStart();
    return g.second < 0 || rel < g.second;
}

qint64 SegmentedParagraph::lineNumber(const QTextBlock &block, int inBlock)
{
    const size_t i = at(inBlock);
    qint64 line = 0;
    bool flowing = false; // lines after an edit that have not been laid out again yet
    for (size_t k = 0; k < i; ++k) {
        line += m_list[k].lines;
        flowing = flowing || m_list[k].reflow;
    }
    const Segment &g = m_list[i];
    if (flowing && !g.layout) {
        // Counted as the segment was laid out before the edit: the paragraph's line count after typing
        // is not worth laying out everything after the caret again.
        return line + (g.length > 0 ? qint64(g.lines) * (inBlock - g.start) / g.length : 0);
    }
    const QTextLayout *tl = flowing ? g.layout.get() : laidOut(block, i);
    const QTextLine l = tl->lineForTextPosition(inBlock - g.start);
    if (l.isValid())
        line += l.lineNumber();
    return line;
}

int SegmentedParagraph::lineEdge(const QTextBlock &block, int inBlock, bool end)
{
    settle(block, inBlock);
    const size_t i = at(inBlock);
    const QTextLayout *tl = laidOut(block, i);
    const Segment &g = m_list[i];
    const QTextLine line = tl->lineForTextPosition(inBlock - g.start);
    if (!line.isValid())
        return -1;
    const int start = g.start + line.textStart();
    if (!end)
        return start;
    int stop = start + line.textLength();
    // A line that wraps ends before the blank it wrapped at, as in any paragraph.
    const bool lastLine = i + 1 == m_list.size() && line.lineNumber() == tl->lineCount() - 1;
    if (!lastLine && line.textLength() > 0 &&
        m_layout->document()->characterAt(block.position() + stop - 1).isSpace())
        --stop;
    return stop;
}

void SegmentedParagraph::draw(const QTextBlock &block, QPainter *painter, double top, const QRectF &clip,
                              const QList<QTextLayout::FormatRange> &selections, int caret, int caretWidth)
{
    settleY(block, clip.bottom() - top);
    for (size_t i = 0; i < m_list.size() && top <= clip.bottom(); ++i) {
        if (top + m_list[i].height >= clip.top()) {
            laidOut(block, i);
            const Segment &g = m_list[i];
            QList<QTextLayout::FormatRange> own;
            for (QTextLayout::FormatRange r : selections) {
                const int a = qMax(r.start, g.start), b = qMin(r.start + r.length, g.start + g.length);
                if (b > a || (r.length == 1 && r.start == g.start + g.length && i + 1 == m_list.size())) {
                    r.start = a - g.start;
                    r.length = qMax(1, b - a);
                    own << r;
                }
            }
            g.layout->draw(painter, QPointF(0, top), own, clip);
            const int in = caret - g.start;
            if (in >= 0 && (in < g.length || (in == g.length && i + 1 == m_list.size())))
                g.layout->drawCursor(painter, QPointF(0, top), in, caretWidth);
        }
        top += m_list[i].height;
    }
}

} // namespace vk
