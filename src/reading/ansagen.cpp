/*
 * Speaks the time or date through the character chosen in the options, Peedy or Miku. Both
 * announcements first check the setting, then ready the speaker, and only then read the clock and
 * build the text. Each sentence goes out through Ansage_sprechen, which looks up window and
 * character again, so it also works alone. A missing window or character ends an announcement
 * silently.
 */
#include "reading/ansagen.h"

#include <QDateTime>
#include <QLabel>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"
#include "reading/text/ansagetexte.h"
#include "reading/text/speaking.h"

namespace vk
{

QString Tageszeit_Gruss;

namespace
{

// Read afresh each time: the options window may have changed it meanwhile.
bool ansagenEin()
{
    // The fallback of 1 leaves announcements on while the key is not stored.
    return GetSettingInt(kOptions, QStringLiteral("20"), 1) == 1;
}

bool deutscheAusgabe()
{
    return frmOptionen().lblSprache() == QLatin1String("DEUTSCH");
}

// The speaker that announces, shown; Peedy also plays "announce" when asked and gets the announcing
// balloon. Returns nullptr when there is no main window.
frmLesen *bereitmachen(bool mitAnimation)
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return nullptr;
    if (frmOptionen().optMann()) {
        if (!w->peedy)
            return nullptr;
        if (mitAnimation) {
            w->peedy->Show();
            w->peedy->Play(QStringLiteral("announce"));
        }
        // Set even without the animation, so the date announcement gets this balloon too.
        w->peedy->setBalloonStyle(kAnsageBalloonStyle);
    } else if (mitAnimation) {
        if (!w->miku)
            return nullptr;
        w->miku->Show();
    }
    // A window returned without animation does not prove that Miku exists; Ansage_sprechen checks
    // again.
    return w;
}

} // namespace

void Ansage_sprechen(const QString &text)
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    const bool mann = frmOptionen().optMann();
    AgentCharacter *c = mann ? w->peedy : w->miku;
    if (!c)
        return;
    w->lblSprecher->setText(mann ? QStringLiteral("Peedy") : QStringLiteral("Miku"));
    const QString prefix = Stimm_Tags(mann ? peedyVoice() : mikuVoice());
    c->Show();
    c->Speak(prefix + text);
}

void Uhrzeit_ansagen()
{
    if (!ansagenEin())
        return;
    frmLesen *w = bereitmachen(true);
    if (!w)
        return;
    // One reading serves greeting and sentences, so both describe the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    if (!deutscheAusgabe()) {
        Ansage_sprechen(uhrzeitAnsage(now.time()));
        return;
    }
    Tageszeit_Gruss = tageszeitGruss(now.time());
    for (const QString &satz : deutscheZeitansage(now))
        Ansage_sprechen(satz);
}

void Datum_ansagen()
{
    if (!ansagenEin())
        return;
    frmLesen *w = bereitmachen(false);
    if (!w)
        return;
    const QDate today = QDate::currentDate();
    Ansage_sprechen(deutscheAusgabe() ? deutscheDatumsansage(today) : datumAnsage(today, QLocale::system()));
}

} // namespace vk
