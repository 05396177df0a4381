#include "app/frmlesen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTime>
#include <QToolBar>
#include <QUrl>

#include "app/frmstart.h"
#include "app/globals.h"
#include "app/helpwindow.h"
#include "app/menustates.h"
#include "app/schriftart.h"
#include "platform/agent/agentcontrol.h"
#include "platform/controlcolors.h"
#include "platform/filelists.h"
#include "platform/icons.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/absatzlesen.h"
#include "reading/ansagen.h"
#include "reading/countdown.h"
#include "reading/frmsofortlesen.h"
#include "reading/optionenfenster.h"
#include "reading/satzlesen.h"
#include "reading/skiperrors.h"
#include "reading/sprachen.h"
#include "reading/unsichtbar.h"
#include "reading/voices.h"

namespace vk
{

namespace
{

// Colour values are kept in the blue-green-red order (0x00BBGGRR) of the settings; as Qt colours.
QColor bgr(quint32 v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QString stopCaption()
{
    return QStringLiteral("&Stop") + QString(10, ' ') + QStringLiteral("------>") + QString(4, ' ') +
           QStringLiteral("\"ESC\"");
}

struct ToolKey {
    const char *key, *tooltip, *picture;
};
const ToolKey kToolKeys[] = {
    {"Neu", "Neu", "New"},
    {"Öffnen", "Öffnen", "Open"},
    {"Speichern", "Speichern", "Save"},
    {"Drucken", "Drucken", "Print"},
    {"Löschen", "Löschen", "Delete"},
    {"Löschen der Zwischenablage", "Löschen der Zwischenablage", "Note11"},
    {"Ausschneiden", "Ausschneiden", "Cut"},
    {"Zur Zwischenablage hinzufügen", "Zur Zwischenablage hinzufügen", "Note04"},
    {"Kopieren", "Kopieren", "Copy"},
    {"Einfügen", "Einfügen", "Paste"},
    {"Suchen", "Suchen", "Suchen"},
    {"Einstellungen", "Einstellungen", "wrench"},
    {"Fontset", "Fontset", "font02"},
    {"Lesezeit", "Lesezeit ausrechnen", "timer01"},
    {"Markierten Text lesen", "Markierten Text lesen", "erase02"},
    {"Zwischenablage ", "Zwischenablage vorlesen", "volume02"},
    {"Satzweise", "Satzweise lesen", nullptr},
    {"Countdown", "Countdown Lesen", nullptr},
    {"Sprechen", "Text vorlesen", "volume01"},
    {"Pause", "Pause", "CUP3"},
    {"Stop", "Stop", "trffc14"},
};

void styleStatusLabel(QLabel *l, quint32 colour, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: black; color: %1; border: 1px solid #808080; }")
                         .arg(bgr(colour).name()));
}

} // namespace

QString frmLesen::creditLine()
{
    return GetSetting(QStringLiteral("Programm"), QStringLiteral("Credit"),
                      QStringLiteral("© 2026 Das Vorkano-Team"));
}

QString frmLesen::websiteAddress()
{
    return GetSetting(QStringLiteral("Programm"), QStringLiteral("Website"),
                      QStringLiteral("https://vorkano.example.org"));
}

QString frmLesen::contactAddress()
{
    return GetSetting(QStringLiteral("Programm"), QStringLiteral("Kontakt"),
                      QStringLiteral("kontakt@vorkano.example.org"));
}

frmLesen::frmLesen(Layout layout, QWidget *parent) : QMainWindow(parent), m_spec(layoutSpec(layout))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(programIcon());
    setActiveMainWindow(this);
    buildControls();
    buildMenus();
    buildToolbar();
    absatzlesen = new Absatzlesen(this);
    countdownlesen = new Countdownlesen(this);
    satzlesen = new Satzlesen(this);
    installCommands();
    absatzlesen->install();
    countdownlesen->install();
    satzlesen->install();
    installDocuments();
    keepEditMenuStatesCurrent(this); // after every command is registered
    Form_Load();
    centreOnScreen(this);
}

frmLesen::~frmLesen()
{
    if (activeMainWindow() == this)
        setActiveMainWindow(nullptr);
    delete frmSofortlesen::loaded();
}

QAction *frmLesen::addItem(QMenu *menu, const QString &control, const QString &caption,
                           const QKeySequence &shortcut)
{
    QAction *a = menu->addAction(caption);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setObjectName(control);
    // Items whose commands are not part of this program yet stay disabled.
    a->setEnabled(false);
    m_menuItems.insert(control, a);
    return a;
}

