/*
 * Lays out a text document for a field while giving real lines only to the parts that are asked
 * for; the remaining paragraphs carry a height guessed from their length. documentChanged keeps a
 * height and a line count per paragraph, with sums per chunk of paragraphs that let blockY and
 * blockAtY skip whole chunks. Painting, hit testing and caret queries first lay out what they
 * touch, and setBlockSize then replaces the guess. A paragraph longer than kSegmentedFrom is cut
 * into segments with layouts of their own, of which the ones used last keep their lines. As const
 * queries can change heights this way, they finish by letting sizeMayHaveChanged report a new
 * document size.
 */
#include "platform/fieldlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace vk
{

namespace
{
// Characters shaped together at most in a long paragraph.
constexpr int kPiece = 2048;
// Width used for a line when the document does not wrap.
constexpr qreal kNoWrapWidth = 1e7;
// Characters per segment of a paragraph too long to be laid out whole.
constexpr int kSegment = 65536;
// Segments of one paragraph that keep their lines.
constexpr int kKeptSegments = 24;

// Where a line may end for sure: blanks (not the non-breaking ones) and hyphens.
bool breaksHere(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'-':
    case 0x2028:
        return true;
    // QChar::isSpace() is true for these three as well, so they have to be caught before the
    // default case; otherwise text that must stay together would count as breakable.
    case 0x00A0:
    case 0x2007:
    case 0x202F:
        return false;
    default:
        return c.isSpace();
    }
}

// Gives the index of the first breaking character at or after from, or the text's size when there
// is none. layoutLines subtracts the line's start from it to get the length of the unbreakable run
// ahead.
qsizetype nextBreak(const QString &text, qsizetype from)
{
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    for (qsizetype i = from; i < n; ++i) {
        if (breaksHere(d[i]))
            return i;
    }
    return n;
}

// A layout whose lines hold the whole paragraph (and not an older text of it).
bool laidOutWhole(const QTextBlock &block)
{
    const QTextLayout *tl = block.layout();
    const int n = tl->lineCount();
    if (n == 0)
        return false;
    const QTextLine last = tl->lineAt(n - 1);
    // QTextBlock::length() counts the paragraph separator. For ten characters it is 11, and the
    // last line has to end at 10.
    return last.textStart() + last.textLength() == block.length() - 1;
}
} // namespace

// With measured false the height tables stay empty and documentChanged returns at once, until
// measure() is called. With measured true every paragraph gets its estimate here and none is laid
// out yet.
FieldLayout::FieldLayout(QTextDocument *doc, bool measured)
    : QAbstractTextDocumentLayout(doc), m_measured(measured)
{
    if (!measured) {
        // Qt finds the lines of a paragraph through its own layout of it, which analyses the whole
        // paragraph's text once after every change. A segmented paragraph has it analysed here, in
        // the thread that prepares the document, not while the window waits.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (isSegmented(b))
                b.layout()->lineForTextPosition(0);
        }
        return;
    }
    updateMetrics();
    documentChanged(0, 0, doc->characterCount());
}

void FieldLayout::measure()
{
    if (m_measured)
        return;
    // Set before documentChanged, which does nothing while the flag is false. The tables are still
    // empty at this point, so that call takes the path for a whole new text. Queries that read a
    // paragraph's height rely on this having happened.
    m_measured = true;
    updateMetrics();
    documentChanged(0, 0, document()->characterCount());
}

double FieldLayout::pageWidth() const
{
    // A width of zero or less stands for a document that does not wrap; the callers test for it
    // before they use the value.
    return document()->pageSize().width();
}

void FieldLayout::updateMetrics()
{
    const QTextDocument *doc = document();
    const QFontMetricsF fm(doc->defaultFont());
    // Rounded up to whole pixels, as layoutLines does for real lines, so that a plain line's
    // estimate agrees with its real height: 11.2 + 3.1 + 0.4 gives 15. A negative leading counts
    // as zero.
    m_lineHeight = qCeil(fm.ascent() + fm.descent() + qMax(qreal(0), fm.leading()));
    // The average advance of the document's own first characters guesses the length of the lines
    // not laid out yet.
    QString sample;
    for (QTextBlock b = doc->begin(); b.isValid() && sample.size() < 2000; b = b.next()) {
        // Characters are read one at a time, at most 2000 per paragraph, because block.text()
        // would copy the whole of a very long paragraph for a small sample.
        for (int i = 0; i < qMin(2000, b.length() - 1); ++i)
            sample += doc->characterAt(b.position() + i);
        sample += QLatin1Char(' ');
    }
    // Forty characters or fewer say too little about the text, so the font's own average is used
    // then.
    const qreal w = sample.size() > 40 ? fm.horizontalAdvance(sample) / sample.size() : fm.averageCharWidth();
    m_charWidth = qMax(qreal(1), w);
}

double FieldLayout::estimate(const QTextBlock &block, int *lines) const
{
    // The estimate knows the number of characters only. Paragraph margins and character formats
    // enter the height once the paragraph is laid out or its segments are summed.
    return estimateLength(block.length() - 1, lines);
}

double FieldLayout::estimateLength(int length, int *lines) const
{
    const double width = pageWidth() - 2 * document()->documentMargin();
    int n = 1;
    if (width > 0 && length > 0) {
        // A wrapped line ends on average half a word short of the width.
        const double total = length * m_charWidth;
        const double perLine = qMax(1.0, width - 4 * m_charWidth);
        // With a width of 400, characters of 8 and a length of 1000, total is 8000 and perLine
        // 368, which makes 21.7 and so 22 lines. The cap at 1e9 keeps the conversion to int in
        // range. Without a page width the count stays at one line.
        n = total <= width ? 1 : qMax(1, int(qMin(1e9, std::ceil(total / perLine))));
    }
    *lines = n;
    return n * m_lineHeight;
}

