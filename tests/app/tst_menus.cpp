// The main window's command surface: which menu items can be used, the shortcuts that follow the same
// states at the moment they are pressed, paste, the clipboard commands and the mouse on the field.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QtTest>

#include "app/frmlesen.h"
#include "platform/field/richtextbox.h"

#include "../reading/windowtest.h"

using namespace vk;

namespace
{
// The items whose state follows the clipboard, the selection and the caret.
const QStringList kClipboardItems = {"MenuBearbeiten(3)", "mnuLoeschen_der_Zwischenablage",
                                     "mnuZwischenablage_lesen(7)"};
const QStringList kSelectionItems = {"MenuBearbeiten(1)", "MenuBearbeiten(2)", "MenuBearbeiten(4)",
                                     "mnuMarkierung_lesen(6)"};
const QStringList kCaretItems = {"mnuvor_Cursor_auswaehlen", "mnulies_vor_Cursor"};
// Kept out of the lists because it depends on two conditions at once: statesOnOpening() expects it
// enabled when there is both clipboard text and a selection.
const QString kQuoteItem = QStringLiteral("mnuZur_Zwischenablage_hinzufuegen");
} // namespace

// Most tests get a real frmLesen from makeWindow(), provoke a state by emitting aboutToShow() or
// by triggering an item, key or click, then read the result from the menu items, the field, the
// word label or the recorded speech requests. The window is held in m_window so that cleanup() can
// close it even after a failed check has left the test early.
class TestMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env.setUp(&m_boxes); }
    // Qt Test runs this before each test function and again before each data row. The clipboard
    // outlives the window, so without the clearing a row without clipboard text could find that of
    // the row before.
    void init()
    {
        m_boxes.clear();
        WindowTestEnvironment::resetOptions();
        QApplication::clipboard()->clear();
    }
    void cleanup() { WindowTestEnvironment::closeWindow(m_window); }

    void statesOnOpening_data();
    void statesOnOpening();
    void shortcutsFollowTheStateOfNow();
    void emptyRecentDocuments();
    void pasteInsertsPlainTextOnly();
    void pasteWithOnlyAPictureChangesNothing();
    void clearingTheClipboardCountsOnlyFromTheMenu();
    void middleClickReadsTheSentenceAtTheCaret();
    void everyItemAndKeyHasItsCommand_data();
    void everyItemAndKeyHasItsCommand();
    void keyNamesKeepClearOfTheEdge();

private:
    frmLesen *makeWindow(const QString &text);
    void waitIdle();
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
};

// Returns with speech at rest, so requests recorded later belong to the test's own action. If the
// wait times out, the test is marked as failed.
frmLesen *TestMenus::makeWindow(const QString &text)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    m_window->txtAnzeige->setText(text);
    waitIdle();
    return m_window;
}

void TestMenus::waitIdle()
{
    // The macro leaves the enclosing function with a plain return on failure, which is why the
    // wait sits in a void function. All three conditions must hold at the same poll.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->peedy->pendingRequests() == 0 &&
                                 m_window->miku->pendingRequests() == 0 && m_window->AudioOutputStatus() == 0,
                             20000);
}

// The menu column counts from 1, MenuMain from 0: row "clipboard only" opens MenuMain[0]. Between
// them the rows open all four menus from 1 to 4.
void TestMenus::statesOnOpening_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("menu"); // every top-level menu applies the same rules
    QTest::newRow("nothing, caret 0") << false << false << 0 << 2;
    QTest::newRow("clipboard only") << true << false << 0 << 1;
    QTest::newRow("selection only") << false << true << 4 << 3;
    QTest::newRow("both, caret inside") << true << true << 4 << 2;
    QTest::newRow("caret inside, nothing else") << false << false << 6 << 4;
}

