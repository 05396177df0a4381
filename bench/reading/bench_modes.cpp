// Timed reading modes on a long text: the gap between two paragraphs of paragraph reading (from the
// audio status turning 0 to the first audio of the next paragraph) and the time of one countdown step.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/speech/speechengine.h"
#include "reading/absatzlesen.h"
#include "reading/countdownlesen.h"
#include "reading/optionen.h"

#include "benchwindow.h"

using namespace vk;

namespace
{

QString makeText(qsizetype length)
{
    QString text;
    text.reserve(length + 64);
    for (int i = 1; text.size() < length; ++i)
        text += QStringLiteral("Absatz %1 ist kurz.\r\n").arg(i);
    text.truncate(length);
    return text;
}

frmLesen *makeWindow(const QString &text)
{
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    // Fast speech keeps the run short; the figures do not depend on how long a paragraph lasts.
    Woerter_Peedy = 400;
    w->txtAnzeige->setText(text);
    w->txtAnzeige->setSelStart(0);
    waitFor([w] { return w->peedy->pendingRequests() == 0 && w->AudioOutputStatus() == 0; }, 10000);
    return w;
}

// Runs the mode's step in place of its clock's own connection and hands each run's time to `record`,
// with whether the clock stood at 0 (the step does its work then).
template <class Mode>
void timeSteps(Mode *mode, void (Mode::*step)(), const std::function<void(double ms, bool works)> &record)
{
    QObject::disconnect(&mode->clock(), &ReadingClock::change, mode, nullptr);
    QObject::connect(&mode->clock(), &ReadingClock::change, mode, [mode, step, record] {
        const bool works = mode->clock().value() == 0;
        QElapsedTimer t;
        t.start();
        (mode->*step)();
        record(t.nsecsElapsed() / 1e6, works);
    });
}

// Gaps between paragraphs, and the time of the step itself, over `gaps` paragraphs.
void measureParagraphs(qsizetype length, int gaps, const char *gapName, const char *stepName)
{
    frmLesen *w = makeWindow(makeText(length));
    SpeechEngine &engine = SpeechEngine::instance();
    QElapsedTimer clock;
    clock.start();
    qint64 silentSince = -1;
    QList<double> gapMs, stepMs;
    auto c1 = QObject::connect(&engine, &SpeechEngine::statusChanged, [&](int status) {
        if (status == 0)
            silentSince = clock.nsecsElapsed();
    });
    auto c2 = QObject::connect(&engine, &SpeechEngine::started, [&](quint64) {
        if (silentSince >= 0)
            gapMs << (clock.nsecsElapsed() - silentSince) / 1e6;
        silentSince = -1;
    });
    timeSteps(w->absatzlesen, &Absatzlesen::cmdAbsatz_Click, [&](double ms, bool works) {
        if (works)
            stepMs << ms;
    });
    w->menuItem("mnuVorlesen(8)")->trigger();
    waitFor([&] { return gapMs.size() >= gaps; }, 25000);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    w->ALLES_STOP();
    std::printf("%s: %.1f ms\n", gapName, median(gapMs));
    std::printf("%s: %.2f ms\n", stepName, median(stepMs));
    std::fflush(stdout);
    delete w;
}

void measureCountdown(qsizetype length, int steps)
{
    frmLesen *w = makeWindow(makeText(length));
    QList<double> stepMs;
    double allMs = 0; // every run of the step, the ones that only finish the word count included
    timeSteps(w->countdownlesen, &Countdownlesen::cmdText_LEERLESEN_Click, [&](double ms, bool works) {
        allMs += ms;
        if (works)
            stepMs << ms;
    });
    QElapsedTimer first;
    first.start();
    w->menuItem("mnuCountdownlesefunktion")->trigger();
    const double startMs = first.nsecsElapsed() / 1e6;
    waitFor([&] { return stepMs.size() >= steps; }, 25000);
    w->ALLES_STOP();
    std::printf("countdown_step_ms: %.2f ms\n", median(stepMs));
    std::printf("countdown_work_per_paragraph_ms: %.2f ms\n",
                stepMs.isEmpty() ? -1.0 : allMs / stepMs.size());
    std::printf("countdown_start_ms: %.2f ms\n", startMs);
    std::fflush(stdout);
    delete w;
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment env;
    QApplication app(argc, argv);
    env.setUp();

    // An argument picks one measurement ("paragraph", "small", "countdown").
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("paragraph"))
        measureParagraphs(750000, 5, "paragraph_step_gap_ms", "paragraph_step_ms");
    if (only.isEmpty() || only == QLatin1String("small"))
        measureParagraphs(2000, 5, "paragraph_step_gap_small_text_ms", "paragraph_step_small_text_ms");
    if (only.isEmpty() || only == QLatin1String("countdown"))
        measureCountdown(750000, 9);
    return 0;
}