// Sums again the chunks that overlap the blocks from fromBlock up to, but not including, toBlock,
// then takes the totals from all chunks. With a kChunk of 100, say, blocks 250 to 320 touch chunks
// 2 and 3. When paragraphs were added or removed, everything behind them moves to other chunks, so
// the caller has to pass the block count as the end.
void FieldLayout::rebuildChunks(int fromBlock, int toBlock) const
{
    const int blocks = int(m_height.size());
    const int chunks = (blocks + kChunk - 1) / kChunk;
    const int firstChunk = qMax(0, fromBlock) / kChunk;
    const int endChunk = qMin(chunks, (qMin(blocks, toBlock) + kChunk - 1) / kChunk);
    m_chunkHeight.resize(size_t(chunks));
    m_chunkLines.resize(size_t(chunks));
    for (int c = firstChunk; c < endChunk; ++c) {
        double h = 0;
        qint64 l = 0;
        const int end = qMin(blocks, (c + 1) * kChunk);
        for (int i = c * kChunk; i < end; ++i) {
            h += m_height[size_t(i)];
            l += m_lines[size_t(i)];
        }
        m_chunkHeight[size_t(c)] = h;
        m_chunkLines[size_t(c)] = l;
    }
    m_total = 0;
    m_totalLines = 0;
    for (int c = 0; c < chunks; ++c) {
        m_total += m_chunkHeight[size_t(c)];
        m_totalLines += m_chunkLines[size_t(c)];
    }
}

// Applies the difference to the paragraph's chunk and to the totals, so the cost does not depend
// on the size of the document. The tables and chunk sums must already cover paragraph n.
void FieldLayout::setBlockSize(int n, double height, int lines) const
{
    const size_t i = size_t(n);
    const double dh = height - m_height[i];
    const int dl = lines - m_lines[i];
    m_height[i] = height;
    m_lines[i] = lines;
    m_chunkHeight[size_t(n / kChunk)] += dh;
    m_chunkLines[size_t(n / kChunk)] += dl;
    m_total += dh;
    m_totalLines += dl;
}

// Brings the tables in line with the document after a change. Either the whole text is estimated
// anew, or only the paragraphs from the one at from to the one at from + charsAdded are replaced,
// with the entries around them left alone.
void FieldLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (!m_measured)
        return;
    QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    const int oldBlocks = int(m_height.size());
    // Font, page width or the whole text changed: every paragraph is estimated again.
    const bool whole = oldBlocks == 0 || (from == 0 && charsAdded >= doc->characterCount() - 1);
    // Unless the call only repeats the page size, margin and font the paragraphs were laid out with
    // (the editor does so on every resize): then the paragraphs laid out keep their lines. (The document
    // itself drops the lines of a paragraph whose text or format changes.)
    bool keepLaidOut = false;
    int first = 0;
    int newRegion = blocks;
    int oldRegion = oldBlocks;
    if (whole) {
        const LayoutKey key{pageWidth(), doc->documentMargin(), doc->defaultFont(),
                            doc->defaultTextOption().wrapMode()};
        // Nothing removed and an equal paragraph count mean that the old entries still match the
        // paragraphs one to one, which the copying further down relies on.
        keepLaidOut = charsRemoved == 0 && blocks == oldBlocks && key == m_key;
        m_key = key;
        if (!keepLaidOut) {
            updateMetrics();
            // layoutLines only ever raises m_widest, and the segments were wrapped for the old
            // key, so both have to start afresh when the key changes.
            m_widest = 0;
            m_segments.clear();
        }
    } else {
        QTextBlock a = doc->findBlock(from);
        // The reported range can reach past the last paragraph, where findBlock gives an invalid
        // block; the last paragraph stands in for it.
        QTextBlock b = doc->findBlock(from + charsAdded);
        if (!a.isValid())
            a = doc->lastBlock();
        if (!b.isValid())
            b = doc->lastBlock();
        first = a.blockNumber();
        newRegion = b.blockNumber() - first + 1;
        // Works out how many old entries the new region replaces. Return inside a paragraph takes
        // 10 paragraphs to 11 and gives newRegion 2, so oldRegion is 2 - 1 = 1. Joining two takes
        // 11 to 10 with newRegion 1, so oldRegion is 2. The bounds keep the erase below inside the
        // tables.
        oldRegion = qBound(0, newRegion - (blocks - oldBlocks), oldBlocks - first);
    }

    // A small change is laid out at once, so typing does not make the height jump between an
    // estimate and the real height.
    qsizetype regionChars = 0;
    std::vector<QTextBlock> segmented; // changed paragraphs that may keep segments
    std::vector<double> heights(static_cast<size_t>(newRegion));
    std::vector<int> lines(static_cast<size_t>(newRegion));
    QTextBlock b = doc->findBlockByNumber(first);
    for (int i = 0; i < newRegion && b.isValid(); ++i, b = b.next()) {
        if (keepLaidOut && (laidOutWhole(b) || m_segments.count(b.fragmentIndex()))) {
            // The old entry can be read with i alone because keepLaidOut implies a whole change,
            // for which first is 0.
            heights[size_t(i)] = m_height[size_t(i)];
            lines[size_t(i)] = m_lines[size_t(i)];
            continue;
        }
        // An empty layout is the mark by which ensureLaidOut later sees that the paragraph still
        // needs its lines.
        b.clearLayout();
        if (!whole)
            segmented.push_back(b);
        heights[size_t(i)] = estimate(b, &lines[size_t(i)]);
        regionChars += b.length();
    }
    const auto at = [first](auto &v) { return v.begin() + first; };
    if (newRegion == oldRegion) {
        std::copy(heights.begin(), heights.end(), at(m_height));
        std::copy(lines.begin(), lines.end(), at(m_lines));
    } else {
        m_height.erase(at(m_height), at(m_height) + oldRegion);
        m_lines.erase(at(m_lines), at(m_lines) + oldRegion);
        m_height.insert(at(m_height), heights.begin(), heights.end());
        m_lines.insert(at(m_lines), lines.begin(), lines.end());
    }
    // Has to come before adjustSegments and layoutBlock: both end in setBlockSize, which corrects
    // existing chunk sums by a difference and so needs them to match the new tables. With an
    // unchanged paragraph count only the chunks of the region are summed again.
    rebuildChunks(first, newRegion == oldRegion ? first + newRegion : blocks);
    // A segmented paragraph keeps the segments the change did not touch, and their heights.
    for (const QTextBlock &sb : segmented) {
        // A paragraph that kept its segments has had its changed part laid out already, so its
        // length does not count towards the limit below. Typing in one huge paragraph thus still
        // lays out its small neighbours at once.
        if (adjustSegments(sb, from, charsRemoved, charsAdded))
            regionChars -= sb.length();
    }
    if (!whole && regionChars < 20000) {
        b = doc->findBlockByNumber(first);
        for (int i = 0; i < newRegion && b.isValid(); ++i, b = b.next())
            layoutBlock(b);
    }
    sizeMayHaveChanged();
    emit update(QRectF(0., whole ? 0. : blockY(first), 1000000000., 1000000000.));
}

