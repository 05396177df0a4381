// libFuzzer target for the RTF reader and writer; built and run by scripts/fuzz-rtf.sh.
// Every input must be read without a crash, hang or sanitizer report; what was read must hold no control
// characters but the tab, and must read back unchanged (text, formatting, background) after the writer.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void fail(const char *what, const QString &a, const QString &b = {})
{
    std::fprintf(stderr, "fuzz_rtf: %s\n  first:  %s\n  second: %s\n", what, qPrintable(a.toHtmlEscaped()),
                 qPrintable(b.toHtmlEscaped()));
    std::abort();
}

// Text with the formatting the reader keeps: one line per paragraph, runs of equal format merged.
QString describe(const QTextDocument &doc)
{
    const QFont def = doc.defaultFont();
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out += u'<' + QString::number(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask)) + u'>';
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList fams = f.fontFamilies().toStringList();
            // Concatenated, not arg(): a font name may hold '%'.
            QString fmt = u'[' + (fams.isEmpty() ? def.family() : fams.first()) + u'/';
            fmt += QString::number(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                             : def.pointSizeF());
            fmt += f.fontWeight() > QFont::Medium ? u"/b" : u"/-";
            fmt += f.fontItalic() ? u'i' : u'-';
            fmt += f.fontUnderline() ? u'u' : u'-';
            fmt += f.fontStrikeOut() ? u's' : u'-';
            if (f.foreground().style() != Qt::NoBrush)
                fmt += u'/' + f.foreground().color().name();
            fmt += u']';
            if (fmt != last)
                out += fmt;
            out += it.fragment().text();
            last = fmt;
        }
        out += u'\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts and formats need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    if (!vk::readRtf(rtf, &doc))
        return 0;
    const QString text = doc.toRawText();
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t')
            fail("control character read", text);
    }

    QTextDocument again;
    if (!vk::readRtf(vk::writeRtf(&doc), &again))
        fail("writer output not readable", text);
    if (again.toRawText() != text)
        fail("text changed by writing and reading again", text, again.toRawText());
    if (describe(again) != describe(doc))
        fail("formatting changed by writing and reading again", describe(doc), describe(again));
    if (vk::documentBackground(&again) != vk::documentBackground(&doc))
        fail("background changed by writing and reading again", vk::documentBackground(&doc).name(),
             vk::documentBackground(&again).name());
    return 0;
}
