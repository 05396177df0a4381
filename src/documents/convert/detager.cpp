#include "documents/convert/detager.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vk
{

namespace
{

constexpr char16_t kTab = 9, kLf = 10, kCr = 13, kBlank = 32, kNbsp = 160;
const QString kCrLf = QStringLiteral("\r\n");

inline bool isWhite(char16_t c)
{
    return c == kTab || c == kLf || c == kCr || c == kBlank || c == kNbsp;
}
// The two characters that the space removal drops.
inline bool isBlankOrNbsp(char16_t c)
{
    return c == kBlank || c == kNbsp;
}
inline bool isBreak(char16_t c)
{
    return c == kCr || c == kLf;
}

// Upper-casing one character at a time keeps every position of the text valid ("ß" stays "ß").
inline char16_t upperChar(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    const char32_t u = QChar::toUpper(char32_t(c));
    return u > 0xFFFF ? c : char16_t(u);
}

QString upperCopy(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = QChar(upperChar(text[i].unicode()));
    return out;
}

void trimLeftWhite(QString &s)
{
    qsizetype k = 0;
    while (k < s.size() && isWhite(s[k].unicode()))
        ++k;
    if (k)
        s.remove(0, k);
}

void trimRightWhite(QString &s)
{
    qsizetype k = s.size();
    while (k > 0 && isWhite(s[k - 1].unicode()))
        --k;
    s.truncate(k);
}

// First index from `from` below n that holds a or b.
qsizetype findEither(const char16_t *d, qsizetype from, qsizetype n, char16_t a, char16_t b)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)));
        if (mask)
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (d[i] == a || d[i] == b)
            return i;
    return -1;
}

inline const char16_t *utf16(QStringView v)
{
    return reinterpret_cast<const char16_t *>(v.data());
}

// First index from `from` that holds c, or -1.
inline qsizetype findChar(QStringView v, qsizetype from, char16_t c)
{
    return findEither(utf16(v), from, v.size(), c, c);
}

// First occurrence of a character from a position on. Remembers its last answer: the scanners ask
// with rising positions, so a stretch without the character is searched once, not once per question.
class CharFinder
{
public:
    CharFinder(QStringView text, char16_t c) : m_text(text), m_c(c) {}
    // The same characters at another address: what was found stays valid.
    void rebind(QStringView text) { m_text = text; }
    qsizetype from(qsizetype p)
    {
        if (p >= m_text.size())
            return -1;
        if (m_query >= 0 && p >= m_query && (m_result < 0 || p <= m_result))
            return m_result;
        m_query = p;
        m_result = findChar(m_text, p, m_c);
        return m_result;
    }

private:
    QStringView m_text;
    char16_t m_c;
    qsizetype m_query = -1;
    qsizetype m_result = -1;
};

// The same for a short character sequence; it looks for one chosen character of it with the fast
// character search and checks the rest around each hit.
class SeqFinder
{
public:
    SeqFinder(QStringView text, QStringView needle, qsizetype anchor)
        : m_text(text), m_needle(needle), m_anchor(anchor)
    {
    }
    qsizetype from(qsizetype p)
    {
        if (p >= m_text.size())
            return -1;
        if (m_query >= 0 && p >= m_query && (m_result < 0 || p <= m_result))
            return m_result;
        m_query = p;
        m_result = search(p);
        return m_result;
    }

private:
    qsizetype search(qsizetype p) const
    {
        const char16_t a = m_needle[m_anchor].unicode();
        const qsizetype m = m_needle.size();
        for (qsizetype k = findChar(m_text, p + m_anchor, a); k >= 0; k = findChar(m_text, k + 1, a)) {
            const qsizetype start = k - m_anchor;
            if (start + m > m_text.size())
                return -1;
            if (m_text.mid(start, m) == m_needle)
                return start;
        }
        return -1;
    }

    QStringView m_text;
    QStringView m_needle;
    qsizetype m_anchor;
    qsizetype m_query = -1;
    qsizetype m_result = -1;
};