// Combines the document's default option with the paragraph's own direction, tabs and alignment.
// The mode handed back through usual is the one after the override for paragraphs that must not
// wrap; layoutLines and layoutBlock decide by it whether they need to look for break positions.
QTextOption FieldLayout::blockOption(const QTextBlock &block, QTextOption::WrapMode *usual) const
{
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(dir);
    option.setTabs(bf.tabPositions());
    Qt::Alignment align = option.alignment();
    if (bf.hasProperty(QTextFormat::BlockAlignment))
        align = bf.alignment();
    option.setAlignment(QStyle::visualAlignment(dir, align));
    if (bf.nonBreakableLines() || pageWidth() <= 0)
        option.setWrapMode(QTextOption::ManualWrap);
    *usual = option.wrapMode();
    return option;
}

// Fills tl with lines from top downwards and returns the y below the last one, without the bottom
// margin. It serves both a whole paragraph and a single segment. The text is read only when the
// wrap mode is WrapAtWordBoundaryOrAnywhere, and must then be the text of tl, since line starts
// index into it.
double FieldLayout::layoutLines(const QTextBlock &block, QTextLayout *tl, const QString &text, double top,
                                bool paragraphStart, int *lines) const
{
    const QTextDocument *doc = document();
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::LayoutDirection dir = block.textDirection();
    QTextOption::WrapMode usual;
    QTextOption option = blockOption(block, &usual);
    const bool wordOrAnywhere = usual == QTextOption::WrapAtWordBoundaryOrAnywhere;
    tl->setTextOption(option);
    tl->setPosition(QPointF(0, 0));

    const double page = pageWidth();
    const qreal margin = doc->documentMargin();
    const qreal indent = bf.indent() * doc->indentWidth();
    // The block indent goes to the side where reading starts: the left for left-to-right text, the
    // right for right-to-left.
    const qreal left = margin + bf.leftMargin() + (dir == Qt::RightToLeft ? 0 : indent);
    const qreal right = margin + bf.rightMargin() + (dir == Qt::RightToLeft ? indent : 0);
    const qreal width = page > 0 ? qMax(qreal(1), page - left - right) : kNoWrapWidth;
    // Only the paragraph's first line (not a later segment's) is indented.
    const qreal textIndent = paragraphStart ? bf.textIndent() : 0;
    // A run without break opportunity this long cannot fit on a line (every glyph is a pixel wide at least).
    const qsizetype longRun = qMax<qsizetype>(64, qsizetype(width));

    qsizetype runEnd = -1;
    QTextOption::WrapMode mode = usual;
    qreal y = top;
    int n = 0;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        const bool firstLine = n == 0;
        const qreal lineWidth = qMax(qreal(1), width - (firstLine ? textIndent : 0));
        if (wordOrAnywhere) {
            // The next break is searched for only when a line starts behind the last one found, so
            // a run of a million characters is scanned once and not once per line. With a width of
            // 400, lines in that run wrap anywhere while more than 400 characters of it remain;
            // the rest, and the text after it, goes back to the usual mode.
            const qsizetype start = line.textStart();
            if (runEnd < start)
                runEnd = nextBreak(text, start);
            const QTextOption::WrapMode wanted = runEnd - start > longRun ? QTextOption::WrapAnywhere : usual;
            if (wanted != mode) {
                mode = wanted;
                option.setWrapMode(mode);
                tl->setTextOption(option);
            }
        }
        // Setting the width is what breaks the line, so the wrap mode has to be in place before
        // this call.
        line.setLineWidth(lineWidth);
        // In right-to-left text the first line's indent only makes the line narrower: its left
        // edge stays and the right end, where reading starts, moves in.
        const qreal x = left + (firstLine && dir == Qt::LeftToRight ? textIndent : 0);
        line.setPosition(QPointF(x, y));
        const qreal raw = qCeil(line.ascent() + line.descent() + line.leading());
        y += bf.lineHeight(raw, 1.0);
        // documentSize takes its width from this when the document does not wrap. It covers the
        // lines laid out so far, so the width can grow as more are made.
        m_widest = qMax(m_widest, double(x + line.naturalTextWidth() + right));
        ++n;
    }
    tl->endLayout();
    *lines = qMax(1, n);
    return y;
}