void frmLesen::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("background"));
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);

    // Client area: the window's width, and enough height for every control.
    const QRect &pic = m_spec.picAnzeige;
    const int clientHeight = qMax(pic.bottom(), m_spec.filDatei.bottom()) + 6;
    central->setFixedSize(m_spec.window.width(), clientHeight);

    picAnzeige = new QFrame(central);
    picAnzeige->setObjectName(QStringLiteral("picAnzeige"));
    picAnzeige->setGeometry(pic);
    picAnzeige->setFrameShape(m_spec.picBorder ? QFrame::Box : QFrame::NoFrame);
    picAnzeige->setAutoFillBackground(true);
    picAnzeige->setStyleSheet(
        QStringLiteral("QFrame#picAnzeige { background: %1; }").arg(bgr(8454143).name()));
    picAnzeige->installEventFilter(this);

    txtAnzeige = new RichTextBox(picAnzeige);
    txtAnzeige->setObjectName(QStringLiteral("txtAnzeige"));
    txtAnzeige->setGeometry(m_spec.txtAnzeige);
    txtAnzeige->setStyleSheet(QString());
    {
        QFont f(m_spec.textFontName);
        f.setPointSizeF(m_spec.textFontSize);
        setFieldFont(txtAnzeige, f);
        txtAnzeige->setBackColor(bgr(8454143));
        QPalette p = txtAnzeige->palette();
        p.setColor(QPalette::Text, Qt::black);
        txtAnzeige->setPalette(p);
    }
    connect(txtAnzeige, &RichTextBox::Change, this, &frmLesen::txtAnzeige_Change);
    txtAnzeige->installEventFilter(this);
    connect(txtAnzeige, &RichTextBox::MouseMove, this, [this] {
        Combo1->setVisible(false);
        Markierter_Text = txtAnzeige->SelText();
    });
    // The move event comes before the field has updated its selection; every selection change
    // (mouse, keyboard, select all) refreshes the buffer once the field has it.
    connect(txtAnzeige, &QTextEdit::selectionChanged, this, [this] { Markierter_Text = txtAnzeige->SelText(); });

    dirVerzeichnis = new DirListBox(central);
    dirVerzeichnis->setGeometry(m_spec.dirVerzeichnis);
    setBackColor(dirVerzeichnis, 0);
    setForeColor(dirVerzeichnis, 65535);
    filDatei = new FileListBox(central);
    filDatei->setGeometry(m_spec.filDatei);
    setBackColor(filDatei, 4194304);
    setForeColor(filDatei, 16777215);
    connect(dirVerzeichnis, &DirListBox::Change, this, [this] { filDatei->setPath(dirVerzeichnis->Path()); });
    filDatei->setPath(dirVerzeichnis->Path());

    lblCopyright = new QLabel(creditLine(), central);
    lblCopyright->setGeometry(m_spec.lblCopyright);
    lblCopyright->setAlignment(Qt::AlignCenter);
    {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        lblCopyright->setFont(f);
        lblCopyright->setStyleSheet(
            m_spec.copyrightBorder
                ? QStringLiteral("color: yellow; background: transparent; border: 1px solid #808080;")
                : QStringLiteral("color: yellow; background: transparent;"));
    }

    auto makeStatus = [&](const QString &caption, const QString &tip, const QRect &r, quint32 colour,
                          bool bold, QLabel *l = nullptr) {
        if (!l)
            l = new QLabel(caption, central);
        l->setGeometry(r);
        l->setToolTip(tip);
        styleStatusLabel(l, colour, bold);
        l->installEventFilter(this);
        l->setMouseTracking(true);
        return l;
    };
    lblDatum = makeStatus("Datum", "Datum ansagen", m_spec.lblDatum, 0xC0FFFF, true);
    lblUhrzeit = makeStatus("Uhrzeit", "Uhrzeit ansagen", m_spec.lblUhrzeit, 0xC0FFFF, true);
    lblSprecher = makeStatus("Sprecher", "Sprecher wechseln", m_spec.lblSprecher, 0xC0C0FF, true);
    lblSprache = new ChangeLabel(QStringLiteral("DEUTSCH"), central);
    makeStatus("DEUTSCH", "Ausgabesprache wechseln", m_spec.lblSprache, 0x80FFFF, true, lblSprache);
    lblZeichen = makeStatus("Zeichen", "Zeichen zählen", m_spec.lblZeichen, 0xFFFFFF, true);
    lblWorte = makeStatus("Worte", "Wörter zählen", m_spec.lblWorte, 0xFFFFFF, false);
    lblLesezeit = makeStatus("? min", "Lesezeit", m_spec.lblLesezeit, 0xFFFFFF, false);

    Combo1 = new QComboBox(central);
    Combo1->setGeometry(m_spec.lblSprache);
    Combo1->setVisible(false);
    installSprachliste(this);

    cmdStop = new QPushButton(m_spec.stopCaption, central);
    cmdStop->setGeometry(m_spec.cmdStop);
    cmdStop->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; }").arg(bgr(0xC0C0FF).name()));
    cmdStop->setShortcut(QKeySequence(Qt::Key_Escape)); // the Cancel button
    cmdStop->setEnabled(false);                         // stopping comes with the speaking commands

    cmdEnde = new QPushButton(m_spec.endeCaption, m_spec.endeOnToolbar ? nullptr : central);
    cmdEnde->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(bgr(0x808000).name()));
    if (!m_spec.endeOnToolbar)
        cmdEnde->setGeometry(m_spec.cmdEnde);
    else
        cmdEnde->setFixedSize(m_spec.cmdEnde.size());
    connect(cmdEnde, &QPushButton::clicked, this, &frmLesen::cmdEnde_Click);

    lblPathTEMP = new QLabel(central);
    lblPathTEMP->hide();

    // Status timers.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this,
            [this] { lblUhrzeit->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    Timer1.start();
    Timer3.setInterval(30000);
    connect(&Timer3, &QTimer::timeout, this, &frmLesen::Timer3_Timer);
    Timer3.start();
    tmrLaufschrift.setInterval(100);
    connect(&tmrLaufschrift, &QTimer::timeout, this, &frmLesen::tmrLaufschrift_Timer);
    Timer5.setInterval(1000);
    Timer5.setSingleShot(true);
    connect(&Timer5, &QTimer::timeout, this, &frmLesen::Timer5_Timer);
    Timer5.start();
    Timer2.setInterval(500);
    Timer2.setSingleShot(false);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        Timer2.stop();
        close();
    });
}

