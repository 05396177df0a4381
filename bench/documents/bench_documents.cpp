// Opening documents through the main window's file list: 10 MB of text, 5 MB of HTML, 10 MB of RTF and
// the two-column PDF (with pdftotext alone on the same file as the peer), the recent-documents menu,
// and the longest stretch without event handling while an import runs.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>

#include "documents/dokumentverlauf.h"
#include "platform/settingsstore.h"

#include "benchdocs.h"

using namespace vk;

// Writes the input files, then runs all the imports through one window and prints the figures
// together at the end. The bench object comes first because it holds the application and the
// temporary folder that the rest relies on.
int main(int argc, char **argv)
{
    DocumentBench bench(argc, argv);
    QTemporaryDir &data = bench.data;

    const QString txt = data.filePath("zehn.txt");
    writeFile(txt, germanWords(10 * 1000 * 1000, "\r\n"));
    QByteArray html = "<html><head><title>Bench</title><style>p { margin: 0 }</style></head><body>";
    {
        const QByteArray words = germanWords(5 * 1000 * 1000, "</p>\n<p>");
        // The words are joined by "</p>\n<p>", so the outer pair of tags closes the first and last
        // paragraph. Style and script add content that is not page text.
        html += "<p>" + words + "</p><script>var x = 1;</script></body></html>";
        // Gives the import entities to resolve; each replacement turns 7 bytes of UTF-8 into 16.
        html.replace("Größe", "Gr&ouml;&szlig;e");
    }
    const QString htm = data.filePath("fuenf.html");
    writeFile(htm, html);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 ";
    {
        QByteArray body = germanWords(10 * 1000 * 1000, "\\par\r\n");
        // The header declares code page 1252, so the umlauts become its hex escapes, ä for example
        // \'e4. This touches the body only, before the header is put in front.
        body.replace("ä", "\\'e4").replace("ö", "\\'f6").replace("ü", "\\'fc").replace("ß", "\\'df");
        // The search is case-sensitive: "Satz" does not match inside "Absatz", so the two
        // replacements do not interfere. The braces end bold, italics and colour after each word.
        body.replace("Satz", "{\\b Satz}").replace("Absatz", "{\\i\\cf1 Absatz}");
        rtf += body + "}";
    }
    const QString rtfPath = data.filePath("zehn.rtf");
    writeFile(rtfPath, rtf);
    const QString pdf = QStringLiteral(SOURCE_DIR "/../shared/fixtures/pdf_two_column.pdf");

    frmLesen *w = showMaxiWindow();

    EventGaps gaps;
    // Median time of three imports of one file; gap is raised to the longest event gap of the
    // three, so it must start at 0.
    auto importMs = [&](const QString &path, bool countWords, qint64 *gap) {
        QList<double> runs;
        for (int i = 0; i < 3; ++i) {
            // Emptying the field and handling the events this causes happens before the clock
            // starts. It also keeps an earlier text from being counted as the result of this
            // import.
            w->txtAnzeige->setText(QString());
            w->filDatei->setFileName(path);
            QApplication::processEvents();
            gaps.start();
            QElapsedTimer t;
            t.start();
            w->Datei_oeffnen();
            if (countWords)
                w->Text_Woerter(); // the import skips the count for texts this long
            // The time is taken before the gap measurement is stopped, so stopping it is not
            // counted.
            runs << t.nsecsElapsed() / 1e6;
            *gap = std::max(*gap, gaps.stop());
        }
        return median(runs);
    };

    qint64 gapTxt = 0, gapHtml = 0, gapRtf = 0, gapPdf = 0;
    const double txtMs = importMs(txt, true, &gapTxt);
    // Read straight after its import, because the next one empties the field.
    const qsizetype txtChars = w->txtAnzeige->Text().size();
    const double htmlMs = importMs(htm, false, &gapHtml);
    const qsizetype htmlChars = w->txtAnzeige->Text().size();
    const double rtfMs = importMs(rtfPath, false, &gapRtf);
    const qsizetype rtfChars = w->txtAnzeige->Text().size();
    const double pdfMs = importMs(pdf, false, &gapPdf);
    const qsizetype pdfChars = w->txtAnzeige->Text().size();

    // The peer's time includes starting the process and writing its text file; the median of three
    // runs is used, as for the import.
    QList<double> peer;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, data.filePath("peer.txt")});
        p.waitForFinished(60000);
        peer << t.nsecsElapsed() / 1e6;
    }

    // Written after the imports, so the menu is measured with these twelve entries. The "&" in the
    // folder name is a character that Qt menu texts treat specially.
    for (int k = 1; k <= 12; ++k)
        SaveSetting(QStringLiteral("lastDOC"), QString::number(k),
                    QStringLiteral("/home/anna/Dokumente/Briefe & Notizen/Dokument %1.txt").arg(k));
    // Each round times building the list and opening the menu together.
    QList<double> menu;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        w->Dokument_Verlauf();
        w->MenuMain_Click(1);
        menu << t.nsecsElapsed() / 1e6;
    }

    std::printf("import_txt_10mb_ms: %.1f ms\n", txtMs);
    std::printf("import_txt_10mb_chars: %lld chars\n", (long long)txtChars);
    std::printf("import_html_5mb_ms: %.1f ms\n", htmlMs);
    std::printf("import_html_5mb_chars: %lld chars\n", (long long)htmlChars);
    std::printf("import_rtf_10mb_ms: %.1f ms\n", rtfMs);
    std::printf("import_rtf_10mb_chars: %lld chars\n", (long long)rtfChars);
    std::printf("import_pdf_ms: %.1f ms\n", pdfMs);
    std::printf("import_pdf_chars: %lld chars\n", (long long)pdfChars);
    std::printf("peer_pdftotext_ms: %.1f ms\n", median(peer));
    // 300 ms for the import against 200 ms for pdftotext alone gives 1.50 x.
    std::printf("import_pdf_vs_peer: %.2f x\n", pdfMs / median(peer));
    std::printf("recent_documents_shown_ms: %.3f ms\n", median(menu));
    std::printf("import_txt_longest_event_gap_ms: %lld ms\n", (long long)gapTxt);
    std::printf("import_html_longest_event_gap_ms: %lld ms\n", (long long)gapHtml);
    std::printf("import_rtf_longest_event_gap_ms: %lld ms\n", (long long)gapRtf);
    std::printf("import_pdf_longest_event_gap_ms: %lld ms\n", (long long)gapPdf);
    bench.printMessages();
    // Activity is stopped before the window goes, and the window is deleted while the bench object
    // still holds the application, which widgets must not outlive.
    w->ALLES_STOP();
    delete w;
    return 0;
}
