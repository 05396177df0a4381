// When a standing character's next frame is due: the bob's next whole pixel and the blink's edges, so the
// character wakes the program only for a frame that shows something new and never misses one.

#include "platform/agent/idlemotion.h"

#include <QtTest>

using namespace vk;

class TestIdleMotion : public QObject
{
    Q_OBJECT
private slots:
    void nextBobStepIsTheFirstChangedPixel_data()
    {
        QTest::addColumn<double>("pixelsPerUnit");
        QTest::addColumn<qint64>("from");
        QTest::newRow("default size") << 1.0 << qint64(0);
        QTest::newRow("default size, later") << 1.0 << qint64(123457);
        QTest::newRow("twice the size") << 2.0 << qint64(5000);
        QTest::newRow("large") << 6.5 << qint64(77777);
        QTest::newRow("odd scale") << 0.9 << qint64(1400);
        QTest::newRow("a day in") << 1.0 << qint64(86400000);
    }
    void nextBobStepIsTheFirstChangedPixel()
    {
        QFETCH(double, pixelsPerUnit);
        QFETCH(qint64, from);
        // Three periods, each ms checked: the step is the first ms that shows another pixel.
        int steps = 0;
        for (qint64 t = from; t < from + 3 * 2800; ++t) {
            const qint64 next = IdleMotion::nextBobStep(t, pixelsPerUnit);
            QVERIFY2(next > t, qPrintable(QStringLiteral("t %1: %2").arg(t).arg(next)));
            const int now = IdleMotion::bobPixels(t, pixelsPerUnit);
            QVERIFY2(IdleMotion::bobPixels(next, pixelsPerUnit) != now,
                     qPrintable(QStringLiteral("t %1: no change at %2").arg(t).arg(next)));
            if (IdleMotion::bobPixels(t + 1, pixelsPerUnit) != now) {
                QCOMPARE(next, t + 1);
                ++steps;
            }
        }
        QVERIFY(steps > 0);
    }

    void tooSmallToBobNeverWakes()
    {
        for (qint64 t : {qint64(0), qint64(700), qint64(99999)})
            QCOMPARE(IdleMotion::nextBobStep(t, 0.3), qint64(-1));
        QCOMPARE(IdleMotion::nextBobStep(0, 0), qint64(-1));
    }

    void blinkEdges_data()
    {
        QTest::addColumn<qint64>("t");
        QTest::addColumn<qint64>("blinkAt");
        QTest::addColumn<qint64>("edge");
        QTest::newRow("before") << qint64(1000) << qint64(2500) << qint64(2500);
        QTest::newRow("at its start") << qint64(2500) << qint64(2500) << qint64(2640);
        QTest::newRow("during") << qint64(2600) << qint64(2500) << qint64(2640);
        QTest::newRow("at its end") << qint64(2640) << qint64(2500) << qint64(-1);
        QTest::newRow("after") << qint64(5000) << qint64(2500) << qint64(-1);
    }
    void blinkEdges()
    {
        QFETCH(qint64, t);
        QFETCH(qint64, blinkAt);
        QFETCH(qint64, edge);
        QCOMPARE(IdleMotion::nextBlinkEdge(t, blinkAt), edge);
    }
};

QTEST_MAIN(TestIdleMotion)
#include "tst_idlemotion.moc"