// Qt shapes a whole run of one script and format to draw any line of it, so a long text would be
// shaped whole for every paint: formats cut it into pieces of a few lines.
static void cutIntoPieces(QList<QTextLayout::FormatRange> *ranges, int length)
{
    QList<QTextLayout::FormatRange> out;
    out.reserve(ranges->size() + length / kPiece + 1);
    for (const QTextLayout::FormatRange &r : std::as_const(*ranges)) {
        for (int from = r.start; from < r.start + r.length;) {
            // Cuts fall on multiples of kPiece counted from the start of the text, not of the
            // range. A range from 1500 to 5000 becomes 1500 to 2048, 2048 to 4096 and 4096 to
            // 5000, each with the range's format.
            const int to = qMin(r.start + r.length, (from / kPiece + 1) * kPiece);
            out.append({from, to - from, r.format});
            from = to;
        }
    }
    *ranges = out;
}

// Gives one paragraph its real lines and stores the real height in place of the guess. A segmented
// paragraph is only cut here; its segments get their lines when something asks for them.
void FieldLayout::layoutBlock(const QTextBlock &block) const
{
    if (isSegmented(block)) {
        segmentsOf(block);
        return;
    }
    QTextLayout *tl = block.layout();
    tl->setCacheEnabled(false);
    const int length = block.length() - 1;
    // Beyond 8192 characters one empty format over the whole text is cut into pieces, which
    // changes nothing in the look. A paragraph that has shrunk below the limit loses its pieces
    // again.
    if (length > 4 * kPiece) {
        QList<QTextLayout::FormatRange> pieces{{0, length, QTextCharFormat()}};
        cutIntoPieces(&pieces, length);
        tl->setFormats(pieces);
    } else if (!tl->formats().isEmpty()) {
        tl->clearFormats();
    }
    QTextOption::WrapMode usual;
    blockOption(block, &usual);
    // The copy of the text is made only for the wrap mode in which layoutLines searches it for
    // breaks.
    const QString text = usual == QTextOption::WrapAtWordBoundaryOrAnywhere ? block.text() : QString();
    int lines = 0;
    const QTextBlockFormat bf = block.blockFormat();
    double y = layoutLines(block, tl, text, bf.topMargin(), true, &lines);
    // Drawing a line, placing the caret or answering the input method analyses the whole paragraph's
    // text again unless the analysis is kept: a long paragraph keeps it (measured: no more memory than
    // its layout took anyway, and seconds saved on every paint of a paragraph of tens of MB).
    tl->setCacheEnabled(length > 8 * kPiece);
    y += bf.bottomMargin();
    setBlockSize(block.blockNumber(), y, lines);
}

// Depends on the length alone, so a single edit can move a paragraph across the limit. Going below
// it makes adjustSegments forget the segments.
bool FieldLayout::isSegmented(const QTextBlock &block)
{
    return block.length() - 1 > kSegmentedFrom;
}

// Returns the paragraph's segments, cutting them first if the stored ones no longer fit. The
// reference points into m_segments, which documentChanged may clear, so nothing that can lead
// there may run while it is in use. The key is the fragment index because the block number shifts
// when paragraphs above come or go.
FieldLayout::Segments &FieldLayout::segmentsOf(const QTextBlock &block) const
{
    Segments &s = m_segments[block.fragmentIndex()];
    const int length = block.length() - 1;
    // A new cut is due when the length differs from the recorded one, or when edits have made one
    // segment longer than 131072 characters.
    bool cut = s.length != length;
    for (const Segment &g : s.list)
        cut = cut || g.length > 2 * kSegment;
    if (!cut)
        return s;
    // Cut after a blank near every 64 K characters (anywhere, but not inside a surrogate pair, where
    // there is none), reading only the characters around the cuts.
    const QTextDocument *doc = document();
    const int base = block.position();
    std::vector<Segment> list;
    int from = 0;
    while (from < length) {
        int to = length;
        // A rest of up to 98304 characters stays one segment, so no tiny one is left at the end:
        // 150000 characters give a cut at or a little before 65536 and a single segment for what
        // remains. With a blank at index 65530 the search stops at 65531, which leaves the blank
        // at the end of the first segment.
        if (length - from > kSegment + kSegment / 2) {
            to = from + kSegment;
            int back = to;
            while (back > to - 4096 && !breaksHere(doc->characterAt(base + back - 1)))
                --back;
            if (back > to - 4096)
                to = back;
            else if (doc->characterAt(base + to).isLowSurrogate())
                --to;
        }
        Segment g;
        g.start = from;
        g.length = to - from;
        list.push_back(std::move(g));
        from = to;
    }
    // Segments cut as before keep their lines (the paragraph changed elsewhere).
    for (Segment &g : list) {
        for (Segment &old : s.list) {
            // Equal start and length prove equal text only while the paragraph's length is
            // unchanged, as when the cut was caused by one oversized segment. After another change
            // of length the same offsets may hold different characters.
            if (old.start == g.start && old.length == g.length && s.length == length) {
                g = std::move(old);
                break;
            }
        }
        if (!g.layout)
            g.height = estimateLength(g.length, &g.lines);
    }
    s.list = std::move(list);
    s.length = length;
    sumSegments(block, s);
    return s;
}

void FieldLayout::sumSegments(const QTextBlock &block, const Segments &s) const
{
    const QTextBlockFormat bf = block.blockFormat();
    double h = bf.topMargin() + bf.bottomMargin();
    qint64 lines = 0;
    for (const Segment &g : s.list) {
        h += g.height;
        lines += g.lines;
    }
    // The lines are added up in 64 bits and capped, because a table entry is an int.
    setBlockSize(block.blockNumber(), h, int(qMin<qint64>(lines, 1000000000)));
}