void frmLesen::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->installEventFilter(this); // Esc while the menu bar keeps the keyboard after a menu closed
    QMenu *datei = bar->addMenu(QStringLiteral("&Datei"));
    QMenu *bearbeiten = bar->addMenu(QStringLiteral("&Bearbeiten"));
    QMenu *optionen = bar->addMenu(QStringLiteral("&Optionen"));
    QMenu *hilfe = bar->addMenu(QStringLiteral("&?"));
    MenuMain = {datei, bearbeiten, optionen, hilfe};

    addItem(datei, "mnOeffnen", "&Öffnen", Qt::Key_F3);
    addItem(datei, "mnuSpeichern", "&Speichern", Qt::Key_F4);
    mnuDokumente = datei->addMenu(QStringLiteral("Do&kumente"));
    mnuDokumente->setObjectName(QStringLiteral("mnuDokumente"));
    addItem(mnuDokumente, "mnuPlatzi", "&Dokumentenspeicher ist leer!");
    QAction *platz0 = mnuDokumente->addSeparator();
    platz0->setVisible(false);
    m_menuItems.insert(QStringLiteral("mnuPlatz(0)"), platz0);
    addItem(datei, "mnuDrucken", "&Drucken", Qt::CTRL | Qt::Key_D);
    datei->addSeparator();
    addItem(datei, "mnuSofortLesen", "&Sofortlesen", Qt::Key_F8);
    datei->addSeparator();
    addItem(datei, "MenuDatei(1)", "&Beenden", Qt::CTRL | Qt::Key_F4);
    registerMenuCommand("MenuDatei(1)", [this] { MenuDatei_Click(1); });

    addItem(bearbeiten, "MenuBearbeiten(1)", "&Ausschneiden", Qt::CTRL | Qt::Key_X);
    addItem(bearbeiten, "MenuBearbeiten(2)", "&Kopieren", Qt::CTRL | Qt::Key_C);
    addItem(bearbeiten, "MenuBearbeiten(3)", "&Einfügen", Qt::CTRL | Qt::Key_V);
    addItem(bearbeiten, "MenuBearbeiten(4)", "&Löschen", Qt::CTRL | Qt::Key_Y);
    bearbeiten->addSeparator();
    addItem(bearbeiten, "mnuSuchen", "&Text suchen", Qt::CTRL | Qt::Key_S);
    addItem(bearbeiten, "mnuLoeschen_der_Zwischenablage", "Lee&ren (der Zwischenablage)",
            Qt::SHIFT | Qt::Key_Delete);
    addItem(bearbeiten, "mnuZur_Zwischenablage_hinzufuegen", "&Hinzufügen (zur Zwischenablage)",
            Qt::CTRL | Qt::Key_H);
    bearbeiten->addSeparator();
    addItem(bearbeiten, "Menuauswaehlen(5)", "Alles a&uswählen", Qt::CTRL | Qt::Key_A);
    addItem(bearbeiten, "mnuvor_Cursor_auswaehlen", m_spec.vorCursorCaption);
    addItem(bearbeiten, "mnunachCursor_auswaehlen", "&nach Cursor auswählen");
    bearbeiten->addSeparator();
    addItem(bearbeiten, "mnulies_vor_Cursor", "Lies alles vo&r Cursor", Qt::CTRL | Qt::Key_R);
    addItem(bearbeiten, "mnuLesen_ab_Cursor", "Lies alles a&b Cursor", Qt::CTRL | Qt::Key_B);
    addItem(bearbeiten, "mnuMarkierung_lesen(6)", "A&uswahl lesen", Qt::CTRL | Qt::Key_L);
    bearbeiten->addSeparator();
    addItem(bearbeiten, "mnuDauerlesefunktion", "&Dauerlesefunktion (Satzweise)", Qt::Key_F2);
    addItem(bearbeiten, "mnuCountdownlesefunktion", "&Countdown - Lesefunktion", Qt::Key_F7);
    addItem(bearbeiten, "mnuZwischenablage_lesen(7)", "&Zwischenablage lesen", Qt::Key_F11);
    bearbeiten->addSeparator();
    addItem(bearbeiten, "mnuVorlesen(8)", "&Vorlesen", Qt::Key_F12);
    addItem(bearbeiten, "mnuPause", "&Pause", Qt::Key_F9);
    bearbeiten->addSeparator();
    addItem(bearbeiten, "mnuStop(9)", stopCaption());

    addItem(optionen, "mnuOptionen", "&Optionen", Qt::CTRL | Qt::Key_O);
    optionen->addSeparator();
    addItem(optionen, "mnuFontset", "&Fontset", Qt::CTRL | Qt::Key_F);
    addItem(optionen, "mnuFarben", "F&arben", Qt::CTRL | Qt::Key_E);

    addItem(hilfe, "menuHilfe(1)", "&Hilfe", Qt::Key_F1);
    registerMenuCommand("menuHilfe(1)", [this] { menuHilfe_Click(1); });
    addItem(hilfe, "mnuEinfuehrung", "&Einführung", Qt::CTRL | Qt::Key_F1);
    addItem(hilfe, "mnuWebsite", "&Website", Qt::CTRL | Qt::Key_W);
    registerMenuCommand("mnuWebsite", [this] { mnuWebsite_Click(); });
    addItem(hilfe, "mnuTipps", "&Tipps && Tricks");
    hilfe->addSeparator();
    addItem(hilfe, "mnuLaudatio", "&Laudatio");
    addItem(hilfe, "menuInfo(2)", "&Info", m_spec.infoShortcut);
}

