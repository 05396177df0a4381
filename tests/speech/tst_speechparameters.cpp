// The voice sliders' values mapped onto espeak-ng's parameters: every step of a slider's whole range
// is a different setting, heard higher (pitch) or slower (speed) than the step before.
#include "platform/speech/speechparameters.h"

#include <QTest>

using namespace vk;

Q_DECLARE_METATYPE(vk::EspeakParameters)

class tst_SpeechParameters : public QObject
{
    Q_OBJECT

private slots:
    void everyPitchStepIsHeardHigher_data()
    {
        QTest::addColumn<bool>("female");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("Peedy") << false << 45 << 200;
        QTest::newRow("Miku") << true << 50 << 400;
    }

    void everyPitchStepIsHeardHigher()
    {
        QFETCH(bool, female);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        EspeakPitch before = espeakPitchFor(lowest, female, false);
        for (int hz = lowest + 1; hz <= highest; ++hz) {
            const EspeakPitch p = espeakPitchFor(hz, female, false);
            QVERIFY2(heardPitchRatio(p) > heardPitchRatio(before),
                     qPrintable(u"%1 Hz: pitch %2 range %3 after pitch %4 range %5"_qs.arg(hz)
                                    .arg(p.pitch)
                                    .arg(p.range)
                                    .arg(before.pitch)
                                    .arg(before.range)));
            QVERIFY(p.pitch >= 0 && p.pitch <= 100 && p.range >= 0 && p.range <= 100);
            before = p;
        }
    }

    // The slider ends reach the ends of what the engine does; the defaults are heard at their pitch.
    void pitchEndsAndDefaults_data()
    {
        QTest::addColumn<bool>("female");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("heardHz"); // at the voice's own pitch of 101 or 190 Hz
        QTest::newRow("Peedy lowest") << false << 45 << 0 << 0 << 54.0;
        QTest::newRow("Peedy default") << false << 85 << 30 << 51 << 85.0;
        QTest::newRow("Peedy highest") << false << 200 << 100 << 100 << 181.5;
        QTest::newRow("Miku lowest") << true << 50 << 0 << 0 << 101.5;
        QTest::newRow("Miku default") << true << 160 << 30 << 51 << 160.0;
        QTest::newRow("Miku highest") << true << 400 << 100 << 100 << 341.4;
        QTest::newRow("below the slider") << false << 20 << 0 << 0 << 54.0;
        QTest::newRow("above the slider") << true << 900 << 100 << 100 << 341.4;
    }

    void pitchEndsAndDefaults()
    {
        QFETCH(bool, female);
        QFETCH(int, hz);
        QFETCH(int, pitch);
        QFETCH(int, range);
        QFETCH(double, heardHz);
        const EspeakPitch p = espeakPitchFor(hz, female, false);
        QCOMPARE(p.pitch, pitch);
        QCOMPARE(p.range, range);
        QVERIFY(qAbs(heardPitchRatio(p) * (female ? 190 : 101) - heardHz) < 1.5);
    }

    // A flat voice stays flat: only the base pitch follows the slider.
    void monotoneKeepsItsRangeFlat()
    {
        int before = -1;
        for (int hz = 45; hz <= 200; ++hz) {
            const EspeakPitch p = espeakPitchFor(hz, false, true);
            QCOMPARE(p.range, 0);
            QVERIFY(p.pitch >= before);
            before = p.pitch;
        }
        QCOMPARE(espeakPitchFor(45, false, true).pitch, 0);
        QCOMPARE(espeakPitchFor(200, false, true).pitch, 100);
    }

    void everySpeedStepIsHeardSlower()
    {
        EspeakSpeed before = espeakSpeedFor(250);
        QCOMPARE(before.rate, 250);
        QCOMPARE(before.wordGap, 0);
        for (int wpm = 249; wpm >= 50; --wpm) {
            const EspeakSpeed s = espeakSpeedFor(wpm);
            QVERIFY2(wordMilliseconds(s) > wordMilliseconds(before),
                     qPrintable(u"%1 wpm: rate %2 gap %3"_qs.arg(wpm).arg(s.rate).arg(s.wordGap)));
            // espeak-ng's own rate does nothing below 84: slower is made with gaps between words.
            QVERIFY(s.rate >= 84);
            QCOMPARE(s.wordGap > 0, wpm < 84);
            before = s;
        }
    }

    // Below the engine's slowest rate the words per minute still come out as asked.
    void slowSpeedsKeepTheirPace_data()
    {
        QTest::addColumn<int>("wpm");
        QTest::newRow("83") << 83;
        QTest::newRow("65") << 65;
        QTest::newRow("50") << 50;
    }

    void slowSpeedsKeepTheirPace()
    {
        QFETCH(int, wpm);
        const double ratio = wordMilliseconds(espeakSpeedFor(wpm)) / wordMilliseconds(espeakSpeedFor(84));
        QVERIFY2(qAbs(ratio - 84.0 / wpm) < 0.01, qPrintable(QString::number(ratio)));
    }

    void parametersOfATaggedText_data()
    {
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("wpm");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("emphasis");
        QTest::addColumn<EspeakParameters>("expected");
        QTest::newRow("untagged") << -1 << -1 << 0 << false << EspeakParameters{50, 50, 175, 0, 100};
        QTest::newRow("Peedy's default") << 85 << 130 << 0 << false << EspeakParameters{30, 51, 130, 0, 100};
        QTest::newRow("monotone") << 85 << 130 << 1 << false << EspeakParameters{30, 0, 130, 0, 100};
        QTest::newRow("faster than the engine")
            << 85 << 1000 << 0 << false << EspeakParameters{30, 51, 450, 0, 100};
        QTest::newRow("slowest") << 45 << 50 << 0 << false << EspeakParameters{0, 0, 86, 15, 100};
        QTest::newRow("stressed") << 85 << 130 << 0 << true << EspeakParameters{45, 75, 110, 0, 145};
    }

    void parametersOfATaggedText()
    {
        QFETCH(int, hz);
        QFETCH(int, wpm);
        QFETCH(int, style);
        QFETCH(bool, emphasis);
        QFETCH(EspeakParameters, expected);
        SpeechState state;
        state.pitchHz = hz;
        state.wordsPerMinute = wpm;
        state.style = style == 1 ? SpeechStyle::Monotone : SpeechStyle::Normal;
        const EspeakParameters p = espeakParametersFor(state, emphasis, false);
        QVERIFY2(p == expected, qPrintable(u"pitch %1 range %2 rate %3 gap %4 volume %5"_qs.arg(p.pitch)
                                               .arg(p.range)
                                               .arg(p.rate)
                                               .arg(p.wordGap)
                                               .arg(p.volume)));
    }
};

QTEST_APPLESS_MAIN(tst_SpeechParameters)
#include "tst_speechparameters.moc"
