/*
 * Finds the converter programs and runs them as child processes, collecting what they print. The
 * convert functions only build an argument list; the program path comes from their caller, and the
 * shared runner does the rest. It waits in a nested event loop, so other code of the program can
 * run before a call returns. Each run keeps its state in locals; the lookup override is the only
 * state that calls share.
 */
#include "platform/converters.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace vk
{

namespace
{
std::function<QString(const QString &)> g_lookup;

// An installed override answers alone, so neither the program folder nor the system path is
// searched then.
QString lookup(const QString &name, bool programFolderFirst)
{
    if (g_lookup)
        return g_lookup(name);
    if (programFolderFirst) {
        const QFileInfo local(QCoreApplication::applicationDirPath() + u'/' + name);
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}
} // namespace

void setConverterLookupForTesting(std::function<QString(const QString &name)> lookup)
{
    g_lookup = std::move(lookup);
}

ProcessRun Ausfuehren_und_warten(const QString &program, const QStringList &arguments, int limitMs)
{
    ProcessRun run;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // The converters need a UTF-8 locale and refuse to run when the user's names one that is not
    // installed (antiword: "Can't set the UTF-8 locale!"); C.UTF-8 is always there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start emits no finished signal, so the loop is ended here. After an
    // error that leaves the process running, the wait goes on.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || process.state() == QProcess::NotRunning)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    // The kill does not end the loop itself; the finished signal that follows it does.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&process] { process.kill(); });
    process.start(program, arguments, QIODevice::ReadOnly);
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart) {
        limit.start(limitMs);
        // The converter's output is read as it comes, so a full pipe never stalls it.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                         [&] { run.output += process.readAllStandardOutput(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                         [&] { run.errors += process.readAllStandardError(); });
        // A quit sent before exec is lost, so the loop is entered only while the process still has
        // a signal to send.
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::AllEvents);
    }
    run.started = process.error() != QProcess::FailedToStart;
    if (run.started) {
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(5000);
        run.output += process.readAllStandardOutput();
        run.errors += process.readAllStandardError();
        // A single-shot timer is inactive once it has fired, which marks a run killed at the
        // limit; a crash shows in the exit status. A program that ends by itself with code 1 gives
        // finished true and exitCode 1, a killed one false and -1.
        run.finished = limit.isActive() && process.exitStatus() == QProcess::NormalExit;
        run.exitCode = run.finished ? process.exitCode() : -1;
    }
    return run;
}

QString pdftotextProgram()
{
    return lookup(QStringLiteral("pdftotext"), true);
}

QString antiwordProgram()
{
    return lookup(QStringLiteral("antiword"), false);
}

ProcessRun convertPdf(const QString &converter, const QString &pdf, const QString &output)
{
    // "--" keeps a file name that begins with "-" from being taken as an option.
    return Ausfuehren_und_warten(converter, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("--"),
                                             pdf, output});
}

ProcessRun convertWord(const QString &converter, const QString &doc)
{
    return Ausfuehren_und_warten(converter, {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"),
                                             QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("--"), doc});
}

} // namespace vk
