#include "platform/field/documentfill.h"

#include "platform/field/qtinternals.h"
#include "platform/textcodec/textdecoding.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

// Qt's own insertion entry points: QTextCursor::insertText looks at every character again for paragraph
// ends and copies every paragraph once more, which the pieces have already done on other threads.

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vk
{

namespace
{

struct Span {
    qsizetype begin, end;
};

// Pieces of about `sizes.piece` units, each ending after a line end near its mark (`findLf(from, to)`: the
// first LF in [from, to), or -1). A text without a line end there is cut at the mark, moved by
// `cutNear(mark, from)` to a place after `from` where the text's encoding allows a cut. That looks at a
// few units only, so cutting stays linear whatever the text holds.
template <typename FindLf, typename CutNear>
std::vector<Span> cutIntoPieces(qsizetype n, const PieceSizes &sizes, FindLf findLf, CutNear cutNear)
{
    std::vector<Span> spans;
    const qsizetype first = std::max<qsizetype>(sizes.first, 1), piece = std::max<qsizetype>(sizes.piece, 1);
    qsizetype from = 0;
    while (from < n) {
        qsizetype end = from + (from == 0 ? first : piece);
        if (end >= n) {
            end = n;
        } else if (const qsizetype lf = findLf(end, std::min(n, end + sizes.lineSearch)); lf >= 0) {
            end = lf + 1;
        } else {
            end = cutNear(end, from);
        }
        spans.push_back({from, end});
        from = end;
    }
    return spans;
}

// `cut` (inside the text), or just after it when it would part CR from LF: a CR LF split between two
// pieces would end two paragraphs.
template <typename Text> qsizetype keepCrLf(const Text &t, qsizetype cut)
{
    return t[cut - 1] == u'\r' && t[cut] == u'\n' ? cut + 1 : cut;
}

// A cut at `i` (from < i < n) in UTF-8: at the start of a character, looked for up to three bytes back
// and then forward. Four continuation bytes in a row are no UTF-8 at all (the file is then read in the
// Windows code page and cut again), so any cut does there.
qsizetype utf8Cut(QByteArrayView t, qsizetype i, qsizetype from)
{
    const auto starts = [t](qsizetype k) { return (uchar(t[k]) & 0xC0) != 0x80; };
    for (qsizetype k = i; k > from && k > i - 4; --k) {
        if (starts(k))
            return keepCrLf(t, k);
    }
    for (qsizetype k = i + 1; k < i + 4; ++k) {
        if (k >= t.size())
            return t.size();
        if (starts(k))
            return keepCrLf(t, k);
    }
    return keepCrLf(t, i);
}

// A cut at `i` in UTF-16: not between the two halves of a character beyond the BMP (a lone half is cut
// like any unit).
qsizetype utf16Cut(QStringView t, qsizetype i)
{
    if (t[i - 1].isHighSurrogate() && t[i].isLowSurrogate())
        ++i;
    return i < t.size() ? keepCrLf(t, i) : i;
}

// A decoded piece, in one of the buffers that are used again.
struct Piece {
    int buffer = -1;
    char16_t *data = nullptr;
    qsizetype size = 0;          // without its paragraph ends
    std::vector<qsizetype> ends; // where its paragraphs end, in `data`
};

// One piece in the document's form, in place: CR LF, a lone CR, LF, the paragraph separator and Qt's frame
// marks (the document would open a paragraph for them) end a paragraph; the text keeps no character for
// them, their places are noted.
void toParagraphs(Piece &p)
{
    char16_t *const begin = p.data;
    const char16_t *const end = begin + p.size;
    char16_t *out = begin;
    for (const char16_t *in = begin; in < end; ++in) {
        switch (*in) {
        case u'\r':
            if (in + 1 < end && in[1] == u'\n')
                ++in;
            [[fallthrough]];
        case u'\n':
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            p.ends.push_back(out - begin);
            break;
        default:
            *out++ = *in;
        }
    }
    p.size = out - begin;
}

// One piece as the field reports it (see toFieldText), its paragraph ends as CR LF.
void copyAsFieldText(const Piece &p, char16_t *out)
{
    qsizetype from = 0;
    for (const qsizetype e : p.ends) {
        out = toFieldText(p.data + from, e - from, out);
        *out++ = u'\r';
        *out++ = u'\n';
        from = e;
    }
    toFieldText(p.data + from, p.size - from, out);
}

// The document keeps its text in one buffer that grows, a few times, to about twice its size. The fresh
// memory is made present by this thread ahead of the insertion, in steps, so the inserting thread does not
// stop at each new page (a fresh page costs this machine microseconds at its first write). Up to `expected`
// characters past the buffer's start only: the rest of a doubled buffer may never be used.
class Prefault
{
public:
    Prefault(const QTextDocument *doc, qsizetype expected)
        : m_doc(doc), m_expected(expected), m_thread([this] {
              pthread_setname_np(pthread_self(), "vk-prefault");
              run();
          })
    {
    }
    ~Prefault()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    // Called by the inserting thread after each piece: a grown buffer's fresh part is handed on.
    void check()
    {
        const qtinternals::TextBuffer buffer = qtinternals::textBuffer(m_doc);
        const char *start = buffer.start;
        const qsizetype capacity = buffer.capacity;
        if (start == m_start && capacity == m_capacity)
            return;
        m_start = start;
        m_capacity = capacity;
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t from = (uintptr_t(start) + uintptr_t(buffer.size) * 2 + page - 1) & ~(page - 1);
        const uintptr_t to = uintptr_t(start) + uintptr_t(qMin(capacity, m_expected + 4096)) * 2;
        std::lock_guard lock(m_mutex);
        m_from = from;
        m_to = to & ~(page - 1);
        m_changed.notify_one();
    }

private:
    void run()
    {
        constexpr uintptr_t kStep = uintptr_t(1) << 21;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_done || m_from < m_to; });
            if (m_done)
                return;
            const uintptr_t from = m_from, to = qMin(m_to, m_from + kStep);
            m_from = to;
            lock.unlock();
            // Pages that are present already, or a range the buffer has left meanwhile: nothing is written,
            // so either is harmless.
            madvise(reinterpret_cast<void *>(from), size_t(to - from), MADV_POPULATE_WRITE);
            lock.lock();
        }
    }

    const QTextDocument *m_doc;
    const qsizetype m_expected;
    const char *m_start = nullptr;
    qsizetype m_capacity = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uintptr_t m_from = 0, m_to = 0;
    bool m_done = false;
    std::thread m_thread;
};

