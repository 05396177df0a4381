#pragma once
// A paragraph of more than 64 K characters is laid out in segments of about 64 K characters, each with a
// layout of its own, laid out only when drawn, hit or asked for, so that a typed key lays out a few
// thousand characters around the caret instead of the whole paragraph: Qt analyses and lays out a block
// only whole, which takes a tenth of a second for 800 K characters and seconds and gigabytes for a
// paragraph of tens of MB. Up to a million characters the segments are laid out in order from the
// paragraph's start as far as it is used, each last line going on into the next segment, so its lines
// are the ones Qt would make; a longer one is cut at a blank near every 64 K characters and each
// segment laid out on its own. Qt's cursor code sees no lines in such a paragraph; the field
// asks the segments for the caret's place, the line edges and the line moves instead.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace vk
{

class FieldLayout;

// The segments of one long paragraph, with their heights and displayed lines. The paragraph's own size in
// its field layout is kept up to date whenever a segment is cut, laid out or dropped.
class SegmentedParagraph
{
public:
    // Whether the paragraph is laid out in segments.
    static bool applies(const QTextBlock &block);
    // Whether a paragraph of this length is cut where its lines start (else at blanks).
    static bool cutAtLines(int length) { return length <= kCutAnywhereFrom; }

    explicit SegmentedParagraph(const FieldLayout *layout) : m_layout(layout) {}

    // Cuts the paragraph anew when its length changed (segments cut as before keep their lines).
    void update(const QTextBlock &block);
    // Follows an edit inside the paragraph: the segments it touches become one, laid out again, those
    // after it move. False when the segments no longer fit the paragraph (it must be cut anew).
    bool adjust(const QTextBlock &block, int from, int removed, int added);
    // Return split the paragraph at `rel` into `block` and the next one: the segments before the split
    // stay, those after it go on to `second`, the one split is cut in two. Backspace or Delete joined
    // the next paragraph (`second`, null when it was not segmented) to this one at `rel`.
    void split(const QTextBlock &block, int rel, SegmentedParagraph *second);
    void join(const QTextBlock &block, int rel, bool own, SegmentedParagraph *second);
    // Where the paragraph was when last used, and its length then.
    int position() const { return m_position; }
    int length() const { return m_length; }

    // Lines that flowed on past a segment's end after an edit are laid out again up to the segment holding
    // `inBlock` (or the height `y` from the top of the paragraph's first line), so that its start is
    // where its first line starts. Before any index of a segment is taken: the segments may change.
    void settle(const QTextBlock &block, int inBlock);
    void settleY(const QTextBlock &block, double y);

    // Lays out the segments between `top` and `bottom` (document heights) of a paragraph at `blockTop`.
    void prepare(const QTextBlock &block, double blockTop, double top, double bottom);

    size_t count() const { return m_list.size(); }
    size_t at(int inBlock) const;                        // segment holding a position in the paragraph
    size_t atY(double y) const;                          // y from the top of the paragraph's first line
    double top(const QTextBlock &block, size_t i) const; // from the paragraph's top
    int start(size_t i) const { return m_list[i].start; }
    double height(size_t i) const { return m_list[i].height; }
    // The segment's lines, laid out when missing.
    QTextLayout *laidOut(const QTextBlock &block, size_t i);

    qint64 lineNumber(const QTextBlock &block, int inBlock); // 0-based within the paragraph
    // Start (or end) of the displayed line holding `inBlock`, as a position in the paragraph (-1: no line).
    int lineEdge(const QTextBlock &block, int inBlock, bool end);
    // Draws the segments within `clip`, the paragraph's first line at `top`; selections and the caret
    // in positions of the paragraph.
    void draw(const QTextBlock &block, QPainter *painter, double top, const QRectF &clip,
              const QList<QTextLayout::FormatRange> &selections, int caret, int caretWidth);

private:
    static constexpr int kFrom = 1 << 16;
    static constexpr int kCutAnywhereFrom = 1 << 20;

    struct Segment {
        int start = 0;
        int length = 0;
        double height = 0;
        int lines = 1;
        std::unique_ptr<QTextLayout> layout; // null while only estimated
        quint64 used = 0;
        int tail = -1;          // where its last line starts in the paragraph (-1: not laid out yet)
        int second = -1;        // where its second line starts (-1: not known, or only one line)
        bool atLine = false;    // starts where a line started, cut so for an edit
        bool joinsBack = false; // the second part of a segment split by Return
        // Its start follows an edit before it and is where a line starts only once the segment is laid
        // out: its last line must then start at `tail` (where it started before the edit), or the lines
        // flow on into the next segment.
        bool reflow = false;
    };
    std::vector<Segment> cutRange(const QTextBlock &block, int from, int length) const; // estimated
    // A layout of the paragraph's text from `start` on, `length` characters, in its formats; its height
    // and lines.
    std::unique_ptr<QTextLayout> layOut(const QTextBlock &block, int start, int length, bool paragraphStart,
                                        double *height, int *lines) const;
    bool settleOne(const QTextBlock &block, size_t i); // false: nothing to do
    void flowOn(const QTextBlock &block, size_t i);    // segment i is laid out and its last line moved on
    void sum(const QTextBlock &block) const;           // the paragraph's size from its segments
    void cutAround(size_t i, int rel);                 // before an edit at `rel` in segment i
    bool inFirstLine(size_t i, int rel) const;         // before the edit

    const FieldLayout *m_layout;
    int m_length = -1; // of the paragraph the segments were cut for
    int m_position = -1;
    std::vector<Segment> m_list;
};

} // namespace vk
