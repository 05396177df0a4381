#include <QtTest>

#include "reading/readingclock.h"

using namespace vk;

// The timed reading modes step once per change of the audio status, never once per tick.
class TestReadingClock : public QObject
{
    Q_OBJECT
private slots:
    void stepsOncePerChange_data();
    void stepsOncePerChange();
    void runsOnlyWhileEnabled();
    void switchedOnWhileSilentReadsZero();
};

void TestReadingClock::stepsOncePerChange_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QStringList>("labelsAtChange");
    QTest::newRow("idle stays quiet") << QList<int>{0, 0, 0} << QStringList{};
    QTest::newRow("speech then silence") << QList<int>{0, 2, 2, 2, 0, 0} << QStringList{"2", "0"};
    QTest::newRow("two utterances") << QList<int>{1, 0, 0, 1, 1, 0} << QStringList{"1", "0", "1", "0"};
    QTest::newRow("status values differ") << QList<int>{1, 2, 0} << QStringList{"1", "2", "0"};
}

void TestReadingClock::stepsOncePerChange()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QStringList, labelsAtChange);
    int i = 0;
    ReadingClock clock([&] { return statuses.at(i); });
    QStringList seen;
    connect(&clock, &ReadingClock::change, this, [&] { seen << clock.label(); });
    for (i = 0; i < statuses.size(); ++i)
        clock.tick();
    QCOMPARE(seen, labelsAtChange);
}

void TestReadingClock::runsOnlyWhileEnabled()
{
    int status = 3;
    ReadingClock clock([&] { return status; });
    QSignalSpy spy(&clock, &ReadingClock::change);
    QTest::qWait(150);
    QCOMPARE(spy.count(), 0); // off at start
    clock.setEnabled(true);
    QTRY_COMPARE(spy.count(), 1);
    clock.setEnabled(false);
    status = 0;
    QTest::qWait(150);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(clock.value(), 3);
}

// A reading stopped while its clock was off leaves the label at the old status; the next start of the
// mode runs its step at once and must find 0, not wait for a tick.
void TestReadingClock::switchedOnWhileSilentReadsZero()
{
    int status = 1;
    ReadingClock clock([&] { return status; });
    QSignalSpy spy(&clock, &ReadingClock::change);
    clock.setEnabled(true);
    clock.tick();
    QCOMPARE(clock.value(), 1);
    clock.setEnabled(false);
    status = 0;
    clock.setEnabled(true);
    QCOMPARE(clock.value(), 0);
    QCOMPARE(spy.count(), 1); // the start runs its step itself
    clock.tick();
    QCOMPARE(spy.count(), 1);
}

QTEST_GUILESS_MAIN(TestReadingClock)
#include "tst_readingclock.moc"
