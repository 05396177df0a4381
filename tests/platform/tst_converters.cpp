// The converter layer: programs run with argument lists, events flow while they run, a program that
// cannot start or does not end never holds the caller.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/converters.h"

using namespace vk;

class TestConverters : public QObject
{
    Q_OBJECT
private slots:
    void eventsFlowWhileWaiting();
    void argumentsAreNotShellText();
    void missingProgram();
    void limitEndsAHangingProgram();
    void wordConverterReadsFixture();
};

// The 20 ms timer can tick only if events are handled while the program runs. In 0.6 seconds about
// 30 ticks are possible; asking for just 2 leaves room for a slow machine.
void TestConverters::eventsFlowWhileWaiting()
{
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, this, [&ticks] { ++ticks; });
    clock.start(20);
    const ProcessRun run = Ausfuehren_und_warten("sleep", {"0.6"});
    QVERIFY(run.started && run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
}

// A shell would run the touch after the semicolon or inside $( ) and create the marker file. As a
// plain argument the whole text comes back from echo, followed by a newline.
void TestConverters::argumentsAreNotShellText()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("angelegt");
    const QString name = "a; touch " + marker + " $(touch " + marker + ").txt";
    const ProcessRun run = Ausfuehren_und_warten("echo", {name});
    QCOMPARE(QString::fromUtf8(run.output), name + "\n");
    QVERIFY(!QFile::exists(marker));
}

void TestConverters::missingProgram()
{
    const ProcessRun run = Ausfuehren_und_warten("/gibt/es/nicht/pdftotext", {"a.pdf", "b.txt"});
    QVERIFY(!run.started);
    QVERIFY(!run.finished);
}

// The program would run for 60 seconds, so returning in under 30 is possible only if the limit
// ended it. It counts as started but not as finished.
void TestConverters::limitEndsAHangingProgram()
{
    QElapsedTimer t;
    t.start();
    const ProcessRun run = Ausfuehren_und_warten("sleep", {"60"}, 300);
    QVERIFY(run.started);
    QVERIFY(!run.finished);
    QVERIFY(t.elapsed() < 30000);
}

void TestConverters::wordConverterReadsFixture()
{
    const QString antiword = antiwordProgram();
    if (antiword.isEmpty())
        QSKIP("antiword is not installed");
    const ProcessRun run = convertWord(antiword, SHARED_FIXTURES_DIR "/doc_german.doc");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QString::fromUtf8(run.output).contains("Größe über Äpfel"));
    // A text file that is no Word document must show up as a non-zero exit code.
    const ProcessRun bad = convertWord(antiword, SOURCE_DIR "/README.md");
    QVERIFY(bad.exitCode != 0);
}

QTEST_GUILESS_MAIN(TestConverters)
#include "tst_converters.moc"