void frmLesen::buildToolbar()
{
    Toolbar1 = new QToolBar(centralWidget());
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(0, 0, centralWidget()->width(), twips(360));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    // Compact buttons, so every layout's sequence of keys fits its width.
    Toolbar1->setStyleSheet(
        QStringLiteral("QToolBar { background: #d4d0c8; border: none; spacing: 0px; padding: 0px; }"
                       "QToolBar QToolButton { padding: 1px; margin: 0px; border: 1px solid transparent;"
                       " border-radius: 2px; min-width: 18px; max-width: 18px; }"
                       "QToolBar QToolButton:hover { border-color: #808080; background: #e8e6e0; }"
                       "QToolBar QToolButton:pressed, QToolBar QToolButton:checked {"
                       " border-color: #606060; background: #bcb8b0; }"
                       "QToolBar::separator { width: 6px; }"));
    Toolbar1->setContentsMargins(0, 0, 0, 0);
    if (Toolbar1->layout()) {
        Toolbar1->layout()->setContentsMargins(0, 0, 0, 0);
        Toolbar1->layout()->setSpacing(0);
    }
    Toolbar1->installEventFilter(this);
    Toolbar1->setMouseTracking(true);

    // The drive list lies over the place of the 26 leading separators.
    auto *driveBox = new QWidget(Toolbar1);
    driveBox->setFixedSize(twips(3120), twips(360));
    drvLaufwerk = new DriveListBox(driveBox);
    drvLaufwerk->setGeometry(twips(53), 1, twips(3000), twips(315));
    setBackColor(drvLaufwerk, 16777215);
    setForeColor(drvLaufwerk, 0);
    drvLaufwerk->setDrive(dirVerzeichnis->Path());
    connect(drvLaufwerk, &DriveListBox::Change, this,
            [this] { dirVerzeichnis->setPath(drvLaufwerk->Drive()); });
    Toolbar1->addWidget(driveBox);
    for (int i = 0; i < kLeadingSeparators; ++i)
        m_toolbarOrder.append(nullptr);

    for (const QString &key : m_spec.toolbar) {
        if (key == QLatin1String("|")) {
            m_toolbarOrder.append(Toolbar1->addSeparator());
            continue;
        }
        const ToolKey *tk = nullptr;
        for (const ToolKey &k : kToolKeys)
            if (key == QString::fromUtf8(k.key))
                tk = &k;
        Q_ASSERT(tk);
        QString picture = tk->picture ? QString::fromUtf8(tk->picture) : QString();
        if (key == QLatin1String("Satzweise"))
            picture = m_spec.satzweisePicture;
        else if (key == QLatin1String("Countdown"))
            picture = m_spec.countdownPicture;
        QAction *a = Toolbar1->addAction(toolbarIcon(picture), QString());
        a->setToolTip(QString::fromUtf8(tk->tooltip));
        a->setData(key);
        a->setProperty("pictureKey", picture);
        a->setEnabled(false);
        if (key == QLatin1String("Pause"))
            a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_toolbarButtons.insert(key, a);
        m_toolbarOrder.append(a);
    }

    auto *spacer = new QWidget(Toolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    if (m_spec.websiteFrame) {
        fraWebsite = new QFrame(Toolbar1);
        fraWebsite->setFixedSize(m_spec.fraWebsite.size());
        fraWebsite->setAutoFillBackground(true);
        fraWebsite->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
        fraWebsite->setCursor(Qt::PointingHandCursor);
        fraWebsite->installEventFilter(this);
        fraWebsite->setMouseTracking(true);
        URL = new QLabel(websiteAddress(), fraWebsite);
        URL->setGeometry(fraWebsite->rect());
        URL->setAlignment(Qt::AlignCenter);
        QFont f = URL->font();
        f.setBold(true);
        f.setUnderline(true);
        URL->setFont(f);
        URL->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(bgr(0xC00000).name()));
        URL->installEventFilter(this);
        Toolbar1->addWidget(fraWebsite);
    } else {
        // The address label exists but is hidden in the smaller layouts.
        URL = new QLabel(websiteAddress(), Toolbar1);
        URL->hide();
    }
    if (m_spec.endeOnToolbar) {
        auto *box = new QWidget(Toolbar1);
        box->setFixedSize(m_spec.cmdEnde.width() + 6, twips(360));
        cmdEnde->setParent(box);
        cmdEnde->move(3, (box->height() - cmdEnde->height()) / 2);
        cmdEnde->show();
        Toolbar1->addWidget(box);
    }
}