// Binary search for the last segment that starts at or before inBlock; the list must not be empty.
// A position on a border belongs to the later segment: with starts 0, 65531 and 131000, position
// 65531 gives index 1. The middle is rounded up so that lo = mid makes progress when two
// candidates are left.
size_t FieldLayout::segmentAt(const Segments &s, int inBlock) const
{
    size_t lo = 0, hi = s.list.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (s.list[mid].start <= inBlock)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The offset is from the paragraph's top and includes its top margin. It rests on the present
// heights of the segments before i, so it goes stale once one of those is laid out.
double FieldLayout::segmentTop(const QTextBlock &block, const Segments &s, size_t i) const
{
    double y = block.blockFormat().topMargin();
    for (size_t k = 0; k < i; ++k)
        y += s.list[k].height;
    return y;
}

// Here y counts from the first segment's top, so callers take off the paragraph's top margin
// first. A negative y gives the first segment, and one past the end the last.
size_t FieldLayout::segmentAtY(const Segments &s, double y) const
{
    size_t i = 0;
    double top = 0;
    while (i + 1 < s.list.size() && top + s.list[i].height <= y) {
        top += s.list[i].height;
        ++i;
    }
    return i;
}

void FieldLayout::layoutSegment(const QTextBlock &block, Segments &s, size_t i) const
{
    Segment &g = s.list[i];
    // The clock advances for segments that already have lines too; that keeps one in steady use
    // from being dropped as the oldest.
    g.used = ++m_useClock;
    if (g.layout)
        return;
    const QTextDocument *doc = document();
    const int base = block.position() + g.start;
    // Read character by character: a cursor would ask this layout where its lines are while the
    // segment is being made.
    QString text(g.length, Qt::Uninitialized);
    for (int k = 0; k < g.length; ++k)
        text[k] = doc->characterAt(base + k);
    g.layout = std::make_unique<QTextLayout>(text, doc->defaultFont());
    g.layout->setCacheEnabled(true);
    // The paragraph's character formats over this segment.
    QList<QTextLayout::FormatRange> ranges;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Fragment positions count from the start of the document, so they are clipped to the
        // segment and shifted. In a paragraph at position 0, a fragment from 60000 to 70000 covers
        // 0 to 4469 of a segment that starts at 65531.
        const int a = qMax(f.position(), base) - base;
        const int b = qMin(f.position() + f.length(), base + g.length) - base;
        if (b > a)
            ranges.append({a, b - a, f.charFormat()});
    }
    cutIntoPieces(&ranges, g.length);
    g.layout->setFormats(ranges);
    // Lines are placed from 0, relative to the segment's own top, so a segment can move without a
    // new layout; users add segmentTop. Each segment begins on a new line, and only the first
    // takes the paragraph's text indent.
    g.height = layoutLines(block, g.layout.get(), text, 0, i == 0, &g.lines);
    // Only the segments used last keep their lines.
    int kept = 0;
    for (const Segment &o : s.list)
        kept += o.layout ? 1 : 0;
    // The segment just laid out has the newest stamp, so it survives and its layout can be used
    // after the call. Those dropped keep their height and line count, so nothing below them moves.
    while (kept > kKeptSegments) {
        auto oldest = s.list.end();
        for (auto it = s.list.begin(); it != s.list.end(); ++it) {
            if (it->layout && (oldest == s.list.end() || it->used < oldest->used))
                oldest = it;
        }
        oldest->layout.reset();
        --kept;
    }
    sumSegments(block, s);
}

void FieldLayout::prepareSegments(const QTextBlock &block, double blockTop, double top, double bottom) const
{
    Segments &s = segmentsOf(block);
    double y = blockTop + block.blockFormat().topMargin();
    for (size_t i = 0; i < s.list.size() && y <= bottom; ++i) {
        const double h = s.list[i].height;
        if (y + h >= top) {
            layoutSegment(block, s, i);
        }
        // Read again rather than taken from h, since layoutSegment may have replaced the estimate
        // by the real height.
        y += s.list[i].height;
    }
}

// Carries a paragraph's segments over an edit so that only the touched part is laid out again.
// False means there is nothing to carry over, and the paragraph keeps its plain estimate until it
// is cut anew.
bool FieldLayout::adjustSegments(const QTextBlock &block, int from, int removed, int added) const
{
    auto it = m_segments.find(block.fragmentIndex());
    if (it == m_segments.end())
        return false;
    Segments &s = it->second;
    const int rel = from - block.position();
    const int length = block.length() - 1;
    // The edit must lie wholly inside this paragraph and explain its new length: 200000 characters
    // with 3 replaced by 5 must now be 200002. A change across several paragraphs fails this, and
    // the segments are forgotten.
    if (s.list.empty() || rel < 0 || rel + added > length || s.length - removed + added != length ||
        !isSegmented(block)) {
        m_segments.erase(it);
        return false;
    }
    // The segments the change touches become one, laid out again; those after it move.
    size_t first = segmentAt(s, rel);
    if (first > 0 && s.list[first].start == rel)
        --first; // typing at a segment's end lengthens that segment
    size_t last = segmentAt(s, qMax(rel, rel + removed - 1));
    Segment merged;
    // With segments starting at 0, 65531 and 131000 in 190000 characters, removing 10 from 130995
    // touches the second and third. They merge into one that starts at 65531 and has 65469 + 59000
    // - 10 = 124459 characters.
    merged.start = s.list[first].start;
    int oldLength = 0;
    for (size_t k = first; k <= last; ++k)
        oldLength += s.list[k].length;
    merged.length = oldLength - removed + added;
    s.list.erase(s.list.begin() + qsizetype(first) + 1, s.list.begin() + qsizetype(last) + 1);
    s.list[first] = std::move(merged);
    for (size_t k = first + 1; k < s.list.size(); ++k)
        s.list[k].start += added - removed;
    s.length = length;
    // The edit removed the touched segments completely. Others are left, because the paragraph is
    // still long enough to be segmented.
    if (s.list[first].length <= 0) {
        s.list.erase(s.list.begin() + qsizetype(first));
        sumSegments(block, s);
        return true;
    }
    // Gives the merged segment its real height at once and passes the new sum on. Should it have
    // grown too long, the next segmentsOf call cuts the paragraph again.
    layoutSegment(block, s, first);
    return true;
}

