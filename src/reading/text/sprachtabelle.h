#pragma once
// The output languages: the language options of the options window with their settings sections, the
// captions of the language label with the language ID and engine modes they give the characters, and
// the ten voice keys of each language section. Pure tables, no widgets.

#include <QString>
#include <QStringView>

#include <array>

namespace vk
{

// The nine language options, top to bottom as the options window shows them.
enum class Sprachoption {
    optDeutsch,
    optEnglisch,
    optEnglischGB,
    optFranzoesisch,
    optHollaendisch,
    optItalienisch,
    optRussisch,
    optSpanisch,
    optPortugiesisch,
};
inline constexpr int kSprachoptionCount = 9;

struct SprachoptionInfo {
    Sprachoption option;
    QStringView name;    // control name, e.g. "optDeutsch"
    QStringView caption; // "Deutsch", "Englisch (USA)", ...
    QStringView section; // settings section of its voice values
    QStringView label;   // caption of the language label that selects it
};
const std::array<SprachoptionInfo, kSprachoptionCount> &sprachoptionen();
const SprachoptionInfo &sprachoption(Sprachoption option);

// One row of the language switch table; the caption that selects it is its option's label.
struct SprachZeile {
    Sprachoption option;
    int languageId;          // Windows language ID given to both characters
    QStringView peedyMode;   // engine mode ID; empty: none is set
    QStringView mikuMode;
    int labelPointSize;      // of the language label after the switch
};
// The row of a caption, or nullptr when the caption is not in the table.
const SprachZeile *spracheFuer(QStringView caption);
inline constexpr QStringView kDeutsch = u"DEUTSCH";

// The ten voice keys of a language section, in the order they are read and written.
enum VoiceSlider {
    SliderPeedyWoerter,
    SlidermikuWoerter,
    SliderPeedyFrequenz,
    SlidermikuFrequenz,
    SliderPeedyTextinhalt,
    SlidermikuTextinhalt,
    SliderPeedyAusgabe,
    SlidermikuAusgabe,
    SliderPeedyVolume,
    SlidermikuVolume,
};
inline constexpr int kVoiceSliderCount = 10;

struct VoiceSliderInfo {
    VoiceSlider slider;
    QStringView name;   // slider control name
    QStringView key;    // key in the language section
    int defaultValue;   // a missing key reads as this; "&Standard" sets it
    int minimum, maximum;
    int initial;        // the slider's value before anything is loaded
    int largeStep, tickInterval;
    bool peedy;
};
const std::array<VoiceSliderInfo, kVoiceSliderCount> &voiceSliders();

} // namespace vk
