// HTML to text conversion of generated 2 MB and 20 MB documents, with Debian's html2text on the same
// files as the peer.
#include "documents/convert/detager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace
{

// A web page of nested sections, paragraphs, lists and tables with entities, comments, indentation
// and the odd stray "<".
QByteArray generateHtml(qsizetype targetBytes)
{
    // The umlauts and ß take two bytes each in UTF-8, so the byte sizes used below are larger than
    // the character counts.
    static const char *const words[] = {
        "der",   "die",   "das",      "und",  "für",      "Größe",   "Straße", "über",
        "schön", "Bäume", "Brücke",   "Käse", "Frühling", "möglich", "Absatz", "Satz",
        "Wort",  "Zeile", "Vorlesen", "Ende", "Computer", "Sprache", "Text",   "Seite",
    };
    // A fragment takes the place of the blank after a word, so one without blanks, such as
    // "&ouml;", joins two words ("der&ouml;die"), while " a < b " puts a "<" into running text
    // that opens no tag.
    static const char *const inline_[] = {
        " &amp; ",
        " &auml;",
        "&ouml;",
        " &uuml; ",
        " &szlig;",
        " &nbsp;",
        " &quot;Zitat&quot; ",
        " &copy; ",
        " &reg; ",
        " &#169; ",
        " &#228;",
        " &#8364; ",
        " &euro; ",
        " &lt;b&gt; ",
        " &#x41; ",
        " <b>fett</b> ",
        " <i>kursiv <span class=\"x\">tief</span></i> ",
        " <a href=\"seite.html#anker\">Verweis</a> ",
        " <br>",
        " a < b ",
        " <!-- kurz --> ",
    };
    // The fixed seed gives the same page on each run with the same standard library, so the
    // figures of two runs can be compared.
    std::mt19937 rng(20240607);
    // Returns 0 to n - 1; n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    QByteArray html;
    // The size is checked only between sections, so the page ends past the target by part of a
    // section and the closing tags. The reserve merely saves reallocations; the array still grows
    // if the extra room is not enough.
    html.reserve(targetBytes + 4096);
    html += "<!DOCTYPE html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n"
            "  <title>Erzeugte Seite</title>\n</head>\n<body>\n";
    int section = 0;
    while (html.size() < targetBytes) {
        ++section;
        html += "  <div class=\"abschnitt\" id=\"s" + QByteArray::number(section) + "\">\n";
        html += "    <h2>Kapitel " + QByteArray::number(section) + "</h2>\n";
        html += "    <!-- Abschnitt mit <b>Markup</b> im Kommentar -->\n";
        // Two to five paragraphs, each of 20 to 59 words.
        const int paragraphs = 2 + pick(4);
        for (int p = 0; p < paragraphs; ++p) {
            html += "    <p>\n      ";
            const int n = 20 + pick(40);
            for (int w = 0; w < n; ++w) {
                html += words[pick(int(std::size(words)))];
                // On average one word in six is followed by a fragment, the others by a plain
                // blank.
                if (pick(6) == 0)
                    html += inline_[pick(int(std::size(inline_)))];
                else
                    html += ' ';
                // On average one word in fourteen ends its source line, which leaves a line break
                // and indentation in the middle of a paragraph.
                if (pick(14) == 0)
                    html += "\n      ";
            }
            html += "\n    </p>\n";
        }
        if (pick(2) == 0) {
            html += "    <ul>\n";
            for (int i = 0; i < 4; ++i)
                html += "      <li><a href=\"#p" + QByteArray::number(i) + "\">Punkt &raquo; " +
                        QByteArray::number(i) + "</a></li>\n";
            html += "    </ul>\n";
        } else {
            html += "    <table border=\"1\">\n      <tr><th>Name</th><th>Wert</th></tr>\n"
                    "      <tr><td>Gr&ouml;&szlig;e</td><td>12&nbsp;cm</td></tr>\n    </table>\n";
        }
        html += "  </div>\n\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

// Best times in seconds. The huge start values make the first round win each minimum.
struct Timing {
    double detag = 1e30;        // the converter alone
    double withDecoding = 1e30; // bytes to text as the document import does it
};

// Keeps the fastest of the rounds, since other load on the machine can only add time. The two
// minima are taken separately and may come from different rounds.
Timing detagSeconds(const QByteArray &bytes, int rounds)
{
    Timing best;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        // One clock covers both steps: with decoding done at 20 ms and the conversion at 120 ms,
        // detag gets 0.1 s and withDecoding 0.12 s. Building the options counts as decoding.
        vk::DeTagOptions o = vk::documentImportOptions(vk::decodeHtmlBytes(bytes));
        const qint64 decoded = t.nsecsElapsed();
        const vk::DeTagResult res = vk::DeTag(o);
        const qint64 done = t.nsecsElapsed();
        // Checked after the last clock reading, so the message costs no measured time.
        if (res.PlainText.isEmpty())
            std::fprintf(stderr, "empty conversion\n");
        best.detag = std::min(best.detag, (done - decoded) / 1e9);
        best.withDecoding = std::min(best.withDecoding, done / 1e9);
    }
    return best;
}

// Wall time of one peer run, process start and file reading included; -1 when it does not start,
// crashes or needs more than two minutes. Its output goes to the null device, so no pipe has to be
// emptied while it runs.
double peerSeconds(const QString &program, const QString &file)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, {QStringLiteral("-nobs"), QStringLiteral("-utf8"), file});
    if (!p.waitForStarted() || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    const QByteArray small = generateHtml(2 * 1000 * 1000);
    const QByteArray large = generateHtml(20 * 1000 * 1000);
    const QString smallPath = dir.filePath(QStringLiteral("seite-2mb.html"));
    const QString largePath = dir.filePath(QStringLiteral("seite-20mb.html"));
    // The files are for the peer; the converter gets the same bytes from memory. Each file is
    // closed at the end of its round, which writes out buffered data before the peer opens it.
    for (const auto &[path, data] : {std::pair{smallPath, small}, std::pair{largePath, large}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    const Timing tSmall = detagSeconds(small, 5);
    // Megabytes of 1,000,000 bytes, from the real size rather than the requested one.
    const double mbSmall = small.size() / 1e6;
    std::printf("detag_mb_per_s_2mb: %.1f MB/s\n", mbSmall / tSmall.detag);
    const Timing tLarge = detagSeconds(large, 3);
    const double mbLarge = large.size() / 1e6;
    std::printf("detag_mb_per_s: %.1f MB/s\n", mbLarge / tLarge.detag);
    // 1.0 when the 20 MB document costs exactly ten times the 2 MB one.
    std::printf("detag_cost_growth_20mb_vs_2mb: %.2f x\n",
                (tLarge.detag / mbLarge) / (tSmall.detag / mbSmall));
    std::printf("detag_with_decoding_mb_per_s: %.1f MB/s\n", mbLarge / tLarge.withDecoding);
    // Brings the converter's figures out before the peer runs, which may take up to two minutes
    // each.
    std::fflush(stdout);

    const QString peer = QStandardPaths::findExecutable(QStringLiteral("html2text"));
    // A missing peer is no failure: the converter's figures stand and the exit code stays 0.
    if (peer.isEmpty()) {
        std::printf("# html2text not found: peer skipped\n");
        return 0;
    }
    const double pSmall = peerSeconds(peer, smallPath);
    if (pSmall > 0)
        std::printf("peer_html2text_mb_per_s_2mb: %.1f MB/s\n", mbSmall / pSmall);
    const double pLarge = peerSeconds(peer, largePath);
    // Both runs read the same file size, so the ratio needs only the times: 4 s for the peer
    // against 0.5 s gives 8.0 x. The time with decoding is used because the peer also starts from
    // raw bytes.
    if (pLarge > 0) {
        std::printf("peer_html2text_mb_per_s: %.1f MB/s\n", mbLarge / pLarge);
        std::printf("detag_vs_peer: %.1f x\n", pLarge / tLarge.withDecoding);
    } else {
        std::printf("# html2text failed on the 20 MB file: peer skipped\n");
    }
    return 0;
}
