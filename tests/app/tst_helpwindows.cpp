// The find, tips, about and acknowledgements windows, opened from the main window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>
#include <QtTest>

#include "app/frminfo.h"
#include "app/frmlaudatio.h"
#include "app/frmlesen.h"
#include "app/frmsuchen.h"
#include "app/frmtip.h"
#include "app/globals.h"
#include "app/schriftart.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

#include "../reading/windowtest.h"

using namespace vk;

// Drives the main window through its menu, toolbar and about line and checks the small windows
// that come up, found as children of the main window or through frmInfo::instance(). A test that
// needs a main window gets it from makeWindow(), which stores it in m_window for cleanup() to
// close. Settings, Tipps_angefordert and the tips file have to be set before makeWindow(), because
// the load decides there whether the tips window appears. Windows are deleted late, so tests hold
// a QPointer or poll with QTRY_VERIFY until they are gone.
class TestHelpWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row too, so the rows of a table share no
    // window or option.
    void init();
    void cleanup();

    void findRule_data();
    void findRule();
    void findFromCaret();
    void findNothingPutsCaretAtStart();
    void findTakesSelection();
    void findEmptyCloses();
    void findOpensOnce();
    void findShowsMatchesFarBelow();

    void tipsShownAtLoad();
    void tipsStayOverTheMainWindow();
    void tipsSwitchedOff();
    void tipsBoxStoresAtOnce();
    void tipsEscPressesOk();
    void tipsWindowManagerCannotClose();
    void tipsFileLines();
    void tipsEmptyFile();
    void tipsMissingFile();
    void randomTipCoversAll();
    void shippedTipsFile();

    void aboutShowsGradientAndVersion();
    void aboutCreditsScroll();
    void aboutClosesAfter26Seconds();
    void aboutClosesOnKeyOrClick_data();
    void aboutClosesOnKeyOrClick();
    void aboutModalFromMenuModelessFromAboutLine();

    void laudatioIsReadOnly();

private:
    frmLesen *makeWindow(const QString &text = QString());
    frmTip *openTip() const;
    QString writeTips(const QByteArray &content);
    WindowTestEnvironment m_env;
    // Lives as long as the test object, so paths handed out by writeTips() stay valid for the
    // whole run.
    QTemporaryDir m_files;
    // Null until the first makeWindow(). cleanup() passes it to closeWindow() even after tests
    // without a window, such as findRule().
    frmLesen *m_window = nullptr;
};

void TestHelpWindows::initTestCase()
{
    m_env.setUp();
    Aufloesung_Maxi = true;
}

void TestHelpWindows::init()
{
    WindowTestEnvironment::resetOptions();
    // Leaves the key missing rather than set to a default: tipsShownAtLoad() relies on that to
    // tell "nothing stored" from a stored value.
    DeleteSetting(kOptions, QStringLiteral("Show Tips at Startup"));
    // The tips menu item sets this global. Left true, it would bring up the tips window in a later
    // test even with tips switched off.
    Tipps_angefordert = false;
    // Gives two tips; the line break at the end adds no third. Tests that need another file set it
    // again before makeWindow().
    frmTip::setTipsFileForTesting(writeTips("Erster Tipp\nZweiter Tipp\n"));
}

void TestHelpWindows::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
    // The about window is reached through a global instance that outlives close() for a moment.
    // Waiting here keeps the next test from getting the old window instead of a new one.
    QTRY_VERIFY(!frmInfo::instance());
}

QString TestHelpWindows::writeTips(const QByteArray &content)
{
    // A new name per call, so a file written by init() is not overwritten when the test itself
    // writes another.
    static int n = 0;
    const QString path = m_files.filePath(QStringLiteral("tips%1.txt").arg(++n));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    // The destructor of f flushes and closes the file on return, so the content is on disk before
    // the caller uses the path.
    return path;
}

// When this returns, a tips window due at load already exists as a child but may not be visible
// yet. Tests that need it on the screen poll isVisible().
frmLesen *TestHelpWindows::makeWindow(const QString &text)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    m_window->txtAnzeige->setText(text);
    return m_window;
}

frmTip *TestHelpWindows::openTip() const
{
    // Null means the window is deleted, not just hidden, so !openTip() is a stronger check than
    // isVisible() being false.
    return m_window ? m_window->findChild<frmTip *>() : nullptr;
}

