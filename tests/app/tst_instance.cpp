// The single-instance socket lives where no other user can reach it, and only an instance of this user
// can make a second start end. The socket stays small and answering whatever connects to it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "app/startup.h"
#include "platform/instanceserver.h"
#include "platform/runtimefolder.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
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
    // A null `value` means the variable is unset for the scope, which differs from setting it to
    // an empty string. Only the pointer to the name is kept, so the name must outlive the guard;
    // the literals passed in this test do.
    EnvGuard(const char *name, const QByteArray *value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        // The old value has to be read before the variable is changed below.
        m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        // qgetenv returns an empty array for an unset variable as well as for an empty one, so
        // m_had decides whether to restore or to unset.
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

// Uses lstat, so a link is judged itself and not its target. A path that cannot be read gives 0,
// which never equals the 0700 the test expects.
mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A connection to `path` made and held without a word, as a flood makes them; -1 when refused.
int idleConnection(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Non-blocking, so that connect fails at once when the listener's queue is full. A blocking
    // socket would hang the flood loops there.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating zero is copied too. The path and its zero must fit into sun_path, which is
    // 108 bytes on Linux.
    std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()) + 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
        return fd;
    // A refused socket is closed at once, so that it takes no descriptor and does not disturb the
    // counts from openFilesOf.
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Counts the entries of the process's fd folder in /proc. Callers compare two counts and never use
// one alone, so descriptors that are open both times, including one used for the listing itself,
// cancel out.
int openFilesOf(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

// Sends `parts` one after another with a pause between them; collects what comes back.
class Asker : public QObject
{
public:
    QLocalSocket socket;
    QByteArray answer;
    explicit Asker(const QString &path)
    {
        // Connected before connectToServer, so that no answer is missed. An answer may arrive in
        // pieces, hence the appending.
        connect(&socket, &QLocalSocket::readyRead, this, [this] { answer += socket.readAll(); });
        socket.connectToServer(path);
    }
    // A failed check inside leaves only this method; the calling test goes on to its own checks.
    void send(const QList<QByteArray> &parts)
    {
        for (const QByteArray &part : parts) {
            // Checked before each part: a server that hangs up in the middle of a word fails here.
            QTRY_VERIFY(socket.state() == QLocalSocket::ConnectedState);
            socket.write(part);
            socket.flush();
            // The wait runs the event loop, which a server on the same thread needs in order to
            // read. It also keeps the parts apart; without it several could arrive in one read.
            QTest::qWait(60);
        }
    }
};

// An instance server on a thread of its own, as a running program is to a second start.
class ServerThread
{
public:
    // Counted up on the server's thread and read on the test's thread, hence atomic.
    std::atomic<int> activated{0};
    explicit ServerThread(const QString &path)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        // The context object already lives on the new thread, so the lambda runs there and the
        // server belongs to that thread. The blocking call returns only when listen is done, so
        // m_listening can be read afterwards without a lock.
        QMetaObject::invokeMethod(
            &m_context,
            [this, path] {
                m_server = new InstanceServer([this] { ++activated; });
                m_listening = m_server->listen(path);
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        // The server is deleted on the thread that made it. This must come before quit, because
        // afterwards no event loop would run the lambda and the blocking call would never return.
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listening() const { return m_listening; }

private:
    QThread m_thread;
    QObject m_context;
    InstanceServer *m_server = nullptr;
    bool m_listening = false;
};

} // namespace

// The tests work at three levels: words() checks readWord alone, several tests run an
// InstanceServer inside the test process, and two start the real program as a child process.
class TestInstance : public QObject
{
    Q_OBJECT
private slots:
    void runtimeFolder_data();
    void runtimeFolder();
    void listenerInTheSharedFolderDoesNotStopStart();
    void otherUsersAnswerDoesNotCount();
    void words_data();
    void words();
    void wordInParts_data();
    void wordInParts();
    void silentConnectionIsClosed();
    void floodKeepsFewOpenAndStillAnswers();
    void claim_data();
    void claim();
    void secondStartDuringFloodLeavesTheFirstReachable();
};

void TestInstance::runtimeFolder_data()
{
    QTest::addColumn<QString>("runtime");  // "private", "open", "none"
    QTest::addColumn<QString>("fallback"); // what stands at the fallback first: "", "open", "link", "file"
    QTest::addColumn<QString>("expected"); // "runtime", "fallback", ""
    QTest::newRow("the user's runtime folder") << "private" << "" << "runtime";
    QTest::newRow("runtime folder open to others") << "open" << "" << "fallback";
    QTest::newRow("no runtime folder") << "none" << "" << "fallback";
    // The folder starts with mode 0777 and is still expected to be used, but with mode 0700
    // afterwards.
    QTest::newRow("own fallback opened up is closed") << "none" << "open" << "fallback";
    // The link leads to a folder that is itself private to this user; being a link is enough for
    // it to be refused.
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
    // Qt's permission flags are hexadecimal, with one digit each for owner, user, group and
    // others: 0x7755 sets mode 0755 and 0x7700 sets 0700.
    QVERIFY(QFile::setPermissions(run.path(), runtime == "open" ? QFile::Permissions(0x7755)
                                                                : QFile::Permissions(0x7700)));
    const QString fallbackPath = temp.path() + QStringLiteral("/vorkano-runtime-%1").arg(::geteuid());
    if (fallback == "open") {
        QVERIFY(QDir().mkdir(fallbackPath));
        // The mode is set separately because the umask takes bits away from what mkdir asks for.
        QVERIFY(::chmod(QFile::encodeName(fallbackPath).constData(), 0777) == 0);
    } else if (fallback == "link") {
        QVERIFY(QFile::link(run.path(), fallbackPath));
    } else if (fallback == "file") {
        // Opening for writing creates the file, which stays behind empty when `f` goes out of
        // scope.
        QFile f(fallbackPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QByteArray tmp = temp.path().toUtf8(), xdg = run.path().toUtf8();
    // The guards come after the temporary folders, which are themselves made below the temporary
    // path TMPDIR sets. They are also destroyed first, so the environment is restored before the
    // folders are removed.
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
        // For the row that starts at 0777 this proves that privateRuntimeFolder closed the folder
        // and did not merely accept it.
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
    // The process id keeps the name different from that of another test run or of an instance
    // already in use.
    const QString name = QStringLiteral("vorkano-squat-%1").arg(QCoreApplication::applicationPid());
    QLocalServer squatter;
    QVERIFY(squatter.listen(shared.path() + u'/' + name));
    int asked = 0;
    connect(&squatter, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *c = squatter.nextPendingConnection();
        connect(c, &QLocalSocket::readyRead, c, [&asked, c] {
            c->readAll();
            // Counts every request that reaches this listener, so that the end of the test can
            // show there was none.
            ++asked;
            c->write("ok\n");
        });
    });

    const QByteArray tmp = shared.path().toUtf8(), instance = name.toUtf8();
    const EnvGuard tmpGuard("TMPDIR", &tmp);
    const EnvGuard nameGuard("VORKANO_INSTANCE_NAME", &instance);
    // The name depends on the environment, so it is asked for only after both guards are set.
    QVERIFY(instanceServerName() != squatter.fullServerName());
    QProcess program;
    // Copied after the guards, so the program inherits the changed TMPDIR and instance name and
    // works out the same socket path as this process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(VORKANO_EXE, {});
    QVERIFY(program.waitForStarted());
    // The program runs and answers a second start through its own socket.
    QTRY_VERIFY_WITH_TIMEOUT(activateRunningInstance() || program.state() != QProcess::Running, 15000);
    // The wait above also ends when the program has exited, so its state has to be checked
    // separately.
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
    // The other user must be able to create its socket in this folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/fremd"));
    // The child writes one byte to this pipe once it listens, so the parent does not connect too
    // early.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child keeps to plain system calls and leaves by _exit. A normal return would run the
    // test's destructors a second time and remove the folder under the parent.
    if (child == 0) {
        // Another user (nobody) listens and answers one request.
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(20);
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group.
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
        // Whatever arrives is answered with the same "ok\n" a real instance sends. The child then
        // waits for the parent's signal; the alarm ends it after 20 seconds if a failed check made
        // the parent leave early.
        const int c = ::accept(s, nullptr, nullptr);
        char buf[64];
        if (c >= 0 && ::read(c, buf, sizeof buf) > 0)
            (void)!::write(c, "ok\n", 3);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char r = 0;
    // Blocks until the child reports. If the child ended early, no write end is open any more and
    // read returns 0 instead of hanging, which is why the parent closed its own end first.
    const bool listening = ::read(ready[0], &r, 1) == 1;
    ::close(ready[0]);
    QVERIFY(listening);
    const QByteArray instance = path;
    {
        const EnvGuard nameGuard("VORKANO_INSTANCE_NAME", &instance);
        // An instance name that is an absolute path is taken as the socket path unchanged.
        QCOMPARE(instanceServerName(), QString::fromUtf8(path));
        // The listener is reachable and gives the right answer, so what sets it apart from a
        // running instance is its owner.
        QVERIFY(!activateRunningInstance());
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
}

void TestInstance::words_data()
{
    // A true beginning of "activate" is Incomplete, the whole word with or without a line end is
    // Activate, and the other inputs are Invalid. "activ\n" fails at its sixth byte, where an "a"
    // is due.
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("word"); // InstanceServer::Word
    using W = InstanceServer::Word;
    QTest::newRow("nothing yet") << QByteArray() << int(W::Incomplete);
    QTest::newRow("first part") << QByteArray("acti") << int(W::Incomplete);
    QTest::newRow("all but the last letter") << QByteArray("activat") << int(W::Incomplete);
    QTest::newRow("the word") << QByteArray("activate") << int(W::Activate);
    QTest::newRow("the word and line end") << QByteArray("activate\n") << int(W::Activate);
    QTest::newRow("another word") << QByteArray("hello") << int(W::Invalid);
    QTest::newRow("a line end too early") << QByteArray("activ\n") << int(W::Invalid);
    QTest::newRow("upper case") << QByteArray("ACTIVATE\n") << int(W::Invalid);
    // The length is given because the literal would otherwise end at its first byte: one zero and
    // eight letters make 9.
    QTest::newRow("a zero byte first") << QByteArray("\0activate", 9) << int(W::Invalid);
}

void TestInstance::words()
{
    QFETCH(QByteArray, received);
    QFETCH(int, word);
    QCOMPARE(int(InstanceServer::readWord(received)), word);
}

void TestInstance::wordInParts_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::newRow("whole") << QList<QByteArray>{"activate\n"};
    QTest::newRow("two parts") << QList<QByteArray>{"acti", "vate\n"};
    QTest::newRow("letter by letter")
        << QList<QByteArray>{"a", "c", "t", "i", "v", "a", "t", "e"}; // answered at the last letter
    QTest::newRow("without line end") << QList<QByteArray>{"activ", "ate"};
}

void TestInstance::wordInParts()
{
    QFETCH(QList<QByteArray>, parts);
    QTemporaryDir dir;
    int activated = 0;
    // The server lives on the test's own thread and works only while the test waits, in send and
    // in the QTRY macros.
    InstanceServer server([&activated] { ++activated; });
    QVERIFY(server.listen(dir.filePath("s")));
    Asker asker(dir.filePath("s"));
    // Sent letter by letter, the last one leaves at least 7 × 60 = 420 ms after the first. The
    // server has to gather the parts and keep an unfinished word open that long.
    asker.send(parts);
    QTRY_COMPARE(asker.answer, QByteArray("ok\n"));
    QCOMPARE(activated, 1);
    // The connection is done with: the server closes it.
    QTRY_COMPARE(asker.socket.state(), QLocalSocket::UnconnectedState);
}

void TestInstance::silentConnectionIsClosed()
{
    QTemporaryDir dir;
    int activated = 0;
    InstanceServer server([&activated] { ++activated; });
    QVERIFY(server.listen(dir.filePath("s")));
    // Three ways of not asking properly: sending nothing, stopping in the middle of the word, and
    // sending a wrong word.
    Asker silent(dir.filePath("s")), halfWord(dir.filePath("s")), wrong(dir.filePath("s"));
    halfWord.send({"acti"});
    wrong.send({"hallo\n"});
    QTRY_COMPARE(wrong.socket.state(), QLocalSocket::UnconnectedState);
    // This side neither writes nor hangs up, so the close has to come from the server after a time
    // of waiting.
    QTRY_COMPARE_WITH_TIMEOUT(silent.socket.state(), QLocalSocket::UnconnectedState, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(halfWord.socket.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(activated, 0);
    // Closed connections must also give their places back, or later starts would find none free.
    QCOMPARE(server.openConnections(), 0);
}

void TestInstance::floodKeepsFewOpenAndStillAnswers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("s");
    int activated = 0;
    InstanceServer server([&activated] { ++activated; });
    QVERIFY(server.listen(path));
    // Taken after listen, so the listening socket is in both counts and drops out of the
    // difference.
    const int before = openFilesOf(QCoreApplication::applicationPid());
    QList<int> flood;
    // No events run during this loop, so the server accepts nothing and connections pile up in the
    // kernel's queue. Once it is full, further ones are refused, so `flood` may hold far fewer
    // than 300.
    for (int i = 0; i < 300; ++i)
        if (const int fd = idleConnection(path); fd >= 0)
            flood << fd;
    QVERIFY(!flood.isEmpty());
    // While the flood lasts, the server's side holds a few descriptors only (the flood's own are ours).
    int mostOpen = 0;
    for (int round = 0; round < 30; ++round) {
        QTest::qWait(50);
        for (int i = 0; i < 50; ++i) // connections come as fast as places free up
            if (const int fd = idleConnection(path); fd >= 0)
                flood << fd;
        // Both ends of an accepted connection are in this process, so the flood's own are
        // subtracted. With 20 files before, 40 in the flood and 66 now, the server holds 66 - 20 -
        // 40 = 6.
        mostOpen =
            qMax(mostOpen, openFilesOf(QCoreApplication::applicationPid()) - before - int(flood.size()));
    }
    QVERIFY2(mostOpen <= InstanceServer::kMaxConnections + 2, qPrintable(QString::number(mostOpen)));
    // A second start still gets through (its connection waits behind a few silent ones at most).
    Asker asker(path);
    asker.send({"activate\n"});
    // The flood's sockets are still open here and are closed only after the answer, so the server
    // itself has to clear the way.
    QTRY_COMPARE_WITH_TIMEOUT(asker.answer, QByteArray("ok\n"), 8000);
    QCOMPARE(activated, 1);
    for (int fd : flood)
        ::close(fd);
}

// A path without a living listener is taken over, whatever lies there. One with a living listener
// is left alone, whether or not it answers.
void TestInstance::claim_data()
{
    QTest::addColumn<QString>("there"); // what holds the path before the start
    QTest::addColumn<int>("claim");
    QTest::newRow("nothing") << "" << int(InstanceClaim::Listening);
    QTest::newRow("socket left by a crash") << "stale" << int(InstanceClaim::Listening);
    QTest::newRow("a plain file") << "file" << int(InstanceClaim::Listening);
    QTest::newRow("a program that answers") << "answering" << int(InstanceClaim::AnotherAnswered);
    QTest::newRow("a program that does not answer") << "busy" << int(InstanceClaim::AnotherBusy);
}

void TestInstance::claim()
{
    QFETCH(QString, there);
    QFETCH(int, claim);
    QTemporaryDir dir;
    const QString path = dir.filePath("s");
    std::unique_ptr<ServerThread> running;
    QLocalServer busy; // takes connections and never reads them
    if (there == "stale") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()) + 1);
        // bind creates the socket file and closing the descriptor does not remove it. Later
        // connections to it are refused, as after a crash.
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        QVERIFY(::listen(fd, 1) == 0);
        ::close(fd); // the file stays behind
    } else if (there == "file") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (there == "answering") {
        // On a thread of its own, so that it can answer while claimInstanceSocket occupies this
        // one.
        running = std::make_unique<ServerThread>(path);
        QVERIFY(running->listening());
    } else if (there == "busy") {
        QVERIFY(busy.listen(path));
    }
    const QByteArray name = path.toUtf8();
    const EnvGuard nameGuard("VORKANO_INSTANCE_NAME", &name);
    int activated = 0;
    InstanceServer server([&activated] { ++activated; });
    QCOMPARE(int(claimInstanceSocket(server, path, 300)), claim);
    // In the two rows with another program, the server passed in must be left not listening.
    QCOMPARE(server.isListening(), claim == int(InstanceClaim::Listening));
    if (server.isListening()) {
        // Shows that the claimed path really leads to this server, also where a stale socket or a
        // plain file lay before.
        Asker asker(path);
        asker.send({"activate\n"});
        QTRY_COMPARE(asker.answer, QByteArray("ok\n"));
        QCOMPARE(activated, 1);
    }
    // The claim itself must have asked the running instance to come forward, and exactly once.
    if (running)
        QCOMPARE(running->activated.load(), 1);
    if (there == "busy") {
        // The socket is still the busy program's own: it gets the next connection.
        QLocalSocket next;
        next.connectToServer(path);
        QVERIFY(busy.waitForNewConnection(2000));
    }
}

void TestInstance::secondStartDuringFloodLeavesTheFirstReachable()
{
    // Thousands of silent connections to the running program, then a second start: the second ends,
    // and the first keeps its socket, few open files, and answers.
    QTemporaryDir run;
    QVERIFY(QFile::setPermissions(run.path(), QFile::Permissions(0x7700)));
    const QByteArray xdg = run.path().toUtf8(), instance = "flood-test";
    const EnvGuard xdgGuard("XDG_RUNTIME_DIR", &xdg);
    const EnvGuard nameGuard("VORKANO_INSTANCE_NAME", &instance);
    // Copied after the guards, so both programs and this process agree on one socket path. The
    // data folder is set for the programs only.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    env.insert("VORKANO_DATA_DIR", data.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(VORKANO_EXE, {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(activateRunningInstance() || first.state() != QProcess::Running, 15000);
    QCOMPARE(first.state(), QProcess::Running);
    // Taken once the program has answered, so that files opened during its start are not mistaken
    // for flood connections.
    const int filesBefore = openFilesOf(first.processId());

    const QString path = instanceServerName();
    QList<int> flood;
    QElapsedTimer flooding;
    flooding.start();
    // The program runs in its own process and accepts while the flood goes on. If this process
    // runs out of descriptors, idleConnection returns -1 and the loop simply continues.
    while (flooding.elapsed() < 3000) {
        for (int i = 0; i < 200; ++i)
            if (const int fd = idleConnection(path); fd >= 0)
                flood << fd;
        QTest::qWait(20);
    }
    QVERIFY(!flood.isEmpty());
    // Nothing is subtracted for the flood here, because its client ends belong to this process and
    // not to the program.
    QVERIFY2(openFilesOf(first.processId()) <= filesBefore + InstanceServer::kMaxConnections + 2,
             qPrintable(QString::number(openFilesOf(first.processId()) - filesBefore)));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(VORKANO_EXE, {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    // The second start must not have removed the socket file of the first on its way out.
    QVERIFY(QFileInfo(path).exists());
    for (int fd : flood)
        ::close(fd);
    // Tried repeatedly, since the first program may still have to clear away the flood's closed
    // connections.
    QTRY_VERIFY_WITH_TIMEOUT(activateRunningInstance(), 5000);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// The test itself needs no display; the programs it starts use the offscreen platform.
QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