// Giving back the memory of a text of many MB takes milliseconds the window need not wait for.
template <typename T> void releaseAside(T &&big)
{
    std::thread([big = std::move(big)] {}).detach();
}

// Decodes piece `index` to `out` (room for as many UTF-16 units as the piece has source units) and
// returns the end of what it wrote.
using DecodePiece = std::function<char16_t *(int index, char16_t *out)>;
// Gives back the source's units [from, to): every piece in them is decoded.
using ReleaseSource = std::function<void(qsizetype from, qsizetype to)>;

// Decodes the pieces on worker threads and inserts them into `doc` in order on this one; the workers copy
// each piece into the field's text as soon as the pieces before it are decoded, since only then is its
// place there known. A piece's buffer is used again once the piece is in the document and in the text, so
// the workers decode only a little ahead of the insertion.
class PieceFill
{
public:
    PieceFill(const std::vector<Span> &spans, DecodePiece decode, ReleaseSource release)
        : m_spans(spans), m_decode(std::move(decode)), m_release(std::move(release)),
          m_count(int(spans.size())), m_pieces(m_count), m_offsets(m_count + 1, 0), m_decoded(m_count, 0),
          m_inserted(m_count, 0), m_copied(m_count, 0)
    {
        qsizetype longest = 0;
        for (const Span &s : spans)
            longest = std::max(longest, s.end - s.begin);
        m_workers = std::clamp(QThread::idealThreadCount() - 1, 1, std::min(4, m_count));
        // Enough for each worker to decode one while others wait to be inserted.
        const int buffers = std::min(m_count, 3 * m_workers + 2);
        m_buffers.reserve(buffers);
        for (int b = 0; b < buffers; ++b) {
            m_buffers.emplace_back(new char16_t[size_t(longest)]);
            m_free.push_back(buffers - 1 - b);
        }
        // A paragraph end becomes two units in the field's text, every other unit at most one: twice the
        // source is room enough. Pages never written take no memory, and the rest is cut off at the end.
        m_text = QString(2 * spans.back().end, Qt::Uninitialized);
        m_textData = reinterpret_cast<char16_t *>(m_text.data());
    }

