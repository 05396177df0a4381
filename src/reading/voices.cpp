/*
 * Keeps the current voice values of both characters in globals, loads them from a settings section
 * and remembers which character speaks. peedyVoice and mikuVoice copy the globals at the moment of
 * the call, so a copy taken earlier does not follow a later load. The speaker's setters save the
 * choice and update the label at once.
 */
#include "reading/voices.h"

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/settingsstore.h"

#include <QLabel>

namespace vk
{

int Woerter_Peedy = kPeedyDefaultVoice.speed, Frequenz_Peedy = kPeedyDefaultVoice.pitch,
    Ausgabe_Peedy = kPeedyDefaultVoice.style, Textinhalt_Peedy = kPeedyDefaultVoice.context,
    Volume_Peedy = kPeedyDefaultVoice.volume;
int Woerter_Miku = kMikuDefaultVoice.speed, Frequenz_Miku = kMikuDefaultVoice.pitch,
    Ausgabe_Miku = kMikuDefaultVoice.style, Textinhalt_Miku = kMikuDefaultVoice.context,
    Volume_Miku = kMikuDefaultVoice.volume;

VoiceValues peedyVoice()
{
    // The order is that of the VoiceValues members, pitch before speed. All five are int, so
    // swapped values would compile unnoticed.
    return {Frequenz_Peedy, Woerter_Peedy, Ausgabe_Peedy, Textinhalt_Peedy, Volume_Peedy};
}

VoiceValues mikuVoice()
{
    return {Frequenz_Miku, Woerter_Miku, Ausgabe_Miku, Textinhalt_Miku, Volume_Miku};
}

void Einstellungen_auslesen(const QString &section)
{
    struct Key {
        const char *name;
        int *value;
        int defaultValue, min, max;
    };
    const Key keys[] = {
        {"Woerter-Peedy", &Woerter_Peedy, 130, 50, 250},
        {"Woerter-Miku", &Woerter_Miku, 130, 50, 250},
        {"Frequenz-Peedy", &Frequenz_Peedy, 85, 45, 200},
        {"Frequenz-Miku", &Frequenz_Miku, 160, 50, 400},
        {"Textinhalt-Peedy", &Textinhalt_Peedy, 3, 1, 3},
        {"Textinhalt-Miku", &Textinhalt_Miku, 3, 1, 3},
        {"Ausgabe-Peedy", &Ausgabe_Peedy, 1, 1, 3},
        {"Ausgabe-Miku", &Ausgabe_Miku, 1, 1, 3},
        {"Volume-Peedy", &Volume_Peedy, 32767, -32767, 32767},
        {"Volume-Miku", &Volume_Miku, 32767, -32767, 32767},
    };
    for (const Key &k : keys) {
        bool ok = false;
        const int v =
            GetSetting(section, QString::fromLatin1(k.name), QString::number(k.defaultValue)).toInt(&ok);
        // An unreadable or out-of-range entry leaves the global as it was, perhaps from the
        // section loaded before; the default applies only to a missing key. A stored speed of 300
        // is therefore ignored.
        if (ok && v >= k.min && v <= k.max)
            *k.value = v;
    }
}

void SpeakerChoice::load()
{
    // "17" is Peedy, "18" Miku; Peedy unless Miku alone is chosen.
    const bool mann = GetSetting("Options", "17", "true").compare("false", Qt::CaseInsensitive) != 0;
    const bool frau = GetSetting("Options", "18", "false").compare("true", Qt::CaseInsensitive) == 0;
    // Miku speaks only for the pair "false" and "true"; equal values in both keys give Peedy.
    m_mann = mann || !frau;
}

void SpeakerChoice::setOptMann()
{
    m_mann = true;
    changed();
}

void SpeakerChoice::setOptFrau()
{
    m_mann = false;
    changed();
}

void SpeakerChoice::changed()
{
    // The two keys are written as opposites, so load() reads the same choice back.
    SaveSetting("Options", "17", m_mann ? "true" : "false");
    SaveSetting("Options", "18", m_mann ? "false" : "true");
    if (frmLesen *w = activeMainWindow())
        w->lblSprecher->setText(m_mann ? QStringLiteral("Peedy") : QStringLiteral("Miku"));
}

SpeakerChoice &frmOptionen()
{
    // Created on the first call and shared by all callers.
    static SpeakerChoice choice;
    return choice;
}

} // namespace vk
