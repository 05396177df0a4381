#include "documentfill.h"

#include "rtf/documentfile.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

// Qt's own insertion entry points: QTextCursor::insertText looks at every character again for paragraph
// ends and copies every paragraph once more, which the pieces have already done on other threads.
#include <private/qtextdocument_p.h>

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

constexpr qsizetype kPiece = qsizetype(1) << 18;      // bytes or UTF-16 units per piece
constexpr qsizetype kFirstPiece = qsizetype(1) << 16; // smaller, so the document is begun at once
constexpr qsizetype kLineSearch = qsizetype(1) << 16; // how far past the mark a line end is looked for

struct Span {
    qsizetype begin, end;
};

// Pieces of about kPiece units, each ending after a line end near its mark (`findLf(from, to)`: the first
// LF in [from, to), or -1). A text without line ends there is cut where `mayCut(i)` allows: at the start
// of a character, not between CR and LF.
template <typename FindLf, typename MayCut>
std::vector<Span> cutIntoPieces(qsizetype n, FindLf findLf, MayCut mayCut)
{
    std::vector<Span> spans;
    qsizetype from = 0;
    while (from < n) {
        qsizetype end = from + (from == 0 ? kFirstPiece : kPiece);
        if (end >= n) {
            end = n;
        } else if (const qsizetype lf = findLf(end, std::min(n, end + kLineSearch)); lf >= 0) {
            end = lf + 1;
        } else {
            while (end > from + 1 && !mayCut(end))
                --end;
        }
        spans.push_back({from, end});
        from = end;
    }
    return spans;
}

// A decoded piece: its place in the buffer shared by all pieces.
struct Piece {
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
    Prefault(QTextDocumentPrivate *d, qsizetype expected)
        : m_d(d), m_expected(expected), m_thread([this] {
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
        // A copy only to look: it is gone again before the document appends.
        const QString buffer = m_d->buffer();
        const auto *start = reinterpret_cast<const char *>(buffer.constData());
        const qsizetype capacity = buffer.capacity();
        if (start == m_start && capacity == m_capacity)
            return;
        m_start = start;
        m_capacity = capacity;
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t from = (uintptr_t(start) + uintptr_t(buffer.size()) * 2 + page - 1) & ~(page - 1);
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

    QTextDocumentPrivate *m_d;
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
// returns the end of what it wrote, or nullptr when the piece is not in the expected encoding.
using DecodePiece = std::function<char16_t *(int index, char16_t *out)>;

// Decodes the pieces on worker threads and inserts them into `doc` in order on this one; the workers
// then assemble the field's text. `*ok` is false when a piece could not be decoded (the document then
// holds a part of the text).
QString fillPieces(QTextDocument *doc, const QTextCharFormat &format, const std::vector<Span> &spans,
                   const DecodePiece &decode, bool *ok)
{
    *ok = true;
    const int count = int(spans.size());
    if (count == 0)
        return {};

    // One buffer for all pieces, each at its source offset (no piece decodes to more units than it has
    // source units). A buffer per piece would have the threads wait on each other in the kernel for
    // every allocation and release.
    std::unique_ptr<char16_t[]> buffer(new char16_t[size_t(spans.back().end)]);
    std::vector<Piece> pieces(count);
    std::vector<qsizetype> offsets(count + 1, 0);
    std::vector<char> ready(count, 0);
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<int> nextDecode{0}, nextCopy{0};
    std::atomic<bool> failed{false};
    int decoded = 0;
    QString text;
    char16_t *textData = nullptr;

    const auto decodeOne = [&](int i) {
        Piece piece;
        piece.data = buffer.get() + spans[i].begin;
        char16_t *end = failed ? nullptr : decode(i, piece.data);
        if (end) {
            piece.size = end - piece.data;
            toParagraphs(piece);
        }
        std::lock_guard lock(mutex);
        pieces[i] = piece;
        ready[i] = 1;
        if (!end)
            failed = true;
        if (++decoded == count && !failed) {
            // All sizes are known: the field's text gets its final size once.
            for (int j = 0; j < count; ++j)
                offsets[j + 1] = offsets[j] + pieces[j].size + 2 * qsizetype(pieces[j].ends.size());
            text = QString(offsets[count], Qt::Uninitialized);
            textData = reinterpret_cast<char16_t *>(text.data());
        }
        changed.notify_all();
    };
    const auto copyAll = [&] {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return decoded == count; });
        }
        if (failed)
            return;
        for (int i; (i = nextCopy++) < count;)
            copyAsFieldText(pieces[i], textData + offsets[i]);
    };