QAction *frmLesen::toolbarButtonAt(int index) const
{
    return (index >= 1 && index <= m_toolbarOrder.size()) ? m_toolbarOrder.at(index - 1) : nullptr;
}

void frmLesen::Form_Load()
{
    // Pause is possible only while paragraph reading runs.
    menuItem("mnuPause")->setEnabled(false);
    if (QAction *p = toolbarButtonAt(m_spec.pauseButtonIndex))
        p->setEnabled(false);

    QString temp = QDir::tempPath();
    lblPathTEMP->setText(QFileInfo(temp).isDir() ? temp : QString());
    Tipps_zeigen();
    Schriftdialog_vorbelegen(this);

    // Title marquee.
    setWindowTitle(QString());
    Laufschrift_Text = QStringLiteral("  Vorkano VX 3.16    -  Das ultimative Vorleseprogramm!  -  "
                                      "Das Vorkano-Team  ");
    Laufschrift_Laenge = Laufschrift_Text.size();
    Laufschrift_Pos = 1;
    tmrLaufschrift.start();

    // The options, the window settings and the kept text.
    Einstellungen_laden();

    filDatei->setPattern(QStringLiteral("*.txt;*.rtf;*.doc;*.htm;*.html;*.pdf"));

    if (!loadCharacters())
        return;
    Sprachen_installierte(this);
    Sprache_anwenden(this); // the restored language reaches the characters now that they exist

    lblDatum->setText(QDate::currentDate().toString(QStringLiteral(" dd.MM.yy")));
    // Time, then date, each only while "Options" key "20" is 1.
    skipOnError([] {
        Uhrzeit_ansagen();
        Datum_ansagen();
    });

    // Word documents are read by a converter program; without one, .doc files are not offered.
    Word_vorhanden = !QStandardPaths::findExecutable(QStringLiteral("antiword")).isEmpty();
    if (!Word_vorhanden)
        filDatei->setPattern(QStringLiteral("*.txt;*.rtf;*.htm;*.html;*.pdf"));

    Zeichenzaehlen();
}

namespace
{
std::function<void()> g_endProgram;
bool g_quitWhenUnloaded = false;
} // namespace

void frmLesen::setEndProgramForTesting(std::function<void()> end)
{
    g_endProgram = std::move(end);
}