// "&#" followed by one to three digits and ";" with a value below 256. j is the index of the "#".
// Returns the number of characters from "#" to ";" or 0.
inline qsizetype numericReference(QStringView s, qsizetype j, QChar &ch)
{
    const qsizetype n = s.size();
    if (j >= n || s[j] != u'#')
        return 0;
    int value = 0;
    int digits = 0;
    qsizetype k = j + 1;
    while (k < n && digits < 4) {
        const char16_t c = s[k].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        ++digits;
        ++k;
    }
    if (digits < 1 || digits > 3 || k >= n || s[k] != u';' || value >= 256)
        return 0;
    ch = windows1252Char(value);
    return k - j + 1;
}

inline bool startsAt(QStringView s, qsizetype k, QStringView what)
{
    return k + what.size() <= s.size() && s.mid(k, what.size()) == what;
}

// Named entities decoded on the first pass (all but "&amp;"); k is the index after "&".
// "&lt;", "&gt;", "&copy;" and "&reg;" come after "&amp;" in the order, so they also decode behind
// an "&" that "&amp;" produced.
struct Named {
    QStringView name;
    QStringView replacement;
};

// The entity of `table` that starts at k: its length, with its replacement in repl; 0 for none.
template <size_t N>
qsizetype matchNamed(const Named (&table)[N], QStringView s, qsizetype k, QStringView &repl)
{
    const char16_t c = s[k].unicode();
    for (const Named &e : table) {
        if (e.name[0] == c && startsAt(s, k, e.name)) {
            repl = e.replacement;
            return e.name.size();
        }
    }
    return 0;
}

inline qsizetype namedBeforeAmp(QStringView s, qsizetype k, QStringView &repl)
{
    if (k >= s.size())
        return 0;
    static const Named table[] = {
        {u"nbsp;", u" "},      {u"quot;", u"\""},     {u"auml;", u"\u00e4"},
        {u"Auml;", u"\u00c4"}, {u"ouml;", u"\u00f6"}, {u"Ouml;", u"\u00d6"},
        {u"uuml;", u"\u00fc"}, {u"Uuml;", u"\u00dc"}, {u"szlig;", u"\u00df"},
    };
    return matchNamed(table, s, k, repl);
}

inline qsizetype namedAfterAmp(QStringView s, qsizetype k, QStringView &repl)
{
    if (k >= s.size())
        return 0;
    static const Named table[] = {
        {u"lt;", u"<"},
        {u"gt;", u">"},
        {u"copy;", u"Copyright"},
        {u"reg;", u"Eingetragenes Warenzeichen"},
    };
    return matchNamed(table, s, k, repl);
}

// Title removal in one forward sweep, in place. The text is the finished front part (the first w
// characters of the buffer) followed by the untouched rest of the source from L on; a removal only
// ever cuts the end of the front part and skips source, so the front part never overtakes the rest
// and no character is moved twice. A buffer shared with someone else is copied on the first write.
class TitleRemover
{
public:
    explicit TitleRemover(QString &buf)
        : m_buf(buf), m_n(buf.size()), m_d(reinterpret_cast<const char16_t *>(buf.constData())), m_front(m_d),
          m_gt(QStringView(m_d, m_n), u'>')
    {
    }

