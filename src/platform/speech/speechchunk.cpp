/*
 * Trims the silence at both ends of a speech job while its audio streams through in chunks, and
 * judges the marks that close a text. Leading silence is dropped at once; silence after a sound
 * waits in m_tail until the next sound proves it a pause, or finish() drops it. Chunks must come
 * in playing order, since word offsets are shifted with the samples.
 */
#include "speechchunk.h"

#include <algorithm>
#include <cstdlib>

namespace vk
{

namespace
{

bool audible(qint16 v)
{
    return std::abs(int(v)) >= JobEdges::silenceLevel;
}

// src's samples and words after dst's.
void append(SpeechChunk &dst, SpeechChunk &&src)
{
    // Taken before the insert: src's marks move by dst's old length.
    const int shift = int(dst.samples.size());
    dst.samples.insert(dst.samples.end(), src.samples.begin(), src.samples.end());
    for (WordMark m : src.words) {
        m.offset += shift;
        dst.words.push_back(m);
    }
}

void dropFront(SpeechChunk &c, int count)
{
    c.samples.erase(c.samples.begin(), c.samples.begin() + count);
    // With 30 samples dropped, a mark at 50 moves to 20 and one at 10 to 0.
    for (WordMark &m : c.words)
        m.offset = qMax(0, m.offset - count);
}

// Moves everything from sample `at` on into `rest`.
void splitAt(SpeechChunk &c, int at, SpeechChunk &rest)
{
    // Samples are replaced but words added, so `rest` must come in empty.
    rest.samples.assign(c.samples.begin() + at, c.samples.end());
    c.samples.resize(size_t(at));
    std::vector<WordMark> keep;
    for (WordMark m : c.words) {
        if (m.offset < at) {
            keep.push_back(m);
        } else {
            m.offset -= at;
            rest.words.push_back(m);
        }
    }
    c.words = std::move(keep);
}

} // namespace

std::optional<SpeechChunk> JobEdges::take(SpeechChunk &&c)
{
    const auto first = std::find_if(c.samples.begin(), c.samples.end(), audible);
    if (first == c.samples.end()) {
        if (m_heard) {
            append(m_tail, std::move(c));
            return std::nullopt;
        }
        // Nothing heard yet: the silence goes, but its words are handed on in a chunk without
        // samples.
        c.samples.clear();
        for (WordMark &m : c.words)
            m.offset = 0;
        if (c.words.empty())
            return std::nullopt;
        return std::move(c);
    }
    if (!m_heard) {
        dropFront(c, int(first - c.samples.begin()));
        m_heard = true;
    } else if (!m_tail.samples.empty() || !m_tail.words.empty()) {
        // More sound follows: the silence held back is a pause within the job and is played.
        SpeechChunk joined = std::move(m_tail);
        m_tail = SpeechChunk{};
        m_tail.job = joined.job;
        append(joined, std::move(c));
        c = std::move(joined);
    }
    const auto last = std::find_if(c.samples.rbegin(), c.samples.rend(), audible);
    // The reverse search gives the index just past the last sound: for {9, 0, 0} it is 1, and two
    // samples are held back.
    splitAt(c, int(c.samples.rend() - last), m_tail);
    return std::move(c);
}

bool endsWithSentencePause(QStringView text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // Tested first, as an ellipsis also ends with a full stop.
    if (text.endsWith(u"..."))
        return false;
    return text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?');
}

QString closingMarks(QStringView text)
{
    QString marks;
    // Walks back to the last letter or digit, so `end.")` gives `")`; the full stop is passed
    // over.
    for (qsizetype i = text.size() - 1; i >= 0 && !text.at(i).isLetterOrNumber(); --i) {
        const QChar c = text.at(i);
        const QChar::Category k = c.category();
        if (k == QChar::Punctuation_Close || k == QChar::Punctuation_FinalQuote ||
            k == QChar::Punctuation_InitialQuote || c == u'"' || c == u'\'')
            marks.prepend(c);
    }
    return marks;
}

std::vector<WordMark> JobEdges::finish()
{
    std::vector<WordMark> words = std::move(m_tail.words);
    for (WordMark &m : words)
        m.offset = 0;
    m_tail.words.clear();
    m_tail.samples.clear();
    return words;
}

} // namespace vk
