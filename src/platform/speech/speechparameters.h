#pragma once
// What the voice settings of a text become in espeak-ng's parameters. Pure functions, no engine.

#include "speechtags.h"

namespace vk
{

struct EspeakParameters {
    int pitch = 50;   // espeakPITCH 0..100
    int range = 50;   // espeakRANGE 0..100, 0 = monotone
    int rate = 175;   // espeakRATE, words per minute
    int wordGap = 0;  // espeakWORDGAP, in 10 ms at the normal speed
    int volume = 100; // espeakVOLUME

    bool operator==(const EspeakParameters &) const = default;
};

// The parameters for a run of text spoken with `state`; emphasis stresses it.
EspeakParameters espeakParametersFor(const SpeechState &state, bool emphasis, bool femaleVoice);

} // namespace vk
