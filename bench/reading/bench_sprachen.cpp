// Switching the output language: from a choice in the language list until both characters have the
// language, engine mode and voice values; and the first audio of a short sentence right after a switch,
// when the engine must change its voice.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/speech/speechengine.h"

#include "benchwindow.h"

using namespace vk;

namespace
{
// Picks a list entry as a user would: setCurrentIndex alone does not emit activated, so the signal
// is sent by hand. The caption must already be in the list, or findText gives -1.
void choose(frmLesen &w, const QString &caption)
{
    const int i = w.Combo1->findText(caption);
    w.Combo1->setCurrentIndex(i);
    emit w.Combo1->activated(i);
}
} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment env;
    // QFile creates no missing directories, so the path comes first; opening for writing and
    // closing leaves an empty file.
    QDir().mkpath(env.systemDir() + QStringLiteral("/LHSP/tv"));
    QFile voice(env.systemDir() + QStringLiteral("/LHSP/tv/tv_enua.dll"));
    if (!voice.open(QIODevice::WriteOnly))
        return 1;
    voice.close();
    QApplication app(argc, argv);
    env.setUp();

    frmLesen w(Layout::Maxi);
    w.show();
    // Sent directly, the event is handled before sendEvent returns, without waiting for real
    // window focus.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w.Combo1, &in); // the list is opened and filled

    QList<double> switches;
    // Even rounds choose ENGLISCH (1033), odd ones DEUTSCH (1031), so each round after the first
    // undoes the one before.
    for (int round = 0; round < 40; ++round) {
        const QString caption = round % 2 ? QStringLiteral("DEUTSCH") : QStringLiteral("ENGLISCH");
        QElapsedTimer t;
        t.start();
        choose(w, caption);
        switches << t.nsecsElapsed() / 1e6;
        // Checked after the time is taken, so the check adds nothing to the figure.
        if (w.peedy->LanguageID() != (round % 2 ? 1031 : 1033))
            return 2;
    }
    std::printf("language_switch_ms: %.3f ms\n", median(switches));

    SpeechEngine &engine = SpeechEngine::instance();
    QList<double> firstAudio;
    // The loop above ended with round 39, DEUTSCH, so round 0 is a real switch here too.
    for (int round = 0; round < 20; ++round) {
        const QString caption = round % 2 ? QStringLiteral("DEUTSCH") : QStringLiteral("ENGLISCH");
        QEventLoop loop;
        QElapsedTimer t;
        bool heard = false;
        auto c = QObject::connect(&engine, &SpeechEngine::started, &loop, [&] {
            if (!heard) {
                heard = true;
                firstAudio << t.nsecsElapsed() / 1e6;
                loop.quit();
            }
        });
        // Ends the wait after 5 s if no audio starts; `heard` then stays false.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // Started before the choice, so the figure includes the switch itself.
        t.start();
        choose(w, caption);
        w.peedy->Speak(QStringLiteral("Hello, good morning."));
        loop.exec();
        QObject::disconnect(c);
        w.peedy->StopAll();
        QCoreApplication::processEvents();
        if (!heard)
            return 3;
    }
    std::printf("first_audio_after_switch_ms: %.3f ms\n", median(firstAudio));
    return 0;
}