    // The first piece is small and decoded here, so the document is begun while the workers start.
    nextDecode = 1;
    const int workers = std::clamp(QThread::idealThreadCount() - 1, 1, std::min(4, count));
    std::vector<std::thread> threads;
    if (count > 1) {
        for (int t = 0; t < workers; ++t) {
            threads.emplace_back([&] {
                pthread_setname_np(pthread_self(), "vk-decode");
                for (int i; (i = nextDecode++) < count;)
                    decodeOne(i);
                copyAll();
            });
        }
    }
    decodeOne(0);

    QTextDocumentPrivate *d = QTextDocumentPrivate::get(doc);
    QTextFormatCollection *formats = d->formatCollection();
    const int charFormat = formats->indexForFormat(format);
    const int blockFormat = formats->indexForFormat(QTextCursor(doc).blockFormat());
    std::optional<Prefault> prefault;
    if (spans.back().end > kPiece * 4)
        prefault.emplace(d, spans.back().end);
    d->beginEditBlock();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ready[i] || failed; });
        }
        if (failed)
            break;
        // The piece's text goes in at once; its paragraph ends are put between its characters then.
        const Piece &piece = pieces[i];
        if (piece.size > 0)
            d->insert(pos, QString::fromRawData(reinterpret_cast<const QChar *>(piece.data), piece.size),
                      charFormat);
        for (size_t j = 0; j < piece.ends.size(); ++j)
            d->insertBlock(pos + int(piece.ends[j] + qsizetype(j)), blockFormat, charFormat);
        pos += int(piece.size + qsizetype(piece.ends.size()));
        if (prefault)
            prefault->check();
    }
    d->endEditBlock();
    if (threads.empty())
        copyAll();
    for (std::thread &t : threads)
        t.join();
    releaseAside(std::move(buffer));
    if (failed) {
        *ok = false;
        return {};
    }
    return text;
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

QString fillDocument(QTextDocument *doc, const QString &text, const QTextCharFormat &format)
{
    const QStringView view(text);
    const std::vector<Span> spans = cutIntoPieces(
        view.size(), [view](qsizetype from, qsizetype to) { return view.first(to).indexOf(u'\n', from); },
        [view](qsizetype i) {
            return !view[i].isLowSurrogate() && !(view[i - 1] == u'\r' && view[i] == u'\n');
        });
    bool ok = true;
    return fillPieces(
        doc, format, spans,
        [&](int i, char16_t *out) {
            const qsizetype n = spans[i].end - spans[i].begin;
            std::memcpy(out, text.constData() + spans[i].begin, size_t(n) * sizeof(char16_t));
            return out + n;
        },
        &ok);
}

QString fillDocumentFromFile(QTextDocument *doc, QByteArray bytes, const QTextCharFormat &format)
{
    struct Release {
        QByteArray &bytes;
        ~Release() { releaseAside(std::move(bytes)); }
    } release{bytes};
    // UTF-16 files are rare and decoded whole.
    if (isUtf16Text(bytes))
        return fillDocument(doc, decodeTextFile(bytes), format);
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    const std::vector<Span> spans = cutIntoPieces(
        data.size(),
        [data](qsizetype from, qsizetype to) {
            const void *lf = std::memchr(data.data() + from, '\n', size_t(to - from));
            return lf ? static_cast<const char *>(lf) - data.data() : qsizetype(-1);
        },
        [data](qsizetype i) {
            // Not inside a UTF-8 sequence (any cut suits Windows-1252).
            return (uchar(data[i]) & 0xC0) != 0x80 && !(data[i - 1] == '\r' && data[i] == '\n');
        });
    const auto piece = [&](int i) { return data.sliced(spans[i].begin, spans[i].end - spans[i].begin); };

    bool ok = true;
    QString text = fillPieces(
        doc, format, spans,
        [&](int i, char16_t *out) -> char16_t * {
            // A mark at the start of a later piece is a character of the text, not a mark.
            QStringDecoder utf8(QStringConverter::Utf8, i == 0
                                                            ? QStringConverter::Flag::Stateless
                                                            : QStringConverter::Flag::Stateless |
                                                                  QStringConverter::Flag::ConvertInitialBom);
            QChar *end = utf8.appendToBuffer(reinterpret_cast<QChar *>(out), piece(i));
            return utf8.hasError() ? nullptr : reinterpret_cast<char16_t *>(end);
        },
        &ok);
    if (ok)
        return text;
    // Not UTF-8: an old file in the Windows code page.
    doc->clear();
    return fillPieces(
        doc, format, spans, [&](int i, char16_t *out) { return decodeCodePage(piece(i), 1252, out); }, &ok);
}

} // namespace vk
