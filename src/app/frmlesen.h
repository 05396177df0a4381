#pragma once
// The main window, in one of three layouts (Maxi, Midi, Mini). Its public members are the program's
// internal interface: other windows reach them through activeMainWindow().

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "app/layouts.h"
#include "app/frmstart.h"
#include "app/helpwindow.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QComboBox;
class QToolBar;
class QToolButton;

namespace vk {

class RichTextBox;
class DriveListBox;
class DirListBox;
class FileListBox;
class frmStart;
class HelpWindow;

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
    void Zeichenzaehlen();

    // --- public variables ---
    bool Vorkanoaufloesung = false;
    bool Pause = false;

    // --- controls ---
    RichTextBox *txtAnzeige = nullptr;
    QFrame *picAnzeige = nullptr;
    QToolBar *Toolbar1 = nullptr;
    DriveListBox *drvLaufwerk = nullptr;
    DirListBox *dirVerzeichnis = nullptr;
    FileListBox *filDatei = nullptr;
    QLabel *lblCopyright = nullptr, *lblDatum = nullptr, *lblUhrzeit = nullptr, *lblSprecher = nullptr,
           *lblSprache = nullptr, *lblZeichen = nullptr, *lblWorte = nullptr, *lblLesezeit = nullptr;
    QPushButton *cmdStop = nullptr, *cmdEnde = nullptr;
    QComboBox *Combo1 = nullptr;
    QFrame *fraWebsite = nullptr;
    QLabel *URL = nullptr;
    QLabel *lblPathTEMP = nullptr;

    // Menu items by control name ("mnOeffnen", "MenuBearbeiten(1)", "mnuStop(9)", ...).
    QAction *menuItem(const QString &controlName) const { return m_menuItems.value(controlName); }
    QMenu *mnuDokumente = nullptr;
    QList<QMenu *> MenuMain; // 1-based in the design: MenuMain[0] is "&Datei"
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

    // Hooks of the reading modes; each reading mode fills in its own.
    void Countdown_Stop();
    void setChkDauerlesen(bool ticked);
    bool chkDauerlesen() const { return m_chkDauerlesen; }
    bool Dauerlesen_aktiv = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void Form_Load();
    void Form_Unload();
    void Toolbar1_ButtonClick(const QString &key);
    void txtAnzeige_Change();
    QAction *addItem(QMenu *menu, const QString &control, const QString &caption,
                     const QKeySequence &shortcut = {});

    LayoutSpec m_spec;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QAction *> m_toolbarButtons;
    QList<QAction *> m_toolbarOrder; // every button, separators included, in order
    QPointer<frmStart> m_start;
    QPointer<HelpWindow> m_help;
    bool m_chkDauerlesen = false;
    bool m_unloaded = false;
};

} // namespace vk
