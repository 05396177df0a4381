#pragma once
// What the window benchmarks share: a main window that speaks through the silent audio sink, loads the
// characters from the source tree, finds an empty system folder, keeps its settings in a temporary
// folder, shows no message box and loads without announcing time and date.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/settingsstore.h"

namespace vk
{

class BenchWindowEnvironment
{
public:
    // Before the application object exists.
    BenchWindowEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("VORKANO_AUDIO", "silent");
        qputenv("VORKANO_CHARACTERS_DIR", SOURCE_DIR "/resources/characters");
        qputenv("VORKANO_SYSTEM_DIR", m_sys.path().toUtf8());
    }

    // Once the application object exists. The texts of message boxes go to `boxTexts` when given.
    void setUp(QStringList *boxTexts = nullptr)
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // An announcement at load would hold up the first measurement.
        SaveSetting(kOptions, QStringLiteral("20"), QStringLiteral("0"));
        setMsgBoxRecorderForTesting([boxTexts](const MsgBoxCall &c) {
            if (boxTexts)
                boxTexts->append(c.text);
        });
        setInstallerRunnerForTesting([](const QString &) { return false; });
    }

    // The empty system folder the program looks into; a benchmark may put files there before the
    // application object exists.
    QString systemDir() const { return m_sys.path(); }

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_sys;
};

// Runs the event loop until done() or the time is up.
inline void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The middle of the measured values; -1 when there are none.
inline double median(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace vk
