/*
 * Keeps the voice settings of the two speakers in three places: the settings store, the sliders
 * inside Optionen and the global values that peedyVoice and mikuVoice hand out. Loading goes from
 * store to sliders to globals, testing copies sliders to globals without storing, and saving
 * writes the sliders and loads them again. Stored voice values belong to the section of the
 * selected language, so the language must be set before they are read or written. The main
 * window's language label carries that choice: Aktuelle_Sprache reads it and the language click
 * handlers write it.
 */
#include "reading/optionen.h"

#include <QDateTime>
#include <QLabel>

#include "app/frmfarben.h"
#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/installation.h"
#include "platform/settingsstore.h"
#include "platform/speech/speechengine.h"
#include "reading/sprachen.h"
#include "reading/unsichtbar.h"

namespace vk
{

int Woerter_Peedy = kPeedyDefaultVoice.speed, Frequenz_Peedy = kPeedyDefaultVoice.pitch,
    Ausgabe_Peedy = kPeedyDefaultVoice.style, Textinhalt_Peedy = kPeedyDefaultVoice.context,
    Volume_Peedy = kPeedyDefaultVoice.volume;
int Woerter_Miku = kMikuDefaultVoice.speed, Frequenz_Miku = kMikuDefaultVoice.pitch,
    Ausgabe_Miku = kMikuDefaultVoice.style, Textinhalt_Miku = kMikuDefaultVoice.context,
    Volume_Miku = kMikuDefaultVoice.volume;

namespace
{

// The voice value behind each slider, in the order of the section's keys.
int *voiceValue(VoiceSlider s)
{
    // Indexed directly by VoiceSlider, so the order here must match the enum. A swapped pair would
    // load and save one voice value under the key of another.
    static int *const values[kVoiceSliderCount] = {
        &Woerter_Peedy,    &Woerter_Miku,    &Frequenz_Peedy, &Frequenz_Miku, &Textinhalt_Peedy,
        &Textinhalt_Miku, &Ausgabe_Peedy, &Ausgabe_Miku,   &Volume_Peedy,  &Volume_Miku,
    };
    return values[s];
}

QString sectionOf(Sprachoption o)
{
    return sprachoption(o).section.toString();
}

} // namespace

VoiceValues peedyVoice()
{
    // Pitch comes before speed here, the reverse of the order in which the globals are declared
    // above.
    return {Frequenz_Peedy, Woerter_Peedy, Ausgabe_Peedy, Textinhalt_Peedy, Volume_Peedy};
}

VoiceValues mikuVoice()
{
    return {Frequenz_Miku, Woerter_Miku, Ausgabe_Miku, Textinhalt_Miku, Volume_Miku};
}

void Einstellungen_auslesen()
{
    Optionen &o = frmOptionen();
    const QString section = sectionOf(o.sprache());
    for (const VoiceSliderInfo &s : voiceSliders()) {
        const QString key = s.key.toString();
        // A missing key is the default; a bad one keeps the slider where it is.
        const int value = GetSetting(section, key).isNull()
                              ? s.defaultValue
                              : GetSettingInt(section, key, o.slider(s.slider), s.minimum, s.maximum);
        o.setSlider(s.slider, value);
    }
    // Copied from the sliders, not from the values just read, so a value that setSlider refused
    // does not reach the voice.
    for (const VoiceSliderInfo &s : voiceSliders())
        *voiceValue(s.slider) = o.slider(s.slider);
}

Optionen::Optionen()
{
    for (const VoiceSliderInfo &s : voiceSliders())
        m_sliders[s.slider] = s.initial;
}

Optionen &frmOptionen()
{
    static Optionen options;
    return options;
}

// Both flags are settled before the signal and the click handler, because the handler stores them.
// Passing false clears this flag alone and does not select the other speaker.
void Optionen::setOptMann(bool selected)
{
    m_mann = selected;
    if (selected)
        m_frau = false; // one group: selecting one clears the other
    emit changed();
    if (selected)
        optMann_Click();
}

void Optionen::setOptFrau(bool selected)
{
    m_frau = selected;
    if (selected)
        m_mann = false;
    emit changed();
    if (selected)
        optFrau_Click();
}

void Optionen::optMann_Click()
{
    // Stores the slider positions of both speakers along with the choice, but leaves the global
    // voice values as they are.
    Speichern_Speak();
    if (frmLesen *w = activeMainWindow())
        w->lblSprecher->setText(QStringLiteral("Peedy"));
    setTab(TabMann);
}

void Optionen::optFrau_Click()
{
    Speichern_Speak();
    if (frmLesen *w = activeMainWindow())
        w->lblSprecher->setText(QStringLiteral("Miku"));
    setTab(TabFrau);
}

// Returns true only on a real change, which lets setChkFigur skip its redraw. An equal value is
// neither signalled nor written.
bool Optionen::setCheck(int &check, int v, const QString &key)
{
    if (v == check)
        return false;
    check = v;
    emit changed();
    SaveSettingInt(kOptions, key, v);
    return true;
}

void Optionen::setChkSpeichern(int v)
{
    setCheck(m_chkSpeichern, v, QStringLiteral("16"));
}

void Optionen::setChkBegruessung(int v)
{
    setCheck(m_chkBegruessung, v, QStringLiteral("20"));
}

void Optionen::setChkFigur(int v)
{
    if (setCheck(m_chkFigur, v, QStringLiteral("19")))
        Figur_anzeigen();
}

void Optionen::select(Sprachoption o, bool runClick)
{
    // Set before the click handler runs, since the handler loads the voice values from this
    // language's section.
    m_sprache = o;
    emit changed();
    if (!runClick)
        return;
    if (o == Sprachoption::optDeutsch)
        optDeutsch_Click();
    else if (o == Sprachoption::optEnglisch)
        optEnglisch_Click();
}

bool Optionen::isEnabled(Sprachoption o) const
{
    if (o == Sprachoption::optDeutsch)
        return true;
    if (o == Sprachoption::optEnglisch)
        return m_englischEnabled;
    return false; // the other languages have no voice here
}

void Optionen::setLblSprache(const QString &caption)
{
    if (caption == m_lblSprache)
        return;
    m_lblSprache = caption;
    emit changed();
}

// False means out of range, with the slider left alone. A value equal to the present one counts as
// accepted but sends no signal.
bool Optionen::setSlider(VoiceSlider s, int value)
{
    const VoiceSliderInfo &info = voiceSliders()[s];
    if (value < info.minimum || value > info.maximum)
        return false;
    if (m_sliders[s] != value) {
        m_sliders[s] = value;
        emit changed();
    }
    return true;
}

void Optionen::setTab(Tab t)
{
    if (t == m_tab)
        return;
    m_tab = t;
    emit changed();
}

void Optionen::vsbVolume_Scroll(int value)
{
    // With the bounds applied, 255 gives 65280 / 65535, about 0.996, and 20 gives 5120 / 65535,
    // about 0.078, so the slider cannot mute the speech.
    value = qBound(20, value, 255);
    if (value != m_vsbVolume) {
        m_vsbVolume = value;
        emit changed();
    }
    // v x 256 on both channels of a 16-bit volume; not stored, every run starts at 255.
    SpeechEngine::instance().setVolume(value * 256 / 65535.0);
}

void Optionen::Form_Load()
{
    setChkBegruessung(GetSettingInt(kOptions, QStringLiteral("20"), 1, 0, 1));
    setChkFigur(GetSettingInt(kOptions, QStringLiteral("19"), 1, 0, 1));
    setChkSpeichern(GetSettingInt(kOptions, QStringLiteral("16"), 1, 0, 1));
    frmFarben::Unload();
    Sprachen_abfragen();
    Einstellungen_auslesen();
    Aktuelle_Sprache();
    Sprachen_abfragen();
    setTab(m_mann ? TabMann : TabFrau);
    // Called here explicitly because setChkFigur shows the figure only when the stored value
    // differs from the current one.
    Figur_anzeigen();
}

void Optionen::Form_Activate()
{
    // Slider positions that were moved or tested but not saved give way to the stored values here.
    Einstellungen_auslesen();
    Sprachen_abfragen();
}

void Optionen::Testsprechen()
{
    for (const VoiceSliderInfo &s : voiceSliders())
        *voiceValue(s.slider) = m_sliders[s.slider];
}

void Optionen::Wiederherstellen()
{
    for (const VoiceSliderInfo &s : voiceSliders())
        setSlider(s.slider, *voiceValue(s.slider)); // out of range: that slider stays
}

void Optionen::Stopp()
{
    if (frmLesen *w = activeMainWindow())
        w->STOP_SPRACHAUSGABE();
}

void Optionen::Speichern_Speak()
{
    SaveSettingBool(kOptions, QStringLiteral("17"), m_mann);
    SaveSettingBool(kOptions, QStringLiteral("18"), m_frau);
    const QString section = sectionOf(m_sprache);
    for (const VoiceSliderInfo &s : voiceSliders())
        SaveSettingInt(section, s.key.toString(), m_sliders[s.slider]);
}

void Optionen::Sprachen_abfragen()
{
    const bool installed = DateiVorhanden(WindowsVerzeichnis() + QStringLiteral("\\LHSP\\tv\\tv_enua.dll "));
    if (installed != m_englischEnabled) {
        m_englischEnabled = installed;
        emit changed();
    }
}

void Optionen::Aktuelle_Sprache()
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    const QString caption = w->lblSprache->text();
    setLblSprache(caption);
    // Any other caption leaves the selected language as it was.
    if (caption == QLatin1String("ENGLISCH"))
        select(Sprachoption::optEnglisch);
    else if (caption == kDeutsch)
        select(Sprachoption::optDeutsch);
}

