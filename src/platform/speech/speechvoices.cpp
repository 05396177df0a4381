#include "speechvoices.h"

#include <QHash>

namespace vk
{

namespace
{

struct ModeVoice {
    int languageId;
    bool female;
};

EspeakVoice languageVoice(int languageId)
{
    switch (languageId) {
    case 1033:
        return {"en-us", "en-us", false};
    case 2057:
        // espeak-ng knows no voice named "en-gb"; it is found by its language.
        return {QByteArray(), "en-gb", false};
    case 1036:
        return {"fr", "fr", false};
    case 3082:
        return {"es", "es", false};
    case 1043:
        return {"nl", "nl", false};
    case 1040:
        return {"it", "it", false};
    case 1046:
        return {"pt", "pt", false};
    case 1049:
        return {"ru", "ru", false};
    case 1031:
    default:
        return {"de", "de", false};
    }
}

} // namespace

EspeakVoice espeakVoiceFor(const VoiceSelection &selection)
{
    static const QHash<QString, ModeVoice> modes = {
        {u"{3A1FB761-A92B-11D1-B17B-0020AFED142E}"_qs, {1031, false}},
        {u"{3A1FB760-A92B-11D1-B17B-0020AFED142E}"_qs, {1031, true}},
        {u"{227A0E41-A92A-11D1-B17B-0020AFED142E}"_qs, {2057, false}},
        {u"{0879A4E1-A92C-11D1-B17B-0020AFED142E}"_qs, {1036, false}},
        {u"{0879A4E0-A92C-11D1-B17B-0020AFED142E}"_qs, {1036, true}},
        {u"{2CE326E1-A935-11D1-B17B-0020AFED142E}"_qs, {3082, false}},
        {u"{2CE326E0-A935-11D1-B17B-0020AFED142E}"_qs, {3082, true}},
        {u"{A0DDCA41-A92C-11D1-B17B-0020AFED142E}"_qs, {1043, false}},
        {u"{A0DDCA40-A92C-11D1-B17B-0020AFED142E}"_qs, {1043, true}},
        {u"{7EF71701-A92D-11D1-B17B-0020AFED142E}"_qs, {1040, false}},
        {u"{7EF71700-A92D-11D1-B17B-0020AFED142E}"_qs, {1040, true}},
        {u"{8AA08CA1-A1AE-11D3-9BC5-00A0C967A2D1}"_qs, {1046, false}},
        {u"{8AA08CA0-A1AE-11D3-9BC5-00A0C967A2D1}"_qs, {1046, true}},
        {u"{06377F81-D48E-11D1-B17B-0020AFED142E}"_qs, {1049, false}},
        {u"{06377F80-D48E-11D1-B17B-0020AFED142E}"_qs, {1049, true}},
    };

    EspeakVoice voice = languageVoice(selection.languageId);
    voice.female = selection.female;
    const auto mode = modes.constFind(selection.ttsModeId.trimmed().toUpper());
    // A mode of another language is stale (the language was switched without a new mode): the
    // language wins, as a speech server picks an engine of the language it is asked for.
    if (mode != modes.constEnd() && languageVoice(mode->languageId) == languageVoice(selection.languageId))
        voice.female = mode->female;
    return voice;
}

} // namespace vk
