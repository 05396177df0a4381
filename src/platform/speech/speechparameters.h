#pragma once
// What the voice settings of a text become in espeak-ng's parameters. Pure functions, no engine.
//
// The options window offers pitches of 45..200 Hz for the male voice and 50..400 Hz for the female one,
// and speeds of 50..250 words per minute; espeak-ng's pitch parameter alone reaches about 0.67..1.66
// times a voice's own pitch, and its rate does nothing below about 84 words per minute. So that every
// step of those ranges is heard, in the right direction:
// - pitch: the base pitch and the pitch range together. Widening the range raises the heard pitch a
//   little, narrowing it lowers it; below the lowest base pitch the range narrows (down to a flat
//   voice at the slider's end), above the highest it widens, and in between a few steps of range
//   fall between two steps of base pitch. The designed default of each voice (85 Hz, 160 Hz) is
//   heard at that pitch; the ranges on either side of it are spread over what the engine reaches.
// - speed: below 84 words per minute the gaps between words grow, with the rate just above the
//   slowest one so the words per minute come out as asked.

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

// Base pitch and range for a pitch in Hz (a voice's default when hz <= 0).
struct EspeakPitch {
    int pitch;
    int range;
};
EspeakPitch espeakPitchFor(int hz, bool femaleVoice, bool monotone);
// How high that setting is heard, as a multiple of the voice's own pitch (its pitch at 50, range 50).
double heardPitchRatio(EspeakPitch p);

// Rate and word gap for a speed in words per minute.
struct EspeakSpeed {
    int rate;
    int wordGap;
};
EspeakSpeed espeakSpeedFor(int wordsPerMinute);
// How long a word of average length lasts with that setting, in milliseconds.
double wordMilliseconds(EspeakSpeed s);

} // namespace vk
