#pragma once
// The ten voice values both characters speak with, and the speaker choice.
//
// The values are loaded from the settings section of a language ("Deutsch" at start); a stored value
// outside its slider range, or one that is no number, keeps the previous value.

#include <QString>

#include "reading/text/speaking.h"

namespace vk
{

extern int Woerter_Peedy, Frequenz_Peedy, Ausgabe_Peedy, Textinhalt_Peedy, Volume_Peedy;
extern int Woerter_Miku, Frequenz_Miku, Ausgabe_Miku, Textinhalt_Miku, Volume_Miku;

VoiceValues peedyVoice();
VoiceValues mikuVoice();

// Loads the ten values of a language's settings section.
void Einstellungen_auslesen(const QString &section = QStringLiteral("Deutsch"));

// The speaker choice: Peedy when optMann is set, else Miku. Setting an option runs its click handler,
// which saves the choice ("Options" keys "17" and "18") and tells the main window.
class SpeakerChoice
{
public:
    bool optMann() const { return m_mann; }
    bool optFrau() const { return !m_mann; }
    void setOptMann();
    void setOptFrau();
    // Reads the saved choice without running the handlers.
    void load();

private:
    void changed();
    bool m_mann = true;
};

SpeakerChoice &frmOptionen();

} // namespace vk
