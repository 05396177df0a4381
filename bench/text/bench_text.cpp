// Word counting and sentence scanning on a 10 MB German text, with `wc -w` on the same file as the peer.
#include "reading/text/sentences.h"
#include "reading/text/words.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace
{

// Generates about 10 MB of German-like text, writes it to a temporary file and measures word
// counting with and without UTF-8 decoding, then sentence scanning. `wc -w` reads the same file
// for comparison. Each throughput relates the UTF-8 byte count to the fastest of several runs, so
// the figures share one scale although the text in memory is UTF-16. Throughputs go to stdout,
// counts and notes to stderr.
constexpr qsizetype kTargetBytes = 10 * 1000 * 1000;

// German prose with umlauts, "ß", numbers, abbreviations, quotes and CR LF paragraphs.
QByteArray germanText()
{
    // Abbreviations, ordinals and initials put periods inside sentences, so the scanner has to
    // judge more than the character itself.
    static const char *const words[] = {
        "der",      "die",      "das",           "und",    "für",     "Größe",    "Straße", "über",
        "Mädchen",  "schön",    "Bäume",         "Brücke", "Übermaß", "außerdem", "Käse",   "Öl",
        "Frühling", "möglich",  "natürlich",     "Gemüse", "heißen",  "müssen",   "Zürich", "Köln",
        "Dr.",      "z.B.",     "Nr.",           "3.",     "12,5",    "E-Mail",   "geht's", "„Haus“",
        "Vorlesen", "Computer", "Sprachausgabe", "Absatz", "Satz",    "Wort",     "Zeile",  "Ende",
        "A.",       "Schmidt",  "Mai",           "1999",   "Uhr",     "Kaffee",   "Tee",    "café"};
    static const char *const ends[] = {". ", "! ", "? ", ".\r\n", ".\r\n\r\n", "\". "};
    // The fixed seed repeats the same text with the same standard library; the distributions may
    // map the numbers differently in another one.
    std::mt19937 rng(20240517);
    // Both bounds are inclusive, hence the last index and not the size.
    std::uniform_int_distribution<int> pickWord(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> pickEnd(0, int(std::size(ends)) - 1);
    std::uniform_int_distribution<int> sentenceLength(4, 18);
    QByteArray text;
    // The loop can overshoot by at most one sentence: 18 words of 13 bytes, 17 spaces and a 5-byte
    // ending make 256 bytes, so the buffer need not grow.
    text.reserve(kTargetBytes + 256);
    while (text.size() < kTargetBytes) {
        const int n = sentenceLength(rng);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                text += ' ';
            text += words[pickWord(rng)];
        }
        text += ends[pickEnd(rng)];
    }
    return text;
}

// For example, 10,000,000 bytes in 50,000,000 ns are 10 MB in 0.05 s, or 200 MB/s. A time of zero
// or less gives 0 instead of a division by zero.
double mbPerSecond(qsizetype bytes, qint64 nanoseconds)
{
    return nanoseconds > 0 ? (double(bytes) / 1e6) / (double(nanoseconds) / 1e9) : 0.0;
}

// Returns the shortest time in nanoseconds, or -1 when no run is asked for. The callable runs
// again each time, so it must reset whatever it accumulates.
template <typename F> qint64 bestOf(int runs, F &&f)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        const qint64 ns = t.nsecsElapsed();
        if (best < 0 || ns < best)
            best = ns;
    }
    return best;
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
    const QByteArray bytes = germanText();
    const QString path = dir.filePath(QStringLiteral("german.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    // Flushes the buffered data; otherwise wc could read a shorter file.
    file.close();

    const QString text = QString::fromUtf8(bytes);
    const qsizetype size = bytes.size();

    // Word count on the text as the field holds it.
    qsizetype words = 0;
    const qint64 countNs = bestOf(5, [&] { words = vk::countWords(text); });
    std::printf("word_count_mb_per_s: %.1f MB/s\n", mbPerSecond(size, countNs));
    // Decoding is timed here because wc, too, starts from the encoded bytes.
    const qint64 decodeCountNs = bestOf(3, [&] { words = vk::countWords(QString::fromUtf8(bytes)); });
    std::printf("word_count_with_decode_mb_per_s: %.1f MB/s\n", mbPerSecond(size, decodeCountNs));

    // The peer: `wc -w` in a UTF-8 locale on the same file.
    const QString wc = QStandardPaths::findExecutable(QStringLiteral("wc"));
    if (!wc.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides the other locale variables, so the user's settings do not change how wc
        // reads the umlauts.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QByteArray peerOut;
        // Includes starting the process and collecting its output, not just the counting.
        const qint64 peerNs = bestOf(3, [&] {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(wc, {QStringLiteral("-w"), path});
            p.waitForFinished(60000);
            peerOut = p.readAllStandardOutput();
        });
        std::printf("peer_wc_w_mb_per_s: %.1f MB/s\n", mbPerSecond(size, peerNs));
        // wc prints the count followed by the path, so only the first field is kept; an empty
        // output gives an empty field.
        std::fprintf(stderr, "words: %lld (wc -w: %s)\n", (long long)words,
                     peerOut.trimmed().split(' ').value(0).constData());
    } else {
        std::fprintf(stderr, "wc not found: no peer figure\n");
    }

    // Continuous reading over the whole text: sentence after sentence from the previous end.
    qsizetype sentences = 0;
    const qint64 scanNs = bestOf(3, [&] {
        // Reset in each of the three runs; otherwise the count would come out three times too
        // high.
        sentences = 0;
        qsizetype caret = 0;
        for (;;) {
            const vk::Sentence s = vk::findSentence(text, caret);
            if (s.atEnd())
                break;
            ++sentences;
            // The next search starts where this sentence ended. Reaching the end of the text is
            // the only way out, so the loop relies on the end position moving forward.
            caret = s.endPos;
        }
    });
    std::printf("sentence_scan_mb_per_s: %.1f MB/s\n", mbPerSecond(size, scanNs));
    std::fprintf(stderr, "sentences: %lld in %lld bytes\n", (long long)sentences, (long long)size);
    return 0;
}
