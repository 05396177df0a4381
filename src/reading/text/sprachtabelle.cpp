/*
 * Holds the constant tables for language options, language switching and voice sliders, with the
 * lookups between them. A caption reaches its switch row through spracheFuer, which compares it
 * with the label of each row's option, so changing a label in the options table also changes which
 * caption selects the row. The tables are function-local statics, so references and pointers into
 * them stay valid for the rest of the run.
 */
#include "reading/text/sprachtabelle.h"

namespace vk
{

const std::array<SprachoptionInfo, kSprachoptionCount> &sprachoptionen()
{
    using O = Sprachoption;
    // Rows must stand in the order of the Sprachoption enum, because sprachoption() uses the enum
    // value as the index. One row too many does not compile, but a forgotten one does and leaves
    // an entry with empty strings at the end.
    static const std::array<SprachoptionInfo, kSprachoptionCount> table = {{
        {O::optDeutsch, u"optDeutsch", u"Deutsch", u"Deutsch", u"DEUTSCH"},
        {O::optEnglisch, u"optEnglisch", u"Englisch (USA)", u"Englisch", u"ENGLISCH"},
        {O::optEnglischGB, u"optEnglischGB", u"Englisch (GB)", u"EnglischGB", u"Englisch_GB"},
        {O::optFranzoesisch, u"optFranzoesisch", u"Französisch", u"Franzoesisch", u"Französisch"},
        {O::optHollaendisch, u"optHollaendisch", u"Holländisch", u"Hollaendisch", u"Holländisch"},
        {O::optItalienisch, u"optItalienisch", u"Italienisch", u"Italienisch", u"Italienisch"},
        {O::optRussisch, u"optRussisch", u"Russisch", u"Russisch", u"Russisch"},
        {O::optSpanisch, u"optSpanisch", u"Spanisch", u"Spanisch", u"Spanisch"},
        {O::optPortugiesisch, u"optPortugiesisch", u"Portugiesisch", u"Portugiesisch", u"Portugiesisch"},
    }};
    return table;
}

const SprachoptionInfo &sprachoption(Sprachoption option)
{
    // optRussisch has the value 6 and so picks the seventh row. operator[] does no range check, so
    // the option must be one of the nine enumerators.
    return sprachoptionen()[static_cast<int>(option)];
}

const SprachZeile *spracheFuer(QStringView caption)
{
    using O = Sprachoption;
    // The order here differs from the options table (Spanisch stands before Hollaendisch). That
    // has no effect, because rows are found through their option and not by position.
    static const SprachZeile table[] = {
        {O::optDeutsch, 1031, u"{3A1FB761-A92B-11D1-B17B-0020AFED142E}",
         u"{3A1FB760-A92B-11D1-B17B-0020AFED142E}", 10},
        // US English takes the engine the character server picks for the language.
        {O::optEnglisch, 1033, {}, {}, 10},
        {O::optEnglischGB, 2057, u"{227A0E41-A92A-11D1-B17B-0020AFED142E}",
         u"{227A0E41-A92A-11D1-B17B-0020AFED142E}", 10},
        {O::optFranzoesisch, 1036, u"{0879A4E1-A92C-11D1-B17B-0020AFED142E}",
         u"{0879A4E0-A92C-11D1-B17B-0020AFED142E}", 10},
        {O::optSpanisch, 3082, u"{2CE326E1-A935-11D1-B17B-0020AFED142E}",
         u"{2CE326E0-A935-11D1-B17B-0020AFED142E}", 10},
        {O::optHollaendisch, 1043, u"{A0DDCA41-A92C-11D1-B17B-0020AFED142E}",
         u"{A0DDCA40-A92C-11D1-B17B-0020AFED142E}", 10},
        {O::optItalienisch, 1040, u"{7EF71701-A92D-11D1-B17B-0020AFED142E}",
         u"{7EF71700-A92D-11D1-B17B-0020AFED142E}", 10},
        {O::optPortugiesisch, 1046, u"{8AA08CA1-A1AE-11D3-9BC5-00A0C967A2D1}",
         u"{8AA08CA0-A1AE-11D3-9BC5-00A0C967A2D1}", 8},
        {O::optRussisch, 1049, u"{06377F81-D48E-11D1-B17B-0020AFED142E}",
         u"{06377F80-D48E-11D1-B17B-0020AFED142E}", 10},
    };
    // The comparison is exact, including case: "DEUTSCH" finds the first row, while "Deutsch" is
    // no label and ends in nullptr, which the caller has to expect.
    for (const SprachZeile &row : table)
        if (sprachoption(row.option).label == caption)
            return &row;
    return nullptr;
}

// After the key, each row gives default, minimum, maximum, initial value, large step, tick
// interval and whether it belongs to Peedy. Rows follow the VoiceSlider enum. Defaults and ranges
// are repeated in the key table of Einstellungen_auslesen, so change both together, or a value
// inside one range would be refused by the other.
const std::array<VoiceSliderInfo, kVoiceSliderCount> &voiceSliders()
{
    // Miku's speed slider starts at 50; loading the store sets it before anyone sees it.
    static const std::array<VoiceSliderInfo, kVoiceSliderCount> table = {{
        {SliderPeedyWoerter, u"SliderPeedyWoerter", u"Woerter-Peedy", 130, 50, 250, 130, 5, 20, true},
        {SlidermikuWoerter, u"SlidermikuWoerter", u"Woerter-Miku", 130, 50, 250, 50, 5, 20, false},
        {SliderPeedyFrequenz, u"SliderPeedyFrequenz", u"Frequenz-Peedy", 85, 45, 200, 85, 1, 10, true},
        {SlidermikuFrequenz, u"SlidermikuFrequenz", u"Frequenz-Miku", 160, 50, 400, 160, 5, 20, false},
        {SliderPeedyTextinhalt, u"SliderPeedyTextinhalt", u"Textinhalt-Peedy", 3, 1, 3, 3, 1, 1, true},
        {SlidermikuTextinhalt, u"SlidermikuTextinhalt", u"Textinhalt-Miku", 3, 1, 3, 3, 1, 1, false},
        {SliderPeedyAusgabe, u"SliderPeedyAusgabe", u"Ausgabe-Peedy", 1, 1, 3, 1, 1, 1, true},
        {SlidermikuAusgabe, u"SlidermikuAusgabe", u"Ausgabe-Miku", 1, 1, 3, 1, 1, 1, false},
        {SliderPeedyVolume, u"SliderPeedyVolume", u"Volume-Peedy", 32767, -32767, 32767, 32767, 500, 5000, true},
        {SlidermikuVolume, u"SlidermikuVolume", u"Volume-Miku", 32767, -32767, 32767, 32767, 500, 5000, false},
    }};
    return table;
}

} // namespace vk