void FieldLayout::ensureLaidOut(const QTextBlock &block) const
{
    // The document can already hold a different number of paragraphs than the tables if a query
    // comes before the change is reported. Indexing by block number would then be wrong, so
    // everything is estimated again first.
    if (int(m_height.size()) != document()->blockCount())
        const_cast<FieldLayout *>(this)->documentChanged(0, 0, document()->characterCount());
    // For a segmented paragraph only the cutting is ensured; the caller picks the segment it needs
    // and calls layoutSegment.
    if (isSegmented(block))
        segmentsOf(block);
    else if (block.layout()->lineCount() == 0)
        layoutBlock(block);
}

double FieldLayout::blockY(int n) const
{
    double y = document()->documentMargin();
    const int chunk = n / kChunk;
    for (int c = 0; c < chunk; ++c)
        y += m_chunkHeight[size_t(c)];
    for (int i = chunk * kChunk; i < n; ++i)
        y += m_height[size_t(i)];
    return y;
}

// The reverse of blockY. A y on the border of two paragraphs belongs to the lower one, a y above
// the text gives the first and one below it the last; -1 comes back only while the tables are
// empty.
int FieldLayout::blockAtY(double y) const
{
    const int blocks = int(m_height.size());
    if (blocks == 0)
        return -1;
    double top = document()->documentMargin();
    int c = 0;
    const int chunks = int(m_chunkHeight.size());
    while (c < chunks - 1 && top + m_chunkHeight[size_t(c)] <= y) {
        top += m_chunkHeight[size_t(c)];
        ++c;
    }
    int i = c * kChunk;
    while (i < blocks - 1 && top + m_height[size_t(i)] <= y) {
        top += m_height[size_t(i)];
        ++i;
    }
    return i;
}

QSizeF FieldLayout::documentSize() const
{
    const double margin = document()->documentMargin();
    const double page = pageWidth();
    return QSizeF(page > 0 ? page : m_widest + margin, m_total + 2 * margin);
}

QRectF FieldLayout::frameBoundingRect(QTextFrame *frame) const
{
    // Only the root frame has an extent in this layout, which places paragraphs one below the
    // other; other frames get an empty rectangle.
    if (frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF FieldLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return QRectF();
    ensureLaidOut(block);
    const int n = block.blockNumber();
    // Built before the size is reported, because a listener may react to the signal by changing
    // the layout.
    const QRectF r(0, blockY(n), documentSize().width(), m_height[size_t(n)]);
    sizeMayHaveChanged();
    return r;
}

void FieldLayout::sizeMayHaveChanged() const
{
    const QSizeF now = documentSize();
    if (now == m_reportedSize)
        return;
    auto *self = const_cast<FieldLayout *>(this);
    if (!m_inDraw) {
        // Stored before the signal goes out, so a listener that leads back here with the same size
        // finds nothing new and the calls end.
        m_reportedSize = now;
        emit self->documentSizeChanged(now);
        return;
    }
    // Not while the field paints: the scroll bars follow once the paint is done.
    if (m_sizeQueued)
        return;
    // However many sizes change during one paint, a single call is queued; it compares the size
    // again when it runs. With self as its context, Qt drops the call if the layout is destroyed
    // first.
    m_sizeQueued = true;
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_sizeQueued = false;
            self->sizeMayHaveChanged();
        },
        Qt::QueuedConnection);
}

int FieldLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const QTextDocument *doc = document();
    if (int(m_height.size()) != doc->blockCount())
        const_cast<FieldLayout *>(this)->documentChanged(0, 0, doc->characterCount());
    const int n = blockAtY(point.y());
    if (n < 0)
        return -1;
    const QTextBlock block = doc->findBlockByNumber(n);
    ensureLaidOut(block);
    // For a segmented paragraph the report waits until the end, because s and tl below point into
    // the stored segments.
    if (!isSegmented(block))
        sizeMayHaveChanged();
    const QTextLayout *tl = block.layout();
    qreal y = point.y() - blockY(n);
    int base = block.position();
    if (isSegmented(block)) {
        Segments &s = segmentsOf(block);
        const double inner = y - block.blockFormat().topMargin();
        const size_t i = segmentAtY(s, inner);
        const double top = segmentTop(block, s, i);
        layoutSegment(block, s, i);
        tl = s.list[i].layout.get();
        // From here on y and base are relative to the segment, so the line search below works the
        // same for a whole paragraph and for a segment.
        y -= top;
        base += s.list[i].start;
    }
    const int count = tl->lineCount();
    // The line whose bottom is below the point (the last one for points further down).
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QTextLine l = tl->lineAt(mid);
        if (l.y() + l.height() > y)
            hi = mid;
        else
            lo = mid + 1;
    }
    const QTextLine line = tl->lineAt(lo);
    // An exact hit must lie on the line's text; otherwise the nearest position on the line is
    // returned.
    if (accuracy == Qt::ExactHit) {
        const qreal x = point.x() - line.x();
        if (y < line.y() || y > line.y() + line.height() || x < 0 || x > line.naturalTextWidth())
            return -1;
    }
    const int hit = base + line.xToCursor(point.x());
    // Last for a segmented paragraph: the new size may make the field lay out everything anew.
    sizeMayHaveChanged();
    return hit;
}