bool frmLesen::loadCharacters()
{
    enum Stage { PeedyStage, MikuStage, General } stage = PeedyStage;
    try {
        Agent1 = new AgentControl(this);
        Agent2 = new AgentControl(this);
        peedy = Agent1->Characters().Load(QStringLiteral("peedy"), QStringLiteral("peedy.acs"));
        stage = MikuStage;
        miku = Agent2->Characters().Load(QStringLiteral("Miku"), QStringLiteral("Miku.acs"));
        connect(Agent1, &AgentControl::AudioOutputStatusChanged, this, &frmLesen::AudioOutputStatusChanged);
        for (AgentControl *control : {Agent1, Agent2}) {
            connect(control, &AgentControl::Click, this, [this] {
                if (menuItem("mnuPause")->isEnabled())
                    mnuPause_Click();
            });
            connect(control, &AgentControl::DblClick, this, [this] { mnuStop_Click(1); });
            connect(control, &AgentControl::Shown, this, [] { Figur_anzeigen(); });
        }
        Figur_anzeigen();
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                              : QRect(0, 0, 1024, 768);
        for (AgentCharacter *c : {peedy, miku}) {
            c->setLeft(screen.width() / 2);
            c->setTop(screen.height() / 2);
        }
        if (frmOptionen().optMann()) {
            lblSprecher->setText(QStringLiteral("Peedy"));
            peedy->Show();
            peedy->MoveTo(m_spec.peedyPosition.x(), m_spec.peedyPosition.y());
        } else {
            lblSprecher->setText(QStringLiteral("Miku"));
            miku->Show();
        }
        return true;
    } catch (const AgentError &e) {
        failLoad(stage == PeedyStage ? 1 : stage == MikuStage ? 2 : 0, e.number, e.description);
    } catch (const std::exception &e) {
        failLoad(stage == PeedyStage ? 1 : stage == MikuStage ? 2 : 0, 0, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void frmLesen::failLoad(int which, int number, const QString &description)
{
    QStringList lines;
    lines << QStringLiteral("Das Programm vermisst eine wichtige Komponente... ");
    if (which == 1)
        lines << QStringLiteral("Wir müssen die Datei - Peedy.exe - nochmals installieren!");
    else if (which == 2)
        lines << QStringLiteral("Wir müssen die Datei - Miku.exe - nochmals installieren!");
    lines << QStringLiteral("Das Programm wird nun dieses Modul - nochmals installieren!")
          << QStringLiteral("Sollte der Fehler weiterhin auftreten, führen Sie die gesamte ")
          << QStringLiteral("Installation - bitte nochmals aus!");
    MsgBox(this, lines.join(QStringLiteral("\r\n")), QMessageBox::Critical);
    MsgBox(this, QStringLiteral("Hier die Kurzbeschreibung des Fehlers:\r\n") + description +
                     QStringLiteral("\r\nFehler-Nr.: ") + QString::number(number));
    Installation_pruefen();
    // The program ends at once: no window is unloaded and nothing is saved.
    m_loadFailed = true;
    m_unloaded = true;
    if (m_start)
        m_start->deleteLater();
    if (g_endProgram)
        g_endProgram();
    else
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void frmLesen::Zeichenzaehlen()
{
    lblZeichen->setText(QString::number(txtAnzeige->Text().size()) + QStringLiteral(" Zeichen"));
}

void frmLesen::txtAnzeige_Change()
{
    Lesetext = txtAnzeige->Text();
    lblZeichen->setText(QString::number(Lesetext.size()) + QStringLiteral(" Zeichen"));
}

void frmLesen::Timer3_Timer()
{
    const QString now = lblCopyright->text();
    if (now == creditLine())
        lblCopyright->setText(websiteAddress());
    else if (now == websiteAddress())
        lblCopyright->setText(contactAddress());
    else if (now == contactAddress())
        lblCopyright->setText(creditLine());
}

void frmLesen::tmrLaufschrift_Timer()
{
    if (Laufschrift_Pos <= Laufschrift_Laenge)
        setWindowTitle(windowTitle() + Laufschrift_Text.at(Laufschrift_Pos - 1));
    ++Laufschrift_Pos;
    if (Laufschrift_Pos > Laufschrift_Laenge) {
        tmrLaufschrift.stop();
        Laufschrift_Pos = 1;
    }
}

void frmLesen::registerMenuCommand(const QString &control, std::function<void()> command)
{
    QAction *a = m_menuItems.value(control);
    Q_ASSERT(a);
    a->setProperty("vk_built", true);
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [command] { command(); });
}

void frmLesen::registerToolbarCommand(const QString &key, std::function<void()> command)
{
    QAction *a = m_toolbarButtons.value(key);
    if (!a)
        return; // the key does not exist in this layout
    a->setProperty("vk_built", true);
    a->setEnabled(true);
    m_toolbarCommands.insert(key, std::move(command));
}

bool frmLesen::isBuilt(const QString &control) const
{
    const QAction *a = m_menuItems.value(control);
    return a && a->property("vk_built").toBool();
}

void frmLesen::Toolbar1_ButtonClick(const QString &key)
{
    const auto it = m_toolbarCommands.constFind(key);
    if (it == m_toolbarCommands.constEnd())
        return;
    try {
        it.value()();
    } catch (const std::exception &) {
        // a failing command ends the dispatch without a message
    }
}

void frmLesen::MenuMain_Click(int index)
{
    if (index == 1) {
        const bool entries = mnuDokumente->actions().size() > 2;
        menuItem("mnuPlatzi")
            ->setText(entries ? QStringLiteral("&Dokumentenspeicher leeren!")
                              : QStringLiteral("&Dokumentenspeicher ist leer!"));
        menuItem("mnuPlatz(0)")->setVisible(entries);
    }
    applyEditMenuStates(this, !QApplication::clipboard()->text().isEmpty());
}

void frmLesen::installCommands()
{
    for (int i = 0; i < MenuMain.size(); ++i)
        connect(MenuMain[i], &QMenu::aboutToShow, this, [this, i] { MenuMain_Click(i + 1); });

    // Edit menu: the items put text on the clipboard without emptying it first, and count its words.
    for (int i = 1; i <= 4; ++i)
        registerMenuCommand(QStringLiteral("MenuBearbeiten(%1)").arg(i), [this, i] { editCommand(i); });
    registerMenuCommand("Menuauswaehlen(5)", [this] {
        Countdown_Stop();
        txtAnzeige->setFocus();
        txtAnzeige->setSelStart(0);
        txtAnzeige->setSelLength(txtAnzeige->Text().size());
    });
    registerMenuCommand("mnuLoeschen_der_Zwischenablage", [this] {
        QApplication::clipboard()->clear();
        menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(false);
        ZW_Woerter();
    });
    registerMenuCommand("mnuStop(9)", [this] { mnuStop_Click(1); });
    installWindowCommands();
    registerMenuCommand("mnuOptionen", [this] { mnuOptionen_Click(this); });
    registerMenuCommand("mnuFontset", [this] {
        mnuStop_Click(1);
        Fontset_aufrufen();
    });
    registerToolbarCommand("Fontset", [this] { Fontset_aufrufen(); });
    registerMenuCommand("mnuEinfuehrung", [this] { mnuEinfuehrung_Click(); });
    registerMenuCommand("mnuSofortLesen", [this] { mnuSofortLesen_Click(); });

    // Toolbar keys of the edit commands.
    registerToolbarCommand("Neu", [this] {
        txtAnzeige->setText(QString());
        lblWorte->setText(QStringLiteral("Worte"));
        lblLesezeit->setText(QStringLiteral("? min"));
    });
    registerToolbarCommand("Löschen", [this] { txtAnzeige->setSelText(QString()); });
    registerToolbarCommand("Löschen der Zwischenablage", [this] {
        QApplication::clipboard()->clear();
        menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(false);
    });
    auto toolbarCopy = [this](bool cut) {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(RichTextBox::fromCrLf(txtAnzeige->SelText()));
        if (cut)
            txtAnzeige->setSelText(QString());
        if (isBuilt("mnuZur_Zwischenablage_hinzufuegen"))
            menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(true);
    };
    registerToolbarCommand("Ausschneiden", [toolbarCopy] { toolbarCopy(true); });
    registerToolbarCommand("Kopieren", [toolbarCopy] { toolbarCopy(false); });
    registerToolbarCommand("Einfügen", [this] { Zwischenablage_einfuegen(); });
    registerToolbarCommand("Lesezeit", [this] { Text_Woerter(); });
    registerToolbarCommand("Stop", [this] { mnuStop_Click(1); });
    registerToolbarCommand("Einstellungen", [this] { mnuOptionen_Click(this); });

    connect(cmdStop, &QPushButton::clicked, this, [this] { ALLES_STOP(); });
    cmdStop->setEnabled(true);

    // Right button: the edit menu as a popup, with the same item states as from the menu bar.
    txtAnzeige->setContextMenuPolicy(Qt::NoContextMenu);
    connect(txtAnzeige, &RichTextBox::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &pos) {
                if (button != Qt::RightButton)
                    return;
                MenuMain_Click(2);
                MenuMain[1]->popup(txtAnzeige->viewport()->mapToGlobal(pos));
            });
}

void frmLesen::editCommand(int index)
{
    QClipboard *cb = QApplication::clipboard();
    switch (index) {
    case 1:
        cb->setText(RichTextBox::fromCrLf(txtAnzeige->SelText()));
        txtAnzeige->setSelText(QString());
        ZW_Woerter();
        break;
    case 2:
        cb->setText(RichTextBox::fromCrLf(txtAnzeige->SelText()));
        ZW_Woerter();
        break;
    case 3:
        Zwischenablage_einfuegen();
        break;
    case 4:
        txtAnzeige->setSelText(QString());
        break;
    }
    if (isBuilt("mnuZur_Zwischenablage_hinzufuegen"))
        menuItem("mnuZur_Zwischenablage_hinzufuegen")->setEnabled(true);
}

void frmLesen::Zwischenablage_einfuegen()
{
    // Plain text only; with neither text nor rich text on the clipboard nothing happens.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || (!data->hasText() && !data->hasFormat(QStringLiteral("text/rtf")) &&
                  !data->hasFormat(QStringLiteral("text/richtext"))))
        return;
    txtAnzeige->setSelText(RichTextBox::toCrLf(data->text()));
}