    void run()
    {
        while (m_n - m_L > 1) {
            const qsizetype fO = findUpper(u"TITLE", m_L);
            if (fO < 0)
                break;
            const qsizetype gO = findUpper(u"/TITLE", fO + 6);
            if (gO < 0)
                break;

            // Nearest "<" at or before f: in the source stretch, else the last one of the front part.
            qsizetype s = -1;
            const qsizetype ltInTail = source().mid(m_L, fO - m_L + 1).lastIndexOf(u'<');
            if (ltInTail >= 0)
                s = toCur(m_L + ltInTail);
            else if (!m_lts.empty())
                s = m_lts.back();

            const qsizetype bO = m_gt.from(gO);
            bool remove = false;
            if (s >= 0 && bO >= 0 && beginsWithTitle(s) && endsWithTitle(bO, s)) {
                // d: first character of the title's text; e: its last one.
                const qsizetype dO = source().indexOf(u'>', fO);
                const qsizetype d = toCur(dO) + 1;
                qsizetype e;
                const qsizetype ltBeforeG = source().mid(fO, gO - fO + 1).lastIndexOf(u'<');
                if (ltBeforeG >= 0)
                    e = toCur(fO + ltBeforeG) - 1;
                else
                    e = s - 1;
                remove = d < e;
            }

            if (remove) {
                if (s >= m_w)
                    moveToOut(toOrig(s));
                else
                    truncateOut(s);
                m_L = bO + 1;
                m_removed = true;
                if (s <= m_memoEnd)
                    m_memoS = -1;
            } else {
                moveToOut(std::min(gO + 7, m_n));
            }
        }
        if (!m_removed)
            return;
        moveToOut(m_n, true);
        m_buf.truncate(m_w);
    }

private:
    QStringView source() const { return QStringView(m_d, m_n); }
    qsizetype curLen() const { return m_w + (m_n - m_L); }
    qsizetype toCur(qsizetype o) const { return m_w + (o - m_L); }
    qsizetype toOrig(qsizetype i) const { return m_L + (i - m_w); }
    char16_t at(qsizetype i) const { return i < m_w ? m_front[i] : m_d[toOrig(i)]; }

    // A buffer we own alone is compacted where it is; a shared one gets a fresh buffer for the front
    // part while the rest is still read from the shared one.
    char16_t *writable()
    {
        if (!m_wd) {
            if (m_buf.isDetached()) {
                m_wd = reinterpret_cast<char16_t *>(m_buf.data());
                m_d = m_wd;
                m_gt.rebind(source());
            } else {
                m_keep = m_buf;
                QString fresh(m_n, Qt::Uninitialized);
                m_wd = reinterpret_cast<char16_t *>(fresh.data());
                std::memcpy(m_wd, m_d, size_t(m_w) * sizeof(char16_t));
                m_buf = std::move(fresh);
            }
            m_front = m_wd;
        }
        return m_wd;
    }

    void moveToOut(qsizetype origEnd, bool last = false)
    {
        if (origEnd <= m_L)
            return;
        const qsizetype count = origEnd - m_L;
        if (!last)
            for (qsizetype k = m_L; k < origEnd; ++k)
                if (m_d[k] == u'<')
                    m_lts.push_back(m_w + (k - m_L));
        if (m_w != m_L) {
            char16_t *w = writable();
            std::memmove(w + m_w, m_d + m_L, size_t(count) * sizeof(char16_t));
        }
        m_w += count;
        m_L = origEnd;
    }

    void truncateOut(qsizetype len)
    {
        m_w = len;
        while (!m_lts.empty() && m_lts.back() >= len)
            m_lts.pop_back();
    }

    // Upper-case search; the patterns begin with "T" or "/", which only "T", "t" or "/" become.
    qsizetype findUpper(QStringView pat, qsizetype from) const
    {
        const qsizetype m = pat.size();
        const char16_t first = pat[0].unicode();
        const char16_t firstLower = (first >= u'A' && first <= u'Z') ? char16_t(first + 32) : first;
        const char16_t *d = m_d;
        for (qsizetype i = std::max<qsizetype>(from, 0);; ++i) {
            i = findEither(d, i, m_n - m + 1, first, firstLower);
            if (i < 0)
                return -1;
            qsizetype j = 1;
            while (j < m && upperChar(d[i + j]) == pat[j].unicode())
                ++j;
            if (j == m)
                return i;
        }
    }

    // The characters from s on, blanks and no-break spaces left out and upper-cased, begin with
    // "<TITLE>". For an s in the front part (the last "<" there, which may be asked for again and
    // again) the answer is remembered until a removal touches the stretch that was looked at; an s
    // in the source stretch lies in text that the sweep passes only once.
    bool beginsWithTitle(qsizetype s)
    {
        const bool remember = s < m_w;
        if (remember && s == m_memoS)
            return m_memoResult;
        static constexpr char16_t pat[] = u"<TITLE>";
        int matched = 0;
        qsizetype k = s;
        const qsizetype len = curLen();
        bool result = false;
        for (; k < len; ++k) {
            const char16_t c = at(k);
            if (isBlankOrNbsp(c))
                continue;
            if (upperChar(c) != pat[matched])
                break;
            if (++matched == 7) {
                result = true;
                break;
            }
        }
        if (remember) {
            m_memoS = s;
            m_memoEnd = k;
            m_memoResult = result;
        }
        return result;
    }