void TestMenus::statesOnOpening()
{
    QFETCH(bool, clipboard);
    QFETCH(bool, selection);
    QFETCH(int, caret);
    QFETCH(int, menu);
    frmLesen *w = makeWindow(QStringLiteral("Eins zwei drei."));
    if (clipboard)
        QApplication::clipboard()->setText(QStringLiteral("Ablage"));
    // The start goes first, the length then extends from it: with caret 4 and length 4 the
    // characters 4 to 7 of "Eins zwei drei." are selected.
    w->txtAnzeige->setSelStart(caret);
    if (selection)
        w->txtAnzeige->setSelLength(4);
    // Wrong states first, so only the opening can have set them right.
    for (const QStringList &group : {kClipboardItems, kSelectionItems, kCaretItems})
        for (const QString &item : group)
            w->menuItem(item)->setEnabled(!w->menuItem(item)->isEnabled());
    // Emitting the signal runs what is connected to the opening of the menu without putting a
    // popup on the screen.
    emit w->MenuMain[menu - 1]->aboutToShow();

    for (const QString &item : kClipboardItems)
        QCOMPARE(w->menuItem(item)->isEnabled(), clipboard);
    for (const QString &item : kSelectionItems)
        QCOMPARE(w->menuItem(item)->isEnabled(), selection);
    for (const QString &item : kCaretItems)
        QCOMPARE(w->menuItem(item)->isEnabled(), caret != 0);
    // True in the row "both, caret inside" alone.
    QCOMPARE(w->menuItem(kQuoteItem)->isEnabled(), clipboard && selection);
}

void TestMenus::shortcutsFollowTheStateOfNow()
{
    frmLesen *w = makeWindow(QStringLiteral("Ein Satz. Noch ein Satz."));
    // Qt matches a menu item's shortcut in the active window, so F11 below would go nowhere
    // without this.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->txtAnzeige->setFocus();
    // Opened with an empty clipboard and the caret at 0: F11 and Ctrl+R are disabled then.
    w->txtAnzeige->setSelStart(0);
    emit w->MenuMain[1]->aboutToShow();
    QVERIFY(!w->menuItem("mnuZwischenablage_lesen(7)")->isEnabled());
    QVERIFY(!w->menuItem("mnulies_vor_Cursor")->isEnabled());

    // Without opening the menu again, the keys follow the clipboard and the caret.
    QApplication::clipboard()->setText(QStringLiteral("Aus der Ablage."));
    // "Ein Satz." has nine characters, so the caret stands right behind the first full stop and
    // there is text before it to read.
    w->txtAnzeige->setSelStart(9);
    QVERIFY(w->menuItem("mnuZwischenablage_lesen(7)")->isEnabled());
    QVERIFY(w->menuItem("mnulies_vor_Cursor")->isEnabled());

    // Watching must begin before the key press, or the request it causes would go unrecorded.
    Requests r;
    r.watch(w->peedy);
    QTest::keyClick(w->txtAnzeige, Qt::Key_F11);
    // The requests are joined with blanks, so the text is looked for across all of them. It does
    // not occur in the field and so must come from the clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(r.spoken().join(u' ').contains(QStringLiteral("Aus der Ablage.")), 10000);
    w->ALLES_STOP();
    waitIdle();

    // And back: with the caret at 0 again Ctrl+R is refused.
    w->txtAnzeige->setSelStart(0);
    QVERIFY(!w->menuItem("mnulies_vor_Cursor")->isEnabled());
}

void TestMenus::emptyRecentDocuments()
{
    frmLesen *w = makeWindow(QString());
    // The state a list with entries leaves behind; opening the empty menu must put it right.
    w->menuItem("mnuPlatzi")->setText(QStringLiteral("&Dokumentenspeicher leeren!"));
    w->menuItem("mnuPlatz(0)")->setVisible(true);
    emit w->MenuMain[0]->aboutToShow();
    QCOMPARE(w->menuItem("mnuPlatzi")->text(), QStringLiteral("&Dokumentenspeicher ist leer!"));
    QVERIFY(!w->menuItem("mnuPlatz(0)")->isVisible());
}

