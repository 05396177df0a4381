// What the two characters cost the processor: both shown and silent, and one of them reading a long text
// while the other stands by. Percent of one core, from the process's CPU time over a few seconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "platform/agent/agentcontrol.h"
#include "platform/speech/processexit.h"
#include "platform/speech/speechengine.h"

using namespace vk;

namespace
{
constexpr int kMeasureMs = 6000;

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Runs the event loop for ms and returns the share of one core the process used meanwhile.
double cpuPercentOver(int ms)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    // An event loop that sleeps until something is due: QTest::qWait would wake every 10 ms itself.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}
} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb measures the real windows on a display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VORKANO_AUDIO", "silent");
    int code = 0;
    {
        QApplication app(argc, argv);
        AgentControl::setCharactersDir(QStringLiteral(SOURCE_DIR "/resources/characters"));
        AgentControl agent1, agent2;
        AgentCharacter *peedy =
            agent1.Characters().Load(QStringLiteral("peedy"), QStringLiteral("peedy.acs"));
        AgentCharacter *miku = agent2.Characters().Load(QStringLiteral("Miku"), QStringLiteral("Miku.acs"));
        // As the program shows them: default sizes, the paced two-line balloon.
        peedy->setLeft(8);
        peedy->setTop(168);
        miku->setLeft(640);
        miku->setTop(512);
        for (AgentCharacter *c : {peedy, miku}) {
            c->setBalloonStyle(35127309);
            c->Show();
        }
        if (!QTest::qWaitFor([&] { return peedy->pendingRequests() == 0 && miku->pendingRequests() == 0; },
                             10000))
            std::printf("idle_cpu_percent_both_visible: characters not shown\n");
        QTest::qWait(1000);
        std::printf("idle_cpu_percent_both_visible: %.2f %%\n", cpuPercentOver(kMeasureMs));

        QString text =
            QStringLiteral("\\pit=85\\\\spd=130\\\\Chr=\"Normal\"\\\\Ctx=\"Unknown\"\\\\vol=65535\\");
        while (text.size() < 4000)
            text += QStringLiteral(
                "Der Vorleser liest einen langen Absatz vor, Wort für Wort, und die Sprechblase "
                "zeigt dabei, was gerade gesprochen wird. ");
        peedy->Speak(text);
        if (!QTest::qWaitFor([&] { return agent1.AudioOutputStatus() != 0; }, 10000))
            std::printf("reading_cpu_percent: speech did not start\n");
        QTest::qWait(500);
        const double reading = cpuPercentOver(kMeasureMs);
        const bool stillReading = agent1.AudioOutputStatus() != 0;
        std::printf("reading_cpu_percent: %.2f %%%s\n", reading, stillReading ? "" : " (speech ended early)");
        peedy->StopAll();
        (void)QTest::qWaitFor([] { return SpeechEngine::instance().status() == 0; }, 10000);
    }
    vk::endProcess(code);
}
