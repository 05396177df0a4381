/*
 * Turns RTF bytes into the content of a QTextDocument in two passes. Parser::parse walks the input
 * once and splits it into control words, symbols, groups and text; a stack of group states decides
 * where each piece goes and how it looks. What is kept lands in flat lists: one string for all
 * text, runs pointing into it, paragraphs pointing into the runs, and tables of fonts, colours and
 * formats. Parser::build then fills the document from these lists. It must follow a successful
 * parse, and a Parser serves for one input, since nothing resets its lists.
 */
#include "rtfreader.h"

#include "platform/textcodec/codepages.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vk
{

namespace
{

// Groups nested deeper than this share the state of the deepest one (memory stays bounded on input made of
// braces); real files stay far below it.
constexpr int kMaxDepth = 1024;
// Longer names are looked up as an empty name, which matches no entry, so they count as unknown
// words.
constexpr int kMaxKeywordLength = 32;
// 24 half points are 12 pt: the size at the start, after \plain and for \fs without a positive
// number.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276; // 1638 pt, QFont's limit
// Caps the font and colour tables so that input made of endless entries cannot grow them further;
// entries after that are dropped.
constexpr int kMaxTableEntries = 65536;

// Where the text of a group goes. Nested groups inherit it and closing a group brings back the
// outer one, so a destination is never switched off by hand.
enum class Dest : uint8_t {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Background, // {\*\background ...}: only the fill colour of its shape is read
    ShapeName,
    ShapeValue,
};

// What the reader does for a word, not the word itself. Spellings with the same effect share a
// value: \page, \sect and \row all act as \par, and the many underline words become one plain
// underline.
enum class Kw : uint8_t {
    // destinations skipped as a whole
    SkipDest,
    Background,
    FontTable,
    ColorTable,
    ShapeName,
    ShapeValue,
    // characters
    Par,
    Line,
    Tab,
    Cell,
    Emdash,
    Endash,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Bullet,
    Space,
    Zwj,
    Zwnj,
    Mark, // direction marks: nothing to show
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Font,
    FontSize,
    Color,
    // paragraph formatting
    Pard,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    // document and tables
    DefaultFont,
    AnsiCodePage,
    Ansi,
    Mac,
    FontCharset,
    Red,
    Green,
    Blue,
    UnicodeSkip,
    Unicode,
    Bin,
};

struct KwEntry {
    std::string_view name;
    Kw kw;
};

// The order does not matter, as lookups go through KeywordIndex. A name listed twice would answer
// with its first entry. \rtf itself is absent and so is passed over like any unknown word.
constexpr KwEntry kKeywords[] = {
    {"annotation", Kw::SkipDest},
    {"ansi", Kw::Ansi},
    {"ansicpg", Kw::AnsiCodePage},
    {"atnauthor", Kw::SkipDest},
    {"atnid", Kw::SkipDest},
    {"author", Kw::SkipDest},
    {"b", Kw::Bold},
    {"background", Kw::Background},
    {"bin", Kw::Bin},
    {"blue", Kw::Blue},
    {"bullet", Kw::Bullet},
    {"buptim", Kw::SkipDest},
    {"cell", Kw::Cell},
    {"cf", Kw::Color},
    {"colortbl", Kw::ColorTable},
    {"comment", Kw::SkipDest},
    {"creatim", Kw::SkipDest},
    {"datafield", Kw::SkipDest},
    {"deff", Kw::DefaultFont},
    {"doccomm", Kw::SkipDest},
    {"emdash", Kw::Emdash},
    {"emspace", Kw::Space},
    {"endash", Kw::Endash},
    {"enspace", Kw::Space},
    {"f", Kw::Font},
    {"fcharset", Kw::FontCharset},
    {"fldinst", Kw::SkipDest},
    {"fonttbl", Kw::FontTable},
    {"footer", Kw::SkipDest},
    {"footerf", Kw::SkipDest},
    {"footerl", Kw::SkipDest},
    {"footerr", Kw::SkipDest},
    {"footnote", Kw::SkipDest},
    {"fs", Kw::FontSize},
    {"ftncn", Kw::SkipDest},
    {"ftnsep", Kw::SkipDest},
    {"ftnsepc", Kw::SkipDest},
    {"green", Kw::Green},
    {"header", Kw::SkipDest},
    {"headerf", Kw::SkipDest},
    {"headerl", Kw::SkipDest},
    {"headerr", Kw::SkipDest},
    {"i", Kw::Italic},
    {"info", Kw::SkipDest},
    {"keywords", Kw::SkipDest},
    {"ldblquote", Kw::Ldblquote},
    {"line", Kw::Line},
    {"lquote", Kw::Lquote},
    {"ltrmark", Kw::Mark},
    {"mac", Kw::Mac},
    {"nonshppict", Kw::SkipDest},
    {"object", Kw::SkipDest},
    {"operator", Kw::SkipDest},
    {"page", Kw::Par},
    {"par", Kw::Par},
    {"pard", Kw::Pard},
    {"pict", Kw::SkipDest},
    {"plain", Kw::Plain},
    {"printim", Kw::SkipDest},
    {"qc", Kw::AlignCenter},
    {"qj", Kw::AlignJustify},
    {"ql", Kw::AlignLeft},
    {"qmspace", Kw::Space},
    {"qr", Kw::AlignRight},
    {"rdblquote", Kw::Rdblquote},
    {"red", Kw::Red},
    {"revtim", Kw::SkipDest},
    {"row", Kw::Par},
    {"rquote", Kw::Rquote},
    {"rtlmark", Kw::Mark},
    {"sect", Kw::Par},
    {"sn", Kw::ShapeName},
    {"strike", Kw::Strike},
    {"striked", Kw::Strike},
    {"stylesheet", Kw::SkipDest},
    {"subject", Kw::SkipDest},
    {"sv", Kw::ShapeValue},
    {"tab", Kw::Tab},
    {"tc", Kw::SkipDest},
    {"template", Kw::SkipDest},
    {"title", Kw::SkipDest},
    {"txe", Kw::SkipDest},
    {"u", Kw::Unicode},
    {"uc", Kw::UnicodeSkip},
    {"ul", Kw::Underline},
    {"uld", Kw::Underline},
    {"uldash", Kw::Underline},
    {"uldashd", Kw::Underline},
    {"uldashdd", Kw::Underline},
    {"uldb", Kw::Underline},
    {"ulhwave", Kw::Underline},
    {"ulldash", Kw::Underline},
    {"ulnone", Kw::UnderlineNone},
    {"ulth", Kw::Underline},
    {"ulthd", Kw::Underline},
    {"ulthdash", Kw::Underline},
    {"ulthdashd", Kw::Underline},
    {"ulthdashdd", Kw::Underline},
    {"ulthldash", Kw::Underline},
    {"ululdbwave", Kw::Underline},
    {"ulw", Kw::Underline},
    {"ulwave", Kw::Underline},
    {"v", Kw::Hidden},
    {"xe", Kw::SkipDest},
    {"zwj", Kw::Zwj},
    {"zwnj", Kw::Zwnj},
};

// Open-addressing hash over the keyword table: lookups run once per control word, so they must be cheap.
class KeywordIndex
{
public:
    // Puts each entry's position into its hash slot or the next free one, wrapping at the end. -1
    // marks a free slot, so the fill must come before the first insert.
    KeywordIndex()
    {
        m_slots.fill(-1);
        for (size_t i = 0; i < std::size(kKeywords); ++i) {
            size_t h = hash(kKeywords[i].name) & kMask;
            while (m_slots[h] >= 0)
                h = (h + 1) & kMask;
            m_slots[h] = int16_t(i);
        }
    }

    // Probes in the same order as the constructor and gives up at the first free slot. The table
    // must therefore never be full, or a search for an unknown name would not end.
    const KwEntry *find(std::string_view name) const
    {
        size_t h = hash(name) & kMask;
        while (m_slots[h] >= 0) {
            const KwEntry &e = kKeywords[size_t(m_slots[h])];
            if (e.name == name)
                return &e;
            h = (h + 1) & kMask;
        }
        return nullptr;
    }

private:
    // One less than the 512 slots. The count has to stay a power of two for the mask to work, and
    // well above the number of keywords to keep the probing short.
    static constexpr size_t kMask = 511;
    // FNV-1a, with higher bits folded down at the end because the mask keeps just the low nine.
    static size_t hash(std::string_view s)
    {
        uint32_t h = 2166136261u;
        for (char c : s)
            h = (h ^ uchar(c)) * 16777619u;
        return h ^ (h >> 15);
    }
    std::array<int16_t, kMask + 1> m_slots;
};

// The index is built on the first call and shared by all later ones. The result is nullptr for an
// unknown name.
const KwEntry *findKeyword(std::string_view name)
{
    static const KeywordIndex index;
    return index.find(name);
}

// Character formatting that becomes a QTextCharFormat; compared to merge runs.
struct CharProps {
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int color = 0; // index into the colour table; 0 is "automatic"
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;

    bool operator==(const CharProps &) const = default;
};

// Leaves out hidden, which operator== does compare: two formats differing only there get the same
// hash but stay separate entries.
size_t qHash(const CharProps &p, size_t seed = 0)
{
    return qHashMulti(seed, p.font, p.halfPoints, p.color,
                      (p.bold ? 1 : 0) | (p.italic ? 2 : 0) | (p.underline ? 4 : 0) | (p.strike ? 8 : 0));
}

// All that a brace saves and restores. An opening brace copies the state of the group around it,
// so changes made inside end with the group.
struct GroupState {
    CharProps chr;
    Qt::Alignment align = Qt::AlignLeft;
    int ucSkip = 1;
    Dest dest = Dest::Text;
};

struct FontInfo {
    QString family;
    int charset = 0;
};

// A stretch of m_text in one format. format is an index into m_formats; start and length count
// UTF-16 units.
struct Run {
    int format;
    qsizetype start;
    qsizetype length;
};

// Owns the runs from firstRun to firstRun + runCount - 1 in m_runs. With runCount 0, firstRun may
// point past the end or at another paragraph's run and must not be used.
struct Paragraph {
    Qt::Alignment align = Qt::AlignLeft;
    int markFormat = -1; // format of the paragraph mark, used for empty paragraphs
    qsizetype firstRun = 0;
    qsizetype runCount = 0;
};

// Maps a font's \fcharset number to the code page of its bytes from 0x80 up: 238 gives 1250, for
// example. 0 makes currentTable use the document's code page.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    default:
        return 0; // the document's code page
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Printable ASCII that is not markup: the bytes a run of body text is copied from as they stand.
bool isPlainAscii(uchar c)
{
    return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

// Parses the whole input into runs and paragraphs first, so a failure leaves the target document alone.
class Parser
{
public:
    explicit Parser(const QByteArray &data) : m_data(data.constData()), m_end(data.constData() + data.size())
    {
    }

    bool parse(QString *error);
    void build(QTextDocument *doc);

private:
    GroupState &st() { return m_stack.back(); }
    void handleKeyword(std::string_view name, bool hasParam, int param, bool ignorable);
    void handleSymbol(char c);
    void handleByte(unsigned char byte);
    void appendText(QStringView text);
    void addRun(qsizetype start);
    void appendUnit(char16_t unit);
    void endParagraph();
    void flushSurrogate();
    void closeGroup();
    void finishLastParagraph();
    int formatIndex(const CharProps &p);
    const char16_t *currentTable();
    bool consumeSkip();

    const char *m_data;
    const char *m_end;
    // Next byte to read. handleKeyword moves it as well, to jump over \bin data.
    const char *m_pos = nullptr;

    std::vector<GroupState> m_stack;
    int m_flatDepth = 0;   // open groups beyond kMaxDepth, read as part of the deepest one
    GroupState m_flatBase; // the deepest group's state when the first of them opened
    int m_ucRemaining = 0; // fallback characters still to skip after \u
    char16_t m_highSurrogate = 0;

    int m_docCodePage = 1252;
    int m_defaultFont = 0; // without \deff, font 0 as word processors do
    QHash<int, FontInfo> m_fonts;
    // Number of the font table entry being read, or -1 between entries.
    int m_fontEntry = -1;
    int m_fontCharset = 0;
    QString m_fontName;
    std::vector<QColor> m_colors;
    // -1 means not given, which tells an automatic colour from black.
    int m_red = -1, m_green = -1, m_blue = -1;

    QString m_shapeName;
    QString m_shapeValue;
    QColor m_background;

    QString m_text;
    std::vector<Run> m_runs;
    std::vector<Paragraph> m_paragraphs;
    std::vector<CharProps> m_formats;
    QHash<CharProps, int> m_formatIndex;
    // The last answer of formatIndex, kept to spare the hash lookup while the format stays the
    // same.
    CharProps m_lastProps;
    int m_lastFormat = -1;

    // The font m_table was looked up for. Setting m_table to nullptr forces a new lookup, which is
    // needed when the code page or the default font changes under an unchanged font number.
    int m_tableFont = INT32_MIN;
    const char16_t *m_table = nullptr;
};

// Table for the bytes 0x80 to 0xFF in the current font: chosen by the font's charset, else by the
// document's code page, else Windows-1252. A font number without an entry uses the document's code
// page. The table is kept until another font is in force, as this is asked for each such byte.
const char16_t *Parser::currentTable()
{
    const int font = st().chr.font < 0 ? m_defaultFont : st().chr.font;
    if (font != m_tableFont || !m_table) {
        m_tableFont = font;
        int cp = 0;
        auto it = m_fonts.constFind(font);
        if (it != m_fonts.constEnd())
            cp = codePageForCharset(it->charset);
        if (cp == 0)
            cp = m_docCodePage;
        m_table = codePageTable(cp);
        if (!m_table)
            m_table = codePageTable(1252);
    }
    return m_table;
}

// Gives equal formats the same number, a position in m_formats, so runs are compared and merged by
// number. build makes its list of QTextCharFormat in the same order.
int Parser::formatIndex(const CharProps &p)
{
    if (m_lastFormat >= 0 && p == m_lastProps)
        return m_lastFormat;
    auto it = m_formatIndex.constFind(p);
    int index;
    if (it != m_formatIndex.constEnd()) {
        index = *it;
    } else {
        index = int(m_formats.size());
        m_formats.push_back(p);
        m_formatIndex.insert(p, index);
    }
    m_lastProps = p;
    m_lastFormat = index;
    return index;
}

// Puts U+FFFD in place of a first half that found no partner. It has to run before any other text
// is added, or the replacement would land behind that text.
void Parser::flushSurrogate()
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        const char16_t replacement = 0xFFFD;
        appendText(QStringView(&replacement, 1));
    }
}

// Sends text where the current group wants it. Font and colour entries are completed here, because
// a ';' in the text ends them; the control words before it have only filled the pending fields.
void Parser::appendText(QStringView text)
{
    const GroupState &s = m_stack.back();
    switch (s.dest) {
    case Dest::Text: {
        if (s.chr.hidden)
            return;
        const qsizetype start = m_text.size();
        m_text.append(text);
        addRun(start);
        return;
    }
    case Dest::FontTable:
        for (QChar c : text) {
            if (c == u';') {
                // A repeated number replaces the earlier font. \f1\fcharset238 Arial; stores font
                // 1 as Arial with charset 238; text without a preceding \f has no number and is
                // dropped.
                if (m_fontEntry >= 0 && m_fonts.size() < kMaxTableEntries)
                    m_fonts.insert(m_fontEntry, FontInfo{m_fontName.trimmed(), m_fontCharset});
                m_fontName.clear();
                m_fontEntry = -1;
                m_fontCharset = 0;
            } else if (m_fontName.size() < 256) {
                m_fontName.append(c.isSpace() ? u' ' : c); // a tab or line break in a name is a blank
            }
        }
        return;
    case Dest::ColorTable:
        for (QChar c : text) {
            if (c != u';' || m_colors.size() >= size_t(kMaxTableEntries))
                continue;
            // Each ';' adds one colour, so positions match the numbers of \cf. In
            // \colortbl;\red255; the first ';' adds an invalid colour as number 0, the second
            // (255, 0, 0) as number 1: the parts not given are raised from -1 to 0.
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.emplace_back(); // automatic
            else
                m_colors.emplace_back(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                      std::clamp(m_blue, 0, 255));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Dest::ShapeName:
        if (m_shapeName.size() < 64)
            m_shapeName.append(text.left(64));
        return;
    case Dest::ShapeValue:
        if (m_shapeValue.size() < 64)
            m_shapeValue.append(text.left(64));
        return;
    case Dest::Skip:
    case Dest::Background:
        return;
    }
}

// Text from start to the end of m_text joins the last run when its format is the same.
void Parser::addRun(qsizetype start)
{
    const int fmt = formatIndex(st().chr);
    Paragraph &para = m_paragraphs.back();
    // In a paragraph without runs, m_runs.back() belongs to an earlier paragraph and must not be
    // extended.
    if (para.runCount > 0) {
        Run &last = m_runs.back();
        if (last.format == fmt && last.start + last.length == start) {
            last.length = m_text.size() - last.start;
            return;
        }
    }
    m_runs.push_back(Run{fmt, start, m_text.size() - start});
    ++para.runCount;
}

// One UTF-16 unit from \uN; pairs are kept, lone surrogates become U+FFFD.
void Parser::appendUnit(char16_t unit)
{
    // D83D followed by DE00 goes in as one piece, U+1F600. A first half after another first half
    // pushes the waiting one out as U+FFFD.
    if (QChar::isHighSurrogate(unit)) {
        flushSurrogate();
        m_highSurrogate = unit;
        return;
    }
    if (QChar::isLowSurrogate(unit)) {
        if (m_highSurrogate) {
            const char16_t pair[2] = {m_highSurrogate, unit};
            m_highSurrogate = 0;
            appendText(QStringView(pair, 2));
        } else {
            const char16_t replacement = 0xFFFD;
            appendText(QStringView(&replacement, 1));
        }
        return;
    }
    flushSurrogate();
    // A paragraph separator left in the text would create a block that m_paragraphs does not know,
    // and the positions in build would slip. It ends the paragraph instead.
    if (unit == 0x2029) {
        if (st().dest == Dest::Text)
            endParagraph();
        return;
    }
    if ((unit < 0x20 && unit != u'\t') || unit == 0x7F || unit == 0xFFFC || unit == 0xFDD0 || unit == 0xFDD1)
        return; // control characters, object and frame placeholders are not text
    appendText(QStringView(&unit, 1));
}

// Alignment and mark format are those in force at the end of the paragraph: \ql abc\qc\par centres
// all of it. The next paragraph is opened at once, so m_paragraphs is never empty while text is
// read.
void Parser::endParagraph()
{
    Paragraph &para = m_paragraphs.back();
    para.align = st().align;
    para.markFormat = formatIndex(st().chr);
    Paragraph next;
    next.firstRun = qsizetype(m_runs.size());
    m_paragraphs.push_back(next);
}

// Completes what the closing group was collecting, then drops its state so that the outer group's
// settings apply again.
void Parser::closeGroup()
{
    const Dest closing = st().dest;
    // The name was left by the \sn group read before this value. The value is a decimal number
    // with red in the lowest byte: 255 is red and 16711680 blue. Text that is no number, or one
    // outside 0 to FFFFFF, leaves the background as it was.
    if (closing == Dest::ShapeValue && m_shapeName.trimmed() == u"fillColor") {
        bool ok = false;
        const qint64 bgr = m_shapeValue.trimmed().toLongLong(&ok);
        if (ok && bgr >= 0 && bgr <= 0xFFFFFF)
            m_background = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    // The name is tested too, so an inner group that closes before the name has come leaves the
    // entry open for it.
    if (closing == Dest::FontTable && m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty()) {
        // an entry whose closing ';' is missing
        if (m_fonts.size() < kMaxTableEntries)
            m_fonts.insert(m_fontEntry, FontInfo{m_fontName.trimmed(), m_fontCharset});
        m_fontName.clear();
        m_fontEntry = -1;
    }
    // Must come before the pop, as it reads alignment and format from the outermost group.
    if (m_stack.size() == 1)
        finishLastParagraph();
    m_stack.pop_back();
}

// Paragraph properties not closed by a \par belong to the last paragraph. A last paragraph that is empty
// after a \par is the document's final paragraph mark, not a paragraph of its own.
void Parser::finishLastParagraph()
{
    Paragraph &last = m_paragraphs.back();
    // abc\par} leaves two paragraphs, of which the empty second is dropped. A document without any
    // text keeps its single empty paragraph.
    if (last.runCount == 0 && m_paragraphs.size() > 1) {
        m_paragraphs.pop_back();
        return;
    }
    last.align = st().align;
    last.markFormat = formatIndex(st().chr);
}

// Counts down the fallback characters after \u; true when the current item is one of them.
bool Parser::consumeSkip()
{
    if (m_ucRemaining > 0) {
        --m_ucRemaining;
        return true;
    }
    return false;
}

// Takes one byte in the encoding of the current font. ASCII is the same in all of them here and
// needs no table.
void Parser::handleByte(unsigned char byte)
{
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
        return; // control characters are not text
    if (byte < 0x80) {
        const char16_t c = byte;
        flushSurrogate();
        appendText(QStringView(&c, 1));
        return;
    }
    const char16_t c = currentTable()[byte - 0x80];
    flushSurrogate();
    appendText(QStringView(&c, 1));
}

void Parser::handleSymbol(char c)
{
    if (consumeSkip())
        return;
    char16_t out = 0;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        out = char16_t(c);
        break;
    case '~':
        out = 0x00A0;
        break;
    case '_':
        out = 0x2011;
        break;
    // A backslash right before a line break means the same as \par.
    case '\n':
    case '\r':
        flushSurrogate();
        if (st().dest == Dest::Text)
            endParagraph();
        return;
    case '\t':
        out = u'\t';
        break;
    default: // \- optional hyphen, \: index entry, \| formula and the rest show nothing
        return;
    }
    flushSurrogate();
    appendText(QStringView(&out, 1));
}

// Carries out one control word. The order of the tests matters: the background shape first, then
// groups marked \*, unknown words and \bin, and only then the return for skipped groups. The
// reference s stays valid throughout, because nothing called from here pushes or pops a group.
void Parser::handleKeyword(std::string_view name, bool hasParam, int param, bool ignorable)
{
    const KwEntry *entry = findKeyword(name);
    GroupState &s = st();

    // Inside the background shape every group belongs to it, ignorable or not.
    if (s.dest == Dest::Background || s.dest == Dest::ShapeName || s.dest == Dest::ShapeValue) {
        if (entry && entry->kw == Kw::ShapeName) {
            s.dest = Dest::ShapeName;
            m_shapeName.clear();
        } else if (entry && entry->kw == Kw::ShapeValue) {
            s.dest = Dest::ShapeValue;
            m_shapeValue.clear();
        } else if (entry && entry->kw == Kw::SkipDest) {
            s.dest = Dest::Skip;
        } else if (entry && entry->kw == Kw::Bin) {
            const qint64 n = hasParam ? std::max(param, 0) : 0;
            m_pos += std::min<qint64>(n, m_end - m_pos);
        }
        return;
    }

    // A group marked \* is skipped even when its word is known; \background met in body text is
    // the one exception.
    if (ignorable) {
        if (entry && entry->kw == Kw::Background && s.dest == Dest::Text)
            s.dest = Dest::Background;
        else
            s.dest = Dest::Skip;
        return;
    }

    if (!entry) {
        consumeSkip();
        return;
    }

    // Stands before the return for skipped groups, because a skipped picture can hold raw bytes
    // that look like braces. After \bin5 the five bytes ab}{c are jumped over. A length beyond the
    // input stops at its end, a negative one counts as 0.
    if (entry->kw == Kw::Bin) {
        const qint64 n = hasParam ? std::max(param, 0) : 0;
        m_pos += std::min<qint64>(n, m_end - m_pos);
        consumeSkip();
        return;
    }
    if (s.dest == Dest::Skip)
        return;

    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || param != 0;
    switch (entry->kw) {
    case Kw::SkipDest:
        s.dest = Dest::Skip;
        return;
    case Kw::Background:
        return; // only meaningful after \*
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_fontEntry = -1;
        m_fontName.clear();
        return;
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_red = m_green = m_blue = -1;
        return;
    case Kw::ShapeName:
    case Kw::ShapeValue:
        s.dest = Dest::Skip; // shape properties outside the background
        return;
    case Kw::Unicode: {
        if (s.dest != Dest::Text && s.dest != Dest::FontTable)
            return;
        int v = hasParam ? param : 0;
        if (v < 0)
            v += 65536;
        m_ucRemaining = 0;
        if (v < 0 || v > 0xFFFF)
            appendUnit(0xFFFD);
        else if (v != 0)
            appendUnit(char16_t(v));
        m_ucRemaining = s.ucSkip;
        return;
    }
    case Kw::UnicodeSkip:
        s.ucSkip = hasParam ? std::clamp(param, 0, 16) : 1;
        return;
    case Kw::AnsiCodePage:
        // A number for which there is no table leaves the code page in force.
        if (hasParam && codePageTable(param))
            m_docCodePage = param;
        m_table = nullptr;
        return;
    case Kw::Ansi:
        return;
    case Kw::Mac:
        m_docCodePage = 10000;
        m_table = nullptr;
        return;
    case Kw::DefaultFont:
        m_defaultFont = hasParam ? param : -1;
        m_table = nullptr;
        return;
    case Kw::Font:
        // In the font table \f opens an entry and clears what a previous one left; elsewhere it
        // selects a font for the text.
        if (s.dest == Dest::FontTable) {
            m_fontEntry = hasParam ? param : -1;
            m_fontCharset = 0;
            m_fontName.clear();
        } else {
            s.chr.font = hasParam ? param : -1;
        }
        return;
    case Kw::FontCharset:
        if (s.dest == Dest::FontTable)
            m_fontCharset = hasParam ? param : 0;
        return;
    case Kw::Red:
        if (s.dest == Dest::ColorTable)
            m_red = hasParam ? param : 0;
        return;
    case Kw::Green:
        if (s.dest == Dest::ColorTable)
            m_green = hasParam ? param : 0;
        return;
    case Kw::Blue:
        if (s.dest == Dest::ColorTable)
            m_blue = hasParam ? param : 0;
        return;
    default:
        break;
    }

    // Text and formatting of the document body.
    if (s.dest != Dest::Text) {
        consumeSkip();
        return;
    }
    char16_t out = 0;
    switch (entry->kw) {
    case Kw::Par:
        if (consumeSkip())
            return;
        flushSurrogate();
        endParagraph();
        return;
    case Kw::Line:
        out = 0x2028; // QTextDocument's line break within a paragraph
        break;
    case Kw::Tab:
    case Kw::Cell:
        out = u'\t';
        break;
    case Kw::Emdash:
        out = 0x2014;
        break;
    case Kw::Endash:
        out = 0x2013;
        break;
    case Kw::Lquote:
        out = 0x2018;
        break;
    case Kw::Rquote:
        out = 0x2019;
        break;
    case Kw::Ldblquote:
        out = 0x201C;
        break;
    case Kw::Rdblquote:
        out = 0x201D;
        break;
    case Kw::Bullet:
        out = 0x2022;
        break;
    case Kw::Space:
        out = u' ';
        break;
    case Kw::Zwj:
        out = 0x200D;
        break;
    case Kw::Zwnj:
        out = 0x200C;
        break;
    case Kw::Mark:
        consumeSkip();
        return;
    case Kw::Plain:
        // Resets the character format alone, hidden text included. The alignment stays until
        // \pard, which in turn leaves the characters as they are.
        s.chr = CharProps{};
        return;
    case Kw::Bold:
        s.chr.bold = on;
        return;
    case Kw::Italic:
        s.chr.italic = on;
        return;
    case Kw::Underline:
        s.chr.underline = on;
        return;
    case Kw::UnderlineNone:
        s.chr.underline = false;
        return;
    case Kw::Strike:
        s.chr.strike = on;
        return;
    case Kw::Hidden:
        s.chr.hidden = on;
        return;
    case Kw::FontSize:
        s.chr.halfPoints = (hasParam && param > 0) ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
        return;
    case Kw::Color:
        s.chr.color = hasParam ? std::max(param, 0) : 0;
        return;
    case Kw::Pard:
        s.align = Qt::AlignLeft;
        return;
    case Kw::AlignLeft:
        s.align = Qt::AlignLeft;
        return;
    case Kw::AlignRight:
        s.align = Qt::AlignRight;
        return;
    case Kw::AlignCenter:
        s.align = Qt::AlignHCenter;
        return;
    case Kw::AlignJustify:
        s.align = Qt::AlignJustify;
        return;
    default:
        return;
    }
    // Words that stand for a character come down to here, and each can serve as one fallback
    // character. Formatting words have returned above without using one up.
    if (consumeSkip())
        return;
    flushSurrogate();
    appendText(QStringView(&out, 1));
}

// Fails only when the input does not start with {\rtf. Damage further on is read as well as it can
// be, and input that ends early yields the text up to that point.
bool Parser::parse(QString *error)
{
    const char *p = m_data;
    // Tolerate a UTF-8 byte-order mark and leading white space before the opening group.
    if (m_end - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
        p += 3;
    while (p < m_end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    if (m_end - p < 5 || std::string_view(p, 5) != "{\\rtf") {
        if (error)
            *error = QStringLiteral("Not an RTF file");
        return false;
    }

    m_stack.reserve(64);
    // Every character of text takes at least one byte of input: one allocation for all of it.
    m_text.reserve(m_end - p);
    m_runs.reserve(size_t((m_end - p) / 64));
    m_paragraphs.push_back(Paragraph{});
    m_pos = p;
    bool ignorableNext = false;

    while (m_pos < m_end) {
        const char c = *m_pos;
        if (c == '{') {
            ++m_pos;
            flushSurrogate();
            m_ucRemaining = 0;
            ignorableNext = false;
            // With 1024 groups on the stack, the next brace only raises m_flatDepth to 1 and saves
            // the state. Its closing brace lowers the count and restores that state, so braces
            // still pair up and the outer groups close where they should.
            if (m_flatDepth > 0 || int(m_stack.size()) >= kMaxDepth) {
                // Malformed input (escaped closing braces, say): the text goes on in the deepest group.
                if (m_flatDepth++ == 0)
                    m_flatBase = st();
                continue;
            }
            if (m_stack.empty())
                m_stack.push_back(GroupState{});
            else
                m_stack.push_back(m_stack.back());
            continue;
        }
        if (c == '}') {
            ++m_pos;
            flushSurrogate();
            m_ucRemaining = 0;
            ignorableNext = false;
            if (m_flatDepth > 0) {
                // What a flattened group set (a skipped destination, hidden text) ends with it.
                --m_flatDepth;
                st() = m_flatBase;
                continue;
            }
            closeGroup();
            if (m_stack.empty())
                break; // the document's outer group is closed: trailing bytes are not part of it
            continue;
        }
        if (c == '\\') {
            ++m_pos;
            if (m_pos >= m_end)
                break;
            const char n = *m_pos;
            if (isLetter(n)) {
                const char *nameStart = m_pos;
                while (m_pos < m_end && isLetter(*m_pos))
                    ++m_pos;
                const auto nameLen = m_pos - nameStart;
                bool hasParam = false;
                bool negative = false;
                int64_t value = 0;
                // A minus belongs to the word only when a digit follows; in \b-x it is text.
                if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && isDigit(m_pos[1])) {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < m_end && isDigit(*m_pos)) {
                    hasParam = true;
                    // Stops growing once past the int range, while the remaining digits are still
                    // consumed so that they do not turn up as text. One step from below the limit
                    // fits into 64 bits. \fs99999999999 arrives as 2147483647.
                    if (value < INT32_MAX)
                        value = value * 10 + (*m_pos - '0');
                    ++m_pos;
                }
                value = std::min<int64_t>(value, INT32_MAX);
                // One space ends the word and is part of it; a second space is text.
                if (m_pos < m_end && *m_pos == ' ')
                    ++m_pos;
                const bool ignorable = ignorableNext;
                ignorableNext = false;
                const std::string_view name =
                    nameLen <= kMaxKeywordLength ? std::string_view(nameStart, nameLen) : std::string_view();
                handleKeyword(name, hasParam, int(negative ? -value : value), ignorable);
                continue;
            }
            ++m_pos;
            if (n == '*') {
                // Holds until the next control word. Text, a brace or another symbol cancels it; a
                // raw line break does not.
                ignorableNext = true;
                continue;
            }
            ignorableNext = false;
            if (n == '\'') {
                if (m_end - m_pos < 2)
                    break; // truncated escape
                const int hi = hexValue(m_pos[0]);
                const int lo = hexValue(m_pos[1]);
                if (hi < 0 || lo < 0)
                    continue; // not an escape: the bytes are read as text
                m_pos += 2;
                // The four bytes of an escape count as one fallback character. If it is not
                // skipped, \'e4 gives 14 * 16 + 4 = 228, looked up in the current font's table.
                if (consumeSkip())
                    continue;
                handleByte(uchar(hi * 16 + lo));
                continue;
            }
            handleSymbol(n);
            continue;
        }
        // Raw line breaks only fold the source: they are not text and use up no fallback
        // character.
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        // Every other byte is text, read as its \'xx escape would be: a raw tab is a tab, other control
        // characters show nothing. Each branch below consumes at least one byte.
        const uchar u = uchar(c);
        ignorableNext = false;
        // Nothing is kept here, so go straight to the next byte that can open or close a group or
        // start a control word.
        if (m_ucRemaining == 0 && st().dest == Dest::Skip) {
            ++m_pos;
            while (m_pos < m_end && *m_pos != '\\' && *m_pos != '{' && *m_pos != '}')
                ++m_pos;
            continue;
        }
        // The slow way, byte by byte, for fallback characters, tabs, bytes that need a code page,
        // and text of the tables and shape properties.
        if (m_ucRemaining > 0 || !isPlainAscii(u) || st().dest != Dest::Text) {
            ++m_pos;
            if (consumeSkip())
                continue;
            handleByte(u);
            continue;
        }
        // A run of plain ASCII text in the body.
        const char *runStart = m_pos++;
        while (m_pos < m_end && isPlainAscii(uchar(*m_pos)))
            ++m_pos;
        // Has to come before start is taken, as it may add a U+FFFD with a run of its own.
        flushSurrogate();
        if (!st().chr.hidden) {
            const qsizetype start = m_text.size();
            m_text.append(QLatin1StringView(runStart, m_pos - runStart));
            addRun(start);
        }
    }
    // Once the outer group is closed there is no state left to append with, and its closing brace
    // has flushed already.
    if (!m_stack.empty())
        flushSurrogate();
    return true;
}

// Replaces the document's content with what parse collected. Positions are counted rather than
// searched for: the paragraphs ab and c make four characters with the separator, and their blocks
// start at 0 and 3. This holds because each unit of the text takes one position in the document.
void Parser::build(QTextDocument *doc)
{
    if (!m_stack.empty()) // truncated input
        finishLastParagraph();

    std::vector<QTextCharFormat> formats;
    formats.reserve(m_formats.size());
    for (const CharProps &p : m_formats) {
        QTextCharFormat f;
        // A number without an entry, or an entry with an empty name, sets no family and leaves the
        // choice to the document's default font.
        const auto font = m_fonts.constFind(p.font < 0 ? m_defaultFont : p.font);
        if (font != m_fonts.constEnd() && !font->family.isEmpty())
            f.setFontFamilies(QStringList{font->family});
        f.setFontPointSize(p.halfPoints / 2.0);
        f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(p.italic);
        f.setFontUnderline(p.underline);
        f.setFontStrikeOut(p.strike);
        // Number 0, numbers outside the table and automatic entries set no colour at all.
        if (p.color > 0 && size_t(p.color) < m_colors.size() && m_colors[size_t(p.color)].isValid())
            f.setForeground(m_colors[size_t(p.color)]);
        formats.push_back(f);
    }

    // All text goes in at once in the most used format; only the runs in other formats are then set. Few
    // large edits are much cheaper for QTextDocument than one insertion per run.
    std::vector<qsizetype> usage(formats.size() + 1, 0);
    // The amount of text decides, not the number of runs. With 90 units in format 0 and two runs
    // of 5 in format 1, format 0 is the base and only the two short runs need an edit.
    for (const Run &run : m_runs)
        usage[size_t(run.format)] += run.length;
    const int base =
        formats.empty() ? -1 : int(std::max_element(usage.begin(), usage.end() - 1) - usage.begin());
    const QTextCharFormat baseFormat = base >= 0 ? formats[size_t(base)] : QTextCharFormat();

    QString all;
    all.reserve(m_text.size() + qsizetype(m_paragraphs.size()));
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        const Paragraph &para = m_paragraphs[i];
        if (i > 0)
            all.append(QChar::ParagraphSeparator);
        if (para.runCount > 0) {
            // The runs of a paragraph lie end to end in m_text, so one slice from the first to the
            // last takes them all.
            const qsizetype start = m_runs[size_t(para.firstRun)].start;
            const Run &last = m_runs[size_t(para.firstRun + para.runCount - 1)];
            all.append(QStringView(m_text).mid(start, last.start + last.length - start));
        }
    }

    const bool undo = doc->isUndoRedoEnabled();
    // Keeps the text and formatting edits out of the undo history; the caller's setting is
    // restored after them.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    if (!all.isEmpty())
        cursor.insertText(all, baseFormat);
    // Frees this copy of the text before the formatting edits begin.
    all = QString();

    qsizetype blockStart = 0;
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        const Paragraph &para = m_paragraphs[i];
        qsizetype pos = blockStart;
        for (qsizetype r = 0; r < para.runCount; ++r) {
            const Run &run = m_runs[size_t(para.firstRun + r)];
            // Runs in the base format already look right from the insert, so only their length is
            // counted.
            if (run.format != base) {
                cursor.setPosition(int(pos));
                cursor.setPosition(int(pos + run.length), QTextCursor::KeepAnchor);
                cursor.setCharFormat(formats[size_t(run.format)]);
            }
            pos += run.length;
        }
        // The cursor may still stand in an earlier block or hold a selection, and the block
        // formats below apply to wherever it is.
        cursor.setPosition(int(blockStart));
        if (para.align != Qt::AlignLeft) {
            QTextBlockFormat bf;
            bf.setAlignment(para.align);
            cursor.setBlockFormat(bf);
        }
        // insertText made the later blocks with the base format. The first block was there before
        // the insert, so its format is set in any case.
        if (i == 0 || para.markFormat != base)
            cursor.setBlockCharFormat(para.markFormat >= 0 ? formats[size_t(para.markFormat)]
                                                           : QTextCharFormat());
        // One further than the text, for the separator between the paragraphs.
        blockStart = pos + 1;
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    // Called without a fill colour as well: the invalid colour then clears what the document had
    // before.
    setDocumentBackground(doc, m_background);
}

} // namespace

bool readRtf(const QByteArray &rtf, QTextDocument *doc, QString *error)
{
    if (!doc) {
        if (error)
            *error = QStringLiteral("No document");
        return false;
    }
    Parser parser(rtf);
    if (!parser.parse(error))
        return false;
    parser.build(doc);
    return true;
}

// The page fill is kept on the root frame. An invalid colour means that there is none; doc must
// not be null.
QColor documentBackground(const QTextDocument *doc)
{
    const QBrush bg = doc->rootFrame()->frameFormat().background();
    return bg.style() == Qt::NoBrush ? QColor() : bg.color();
}

// Changes a copy of the root frame's format and sets it back, so margins and other frame settings
// survive. An invalid colour removes the fill, so a result of documentBackground can be passed on
// as it is.
void setDocumentBackground(QTextDocument *doc, const QColor &color)
{
    QTextFrameFormat ff = doc->rootFrame()->frameFormat();
    if (color.isValid())
        ff.setBackground(color);
    else
        ff.clearBackground();
    doc->rootFrame()->setFrameFormat(ff);
}

} // namespace vk