    // The characters from s to b, treated alike, end with "</TITLE>". Remembered per b.
    bool endsWithTitle(qsizetype bO, qsizetype s)
    {
        // The answer holds for another s as long as the look stopped short of either s.
        if (bO == m_endB && (s == m_endS || (!m_endHitBound && s <= m_endLow)))
            return m_endResult;
        static constexpr char16_t pat[] = u"</TITLE>";
        int matched = 7;
        qsizetype k = toCur(bO);
        bool result = false;
        for (; k >= s; --k) {
            const char16_t c = at(k);
            if (isBlankOrNbsp(c))
                continue;
            if (upperChar(c) != pat[matched])
                break;
            if (matched-- == 0) {
                result = true;
                break;
            }
        }
        m_endB = bO;
        m_endS = s;
        m_endLow = k;
        m_endHitBound = k < s;
        m_endResult = result;
        return result;
    }

    QString &m_buf;
    const qsizetype m_n;
    const char16_t *m_d;     // the rest of the source
    const char16_t *m_front; // the front part
    char16_t *m_wd = nullptr;
    QString m_keep;
    qsizetype m_w = 0;
    qsizetype m_L = 0;
    std::vector<qsizetype> m_lts;
    bool m_removed = false;
    CharFinder m_gt;

    qsizetype m_memoS = -1;
    qsizetype m_memoEnd = -1;
    bool m_memoResult = false;

    qsizetype m_endB = -1;
    qsizetype m_endS = -1;
    qsizetype m_endLow = -1;
    bool m_endHitBound = false;
    bool m_endResult = false;
};

// A tag prepared for inspection: no line breaks, no blanks outside double quotes, upper-cased.
QString preparedTag(const QString &tag)
{
    return upperCopy(DeTager::RemoveSpaces(DeTager::RemoveLineBreaks(tag), QStringLiteral("\"")));
}

struct BusyGuard {
    explicit BusyGuard(bool &b) : busy(b) { busy = true; }
    ~BusyGuard() { busy = false; }
    bool &busy;
};

} // namespace

QChar windows1252Char(int code)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (code >= 0x80 && code < 0xA0)
        return QChar(high[code - 0x80]);
    return QChar(char16_t(code));
}

void appendDecodedEntities(QString &out, QStringView s)
{
    qsizetype amp = findChar(s, 0, u'&');
    if (amp < 0) {
        out.append(s);
        return;
    }
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        if (amp < 0) {
            out.append(s.mid(i));
            break;
        }
        if (amp > i)
            out.append(s.mid(i, amp - i));
        i = amp;
        QStringView repl;
        QChar ch;
        qsizetype len;
        if ((len = namedBeforeAmp(s, i + 1, repl)) || (len = namedAfterAmp(s, i + 1, repl))) {
            out.append(repl);
            i += 1 + len;
        } else if (startsAt(s, i, u"&amp;")) {
            // The "&" that "&amp;" leaves can start an entity that is decoded later in the order.
            const qsizetype k = i + 5;
            if ((len = namedAfterAmp(s, k, repl))) {
                out.append(repl);
                i = k + len;
            } else if ((len = numericReference(s, k, ch))) {
                out.append(ch);
                i = k + len;
            } else {
                out.append(u'&');
                i = k;
            }
        } else if ((len = numericReference(s, i + 1, ch))) {
            out.append(ch);
            i += 1 + len;
        } else {
            out.append(u'&');
            i += 1;
        }
        amp = findChar(s, i, u'&');
    }
}

