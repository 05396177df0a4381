// Building the main window: its controls, menus and toolbar from the layout table.

#include "app/frmlesen.h"

#include <QDate>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "app/globals.h"
#include "app/schriftart.h"
#include "platform/controlcolors.h"
#include "platform/filelists.h"
#include "platform/icons.h"
#include "platform/instantbutton.h"
#include "platform/menustyle.h"
#include "platform/field/richtextbox.h"
#include "reading/programselection.h"
#include "reading/sprachen.h"

namespace vk
{

namespace
{

// The menu shows ESC as part of the caption text, set off by spaces, because the Escape shortcut
// itself belongs to cmdStop. If the menu item held the same shortcut in this window, Qt would find
// it ambiguous and trigger neither.
QString stopCaption()
{
    return QStringLiteral("&Stop") + QString(10, ' ') + QStringLiteral("------>") + QString(4, ' ') +
           QStringLiteral("\"ESC\"");
}

// One row per toolbar key. The key must equal the entry in the layout's toolbar list character for
// character. A null picture means that the layout supplies it.
struct ToolKey {
    const char *key, *tooltip, *picture;
};
// The order of the rows has no effect, since the layout's list decides the order on the toolbar.
// The trailing space in "Zwischenablage " is part of the key and has to stay, because the lookup
// compares whole strings.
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

// The text colour goes into the style sheet as a colour name, so a later palette change would not
// show; recolour such a label through its sheet.
void styleStatusLabel(QLabel *l, quint32 colour, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: black; color: %1; border: 1px solid #808080; }")
                         .arg(colorFromBgr(colour).name()));
}

} // namespace

