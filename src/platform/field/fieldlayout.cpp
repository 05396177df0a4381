#include "platform/field/fieldlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

#include "platform/field/qtinternals.h"
#include "platform/field/segmentedtexthidden.h"

#include <algorithm>

namespace vk
{

namespace
{
// Characters shaped together at most in a long paragraph.
constexpr int kPiece = 2048;
// Width used for a line when the document does not wrap.
constexpr qreal kNoWrapWidth = 1e7;
} // namespace

bool FieldLayout::breaksHere(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'-':
    case 0x2028:
        return true;
    case 0x00A0:
    case 0x2007:
    case 0x202F:
        return false;
    default:
        return c.isSpace();
    }
}

namespace
{
qsizetype nextBreak(const QString &text, qsizetype from)
{
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    for (qsizetype i = from; i < n; ++i) {
        if (FieldLayout::breaksHere(d[i]))
            return i;
    }
    return n;
}

// A layout whose lines hold the whole paragraph (and not an older text of it).
bool laidOutWhole(const QTextBlock &block, const BlockHeights &heights)
{
    // QTextBlock::layout() would make a layout for every paragraph asked: thousands of them, for nothing.
    // Only a paragraph the field laid out has one.
    if (!heights.laidOut(block.blockNumber()))
        return false;
    const QTextLayout *tl = block.layout();
    const int n = tl->lineCount();
    if (n == 0)
        return false;
    const QTextLine last = tl->lineAt(n - 1);
    return last.textStart() + last.textLength() == block.length() - 1;
}
} // namespace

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
    m_measured = true;
    updateMetrics();
    documentChanged(0, 0, document()->characterCount());
}

double FieldLayout::pageWidth() const
{
    return document()->pageSize().width();
}

void FieldLayout::updateMetrics()
{
    const QTextDocument *doc = document();
    const QFontMetricsF fm(doc->defaultFont());
    m_lineHeight = qCeil(fm.ascent() + fm.descent() + qMax(qreal(0), fm.leading()));
    // The average advance of the document's own first characters guesses the length of the lines
    // not laid out yet.
    QString sample;
    for (QTextBlock b = doc->begin(); b.isValid() && sample.size() < 2000; b = b.next()) {
        for (int i = 0; i < qMin(2000, b.length() - 1); ++i)
            sample += doc->characterAt(b.position() + i);
        sample += QLatin1Char(' ');
    }
    const qreal w = sample.size() > 40 ? fm.horizontalAdvance(sample) / sample.size() : fm.averageCharWidth();
    m_charWidth = qMax(qreal(1), w);
}

double FieldLayout::estimate(const QTextBlock &block, int *lines) const
{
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
        n = total <= width ? 1 : qMax(1, int(qMin(1e9, std::ceil(total / perLine))));
    }
    *lines = n;
    return n * m_lineHeight;
}

void FieldLayout::setBlockSize(int n, double height, int lines) const
{
    m_heights.set(n, height, lines);
}

void FieldLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (!m_measured)
        return;
    QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    const int oldBlocks = m_heights.count();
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
        keepLaidOut = charsRemoved == 0 && blocks == oldBlocks && key == m_key;
        // The editor repeats the call for nothing new (the same page size, a new viewport): then every
        // paragraph keeps its height as it is.
        if (keepLaidOut && doc->revision() == m_wholeRevision) {
            emit update(QRectF(0., 0., 1000000000., 1000000000.));
            return;
        }
        m_key = key;
        if (!keepLaidOut) {
            updateMetrics();
            m_widest = 0;
            m_segments.clear();
        }
    } else {
        QTextBlock a = doc->findBlock(from);
        QTextBlock b = doc->findBlock(from + charsAdded);
        if (!a.isValid())
            a = doc->lastBlock();
        if (!b.isValid())
            b = doc->lastBlock();
        first = a.blockNumber();
        newRegion = b.blockNumber() - first + 1;
        oldRegion = qBound(0, newRegion - (blocks - oldBlocks), oldBlocks - first);
    }

    // A small change is laid out at once, so typing does not make the height jump between an
    // estimate and the real height. So is a small document: an estimate too tall would bring a
    // scroll bar that narrows the lines for a text that fits.
    qsizetype regionChars = 0;
    std::vector<QTextBlock> segmented; // changed paragraphs that may keep segments
    std::vector<double> heights(static_cast<size_t>(newRegion));
    std::vector<int> lines(static_cast<size_t>(newRegion));
    std::vector<int> keptWhole; // laid out whole, and kept so
    QTextBlock b = doc->findBlockByNumber(first);
    for (int i = 0; i < newRegion && b.isValid(); ++i, b = b.next()) {
        const bool laidOut = keepLaidOut && laidOutWhole(b, m_heights);
        if (keepLaidOut && (laidOut || m_segments.count(qtinternals::paragraphKey(b)))) {
            heights[size_t(i)] = m_heights.height(i);
            lines[size_t(i)] = m_heights.lines(i);
            if (laidOut)
                keptWhole.push_back(first + i);
            continue;
        }
        b.clearLayout();
        if (!whole) {
            segmented.push_back(b);
            SegmentedTextHidden::follow(b);
        }
        heights[size_t(i)] = estimate(b, &lines[size_t(i)]);
        regionChars += b.length();
    }
    m_heights.replace(first, oldRegion, heights, lines);
    for (const int n : keptWhole)
        m_heights.setLaidOut(n, true);
    // A segmented paragraph keeps the segments the change did not touch, and their heights.
    // So does Return splitting one, or Backspace joining two (a part too short for segments is laid
    // out as any paragraph).
    if (!whole && splitOrJoinSegments(from, charsRemoved, charsAdded, blocks - oldBlocks)) {
        for (const QTextBlock &sb : segmented)
            regionChars -= isSegmented(sb) ? sb.length() : 0;
        segmented.clear();
    }
    for (const QTextBlock &sb : segmented) {
        if (adjustSegments(sb, from, charsRemoved, charsAdded))
            regionChars -= sb.length();
    }
    if (regionChars < 20000) {
        b = doc->findBlockByNumber(first);
        for (int i = 0; i < newRegion && b.isValid(); ++i, b = b.next())
            layoutBlock(b);
    }
    m_wholeRevision = whole ? doc->revision() : -1;
    sizeMayHaveChanged();
    emit update(QRectF(0., whole ? 0. : blockY(first), 1000000000., 1000000000.));
}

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

double FieldLayout::layoutLines(const QTextBlock &block, QTextLayout *tl, const QString &text, double top,
                                bool paragraphStart, bool paragraphEnd, int *lines) const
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
    qreal bottom = top;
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
        line.setLineWidth(lineWidth);
        const qreal x = left + (firstLine && dir == Qt::LeftToRight ? textIndent : 0);
        // As Qt's layout: lines follow each other by their height with the font's line gap, which may be
        // negative, but a line reaches down by its height without a negative gap, and the paragraph
        // ends below its last line.
        const qreal raw = qCeil(line.ascent() + line.descent() + line.leading());
        const qreal pitch = bf.lineHeight(raw, 1.0);
        const qreal reach = bf.lineHeight(line.height(), 1.0);
        qreal adjustment = 0;
        if (bf.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = line.ascent() + qMax(line.leading(), qreal(0)) - pitch * 4 / 5;
        else if (bf.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = line.height() - pitch;
        line.setPosition(QPointF(x, y - adjustment));
        bottom = y + reach;
        y += pitch;
        m_widest = qMax(m_widest, double(x + line.naturalTextWidth() + right));
        ++n;
    }
    tl->endLayout();
    *lines = qMax(1, n);
    return paragraphEnd ? qMax(y, bottom) : y;
}

void FieldLayout::cutIntoPieces(QList<QTextLayout::FormatRange> *ranges, int length, int offset)
{
    QList<QTextLayout::FormatRange> out;
    out.reserve(ranges->size() + length / kPiece + 2);
    for (const QTextLayout::FormatRange &r : std::as_const(*ranges)) {
        for (int from = r.start; from < r.start + r.length;) {
            const int to = qMin(r.start + r.length, ((offset + from) / kPiece + 1) * kPiece - offset);
            out.append({from, to - from, r.format});
            from = to;
        }
    }
    *ranges = out;
}

