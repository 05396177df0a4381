#pragma once
// What the window tests share: a main window that speaks through the silent audio sink, loads the
// characters from the source tree, finds an empty system folder, keeps its settings in a temporary
// folder and records its message boxes instead of showing them.

#include <QElapsedTimer>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/cmdialog.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"

namespace vk
{

// The requests characters ran, as "Kind:argument" with the voice prefix taken off spoken texts.
struct Requests {
    QStringList log;
    QStringList rawSpoken; // Speak arguments as the character got them
    void watch(AgentCharacter *c)
    {
        // Connected through a context of ours: a character may outlive this log.
        QObject::connect(c, &AgentCharacter::requestStarted, &m_context,
                         [this](AgentCharacter::Request kind, const QString &arg) {
                             QString text = arg;
                             for (const QString &prefix : {Stimm_Tags(peedyVoice()), Stimm_Tags(mikuVoice())})
                                 if (text.startsWith(prefix))
                                     text = text.mid(prefix.size());
                             if (kind == AgentCharacter::Request::Speak)
                                 rawSpoken << arg;
                             log << QVariant::fromValue(kind).toString() + u':' + text;
                         });
    }
    QStringList spoken() const
    {
        QStringList out;
        for (const QString &l : log)
            if (l.startsWith(QLatin1String("Speak:")))
                out << l.mid(6);
        return out;
    }

private:
    QObject m_context;
};

// The texts Peedy was asked to speak, without his voice prefix, in the order the requests ran.
struct Spoken {
    QStringList texts;
    void watch(AgentCharacter *c)
    {
        // Connected through a context of ours: a character may outlive this list.
        QObject::connect(c, &AgentCharacter::requestStarted, &m_context,
                         [this](AgentCharacter::Request kind, const QString &arg) {
                             if (kind == AgentCharacter::Request::Speak)
                                 texts << arg.mid(Stimm_Tags(peedyVoice()).size());
                         });
    }

private:
    QObject m_context;
};

class WindowTestEnvironment
{
public:
    // For initTestCase. Message boxes go to `boxes` when given, else nowhere.
    void setUp(QList<MsgBoxCall> *boxes = nullptr)
    {
        qputenv("VORKANO_AUDIO", "silent");
        qputenv("VORKANO_CHARACTERS_DIR", SOURCE_DIR "/resources/characters");
        qputenv("VORKANO_SYSTEM_DIR", m_sys.path().toUtf8());
        qputenv("VORKANO_DATA_DIR", m_data.path().toUtf8()); // the kept text UserZET.bin
        // Every dialog is answered with Cancel unless a test answers it itself.
        CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        setMsgBoxRecorderForTesting([boxes](const MsgBoxCall &c) {
            if (boxes)
                boxes->append(c);
        });
        setInstallerRunnerForTesting([](const QString &) { return false; });
    }

    // For init: Peedy speaks, the characters are visible, the window loads without announcing time and
    // date.
    static void resetOptions()
    {
        SaveSetting("Options", "17", "true");
        SaveSetting("Options", "18", "false");
        SaveSetting("Options", "19", "1");
        frmOptionen().setOptMann(true);
        frmOptionen().setChkFigur(1);
        // Ticked as at a fresh start, while the store keeps the load from announcing.
        frmOptionen().setChkBegruessung(1);
        SaveSetting("Options", "20", "0");
    }

    // After the window's load: waits until the speaker's greeting Show has run and nothing speaks, so
    // what a test measures belongs to the test.
    static void waitForGreeting(frmLesen *window) { waitUntilQuiet(window, 10000); }

    // Waits until neither character has a request left and no audio plays, or the time is up.
    static void waitUntilQuiet(frmLesen *window, int timeoutMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while ((window->peedy->pendingRequests() != 0 || window->miku->pendingRequests() != 0 ||
                window->AudioOutputStatus() != 0) &&
               waited.elapsed() < timeoutMs)
            QTest::qWait(20);
    }

    // For cleanup: stops everything and unloads the window.
    static void closeWindow(frmLesen *&window)
    {
        if (!window)
            return;
        window->ALLES_STOP();
        delete window;
        window = nullptr;
    }

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_sys;
    QTemporaryDir m_data;
};

} // namespace vk