    QString run(QTextDocument *doc, const QTextCharFormat &format)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < m_workers; ++t) {
            threads.emplace_back([this] {
                pthread_setname_np(pthread_self(), "vk-decode");
                work();
            });
        }
        insertAll(doc, format);
        for (std::thread &t : threads)
            t.join();
        m_text.resize(m_offsets[m_count]);
        m_text.squeeze();
        return std::move(m_text);
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] {
                return m_nextCopy < m_known || (m_nextDecode < m_count && !m_free.empty()) ||
                       (m_nextCopy == m_count && m_nextDecode == m_count);
            });
            if (m_nextDecode < m_count && !m_free.empty()) {
                // Decoding first, so the insertion never waits; a copy frees a buffer only once the
                // piece is in the document anyway.
                const int i = m_nextDecode++;
                Piece piece;
                piece.buffer = m_free.back();
                m_free.pop_back();
                piece.data = m_buffers[size_t(piece.buffer)].get();
                lock.unlock();
                piece.size = m_decode(i, piece.data) - piece.data;
                toParagraphs(piece);
                lock.lock();
                m_pieces[i] = std::move(piece);
                m_decoded[i] = 1;
                // The field's text has the pieces in order: a piece's place is known once all before it
                // are decoded.
                const int known = m_known;
                while (m_known < m_count && m_decoded[m_known]) {
                    const Piece &p = m_pieces[m_known];
                    m_offsets[m_known + 1] = m_offsets[m_known] + p.size + 2 * qsizetype(p.ends.size());
                    ++m_known;
                }
                m_changed.notify_all();
                if (m_known > known && m_release) {
                    const qsizetype from = m_spans[known].begin, to = m_spans[m_known - 1].end;
                    lock.unlock();
                    m_release(from, to);
                    lock.lock();
                }
            } else if (m_nextCopy < m_known) {
                const int i = m_nextCopy++;
                lock.unlock();
                copyAsFieldText(m_pieces[i], m_textData + m_offsets[i]);
                lock.lock();
                m_copied[i] = 1;
                reuse(i);
            } else {
                return;
            }
        }
    }

    // Called with the lock held: a piece in the document and in the text gives its buffer back.
    void reuse(int i)
    {
        if (!m_inserted[i] || !m_copied[i])
            return;
        m_free.push_back(m_pieces[i].buffer);
        m_pieces[i] = Piece();
        m_changed.notify_all();
    }

    void insertAll(QTextDocument *doc, const QTextCharFormat &format)
    {
        std::optional<qtinternals::DirectInsertion> insertion(std::in_place, doc, format);
        std::optional<Prefault> prefault;
        if (m_spans.back().end > PieceSizes().piece * 4)
            prefault.emplace(doc, m_spans.back().end);
        int pos = 0;
        for (int i = 0; i < m_count; ++i) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_decoded[i] != 0; });
            }
            // Left alone until it is in the document and in the text; the copy only reads it meanwhile.
            const Piece &piece = m_pieces[size_t(i)];
            // The piece's text goes in at once; its paragraph ends are put between its characters then.
            if (piece.size > 0)
                insertion->insertText(pos, QStringView(piece.data, piece.size));
            for (size_t j = 0; j < piece.ends.size(); ++j)
                insertion->insertParagraphEnd(pos + int(piece.ends[j] + qsizetype(j)));
            pos += int(piece.size + qsizetype(piece.ends.size()));
            {
                std::lock_guard lock(m_mutex);
                m_inserted[i] = 1;
                reuse(i);
            }
            if (prefault)
                prefault->check();
        }
        insertion.reset(); // the edit block ends: the document reports the text
    }

    const std::vector<Span> &m_spans;
    const DecodePiece m_decode;
    const ReleaseSource m_release;
    const int m_count;
    int m_workers = 1;
    std::vector<std::unique_ptr<char16_t[]>> m_buffers;
    std::vector<Piece> m_pieces;
    std::vector<qsizetype> m_offsets; // of each piece in the field's text, known for the first m_known
    std::vector<char> m_decoded, m_inserted, m_copied;
    std::vector<int> m_free; // buffers not in use
    int m_nextDecode = 0, m_nextCopy = 0, m_known = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_text;
    char16_t *m_textData = nullptr;
};

QString fillPieces(QTextDocument *doc, const QTextCharFormat &format, const std::vector<Span> &spans,
                   const DecodePiece &decode, const ReleaseSource &release = {})
{
    if (spans.empty())
        return {};
    return PieceFill(spans, decode, release).run(doc, format);
}

// Whether `test(i)` holds for every piece, asked on several threads; stops at the first that fails.
bool everyPiece(const std::vector<Span> &spans, const std::function<bool(int)> &test)
{
    const int count = int(spans.size());
    if (count == 0)
        return true;
    std::atomic<int> next{0};
    std::atomic<bool> holds{true};
    const auto work = [&] {
        for (int i; holds && (i = next++) < count;) {
            if (!test(i))
                holds = false;
        }
    };
    std::vector<std::thread> threads;
    const int helpers = std::clamp(QThread::idealThreadCount() - 1, 0, std::min(4, count - 1));
    for (int t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
    return holds;
}

} // namespace