void FieldLayout::layoutBlock(const QTextBlock &block) const
{
    if (isSegmented(block)) {
        segmentsOf(block);
        return;
    }
    QTextLayout *tl = block.layout();
    tl->setCacheEnabled(false);
    const int length = block.length() - 1;
    if (length > 4 * kPiece) {
        QList<QTextLayout::FormatRange> pieces{{0, length, QTextCharFormat()}};
        cutIntoPieces(&pieces, length);
        // Given to the layout's engine: the layout's own call reports the whole paragraph to the document
        // as changed, and the next edit would be taken for a change of the whole paragraph.
        qtinternals::setFormatsUnreported(tl, pieces);
    } else if (!tl->formats().isEmpty()) {
        qtinternals::setFormatsUnreported(tl, {});
    }
    QTextOption::WrapMode usual;
    blockOption(block, &usual);
    const QString text = usual == QTextOption::WrapAtWordBoundaryOrAnywhere ? block.text() : QString();
    int lines = 0;
    const QTextBlockFormat bf = block.blockFormat();
    double y = layoutLines(block, tl, text, bf.topMargin(), true, true, &lines);
    // Drawing a line, placing the caret or answering the input method analyses the whole paragraph's
    // text again unless the analysis is kept: a long paragraph keeps it (measured: no more memory than
    // its layout took anyway, and seconds saved on every paint of a paragraph of tens of MB).
    tl->setCacheEnabled(length > 8 * kPiece);
    y += bf.bottomMargin();
    setBlockSize(block.blockNumber(), y, lines);
    m_heights.setLaidOut(block.blockNumber(), true);
}

bool FieldLayout::isSegmented(const QTextBlock &block)
{
    return SegmentedParagraph::applies(block);
}

SegmentedParagraph &FieldLayout::segmentsOf(const QTextBlock &block) const
{
    SegmentedParagraph &s = m_segments.try_emplace(qtinternals::paragraphKey(block), this).first->second;
    s.update(block);
    return s;
}

bool FieldLayout::adjustSegments(const QTextBlock &block, int from, int removed, int added) const
{
    auto it = m_segments.find(qtinternals::paragraphKey(block));
    if (it == m_segments.end())
        return false;
    if (!it->second.adjust(block, from, removed, added)) {
        m_segments.erase(it);
        return false;
    }
    return true;
}

bool FieldLayout::splitOrJoinSegments(int from, int removed, int added, int newBlocks) const
{
    const QTextDocument *doc = document();
    if (removed == 0 && added == 1 && newBlocks == 1) {
        const QTextBlock block = doc->findBlock(from);
        const QTextBlock next = block.next();
        auto it = m_segments.find(qtinternals::paragraphKey(block));
        if (!next.isValid() || next.position() != from + 1 || it == m_segments.end() ||
            it->second.length() != block.length() - 1 + next.length() - 1)
            return false;
        SegmentedParagraph second(this);
        it->second.split(block, from - block.position(), &second);
        // A part too short for segments keeps them aside (the paragraph is laid out whole), so that
        // joining it again gives back the lines it had.
        m_segments.insert_or_assign(qtinternals::paragraphKey(next), std::move(second));
        return true;
    }
    if (removed == 1 && added == 0 && newBlocks == -1) {
        const QTextBlock block = doc->findBlock(from);
        const int rel = from - block.position();
        const int length = block.length() - 1;
        if (!isSegmented(block))
            return false;
        auto own = m_segments.find(qtinternals::paragraphKey(block));
        const bool hasOwn = own != m_segments.end() && own->second.length() == rel;
        // The joined paragraph's segments are found where it was last seen.
        auto next = m_segments.end();
        for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
            if (it->first != qtinternals::paragraphKey(block) && it->second.position() == from + 1 &&
                it->second.length() == length - rel)
                next = it;
        }
        if (!hasOwn && next == m_segments.end())
            return false;
        SegmentedParagraph &joined =
            m_segments.try_emplace(qtinternals::paragraphKey(block), this).first->second;
        joined.join(block, rel, hasOwn, next == m_segments.end() ? nullptr : &next->second);
        if (next != m_segments.end())
            m_segments.erase(next);
        return true;
    }
    return false;
}

void FieldLayout::ensureLaidOut(const QTextBlock &block) const
{
    if (m_heights.count() != document()->blockCount())
        const_cast<FieldLayout *>(this)->documentChanged(0, 0, document()->characterCount());
    if (isSegmented(block))
        segmentsOf(block);
    else if (block.layout()->lineCount() == 0)
        layoutBlock(block);
}

double FieldLayout::blockY(int n) const
{
    return m_heights.top(n, document()->documentMargin());
}

int FieldLayout::blockAtY(double y) const
{
    return m_heights.at(y, document()->documentMargin());
}

QSizeF FieldLayout::documentSize() const
{
    const double margin = document()->documentMargin();
    const double page = pageWidth();
    return QSizeF(page > 0 ? page : m_widest + margin, m_heights.total() + 2 * margin);
}