void TestMenus::pasteInsertsPlainTextOnly()
{
    frmLesen *w = makeWindow(QStringLiteral("AB"));
    // The clipboard takes ownership of the object in setMimeData(), so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b fett} normal}"));
    data->setText(QStringLiteral("fett normal"));
    QApplication::clipboard()->setMimeData(data);
    // The caret between A and B shows that the text goes in at the caret and replaces nothing.
    w->txtAnzeige->setSelStart(1);
    w->menuItem("MenuBearbeiten(3)")->trigger();
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Afett normalB"));
    // No formatting came with it.
    w->txtAnzeige->setSelStart(2);
    // Selects the "e" of "fett" (A is 0, f is 1, e is 2), a letter that the RTF version marks as
    // bold.
    w->txtAnzeige->setSelLength(1);
    QVERIFY(!w->txtAnzeige->SelBold());
}

void TestMenus::pasteWithOnlyAPictureChangesNothing()
{
    frmLesen *w = makeWindow(QStringLiteral("Bleibt."));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    w->txtAnzeige->setSelStart(3);
    // Selects "ib". A paste that removed the selection before finding no text would leave "Blet.".
    w->txtAnzeige->setSelLength(2);
    w->menuItem("MenuBearbeiten(3)")->setEnabled(true); // the toolbar key has no state at all
    w->toolbarButton(QStringLiteral("Einfügen"))->trigger();
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Bleibt."));
}

// Both ways empty the clipboard, but the word count in lblWorte goes to 0 through the menu item
// and stays at 3 through the toolbar key.
void TestMenus::clearingTheClipboardCountsOnlyFromTheMenu()
{
    frmLesen *w = makeWindow(QStringLiteral("Text"));
    QApplication::clipboard()->setText(QStringLiteral("eins zwei drei"));
    w->ZW_Woerter();
    QCOMPARE(w->lblWorte->text(), QStringLiteral("3"));

    w->toolbarButton(QStringLiteral("Löschen der Zwischenablage"))->trigger();
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QCOMPARE(w->lblWorte->text(), QStringLiteral("3")); // the toolbar key leaves the count

    // The first half left the clipboard empty, and the menu item's state follows the clipboard, so
    // text is put back and the menu opened before the trigger.
    QApplication::clipboard()->setText(QStringLiteral("eins zwei drei"));
    emit w->MenuMain[1]->aboutToShow();
    w->menuItem("mnuLoeschen_der_Zwischenablage")->trigger();
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QCOMPARE(w->lblWorte->text(), QStringLiteral("0"));
    QVERIFY(!w->menuItem(kQuoteItem)->isEnabled());
}

void TestMenus::middleClickReadsTheSentenceAtTheCaret()
{
    frmLesen *w = makeWindow(QStringLiteral("Erster Satz. Zweiter Satz. Dritter Satz."));
    // "Erster Satz." and the blank fill positions 0 to 12, so 13 is the Z of the second sentence.
    w->txtAnzeige->setSelStart(13);
    Requests r;
    r.watch(w->peedy);
    // cursorRect() is in viewport coordinates, so the events go to the viewport. Clicking exactly
    // at the caret makes mouse position and caret name the same sentence.
    const QPoint at = w->txtAnzeige->cursorRect().center();
    QTest::mousePress(w->txtAnzeige->viewport(), Qt::MiddleButton, {}, at);
    QTest::mouseRelease(w->txtAnzeige->viewport(), Qt::MiddleButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(!r.spoken().isEmpty(), 10000);
    QVERIFY2(r.spoken().first().contains(QStringLiteral("Zweiter Satz.")), qPrintable(r.spoken().first()));
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    // Stops the speech before cleanup() closes the window.
    w->ALLES_STOP();
}

void TestMenus::everyItemAndKeyHasItsCommand_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("Maxi") << Layout::Maxi;
    QTest::newRow("Midi") << Layout::Midi;
    QTest::newRow("Mini") << Layout::Mini;
}