// The rule in numbers: positions count from 0, the search begins one character after selStart, and
// -1 means no hit. In the first row the caret is at 4, so "Haus" at 4 is passed over and the one
// at 8 is returned.
void TestHelpWindows::findRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("found");
    QTest::newRow("hit at the caret is skipped") << "abcdHausHaus"
                                                 << "Haus" << 4 << 8;
    QTest::newRow("hit after the caret") << "Das Haus"
                                         << "Haus" << 0 << 4;
    // The smallest caret is 0, so the search begins at 1 at the earliest and a hit at 0 stays out
    // of reach.
    QTest::newRow("hit at 0 is never found") << "Haus"
                                             << "Haus" << 0 << -1;
    QTest::newRow("case counts") << "Das Haus"
                                 << "haus" << 0 << -1;
    // The "s" at 3 lies behind the caret at 4; the search does not wrap round to the start.
    QTest::newRow("caret at the end") << "Haus"
                                      << "s" << 4 << -1;
    QTest::newRow("one after the caret") << "aab"
                                         << "ab" << 0 << 1;
    // The break is matched as the two characters CR and LF, just as they stand in the text.
    QTest::newRow("over a line break") << "ab\r\ncd"
                                       << "b\r\nc" << 0 << 1;
    // A plain string search would find an empty pattern right at its start position; here it
    // counts as no hit.
    QTest::newRow("empty search") << "abc"
                                  << "" << 0 << -1;
}

void TestHelpWindows::findRule()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(int, selStart);
    QFETCH(int, found);
    QCOMPARE(naechsterFund(text, what, selStart), found);
}

void TestHelpWindows::findFromCaret()
{
    frmLesen *w = makeWindow(QStringLiteral("abcdHaus und Haus und Haus"));
    // Puts the caret exactly on the first "Haus", which starts at 4. The others start at 13 and
    // 22, so the first search has to land on 13.
    w->txtAnzeige->setSelStart(4);
    w->menuItem("mnuSuchen")->trigger();
    auto *find = w->findChild<frmSuchen *>();
    QVERIFY(find && find->isVisible());
    QCOMPARE(find->windowTitle(), QStringLiteral("Text suchen: "));
    QCOMPARE(find->cmdFindNext->text(), QStringLiteral("&Suche starten "));
    find->txtSuchtext->setText(QStringLiteral("Haus"));
    QTest::keyClick(find->txtSuchtext, Qt::Key_Return); // Enter searches too
    QCOMPARE(w->txtAnzeige->SelStart(), 13);
    QCOMPARE(w->txtAnzeige->SelLength(), 4);
    QCOMPARE(find->cmdFindNext->text(), QStringLiteral("&Suche weiter"));
    // The next search goes on from the start of the selection, not its end: from 13 it begins at
    // 14 and reaches 22.
    find->cmdFindNext->click();
    QCOMPARE(w->txtAnzeige->SelStart(), 22);
    QVERIFY(find->isVisible()); // stays open
}

void TestHelpWindows::findNothingPutsCaretAtStart()
{
    frmLesen *w = makeWindow(QStringLiteral("Haus und Maus"));
    // The only "Haus" is at 0, behind this caret, so the first search fails and moves the caret
    // from 5 to 0.
    w->txtAnzeige->setSelStart(5);
    w->toolbarButton(QStringLiteral("Suchen"))->trigger();
    auto *find = w->findChild<frmSuchen *>();
    QVERIFY(find);
    find->txtSuchtext->setText(QStringLiteral("Haus"));
    find->cmdFindNext_Click();
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    // From the start the hit at the first character is still skipped.
    find->cmdFindNext_Click();
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    find->txtSuchtext->setText(QStringLiteral("haus"));
    find->cmdFindNext_Click();
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
}