void frmLesen::Countdown_Stop()
{
    countdownlesen->Countdown_Stop();
}

void frmLesen::cmdRedim_Click()
{
    absatzlesen->cmdRedim_Click();
}

void frmLesen::mnuPause_Click()
{
    absatzlesen->mnuPause_Click();
}

void frmLesen::setChkDauerlesen(bool ticked)
{
    if (m_chkDauerlesen == ticked)
        return;
    m_chkDauerlesen = ticked;
    satzlesen->chkDauerlesen_Click();
}

void frmLesen::cmdEnde_Click()
{
    // The full stop: no reading mode may start speech again during the exit delay.
    m_exitCommand = true;
    ALLES_STOP();
    Timer2.start();
}

void frmLesen::MenuDatei_Click(int index)
{
    Countdown_Stop();
    if (index != 1)
        return;
    m_exitCommand = true;
    ALLES_STOP();
    Timer2.start();
    // Goodbye from the active speaker; queued, the window unloads meanwhile.
    try {
        if (lblSprecher->text() == QLatin1String("Peedy")) {
            if (peedy) {
                peedy->setBalloonStyle(17694733);
                peedy->Speak(QStringLiteral("Tschüß!"));
                peedy->Hide();
            }
        } else if (miku) {
            miku->Speak(QStringLiteral("Auf Wiedersehen. Bis zum \\emp\\nächsten Mal!"));
            miku->Hide();
        }
    } catch (const std::exception &) {
    }
}