// The window is built but not shown, as the test looks at its items and not at their states. A
// missing item ends the test at once, while items without a command are collected so that one run
// names them all.
void TestMenus::everyItemAndKeyHasItsCommand()
{
    QFETCH(Layout, layout);
    m_window = new frmLesen(layout);
    const QStringList items = {
        "mnOeffnen", "mnuSpeichern", "mnuPlatzi", "mnuDrucken", "mnuSofortLesen", "MenuDatei(1)",
        "MenuBearbeiten(1)", "MenuBearbeiten(2)", "MenuBearbeiten(3)", "MenuBearbeiten(4)", "mnuSuchen",
        "mnuLoeschen_der_Zwischenablage", "mnuZur_Zwischenablage_hinzufuegen", "Menuauswaehlen(5)",
        "mnuvor_Cursor_auswaehlen", "mnunachCursor_auswaehlen", "mnulies_vor_Cursor", "mnuLesen_ab_Cursor",
        "mnuMarkierung_lesen(6)", "mnuDauerlesefunktion", "mnuCountdownlesefunktion",
        "mnuZwischenablage_lesen(7)", "mnuVorlesen(8)", "mnuPause", "mnuStop(9)", "mnuOptionen", "mnuFontset",
        "mnuFarben", "menuHilfe(1)", "mnuEinfuehrung", "mnuWebsite", "mnuTipps", "mnuLaudatio", "menuInfo(2)"};
    QStringList inert;
    for (const QString &item : items) {
        QVERIFY2(m_window->menuItem(item), qPrintable(item));
        if (!m_window->isBuilt(item))
            inert << item;
    }
    // The "|" entries are skipped, having no button to look up. A button without the property
    // yields an invalid QVariant, which reads as false, so it counts as inert.
    for (const QString &key : m_window->spec().toolbar)
        if (key != QLatin1String("|") && !m_window->toolbarButton(key)->property("vk_built").toBool())
            inert << key;
    QVERIFY2(inert.isEmpty(), qPrintable(inert.join(u", ")));
}

// Grabbed as shown, every menu of the main window ends its key names well before its right edge.
void TestMenus::keyNamesKeepClearOfTheEdge()
{
    makeWindow(QString());
    for (QAction *title : m_window->menuBar()->actions()) {
        auto *menu = title->menu();
        QVERIFY(menu);
        // The menu has to be really laid out and exposed, since both the grab and actionGeometry()
        // depend on it.
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage shot = menu->grab().toImage();
        const int wanted = 3 * menu->fontMetrics().averageCharWidth(); // three characters at least
        for (QAction *item : menu->actions()) {
            if (item->shortcut().isEmpty() || !item->isVisible())
                continue;
            // The item's rows without the frame's top and bottom lines.
            const QRect band = menu->actionGeometry(item).intersected(shot.rect().adjusted(0, 3, 0, -3));
            // The background is sampled two pixels in from the left at mid-height and compared
            // with every other pixel of the row.
            const QColor back = shot.pixelColor(band.left() + 2, band.center().y());
            // Adds up the differences of the three channels: 20 in each makes 60 and still counts
            // as background, 21, 20 and 20 make 61 and count as ink. This keeps faint shading out.
            const auto differs = [&back](const QColor &c) {
                return qAbs(c.red() - back.red()) + qAbs(c.green() - back.green()) +
                           qAbs(c.blue() - back.blue()) >
                       60;
            };
            const auto inkAt = [&](int x) {
                for (int y = band.top(); y <= band.bottom(); ++y)
                    if (differs(shot.pixelColor(x, y)))
                        return true;
                return false;
            };
            // Walks inwards from the right over the frame's columns until the background begins.
            // In a grab 200 wide with one frame column, edge goes from 199 to 198.
            int edge = shot.width() - 1; // the first column inside the menu's frame
            while (edge > band.left() && differs(shot.pixelColor(edge, band.center().y())))
                --edge;
            int ink = edge; // the last column of the key name
            while (ink > band.left() && !inkAt(ink))
                --ink;
            // With edge at 198 and the last ink in column 170 the gap is 28, enough for an average
            // character width of 7, where 21 are wanted.
            QVERIFY2(edge - ink >= wanted,
                     qPrintable(QStringLiteral("%1: %2 pixels to the edge, %3 wanted")
                                    .arg(item->shortcut().toString(QKeySequence::NativeText))
                                    .arg(edge - ink)
                                    .arg(wanted)));
        }
        menu->hide();
    }
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it for
// the slots to be found.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
