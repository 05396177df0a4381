#pragma once
// The main window, in one of three layouts (Maxi, Midi, Mini). Its public members are the program's
// internal interface: other windows reach them through activeMainWindow().

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "app/frmstart.h"
#include "app/helpwindow.h"
#include "app/layouts.h"
#include "platform/changelabel.h"
#include "platform/cmdialog.h"
#include "platform/speech/jobend.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QComboBox;
class QToolBar;
class QToolButton;

namespace vk
{

class RichTextBox;
class DriveListBox;
class DirListBox;
class FileListBox;
class frmStart;
class HelpWindow;
class AgentControl;
class AgentCharacter;
class Absatzlesen;
class Countdownlesen;
class Satzlesen;
class Dokumentimport;
class Dokumentverlauf;
class Dokumentausgabe;

class frmLesen : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmLesen(Layout layout, QWidget *parent = nullptr);
    ~frmLesen() override;

    const LayoutSpec &spec() const { return m_spec; }
    Layout layout() const { return m_spec.layout; }
    void setStartWindow(frmStart *start) { m_start = start; }

    // --- public members of the window ---
    QString Tageszeit() const; // "Morgen", "Tag" or "Abend" (app/hilfsprozeduren.cpp)
    void Zeichenzaehlen();
    // Words, lines and reading time (reading/woerter.cpp).
    QString Anzahl_W(const QString &text) const;
    void Text_Woerter();
    void Woerter();
    void ZW_Woerter();
    void Zeilennummer();

    // Window settings, kept text and the text field's font (app/fenstereinstellungen.cpp, schriftart.cpp).
    void Einstellungen_laden();
    void Speichern_der_Einstellungen();
    void Fontset_aufrufen();
    void Timer5_Timer();
    // A key has been pressed in the text field since the window loaded: the user is at work there.
    bool fieldTyped() const { return m_fieldTyped; }

    // Speaking procedures, speaker and stopping (reading/sprechen.cpp).
    void Mann();
    void Mann2();
    // Sentence reading asks for the pause after a sentence; the echo of words and lines does not.
    void Mann3(JobEnd end = JobEnd::Open);
    void Frau();
    void Frau2();
    void Frau3(JobEnd end = JobEnd::Open);
    void LESEN_DES_ABSATZES();
    void Textsprechen();
    void STOP_SPRACHAUSGABE();
    void STOP_Agenten();
    void Stop_Alle();
    void ALLES_STOP();
    void Cursor_Peedy();
    void lblSprecher_Click();
    void mnuStop_Click(int index);
    // AudioOutput.Status of Agent1: 0 when no character speaks.
    int AudioOutputStatus() const;
    // The active speaker: Peedy when frmOptionen().optMann(), else Miku.
    AgentCharacter *activeSpeaker() const;

    // --- public variables ---
    bool Vorkanoaufloesung = false;
    bool Pause = false;
    AgentControl *Agent1 = nullptr;
    AgentControl *Agent2 = nullptr;
    AgentCharacter *peedy = nullptr;
    AgentCharacter *miku = nullptr;
    QString Text1; // the paragraph that LESEN_DES_ABSATZES speaks

    // The reading modes.
    Absatzlesen *absatzlesen = nullptr;
    Countdownlesen *countdownlesen = nullptr;
    Satzlesen *satzlesen = nullptr;

    // Documents: lists, import, recent documents, saving and printing (documents/).
    void Datei_oeffnen();
    void Alle_Dateien_oeffnen();
    void Dokumentreset();
    void Richtig_Pattern();
    void Aktuell();
    void Dokument_Verlauf();
    void DOC_sichern();
    void Historie_mit_CMDialog();
    void Datei_speichern();
    Dokumentimport *dokumentimport = nullptr;
    Dokumentverlauf *dokumentverlauf = nullptr;
    Dokumentausgabe *dokumentausgabe = nullptr;

    // Commands: a menu item or toolbar key is enabled once its command is registered.
    void registerMenuCommand(const QString &control, std::function<void()> command);
    void registerToolbarCommand(const QString &key, std::function<void()> command);
    bool isBuilt(const QString &control) const;
    // The menu states, run each time a top-level menu opens (index 1 = "&Datei").
    void MenuMain_Click(int index);