void TestHelpWindows::findTakesSelection()
{
    frmLesen *w = makeWindow(QStringLiteral("Maus Haus Maus Haus"));
    // Selects the "Haus" at 5. It becomes the search text, and as the search begins at 6 the next
    // hit is the one at 15, not the selection itself.
    w->txtAnzeige->setSelStart(5);
    w->txtAnzeige->setSelLength(4);
    w->menuItem("mnuSuchen")->trigger();
    auto *find = w->findChild<frmSuchen *>();
    QCOMPARE(find->txtSuchtext->text(), QStringLiteral("Haus"));
    find->cmdFindNext_Click();
    QCOMPARE(w->txtAnzeige->SelStart(), 15);
    QCOMPARE(w->txtAnzeige->SelText(), QStringLiteral("Haus"));
}

void TestHelpWindows::findEmptyCloses()
{
    frmLesen *w = makeWindow(QStringLiteral("Haus"));
    w->txtAnzeige->setSelStart(2);
    w->menuItem("mnuSuchen")->trigger();
    // QPointer turns null when the window is deleted, which the wait below needs; a plain pointer
    // would dangle.
    QPointer<frmSuchen> find = w->findChild<frmSuchen *>();
    find->txtSuchtext->clear();
    find->cmdFindNext_Click();
    QTRY_VERIFY(!find);
    // The caret stays at 2: an empty search closes the window without taking the "nothing found"
    // path, which would have set it to 0.
    QCOMPARE(w->txtAnzeige->SelStart(), 2);
}

void TestHelpWindows::findOpensOnce()
{
    frmLesen *w = makeWindow(QStringLiteral("Haus Haus"));
    w->menuItem("mnuSuchen")->trigger();
    auto *find = w->findChild<frmSuchen *>();
    find->txtSuchtext->setText(QStringLiteral("Haus"));
    find->cmdFindNext_Click();
    w->txtAnzeige->setSelStart(0);
    // With the window still open the menu item reuses it, so the search text and the "weiter"
    // caption from the first search remain.
    w->menuItem("mnuSuchen")->trigger();
    QCOMPARE(w->findChildren<frmSuchen *>().size(), 1);
    QCOMPARE(find->txtSuchtext->text(), QStringLiteral("Haus"));
    QCOMPARE(find->cmdFindNext->text(), QStringLiteral("&Suche weiter"));
}

void TestHelpWindows::findShowsMatchesFarBelow()
{
    // 1200 lines that wrap to two in the window's field: each match found is drawn in the field's view,
    // although only the first lines were laid out when the search began. A first line of narrow dots
    // makes the field guess the lines below shorter than they are.
    QString text = QString(1500, u'.') + QStringLiteral("\r\n");
    // Numbers are padded to four digits, so "Zeile 0500" matches one line only and no longer
    // number contains it.
    for (int i = 1; i <= 1200; ++i)
        text += QStringLiteral("Zeile %1: Das ist eine Testzeile mit etwas Text fuer den Druck.\r\n")
                    .arg(i, 4, 10, QLatin1Char('0'));
    frmLesen *w = makeWindow(text);
    RichTextBox *field = w->txtAnzeige;
    setFieldFont(field, QFont(QStringLiteral("Arial"), 20)); // the font the settings give at first
    QVERIFY(QTest::qWaitForWindowExposed(w));
    field->setFocus();
    // Searches only run forward, so the caret has to start at the top for the three hits to be
    // reached in rising order.
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    field->viewport()->repaint();
    w->menuItem("mnuSuchen")->trigger();
    auto *find = w->findChild<frmSuchen *>();
    for (const QString &what :
         {QStringLiteral("Zeile 0500"), QStringLiteral("Zeile 1000"), QStringLiteral("Zeile 1200")}) {
        find->txtSuchtext->setText(what);
        QTest::keyClick(find->txtSuchtext, Qt::Key_Return);
        QCOMPARE(field->SelText(), what);
        field->viewport()->repaint();
        QApplication::processEvents();
        const QRect caret = field->caretRect();
        // The selection alone could be right while the view shows other lines, so the caret must
        // also lie inside the visible part.
        QVERIFY2(field->viewport()->rect().contains(caret), qPrintable(what));
        // What is drawn there is the match's line, the second of two.
        const int shown = field->cursorForPosition(caret.center()).position();
        // The document counts a line break as one character while SelStart() counts CR LF as two.
        // Without toCrLfPos() the two would be 500 or more apart this far down.
        QCOMPARE(field->GetLineFromChar(field->toCrLfPos(shown)), field->GetLineFromChar(field->SelStart()));
        // Each line has 65 characters, so offset 60 falls in its last word. A line number one
        // higher there proves that the line wraps and that GetLineFromChar() counts wrapped rows.
        QCOMPARE(field->GetLineFromChar(field->SelStart() + 60),
                 field->GetLineFromChar(field->SelStart()) + 1);
    }
}

