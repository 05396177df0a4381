/*
 * Runs the main reading window from start to farewell. The constructor builds controls, menus and
 * toolbar, then attaches the three reading modes and calls Form_Load, which restores the settings
 * and loads the two speaking characters. Afterwards timers, menu commands and an event filter
 * drive the window. Closing runs Form_Unload, which saves, closes other windows and leaves the
 * characters to farewell, so that they can finish speaking. m_exitCommand and m_unloaded tell
 * these steps what has already been done.
 */
#include "app/frmlesen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QToolBar>

#include "app/globals.h"
#include "app/menustates.h"
#include "app/schriftart.h"
#include "platform/agent/agentcontrol.h"
#include "platform/filelists.h"
#include "platform/icons.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "platform/skiperrors.h"
#include "reading/absatzlesen.h"
#include "reading/ansagen.h"
#include "reading/countdownlesen.h"
#include "reading/frmsofortlesen.h"
#include "reading/optionen.h"
#include "reading/satzlesen.h"
#include "reading/sprachen.h"
#include "reading/unsichtbar.h"

namespace vk
{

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

// The order matters: Form_Load uses the menu item, toolbar button and labels that the build steps
// create, so it runs after them. The window registers itself early, so that it is the active main
// window while the rest is built.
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

// A newer window may have registered itself in the meantime, so the entry is cleared just when it
// still points here. The watchers are detached in this body because the members they read are
// still alive here.
frmLesen::~frmLesen()
{
    if (activeMainWindow() == this)
        setActiveMainWindow(nullptr);
    delete frmSofortlesen::loaded();
    stopWatchingControls();
}

void frmLesen::stopWatchingControls()
{
    // The reading modes, the documents and the language list watch the controls through event filters
    // and slots that read this window's members. ~QWidget deletes the controls only after those members
    // are gone, and a control being deleted still sends events and signals: so they stop watching now.
    QObjectList watchers{this};
    // Watchers are the window and its direct children that are plain objects; widgets, layouts and
    // actions are left out. Each is then detached from the controls at any depth, both as event
    // filter and as receiver of signals.
    for (QObject *child : children())
        if (!child->isWidgetType() && !qobject_cast<QLayout *>(child) && !qobject_cast<QAction *>(child))
            watchers << child;
    for (QWidget *control : findChildren<QWidget *>())
        for (QObject *watcher : std::as_const(watchers)) {
            control->removeEventFilter(watcher);
            QObject::disconnect(control, nullptr, watcher, nullptr);
        }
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
    // The title starts empty and tmrLaufschrift_Timer adds the letters one by one; the position
    // counts from 1.
    Laufschrift_Laenge = Laufschrift_Text.size();
    Laufschrift_Pos = 1;
    tmrLaufschrift.start();

    // The options, the window settings and the kept text.
    Einstellungen_laden();

    filDatei->setPattern(QStringLiteral("*.txt;*.rtf;*.doc;*.htm;*.html;*.pdf"));

    // On failure failLoad has already set the program to end, so the rest of the loading is
    // skipped.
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

// Replaces the exit in failLoad, so that a test can go on running; an empty function brings the
// normal exit back.
void frmLesen::setEndProgramForTesting(std::function<void()> end)
{
    g_endProgram = std::move(end);
}

bool frmLesen::loadCharacters()
{
    // Remembers how far loading got, for the error text. The value changes after Peedy has loaded,
    // so an error before that calls failLoad with 1, and a failure to load Miku calls it with 2.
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
        // Both start with their left and top edges at the middle of the screen, at 960, 540 on one
        // of 1920 x 1080. Peedy, when chosen, then moves on to the layout's position, while Miku
        // is shown without a move.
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

// The argument which selects the sentence about the missing file: 1 for Peedy, 2 for Miku, 0 for
// none. The number is 0 when the error was not an AgentError.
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
    // Makes a later Form_Unload return at once, so closing the window does not reach the saving
    // step.
    m_unloaded = true;
    if (m_start)
        m_start->deleteLater();
    // exit() does nothing while the event loop is not yet running, and this can happen inside the
    // constructor. The queued call waits until the loop runs and then ends the program with code
    // 1.
    if (g_endProgram)
        g_endProgram();
    else
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void frmLesen::Zeichenzaehlen()
{
    lblZeichen->setText(QString::number(txtAnzeige->TextLength()) + QStringLiteral(" Zeichen"));
}

// The stored function holds the field through a QPointer, so a call after the field is gone gives
// an empty text instead of reading a deleted object.
void frmLesen::txtAnzeige_Change()
{
    // The field's text becomes the text to read; it is built when speech asks for it, not per keystroke.
    Lesetext.follow([field = QPointer<RichTextBox>(txtAnzeige)] { return field ? field->Text() : QString(); });
    Zeichenzaehlen();
}

// Goes round from credit to website to contact and back. A label with another text matches no
// branch and stays as it is.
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

// Adds one letter per tick. With a text of 3 letters the ticks add indexes 0, 1 and 2; the third
// raises the position to 4, which stops the timer and resets the position to 1. An empty text
// stops at the first tick.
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

// Any index stops the countdown; index 1 also ends the program. ALLES_STOP has to come before the
// goodbye, or it would silence it, and m_exitCommand keeps Form_Unload from calling it again while
// the goodbye is still being spoken.
void frmLesen::MenuDatei_Click(int index)
{
    Countdown_Stop();
    if (index != 1)
        return;
    m_exitCommand = true;
    ALLES_STOP();
    Timer2.start();
    // Goodbye from the active speaker; queued, the window unloads meanwhile.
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

// Does its work once, and not at all after failLoad has set m_unloaded. Settings are saved before
// the other windows are unloaded, and farewell comes last because it clears the character pointers
// used just above it.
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
    if (peedy)
        peedy->Hide();
    if (miku)
        miku->Hide();
    farewell();
}

void frmLesen::farewell()
{
    // The characters outlive the window until their queues are done (a goodbye, then Hide), at most a
    // few seconds; then the program ends if this window was its main window.
    QList<AgentControl *> controls;
    for (AgentControl *c : {Agent1, Agent2})
        if (c) {
            // Without a parent the controls are not deleted along with the window; the list
            // captured by the timer's function owns them from here.
            c->setParent(nullptr);
            controls << c;
        }
    // The timer's function outlives this window, so it works on copies: the QPointers turn null if
    // a character is deleted early, and the members are cleared so that the window no longer uses
    // them.
    QPointer<AgentCharacter> p(peedy), m(miku);
    peedy = miku = nullptr;
    Agent1 = Agent2 = nullptr;
    const bool quit = g_quitWhenUnloaded;
    auto *poll = new QTimer;
    auto *elapsed = new QElapsedTimer;
    elapsed->start();
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        // Checked at intervals of 50 ms. A goodbye of 2 seconds ends the wait at the first tick
        // after it; one of 8 seconds is cut off at the first tick from 5000 ms on. Null characters
        // count as done.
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

// farewell copies this value when the window unloads, so it has to be set before the closing
// starts.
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
                    QStringLiteral("QFrame { background: %1; }").arg(colorFromBgr(0xC0FFFF).name()));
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
        // This test stands before the one for labels in general, so a click here runs
        // lblSprecher_Click and not statusLabelClicked.
        lblSprecher_Click();
    } else if (t == QEvent::MouseButtonRelease && qobject_cast<QLabel *>(watched)) {
        statusLabelClicked(static_cast<QLabel *>(watched));
    } else if (t == QEvent::KeyPress && watched == menuBar() &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The menu bar takes this Esc to let go of the keyboard; it stops speech all the same.
        ALLES_STOP();
    } else if (t == QEvent::KeyPress && watched == txtAnzeige) {
        m_fieldTyped = true;
    } else if (t == QEvent::KeyRelease && watched == txtAnzeige) {
        // By the release the field has already handled the key press, so Zeilennummer runs with
        // the caret where the key put it.
        Zeilennummer();
    } else if (t == QEvent::Paint && watched == centralWidget()) {
        QPainter p(centralWidget());
        const QRect r = centralWidget()->rect();
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(18, 18, 24));
        g.setColorAt(1, QColor(0, 0, 0));
        p.fillRect(r, g);
        p.setPen(QColor(255, 255, 255, 10));
        // Each line climbs to the right by the full height, so the first starts that far left of
        // the window to cover the upper left corner. In an area 400 wide and 300 high, x runs from
        // -300 to 386 in steps of 14, giving 50 lines.
        for (int x = -r.height(); x < r.width(); x += 14)
            p.drawLine(x, r.height(), x + r.height(), 0);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vk