char16_t *toFieldText(const char16_t *in, qsizetype n, char16_t *out)
{
    for (const char16_t *const end = in + n; in < end; ++in) {
        const char16_t c = *in;
        switch (c) {
        case u'\n':
        case 0x2029: // paragraph separator
            *out++ = u'\r';
            *out++ = u'\n';
            break;
        case 0x2028:
            *out++ = 0x0B;
            break;
        case 0x00A0:
            *out++ = u' ';
            break;
        default:
            *out++ = c;
        }
    }
    return out;
}

QString fillDocument(QTextDocument *doc, const QString &text, const QTextCharFormat &format,
                     const PieceSizes &sizes)
{
    const QStringView view(text);
    const std::vector<Span> spans = cutIntoPieces(
        view.size(), sizes,
        [view](qsizetype from, qsizetype to) { return view.first(to).indexOf(u'\n', from); },
        [view](qsizetype i, qsizetype) { return utf16Cut(view, i); });
    return fillPieces(doc, format, spans, [&](int i, char16_t *out) {
        const qsizetype n = spans[i].end - spans[i].begin;
        std::memcpy(out, text.constData() + spans[i].begin, size_t(n) * sizeof(char16_t));
        return out + n;
    });
}

QString fillDocumentFromFile(QTextDocument *doc, QByteArray bytes, const QTextCharFormat &format,
                             const PieceSizes &sizes)
{
    struct Release {
        QByteArray &bytes;
        ~Release() { releaseAside(std::move(bytes)); }
    } release{bytes};
    // UTF-16 files are rare and decoded whole; their bytes go before the document is filled.
    if (isUtf16Text(bytes)) {
        const QString text = decodeTextFile(bytes);
        releaseAside(std::move(bytes));
        return fillDocument(doc, text, format, sizes);
    }
    QByteArrayView data(bytes.constData(), bytes.size());
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    if (data.isEmpty())
        return {};
    const auto findLf = [data](qsizetype from, qsizetype to) {
        const void *lf = std::memchr(data.data() + from, '\n', size_t(to - from));
        return lf ? static_cast<const char *>(lf) - data.data() : qsizetype(-1);
    };
    std::vector<Span> spans = cutIntoPieces(
        data.size(), sizes, findLf, [data](qsizetype i, qsizetype from) { return utf8Cut(data, i, from); });
    const auto piece = [&](int i) { return data.sliced(spans[i].begin, spans[i].end - spans[i].begin); };
    const auto decodeUtf8 = [&](int i, char16_t *out) {
        // A mark at the start of a later piece is a character of the text, not a mark.
        QStringDecoder utf8(QStringConverter::Utf8, i == 0 ? QStringConverter::Flag::Stateless
                                                           : QStringConverter::Flag::Stateless |
                                                                 QStringConverter::Flag::ConvertInitialBom);
        return reinterpret_cast<char16_t *>(utf8.appendToBuffer(reinterpret_cast<QChar *>(out), piece(i)));
    };

    // The pieces start where characters start: the text is UTF-8 when each piece is (Qt's check and its
    // decoder share the rules of what is UTF-8). That is known before the document is begun, so the bytes
    // of the pieces put in can be given back at once.
    const bool utf8 = everyPiece(spans, [&](int i) { return piece(i).isValidUtf8(); });
    ReleaseSource giveBack;
    if (bytes.isDetached()) {
        giveBack = [start = bytes.constData(), base = data.data()](qsizetype from, qsizetype to) {
            // Whole pages of decoded bytes only: the pages at the ends hold other data or bytes still to
            // be decoded.
            const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
            const uintptr_t lo =
                std::max(uintptr_t(base + from) & ~(page - 1), (uintptr_t(start) + page - 1) & ~(page - 1));
            const uintptr_t hi = uintptr_t(base + to) & ~(page - 1);
            if (hi > lo)
                madvise(reinterpret_cast<void *>(lo), size_t(hi - lo), MADV_DONTNEED);
        };
    }
    if (utf8)
        return fillPieces(doc, format, spans, decodeUtf8, giveBack);
    // Not UTF-8: an old file in the Windows code page, cut where that allows.
    spans = cutIntoPieces(data.size(), sizes, findLf,
                          [data](qsizetype i, qsizetype) { return keepCrLf(data, i); });
    return fillPieces(
        doc, format, spans, [&](int i, char16_t *out) { return decodeCodePage(piece(i), 1252, out); },
        giveBack);
}

} // namespace vk