void Optionen::optDeutsch_Click()
{
    Stopp();
    Einstellungen_auslesen();
    // This text must stay the one Aktuelle_Sprache compares with, or the language would not be
    // recognised at the next load.
    if (frmLesen *w = activeMainWindow())
        w->lblSprache->setText(kDeutsch.toString());
}

void Optionen::optEnglisch_Click()
{
    Einstellungen_auslesen();
    if (frmLesen *w = activeMainWindow())
        w->lblSprache->setText(QStringLiteral("ENGLISCH"));
}

// Moves only the sliders of the given speaker; the voice changes after a test or a save.
void Optionen::cmdStandard_Click(bool peedy)
{
    for (const VoiceSliderInfo &s : voiceSliders())
        if (s.peedy == peedy)
            setSlider(s.slider, s.defaultValue);
}

void Optionen::cmdTesten_Click(bool peedy)
{
    // The globals must hold the slider values before Mann or Frau speaks. They keep them
    // afterwards, until the settings are next loaded.
    Testsprechen();
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    w->STOP_SPRACHAUSGABE();
    Lesetext = testPhrase();
    if (peedy)
        w->Mann();
    else
        w->Frau();
}

void Optionen::cmdAbbrechen_Click()
{
    // Puts the stored values back into sliders and globals for both speakers, which undoes an
    // earlier test.
    Einstellungen_auslesen();
    Wiederherstellen();
    Stopp();
}

void Optionen::cmdSpeichern_Click()
{
    Speichern_Speak();
    // Saving writes only the store; this load brings the global voice values in line with it.
    Einstellungen_auslesen();
}

QString Optionen::testPhrase()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
           QStringLiteral("+ 1 2 3 4 5 6 7 8 9 ");
}

} // namespace vk
