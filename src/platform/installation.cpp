/*
 * Walks a fixed table of files and starts the matching installer for each one not found below the
 * system folder. The check joins folder and table entry, tests the result as a path, and hands the
 * command line either to a replaceable runner or to a real process. Rows are handled strictly one
 * after another, and an installer's outcome does not stop the rows after it.
 */
#include "platform/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <array>

namespace vk
{

namespace
{
// While empty, it tests as false and real processes are started; setting an empty function brings
// that back.
std::function<bool(const QString &)> g_runner;
}

const std::array<InstallationRow, 7> &installationTable()
{
    static const std::array<InstallationRow, 7> table = {{
        {"\\LHSP\\tv\\tv_enua.dll ", "tv_enua.exe /Q:A"},
        {"\\LHSP\\ttsGEDwr.dll", "lhttsged.exe /Q:A"},
        {"\\MSAGENT\\AgentSvr.exe", "msagent.exe /Q:A"},
        {"\\MSAGENT\\CHARS\\Miku.acs", "miku.exe /Q:A"},
        {"\\MSAGENT\\CHARS\\peedy.acs", "peedy.exe /Q:A"},
        {"\\speech\\Xvoice.dll", "spchapi.exe /Q:A"},
        {"\\Msagent\\Intl\\AGT0407.dll", "agtx0407.exe /Q:A"},
    }};
    return table;
}

bool DateiVorhanden(const QString &path)
{
    QString p = path;
    // Table entries may end in a blank: "\LHSP\tv\tv_enua.dll " becomes "/LHSP/tv/tv_enua.dll".
    while (p.endsWith(QLatin1Char(' ')))
        p.chop(1);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return false;
    const QFileInfo info(p);
    const QString name = info.fileName();
    // Without wildcards the name must be a file; isFile() follows links, so a link whose target is
    // gone counts as missing.
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return info.isFile();
    const QDir dir = info.dir();
    const QStringList hits = dir.entryList({name}, QDir::Files | QDir::Hidden | QDir::System);
    return !hits.isEmpty();
}

QString WindowsVerzeichnis()
{
    QString dir = qEnvironmentVariable("VORKANO_SYSTEM_DIR");
    // An empty variable counts as unset. The default needs the application object to exist
    // already.
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/system");
    // The table entries bring their own leading separator. A lone "/" is kept.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

bool ShellAndWait(const QString &commandLine)
{
    QStringList parts = commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    // takeFirst() also removes the program name, leaving just the arguments in parts.
    const QString program = QStandardPaths::findExecutable(parts.takeFirst());
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, parts);
    if (!process.waitForStarted())
        return false;
    // Keep windows and timers alive while the installer runs. No time-out: an installer may ask questions.
    while (process.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Sleeps up to 20 ms until the process ends, which keeps the loop from spinning. The exit
        // code is not looked at.
        process.waitForFinished(20);
    }
    return true;
}

void Installation_pruefen()
{
    const QString root = WindowsVerzeichnis();
    for (const InstallationRow &row : installationTable()) {
        if (DateiVorhanden(root + QString::fromLatin1(row.testedFile)))
            continue;
        const QString command = QString::fromLatin1(row.installer);
        if (g_runner)
            g_runner(command);
        else
            ShellAndWait(command); // an installer that cannot be started is skipped
    }
}

void setInstallerRunnerForTesting(std::function<bool(const QString &)> runner)
{
    g_runner = std::move(runner);
}

} // namespace vk
