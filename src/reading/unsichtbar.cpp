/*
 * Switches both characters between their normal appearance and a practically invisible one.
 * Figur_anzeigen chooses the mode from the stored setting, and the other two functions apply a
 * mode directly without changing that setting. Without an active main window they do nothing.
 */
#include "reading/unsichtbar.h"

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/settingsstore.h"

namespace vk
{

namespace
{
constexpr int kBalloonOn = 35127309;  // 0x0218000D
constexpr int kBalloonOff = 35389454; // 0x021C000E

void apply(AgentCharacter *c, int w, int h, int balloon, bool sound)
{
    // Each character is tested by itself, so one that is absent does not keep the other from being
    // switched.
    if (!c)
        return;
    c->setWidth(w);
    c->setHeight(h);
    c->setBalloonStyle(balloon);
    c->setSoundEffectsOn(sound);
}
} // namespace

void Figur_anzeigen()
{
    bool ok = false;
    // The fallback "1" makes the characters visible when the key is missing.
    const int v = GetSetting("Options", "19", "1").trimmed().toInt(&ok);
    // Anything that is not a small number counts as "not 1": the characters stay out of sight.
    if (ok && v == 1)
        Figur_sichtbar();
    else
        Figur_unsichtbar();
}

void Figur_sichtbar()
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    apply(w->peedy, 160, 128, kBalloonOn, true);
    apply(w->miku, 128, 256, kBalloonOn, true);
}

void Figur_unsichtbar()
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    apply(w->peedy, 1, 1, kBalloonOff, false);
    apply(w->miku, 1, 1, kBalloonOff, false);
}

} // namespace vk
