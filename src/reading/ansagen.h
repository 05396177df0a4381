#pragma once
// Date and time announcements by the active speaker: on a click on the time or date field and when the
// main window loads, while "Options" key "20" is 1.

#include <QString>

namespace vk
{

// The greeting word of the last German time announcement ("Morgen", "Tag" or "Abend").
extern QString Tageszeit_Gruss;

// German sentences when the output language is "DEUTSCH", else the bare time or date.
void Uhrzeit_ansagen();
void Datum_ansagen();

// Speaks the text with the active speaker and its voice tags; queued, nothing waits for it.
void Ansage_sprechen(const QString &text);

// Peedy's word balloon while he announces.
inline constexpr int kAnsageBalloonStyle = 35127309;

} // namespace vk
