#pragma once
// The text field's layout: it lays out only the paragraphs that are drawn, hit or asked for, and keeps an
// estimated height for every other paragraph, so opening a text of any size costs one pass over its
// paragraphs and the window never waits for the whole document to be laid out. (Qt's own layout of a
// tall document lays out everything, loops for ever once the document is taller than 2^23 pixels and
// cannot place anything beyond 2^25 pixels.) Positions are kept as doubles: any height works.
//
// A paragraph is laid out as Qt lays out one block, except that a line which starts inside a run without
// break opportunity longer than the line can hold is broken anywhere at once: Qt first measures the
// whole run for every such line, which makes one long unbroken paragraph cost the square of its length.
//
// A paragraph of more than a million characters is laid out in segments (segmentedparagraph.h).

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextBlock>
#include <QTextOption>

#include "platform/field/blockheights.h"
#include "platform/field/segmentedparagraph.h"

#include <unordered_map>
#include <vector>

namespace vk
{

class FieldLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    explicit FieldLayout(QTextDocument *doc, bool measured = true);
    // A layout made in another thread (not `measured`) touches no font and keeps no sizes until it is
    // measured in the window's thread.
    void measure();

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // 0-based number of the displayed line holding document position `pos` (lines of paragraphs not laid
    // out yet are estimated).
    qint64 lineNumber(int pos) const;
    // Displayed lines in the whole document, by the same count.
    qint64 lineCount() const { return m_heights.totalLines(); }
    // Paragraphs laid out so far (for tests and benchmarks).
    int laidOutBlocks() const;
    // Characters of segmented paragraphs laid out so far, each time they were (for tests and benchmarks).
    qint64 segmentCharsLaidOut() const { return m_segmentChars; }

    // Lays out the paragraphs from document height `top` to `bottom` before they are drawn. Returns by
    // how much the paragraph at `top` grew from its estimate: the view moves by that much to keep
    // showing the same text, as the paragraphs below it moved. The new size is reported at once.
    double prepareView(double top, double bottom);

    // Lays out the text from `above` pixels above the caret's line at `pos` down to `below` pixels below
    // it, so that a view put there by the caret's rectangle shows the caret's line and finds nothing but
    // laid-out text around it (what lies further up no longer moves it). Returns the caret's rectangle.
    QRectF layOutAround(int pos, double above, double below);

    // Whether the paragraph is laid out in segments (and Qt's cursor code cannot place lines in it).
    static bool isSegmented(const QTextBlock &block);
    // The caret's rectangle at document position `pos` (document coordinates), in any paragraph.
    QRectF caretRect(int pos) const;
    // Start (or end) of the displayed line holding `pos` in a segmented paragraph.
    int lineEdge(int pos, bool end) const;
    // Where a line may end for sure: blanks (not the non-breaking ones) and hyphens.
    static bool breaksHere(QChar c);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    friend class SegmentedParagraph;
    // Qt shapes a whole run of one script and format to draw any line of it, so a long text would be
    // shaped whole for every paint: formats cut it into pieces of a few lines.
    // The pieces are cut at the same places of the paragraph whatever part of it `ranges` (from `offset`)
    // holds, so a part is shaped as in the whole paragraph.
    static void cutIntoPieces(QList<QTextLayout::FormatRange> *ranges, int length, int offset = 0);

    void updateMetrics();
    double estimate(const QTextBlock &block, int *lines) const;
    double estimateLength(int length, int *lines) const;
    void layoutBlock(const QTextBlock &block) const;
    void ensureLaidOut(const QTextBlock &block) const;
    void setBlockSize(int n, double height, int lines) const;
    double blockY(int n) const;
    int blockAtY(double y) const;
    double pageWidth() const;
    void sizeMayHaveChanged() const;

    SegmentedParagraph &segmentsOf(const QTextBlock &block) const; // cut (and estimated) when missing
    bool adjustSegments(const QTextBlock &block, int from, int removed, int added) const;
    // Return splitting or Backspace joining segmented paragraphs: the segments go on into the parts.
    bool splitOrJoinSegments(int from, int removed, int added, int newBlocks) const;
    QTextOption blockOption(const QTextBlock &block, QTextOption::WrapMode *usual) const;
    // Lays out a paragraph's text in `tl`; returns its height and counts its lines. The part that ends
    // the paragraph reaches down to its last line's bottom.
    double layoutLines(const QTextBlock &block, QTextLayout *tl, const QString &text, double top,
                       bool paragraphStart, bool paragraphEnd, int *lines) const;

    // What the paragraphs were laid out for.
    struct LayoutKey {
        double pageWidth = -1;
        double margin = -1;
        QFont font;
        QTextOption::WrapMode wrap = QTextOption::NoWrap;
        bool operator==(const LayoutKey &) const = default;
    };
    LayoutKey m_key;
    int m_wholeRevision = -1; // the document's revision at the last pass over every paragraph
    mutable BlockHeights m_heights;
    mutable double m_widest = 0;
    mutable std::unordered_map<int, SegmentedParagraph> m_segments; // by the paragraph's key
    mutable quint64 m_useClock = 0;
    mutable qint64 m_segmentChars = 0;
    mutable QSizeF m_reportedSize;
    mutable bool m_inDraw = false;
    mutable bool m_sizeQueued = false;
    bool m_measured = true;
    double m_lineHeight = 20;
    double m_charWidth = 8;
};

} // namespace vk