void TestHelpWindows::tipsShownAtLoad()
{
    makeWindow();
    QTRY_VERIFY(openTip() && openTip()->isVisible());
    frmTip *tip = openTip();
    QCOMPARE(tip->windowTitle(), QStringLiteral("Tipps und Tricks"));
    QVERIFY(tip->chkLoadTipsAtStartup->isChecked());
    QVERIFY(QStringList({"Erster Tipp", "Zweiter Tipp"}).contains(tip->lblTipText->text()));
    // Showing it is no choice of the user: nothing is stored.
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("leer")),
             QStringLiteral("leer"));
    // The box is still ticked, and it is OK that writes the "1".
    tip->cmdOK->click();
    QTRY_VERIFY(!openTip());
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("1"));
}

// The tips window comes up with the main window's load; it is shown only once the main window is
// on the screen, so that the window manager keeps it over the main window, not under it.
void TestHelpWindows::tipsStayOverTheMainWindow()
{
    struct ShowWatch : QObject {
        bool tipShown = false, ownerVisible = false;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Only the first Show of a tips window counts; later ones would come when the main
            // window is visible anyway.
            if (e->type() == QEvent::Show && qobject_cast<frmTip *>(o) && !tipShown) {
                tipShown = true;
                ownerVisible = static_cast<QWidget *>(o)->parentWidget()->isVisible();
            }
            // Passes each event on, so watching changes nothing.
            return false;
        }
    } watch;
    // A filter on the application sees events of every object, including a tips window not yet
    // created. It has to be in place before makeWindow().
    qApp->installEventFilter(&watch);
    frmLesen *w = makeWindow();
    QTRY_VERIFY(openTip() && openTip()->isVisible());
    qApp->removeEventFilter(&watch);
    frmTip *tip = openTip();
    QVERIFY(watch.tipShown);
    QVERIFY(watch.ownerVisible);
    // The transient parent is what a window manager goes by to keep one window over another.
    QCOMPARE(tip->windowHandle()->transientParent(), w->windowHandle());
}

void TestHelpWindows::tipsSwitchedOff()
{
    SaveSetting(kOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    frmLesen *w = makeWindow();
    QVERIFY(!openTip());
    // From the menu it comes all the same, with its box ticked; OK switches tips on again.
    w->menuItem("mnuTipps")->trigger();
    QVERIFY(Tipps_angefordert);
    QTRY_VERIFY(openTip() && openTip()->isVisible());
    frmTip *tip = openTip();
    QVERIFY(tip->chkLoadTipsAtStartup->isChecked());
    // The box is ticked on opening although "0" is stored; opening alone must not write the
    // setting.
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("0"));
    // A second request while the window is open must not make a second one.
    w->menuItem("mnuTipps")->trigger();
    QCOMPARE(w->findChildren<frmTip *>().size(), 1);
    tip->cmdOK_Click();
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("1"));
}

void TestHelpWindows::tipsBoxStoresAtOnce()
{
    makeWindow();
    frmTip *tip = openTip();
    tip->chkLoadTipsAtStartup->click();
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("0"));
    // OK with the box unticked stores nothing more.
    tip->cmdOK->click();
    QTRY_VERIFY(!openTip());
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("0"));
    // Closed by hand because the next makeWindow() overwrites m_window, and cleanup() would then
    // no longer reach this first window.
    WindowTestEnvironment::closeWindow(m_window);
    makeWindow();
    QVERIFY(!openTip());
}

void TestHelpWindows::tipsEscPressesOk()
{
    // Tips are stored as off but requested, so the window comes up while the setting is "0". A "1"
    // afterwards can only come from OK's own code, since merely closing would leave "0".
    SaveSetting(kOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    Tipps_angefordert = true;
    makeWindow();
    frmTip *tip = openTip();
    QVERIFY(tip);
    QTest::keyClick(tip, Qt::Key_Escape);
    QTRY_VERIFY(!openTip());
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("1"));
}

