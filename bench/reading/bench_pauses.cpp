// The pauses a listener hears between sentences, recorded from a private PulseAudio server
// (privatesink.h) while the main window reads German text: between the sentences of one paragraph
// (F12 on one paragraph of three one-word sentences), at each paragraph end (F12 on three one-sentence
// paragraphs) and at each sentence end of sentence reading (F2). One-word sentences keep the pauses
// between words out of the figures: the two longest silences of a reading are its two sentence pauses.
// A silence is a stretch below -50 dBFS, so an echo of the voice counts as sound; the figures named
// `..._voice_ms_...` count only what is louder than -30 dBFS, the voice itself, so they show where the
// next sentence starts even where an echo fills the whole pause.
// Both speakers at 50, 130 and 250 words per minute. Without PulseAudio the benchmark prints -1.
// `bench_pauses gaps` prints every silence of each reading as well.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/frmlesen.h"
#include "benchwindow.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "platform/speech/speechengine.h"
#include "privatesink.h"
#include "reading/optionen.h"

using namespace vk;

namespace
{

constexpr int kRuns = 3;
// About -30 dBFS: Miku's echo is quieter, her voice louder.
constexpr int kVoice = 1000;

const QString kOneParagraph = QStringLiteral("Morgen. Sonne. Wasser.");
const QString kThreeParagraphs = QStringLiteral("Morgen.\r\nSonne.\r\nWasser.");

bool showGaps = false;

AgentCharacter *speaker(frmLesen *w)
{
    return frmOptionen().optMann() ? w->peedy : w->miku;
}

// The silences between samples of `s` at `level` or louder, in ms, longest first.
std::vector<double> silences(const std::vector<qint16> &s, size_t from, int level)
{
    std::vector<double> gaps;
    qint64 last = -1;
    for (size_t i = from; i < s.size(); ++i) {
        if (std::abs(int(s[i])) < level)
            continue;
        const double ms = (qint64(i) - last - 1) * 1000.0 / PrivateSink::rate;
        if (last >= 0 && ms > 0)
            gaps.push_back(ms);
        last = qint64(i);
    }
    std::sort(gaps.rbegin(), gaps.rend());
    return gaps;
}

struct Pauses {
    double heard = -1; // below -50 dBFS
    double voice = -1; // below -30 dBFS
};

// Where an echo fills the whole pause, less than two silences are left.
double meanOfTwoLongest(const std::vector<double> &gaps)
{
    return ((gaps.size() > 0 ? gaps[0] : 0) + (gaps.size() > 1 ? gaps[1] : 0)) / 2;
}

// The mean of the two sentence pauses of one reading, median of a few runs.
Pauses sentencePauses(frmLesen *w, PrivateSink &sink, const QString &text, int key)
{
    QList<double> heardRuns, voiceRuns;
    for (int i = 0; i < kRuns; ++i) {
        prepareReading(w, speaker(w), text, 300);
        const qint64 before = sink.now();
        QTest::keyClick(w->txtAnzeige, Qt::Key(key));
        // Done when nothing has been heard for longer than any pause.
        QElapsedTimer t;
        t.start();
        qint64 heard = -1;
        while (t.elapsed() < 40000) {
            spin(50);
            const qint64 last = sink.lastAudibleFrom(before);
            if (last >= 0 && sink.now() - last > 3 * PrivateSink::rate)
                break;
            heard = last;
        }
        w->ALLES_STOP();
        if (heard < 0)
            continue;
        const std::vector<double> gaps = silences(sink.recorded(), size_t(before), PrivateSink::audible);
        if (showGaps) {
            std::fprintf(stderr, "  silences:");
            for (size_t g = 0; g < std::min<size_t>(gaps.size(), 4); ++g)
                std::fprintf(stderr, " %.0f", gaps[g]);
            std::fprintf(stderr, "\n");
        }
        heardRuns.append(meanOfTwoLongest(gaps));
        voiceRuns.append(meanOfTwoLongest(silences(sink.recorded(), size_t(before), kVoice)));
    }
    return {median(heardRuns), median(voiceRuns)};
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment environment;
    qunsetenv("VORKANO_AUDIO"); // the real output, into the private server
    QApplication app(argc, argv);
    showGaps = argc > 1 && qstrcmp(argv[1], "gaps") == 0;
    PrivateSink sink;
    if (!sink.start() || !SpeechEngine::instance().hasAudioDevice()) {
        for (const char *name : {"peedy", "miku"})
            for (int wpm : {50, 130, 250}) {
                std::printf("sentence_pause_in_paragraph_ms_%s_%d: -1 ms\n", name, wpm);
                std::printf("paragraph_end_pause_ms_%s_%d: -1 ms\n", name, wpm);
            }
        return 0;
    }
    frmLesen *w = showListenedWindow(environment);

    for (const bool peedy : {true, false}) {
        if (peedy)
            frmOptionen().setOptMann(true);
        else
            frmOptionen().setOptFrau(true);
        const char *name = peedy ? "peedy" : "miku";
        for (int wpm : {50, 130, 250}) {
            (peedy ? Woerter_Peedy : Woerter_Miku) = wpm;
            const Pauses inside = sentencePauses(w, sink, kOneParagraph, Qt::Key_F12);
            const Pauses paragraphEnd = sentencePauses(w, sink, kThreeParagraphs, Qt::Key_F12);
            const Pauses sentenceEnd = sentencePauses(w, sink, kOneParagraph, Qt::Key_F2);
            std::printf("sentence_pause_in_paragraph_ms_%s_%d: %.1f ms\n", name, wpm, inside.heard);
            std::printf("paragraph_end_pause_ms_%s_%d: %.1f ms\n", name, wpm, paragraphEnd.heard);
            std::printf("sentence_end_pause_f2_ms_%s_%d: %.1f ms\n", name, wpm, sentenceEnd.heard);
            std::printf("sentence_pause_in_paragraph_voice_ms_%s_%d: %.1f ms\n", name, wpm, inside.voice);
            std::printf("paragraph_end_pause_voice_ms_%s_%d: %.1f ms\n", name, wpm, paragraphEnd.voice);
            std::printf("sentence_end_pause_f2_voice_ms_%s_%d: %.1f ms\n", name, wpm, sentenceEnd.voice);
            std::fflush(stdout);
        }
    }
    w->ALLES_STOP();
    delete w;
    return 0;
}
