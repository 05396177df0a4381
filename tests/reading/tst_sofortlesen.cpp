/*
 * Drives the window that reads copied text aloud, using a full main window and the real clipboard.
 * init() builds a fresh main window and hooks the request recorder to its character; open() then
 * triggers the menu item, waits for the spoken notice, stops the speech and empties the log, so
 * that a test counts requests from zero. Tests put text or a picture on the clipboard and look at
 * what was asked of the character, at the menu items or at the main window's field. Since reading
 * follows a copy by about a second, checks that nothing more is said wait longer than that.
 * cleanup() verifies that no instant window and no clipboard viewer outlive the main window.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include "app/frmfarben.h"
#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/clipboardchain.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/countdownlesen.h"
#include "reading/frmsofortlesen.h"
#include "reading/optionen.h"
#include "reading/text/ansagetexte.h"

#include "windowtest.h"

using namespace vk;

class TestSofortlesen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingReadsOnlyItsNotice_data();
    void openingReadsOnlyItsNotice();
    void copyReadAfterOneSecond();
    void burstReadOnce();
    void copyDuringReadingIsRead_data();
    void copyDuringReadingIsRead();
    void uncheckedNotReadUntilLesen();
    void nothingToSayLeavesSpeechAlone_data();
    void nothingToSayLeavesSpeechAlone();
    void lesenWithoutTextDisablesItems();
    void mikuReads();
    void textToTheField();
    void quotesShareTheNumbers();
    void closingRestoresAndLeaves();
    void menuRestoresMinimisedWindow();

private:
    // The main window with the instant window open and its notice read.
    frmSofortlesen *open();
    // Goes through the application's clipboard, so the instant window learns of the text the same
    // way as of a user's copy.
    void copy(const QString &text) { QApplication::clipboard()->setText(text); }
    WindowTestEnvironment m_env;
    // Made by init() and closed by cleanup(). A test that closes the window itself must set this
    // to null, because the window is deleted on close.
    frmLesen *m_window = nullptr;
    // One recorder serves all tests, as QtTest runs them on a single object; it has to be emptied
    // and hooked up again for each new window.
    Requests m_peedy;
};

void TestSofortlesen::initTestCase()
{
    m_env.setUp();
}

void TestSofortlesen::init()
{
    WindowTestEnvironment::resetOptions();
    // Stored before the window is built, so that the values are in place whenever this language
    // section is read.
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Peedy"), QStringLiteral("250"));
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Miku"), QStringLiteral("250"));
    // The clipboard outlives a test; without this, text from the previous one would still be
    // there.
    QApplication::clipboard()->clear();
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    // What the previous test's character was asked to say is still in the recorder and would spoil
    // the counts.
    m_peedy.log.clear();
    m_peedy.rawSpoken.clear();
    m_peedy.watch(m_window->peedy);
}

void TestSofortlesen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
    // QtTest runs cleanup() after a failed test too, so this holds for every way out: with the
    // main window gone the instant window is gone, and handle 0 means that nobody is registered as
    // viewer.
    QVERIFY(!frmSofortlesen::loaded());
    QCOMPARE(ClipboardChain::instance().GetClipboardViewer(), ViewerHandle(0));
}

// Returns null when the notice is not requested within 15 seconds. QVERIFY cannot be used in here,
// since it expands to a plain return and this method has a result; callers therefore check the
// pointer.
frmSofortlesen *TestSofortlesen::open()
{
    m_window->menuItem(QStringLiteral("mnuSofortLesen"))->trigger();
    const bool noticeRead =
        QTest::qWaitFor([this] { return m_peedy.spoken().contains(kSofortlesenAnsage.toString()); }, 15000);
    m_window->ALLES_STOP(); // the notice need not be heard to the end
    // Emptied after the stop, so the notice does not count: the first copy a test makes is request
    // number one.
    m_peedy.log.clear();
    return noticeRead ? frmSofortlesen::loaded() : nullptr;
}

void TestSofortlesen::openingReadsOnlyItsNotice_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German notice") << "DEUTSCH";
    QTest::newRow("time otherwise") << "ENGLISCH";
}

// Covers the state right after opening: the notice alone is spoken, the main window is minimised,
// immediate reading is on and a clipboard viewer is registered.
void TestSofortlesen::openingReadsOnlyItsNotice()
{
    QFETCH(QString, language);
    m_window->lblSprache->setText(language);
    // Text that was on the clipboard before the window opened must not be read; the count of one
    // request at the end proves it.
    copy(QStringLiteral("Was vorher da war"));
    frmFarben::zeigen();
    m_window->menuItem(QStringLiteral("mnuSofortLesen"))->trigger();
    QTRY_VERIFY(!frmFarben::instance()); // the colours window closes
    frmSofortlesen *f = frmSofortlesen::loaded();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f->windowTitle(), QStringLiteral("Sofort Lesen "));
    QVERIFY(m_window->isMinimized());
    QVERIFY(f->mnuLies_sofort->isChecked());
    QVERIFY(ClipboardChain::instance().GetClipboardViewer() != 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_peedy.spoken().size(), 1, 15000);
    // For another language the text begins with a time such as 9:05:30: one or more digits, then
    // two groups of exactly two digits.
    if (language == QLatin1String("DEUTSCH"))
        QCOMPARE(m_peedy.spoken().first(), kSofortlesenAnsage.toString());
    else
        QVERIFY2(m_peedy.spoken().first().contains(QRegularExpression(QStringLiteral("^\\d+:\\d\\d:\\d\\d"))),
                 qPrintable(m_peedy.spoken().first()));
    // Longer than the one-second delay after a copy, so a late reading of the earlier clipboard
    // text would show up as a second request.
    QTest::qWait(1500);
    QCOMPARE(m_peedy.spoken().size(), 1);
}

void TestSofortlesen::copyReadAfterOneSecond()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    QElapsedTimer t;
    t.start();
    copy(QStringLiteral("Ein kopierter Satz."));
    // Checked without returning to the event loop: the copy has started the timer by the time
    // setText() is done.
    QVERIFY(f->Timer1.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(m_peedy.spoken(), QStringList{QStringLiteral("Ein kopierter Satz.")}, 10000);
    // 950 ms is one second less 5 %, the margin by which a coarse Qt timer may fire early.
    QVERIFY2(t.elapsed() >= 950, qPrintable(QString::number(t.elapsed())));
    QVERIFY(Markierter_Text.isEmpty());
}

// Fifty copies in a row without an event loop turn between them lead to one request, for the text
// that is on the clipboard when the timer fires: "Kopie 50", not "Kopie 1".
void TestSofortlesen::burstReadOnce()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    for (int i = 1; i <= 50; ++i)
        copy(QStringLiteral("Kopie %1").arg(i));
    QTRY_COMPARE_WITH_TIMEOUT(m_peedy.spoken().size(), 1, 10000);
    QCOMPARE(m_peedy.spoken().first(), QStringLiteral("Kopie 50"));
    QTest::qWait(1500);
    QCOMPARE(m_peedy.spoken().size(), 1);
}

void TestSofortlesen::copyDuringReadingIsRead_data()
{
    QTest::addColumn<QString>("mode");  // what runs when the copy is made
    QTest::addColumn<bool>("viaLesen"); // read through "&Lesen" instead of the timer
    QTest::newRow("countdown F7") << "mnuCountdownlesefunktion" << false;
    QTest::newRow("countdown F7, Lesen") << "mnuCountdownlesefunktion" << true;
    QTest::newRow("sentences F2") << "mnuDauerlesefunktion" << false;
    QTest::newRow("paragraphs F12") << "mnuVorlesen(8)" << false;
    QTest::newRow("a selection, nothing read") << "" << false;
}

// A copy has to take over from whatever is going on. Each row starts a reading mode, or only a
// selection when the mode is empty, then copies and expects exactly one more request.
void TestSofortlesen::copyDuringReadingIsRead()
{
    QFETCH(QString, mode);
    QFETCH(bool, viaLesen);
    frmSofortlesen *f = open();
    QVERIFY(f);
    RichTextBox *field = m_window->txtAnzeige;
    field->setText(QStringLiteral("Der erste Absatz ist lang genug, dass er eine Weile dauert.\r\n"
                                  "Der zweite Absatz.\r\nDer dritte Absatz."));
    // Puts the cursor at the start, so that Shift+End below selects from position 0.
    field->setSelStart(0);
    if (mode.isEmpty()) {
        // The user's own selection: the copy is read, not the selection.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(!Markierter_Text.isEmpty());
    } else {
        m_window->menuItem(mode)->trigger();
        // The copy has to land in the middle of the reading, hence the wait for the first request
        // and the check that it is still being spoken; the long first paragraph leaves time for
        // that.
        QTRY_VERIFY_WITH_TIMEOUT(!m_peedy.spoken().isEmpty(), 10000);
        QVERIFY(m_window->peedy->isSpeaking());
    }
    // Taken only now, because the rows differ: the selection row has asked for nothing and must
    // end at 1, while a mode with one request so far must end at 2.
    const qsizetype before = m_peedy.spoken().size();
    if (viaLesen) {
        f->mnuLies_sofort->trigger(); // unchecked: the copy waits for "&Lesen"
        copy(QStringLiteral("Ein kopierter Satz."));
        f->mnuLesen->trigger();
    } else {
        copy(QStringLiteral("Ein kopierter Satz."));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_peedy.spoken().size(), before + 1, 10000);
    QCOMPARE(m_peedy.spoken().last(), QStringLiteral("Ein kopierter Satz."));
    // The copy ended the reading mode; nothing else follows it.
    QTest::qWait(600);
    QCOMPARE(m_peedy.spoken().size(), before + 1);
    // The selection row filled this buffer above, so its being empty shows that reading the copy
    // cleared it.
    QVERIFY(Markierter_Text.isEmpty());
}

void TestSofortlesen::uncheckedNotReadUntilLesen()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    // Triggering the checkable item flips it, and the window opens with it checked, so this
    // switches immediate reading off.
    f->mnuLies_sofort->trigger();
    QVERIFY(!f->mnuLies_sofort->isChecked());
    copy(QStringLiteral("Nicht sofort."));
    // The timer runs even when immediate reading is off. Waiting for it to finish shows that the
    // decision not to speak was taken, not merely that it is still to come.
    QTRY_VERIFY_WITH_TIMEOUT(!f->Timer1.isActive(), 5000);
    QTest::qWait(300);
    QVERIFY(m_peedy.spoken().isEmpty());
    f->mnuLesen->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_peedy.spoken(), QStringList{QStringLiteral("Nicht sofort.")}, 10000);
}

void TestSofortlesen::nothingToSayLeavesSpeechAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("blanks") << "blanks";
    QTest::newRow("line breaks") << "breaks";
    QTest::newRow("picture") << "picture";
}

void TestSofortlesen::nothingToSayLeavesSpeechAlone()
{
    QFETCH(QString, kind);
    frmSofortlesen *f = open();
    QVERIFY(f);
    // 46 characters repeated 20 times, 920 in all: long enough to be still in progress after the
    // wait and at the final check.
    Markierter_Text = QStringLiteral("Ein langer Text, der eine ganze Weile dauert. ").repeated(20);
    m_window->Mann2();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->peedy->isSpeaking(), 10000);
    if (kind == QLatin1String("picture")) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QApplication::clipboard()->setImage(picture);
        // A picture carries no text and does not even start the timer, whereas blanks and line
        // breaks do start it and are dropped when it fires.
        QVERIFY(!f->Timer1.isActive());
    } else {
        copy(kind == QLatin1String("blanks") ? QStringLiteral("    ") : QStringLiteral(" \n\n "));
        QVERIFY(f->Timer1.isActive());
    }
    QTest::qWait(1300);
    QVERIFY(m_window->peedy->isSpeaking());
    QCOMPARE(m_peedy.spoken().size(), 1); // the long text alone
    // "&Lesen" says nothing either.
    f->mnuLesen->trigger();
    QVERIFY(m_window->peedy->isSpeaking());
}

void TestSofortlesen::lesenWithoutTextDisablesItems()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    QApplication::clipboard()->clear();
    // It is "&Lesen" finding no text that disables the three items, not the clearing of the
    // clipboard itself.
    f->mnuLesen->trigger();
    for (QAction *a : {f->mnuText_zu_Vorkano, f->mnuHinzufuegen_zu_Vorkano, f->mnuLies_sofort})
        QVERIFY(!a->isEnabled());
    // Disabled, "&Lies immer sofort!" keeps its mark, and copies are still read.
    QVERIFY(f->mnuLies_sofort->isChecked());
    copy(QStringLiteral("Trotzdem gelesen."));
    QTRY_COMPARE_WITH_TIMEOUT(m_peedy.spoken(), QStringList{QStringLiteral("Trotzdem gelesen.")}, 10000);
    // Reading by timer leaves the items as they are; only the next "&Lesen" that finds text
    // enables them again.
    QVERIFY(!f->mnuText_zu_Vorkano->isEnabled());
    f->mnuLesen->trigger();
    for (QAction *a : {f->mnuText_zu_Vorkano, f->mnuHinzufuegen_zu_Vorkano, f->mnuLies_sofort})
        QVERIFY(a->isEnabled());
}

void TestSofortlesen::mikuReads()
{
    // Makes Miku the speaker. open() is of no use in this test, as it waits for the notice to come
    // from Peedy.
    m_window->lblSprecher_Click();
    Requests miku;
    miku.watch(m_window->miku);
    m_window->menuItem(QStringLiteral("mnuSofortLesen"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(miku.spoken(), QStringList{kSofortlesenAnsage.toString()}, 15000);
    // The raw request still has the voice tags in front; spoken() gives the text without them,
    // which is why the comparison above succeeds.
    QVERIFY(miku.rawSpoken.first().startsWith(Stimm_Tags(mikuVoice())));
    QVERIFY(m_peedy.spoken().isEmpty());
}

void TestSofortlesen::textToTheField()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    m_window->txtAnzeige->setText(QStringLiteral("Alter Text"));
    copy(QStringLiteral("Zeile eins\nZeile zwei"));
    f->mnuText_zu_Vorkano->trigger();
    // The field holds CR LF line ends, so the single line feed of the copy is expected as two
    // characters.
    QCOMPARE(m_window->txtAnzeige->Text(), QStringLiteral("Zeile eins\r\nZeile zwei"));
    QCOMPARE(Lesetext, m_window->txtAnzeige->Text());
}

void TestSofortlesen::quotesShareTheNumbers()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    // The counter holds the number the next quote will get, with 0 counting as 1: the three quotes
    // below take 1, 2 and 3 and leave it at 4.
    Zitat_Nr = 0;
    m_window->txtAnzeige->setText(QStringLiteral("Anfang"));
    copy(QStringLiteral("erstes"));
    f->mnuHinzufuegen_zu_Vorkano->trigger();
    QCOMPARE(m_window->txtAnzeige->Text(),
             QStringLiteral("Anfang\r\n......Zitat NR. 1......\r\n\r\nerstes\r\n\r\n"));
    // One from the main window takes the next number ...
    m_window->txtAnzeige->setSelStart(0);
    // Selects "Anfang", the six characters that the main window then puts on the clipboard as
    // quote 2.
    m_window->txtAnzeige->setSelLength(6);
    m_window->countdownlesen->mnuZur_Zwischenablage_hinzufuegen_Click();
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Zitat NR. 2")));
    // ... and the next one from here the one after.
    copy(QStringLiteral("drittes"));
    f->mnuHinzufuegen_zu_Vorkano->trigger();
    QVERIFY(m_window->txtAnzeige->Text().endsWith(
        QStringLiteral("......Zitat NR. 3......\r\n\r\ndrittes\r\n\r\n")));
    QCOMPARE(Zitat_Nr, 4);
}

void TestSofortlesen::closingRestoresAndLeaves()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    QVERIFY(m_window->isMinimized());
    // Despite its name this item brings the main window back to its normal size, neither minimised
    // nor maximised.
    f->mnuMaximieren->trigger();
    QVERIFY(!m_window->isMinimized());
    QVERIFY(!m_window->isMaximized());
    f->mnuMinimieren->trigger();
    QVERIFY(m_window->isMinimized());
    f->mnuBeenden->trigger();
    QVERIFY(!m_window->isMinimized());
    // The viewer is deregistered at once, while the window itself may take some event loop turns
    // to go, hence the retrying check after this.
    QCOMPARE(ClipboardChain::instance().GetClipboardViewer(), ViewerHandle(0));
    QTRY_VERIFY(!frmSofortlesen::loaded());
    // Copies are no longer read.
    copy(QStringLiteral("Nach dem Schließen."));
    QTest::qWait(1300);
    QVERIFY(m_peedy.spoken().isEmpty());
}

void TestSofortlesen::menuRestoresMinimisedWindow()
{
    frmSofortlesen *f = open();
    QVERIFY(f);
    f->showMinimized();
    QVERIFY(f->isMinimized());
    m_window->menuItem(QStringLiteral("mnuSofortLesen"))->trigger();
    QCOMPARE(frmSofortlesen::loaded(), f); // the same window, not loaded again
    QVERIFY(!f->isMinimized());
    // The main window's unload closes it.
    m_window->close();
    QTRY_VERIFY(!frmSofortlesen::loaded());
    // Keeps cleanup() from touching the deleted window.
    m_window = nullptr; // deleted on close
}

QTEST_MAIN(TestSofortlesen)
#include "tst_sofortlesen.moc"