QString decodeHtmlBytes(const QByteArray &bytes)
{
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(data);
        if (!utf8.hasError())
            return text;
    }
    const qsizetype n = data.size();
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    QString out;
    out.reserve(n);
    auto cont = [&](qsizetype k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return k < n && p[k] >= lo && p[k] <= hi;
    };
    qsizetype i = 0;
    while (i < n) {
        const unsigned b = p[i];
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
            ++i;
            continue;
        }
        char32_t cp = 0;
        int len = 0;
        if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            cp = ((b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            const unsigned lo = b == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = b == 0xED ? 0x9F : 0xBF;
            if (cont(i + 1, lo, hi) && cont(i + 2)) {
                cp = ((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
                len = 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            const unsigned lo = b == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = b == 0xF4 ? 0x8F : 0xBF;
            if (cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3)) {
                cp = ((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
                     (p[i + 3] & 0x3F);
                len = 4;
            }
        }
        if (len == 0) {
            out.append(windows1252Char(int(b)));
            ++i;
            continue;
        }
        if (cp > 0xFFFF) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

DeTager::DeTager() = default;
DeTager::~DeTager() = default;

DeTager &DeTager::module()
{
    static DeTager instance;
    return instance;
}

DeTagResult DeTag(DeTagOptions &options)
{
    return DeTager::module().DeTag(options);
}

DeTagResult DeTager::DeTag(DeTagOptions &options)
{
    if (Busy)
        return DeTagResult();
    BusyGuard guard(Busy);

    static constexpr char16_t white[] = {kTab, kLf, kCr, kBlank, kNbsp};
    WhiteSpace = QString::fromUtf16(white, 5);
    ResultText.PlainText.clear();
    ChunkCount = 0;
    Marker = options.MarkerText;
    ChunkLength = options.ChunkSize;
    if (ChunkLength < 1 || ChunkLength > 500000)
        return DeTagResult();

    // Places 0 .. Len / ChunkLength + 10, the quotient rounded half to even.
    const qsizetype len = options.Source.size();
    qsizetype q = len / ChunkLength;
    const qsizetype r = len % ChunkLength;
    if (2 * r > ChunkLength || (2 * r == ChunkLength && (q & 1)))
        ++q;
    Chunks = QList<QString>();
    Chunks.resize(q + 10 + 1);

    // Same as Source = RemoveTitle(Source, StripMarkup), without copying a source we own alone.
    if (options.StripMarkup)
        TitleRemover(options.Source).run();

    if (options.StripMarkup) {
        StripTags(options.Source, options.TagHook);
        for (qint32 i = 0; i < ChunkCount; ++i)
            NormalizeChunk(i);
        qsizetype total = 0;
        for (qint32 i = 0; i < ChunkCount; ++i)
            total += Chunks[i].size();
        QString joined;
        joined.reserve(total);
        for (qint32 i = 0; i < ChunkCount; ++i)
            joined.append(Chunks[i]);
        ResultText.PlainText = std::move(joined);
    } else {
        ScanTags(options.Source);
    }
    return ResultText;
}

QString DeTager::RemoveTitle(const QString &text, bool strip)
{
    QString out = text;
    if (strip)
        TitleRemover(out).run();
    return out;
}

QString DeTager::RemoveSpaces(const QString &text, const QString &quote)
{
    if (text.isEmpty())
        return QString();
    QString out;
    out.reserve(text.size());
    // A quote string of more than one character never equals a single character: no quoted parts.
    const bool quoted = quote.size() == 1;
    const QChar q = quoted ? quote[0] : QChar();
    bool inside = false;
    for (const QChar c : text) {
        if (quoted && c == q) {
            inside = !inside;
            out.append(c);
        } else if (inside || !isBlankOrNbsp(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

QString DeTager::DecodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    appendDecodedEntities(out, text);
    return out;
}

QString DeTager::DecodeNumericEntities(const QString &text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    QString out;
    out.reserve(text.size());
    const QStringView s(text);
    qsizetype i = 0;
    while (amp >= 0) {
        out.append(s.mid(i, amp - i));
        QChar ch;
        if (const qsizetype len = numericReference(s, amp + 1, ch)) {
            out.append(ch);
            i = amp + 1 + len;
        } else {
            out.append(u'&');
            i = amp + 1;
        }
        amp = s.indexOf(u'&', i);
    }
    out.append(s.mid(i));
    return out;
}

QString DeTager::ReplaceAll(const QString &text, const QString &search, const QString &replacement)
{
    // The search runs to the very end of the text, so a one-character search string is also
    // replaced in the last place; an empty one would never end and changes nothing.
    if (search.isEmpty())
        return text;
    qsizetype pos = text.indexOf(search);
    if (pos < 0)
        return text;
    QString out;
    out.reserve(text.size() + replacement.size());
    qsizetype i = 0;
    while (pos >= 0) {
        out.append(QStringView(text).mid(i, pos - i));
        out.append(replacement);
        i = pos + search.size();
        pos = text.indexOf(search, i);
    }
    out.append(QStringView(text).mid(i));
    return out;
}

QString DeTager::RemoveLineBreaks(const QString &text)
{
    if (!text.contains(QChar(kCr)) && !text.contains(QChar(kLf)))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isBreak(c.unicode()))
            out.append(c);
    return out;
}

QString DeTager::EncodeEntities(const QString &text)
{
    QString t = ReplaceAll(text, QStringLiteral("&"), QStringLiteral("&amp;"));
    t = ReplaceAll(t, QStringLiteral("\""), QStringLiteral("&quot;"));
    t = ReplaceAll(t, QStringLiteral("\u00e4"), QStringLiteral("&auml;"));
    t = ReplaceAll(t, QStringLiteral("\u00c4"), QStringLiteral("&Auml;"));
    t = ReplaceAll(t, QStringLiteral("\u00f6"), QStringLiteral("&ouml;"));
    t = ReplaceAll(t, QStringLiteral("\u00d6"), QStringLiteral("&Ouml;"));
    t = ReplaceAll(t, QStringLiteral("\u00fc"), QStringLiteral("&uuml;"));
    t = ReplaceAll(t, QStringLiteral("\u00dc"), QStringLiteral("&Uuml;"));
    t = ReplaceAll(t, QStringLiteral("\u00df"), QStringLiteral("&szlig;"));
    t = ReplaceAll(t, QStringLiteral("<"), QStringLiteral("&lt;"));
    t = ReplaceAll(t, QStringLiteral(">"), QStringLiteral("&gt;"));
    return t;
}

QString DeTager::GetAttribute(const QString &tag, const QString &name)
{
    const QString upper = upperCopy(tag);
    const QString key = upperCopy(name);
    if (key.isEmpty())
        return QString();
    const qsizetype n = tag.size();

    // First match outside double-quoted parts.
    qsizetype p = -1;
    qsizetype scanned = 0;
    bool inside = false;
    for (qsizetype from = 0;;) {
        const qsizetype m = upper.indexOf(key, from);
        if (m < 0)
            return QString();
        for (; scanned < m; ++scanned)
            if (tag[scanned] == u'"')
                inside = !inside;
        if (!inside) {
            p = m;
            break;
        }
        from = m + 1;
    }

    qsizetype k = p + key.size();
    while (k < n && isWhite(tag[k].unicode()))
        ++k;
    if (k >= n || tag[k] != u'=')
        return QString();
    ++k;
    while (k < n && isWhite(tag[k].unicode()))
        ++k;
    if (k < n && tag[k] == u'"') {
        const qsizetype close = tag.indexOf(u'"', k + 1);
        if (close < 0)
            return QString();
        return tag.mid(k + 1, close - k - 1);
    }

    const QString value = tag.mid(k);
    const qsizetype dot = value.indexOf(u'.');
    if (dot < 0)
        return value;
    qsizetype end = dot + 1;
    while (end < value.size() && value[end] != u' ' && value[end] != u'>')
        ++end;
    const qsizetype hash = value.indexOf(u'#', value.lastIndexOf(u'.'));
    if (hash >= 0 && hash >= end)
        return QString();
    return value.left(end);
}

namespace
{
// The four tag routines alike: a tag longer than `minLength` that starts with one of `starts` (upper
// case, blanks dropped) and names the attribute gives the attribute's value.
QString attributeOfTag(const QString &tag, qsizetype minLength, std::initializer_list<QStringView> starts,
                       const QString &attribute)
{
    if (tag.size() <= minLength)
        return QString();
    const QString p = preparedTag(tag);
    const bool kind =
        std::any_of(starts.begin(), starts.end(), [&](QStringView s) { return p.startsWith(s); });
    if (kind && p.contains(attribute + u'='))
        return DeTager::GetAttribute(tag, attribute);
    return QString();
}
} // namespace

QString DeTager::GetEmbedSrc(const QString &tag)
{
    return attributeOfTag(tag, 14, {u"<EMBED", u"<BGSOUND"}, QStringLiteral("SRC"));
}

QString DeTager::GetFrameSrc(const QString &tag)
{
    return attributeOfTag(tag, 15, {u"<FRAME"}, QStringLiteral("SRC"));
}

QString DeTager::GetLinkHref(const QString &tag)
{
    return attributeOfTag(tag, 13, {u"<LINK"}, QStringLiteral("HREF"));
}

QString DeTager::GetAnchorName(const QString &tag)
{
    return attributeOfTag(tag, 8, {u"<A"}, QStringLiteral("NAME"));
}

QString DeTager::GetMetaInfo(const QString &tag)
{
    if (tag.size() < 30)
        return QString();
    const QString p = preparedTag(tag);
    if (!p.startsWith(u"<META") || !p.contains(u"CONTENT"))
        return QString();
    if (p.contains(u"HTTP-EQUIV") && p.contains(u"REFRESH") && p.contains(u"URL"))
        return GetMetaContent(tag);
    if (p.startsWith(u"<METANAME="))
        return DecodeEntities(GetMetaContent(tag));
    return QString();
}

QString DeTager::GetMetaContent(const QString &tag)
{
    const QString value = GetAttribute(tag, QStringLiteral("CONTENT"));
    const qsizetype eq = value.indexOf(u'=');
    if (eq < 0)
        return value;
    qsizetype k = eq + 1;
    while (k < value.size() && isWhite(value[k].unicode()))
        ++k;
    return value.mid(k);
}

QString DeTager::CheckTag(const QString &tag)
{
    const QString upper = upperCopy(tag);
    if (upper.contains(u"EMBED") || upper.contains(u"BGSOUND"))
        (void)GetEmbedSrc(tag);
    return QString();
}

void DeTager::ScanTags(const QString &text)
{
    const QStringView s(text);
    const qsizetype n = s.size();
    CharFinder lts(s, u'<');
    CharFinder gts(s, u'>');
    qsizetype pos = 0;
    while (pos < n - 1) {
        const qsizetype lt = lts.from(pos);
        if (lt < 0)
            return;
        const qsizetype gt = gts.from(lt);
        if (gt < 0)
            return;
        const qsizetype nx = lts.from(lt + 1);
        if (nx < 0 || nx > gt) {
            CheckTag(text.mid(lt, gt - lt + 1));
            pos = gt + 1;
        } else {
            pos = lt + 1;
        }
    }
}

void DeTager::StripTags(const QString &text, bool tagHook)
{
    if (text.isEmpty())
        return;
    const QStringView s(text);
    const qsizetype n = s.size();
    QString work;
    work.reserve(qsizetype(ChunkLength) + 256);
    CharFinder lts(s, u'<');
    CharFinder gts(s, u'>');
    SeqFinder commentEnds(s, u"-->", 0);
    SeqFinder commentStarts(s, u"<!--", 1);

    auto appendDecoded = [&](qsizetype from, qsizetype to) {
        if (from < to)
            appendDecodedEntities(work, s.mid(from, to - from));
    };
    auto cut = [&] {
        if (work.size() > ChunkLength)
            StoreChunks(work, false);
    };

    qsizetype pos = 0;
    qsizetype seg = 0;
    while (pos < n - 1) {
        const qsizetype lt = lts.from(pos);
        if (lt < 0) {
            appendDecoded(seg, n);
            StoreChunks(work, true);
            return;
        }
        qsizetype gt = gts.from(lt);
        if (gt < 0) {
            appendDecoded(seg, n);
            StoreChunks(work, true);
            return;
        }
        const qsizetype nx = lts.from(lt + 1);
        if (nx < 0 || nx > gt) {
            if (tagHook)
                CheckTag(text.mid(lt, gt - lt + 1));
            if (seg < lt) {
                appendDecoded(seg, lt);
                cut();
            }
        } else {
            const qsizetype ce = commentEnds.from(lt + 4);
            const qsizetype cs = commentStarts.from(lt + 4);
            if (startsAt(s, lt, u"<!--") && ce >= 0 && (cs < 0 || ce < cs)) {
                if (seg < lt) {
                    appendDecoded(seg, lt);
                    cut();
                }
                gt = ce + 2;
            } else {
                appendDecoded(seg, lt);
                work.append(kCrLf);
                work.append(Marker);
                work.append(s.mid(lt, gt - lt + 1));
                work.append(Marker);
                work.append(kCrLf);
                cut();
            }
        }
        pos = gt + 1;
        seg = pos;
    }
    appendDecoded(seg, n);
    StoreChunks(work, true);
}

void DeTager::ensurePlace(qint32 index)
{
    if (index < Chunks.size())
        return;
    // More chunks than the places left: grow geometrically so the array holds them all.
    const qsizetype places = std::max<qsizetype>(qsizetype(index) + 11, Chunks.size() * 2);
    Chunks.resize(places);
}

void DeTager::StoreChunks(QString &work, bool flush)
{
    if (Chunks.size() - 1 < qsizetype(ChunkCount) + 3) {
        const qsizetype places = qsizetype(ChunkCount) + 11;
        if (Chunks.capacity() < places)
            Chunks.reserve(std::max(places, Chunks.capacity() * 2));
        Chunks.resize(places);
    }
    const qsizetype len = work.size();
    qsizetype i = 0;
    while (len - i > ChunkLength) {
        ensurePlace(ChunkCount);
        Chunks[ChunkCount] = work.mid(i, ChunkLength);
        ++ChunkCount;
        i += ChunkLength;
    }
    if (i > 0)
        work.remove(0, i);
    if (flush) {
        ensurePlace(ChunkCount);
        Chunks[ChunkCount] = work;
        ++ChunkCount;
    }
}

void DeTager::NormalizeChunk(qint32 index)
{
    QString part = std::move(Chunks[index]);
    if (index == 0) {
        trimLeftWhite(part);
    } else {
        QString &prev = Chunks[index - 1];
        if (prev.isEmpty()) {
            // The chunk before was all whitespace behind a line break (or the document's leading
            // whitespace) and has been eaten: that whitespace run goes on here.
            trimLeftWhite(part);
        } else if (prev.size() > 1 && isBreak(prev.back().unicode())) {
            trimRightWhite(prev);
            prev.append(kCrLf);
            trimLeftWhite(part);
        } else {
            qsizetype k = 0;
            while (k < part.size() && part[k] == QChar(kBlank))
                ++k;
            if (k < part.size() && isBreak(part[k].unicode())) {
                prev.append(kCrLf);
                trimLeftWhite(part);
            }
        }
    }

    // Every line break with all whitespace behind it becomes one CR LF (a one-character chunk is
    // left as it is).
    if (part.size() >= 2) {
        const QStringView v(part);
        const char16_t *d = utf16(v);
        const qsizetype n = v.size();
        qsizetype k = findEither(d, 0, n, kCr, kLf);
        if (k >= 0) {
            QString out;
            out.reserve(n + 16);
            out.append(v.left(k));
            while (k < n) {
                out.append(kCrLf);
                ++k;
                while (k < n && isWhite(d[k]))
                    ++k;
                if (k >= n)
                    break;
                qsizetype e = findEither(d, k, n, kCr, kLf);
                if (e < 0)
                    e = n;
                out.append(v.mid(k, e - k));
                k = e;
            }
            part = std::move(out);
        }
    }
    Chunks[index] = std::move(part);
}

DeTagOptions documentImportOptions(QString source)
{
    DeTagOptions options;
    options.Source = std::move(source);
    options.ChunkSize = 850;
    options.Reserved = 10;
    options.MarkerText = QStringLiteral("###");
    options.IgnoreErrors = true;
    options.StripMarkup = true;
    options.TagHook = false;
    return options;
}

} // namespace vk
