// The single-instance socket lives where no other user can reach it, and only an instance of this user
// can make a second start end.
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/startup.h"
#include "platform/runtimefolder.h"

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vk;

namespace
{

// Sets an environment variable for one scope and puts the old value back.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QByteArray *value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

class TestInstance : public QObject
{
    Q_OBJECT
private slots:
    void runtimeFolder_data();
    void runtimeFolder();
    void listenerInTheSharedFolderDoesNotStopStart();
    void otherUsersAnswerDoesNotCount();
};

void TestInstance::runtimeFolder_data()
{
    QTest::addColumn<QString>("runtime");  // "private", "open", "none"
    QTest::addColumn<QString>("fallback"); // what stands at the fallback first: "", "open", "link", "file"
    QTest::addColumn<QString>("expected"); // "runtime", "fallback", ""
    QTest::newRow("the user's runtime folder") << "private" << "" << "runtime";
    QTest::newRow("runtime folder open to others") << "open" << "" << "fallback";
    QTest::newRow("no runtime folder") << "none" << "" << "fallback";
    QTest::newRow("own fallback opened up is closed") << "none" << "open" << "fallback";
    QTest::newRow("fallback is a link elsewhere") << "none" << "link" << "";
    QTest::newRow("fallback is a file") << "none" << "file" << "";
}

void TestInstance::runtimeFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QTemporaryDir temp, run;
    QVERIFY(temp.isValid() && run.isValid());
    QVERIFY(QFile::setPermissions(run.path(), runtime == "open" ? QFile::Permissions(0x7755)
                                                                : QFile::Permissions(0x7700)));
    const QString fallbackPath = temp.path() + QStringLiteral("/vorkano-runtime-%1").arg(::geteuid());
    if (fallback == "open") {
        QVERIFY(QDir().mkdir(fallbackPath));
        QVERIFY(::chmod(QFile::encodeName(fallbackPath).constData(), 0777) == 0);
    } else if (fallback == "link") {
        QVERIFY(QFile::link(run.path(), fallbackPath));
    } else if (fallback == "file") {
        QFile f(fallbackPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QByteArray tmp = temp.path().toUtf8(), xdg = run.path().toUtf8();
    const EnvGuard tmpGuard("TMPDIR", &tmp);
    const EnvGuard xdgGuard("XDG_RUNTIME_DIR", runtime == "none" ? nullptr : &xdg);

    const QString folder = privateRuntimeFolder();
    if (expected == "runtime")
        QCOMPARE(folder, run.path());
    else if (expected == "fallback")
        QCOMPARE(folder, fallbackPath);
    else
        QCOMPARE(folder, QString());
    if (!folder.isEmpty()) {
        QVERIFY(isPrivateFolder(folder));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QVERIFY(instanceServerName().startsWith(folder + u'/'));
    } else {
        QCOMPARE(instanceServerName(), QString()); // no single-instance check rather than an unsafe one
        QVERIFY(!activateRunningInstance());
    }
}

void TestInstance::listenerInTheSharedFolderDoesNotStopStart()
{
    // Someone listens first under the instance name in the shared temporary folder and answers every
    // start: the program must start all the same.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    QVERIFY(QFile::setPermissions(shared.path(), QFile::Permissions(0x7777)));
    const QString name = QStringLiteral("vorkano-squat-%1").arg(QCoreApplication::applicationPid());
    QLocalServer squatter;
    QVERIFY(squatter.listen(shared.path() + u'/' + name));
    int asked = 0;
    connect(&squatter, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *c = squatter.nextPendingConnection();
        connect(c, &QLocalSocket::readyRead, c, [&asked, c] {
            c->readAll();
            ++asked;
            c->write("ok\n");
        });
    });

    const QByteArray tmp = shared.path().toUtf8(), instance = name.toUtf8();
    const EnvGuard tmpGuard("TMPDIR", &tmp);
    const EnvGuard nameGuard("VORKANO_INSTANCE_NAME", &instance);
    QVERIFY(instanceServerName() != squatter.fullServerName());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(VORKANO_EXE, {});
    QVERIFY(program.waitForStarted());
    // The program runs and answers a second start through its own socket.
    QTRY_VERIFY_WITH_TIMEOUT(activateRunningInstance() || program.state() != QProcess::Running, 15000);
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(asked, 0);
    program.kill();
    program.waitForFinished();
}

void TestInstance::otherUsersAnswerDoesNotCount()
{
    // A socket of another user that answers like a running instance: the start goes on.
    if (::geteuid() != 0)
        QSKIP("needs to act as another user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/fremd"));
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Another user (nobody) listens and answers one request.
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(20);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()) + 1);
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(s, 1) != 0)
            ::_exit(2);
        ::chmod(path.constData(), 0777);
        (void)!::write(ready[1], "r", 1);
        const int c = ::accept(s, nullptr, nullptr);
        char buf[64];
        if (c >= 0 && ::read(c, buf, sizeof buf) > 0)
            (void)!::write(c, "ok\n", 3);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char r = 0;
    const bool listening = ::read(ready[0], &r, 1) == 1;
    ::close(ready[0]);
    QVERIFY(listening);
    const QByteArray instance = path;
    {
        const EnvGuard nameGuard("VORKANO_INSTANCE_NAME", &instance);
        QCOMPARE(instanceServerName(), QString::fromUtf8(path));
        QVERIFY(!activateRunningInstance());
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
}

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