QRectF FieldLayout::frameBoundingRect(QTextFrame *frame) const
{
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
    const QRectF r(0, blockY(n), documentSize().width(), m_heights.height(n));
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
        m_reportedSize = now;
        emit self->documentSizeChanged(now);
        return;
    }
    // Not while the field paints: the scroll bars follow once the paint is done.
    if (m_sizeQueued)
        return;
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
    if (m_heights.count() != doc->blockCount())
        const_cast<FieldLayout *>(this)->documentChanged(0, 0, doc->characterCount());
    const int n = blockAtY(point.y());
    if (n < 0)
        return -1;
    const QTextBlock block = doc->findBlockByNumber(n);
    ensureLaidOut(block);
    // The new size is reported only once the hit is found: the scroll bar it may bring or take away
    // changes the width, and the paragraph's lines with it.
    const QTextLayout *tl = block.layout();
    qreal y = point.y() - blockY(n);
    int base = block.position();
    if (isSegmented(block)) {
        SegmentedParagraph &s = segmentsOf(block);
        const double inner = y - block.blockFormat().topMargin();
        s.settleY(block, inner);
        const size_t i = s.atY(inner);
        const double top = s.top(block, i);
        tl = s.laidOut(block, i);
        y -= top;
        base += s.start(i);
    }
    const int count = tl->lineCount();
    if (count == 0) {
        sizeMayHaveChanged();
        return accuracy == Qt::ExactHit ? -1 : base;
    }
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
    if (accuracy == Qt::ExactHit) {
        const qreal x = point.x() - line.x();
        if (y < line.y() || y > line.y() + line.height() || x < 0 || x > line.naturalTextWidth())
            return -1;
    }
    const int hit = base + line.xToCursor(point.x());
    sizeMayHaveChanged();
    return hit;
}

void FieldLayout::draw(QPainter *painter, const PaintContext &context)
{
    QTextDocument *doc = document();
    if (m_heights.count() != doc->blockCount())
        documentChanged(0, 0, doc->characterCount());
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
        const double h = m_heights.height(n);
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
            r.length = qMin(length, end) - r.start;
            r.format = s.format;
            selections << r;
        }
        painter->setPen(textColour);
        const int cursor = context.cursorPosition;
        if (isSegmented(block)) {
            segmentsOf(block).draw(block, painter, y + bf.topMargin(), clip, selections, cursor - position,
                                   cursorWidth);
        } else {
            tl->draw(painter, QPointF(0, y), selections, clip);
            if (cursor >= position && cursor < position + length)
                tl->drawCursor(painter, QPointF(0, y), cursor - position, cursorWidth);
        }
        y += m_heights.height(n);
    }
    m_inDraw = false;
    sizeMayHaveChanged();
}

qint64 FieldLayout::lineNumber(int pos) const
{
    const QTextDocument *doc = document();
    if (m_heights.count() != doc->blockCount())
        const_cast<FieldLayout *>(this)->documentChanged(0, 0, doc->characterCount());
    QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        block = doc->lastBlock();
    const int n = block.blockNumber();
    qint64 line = m_heights.linesBefore(n);
    const QTextLayout *tl = block.layout();
    const int inBlock = qBound(0, pos - block.position(), block.length() - 1);
    if (isSegmented(block)) {
        line += segmentsOf(block).lineNumber(block, inBlock);
    } else if (tl->lineCount() > 0) {
        const QTextLine l = tl->lineForTextPosition(inBlock);
        if (l.isValid())
            line += l.lineNumber();
    } else if (block.length() > 1) {
        line += qint64(m_heights.lines(n)) * inBlock / block.length();
    }
    return line;
}

double FieldLayout::prepareView(double top, double bottom)
{
    QTextDocument *doc = document();
    if (m_heights.count() != doc->blockCount())
        documentChanged(0, 0, doc->characterCount());
    const int first = blockAtY(top);
    if (first < 0)
        return 0;
    double grown = 0;
    QTextBlock block = doc->findBlockByNumber(first);
    const double y = blockY(first);
    if (isSegmented(block)) {
        // The segments down to the one at the top count as the paragraph did.
        const double before = m_heights.height(first);
        SegmentedParagraph &s = segmentsOf(block);
        if (y < top) {
            s.settleY(block, top - y - block.blockFormat().topMargin());
            const size_t i = s.atY(top - y - block.blockFormat().topMargin());
            if (s.top(block, i) + y < top)
                s.laidOut(block, i);
        }
        grown = m_heights.height(first) - before;
        s.prepare(block, y, top + grown, bottom + grown);
    } else if (y < top && block.layout()->lineCount() == 0) {
        const double before = m_heights.height(first);
        layoutBlock(block);
        grown = m_heights.height(first) - before;
    }
    double next = y + m_heights.height(first);
    for (block = block.next(); block.isValid() && next < bottom + grown; block = block.next()) {
        ensureLaidOut(block);
        if (isSegmented(block))
            segmentsOf(block).prepare(block, next, next, bottom + grown);
        next += m_heights.height(block.blockNumber());
    }
    sizeMayHaveChanged();
    return grown;
}

