#include "speechparameters.h"

#include <QtGlobal>

namespace vk
{

EspeakParameters espeakParametersFor(const SpeechState &s, bool emphasis, bool femaleVoice)
{
    EspeakParameters p;
    p.pitch = s.pitchHz > 0 ? espeakPitchForHz(s.pitchHz, femaleVoice) : 50;
    p.rate = s.wordsPerMinute > 0 ? espeakRateForWpm(s.wordsPerMinute) : 175;
    p.volume = s.volume >= 0 ? espeakVolumeFor(s.volume) : 100;
    p.range = s.style == SpeechStyle::Monotone ? 0 : 50;
    if (emphasis) {
        // Stress: higher, louder, a little slower, with more melody.
        p.pitch = qMin(100, p.pitch + 15);
        p.volume = qMin(200, p.volume * 14 / 10 + 5);
        p.rate = qMax(80, p.rate * 85 / 100);
        if (p.range > 0)
            p.range = 75;
    }
    return p;
}

} // namespace vk
