// What a listener hears after a stop: the main window reads through a private PulseAudio server whose
// null sink is recorded (privatesink.h), and each figure is the time from the stop to the last audible
// recorded sample: Esc, F9 (pause) and a click on the Stop button during paragraph reading. The exit
// commands stop through the same routine as the Stop button. Without PulseAudio the benchmark prints -1.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/frmlesen.h"
#include "benchwindow.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "platform/speech/speechengine.h"
#include "privatesink.h"

using namespace vk;

namespace
{

constexpr int kRate = PrivateSink::rate;
constexpr int kRuns = 5;

const QString kText = QStringLiteral(
    "Der alte Leuchtturm am Hafen wurde im letzten Sommer gründlich renoviert, und seitdem kommen "
    "wieder viele Besucher aus der ganzen Region, um von oben auf das Meer zu schauen.\r\n"
    "Ein zweiter Absatz folgt, damit die Pause etwas zum Anhalten hat.");

// From the stop to the last sound heard, median of a few runs of paragraph reading.
double stopHeard(frmLesen *w, PrivateSink &sink, const std::function<void()> &stop)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        prepareReading(w, w->peedy, kText, 200);
        sink.markClock();
        const qint64 before = sink.now();
        QTest::keyClick(w->txtAnzeige, Qt::Key_F12);
        QElapsedTimer t;
        t.start();
        while (!sink.audibleSince(before) && t.elapsed() < 5000)
            spin(5);
        // Well into the first paragraph, at a varying point of a word.
        spin(800 + 53 * i);
        // A character that came up may have taken the active window: the keys go to the main window.
        QApplication::setActiveWindow(w);
        const qint64 at = sink.playingNow();
        stop();
        spin(600);
        const qint64 last = sink.lastAudibleFrom(before);
        if (last >= 0)
            runs.push_back(std::max<qint64>(0, last - at) * 1000.0 / kRate);
    }
    w->ALLES_STOP();
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? -1 : runs[runs.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment environment;
    qunsetenv("VORKANO_AUDIO"); // the real output, into the private server
    QApplication app(argc, argv);
    PrivateSink sink;
    if (!sink.start() || !SpeechEngine::instance().hasAudioDevice()) {
        std::printf("stop_heard_ms: -1 ms\n");
        return 0;
    }
    frmLesen *w = showListenedWindow(environment);

    const double esc = stopHeard(w, sink, [w] { QTest::keyClick(w->txtAnzeige, Qt::Key_Escape); });
    const double f9 = stopHeard(w, sink, [w] { QTest::keyClick(w->txtAnzeige, Qt::Key_F9); });
    const double button = stopHeard(w, sink, [w] { QTest::mouseClick(w->cmdStop, Qt::LeftButton); });
    std::printf("stop_heard_ms_esc: %.1f ms\n", esc);
    std::printf("stop_heard_ms_f9: %.1f ms\n", f9);
    std::printf("stop_heard_ms_button: %.1f ms\n", button);
    std::printf("stop_heard_ms: %.1f ms\n", std::max({esc, f9, button}));
    std::fflush(stdout);
    w->ALLES_STOP();
    delete w;
    return 0;
}