int FieldLayout::laidOutBlocks() const
{
    int n = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        n += b.layout()->lineCount() > 0 || m_segments.count(qtinternals::paragraphKey(b)) ? 1 : 0;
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
        SegmentedParagraph &s = segmentsOf(block);
        s.settle(block, inBlock);
        const size_t i = s.at(inBlock);
        tl = s.laidOut(block, i);
        top += s.top(block, i);
        from = s.start(i);
    }
    const QTextLine line = tl->lineForTextPosition(inBlock - from);
    const QRectF r = line.isValid() ? QRectF(line.cursorToX(inBlock - from), top + line.y(), 1, line.height())
                                    : QRectF(document()->documentMargin(), top, 1, m_lineHeight);
    // Last: the new size may make the field lay out everything anew.
    sizeMayHaveChanged();
    return r;
}

QRectF FieldLayout::layOutAround(int pos, double above, double below)
{
    QTextDocument *doc = document();
    if (m_heights.count() != doc->blockCount())
        documentChanged(0, 0, doc->characterCount());
    QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        block = doc->lastBlock();
    const QRectF caret = caretRect(pos);
    const int n = block.blockNumber();
    // From the caret's line up and down: first the rest of its own paragraph (or segment), then the
    // paragraphs (or segments) beside it, each laid out whole, until the distance is covered.
    double top = blockY(n);
    double bottom = top + m_heights.height(n);
    double upNeed = above - (caret.top() - top);
    double downNeed = below - (bottom - caret.bottom());
    if (isSegmented(block)) {
        SegmentedParagraph &s = segmentsOf(block);
        s.settle(block, qBound(0, pos - block.position(), block.length() - 1));
        const size_t i = s.at(qBound(0, pos - block.position(), block.length() - 1));
        const double segmentTop = top + s.top(block, i);
        upNeed = above - (caret.top() - segmentTop);
        downNeed = below - (segmentTop + s.height(i) - caret.bottom());
        for (size_t k = i; k-- > 0 && upNeed > 0;) {
            s.laidOut(block, k);
            upNeed -= s.height(k);
        }
        for (size_t k = i + 1; k < s.count() && downNeed > 0; ++k) {
            s.laidOut(block, k);
            downNeed -= s.height(k);
        }
        const QTextBlockFormat bf = block.blockFormat();
        upNeed -= bf.topMargin();
        downNeed -= bf.bottomMargin();
    }
    for (QTextBlock b = block.previous(); b.isValid() && upNeed > 0; b = b.previous()) {
        if (isSegmented(b)) {
            SegmentedParagraph &s = segmentsOf(b);
            // Its end is where its lines from its start put it.
            s.settle(b, b.length() - 1);
            upNeed -= b.blockFormat().bottomMargin();
            for (size_t k = s.count(); k-- > 0 && upNeed > 0;) {
                s.laidOut(b, k);
                upNeed -= s.height(k);
            }
        } else {
            ensureLaidOut(b);
            upNeed -= m_heights.height(b.blockNumber());
        }
    }
    for (QTextBlock b = block.next(); b.isValid() && downNeed > 0; b = b.next()) {
        if (isSegmented(b)) {
            SegmentedParagraph &s = segmentsOf(b);
            downNeed -= b.blockFormat().topMargin();
            for (size_t k = 0; k < s.count() && downNeed > 0; ++k) {
                s.laidOut(b, k);
                downNeed -= s.height(k);
            }
        } else {
            ensureLaidOut(b);
            downNeed -= m_heights.height(b.blockNumber());
        }
    }
    return caretRect(pos);
}

int FieldLayout::lineEdge(int pos, bool end) const
{
    const QTextBlock block = document()->findBlock(pos);
    if (!block.isValid() || !isSegmented(block))
        return pos;
    const int edge = segmentsOf(block).lineEdge(block, pos - block.position(), end);
    return edge < 0 ? pos : block.position() + edge;
}

} // namespace vk
