/*
 * Turns a QTextDocument into RTF bytes by building the body first and the header second. While
 * write() walks blocks and fragments, resolve() fills in each format from the default font, and
 * appendFormat() asks fontIndex() and colorIndex() for table positions, adding new entries as they
 * turn up. Only after that walk are the font and colour tables complete, so they are put into a
 * second buffer and the body is appended behind them. Text, font names included, goes through
 * appendRtfText(), whose needSpace flag carries the state between a control word and the character
 * after it.
 */
#include "rtfwriter.h"

#include "platform/textcodec/codepages.h"
#include "rtfreader.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace vk
{

namespace
{

// Byte of a character in Windows-1252, or 0 when the code page lacks it.
uchar cp1252Byte(char16_t c)
{
    // 0xA0 to 0xFF have the same value in Unicode and Windows-1252, so only bytes 0x80 to 0x9F
    // need the reverse table. It is built on the first call; table slots holding 0xFFFD have no
    // character and are left out. Since the stored bytes start at 0x80, 0 is free to mean "not
    // found".
    if (c >= 0xA0 && c <= 0xFF)
        return uchar(c);
    static const QHash<char16_t, uchar> high = [] {
        QHash<char16_t, uchar> h;
        const char16_t *table = codePageTable(1252);
        for (int i = 0; i < 0x20; ++i)
            if (table[i] != 0xFFFD)
                h.insert(table[i], uchar(0x80 + i));
        return h;
    }();
    return high.value(c, 0);
}

void appendHexByte(QByteArray &out, uchar b)
{
    // Two digits are needed even for small values, as \' takes exactly two: 0xE9 becomes \'e9.
    static const char hex[] = "0123456789abcdef";
    out.append("\\'");
    out.append(hex[b >> 4]);
    out.append(hex[b & 0xF]);
}

void appendNumber(QByteArray &out, const char *word, long long n)
{
    out.append(word);
    out.append(QByteArray::number(n));
}

// A character format with no gaps left, sized in half points because that is the unit of \fs.
struct ResolvedFormat {
    QString family;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color; // invalid: automatic
};

// A property set on the fragment wins, even when it switches something off; only a missing one
// falls back to the default font.
ResolvedFormat resolve(const QTextCharFormat &fmt, const QFont &defaultFont)
{
    ResolvedFormat r;
    const QStringList families = fmt.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        r.family = families.first();
    else
        r.family = defaultFont.family();
    qreal pt = fmt.hasProperty(QTextFormat::FontPointSize) ? fmt.fontPointSize() : defaultFont.pointSizeF();
    if (pt <= 0) // a pixel-sized default font
        pt = 12;
    // Rounding to half points keeps sizes such as 10.5, which gives 21.
    r.halfPoints = std::clamp(int(std::lround(pt * 2)), 1, 3276); // the sizes \fs can hold
    // Weights above Medium count as bold, so DemiBold is written as \b too; RTF has no steps in
    // between.
    r.bold = fmt.hasProperty(QTextFormat::FontWeight) ? fmt.fontWeight() > QFont::Medium : defaultFont.bold();
    r.italic = fmt.hasProperty(QTextFormat::FontItalic) ? fmt.fontItalic() : defaultFont.italic();
    r.underline =
        (fmt.hasProperty(QTextFormat::TextUnderlineStyle) || fmt.hasProperty(QTextFormat::FontUnderline))
            ? fmt.fontUnderline()
            : defaultFont.underline();
    r.strike = fmt.hasProperty(QTextFormat::FontStrikeOut) ? fmt.fontStrikeOut() : defaultFont.strikeOut();
    const QBrush fg = fmt.foreground();
    // Without a brush the colour stays invalid, colorIndex() gives 0 and no \cf is written.
    if (fg.style() != Qt::NoBrush)
        r.color = fg.color();
    return r;
}

// Holds the document by pointer, so it must outlive the writer. Each hash maps a font or colour to
// its position in the list beside it; the two must grow together or the numbers in the body point
// at the wrong entry.
class Writer
{
public:
    explicit Writer(const QTextDocument *doc) : m_doc(doc), m_defaultFont(doc->defaultFont()) {}
    QByteArray write(const RtfWriteOptions &opt);

private:
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    void appendFormat(QByteArray &out, const ResolvedFormat &f);

    const QTextDocument *m_doc;
    QFont m_defaultFont;
    QHash<QString, int> m_fontIndex;
    QStringList m_fonts;
    QHash<QRgb, int> m_colorIndex;
    QList<QColor> m_colors;
};

int Writer::fontIndex(const QString &family)
{
    auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    // The size before appending is the new index, since font numbers start at 0.
    const int index = int(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int Writer::colorIndex(const QColor &color)
{
    if (!color.isValid())
        return 0;
    // Alpha is dropped, so colours that differ only in transparency share one entry.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.append(color);
    // Taken after appending, so the first colour gets 1 and matches the empty entry 0 that opens
    // \colortbl.
    const int index = int(m_colors.size()); // entry 0 is "automatic"
    m_colorIndex.insert(rgb, index);
    return index;
}

void Writer::appendFormat(QByteArray &out, const ResolvedFormat &f)
{
    // \plain clears what earlier formatting left on, which is why only the attributes that are on
    // need writing. The output ends in a control word, so text placed after it must start with
    // needSpace set.
    appendNumber(out, "\\plain\\f", fontIndex(f.family));
    appendNumber(out, "\\fs", f.halfPoints);
    if (f.bold)
        out.append("\\b");
    if (f.italic)
        out.append("\\i");
    if (f.underline)
        out.append("\\ul");
    if (f.strike)
        out.append("\\strike");
    if (const int c = colorIndex(f.color))
        appendNumber(out, "\\cf", c);
}

QByteArray Writer::write(const RtfWriteOptions &opt)
{
    QByteArray body;
    // Only a capacity guess to save reallocations: 1000 characters reserve 2124 bytes.
    body.reserve(qsizetype(m_doc->characterCount()) * 11 / 10 + 1024);
    // Must come before any other fontIndex() call, so that the default font gets index 0.
    fontIndex(m_defaultFont.family()); // \deff0

    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        body.append("\\pard");
        // \pard has already reset the paragraph to left alignment, so other values need no word.
        switch (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight:
            body.append("\\qr");
            break;
        case Qt::AlignHCenter:
            body.append("\\qc");
            break;
        case Qt::AlignJustify:
            body.append("\\qj");
            break;
        default:
            break;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QString text = frag.text();
            if (text.isEmpty())
                continue;
            // The group confines the fragment's format, which ends at the closing brace.
            body.append('{');
            appendFormat(body, resolve(frag.charFormat(), m_defaultFont));
            bool needSpace = true;
            appendRtfText(body, text, needSpace);
            body.append('}');
        }
        // The paragraph mark carries the block's own format, which sets the height of an empty line.
        appendFormat(body, resolve(block.charFormat(), m_defaultFont));
        body.append("\\par\n");
    }

    QByteArray out;
    out.reserve(body.size() + 1024 + m_fonts.size() * 40 + m_colors.size() * 30);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        appendNumber(out, "{\\f", i);
        out.append("\\fnil\\fcharset0 ");
        QString name = m_fonts.at(i);
        // A semicolon ends a \fonttbl entry, so one inside the name would cut it short.
        name.remove(u';');
        // The blank after \fcharset0 already ends that control word.
        bool needSpace = false;
        appendRtfText(out, name, needSpace);
        out.append(";}");
    }
    out.append("}\n{\\colortbl;");
    for (const QColor &c : std::as_const(m_colors)) {
        appendNumber(out, "\\red", c.red());
        appendNumber(out, "\\green", c.green());
        appendNumber(out, "\\blue", c.blue());
        out.append(';');
    }
    out.append("}\n{\\*\\generator Vorkano;}\\viewkind4");

    const QColor background = opt.background.isValid() ? opt.background : documentBackground(m_doc);
    if (background.isValid()) {
        // A page-filling shape is how word processors keep a document background.
        const long long bgr = (long long)background.red() | ((long long)background.green() << 8) |
                              ((long long)background.blue() << 16);
        out.append(
            "\\viewbksp1\n{\\*\\background{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright0\\shpbottom0"
            "\\shpfhdr0\\shpbxmargin\\shpbxignore\\shpbymargin\\shpbyignore\\shpwr0\\shpwrk0\\shpfblwtxt1"
            "\\shpz0\\shplid1025{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fFlipH}{\\sv 0}}"
            "{\\sp{\\sn fFlipV}{\\sv 0}}{\\sp{\\sn fillColor}{\\sv ");
        out.append(QByteArray::number(bgr));
        out.append("}}{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn lineWidth}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}"
                   "{\\sp{\\sn fBackground}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}}");
    }
    out.append('\n');
    out.append(body);
    out.append("}\n");
    return out;
}

} // namespace

void appendRtfText(QByteArray &out, QStringView text, bool &needSpace)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x80) {
            // A reader swallows one blank after a control word, and letters, digits or a minus
            // would be read as part of it. So "5" after \fs24 is written as "\fs24 5", and text
            // starting with a blank gets two.
            if (needSpace && (c == ' ' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '-'))
                out.append(' ');
            needSpace = false;
            // These three are RTF syntax and count as text only behind a backslash.
            if (c == '\\' || c == '{' || c == '}')
                out.append('\\');
            out.append(char(c));
            continue;
        }
        switch (c) {
        case u'\t':
            out.append("\\tab");
            needSpace = true;
            continue;
        case 0x2028: // line break inside a paragraph
        case u'\n':
            out.append("\\line");
            needSpace = true;
            continue;
        case 0x00A0:
            out.append("\\~");
            // Control symbols such as \~ end by themselves; a blank after one would show up as
            // text.
            needSpace = false;
            continue;
        case 0x2011:
            out.append("\\_");
            needSpace = false;
            continue;
        case 0xFFFC: // embedded object (image): not kept
            // Nothing was written, so needSpace keeps its value for the next character.
            continue;
        default:
            break;
        }
        if (c < 0x20)
            continue;
        needSpace = false;
        if (const uchar b = cp1252Byte(c)) {
            appendHexByte(out, b);
            continue;
        }
        // RTF's \u takes a signed 16-bit number; each UTF-16 unit of a surrogate pair is written alone.
        appendNumber(out, "\\u", static_cast<short>(c));
        out.append('?');
    }
}

QByteArray writeRtf(const QTextDocument *doc, const RtfWriteOptions &opt)
{
    if (!doc)
        return {};
    Writer writer(doc);
    return writer.write(opt);
}

} // namespace vk
