// Large documents: opening 10 and 50 MB of text (with `cat` reading the same file through a pipe as
// the peer) and a 50 MB PDF (with pdftotext alone on it), each measured until the text is in the field;
// one keystroke in a 10 MB text (the peer: the same insert into the field with its signals blocked);
// the memory that paragraph reading (F12) adds to a 10 MB text.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <random>
#include <unistd.h>

#include "reading/absatzlesen.h"

#include "benchdocs.h"

using namespace vk;

namespace
{

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : -1;
}

// A program run to its end with its output read through a pipe; the milliseconds it took.
double runPeer(const QString &program, const QStringList &arguments)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, arguments);
    p.waitForStarted();
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        p.readAllStandardOutput();
    }
    p.readAllStandardOutput();
    return t.nsecsElapsed() / 1e6;
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace

int main(int argc, char **argv)
{
    DocumentBench bench(argc, argv);
    QTemporaryDir &data = bench.data;
    // Parts to run ("reading", "keys", "import"); all by default.
    const QStringList parts = bench.app.arguments().mid(1);
    const auto runs = [&parts](const char *part) {
        return parts.isEmpty() || parts.contains(QLatin1String(part));
    };

    const QString txt10 = data.filePath("zehn.txt");
    const QString txt50 = data.filePath("fuenfzig.txt");
    writeFile(txt10, germanWords(10 * 1000 * 1000));
    writeFile(txt50, germanWords(50 * 1000 * 1000));
    // About 50 MB of PDF: the two-column fixture 78 times over.
    const QString pdf = data.filePath("fuenfzig.pdf");
    {
        QStringList args;
        for (int i = 0; i < 78; ++i)
            args << QStringLiteral(SOURCE_DIR "/../shared/fixtures/pdf_two_column.pdf");
        args << pdf;
        QProcess unite;
        unite.setStandardErrorFile(QProcess::nullDevice());
        unite.start(QStringLiteral("pdfunite"), args);
        unite.waitForFinished(120000);
    }

    // Maxi: its field font is the one that resolves to Nimbus Roman where that is installed.
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    settle(1500); // the start-up restore has run
    w->filDatei->setPattern(QStringLiteral("*"));

    // One import, measured until the text is in the field.
    auto importMs = [&](const QString &path) {
        w->txtAnzeige->setText(QString());
        w->filDatei->setFileName(path);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w->Datei_oeffnen();
        const double ms = t.nsecsElapsed() / 1e6;
        settle(200);
        return ms;
    };

    // Paragraph reading of a 10 MB text: resident memory after F12 minus before, measured first, while
    // the heap has not yet grown for the larger texts. Speech is warmed up first on a short text, so
    // its own first allocations are not counted.
    double before = 0, after = 0;
    if (runs("reading")) {
        w->txtAnzeige->setText(QStringLiteral("Ein kurzer Satz zum Aufwärmen."));
        w->txtAnzeige->setSelStart(0);
        w->absatzlesen->mnuVorlesen_Click();
        settle(1500);
        w->ALLES_STOP();
        settle(300);
        importMs(txt10);
        w->txtAnzeige->setSelStart(0);
        settle(500);
        before = residentMb();
        w->absatzlesen->mnuVorlesen_Click();
        settle(1000);
        after = residentMb();
        w->ALLES_STOP();
        settle(300);
    }

    // One keystroke (press and release) in the middle of a 10 MB text, through the window's handlers,
    // against the same insert into the field with the field's and the document's signals blocked.
    RichTextBox *field = w->txtAnzeige;
    if (runs("keys") && !runs("reading"))
        importMs(txt10);
    field->setFocus();
    auto key = [&](bool peer) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QElapsedTimer t;
        t.start();
        if (peer) {
            // Straight to the field: no event filter, no signal.
            const bool a = field->blockSignals(true), b = field->document()->blockSignals(true);
            static_cast<QObject *>(field)->event(&press);
            static_cast<QObject *>(field)->event(&release);
            field->blockSignals(a);
            field->document()->blockSignals(b);
        } else {
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
        }
        const double ms = t.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        return ms;
    };
    field->setSelStart(int(field->Text().size() / 2));
    settle(300);
    QList<double> keys, inserts;
    for (int i = 0; i < (runs("keys") ? 15 : 0); ++i) {
        keys << key(false);
        inserts << key(true);
    }

    // Runs interleaved with their peers, so both see the same load of the machine.
    QList<double> imp10, cat10, imp50, cat50, impPdf, peerPdf;
    const int importRuns = runs("import") ? 3 : 0;
    for (int i = 0; i < importRuns; ++i) {
        imp10 << importMs(txt10);
        cat10 << runPeer(QStringLiteral("cat"), {txt10});
    }
    const qsizetype chars10 = w->txtAnzeige->document()->characterCount();
    for (int i = 0; i < importRuns; ++i) {
        imp50 << importMs(txt50);
        cat50 << runPeer(QStringLiteral("cat"), {txt50});
    }
    const qsizetype chars50 = w->txtAnzeige->document()->characterCount();
    // pdftotext's own time varies most under load: more runs.
    for (int i = 0; i < importRuns * 5 / 3; ++i) {
        impPdf << importMs(pdf);
        peerPdf << runPeer(QStringLiteral("pdftotext"),
                           {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, data.filePath("peer.txt")});
    }
    const qsizetype charsPdf = w->txtAnzeige->document()->characterCount();

    std::printf("import_txt_10mb_ms: %.1f ms\n", median(imp10));
    std::printf("peer_cat_10mb_ms: %.1f ms\n", median(cat10));
    std::printf("import_txt_50mb_ms: %.1f ms\n", median(imp50));
    std::printf("peer_cat_50mb_ms: %.1f ms\n", median(cat50));
    std::printf("import_txt_10mb_vs_cat: %.2f x\n", median(imp10) / median(cat10));
    std::printf("import_txt_50mb_vs_cat: %.2f x\n", median(imp50) / median(cat50));
    std::printf("import_txt_50mb_vs_10mb: %.2f x\n", median(imp50) / median(imp10));
    std::printf("import_txt_field_chars_10mb_50mb: %lld / %lld chars\n", (long long)chars10,
                (long long)chars50);
    std::printf("import_pdf_50mb_ms: %.1f ms\n", median(impPdf));
    std::printf("peer_pdftotext_50mb_ms: %.1f ms\n", median(peerPdf));
    std::printf("import_pdf_50mb_vs_peer: %.2f x\n", median(impPdf) / median(peerPdf));
    std::printf("import_pdf_50mb_field_chars: %lld chars\n", (long long)charsPdf);
    std::printf("keystroke_10mb_ms: %.2f ms\n", median(keys));
    std::printf("peer_insert_10mb_ms: %.2f ms\n", median(inserts));
    std::printf("keystroke_10mb_vs_insert: %.2f x\n", median(keys) / median(inserts));
    std::printf("reading_extra_rss_mb_10mb: %.1f MB\n", after - before);
    bench.printMessages();
    delete w;
    return 0;
}