void TestHelpWindows::tipsWindowManagerCannotClose()
{
    SaveSetting(kOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    Tipps_angefordert = true;
    makeWindow();
    QPointer<frmTip> tip = openTip();
    QVERIFY(tip);
    QTRY_VERIFY(tip->isVisible());
    // Alt+F4 or the title bar: the window manager's request is refused, so only OK ends the window.
    QCloseEvent request;
    // Marks the request as coming from the window system, which sets it apart from a close() made
    // by the program.
    QSpontaneKeyEvent::setSpontaneous(&request);
    qApp->notify(tip, &request); // as the window system delivers it (sendEvent would clear the mark)
    QVERIFY(!request.isAccepted());
    // Runs any pending deleteLater() now. Without it a window already marked for deletion would
    // still pass the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tip && tip->isVisible());
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("0"));
    tip->cmdOK->click();
    QTRY_VERIFY(!tip);
    QCOMPARE(GetSetting(kOptions, QStringLiteral("Show Tips at Startup")), QStringLiteral("1"));
}

void TestHelpWindows::tipsFileLines()
{
    frmTip tip(nullptr);
    // Mixes CR LF and LF and leaves out the last line break; "vier" still counts, which makes four
    // tips with the empty line.
    QVERIFY(tip.LoadTips(writeTips("eins\r\n\r\ndrei\nvier")));
    QCOMPARE(tip.tipCount(), 4); // the empty line is a tip too
    QVERIFY(!tip.LoadTips(QString()));
    QVERIFY(!tip.LoadTips(m_files.filePath(QStringLiteral("fehlt.txt"))));
    // A directory exists as a path but cannot be read as tips, so it fails like a missing file.
    QVERIFY(!tip.LoadTips(m_files.path()));
}

void TestHelpWindows::tipsEmptyFile()
{
    frmTip::setTipsFileForTesting(writeTips(""));
    makeWindow();
    QTRY_VERIFY(openTip() && openTip()->isVisible());
    frmTip *tip = openTip();
    QCOMPARE(tip->lblTipText->text(), QString());
    // Next has no tip to choose from here; the label stays blank and no message for a missing file
    // appears.
    tip->cmdNextTip->click();
    QCOMPARE(tip->lblTipText->text(), QString());
}

void TestHelpWindows::tipsMissingFile()
{
    // writeTips() only makes names of the form tipsN.txt, so no such file is in this directory.
    frmTip::setTipsFileForTesting(m_files.filePath(QStringLiteral("TIPOFDAY.TXT")));
    makeWindow();
    QTRY_VERIFY(openTip() && openTip()->isVisible());
    frmTip *tip = openTip();
    const QString message = tip->lblTipText->text();
    QVERIFY(
        message.startsWith(QStringLiteral("Die Datei TIPOFDAY.TXT wurde nicht gefunden? \r\n\r\nWenn Sie")));
    QVERIFY(message.endsWith(QStringLiteral("stellen Sie diese bitte wieder her. ")));
    QCOMPARE(tip->lblTipText->font().pointSize(), 8);
    // With nothing loaded, Next must leave the message standing.
    tip->cmdNextTip->click();
    QCOMPARE(tip->lblTipText->text(), message);
}

void TestHelpWindows::randomTipCoversAll()
{
    frmTip tip(nullptr);
    QVERIFY(tip.LoadTips(writeTips("a\nb\nc\nd\n")));
    QSet<QString> seen;
    // With four equally likely tips, the chance that 400 draws miss a given one is 0.75 to the
    // power of 400, about 1 in 10^50, so the test does not fail by chance.
    for (int i = 0; i < 400; ++i) {
        tip.ShowRandomTip();
        // Tip numbers count from 1. A fifth would mean that the final line break was taken for a
        // tip.
        QVERIFY(tip.currentTip() >= 1 && tip.currentTip() <= 4);
        seen.insert(tip.lblTipText->text());
    }
    QCOMPARE(seen, (QSet<QString>{"a", "b", "c", "d"}));
}

