#pragma once
// The live store of the options: speaker, output language, the ten voice sliders and the three
// switches of the "Options" section. Every speaking path reads it; the options window only shows and
// edits it, so the window may be hidden or not yet created.
//
// Setting a value in code runs its click handler, as a user's click would: selecting a speaker saves
// the choice, ticking a box writes its key at once.

#include <QObject>
#include <QString>

#include <array>

#include "reading/text/speaking.h"
#include "reading/text/sprachtabelle.h"

namespace vk
{

// The ten voice values every speaking procedure uses; copied from the sliders.
extern int Woerter_Peedy, Frequenz_Peedy, Ausgabe_Peedy, Textinhalt_Peedy, Volume_Peedy;
extern int Woerter_Miku, Frequenz_Miku, Ausgabe_Miku, Textinhalt_Miku, Volume_Miku;

VoiceValues peedyVoice();
VoiceValues mikuVoice();

// Loads the ten values of the selected language's section into the sliders and the voice values.
// A stored value that is no number, or lies outside its slider's range, leaves that slider as it was.
void Einstellungen_auslesen();

class Optionen : public QObject
{
    Q_OBJECT
public:
    enum Tab { TabMann, TabFrau, TabOptional };

    // --- speaker (frame "Stimme") ---
    // Peedy speaks when optMann is set, otherwise Miku (also when neither option is set).
    bool optMann() const { return m_mann; }
    bool optFrau() const { return m_frau; }
    // Selecting runs the option's Click (saves keys "17", "18" and the sliders, names the speaker in
    // the main window, shows the speaker's tab); clearing only clears.
    void setOptMann(bool selected = true);
    void setOptFrau(bool selected = true);

    // --- switches (tab "Optional"); a change runs the box's Click, which writes its key ---
    int chkSpeichern() const { return m_chkSpeichern; }     // "16"
    void setChkSpeichern(int v);
    int chkBegruessung() const { return m_chkBegruessung; } // "20"
    void setChkBegruessung(int v);
    int chkFigur() const { return m_chkFigur; }             // "19", then Figur_anzeigen
    void setChkFigur(int v);

    // --- language ---
    Sprachoption sprache() const { return m_sprache; }
    bool isSelected(Sprachoption o) const { return m_sprache == o; }
    // Selects an option; for "Deutsch" and "Englisch (USA)" this runs its Click unless runClick is false.
    void select(Sprachoption o, bool runClick = true);
    bool isEnabled(Sprachoption o) const;
    // The mirror of the main window's language caption.
    QString lblSprache() const { return m_lblSprache; }
    void setLblSprache(const QString &caption);

    // --- voice sliders ---
    int slider(VoiceSlider s) const { return m_sliders[s]; }
    // False, and the slider unchanged, when the value lies outside the slider's range.
    bool setSlider(VoiceSlider s, int value);

    Tab tab() const { return m_tab; }
    void setTab(Tab t);
    // The wave volume slider, 20 to 255: the volume of the program's own audio output.
    int vsbVolume() const { return m_vsbVolume; }
    void vsbVolume_Scroll(int value);

    // --- routines of the window ---
    // The window's Load: the switches from the store, the languages, the sliders, the tab.
    void Form_Load();
    // Each showing: the sliders again from the store.
    void Form_Activate();
    void Testsprechen();
    void Wiederherstellen();
    void Stopp();
    void Speichern_Speak();
    void Sprachen_abfragen();
    void Aktuelle_Sprache();
    void optDeutsch_Click();
    void optEnglisch_Click();
    // The four buttons of tab "Mann" (peedy true) and tab "Frau".
    void cmdStandard_Click(bool peedy);
    void cmdTesten_Click(bool peedy);
    void cmdAbbrechen_Click();
    void cmdSpeichern_Click();

    // "01.02.2027 10:15:00+ 1 2 3 4 5 6 7 8 9 ": what "&Testen" speaks.
    static QString testPhrase();

signals:
    // Something the window shows has changed.
    void changed();

private:
    friend Optionen &frmOptionen();
    Optionen();
    void optMann_Click();
    void optFrau_Click();
    // A check box's new value, written at once under `key`; false when it had it already.
    bool setCheck(int &check, int v, const QString &key);

    bool m_mann = true;
    bool m_frau = false;
    int m_chkSpeichern = 1;
    int m_chkBegruessung = 1;
    int m_chkFigur = 1;
    Sprachoption m_sprache = Sprachoption::optDeutsch;
    bool m_englischEnabled = true;
    QString m_lblSprache = QStringLiteral("DEUTSCH");
    std::array<int, kVoiceSliderCount> m_sliders{};
    Tab m_tab = TabMann;
    int m_vsbVolume = 255;
};

// The options of the program (one for its whole run).
Optionen &frmOptionen();

} // namespace vk