void frmLesen::menuHilfe_Click(int)
{
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showTopic();
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void frmLesen::mnuWebsite_Click()
{
    QDesktopServices::openUrl(QUrl(URL->text()));
}

void frmLesen::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmLesen::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Closed without an exit command (the close box): all reading and speech end with the window,
    // before the save dialog, so that no reading mode goes on behind it.
    if (!m_exitCommand)
        ALLES_STOP();
    Timer5.stop();
    Speichern_der_Einstellungen();
    Timer1.stop();
    Timer3.stop();
    tmrLaufschrift.stop();
    if (m_help)
        m_help->close();
    frmSofortlesen::entladen();
    unloadWindows();
    if (m_start)
        m_start->deleteLater();
    try {
        if (peedy)
            peedy->Hide();
        if (miku)
            miku->Hide();
    } catch (const std::exception &) {
    }
    farewell();
}

void frmLesen::farewell()
{
    // The characters outlive the window until their queues are done (a goodbye, then Hide), at most a
    // few seconds; then the program ends if this window was its main window.
    QList<AgentControl *> controls;
    for (AgentControl *c : {Agent1, Agent2})
        if (c) {
            c->setParent(nullptr);
            controls << c;
        }
    QPointer<AgentCharacter> p(peedy), m(miku);
    peedy = miku = nullptr;
    Agent1 = Agent2 = nullptr;
    const bool quit = g_quitWhenUnloaded;
    auto *poll = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        const bool busy = (p && p->pendingRequests() > 0) || (m && m->pendingRequests() > 0);
        if (busy && elapsed->elapsed() < 5000)
            return;
        poll->stop();
        poll->deleteLater();
        delete elapsed;
        qDeleteAll(controls);
        if (quit)
            QCoreApplication::quit();
    });
    poll->start();
}

void frmLesen::setQuitWhenUnloaded(bool quit)
{
    g_quitWhenUnloaded = quit;
}

bool frmLesen::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseMove) {
        const bool background = watched == centralWidget();
        if (background && m_spec.backgroundMoveResetsWebsite && fraWebsite)
            fraWebsite->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
        if (watched == fraWebsite || watched == URL) {
            if (fraWebsite)
                fraWebsite->setStyleSheet(
                    QStringLiteral("QFrame { background: %1; }").arg(bgr(0xC0FFFF).name()));
        }
        const bool hides = m_spec.backgroundMoveHidesList
                               ? (background || watched == lblWorte || watched == lblLesezeit)
                               : (watched == Toolbar1 || watched == lblZeichen || watched == lblSprecher);
        if (hides)
            Combo1->setVisible(false);
    } else if (t == QEvent::MouseButtonRelease && (watched == fraWebsite || watched == URL)) {
        mnuWebsite_Click();
        return true;
    } else if (t == QEvent::MouseButtonPress && watched == picAnzeige &&
               static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The frame takes the right button as the field does, except in the Maxi layout while the
        // field is disabled.
        if (!(m_spec.frameIgnoresMouseWhenDisabled && !txtAnzeige->isEnabled())) {
            MenuMain_Click(2);
            MenuMain[1]->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        }
        return true;
    } else if (t == QEvent::MouseButtonRelease && watched == lblSprecher) {
        lblSprecher_Click();
    } else if (t == QEvent::MouseButtonRelease && qobject_cast<QLabel *>(watched)) {
        statusLabelClicked(static_cast<QLabel *>(watched));
    } else if (t == QEvent::KeyPress && watched == menuBar() &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The menu bar takes this Esc to let go of the keyboard; it stops speech all the same.
        ALLES_STOP();
    } else if (t == QEvent::KeyRelease && watched == txtAnzeige) {
        Zeilennummer();
    } else if (t == QEvent::Paint && watched == centralWidget()) {
        QPainter p(centralWidget());
        const QRect r = centralWidget()->rect();
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(18, 18, 24));
        g.setColorAt(1, QColor(0, 0, 0));
        p.fillRect(r, g);
        p.setPen(QColor(255, 255, 255, 10));
        for (int x = -r.height(); x < r.width(); x += 14)
            p.drawLine(x, r.height(), x + r.height(), 0);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vk