void TestHelpWindows::shippedTipsFile()
{
    QFile f(QStringLiteral(SOURCE_DIR "/resources/TIPOFDAY.TXT"));
    // Opened without the Text flag, so a CR would reach the check below instead of being removed
    // on some platforms.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    int tips = 0;
    for (const QString &l : lines) {
        QVERIFY2(!l.contains(u'\r'), "one tip per line, LF only");
        tips += !l.trimmed().isEmpty();
    }
    QVERIFY(tips >= 20);
    QCOMPARE(lines.last(), QString()); // no empty tip at the end but the final line break
    // Splitting after the final line break leaves one empty entry. A second would be a blank line
    // inside the file, which LoadTips() counts as a tip.
    QCOMPARE(lines.count(QString()), 1);
}

void TestHelpWindows::aboutShowsGradientAndVersion()
{
    frmLesen *w = makeWindow();
    w->menuItem("menuInfo(2)")->trigger();
    frmInfo *info = frmInfo::instance();
    QVERIFY(info && info->isVisible());
    QCOMPARE(info->Label2->text(), QStringLiteral("Vorkano VX"));
    QCOMPARE(info->Label3->text(), QStringLiteral("Version 3.16"));
    // Blue is the high byte here and red the low one, the reverse of QRgb, so 0xFF0000 is the
    // "Blau" selected in the list.
    QCOMPARE(info->gradientColour(), 0xFF0000u);
    QCOMPARE(info->lstColors->count(), 7);
    QCOMPARE(info->lstColors->currentItem()->text(), QStringLiteral("Blau"));
    QVERIFY(!info->Picture2->isVisible());
    const QImage shot = info->grab().toImage();
    // Samples the left side near the top and just above the strip. Both points are a few pixels
    // off the ends of the gradient, hence the tolerances of 40 and 200 instead of exact black and
    // full blue.
    const QColor top = shot.pixelColor(3, 3), bottom = shot.pixelColor(3, info->Picture1->y() - 3);
    QVERIFY2(top.blue() < 40 && top.red() == 0 && top.green() == 0, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() == 0 && bottom.green() == 0, qPrintable(bottom.name()));
}

void TestHelpWindows::aboutCreditsScroll()
{
    makeWindow();
    frmInfo *info = frmInfo::zeigen(m_window, false);
    // From here the line moves only when the test calls Timer1_Timer(), so the steps can be
    // counted exactly.
    info->Timer1.stop();
    QCOMPARE(info->Timer1.interval(), 100);
    QCOMPARE(info->label1LeftTwips(), 0);
    info->Timer1_Timer();
    info->Timer1_Timer();
    QCOMPARE(info->label1LeftTwips(), -100);
    // There are 15 twips to a pixel: -100 / 15 is -6.67, rounded down to -7.
    QCOMPARE(info->Label1->x(), -7); // 100 twips, whole pixels towards the left
    // Once wholly off the strip it comes in again at the right edge.
    const int width = info->Label1->width() * 15;
    int steps = 2;
    // Runs while the position keeps falling and ends when it rises, which is the jump to the right
    // edge. Counting starts at 2 for the two steps made above.
    for (int before = -100; info->label1LeftTwips() <= before; ++steps) {
        before = info->label1LeftTwips();
        info->Timer1_Timer();
    }
    // It jumped at the first step that put its left edge beyond minus its width.
    QCOMPARE(steps, width / 50 + 1);
    QCOMPARE(info->label1LeftTwips(), info->Picture1->contentsRect().width() * 15);
    QCOMPARE(info->Label1->x(), info->Picture1->contentsRect().width());
}

void TestHelpWindows::aboutClosesAfter26Seconds()
{
    makeWindow();
    // Disabled by hand so that the check at the end shows that closing the about window enables
    // its owner again.
    m_window->setEnabled(false);
    QPointer<frmInfo> info = frmInfo::zeigen(m_window, false);
    QVERIFY(info->Timer2.isActive());
    QCOMPARE(info->Timer2.interval(), 26000);
    // Restarting replaces the interval; the full 26 seconds would outlast the default wait of
    // QTRY_VERIFY.
    info->Timer2.start(20); // run the 26 seconds fast
    QTRY_VERIFY(!info);
    QVERIFY(m_window->isEnabled());
}

