/*
 * Keeps per-paragraph sizes and their chunk sums in step, and answers position queries from them.
 * A size change goes through `set`, which applies the difference to one chunk and the totals;
 * `replace` edits the arrays and then has `rebuildChunks` sum again. The queries skip whole chunks
 * first and then walk single paragraphs, so they rely on every change having updated both levels.
 */
#include "platform/field/blockheights.h"

#include <algorithm>

namespace vk
{

void BlockHeights::set(int n, double height, int lines)
{
    const size_t i = size_t(n);
    // The differences are taken before the old values are overwritten. The laid-out flag stays as
    // it was.
    const double dh = height - m_height[i];
    const int dl = lines - m_lines[i];
    m_height[i] = height;
    m_lines[i] = lines;
    m_chunkHeight[size_t(n / kChunk)] += dh;
    m_chunkLines[size_t(n / kChunk)] += dl;
    m_total += dh;
    m_totalLines += dl;
}

void BlockHeights::replace(int first, int oldCount, const std::vector<double> &heights,
                           const std::vector<int> &lines)
{
    const int newCount = int(heights.size());
    const auto at = [first](auto &v) { return v.begin() + first; };
    // With an equal count no later paragraph changes its index, so only the chunks touched need
    // new sums; otherwise every chunk from `first` on does.
    if (newCount == oldCount) {
        std::copy(heights.begin(), heights.end(), at(m_height));
        std::copy(lines.begin(), lines.end(), at(m_lines));
        std::fill(at(m_laidOut), at(m_laidOut) + newCount, 0);
    } else {
        m_height.erase(at(m_height), at(m_height) + oldCount);
        m_lines.erase(at(m_lines), at(m_lines) + oldCount);
        m_height.insert(at(m_height), heights.begin(), heights.end());
        m_lines.insert(at(m_lines), lines.begin(), lines.end());
        m_laidOut.erase(at(m_laidOut), at(m_laidOut) + oldCount);
        m_laidOut.insert(at(m_laidOut), size_t(newCount), 0);
    }
    rebuildChunks(first, newCount == oldCount ? first + newCount : count());
}

void BlockHeights::rebuildChunks(int fromBlock, int toBlock)
{
    const int blocks = count();
    const int chunks = (blocks + kChunk - 1) / kChunk;
    const int firstChunk = qMax(0, fromBlock) / kChunk;
    // Rounded up to whole chunks: of 600 paragraphs, the range 300 to 301 gives chunks 1 to 2, so
    // only paragraphs 256 to 511 are summed.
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

double BlockHeights::top(int n, double origin) const
{
    double y = origin;
    // `n` may equal `count()`, which gives the bottom of the last paragraph.
    const int chunk = n / kChunk;
    for (int c = 0; c < chunk; ++c)
        y += m_chunkHeight[size_t(c)];
    for (int i = chunk * kChunk; i < n; ++i)
        y += m_height[size_t(i)];
    return y;
}

int BlockHeights::at(double y, double origin) const
{
    const int blocks = count();
    if (blocks == 0)
        return -1;
    double top = origin;
    int c = 0;
    const int chunks = int(m_chunkHeight.size());
    // Stops at the last chunk, so a `y` below everything still ends in a valid one.
    while (c < chunks - 1 && top + m_chunkHeight[size_t(c)] <= y) {
        top += m_chunkHeight[size_t(c)];
        ++c;
    }
    int i = c * kChunk;
    // `<=` gives a shared edge to the lower paragraph: with heights 10 and 10, `y` = 10 finds
    // paragraph 1.
    while (i < blocks - 1 && top + m_height[size_t(i)] <= y) {
        top += m_height[size_t(i)];
        ++i;
    }
    return i;
}

qint64 BlockHeights::linesBefore(int n) const
{
    qint64 line = 0;
    const int chunk = n / kChunk;
    for (int c = 0; c < chunk; ++c)
        line += m_chunkLines[size_t(c)];
    for (int i = chunk * kChunk; i < n; ++i)
        line += m_lines[size_t(i)];
    return line;
}

} // namespace vk
