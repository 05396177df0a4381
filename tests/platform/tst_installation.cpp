/*
 * Checks which components count as installed and which installers get started, using temporary
 * folders in place of a real system. One test asks DateiVorhanden about a single known file
 * through many spellings of its path. The other two run Installation_pruefen with
 * VORKANO_SYSTEM_DIR pointing at a prepared folder, first with logging scripts on PATH, then with
 * a runner that records each command. These settings hold for the whole process, so a test makes
 * them before the call and takes them back after it.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/installation.h"

using namespace vk;

class TestInstallation : public QObject
{
    Q_OBJECT
private slots:
    void dateiVorhanden_data();
    void dateiVorhanden();
    void checkStartsOnlyMissingInstallers();
    void missingInstallerIsSkipped();

private:
    static void touch(const QString &path)
    {
        // QFile::open creates the file but no missing folders, so these come first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
};

void TestInstallation::dateiVorhanden_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    QTest::newRow("plain file") << "/sub/Brief.txt" << true;
    QTest::newRow("case is kept") << "/sub/brief.txt" << false;
    QTest::newRow("trailing blanks dropped") << "/sub/Brief.txt   " << true;
    QTest::newRow("backslashes are separators") << "\\sub\\Brief.txt" << true;
    QTest::newRow("star matches") << "/sub/*.txt" << true;
    QTest::newRow("question mark matches") << "/sub/Brie?.txt" << true;
    QTest::newRow("wildcard without match") << "/sub/*.pdf" << false;
    QTest::newRow("folder is no file") << "/sub" << false;
    QTest::newRow("missing folder") << "/none/*.txt" << false;
}

void TestInstallation::dateiVorhanden()
{
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    touch(dir.path() + "/sub/Brief.txt");
    QCOMPARE(DateiVorhanden(dir.path() + pattern), expected);
}

void TestInstallation::checkStartsOnlyMissingInstallers()
{
    // Fake system folder with every component but the agent server and the German language part;
    // fake installers on PATH that log their start.
    QTemporaryDir sys, bin;
    for (const InstallationRow &row : installationTable()) {
        // The table's paths may have blanks at the end and backslashes. No separator is added when
        // the path is joined to the folder, so an entry has to begin with one.
        const QString rel = QString::fromLatin1(row.testedFile).trimmed().replace('\\', '/');
        if (rel.contains("AgentSvr") || rel.contains("AGT0407"))
            continue;
        touch(sys.path() + rel);
    }
    const QString log = bin.path() + "/started.log";
    for (const char *name : {"tv_enua.exe", "lhttsged.exe", "msagent.exe", "miku.exe", "peedy.exe",
                             "spchapi.exe", "agtx0407.exe"}) {
        const QString path = bin.path() + "/" + name;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(name, log).toUtf8());
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    qputenv("VORKANO_SYSTEM_DIR", sys.path().toUtf8());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
    Installation_pruefen();
    qputenv("PATH", oldPath);
    qunsetenv("VORKANO_SYSTEM_DIR");

    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList started = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The list is compared in order and read right after the call, so both scripts must have
    // written their lines, one after the other, by then.
    QCOMPARE(started, QStringList({"msagent.exe /Q:A", "agtx0407.exe /Q:A"}));
}

void TestInstallation::missingInstallerIsSkipped()
{
    QTemporaryDir sys;
    qputenv("VORKANO_SYSTEM_DIR", sys.path().toUtf8());
    QStringList tried;
    // The lambda holds a reference to tried, so the runner is reset before tried goes out of
    // scope.
    setInstallerRunnerForTesting([&](const QString &cmd) {
        tried << cmd;
        return ShellAndWait(cmd); // none of them exists on PATH
    });
    Installation_pruefen(); // must not throw, hang or stop early
    setInstallerRunnerForTesting(nullptr);
    qunsetenv("VORKANO_SYSTEM_DIR");
    // An empty system folder lacks every component; seven commands show that a failed start does
    // not end the loop.
    QCOMPARE(tried.size(), 7);
    QCOMPARE(tried.first(), QStringLiteral("tv_enua.exe /Q:A"));
    QVERIFY(!ShellAndWait("no-such-installer.exe /Q:A"));
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