// Creates a menu entry and files it under its control name, by which menuItem() finds it. Names
// must be unique: a second insert under the same name would replace the first, whose action would
// stay in the menu but could no longer be looked up.
QAction *frmLesen::addItem(QMenu *menu, const QString &control, const QString &caption,
                           const QKeySequence &shortcut)
{
    QAction *a = menu->addAction(caption);
    // Without a shortcut the action gets no key at all, as with mnuTipps. With one, the key works
    // anywhere in the active window while the action is enabled, without the menu being open.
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

// Has to run before buildToolbar(), which uses the central widget, the path of dirVerzeichnis and
// cmdEnde made here.
void frmLesen::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("background"));
    // With tracking on, mouse moves reach the event filter even while no button is held down.
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);
    // One size per layout: a fixed border without a maximise button, which would only add empty space.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The call is qualified because frmLesen::layout() hides the QWidget method and returns the
    // layout kind instead. The constraint ties the window to its size hint, so the fixed size
    // given to the central widget below decides how large the window is.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Client area: the window's width, and enough height for every control.
    const QRect &pic = m_spec.picAnzeige;
    // QRect::bottom() is the last row inside the rectangle, not the one after it. A lower control
    // with top 100 and height 200 has bottom 299, which gives a height of 305 and leaves five free
    // rows below it.
    const int clientHeight = qMax(pic.bottom(), m_spec.filDatei.bottom()) + 6;
    central->setFixedSize(m_spec.window.width(), clientHeight);

    picAnzeige = new QFrame(central);
    picAnzeige->setObjectName(QStringLiteral("picAnzeige"));
    picAnzeige->setGeometry(pic);
    picAnzeige->setFrameShape(m_spec.picBorder ? QFrame::Box : QFrame::NoFrame);
    picAnzeige->setAutoFillBackground(true);
    // The selector names this one frame. A plain QFrame rule would also reach the text field
    // inside it, which is a QFrame by inheritance. 8454143 is 0x80FFFF; read as blue, green, red
    // it gives #ffff80, the same background that the field gets below.
    picAnzeige->setStyleSheet(
        QStringLiteral("QFrame#picAnzeige { background: %1; }").arg(colorFromBgr(8454143).name()));
    picAnzeige->installEventFilter(this);

    txtAnzeige = new RichTextBox(picAnzeige);
    txtAnzeige->setObjectName(QStringLiteral("txtAnzeige"));
    // These coordinates are relative to picAnzeige, the field's parent, not to the window.
    txtAnzeige->setGeometry(m_spec.txtAnzeige);
    txtAnzeige->setStyleSheet(QString());
    {
        QFont f(m_spec.textFontName);
        f.setPointSizeF(m_spec.textFontSize);
        setFieldFont(txtAnzeige, f);
        txtAnzeige->setBackColor(colorFromBgr(8454143));
        // The background is fixed, so the text colour is fixed too; otherwise a dark system theme
        // could put light text on light yellow.
        QPalette p = txtAnzeige->palette();
        p.setColor(QPalette::Text, Qt::black);
        txtAnzeige->setPalette(p);
    }
    connect(txtAnzeige, &RichTextBox::Change, this, &frmLesen::txtAnzeige_Change);
    txtAnzeige->installEventFilter(this);
    // Moving the mouse over the text also closes the language list, which has no other closing
    // step in this function.
    connect(txtAnzeige, &RichTextBox::MouseMove, this, [this] {
        Combo1->setVisible(false);
        Markierter_Text = txtAnzeige->SelText();
    });
    // The move event comes before the field has updated its selection; every selection change
    // (mouse, keyboard, select all) refreshes the buffer once the field has it. The selections that
    // reading modes and stops make are not the user's and leave the buffer alone.
    connect(txtAnzeige, &QTextEdit::selectionChanged, this, [this] {
        if (!ProgramSelection::active())
            Markierter_Text = txtAnzeige->SelText();
    });

    dirVerzeichnis = new DirListBox(central);
    dirVerzeichnis->setGeometry(m_spec.dirVerzeichnis);
    setBackColor(dirVerzeichnis, 0);
    setForeColor(dirVerzeichnis, 65535);
    filDatei = new FileListBox(central);
    filDatei->setGeometry(m_spec.filDatei);
    setBackColor(filDatei, 4194304);
    setForeColor(filDatei, 16777215);
    // The lists form a chain: a new drive sets the folder list (connected in buildToolbar()), and
    // a new folder sets the file list.
    connect(dirVerzeichnis, &DirListBox::Change, this, [this] { filDatei->setPath(dirVerzeichnis->Path()); });
    // The folder list got its starting path before the connection existed, so the file list is
    // brought into line once by hand.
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

    // Gives a status label its place, tip, colours and event filter. A label passed in as the last
    // argument is styled as it is and keeps its own text; the caption is used only when a new
    // label is created.
    auto makeStatus = [&](const QString &caption, const QString &tip, const QRect &r, quint32 colour,
                          bool bold, QLabel *l = nullptr) {
        if (!l)
            l = new QLabel(caption, central);
        l->setGeometry(r);
        l->setToolTip(tip);
        styleStatusLabel(l, colour, bold);
        // QLabel has no clicked signal, so mouse events on these labels are watched through the
        // window's event filter.
        l->installEventFilter(this);
        l->setMouseTracking(true);
        return l;
    };
    lblDatum = makeStatus("Datum", "Datum ansagen", m_spec.lblDatum, 0xC0FFFF, true);
    lblUhrzeit = makeStatus("Uhrzeit", "Uhrzeit ansagen", m_spec.lblUhrzeit, 0xC0FFFF, true);
    lblSprecher = makeStatus("Sprecher", "Sprecher wechseln", m_spec.lblSprecher, 0xC0C0FF, true);
    // Created ahead of the helper call, because the helper would make a plain QLabel and this one
    // must report changes of its caption.
    lblSprache = new ChangeLabel(QStringLiteral("DEUTSCH"), central);
    makeStatus("DEUTSCH", "Ausgabesprache wechseln", m_spec.lblSprache, 0x80FFFF, true, lblSprache);
    lblZeichen = makeStatus("Zeichen", "Zeichen zählen", m_spec.lblZeichen, 0xFFFFFF, true);
    lblWorte = makeStatus("Worte", "Wörter zählen", m_spec.lblWorte, 0xFFFFFF, false);
    lblLesezeit = makeStatus("? min", "Lesezeit", m_spec.lblLesezeit, 0xFFFFFF, false);

    Combo1 = new QComboBox(central);
    // The list takes the same rectangle as lblSprache. As the later sibling it lies on top, so it
    // covers the label whenever it is made visible.
    Combo1->setGeometry(m_spec.lblSprache);
    Combo1->setVisible(false);
    installSprachliste(this);

    cmdStop = new QPushButton(m_spec.stopCaption, central);
    cmdStop->setGeometry(m_spec.cmdStop);
    setButtonColors(cmdStop, colorFromBgr(0xC0C0FF), Qt::black);
    // Must follow the setting of the button's text: QAbstractButton::setText() replaces the
    // shortcut with the mnemonic from the new text, or clears it. Code that changes this caption
    // later has to set Escape again.
    cmdStop->setShortcut(QKeySequence(Qt::Key_Escape)); // the Cancel button
    cmdStop->setEnabled(false);                         // stopping comes with the speaking commands
    clickAtOnceOnShortcut(cmdStop);

    // In layouts with the button on the toolbar it has no parent at first, and so no owner, until
    // buildToolbar() moves it into a box there.
    cmdEnde = new QPushButton(m_spec.endeCaption, m_spec.endeOnToolbar ? nullptr : central);
    setButtonColors(cmdEnde, colorFromBgr(0x808000), Qt::white);
    // On the toolbar only the size is settled here; buildToolbar() works out the position inside
    // the box.
    if (!m_spec.endeOnToolbar)
        cmdEnde->setGeometry(m_spec.cmdEnde);
    else
        cmdEnde->setFixedSize(m_spec.cmdEnde.size());
    connect(cmdEnde, &QPushButton::clicked, this, &frmLesen::cmdEnde_Click);
    clickAtOnceOnShortcut(cmdEnde);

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
    // Only prepared here, not started, unlike Timer1, Timer3 and Timer5.
    tmrLaufschrift.setInterval(100);
    connect(&tmrLaufschrift, &QTimer::timeout, this, &frmLesen::tmrLaufschrift_Timer);
    Timer5.setInterval(1000);
    // Fires once, a second after the window is built, unless it is started again.
    Timer5.setSingleShot(true);
    connect(&Timer5, &QTimer::timeout, this, &frmLesen::Timer5_Timer);
    Timer5.start();
    // Closes the window half a second after something starts it; nothing in this function does.
    // The timer repeats, so it is stopped before close(): otherwise further ticks could ask for
    // closing again while the first close is under way or after it was refused.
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
    // The order matters, since the menus are addressed by number: index 1 is the first entry here.
    MenuMain = {datei, bearbeiten, optionen, hilfe};

    addItem(datei, "mnOeffnen", "&Öffnen", Qt::Key_F3);
    addItem(datei, "mnuSpeichern", "&Speichern", Qt::Key_F4);
    mnuDokumente = datei->addMenu(QStringLiteral("Do&kumente"));
    mnuDokumente->setObjectName(QStringLiteral("mnuDokumente"));
    addItem(mnuDokumente, "mnuPlatzi", "&Dokumentenspeicher ist leer!");
    // The hidden separator is entered in the table by hand because addItem() makes only captioned
    // items. That lets it be found as mnuPlatz(0) like the other entries.
    QAction *platz0 = mnuDokumente->addSeparator();
    platz0->setVisible(false);
    m_menuItems.insert(QStringLiteral("mnuPlatz(0)"), platz0);
    addItem(datei, "mnuDrucken", "&Drucken", Qt::CTRL | Qt::Key_D);
    datei->addSeparator();
    addItem(datei, "mnuSofortLesen", "&Sofortlesen", Qt::Key_F8);
    datei->addSeparator();
    addItem(datei, "MenuDatei(1)", "&Beenden", Qt::CTRL | Qt::Key_F4);
    // Registration follows addItem(), which leaves the item disabled. Only this command, the help
    // item and the website item are registered in this function; the rest stay disabled until
    // their commands are registered.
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
    // The doubled ampersand shows as a single one; a lone one would mark the next character as
    // mnemonic.
    addItem(hilfe, "mnuTipps", "&Tipps && Tricks");
    hilfe->addSeparator();
    addItem(hilfe, "mnuLaudatio", "&Laudatio");
    // The key depends on the layout; an empty one leaves the item without a shortcut.
    addItem(hilfe, "menuInfo(2)", "&Info", m_spec.infoShortcut);
    for (QMenu *menu : {datei, bearbeiten, optionen, hilfe})
        giveKeysRoom(menu);
}