void FieldLayout::draw(QPainter *painter, const PaintContext &context)
{
    QTextDocument *doc = document();
    if (int(m_height.size()) != doc->blockCount())
        documentChanged(0, 0, doc->characterCount());
    // While this is set, sizeMayHaveChanged queues its report, although laying out visible
    // paragraphs below may change the height.
    m_inDraw = true;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const QBrush background = doc->rootFrame()->frameFormat().background();
    if (background.style() != Qt::NoBrush)
        painter->fillRect(clip, background);

    bool ok = false;
    int cursorWidth = property("cursorWidth").toInt(&ok);
    if (!ok)
        cursorWidth = 1;
    const QColor textColour = context.palette.color(QPalette::Text);
    const int first = blockAtY(clip.top());
    double y = first >= 0 ? blockY(first) : 0;
    for (QTextBlock block = doc->findBlockByNumber(first); block.isValid() && y <= clip.bottom();
         block = block.next()) {
        ensureLaidOut(block);
        const int n = block.blockNumber();
        // Taken after ensureLaidOut, which may have replaced the guessed height.
        const double h = m_height[size_t(n)];
        QTextLayout *tl = block.layout();
        const QTextBlockFormat bf = block.blockFormat();
        if (bf.hasProperty(QTextFormat::BackgroundBrush))
            painter->fillRect(QRectF(0, y, documentSize().width(), h), bf.background());

        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &s : context.selections) {
            const int start = s.cursor.selectionStart() - position;
            const int end = s.cursor.selectionEnd() - position;
            if (s.format.boolProperty(QTextFormat::FullWidthSelection)) {
                if (s.cursor.position() >= position && s.cursor.position() < position + length) {
                    const QTextLine line = tl->lineForTextPosition(s.cursor.position() - position);
                    if (line.isValid()) {
                        QTextLayout::FormatRange r;
                        r.start = line.textStart();
                        // At least one character, so that the line of an empty paragraph is marked
                        // as well.
                        r.length = qMax(1, line.textLength());
                        r.format = s.format;
                        selections << r;
                    }
                }
                continue;
            }
            if (end <= 0 || start >= length || start == end)
                continue;
            QTextLayout::FormatRange r;
            r.start = qMax(0, start);
            // The paragraph's length includes its separator, so a selection that runs on into the
            // next paragraph covers that place too: with ten characters, a selection from 4
            // onwards gets the length 11 - 4 = 7.
            r.length = qMin(length, end) - r.start;
            r.format = s.format;
            selections << r;
        }
        painter->setPen(textColour);
        const int cursor = context.cursorPosition;
        if (isSegmented(block)) {
            Segments &s = segmentsOf(block);
            double top = y + bf.topMargin();
            for (size_t i = 0; i < s.list.size() && top <= clip.bottom(); ++i) {
                if (top + s.list[i].height >= clip.top()) {
                    layoutSegment(block, s, i);
                    const Segment &g = s.list[i];
                    QList<QTextLayout::FormatRange> own;
                    for (QTextLayout::FormatRange r : std::as_const(selections)) {
                        const int a = qMax(r.start, g.start),
                                  b = qMin(r.start + r.length, g.start + g.length);
                        // The second case is a range on the paragraph separator alone, which lies
                        // behind the last segment's text. There a equals b, so the length is
                        // raised to 1 and the last segment draws it.
                        if (b > a ||
                            (r.length == 1 && r.start == g.start + g.length && i + 1 == s.list.size())) {
                            r.start = a - g.start;
                            r.length = qMax(1, b - a);
                            own << r;
                        }
                    }
                    g.layout->draw(painter, QPointF(0, top), own, clip);
                    const int in = cursor - position - g.start;
                    // A caret on a border is drawn by the later segment, in agreement with
                    // segmentAt; only the last segment also takes the position behind its text.
                    // This way the caret is not drawn twice.
                    if (in >= 0 && (in < g.length || (in == g.length && i + 1 == s.list.size())))
                        g.layout->drawCursor(painter, QPointF(0, top), in, cursorWidth);
                }
                top += s.list[i].height;
            }
        } else {
            tl->draw(painter, QPointF(0, y), selections, clip);
            if (cursor >= position && cursor < position + length)
                tl->drawCursor(painter, QPointF(0, y), cursor - position, cursorWidth);
        }
        // Read from the table again, since laying out segments while painting may have changed the
        // height from h.
        y += m_height[size_t(n)];
    }
    // Cleared first so that the size can be reported directly now. A report queued during the
    // paint then finds the size unchanged.
    m_inDraw = false;
    sizeMayHaveChanged();
}

