#pragma once
// The height and displayed lines of every paragraph of the field, laid out or estimated, with sums per
// run of 256 paragraphs, so that finding a paragraph's top or the paragraph at a height reads a few
// hundred numbers however long the document is, and a changed paragraph updates one sum.

#include <QtGlobal>

#include <vector>

namespace vk
{

class BlockHeights
{
public:
    int count() const { return int(m_height.size()); }
    double height(int n) const { return m_height[size_t(n)]; }
    int lines(int n) const { return m_lines[size_t(n)]; }
    double total() const { return m_total; }
    qint64 totalLines() const { return m_totalLines; }

    // A paragraph's new size.
    void set(int n, double height, int lines);
    // Whether the field laid out the paragraph whole since it last changed (its size is then no estimate).
    bool laidOut(int n) const { return m_laidOut[size_t(n)] != 0; }
    void setLaidOut(int n, bool laidOut) { m_laidOut[size_t(n)] = laidOut ? 1 : 0; }
    // The `oldCount` paragraphs from `first` on became those given (an edit, or the whole document); they
    // count as not laid out.
    void replace(int first, int oldCount, const std::vector<double> &heights, const std::vector<int> &lines);

    // The top of paragraph `n`: `origin` plus the heights of the paragraphs before it.
    double top(int n, double origin = 0) const;
    // The paragraph holding height `y`, the first one's top at `origin` (the last one for anything below
    // it, the first for anything above it; -1 when there is none).
    int at(double y, double origin = 0) const;
    // Displayed lines of the paragraphs before `n`.
    qint64 linesBefore(int n) const;

private:
    static constexpr int kChunk = 256;
    void rebuildChunks(int fromBlock, int toBlock); // chunk sums of these paragraphs, then the totals

    std::vector<double> m_height; // per paragraph, laid out or estimated
    std::vector<int> m_lines;     // displayed lines per paragraph
    std::vector<char> m_laidOut;
    std::vector<double> m_chunkHeight;
    std::vector<qint64> m_chunkLines;
    double m_total = 0;
    qint64 m_totalLines = 0;
};

} // namespace vk