// Needs buildControls() to have run. The bar is an ordinary child of the central widget, placed by
// coordinates rather than by addToolBar(), so the main window's layout neither moves it nor
// reserves room for it.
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
    // Set before the connection below is made, so that choosing the starting drive cannot send the
    // folder list away from its current path.
    drvLaufwerk->setDrive(dirVerzeichnis->Path());
    connect(drvLaufwerk, &DriveListBox::Change, this,
            [this] { dirVerzeichnis->setPath(drvLaufwerk->Drive()); });
    Toolbar1->addWidget(driveBox);
    // The drive box is one widget but stands for all the leading separators, so null entries hold
    // their places in the numbering. With 26 of them, the first entry of the layout's list gets
    // index 27.
    for (int i = 0; i < kLeadingSeparators; ++i)
        m_toolbarOrder.append(nullptr);

    // Each entry of the layout's list, separators included, takes exactly one place in
    // m_toolbarOrder, so its index follows from its position in the list.
    for (const QString &key : m_spec.toolbar) {
        if (key == QLatin1String("|")) {
            m_toolbarOrder.append(Toolbar1->addSeparator());
            continue;
        }
        const ToolKey *tk = nullptr;
        for (const ToolKey &k : kToolKeys)
            if (key == QString::fromUtf8(k.key))
                tk = &k;
        // Every key in a layout needs a row in kToolKeys. The assertion checks this in debug
        // builds only, so try each layout in one after changing either side.
        Q_ASSERT(tk);
        QString picture = tk->picture ? QString::fromUtf8(tk->picture) : QString();
        // These two pictures differ by layout and replace whatever the table holds.
        if (key == QLatin1String("Satzweise"))
            picture = m_spec.satzweisePicture;
        else if (key == QLatin1String("Countdown"))
            picture = m_spec.countdownPicture;
        QAction *a = Toolbar1->addAction(toolbarIcon(picture), QString());
        a->setToolTip(QString::fromUtf8(tk->tooltip));
        a->setData(key);
        // Keeps the picture's name with the action, as a QIcon cannot be asked for it.
        a->setProperty("pictureKey", picture);
        a->setEnabled(false);
        // Qt flips the checked state on each click before triggered is emitted, so the button
        // stays pressed in until the next click or until code unchecks it.
        if (key == QLatin1String("Pause"))
            a->setCheckable(true);
        // The key is captured by value, so each button keeps its own copy after the loop has moved
        // on.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_toolbarButtons.insert(key, a);
        m_toolbarOrder.append(a);
    }

    // The expanding spacer takes up the free width and pushes what follows to the right edge.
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
        URL->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(colorFromBgr(0xC00000).name()));
        // The label fills the whole frame and so receives the mouse first; the filter on the frame
        // alone would not see events sent to the label.
        URL->installEventFilter(this);
        Toolbar1->addWidget(fraWebsite);
    } else {
        // The address label exists but is hidden in the smaller layouts.
        URL = new QLabel(websiteAddress(), Toolbar1);
        URL->hide();
    }
    if (m_spec.endeOnToolbar) {
        auto *box = new QWidget(Toolbar1);
        // Six extra pixels and the offset of 3 below leave a margin of three on both sides.
        // Vertically the button is centred: a box of 24 and a button of 18 give a top of 3.
        box->setFixedSize(m_spec.cmdEnde.width() + 6, twips(360));
        cmdEnde->setParent(box);
        cmdEnde->move(3, (box->height() - cmdEnde->height()) / 2);
        // setParent() hides a widget, so the button has to be shown again explicitly.
        cmdEnde->show();
        Toolbar1->addWidget(box);
    }
}

// Indexes count from 1. The result is null for 0, for an index past the end and for the places
// under the drive list, so callers must check it; a separator further along returns its own
// action.
QAction *frmLesen::toolbarButtonAt(int index) const
{
    return (index >= 1 && index <= m_toolbarOrder.size()) ? m_toolbarOrder.at(index - 1) : nullptr;
}

} // namespace vk
