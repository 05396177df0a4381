// Reads a 10 MB RTF file written by our writer, against catdoc converting the same file to text.
#include "platform/rtf/documentfile.h"
#include "platform/rtf/rtfwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace
{

// Builds a synthetic document, saves it as RTF into a temporary folder and times loading it back,
// then times catdoc on the same file. Both throughputs divide the size of the file on disk, in
// units of 1,000,000 bytes, by the fastest of five runs. The document must be saved before either
// reader starts, and a missing or failing catdoc yields a zero figure instead of an error.
constexpr qint64 kTargetBytes = 10 * 1000 * 1000;

// Letter-like text: German with umlauts, some Cyrillic, formatting changing every few words.
void fillParagraphs(QTextDocument *doc, int paragraphs)
{
    static const QStringList words = {
        QStringLiteral("Grüße"), QStringLiteral("aus"),    QStringLiteral("Köln"),
        QStringLiteral("und"),   QStringLiteral("Straße"), QStringLiteral("Vorlesen"),
        QStringLiteral("der"),   QStringLiteral("Text"),   QStringLiteral("Привет"),
        QStringLiteral("€"),     QStringLiteral("Bücher"), QStringLiteral("lesen"),
        QStringLiteral("mit"),   QStringLiteral("Peedy"),  QStringLiteral("Miku"),
        QStringLiteral("heute")};
    QTextCharFormat normal;
    normal.setFontFamilies({QStringLiteral("Arial")});
    normal.setFontPointSize(12);
    QTextCharFormat bold = normal;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = normal;
    red.setForeground(Qt::red);
    red.setFontItalic(true);
    const QTextCharFormat formats[] = {normal, bold, normal, red};

    QTextCursor c(doc);
    // One edit block groups the thousands of insertions, so the document handles them as a single
    // change.
    c.beginEditBlock();
    // The fixed seed gives the same text in each run; the unsigned arithmetic wraps at 32 bits by
    // definition.
    quint32 seed = 12345;
    for (int p = 0; p < paragraphs; ++p) {
        // A new document already holds one empty block, which takes the first paragraph.
        if (p > 0)
            c.insertBlock();
        for (int run = 0; run < 8; ++run) {
            QString text;
            // Gives 3 to 12 words: the first run has 12345 % 10 = 5, so 8 words.
            const int n = 3 + int(seed % 10);
            for (int w = 0; w < n; ++w) {
                seed = seed * 1103515245u + 12345u;
                // The upper bits are used because the low bits of such a generator repeat after
                // short periods.
                text += words[(seed >> 16) % words.size()];
                text += u' ';
            }
            c.insertText(text, formats[run % 4]);
        }
    }
    c.endEditBlock();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when the application object is built, so this must come first;
    // a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.rtf"));

    // Size the document from a small sample so the file comes out near 10 MB.
    QTextDocument sample;
    fillParagraphs(&sample, 200);
    const qint64 sampleBytes = vk::writeRtf(&sample).size();
    QTextDocument doc;
    // The product is formed before the division to keep precision: a sample of 100,000 bytes gives
    // 200 * 10,000,000 / 100,000 = 20,000 paragraphs, plus one against rounding down.
    fillParagraphs(&doc, int(200 * kTargetBytes / sampleBytes) + 1);
    QString error;
    if (!vk::saveDocumentFile(&doc, path, vk::DocFileMode::Rtf, &error)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(error));
        return 1;
    }
    const double mb = QFile(path).size() / 1e6;

    double best = 1e9;
    int chars = 0;
    for (int i = 0; i < 5; ++i) {
        // A fresh document per run, built before the clock starts and destroyed after it is read,
        // so neither is timed.
        QTextDocument back;
        QElapsedTimer t;
        t.start();
        if (!vk::loadDocumentFile(&back, path, vk::DocFileMode::Rtf, &error)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(error));
            return 1;
        }
        best = std::min(best, t.nsecsElapsed() / 1e9);
        chars = back.characterCount();
    }
    std::printf("rtf_file_mb: %.1f MB\n", mb);
    std::printf("rtf_read_chars: %d chars\n", chars);
    std::printf("rtf_read_mb_per_s: %.1f MB/s\n", mb / best);

    const QString catdoc = QStandardPaths::findExecutable(QStringLiteral("catdoc"));
    // Without the peer the benchmark still succeeds, as its own figures are already printed.
    if (catdoc.isEmpty()) {
        std::printf("peer_catdoc_mb_per_s: 0 MB/s (catdoc not found)\n");
        return 0;
    }
    double peerBest = 1e9;
    for (int i = 0; i < 5; ++i) {
        QProcess proc;
        // Discarding the output keeps pipe traffic out of the timing, which does include starting
        // the process.
        proc.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        proc.start(catdoc, {path});
        if (!proc.waitForFinished(60000) || proc.exitCode() != 0) {
            std::printf("peer_catdoc_mb_per_s: 0 MB/s (catdoc failed)\n");
            return 0;
        }
        peerBest = std::min(peerBest, t.nsecsElapsed() / 1e9);
    }
    std::printf("peer_catdoc_mb_per_s: %.1f MB/s\n", mb / peerBest);
    return 0;
}