    // --- controls ---
    RichTextBox *txtAnzeige = nullptr;
    QFrame *picAnzeige = nullptr;
    QToolBar *Toolbar1 = nullptr;
    DriveListBox *drvLaufwerk = nullptr;
    DirListBox *dirVerzeichnis = nullptr;
    FileListBox *filDatei = nullptr;
    QLabel *lblCopyright = nullptr, *lblDatum = nullptr, *lblUhrzeit = nullptr, *lblSprecher = nullptr,
           *lblZeichen = nullptr, *lblWorte = nullptr, *lblLesezeit = nullptr;
    ChangeLabel *lblSprache = nullptr; // a new caption runs the language switch (reading/sprachen.cpp)
    QPushButton *cmdStop = nullptr, *cmdEnde = nullptr;
    QComboBox *Combo1 = nullptr;
    QFrame *fraWebsite = nullptr;
    QLabel *URL = nullptr;
    QLabel *lblPathTEMP = nullptr;
    // The open, save, font and colour dialogs; its values last from one use to the next.
    CommonDialog CMDialog{this};

    // Menu items by control name ("mnOeffnen", "MenuBearbeiten(1)", "mnuStop(9)", ...).
    QAction *menuItem(const QString &controlName) const { return m_menuItems.value(controlName); }
    QMenu *mnuDokumente = nullptr;
    QList<QMenu *> MenuMain; // menu 1 ("&Datei") is MenuMain[0]
    // Toolbar buttons by key, and the 1-based index of each button (separators counted).
    QAction *toolbarButton(const QString &key) const { return m_toolbarButtons.value(key); }
    QAction *toolbarButtonAt(int index) const;

    // Timers of this window.
    QTimer Timer1, Timer2, Timer3, tmrLaufschrift, Timer5;
    QString Laufschrift_Text;
    int Laufschrift_Laenge = 0;
    int Laufschrift_Pos = 1;

    // The three about texts of the rotating about line.
    static QString creditLine();
    static QString websiteAddress();
    static QString contactAddress();

    void Timer3_Timer();
    void tmrLaufschrift_Timer();

    // Exit commands.
    void cmdEnde_Click();
    void MenuDatei_Click(int index);
    void menuHilfe_Click(int index);
    void mnuWebsite_Click();
    // "&Einführung": stops everything, then Peedy's introduction tour (reading/einfuehrung.cpp).
    void mnuEinfuehrung_Click();
    void Einfuehrung();
    // "&Sofortlesen": the instant clipboard-reading window (reading/frmsofortlesen.cpp).
    void mnuSofortLesen_Click();

    // Hooks of the reading modes.
    void Countdown_Stop();
    void cmdRedim_Click();
    void mnuPause_Click();
    // Setting the hidden check box runs its Click when the value changes.
    void setChkDauerlesen(bool ticked);
    bool chkDauerlesen() const { return m_chkDauerlesen; }
    bool Dauerlesen_aktiv = false;

    // Test hook: how the program ends when a character cannot be loaded.
    static void setEndProgramForTesting(std::function<void()> end);
    // The program ends once the main window has unloaded and the characters have finished.
    static void setQuitWhenUnloaded(bool quit);
    bool loadFailed() const { return m_loadFailed; }

signals:
    // Agent1's audio status changed (every change, also of a request that makes no sound).
    void AudioOutputStatusChanged(int status);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes every event filter and connection of this window and its helpers off the controls.
    void stopWatchingControls();
    void countWordsInto(const QString &text, bool wholeText);
    void statusLabelClicked(QLabel *label);
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void Form_Load();
    void Form_Unload();
    bool loadCharacters();
    void failLoad(int which, int number, const QString &description);
    void installCommands();
    void installDocuments();
    // Find, tips, about, acknowledgements and colours windows (app/fensterbefehle.cpp).
    void installWindowCommands();
    void Suchfenster_zeigen();
    void Tipps_zeigen();
    void unloadWindows();
    void farewell();
    void stopBothCharacters();
    void Zwischenablage_einfuegen();
    void editCommand(int index);
    void Toolbar1_ButtonClick(const QString &key);
    void txtAnzeige_Change();
    QAction *addItem(QMenu *menu, const QString &control, const QString &caption,
                     const QKeySequence &shortcut = {});

    LayoutSpec m_spec;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QAction *> m_toolbarButtons;
    QHash<QString, std::function<void()>> m_toolbarCommands;
    QList<QAction *> m_toolbarOrder; // every button, separators included, in order
    QPointer<frmStart> m_start;
    QPointer<HelpWindow> m_help;
    bool m_chkDauerlesen = false;
    bool m_unloaded = false;
    bool m_exitCommand = false; // an exit command has stopped everything and queued its goodbye
    bool m_loadFailed = false;
    bool m_fieldTyped = false;
};

} // namespace vk
