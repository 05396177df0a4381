// Speech engine timings through the silent sink, and the espeak-ng command as a peer.
#include "platform/speech/speechengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using vk::SpeechEngine;

namespace
{

// Measures the shared speech engine through the silent sink: the delay to the first samples for a
// short and a long text, the time until output ends after a stop, and the cost of synthesis
// against the length of the audio. The espeak-ng command is timed last as a peer. The
// samplesWritten handlers take their times while an event loop runs, so the waits here run loops
// instead of sleeping. The sink must be chosen before the engine is first fetched.
const QString prefix =
    QStringLiteral("\\pit=85\\\\spd=130\\\\Chr=\"Normal\"\\\\Ctx=\"Unknown\"\\\\vol=65535\\");

// Takes a copy to sort, so the caller's order stays. An even count gives the upper of the two
// middle values, an empty list 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Appends whole 138-character passages, so the result usually overshoots: 3000 asks for 22
// passages, 3036 characters.
QString germanText(int minChars)
{
    QString t;
    while (t.size() < minChars)
        t += QStringLiteral("Der alte Leuchtturm am Hafen wurde im letzten Sommer gründlich renoviert, "
                            "und seitdem kommen wieder viele Besucher aus der ganzen Region. ");
    return t;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// From speak() to the first samples handed to the sink.
double firstAudioMs(SpeechEngine &engine, const QString &text)
{
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        QEventLoop loop;
        QElapsedTimer clock;
        // Stays at -1 when no samples arrive within the five seconds; such a run sorts first and
        // shows in the median only if at least four of the seven fail.
        double ms = -1;
        quint64 job = 0;
        auto c = QObject::connect(&engine, &SpeechEngine::samplesWritten, &loop, [&](quint64 j, int) {
            // Samples from an earlier job carry another number and are ignored; after the first
            // match later ones no longer change the time.
            if (j == job && ms < 0) {
                ms = clock.nsecsElapsed() / 1e6;
                loop.quit();
            }
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        clock.start();
        job = engine.speak(text, {});
        if (ms < 0)
            loop.exec();
        // The handler refers to locals of this pass, so it is cut off before they go away.
        QObject::disconnect(c);
        engine.stopAll();
        runs.push_back(ms);
        // Lets late signals of the stopped job pass before the next run.
        spin(20);
    }
    return median(runs);
}

// From stopAll() to the last sample handed to the sink after it.
double stopToSilenceMs(SpeechEngine &engine)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        engine.speak(prefix + germanText(3000), {});
        spin(300);
        QElapsedTimer clock;
        double last = 0;
        // Each delivery overwrites the time, so the last one counts.
        auto c = QObject::connect(&engine, &SpeechEngine::samplesWritten, &engine,
                                  [&](quint64, int) { last = clock.nsecsElapsed() / 1e6; });
        clock.start();
        engine.stopAll();
        // The stop call's own duration is the lower bound: 0.4 ms with no later samples gives 0.4,
        // but samples reported at 2.1 ms give 2.1.
        last = std::max(last, clock.nsecsElapsed() / 1e6); // stopAll itself
        if (engine.status() != 0)
            last = 1e9;
        spin(200);
        QObject::disconnect(c);
        runs.push_back(last);
    }
    return median(runs);
}

// Times the whole command, process start included, writing a WAV file instead of playing it. The
// first run that fails or exceeds ten seconds ends the measurement with -1.
double peerEspeakMs(const QString &dir)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("de"),
                                              QStringLiteral("-w"), dir + QStringLiteral("/satz.wav"),
                                              QStringLiteral("Dies ist ein kurzer Satz zum Vergleich.")});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return -1;
        runs.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("VORKANO_AUDIO", "silent");
    QCoreApplication app(argc, argv);
    SpeechEngine &engine = SpeechEngine::instance();

    // Warm-up: the engine thread loads its voice data once.
    engine.measureSynthesis(QStringLiteral("Guten Tag."), {});

    // The same first sentence in both, so the figures differ only by what follows it.
    const QString shortText = prefix + germanText(1).section(u". "_qs, 0, 0) + u'.';
    QString longText = prefix + germanText(25000);
    // Cuts the 25,116 generated characters to exactly 25,000 after the prefix, even inside a word.
    longText.truncate(prefix.size() + 25000);

    const double shortMs = firstAudioMs(engine, shortText);
    const double longMs = firstAudioMs(engine, longText);
    std::printf("speak_first_audio_ms_short: %.3f ms\n", shortMs);
    std::printf("speak_first_audio_ms_25k: %.3f ms\n", longMs);
    // A ratio near 1 means the length of the text does not delay the first sound. The test also
    // catches the -1 of timed-out runs.
    std::printf("speak_first_audio_ratio_25k_to_short: %.2f x\n", shortMs > 0 ? longMs / shortMs : 0);
    std::printf("stop_to_silence_ms: %.3f ms\n", stopToSilenceMs(engine));

    QString words;
    int count = 0;
    for (const QString &w : germanText(20000).split(u' ', Qt::SkipEmptyParts)) {
        // Stops at the 2001st word, so exactly 2000 are used; the source text holds 145 passages
        // of 21 words, 3045 in all.
        if (count++ == 2000)
            break;
        words += w + u' ';
    }
    const auto timing = engine.measureSynthesis(prefix + words, {});
    // Below 1 is faster than playback: 50 ms of work for 10,000 ms of audio gives 0.005.
    std::printf("synthesis_realtime_factor: %.5f x\n",
                timing.audioMs > 0 ? timing.synthesisMs / timing.audioMs : 0);
    std::printf("synthesis_audio_2000_words_s: %.1f s\n", timing.audioMs / 1000);

    QTemporaryDir dir;
    std::printf("peer_espeak_cli_ms: %.1f ms\n", peerEspeakMs(dir.path()));
    std::fflush(stdout);
    return 0;
}
