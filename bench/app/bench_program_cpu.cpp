// What the whole program costs the processor as a user runs it: the program itself on an X display of
// its own (Xvfb), with its sound going to a PulseAudio null sink, main window, both characters and the
// status clock included. All threads of the process count (/proc/<pid>/stat). Idle: 30 to 60 s after
// the start, nothing done. Reading: F12 (read aloud) on a long kept text.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <unistd.h>

#include "app/fenstereinstellungen.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

using namespace vk;

namespace
{
constexpr int kIdleFromS = 30;
constexpr int kIdleToS = 60;
constexpr int kReadingMs = 20000;

// utime + stime of all threads, in seconds; negative when the process is gone.
double processCpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The command name in parentheses may hold blanks: count the fields after its closing parenthesis.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Fields 14 and 15 of the line; the state (field 3) is the first after the name.
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Runs a helper program to its end; true when it exited with 0.
bool run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
         QByteArray *out = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished();
    }
}

// Starts Xvfb on a display number it picks itself; returns ":N", or nothing when it did not start.
QString startDisplay(QProcess &xvfb)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // The write end is inherited by Xvfb, which writes the display number into it once it listens.
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    ::close(fds[1]);
    QByteArray number;
    if (xvfb.waitForStarted()) {
        pollfd pfd{fds[0], POLLIN, 0};
        char buf[32];
        while (::poll(&pfd, 1, 10000) > 0) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, n);
            if (number.contains('\n'))
                break;
        }
    }
    ::close(fds[0]);
    number = number.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

void sleepUntil(const QElapsedTimer &since, qint64 ms)
{
    const qint64 left = ms - since.elapsed();
    if (left > 0)
        QThread::msleep(quint64(left));
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString runtime = home.path() + QStringLiteral("/runtime");
    const QString config = home.path() + QStringLiteral("/config");
    const QString data = home.path() + QStringLiteral("/data");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(config);
    QDir().mkpath(data);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("VORKANO_DATA_DIR", data.toUtf8());
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);

    // A new user's settings (the announcement and the tips at the start), the caret at the start of a long
    // kept text.
    SaveSetting(kOptions, QStringLiteral("14"), QStringLiteral("0"));
    SaveSetting(kOptions, QStringLiteral("10"), data);
    SaveSetting(kOptions, QStringLiteral("11"), QStringLiteral("/"));
    FlushSettings();
    {
        QString text;
        for (int i = 0; text.size() < 60000; ++i)
            text +=
                QStringLiteral("Absatz %1. Der Vorleser liest einen langen Text vor, Wort für Wort, und die "
                               "Sprechblase zeigt dabei, was gerade gesprochen wird. Danach kommt der "
                               "nächste Satz, und so fort.\r\n")
                    .arg(i + 1);
        RichTextBox box;
        box.setText(text);
        box.SaveFile(keptTextPath(), RichTextBox::rtfRTF);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("VORKANO_DATA_DIR"), data);
    env.insert(QStringLiteral("VORKANO_INSTANCE_NAME"),
               QStringLiteral("vorkano-bench-cpu-%1").arg(QCoreApplication::applicationPid()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("VORKANO_AUDIO"));
    env.remove(QStringLiteral("PULSE_SERVER"));

    QProcess xvfb, pulse, program;
    const QString display = startDisplay(xvfb);
    if (display.isEmpty()) {
        std::printf("program_idle_cpu_percent: Xvfb did not start\n");
        return 0;
    }
    env.insert(QStringLiteral("DISPLAY"), display);

    pulse.setProcessEnvironment(env);
    pulse.start(QStringLiteral("pulseaudio"),
                {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                 QStringLiteral("--disallow-exit"), QStringLiteral("--system=false"), QStringLiteral("-n"),
                 QStringLiteral("--load=module-null-sink sink_name=vorkano_bench"),
                 QStringLiteral("--load=module-native-protocol-unix")});
    if (!waitUntil([&] { return run(QStringLiteral("pactl"), {QStringLiteral("info")}, env); }, 10000)) {
        std::printf("program_idle_cpu_percent: PulseAudio did not start\n");
        stop(pulse);
        stop(xvfb);
        return 0;
    }

    QElapsedTimer sinceStart;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    sinceStart.start();
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vorkano"), {});
    const qint64 pid = program.waitForStarted() ? program.processId() : 0;
    if (pid <= 0) {
        std::printf("program_idle_cpu_percent: program did not start\n");
    } else {
        sleepUntil(sinceStart, kIdleFromS * 1000);
        const double cpu0 = processCpuSeconds(pid);
        QElapsedTimer wall;
        wall.start();
        sleepUntil(sinceStart, kIdleToS * 1000);
        const double cpu1 = processCpuSeconds(pid);
        if (cpu0 < 0 || cpu1 < 0)
            std::printf("program_idle_cpu_percent: program ended early\n");
        else
            std::printf("program_idle_cpu_percent: %.2f %%\n",
                        100.0 * (cpu1 - cpu0) / (wall.elapsed() / 1000.0));
        std::fflush(stdout);

        // F12 in the main window, as a user presses it.
        QByteArray ids;
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("Vorkano VX")},
            env, &ids);
        const QString window = QString::fromLatin1(ids).split(u'\n', Qt::SkipEmptyParts).value(0);
        const bool pressed =
            !window.isEmpty() &&
            run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window},
                env) &&
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F12")}, env);
        // The sound stream is there once speech is heard.
        const auto playing = [&] {
            QByteArray inputs;
            run(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}, env,
                &inputs);
            return !inputs.trimmed().isEmpty();
        };
        if (!pressed || !waitUntil(playing, 10000)) {
            std::printf("program_reading_cpu_percent: %s\n",
                        pressed ? "no sound after F12" : "main window not found");
        } else {
            QThread::msleep(1000);
            const double r0 = processCpuSeconds(pid);
            wall.restart();
            QThread::msleep(kReadingMs);
            const double r1 = processCpuSeconds(pid);
            const double seconds = wall.elapsed() / 1000.0;
            if (r0 < 0 || r1 < 0)
                std::printf("program_reading_cpu_percent: program ended early\n");
            else
                std::printf("program_reading_cpu_percent: %.2f %%%s\n", 100.0 * (r1 - r0) / seconds,
                            playing() ? "" : " (sound ended early)");
        }
    }
    stop(program);
    stop(pulse);
    stop(xvfb);
    return 0;
}
