// Opening texts in a fresh Maxi window, each up to the first paint: 100 MB of German text, with the
// process's peak resident memory while it opens, what stays resident a second after, and the longest
// stretch without event handling from the start of the open until a second after; then 1 MB and 4 MB of
// an old text in the Windows code page made of one byte from 0x80-0xBF only (no line end, no byte where
// a UTF-8 character could start), and the document of those alone, without the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

#include "platform/field/documentfill.h"

#include "benchdocs.h"

using namespace vk;

namespace
{

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// From here on VmHWM counts anew from the present resident size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    DocumentBench bench(argc, argv);
    QTemporaryDir &data = bench.data;
    frmLesen *w = showMaxiWindow();
    RichTextBox *field = w->txtAnzeige;

    EventGaps gaps;
    auto open = [&](const QString &path, qint64 *gap) { return openTimed(w, gaps, path, gap); };

    const QString hundred = data.filePath("hundert.txt");
    writeFile(hundred, germanWords(100 * 1000 * 1000));
    waitFor([] { return false; }, 200);
    const double before = statusMiB("VmRSS");
    resetPeak();
    qint64 gap100 = 0;
    const double open100 = open(hundred, &gap100);
    const double peak = statusMiB("VmHWM");
    const double settled = statusMiB("VmRSS");
    const qsizetype chars100 = field->Text().size();
    field->setText(QString());
    QFile::remove(hundred);
    std::printf("import_text_100mb_ms: %.1f ms\n", open100);
    std::printf("import_text_100mb_chars: %lld chars\n", (long long)chars100);
    std::printf("import_text_100mb_longest_event_gap_ms: %lld ms\n", (long long)gap100);
    std::printf("import_text_100mb_rss_before_mb: %.0f MiB\n", before);
    std::printf("import_text_100mb_peak_rss_mb: %.0f MiB\n", peak);
    std::printf("import_text_100mb_settled_rss_mb: %.0f MiB\n", settled);
    std::printf("import_text_100mb_peak_to_settled: %.2f x\n", peak / settled);
    std::fflush(stdout);

    // The fastest of three, so a busy machine does not decide.
    auto openHighBytes = [&](qsizetype bytes) {
        const QString path = data.filePath(QStringLiteral("hoch%1.txt").arg(bytes));
        writeFile(path, QByteArray(bytes, '\x91'));
        double best = -1;
        for (int i = 0; i < 3; ++i) {
            field->setText(QString());
            QApplication::processEvents();
            const double ms = open(path, nullptr);
            if (field->Text().size() != bytes)
                std::printf("import_cp1252_high_bytes_wrong_text: %lld of %lld chars\n",
                            (long long)field->Text().size(), (long long)bytes);
            best = best < 0 ? ms : std::min(best, ms);
        }
        QFile::remove(path);
        return best;
    };
    const double high1 = openHighBytes(1 << 20);
    const double high4 = openHighBytes(4 << 20);
    // The document and the field's text alone, filled as the field has them filled (the rest of an open
    // is the field laying out and painting one paragraph of that length).
    auto fillHighBytes = [&](qsizetype bytes) {
        const QByteArray text(bytes, '\x91');
        double best = -1;
        for (int i = 0; i < 3; ++i) {
            QTextDocument doc;
            doc.setUndoRedoEnabled(false);
            QElapsedTimer t;
            t.start();
            fillDocumentFromFile(&doc, text, field->textSetup().format);
            const double ms = t.nsecsElapsed() / 1e6;
            best = best < 0 ? ms : std::min(best, ms);
        }
        return best;
    };
    const double fill1 = fillHighBytes(1 << 20);
    const double fill4 = fillHighBytes(4 << 20);

    std::printf("import_cp1252_high_bytes_1mb_ms: %.1f ms\n", high1);
    std::printf("import_cp1252_high_bytes_4mb_ms: %.1f ms\n", high4);
    std::printf("import_cp1252_high_bytes_growth: %.2f x\n", high4 / high1);
    std::printf("fill_cp1252_high_bytes_1mb_ms: %.1f ms\n", fill1);
    std::printf("fill_cp1252_high_bytes_4mb_ms: %.1f ms\n", fill4);
    bench.printMessages();
    w->ALLES_STOP();
    delete w;
    return 0;
}