// Counts the lines above the one that holds pos, starting from 0. Paragraphs without lines count
// with their estimate and are not laid out for this, so the number can shift as more of the text
// is measured.
qint64 FieldLayout::lineNumber(int pos) const
{
    const QTextDocument *doc = document();
    if (int(m_height.size()) != doc->blockCount())
        const_cast<FieldLayout *>(this)->documentChanged(0, 0, doc->characterCount());
    QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        block = doc->lastBlock();
    const int n = block.blockNumber();
    qint64 line = 0;
    const int chunk = n / kChunk;
    for (int c = 0; c < chunk; ++c)
        line += m_chunkLines[size_t(c)];
    for (int i = chunk * kChunk; i < n; ++i)
        line += m_lines[size_t(i)];
    const QTextLayout *tl = block.layout();
    const int inBlock = qBound(0, pos - block.position(), block.length() - 1);
    if (isSegmented(block)) {
        Segments &s = segmentsOf(block);
        const size_t i = segmentAt(s, inBlock);
        for (size_t k = 0; k < i; ++k)
            line += s.list[k].lines;
        layoutSegment(block, s, i);
        const QTextLine l = s.list[i].layout->lineForTextPosition(inBlock - s.list[i].start);
        if (l.isValid())
            line += l.lineNumber();
    } else if (tl->lineCount() > 0) {
        const QTextLine l = tl->lineForTextPosition(inBlock);
        if (l.isValid())
            line += l.lineNumber();
    } else if (block.length() > 1) {
        // The place within an estimated paragraph is taken in proportion: 40 lines, position 500
        // and length 2001 give 9. The product is formed in 64 bits so that it cannot overflow an
        // int.
        line += qint64(m_lines[size_t(n)]) * inBlock / block.length();
    }
    return line;
}

// Lays out what the top edge cuts through and the paragraphs that follow down to bottom, and
// returns how much the part starting above top grew. If a paragraph guessed at 300 turns out to be
// 345 high, the result is 45; a caller that moves its view by that much keeps the text below in
// place.
double FieldLayout::prepareView(double top, double bottom)
{
    QTextDocument *doc = document();
    if (int(m_height.size()) != doc->blockCount())
        documentChanged(0, 0, doc->characterCount());
    const int first = blockAtY(top);
    if (first < 0)
        return 0;
    double grown = 0;
    QTextBlock block = doc->findBlockByNumber(first);
    const double y = blockY(first);
    if (isSegmented(block)) {
        // The segments down to the one at the top count as the paragraph did.
        const double before = m_height[size_t(first)];
        Segments &s = segmentsOf(block);
        if (y < top) {
            const size_t i = segmentAtY(s, top - y - block.blockFormat().topMargin());
            // A segment that starts at or below top grows downwards within the view and needs no
            // correction, so it is left to prepareSegments.
            if (segmentTop(block, s, i) + y < top)
                layoutSegment(block, s, i);
        }
        grown = m_height[size_t(first)] - before;
        prepareSegments(block, y, top + grown, bottom + grown);
    } else if (y < top && block.layout()->lineCount() == 0) {
        const double before = m_height[size_t(first)];
        layoutBlock(block);
        grown = m_height[size_t(first)] - before;
    }
    double next = y + m_height[size_t(first)];
    for (block = block.next(); block.isValid() && next < bottom + grown; block = block.next()) {
        ensureLaidOut(block);
        if (isSegmented(block))
            prepareSegments(block, next, next, bottom + grown);
        next += m_height[size_t(block.blockNumber())];
    }
    sizeMayHaveChanged();
    return grown;
}

int FieldLayout::laidOutBlocks() const
{
    int n = 0;
    // A segmented paragraph counts once it has been cut, even if none of its segments has lines.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        n += b.layout()->lineCount() > 0 || m_segments.count(b.fragmentIndex()) ? 1 : 0;
    return n;
}

QRectF FieldLayout::caretRect(int pos) const
{
    QTextBlock block = document()->findBlock(pos);
    if (!block.isValid())
        block = document()->lastBlock();
    ensureLaidOut(block);
    const int inBlock = qBound(0, pos - block.position(), block.length() - 1);
    const QTextLayout *tl = block.layout();
    double top = blockY(block.blockNumber());
    int from = 0;
    if (isSegmented(block)) {
        Segments &s = segmentsOf(block);
        const size_t i = segmentAt(s, inBlock);
        layoutSegment(block, s, i);
        tl = s.list[i].layout.get();
        // segmentTop already holds the top margin, as a segment's lines start at 0. The lines of a
        // paragraph laid out whole start below the margin themselves, so nothing is added for
        // them.
        top += segmentTop(block, s, i);
        from = s.list[i].start;
    }
    const QTextLine line = tl->lineForTextPosition(inBlock - from);
    const QRectF r = line.isValid() ? QRectF(line.cursorToX(inBlock - from), top + line.y(), 1, line.height())
                                    : QRectF(document()->documentMargin(), top, 1, m_lineHeight);
    // Last: the new size may make the field lay out everything anew.
    sizeMayHaveChanged();
    return r;
}

// Finds the start or end of the wrapped line around pos from the segment's own lines. For a
// paragraph that is not segmented, pos comes back unchanged.
int FieldLayout::lineEdge(int pos, bool end) const
{
    const QTextBlock block = document()->findBlock(pos);
    if (!block.isValid() || !isSegmented(block))
        return pos;
    Segments &s = segmentsOf(block);
    const int inBlock = pos - block.position();
    const size_t i = segmentAt(s, inBlock);
    layoutSegment(block, s, i);
    const Segment &g = s.list[i];
    const QTextLine line = g.layout->lineForTextPosition(inBlock - g.start);
    if (!line.isValid())
        return pos;
    const int start = block.position() + g.start + line.textStart();
    if (!end)
        return start;
    int stop = start + line.textLength();
    // A line that wraps ends before the blank it wrapped at, as in any paragraph.
    const bool lastLine = i + 1 == s.list.size() && line.lineNumber() == g.layout->lineCount() - 1;
    // A line from 100 with 20 characters ends at 119 if its last one is a blank, because 120 is
    // already the start of the next line. The last line of an inner segment counts as wrapped too.
    if (!lastLine && line.textLength() > 0 && document()->characterAt(stop - 1).isSpace())
        --stop;
    return stop;
}

} // namespace vk
