#include "speechparameters.h"

#include <QtGlobal>

#include <cmath>

namespace vk
{

namespace
{

// Heard pitch at espeakPITCH 0, 5, ..., 100 with range 50, as a multiple of the pitch at 50 (measured
// on the German and US English voices, male and female: they agree within 3 %).
constexpr double kPitchRatio[21] = {0.668, 0.698, 0.718, 0.748, 0.777, 0.811, 0.839, 0.877, 0.913, 0.955, 1.0,
                                    1.050, 1.100, 1.163, 1.225, 1.285, 1.360, 1.430, 1.509, 1.596, 1.662};
// What one step of espeakRANGE adds to the heard pitch, as a multiple of the pitch at 50.
constexpr double kRangeStep = 0.0027;

// Pitch of the voices at espeakPITCH 50, and the slider ranges with their defaults.
struct PitchScale {
    double voiceHz, lowestHz, defaultHz, highestHz;
};
constexpr PitchScale kMale{101, 45, 85, 200};
constexpr PitchScale kFemale{190, 50, 160, 400};

double pitchRatio(int pitch)
{
    const int i = qBound(0, pitch, 100);
    const int k = qMin(i / 5, 19);
    return kPitchRatio[k] + (kPitchRatio[k + 1] - kPitchRatio[k]) * (i - 5 * k) / 5.0;
}

// Speed: below this rate espeak-ng speaks no slower.
constexpr int kSlowestRate = 84;
// A word at the slowest rate, and what a word gap adds to it there (measured: a first step of the gap
// adds a fixed part, every step a further part); both shrink with the rate.
constexpr double kWordMsAtSlowest = 713;
constexpr double kGapFixedMs = 27;
constexpr double kGapStepMs = 32.6;

} // namespace

double heardPitchRatio(EspeakPitch p)
{
    return pitchRatio(p.pitch) + kRangeStep * (p.range - 50);
}

EspeakPitch espeakPitchFor(int hz, bool femaleVoice, bool monotone)
{
    if (hz <= 0)
        return {50, monotone ? 0 : 50};
    const PitchScale &s = femaleVoice ? kFemale : kMale;
    const double lowest = pitchRatio(0) - 50 * kRangeStep;
    const double highest = pitchRatio(100) + 50 * kRangeStep;
    const double middle = s.defaultHz / s.voiceHz;
    const double h = qBound(s.lowestHz, double(hz), s.highestHz);
    const double want = h <= s.defaultHz
                            ? lowest + (middle - lowest) * (h - s.lowestHz) / (s.defaultHz - s.lowestHz)
                            : middle + (highest - middle) * (h - s.defaultHz) / (s.highestHz - s.defaultHz);
    if (monotone) {
        // The range stays flat: the base pitch nearest to it.
        int best = 0;
        for (int p = 1; p <= 100; ++p)
            if (std::abs(pitchRatio(p) - want) < std::abs(pitchRatio(best) - want))
                best = p;
        return {best, 0};
    }
    int pitch = 0;
    while (pitch < 100 && pitchRatio(pitch + 1) <= want)
        ++pitch;
    const int range = 50 + int(std::lround((want - pitchRatio(pitch)) / kRangeStep));
    return {pitch, qBound(0, range, 100)};
}

double wordMilliseconds(EspeakSpeed s)
{
    const double gap = s.wordGap > 0 ? kGapFixedMs + kGapStepMs * s.wordGap : 0;
    return (kWordMsAtSlowest + gap) * kSlowestRate / qMax(kSlowestRate, s.rate);
}

EspeakSpeed espeakSpeedFor(int wpm)
{
    if (wpm >= kSlowestRate)
        return {qMin(wpm, 450), 0};
    // The smallest gap that with the rate just above the slowest is still too fast, then the rate that
    // makes it as slow as asked.
    const double want = kWordMsAtSlowest * kSlowestRate / qMax(1, wpm);
    int gap = 1;
    while (wordMilliseconds({kSlowestRate + 1, gap}) < want)
        ++gap;
    const double rate = (kWordMsAtSlowest + kGapFixedMs + kGapStepMs * gap) * kSlowestRate / want;
    return {int(std::lround(rate)), gap};
}

EspeakParameters espeakParametersFor(const SpeechState &s, bool emphasis, bool femaleVoice)
{
    EspeakParameters p;
    const EspeakPitch pitch = espeakPitchFor(s.pitchHz, femaleVoice, s.style == SpeechStyle::Monotone);
    p.pitch = pitch.pitch;
    p.range = pitch.range;
    if (s.wordsPerMinute > 0) {
        const EspeakSpeed speed = espeakSpeedFor(s.wordsPerMinute);
        p.rate = speed.rate;
        p.wordGap = speed.wordGap;
    }
    p.volume = s.volume >= 0 ? espeakVolumeFor(s.volume) : 100;
    if (emphasis) {
        // Stress: higher, louder, a little slower, with more melody.
        p.pitch = qMin(100, p.pitch + 15);
        p.volume = qMin(200, p.volume * 14 / 10 + 5);
        p.rate = qMax(80, p.rate * 85 / 100);
        if (p.range > 0)
            p.range = qMax(p.range, 75);
    }
    return p;
}

} // namespace vk
