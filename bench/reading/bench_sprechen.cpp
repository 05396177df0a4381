// Queuing a very long text with the speaking procedure, and how responsive the window stays while the
// characters speak it.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"

#include "benchwindow.h"

using namespace vk;

int main(int argc, char **argv)
{
    BenchWindowEnvironment env;
    QApplication app(argc, argv);
    env.setUp();

    frmLesen w(Layout::Maxi);
    w.show();
    QString text;
    const QString sentence = QStringLiteral("Das ist ein ganz gewöhnlicher Satz über Größe und Maß. ");
    while (text.size() < 800000)
        text += sentence;
    text.truncate(800000);

    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        Lesetext = text;
        QElapsedTimer t;
        t.start();
        w.Mann();
        best = qMin(best, t.nsecsElapsed() / 1e6);
        w.peedy->StopAll();
        QCoreApplication::processEvents();
    }
    std::printf("speak_800k_queue_ms: %.2f ms\n", best);

    // While the long text is spoken, a 10 ms timer must keep ticking: the largest gap between ticks.
    Lesetext = text;
    w.Mann();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = qMax(worst, now - last);
        last = now;
    });
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("gui_max_tick_gap_while_speaking_ms: %lld ms\n", static_cast<long long>(worst));
    w.peedy->StopAll();
    return 0;
}
