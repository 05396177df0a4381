// What a listener hears after a stop: the main window reads through a private PulseAudio server whose
// null sink is recorded from its monitor (a stream of zeros keeps the sink's clock running, so times
// stay true), and each figure is the time from the stop to the last audible recorded sample: Esc, F9
// (pause) and a click on the Stop button during paragraph reading. The exit commands stop through the
// same routine as the Stop button. Without PulseAudio the benchmark prints -1.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/frmlesen.h"
#include "benchwindow.h"
#include "platform/agent/agentcharacter.h"
#include "platform/richtextbox.h"
#include "platform/settingsstore.h"
#include "platform/speech/speechengine.h"

using namespace vk;

namespace
{

constexpr int kRate = 22050;
// About -50 dBFS: quieter samples count as silence.
constexpr int kAudible = 100;
constexpr int kRuns = 5;

const QString kText = QStringLiteral(
    "Der alte Leuchtturm am Hafen wurde im letzten Sommer gründlich renoviert, und seitdem kommen "
    "wieder viele Besucher aus der ganzen Region, um von oben auf das Meer zu schauen.\r\n"
    "Ein zweiter Absatz folgt, damit die Pause etwas zum Anhalten hat.");

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class PrivateSink
{
public:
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
        if (!run(QStringLiteral("pulseaudio"),
                 {QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--disallow-exit"), QStringLiteral("--system=false"), QStringLiteral("-n"),
                  QStringLiteral("--load=module-null-sink sink_name=bench"),
                  QStringLiteral("--load=module-native-protocol-unix")}))
            return false;
        m_daemon = true;
        bool up = false;
        for (int i = 0; i < 50 && !up; ++i) {
            up = run(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (!up)
                spin(100);
        }
        if (!up ||
            !run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("bench")}))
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
        for (int i = 0; i < 500 && now() < kRate / 5; ++i)
            spin(20);
        return m_samples.size() >= kRate / 5;
    }

    ~PrivateSink()
    {
        for (QProcess *p : {&m_record, &m_zeros}) {
            p->kill();
            p->waitForFinished(2000);
        }
        if (m_daemon)
            run(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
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
    qint64 playingNow() const { return m_markSamples + m_markClock.nsecsElapsed() * kRate / 1000000000; }
    qint64 lastAudibleFrom(qint64 from)
    {
        take();
        for (qint64 i = qint64(m_samples.size()) - 1; i >= from; --i)
            if (std::abs(int(m_samples[size_t(i)])) >= kAudible)
                return i;
        return -1;
    }
    bool audibleSince(qint64 from) { return lastAudibleFrom(from) >= 0; }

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

// The state before each stop: nothing spoken, Peedy on screen, the text in the field, the caret at its start.
void prepare(frmLesen *w)
{
    w->ALLES_STOP();
    waitFor([w] { return w->peedy->pendingRequests() == 0 && w->AudioOutputStatus() == 0; }, 20000);
    spin(200);
    if (w->txtAnzeige->Text() != kText)
        w->txtAnzeige->setText(kText);
    QApplication::setActiveWindow(w);
    w->txtAnzeige->setFocus();
    w->txtAnzeige->setSelStart(0);
    spin(100);
}

// From the stop to the last sound heard, median of a few runs of paragraph reading.
double stopHeard(frmLesen *w, PrivateSink &sink, const std::function<void()> &stop)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        prepare(w);
        sink.markClock();
        const qint64 before = sink.now();
        QTest::keyClick(w->txtAnzeige, Qt::Key_F12);
        QElapsedTimer t;
        t.start();
        while (!sink.audibleSince(before) && t.elapsed() < 5000)
            spin(5);
        // Well into the first paragraph, at a varying point of a word.
        spin(800 + 53 * i);
        // A character that came up may have taken the active window: the keys go to the main window.
        QApplication::setActiveWindow(w);
        const qint64 at = sink.playingNow();
        stop();
        spin(600);
        const qint64 last = sink.lastAudibleFrom(before);
        if (last >= 0)
            runs.push_back(std::max<qint64>(0, last - at) * 1000.0 / kRate);
    }
    w->ALLES_STOP();
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? -1 : runs[runs.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment environment;
    qunsetenv("VORKANO_AUDIO"); // the real output, into the private server
    QApplication app(argc, argv);
    PrivateSink sink;
    if (!sink.start() || !SpeechEngine::instance().hasAudioDevice()) {
        std::printf("stop_heard_ms: -1 ms\n");
        return 0;
    }
    environment.setUp();
    SaveSetting("Options", "19", "1"); // the characters are visible
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    spin(1500);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        std::fprintf(stderr, "the window did not become active: keys may not reach it\n");

    const double esc = stopHeard(w, sink, [w] { QTest::keyClick(w->txtAnzeige, Qt::Key_Escape); });
    const double f9 = stopHeard(w, sink, [w] { QTest::keyClick(w->txtAnzeige, Qt::Key_F9); });
    const double button = stopHeard(w, sink, [w] { QTest::mouseClick(w->cmdStop, Qt::LeftButton); });
    std::printf("stop_heard_ms_esc: %.1f ms\n", esc);
    std::printf("stop_heard_ms_f9: %.1f ms\n", f9);
    std::printf("stop_heard_ms_button: %.1f ms\n", button);
    std::printf("stop_heard_ms: %.1f ms\n", std::max({esc, f9, button}));
    std::fflush(stdout);
    w->ALLES_STOP();
    delete w;
    return 0;
}
