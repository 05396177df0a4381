#pragma once
// Which espeak-ng voice speaks for a language ID and an engine mode ID. Pure function, no engine.

#include "speechengine.h"

#include <QByteArray>
#include <QString>

namespace vk
{

struct EspeakVoice {
    QByteArray name;     // for espeak_SetVoiceByName; empty when chosen by properties
    QByteArray language; // espeak language code ("de", "en-us", "en-gb", ...)
    bool female = false;

    bool operator==(const EspeakVoice &) const = default;
};

// The mode IDs of the character voices (Peedy's male, Miku's female) select the voice when they
// belong to the language; an empty, unknown or foreign mode gives the language's default voice for the
// character's sex. Unknown language IDs speak German.
EspeakVoice espeakVoiceFor(const VoiceSelection &selection);

} // namespace vk
