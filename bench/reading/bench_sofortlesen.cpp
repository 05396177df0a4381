// The instant clipboard-reading window: time from a clipboard change to the first request reaching the
// character (designed: one second), and how many readings a burst of 100 copies within a second gives.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "reading/frmsofortlesen.h"

#include "benchwindow.h"

using namespace vk;

int main(int argc, char **argv)
{
    BenchWindowEnvironment env;
    QApplication app(argc, argv);
    env.setUp();

    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    QStringList spoken;
    QElapsedTimer clock;
    qint64 firstSpeakNs = -1;
    QObject::connect(w->peedy, &AgentCharacter::requestStarted, w,
                     [&](AgentCharacter::Request kind, const QString &text) {
                         if (kind != AgentCharacter::Request::Speak)
                             return;
                         spoken << text;
                         if (firstSpeakNs < 0)
                             firstSpeakNs = clock.nsecsElapsed();
                     });
    w->menuItem(QStringLiteral("mnuSofortLesen"))->trigger();
    waitFor([&] { return !spoken.isEmpty(); }, 10000); // the opening notice
    QClipboard *cb = QApplication::clipboard();

    // One copy at a time, the speaker idle and on screen each time.
    QList<double> ms;
    for (int i = 0; i < 5; ++i) {
        w->ALLES_STOP();
        waitFor([&] { return w->peedy->pendingRequests() == 0; }, 5000);
        spoken.clear();
        firstSpeakNs = -1;
        clock.start();
        cb->setText(QStringLiteral("Kopie Nummer %1.").arg(i));
        waitFor([&] { return firstSpeakNs >= 0; }, 5000);
        ms << firstSpeakNs / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("copy_to_speech_ms: %.1f ms\n", ms.at(ms.size() / 2));
    std::printf("copy_to_speech_max_ms: %.1f ms\n", ms.last());

    // 100 copies spread over 0.9 s.
    w->ALLES_STOP();
    waitFor([&] { return w->peedy->pendingRequests() == 0; }, 5000);
    spoken.clear();
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 100; ++i) {
        waitFor([&] { return burst.elapsed() >= i * 9; }, 1000);
        cb->setText(QStringLiteral("Schnelle Kopie %1.").arg(i));
    }
    waitFor([] { return false; }, 2500);
    std::printf("copy_burst_100_readings: %lld count\n", static_cast<long long>(spoken.size()));
    std::fflush(stdout);
    delete w;
    return 0;
}
