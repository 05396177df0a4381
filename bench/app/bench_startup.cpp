// How long the program takes to show itself: from the process start to the start window, and from the
// layout choice to the main window with its settings, a kept text of 750,000 characters and both
// characters loaded.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "app/fenstereinstellungen.h"
#include "app/frmlesen.h"
#include "app/startup.h"
#include "platform/cmdialog.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

#include "../reading/benchwindow.h"

using namespace vk;

namespace
{
void writeSettings()
{
    // A settings section as a user's would be after a few runs.
    const std::pair<const char *, const char *> keys[] = {{"1", "0"},
                                                          {"2", "65535"},
                                                          {"3", "4194304"},
                                                          {"4", "16777215"},
                                                          {"5", "8454143"},
                                                          {"6", "false"},
                                                          {"7", "Arial"},
                                                          {"8", "13.5"},
                                                          {"9", "false"},
                                                          {"12", "0"},
                                                          {"13", "16777215"},
                                                          {"14", "1200"},
                                                          {"15", "DEUTSCH"},
                                                          {"16", "1"},
                                                          {"17", "true"},
                                                          {"18", "false"},
                                                          {"19", "1"},
                                                          {"20", "0"},
                                                          {"Show Tips at Startup", "0"}};
    for (const auto &[k, v] : keys)
        SaveSetting(kOptions, QString::fromLatin1(k), QString::fromLatin1(v));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VORKANO_AUDIO", "silent");
    qputenv("VORKANO_CHARACTERS_DIR", SOURCE_DIR "/resources/characters");
    QTemporaryDir config, data;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("VORKANO_DATA_DIR", data.path().toUtf8());
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    writeSettings();
    SaveSetting(kOptions, QStringLiteral("10"), data.path());
    SaveSetting(kOptions, QStringLiteral("11"), QStringLiteral("/"));

    // Process start to the start window: the program answers a second start once its start window
    // is shown and its event loop runs.
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/vorkano");
    QList<double> startTimes;
    for (int round = 0; round < 5; ++round) {
        const QString name =
            QStringLiteral("vorkano-bench-%1-%2").arg(QCoreApplication::applicationPid()).arg(round);
        qputenv("VORKANO_INSTANCE_NAME", name.toUtf8());
        QProcess program;
        program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        QElapsedTimer t;
        t.start();
        program.start(exe, {});
        if (!program.waitForStarted()) {
            std::printf("startup_to_start_window_ms: program not found (%s)\n", qPrintable(exe));
            break;
        }
        bool shown = false;
        while (!shown && t.elapsed() < 20000 && program.state() == QProcess::Running) {
            shown = activateRunningInstance();
            if (!shown)
                QThread::usleep(500);
        }
        if (shown)
            startTimes << t.nsecsElapsed() / 1e6;
        program.kill();
        program.waitForFinished();
    }
    qunsetenv("VORKANO_INSTANCE_NAME");
    if (!startTimes.isEmpty())
        std::printf("startup_to_start_window_ms: %.1f ms\n", median(startTimes));

    // Layout choice to the main window shown.
    {
        RichTextBox box;
        QString text;
        const QString line =
            QStringLiteral("Ein gespeicherter Satz über Größe und Maß, der wiederkehrt.\r\n");
        while (text.size() < 750000)
            text += line;
        text.truncate(750000);
        box.setText(text);
        box.SaveFile(keptTextPath(), RichTextBox::rtfRTF);
    }
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
    QList<double> mainTimes, restoreTimes;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        auto *w = new frmLesen(Layout::Maxi);
        w->show();
        QCoreApplication::processEvents();
        mainTimes << t.nsecsElapsed() / 1e6;
        if (w->txtAnzeige->Text().size() != 750000 || !w->peedy || !w->miku)
            std::printf("startup_main_window_ms: kept text or characters missing\n");
        // The restore one second later loads the kept text again; the window is blocked meanwhile.
        w->Timer5.stop();
        t.restart();
        w->Timer5_Timer();
        QCoreApplication::processEvents();
        restoreTimes << t.nsecsElapsed() / 1e6;
        delete w;
        QCoreApplication::processEvents();
    }
    // The longest stretch without event handling in the 2.5 s after the window appears (the restore a
    // second later included), as a user trying to type would feel it.
    QList<double> freezes;
    for (int round = 0; round < 3; ++round) {
        auto *w = new frmLesen(Layout::Maxi);
        w->show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        while (clock.elapsed() < 2500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            QThread::msleep(1);
        }
        if (w->Timer5.isActive() || w->txtAnzeige->Text().size() != 750000)
            std::printf("startup_longest_freeze_ms_750k: restore not run or kept text missing\n");
        freezes << double(longest);
        delete w;
        QCoreApplication::processEvents();
    }
    std::printf("startup_main_window_ms: %.1f ms\n", median(mainTimes));
    std::printf("startup_longest_freeze_ms_750k: %.0f ms\n", median(freezes));
    std::printf("restore_kept_text_ms: %.1f ms\n", median(restoreTimes));
    return 0;
}
