#pragma once
// A private PulseAudio server for benchmarks that measure what is really played: its null sink is the
// default output and is recorded from its monitor; a stream of zeros keeps the sink's clock running, so
// times stay true. Also the main window such a benchmark listens to, and the state before each reading.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/frmlesen.h"
#include "benchwindow.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

namespace vk
{

inline void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

inline bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class PrivateSink
{
public:
    static constexpr int rate = 22050;
    // About -50 dBFS: quieter samples count as silence.
    static constexpr int audible = 100;

    bool start()
    {
        for (const char *tool : {"pulseaudio", "pactl", "parec", "pacat"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        if (!m_runtime.isValid())
            return false;
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        qunsetenv("PULSE_SERVER");
        if (!runTool(QStringLiteral("pulseaudio"),
                     {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--disallow-exit"), QStringLiteral("--system=false"),
                      QStringLiteral("-n"), QStringLiteral("--load=module-null-sink sink_name=bench"),
                      QStringLiteral("--load=module-native-protocol-unix")}))
            return false;
        m_daemon = true;
        bool up = false;
        for (int i = 0; i < 50 && !up; ++i) {
            up = runTool(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (!up)
                spin(100);
        }
        if (!up ||
            !runTool(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("bench")}))
            return false;
        const QStringList format = {QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")};
        m_zeros.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_zeros.start(QStringLiteral("pacat"),
                      QStringList{QStringLiteral("-d"), QStringLiteral("bench")} + format);
        m_record.setStandardOutputFile(m_runtime.filePath(QStringLiteral("recording.raw")));
        m_record.start(QStringLiteral("parec"),
                       QStringList{QStringLiteral("-d"), QStringLiteral("bench.monitor")} + format);
        if (!m_zeros.waitForStarted() || !m_record.waitForStarted())
            return false;
        m_file.setFileName(m_runtime.filePath(QStringLiteral("recording.raw")));
        // The server takes a second or two before samples flow.
        for (int i = 0; i < 500 && now() < rate / 5; ++i)
            spin(20);
        return m_samples.size() >= rate / 5;
    }

    ~PrivateSink()
    {
        for (QProcess *p : {&m_record, &m_zeros}) {
            p->kill();
            p->waitForFinished(2000);
        }
        if (m_daemon)
            runTool(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
    }

    // Samples recorded so far.
    qint64 now()
    {
        take();
        return qint64(m_samples.size());
    }
    // While nothing else plays the sink renders just ahead of the clock, so the recording's length is
    // where playback stands; a stream with a longer buffer makes the sink render further ahead, so
    // while one plays, where playback stands is taken from this mark on the steady clock.
    void markClock()
    {
        spin(50);
        m_markSamples = now();
        m_markClock.start();
    }
    qint64 playingNow() const { return m_markSamples + m_markClock.nsecsElapsed() * rate / 1000000000; }
    qint64 lastAudibleFrom(qint64 from)
    {
        take();
        for (qint64 i = qint64(m_samples.size()) - 1; i >= from; --i)
            if (std::abs(int(m_samples[size_t(i)])) >= audible)
                return i;
        return -1;
    }
    bool audibleSince(qint64 from) { return lastAudibleFrom(from) >= 0; }
    // Everything recorded so far.
    const std::vector<qint16> &recorded()
    {
        take();
        return m_samples;
    }

private:
    void take()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return;
        m_pending += m_file.readAll();
        const qsizetype n = m_pending.size() / 2;
        const auto *s = reinterpret_cast<const qint16 *>(m_pending.constData());
        m_samples.insert(m_samples.end(), s, s + n);
        m_pending.remove(0, n * 2);
    }

    QTemporaryDir m_runtime{QDir::tempPath() + QStringLiteral("/vorkano-bench-rt.XXXXXX")};
    bool m_daemon = false;
    QProcess m_zeros, m_record;
    QFile m_file;
    qint64 m_markSamples = 0;
    QElapsedTimer m_markClock;
    QByteArray m_pending;
    std::vector<qint16> m_samples;
};

// The Maxi window with the characters visible, shown and active, so keys reach it; once the sink is up.
inline frmLesen *showListenedWindow(BenchWindowEnvironment &environment)
{
    environment.setUp();
    SaveSetting("Options", "19", "1"); // the characters are visible
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    spin(1500);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        std::fprintf(stderr, "the window did not become active: keys may not reach it\n");
    return w;
}

// The state before each reading: nothing spoken, `speaker` idle, `text` in the field, the caret at its
// start; `settleMs` lets the sink's last sound pass.
inline void prepareReading(frmLesen *w, AgentCharacter *speaker, const QString &text, int settleMs)
{
    w->ALLES_STOP();
    waitFor([w, speaker] { return speaker->pendingRequests() == 0 && w->AudioOutputStatus() == 0; }, 20000);
    spin(settleMs);
    if (w->txtAnzeige->Text() != text)
        w->txtAnzeige->setText(text);
    QApplication::setActiveWindow(w);
    w->txtAnzeige->setFocus();
    w->txtAnzeige->setSelStart(0);
    spin(100);
}

} // namespace vk
