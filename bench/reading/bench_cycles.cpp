// Memory kept by starting and stopping paragraph reading: F12, wait for the voice, Stop, wait for
// silence, many times over. A cycle should keep nothing; the figure is the growth of the heap in use
// (malloc's count of allocated bytes, so pages the allocator keeps free do not count) per cycle, after a
// warm-up that fills the caches a first run builds.

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <malloc.h>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"

#include "benchwindow.h"

using namespace vk;

namespace
{

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

bool quiet(frmLesen *w)
{
    return w->peedy->pendingRequests() == 0 && w->AudioOutputStatus() == 0 && !w->cmdStop->isDown();
}

// One F12/Stop cycle: reading starts from the top, is heard, and is stopped with a click on the Stop
// button (pressed, shown pressed, released); then everything is quiet again.
bool cycle(frmLesen *w)
{
    w->txtAnzeige->setSelStart(0);
    w->menuItem(QStringLiteral("mnuVorlesen(8)"))->trigger();
    waitFor([w] { return w->AudioOutputStatus() != 0; }, 10000);
    const bool heard = w->AudioOutputStatus() != 0;
    QTest::mousePress(w->cmdStop, Qt::LeftButton);
    waitFor([] { return false; }, 20); // painted pressed
    QTest::mouseRelease(w->cmdStop, Qt::LeftButton);
    waitFor([w] { return quiet(w); }, 10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return heard;
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment env;
    QApplication app(argc, argv);
    env.setUp();
    const int warmUp = 50;
    const int cycles = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;

    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    w->txtAnzeige->setText(QStringLiteral("Der erste Absatz wird gelesen, bis Escape ihn anhält.\r\n"
                                          "Der zweite Absatz.\r\nDer dritte Absatz."));
    waitFor([w] { return quiet(w); }, 10000);

    int heard = 0;
    for (int i = 0; i < warmUp; ++i)
        heard += cycle(w) ? 1 : 0;
    const size_t before = heapInUse();
    for (int i = 0; i < cycles; ++i)
        heard += cycle(w) ? 1 : 0;
    const size_t after = heapInUse();
    if (heard != warmUp + cycles)
        std::fprintf(stderr, "only %d of %d cycles were heard\n", heard, warmUp + cycles);
    std::printf("stop_cycle_heap_growth_bytes: %.0f bytes\n", (double(after) - double(before)) / cycles);
    delete w;
    return 0;
}
