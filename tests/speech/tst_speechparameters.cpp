// The voice sliders' values mapped onto espeak-ng's parameters: a slider's whole range is heard higher
// (pitch, judged from the synthesized audio) or slower (speed) from one end to the other.
#include "platform/speech/speechparameters.h"

#include <QTest>

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vk;

namespace
{

constexpr int kSampleRate = 22050;
std::vector<short> *collected = nullptr;

int collectSamples(short *wav, int count, espeak_EVENT *)
{
    if (wav && collected)
        collected->insert(collected->end(), wav, wav + count);
    return 0;
}

// A German sentence in the voice the program gives Peedy or Miku, at a base pitch and range.
std::vector<short> synthesize(EspeakPitch p, bool female)
{
    std::vector<short> samples;
    collected = &samples;
    espeak_SetVoiceByName(female ? "de+f2" : "de");
    espeak_SetParameter(espeakPITCH, p.pitch, 0);
    espeak_SetParameter(espeakRANGE, p.range, 0);
    espeak_SetParameter(espeakRATE, 175, 0);
    static const char text[] = "Guten Morgen, wie geht es Ihnen? Mir geht es gut, danke.";
    espeak_Synth(text, sizeof text, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    collected = nullptr;
    return samples;
}

// The pitch of the audio frame by frame (30 ms every 10 ms), by autocorrelation.
struct PitchTrack {
    std::vector<double> period; // in samples, 0 where the frame is not voiced

    // The pitch heard over the whole text: the geometric mean of the voiced frames'.
    double heardHz() const
    {
        double sum = 0;
        int n = 0;
        for (double p : period)
            if (p > 0) {
                sum += std::log(kSampleRate / p);
                ++n;
            }
        return n ? std::exp(sum / n) : 0;
    }
};

// `near`, the track of a setting close to this one, keeps each frame's search within 12 % of its
// period there, so that a frame is never taken an octave off.
PitchTrack pitchTrack(const std::vector<short> &s, const PitchTrack *near)
{
    constexpr int frame = kSampleRate * 30 / 1000, hop = kSampleRate / 100;
    constexpr int shortest = kSampleRate / 500, longest = kSampleRate / 40;
    auto correlation = [&](size_t start, int lag) {
        double c = 0, e0 = 0, e1 = 0;
        for (int i = 0; i < frame; ++i) {
            const double a = s[start + i], b = s[start + i + lag];
            c += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        return c / std::sqrt(e0 * e1 + 1);
    };
    PitchTrack t;
    for (size_t start = 0, f = 0; start + frame + longest + 1 < s.size(); start += hop, ++f) {
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += double(s[start + i]) * s[start + i];
        int lo = shortest, hi = longest;
        if (near) {
            const double p = f < near->period.size() ? near->period[f] : 0;
            lo = std::max(shortest, int(p / 1.12));
            hi = std::min(longest, int(p * 1.12) + 1);
        }
        double period = 0;
        if (energy / frame > 300.0 * 300.0 && lo < hi) {
            std::vector<double> r(size_t(hi) + 2);
            for (int lag = lo - 1; lag <= hi + 1; ++lag)
                r[size_t(lag)] = correlation(start, lag);
            int best = lo;
            for (int lag = lo; lag <= hi; ++lag)
                if (r[size_t(lag)] > r[size_t(best)])
                    best = lag;
            if (!near) // the first peak nearly as high as the best: the period, not a multiple
                for (int lag = lo + 1; lag < best; ++lag)
                    if (r[size_t(lag)] > 0.9 * r[size_t(best)] && r[size_t(lag)] >= r[size_t(lag) - 1] &&
                        r[size_t(lag)] >= r[size_t(lag) + 1]) {
                        best = lag;
                        break;
                    }
            if (r[size_t(best)] >= 0.8 && best > lo && best < hi) {
                const double a = r[size_t(best) - 1], b = r[size_t(best)], c = r[size_t(best) + 1];
                period = best + 0.5 * (a - c) / (a - 2 * b + c);
            }
        }
        t.period.push_back(period);
    }
    return t;
}

} // namespace

Q_DECLARE_METATYPE(vk::EspeakParameters)

class tst_SpeechParameters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) == kSampleRate,
                 "espeak-ng has no voice data");
        espeak_SetSynthCallback(&collectSamples);
    }

    // Judged from the audio: a single step lies below what the estimate resolves (espeak-ng's own
    // output varies by a few tenths of a percent from one run to the next), five steps do not.
    void everyFewPitchStepsAreHeardHigher_data()
    {
        QTest::addColumn<bool>("female");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("Peedy") << false << 45 << 200;
        QTest::newRow("Miku") << true << 50 << 400;
    }

    void everyFewPitchStepsAreHeardHigher()
    {
        QFETCH(bool, female);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        constexpr int span = 5;
        std::vector<double> heard;
        std::vector<EspeakPitch> settings;
        PitchTrack before;
        for (int hz = lowest; hz <= highest; ++hz) {
            const EspeakPitch p = espeakPitchFor(hz, female, false);
            QVERIFY(p.pitch >= 0 && p.pitch <= 100 && p.range >= 0 && p.range <= 100);
            const PitchTrack t = pitchTrack(synthesize(p, female), hz == lowest ? nullptr : &before);
            heard.push_back(t.heardHz());
            settings.push_back(p);
            before = t;
        }
        for (size_t i = span; i < heard.size(); ++i)
            QVERIFY2(
                heard[i] > heard[i - span],
                qPrintable(u"%1 Hz (pitch %2 range %3) heard at %4 Hz, %5 Hz (pitch %6 range %7) at %8 Hz"_qs
                               .arg(lowest + int(i))
                               .arg(settings[i].pitch)
                               .arg(settings[i].range)
                               .arg(heard[i], 0, 'f', 1)
                               .arg(lowest + int(i - span))
                               .arg(settings[i - span].pitch)
                               .arg(settings[i - span].range)
                               .arg(heard[i - span], 0, 'f', 1)));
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
        // Heard against the voice's own pitch, from the audio, within what the estimate resolves.
        const PitchTrack own = pitchTrack(synthesize({50, 50}, female), nullptr);
        const PitchTrack t = pitchTrack(synthesize(p, female), nullptr);
        const double ratio = t.heardHz() / own.heardHz();
        const double want = heardHz / (female ? 190 : 101);
        QVERIFY2(qAbs(ratio / want - 1) < 0.03,
                 qPrintable(u"heard at %1 times the voice's pitch, not %2"_qs.arg(ratio).arg(want)));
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