void TestHelpWindows::aboutClosesOnKeyOrClick_data()
{
    // Apart from "key" and "frmInfo", targets are object names that the test looks up with
    // findChild().
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::newRow("key") << "key" << true;
    QTest::newRow("background") << "frmInfo" << true;
    QTest::newRow("title") << "Label2" << true;
    QTest::newRow("version") << "Label3" << true;
    QTest::newRow("strip") << "Picture1" << true;
    QTest::newRow("credits line") << "Label1" << false;
}

void TestHelpWindows::aboutClosesOnKeyOrClick()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);
    makeWindow();
    QPointer<frmInfo> info = frmInfo::zeigen(m_window, false);
    // Holds the credits line still, so what lies under the click does not depend on timing.
    info->Timer1.stop();
    if (target == QLatin1String("key")) {
        QTest::keyClick(info, Qt::Key_A);
    } else {
        QWidget *w = target == QLatin1String("frmInfo") ? info.data() : info->findChild<QWidget *>(target);
        QVERIFY(w);
        QPoint at = w->rect().center();
        if (w == info.data())
            at = QPoint(info->width() - 3, info->Picture1->y() - 1); // under the title's border
        if (w == info->Picture1)
            at = QPoint(info->Picture1->width() - 2, info->Picture1->height() / 2);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    if (closes)
        QTRY_VERIFY(!info);
    else {
        // Gives a deletion that should not happen time to show itself.
        QTest::qWait(50);
        QVERIFY(info);
        // Closed here because cleanup() waits for the instance to go, and the window's own 26
        // seconds would take too long.
        info->close();
    }
}

void TestHelpWindows::aboutModalFromMenuModelessFromAboutLine()
{
    frmLesen *w = makeWindow();
    QTest::mouseClick(w->lblCopyright, Qt::LeftButton);
    frmInfo *info = frmInfo::instance();
    QVERIFY(info && info->isVisible());
    QCOMPARE(info->windowModality(), Qt::NonModal);
    // Open already: the menu brings the same window to the front.
    w->menuItem("menuInfo(2)")->trigger();
    QCOMPARE(frmInfo::instance(), info);
    info->close();
    // Has to finish before the menu is used again: while the old instance exists, the menu only
    // raises it and it would stay modeless.
    QTRY_VERIFY(!frmInfo::instance());
    w->menuItem("menuInfo(2)")->trigger();
    QVERIFY(frmInfo::instance());
    // Modal, yet trigger() has returned with the window open, so the test can go on and close it
    // itself.
    QCOMPARE(frmInfo::instance()->windowModality(), Qt::ApplicationModal);
    frmInfo::instance()->close();
}

void TestHelpWindows::laudatioIsReadOnly()
{
    frmLesen *w = makeWindow();
    w->menuItem("mnuLaudatio")->trigger();
    auto *l = w->findChild<frmLaudatio *>();
    QVERIFY(l && l->isVisible());
    QCOMPARE(l->windowTitle(), QStringLiteral("Laudatio"));
    const QString text = l->Text1L->toPlainText();
    QVERIFY(text.contains(QStringLiteral("pdftotext")));
    QVERIFY(text.contains(QStringLiteral("Kritik")));
    // A widget has keyboard focus only in the active window, so the focus checks need this one
    // activated first.
    QApplication::setActiveWindow(l);
    QTRY_COMPARE(QApplication::activeWindow(), l);
    l->Text1L->setFocus();
    // Focus given to the text is handed on to the OK button.
    QTRY_VERIFY(l->cmdOK->hasFocus());
    QVERIFY(!l->Text1L->hasFocus());
    // Even a field that took input itself keeps its text: typed characters never reach it.
    l->Text1L->setReadOnly(false);
    l->Text1L->setTextInteractionFlags(Qt::TextEditorInteraction);
    // keyClicks() sends straight to the text field whatever has the focus, so this tests the
    // blocking of keys apart from the focus change above.
    QTest::keyClicks(l->Text1L, QStringLiteral("xyz"));
    QTest::keyClick(l->Text1L, Qt::Key_Backspace);
    QCOMPARE(l->Text1L->toPlainText(), text);
    w->menuItem("mnuLaudatio")->trigger();
    QCOMPARE(w->findChildren<frmLaudatio *>().size(), 1);
    l->cmdOK->click();
    QTRY_VERIFY(!w->findChild<frmLaudatio *>());
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
