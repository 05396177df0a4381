/*
 * Drives the main window and compares what its two characters, the audio output and the settings
 * store do with what is expected. Before each test init() empties the message box record and
 * resets the options. A test then usually gets its window from makeWindow(), which leaves it in
 * m_window for cleanup() to stop and delete. Text reaches the speaking methods through globals
 * such as Lesetext, Markierter_Text and Wort_Satz_Text, which have to be set before the call.
 * Speech and character requests run later from the event loop, so their effects are polled with
 * QTRY macros.
 */
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/fenstereinstellungen.h"
#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"
#include "reading/text/speaking.h"

#include "windowtest.h"

using namespace vk;

namespace
{
// Every key of the settings store as "section/key=value".
QStringList allSettings()
{
    // m_env.setUp() has redirected the INI user scope to a temporary folder, so this reads the
    // store of the tests and not that of the user.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorkano"),
                    QStringLiteral("vorkano"));
    QStringList all;
    for (const QString &key : store.allKeys())
        all << key + u'=' + store.value(key).toString();
    return all;
}
} // namespace

class TestSprechen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void blankTextSpeaksWarning_data();
    void blankTextSpeaksWarning();
    void requestsOfLongText();
    void stopAgentenLeavesHiddenCharactersAlone();
    void stopAlleShowsHiddenSpeaker();
    void alleStopEndsSpeechAndDisablesPause();
    void speakerSwitchSavesAndRecounts();
    void characterPositionsAfterLoad();
    void missingCharacterFailsLoad_data();
    void missingCharacterFailsLoad();
    void goodbyeOfMiku();
    void invisibleModeStillSpeaks();
    void readingModesPauseAfterEachPiece_data();
    void readingModesPauseAfterEachPiece();

private:
    frmLesen *makeWindow(Layout layout = Layout::Maxi);
    // Owns the temporary folders the environment variables point to, so it has to live as long as
    // the test object.
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    // Null while no window is open; a test whose window deletes itself has to set it to null.
    frmLesen *m_window = nullptr;
};

void TestSprechen::initTestCase()
{
    // The recorder keeps this pointer for the whole run, which is why the list is a member and
    // init() empties it instead of replacing it.
    m_env.setUp(&m_boxes);
}

void TestSprechen::init()
{
    m_boxes.clear();
    // Has to come before the window is made, since the load reads these options. A test that wants
    // another speaker overwrites keys 17 and 18 after this and before makeWindow().
    WindowTestEnvironment::resetOptions();
}

void TestSprechen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestSprechen::makeWindow(Layout layout)
{
    // A second call without cleanup() in between would overwrite the pointer and leak the first
    // window.
    m_window = new frmLesen(layout);
    m_window->show();
    return m_window;
}

void TestSprechen::blankTextSpeaksWarning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    // The rows mark the border of blank text: CR LF pairs and spaces count as nothing, a lone LF
    // or a tab does not.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("CR LF and blanks") << "\r\n  \r\n \r\n" << true;
    QTest::newRow("lone LF is text") << "\n" << false;
    QTest::newRow("tab is text") << "\t" << false;
    QTest::newRow("a word") << "Hallo" << false;
}

void TestSprechen::blankTextSpeaksWarning()
{
    QFETCH(QString, text);
    QFETCH(bool, warning);
    frmLesen *w = makeWindow();
    // Differs from each row's text, so the equality checked after Textsprechen() does not already
    // hold before the call.
    w->txtAnzeige->setText(QStringLiteral("Feldtext"));
    Requests r;
    r.watch(w->peedy);
    Lesetext = text;
    w->Textsprechen();
    QCOMPARE(Lesetext, w->txtAnzeige->Text()); // the buffer holds the field's text afterwards
    QTRY_VERIFY_WITH_TIMEOUT(!r.rawSpoken.isEmpty(), 10000);
    // The raw argument is needed here, because spoken() would strip the voice prefix that the next
    // check looks for.
    const QString spoken = r.rawSpoken.first();
    QVERIFY(spoken.startsWith(Stimm_Tags(peedyVoice())));
    QCOMPARE(spoken.contains(QStringLiteral("Achtung: Es wurde noch kein")), warning);
}

void TestSprechen::requestsOfLongText()
{
    frmLesen *w = makeWindow();
    // Drops what the load queued, so that the count below covers Mann2() alone.
    w->peedy->StopAll();
    QTRY_COMPARE(w->peedy->pendingRequests(), 0);
    // Spread over 19 requests this is about 24200 characters a request.
    const QString text(460000, QChar('a'));
    Markierter_Text = text;
    w->Mann2();
    // Show, then 19 requests; the first may already run.
    QVERIFY(w->peedy->pendingRequests() >= 19 && w->peedy->pendingRequests() <= 20);
    QCOMPARE(Markierter_Text, w->txtAnzeige->Text());
    QCOMPARE(w->lblSprecher->text(), QStringLiteral("Peedy"));
    w->peedy->StopAll();
    // No QTRY here: the queue has to be empty as soon as StopAll() returns.
    QCOMPARE(w->peedy->pendingRequests(), 0);
}

void TestSprechen::stopAgentenLeavesHiddenCharactersAlone()
{
    frmLesen *w = makeWindow();
    w->peedy->Hide();
    w->miku->Hide();
    // Hiding is a queued request, so the test waits for both characters to be gone, and then for
    // Peedy's queue to drain, before it starts the log.
    QTRY_VERIFY(!w->peedy->Activate() && !w->miku->Activate());
    QTRY_COMPARE(w->peedy->pendingRequests(), 0);
    Requests r;
    r.watch(w->peedy);
    r.watch(w->miku);
    w->STOP_Agenten();
    // Requests start from the event loop, so an empty log proves something only after the loop has
    // run for a while.
    QTest::qWait(200);
    QVERIFY(r.log.isEmpty());
    QVERIFY(!w->peedy->Activate() && !w->miku->Activate());
}

// Counterpart of the test above: Stop_Alle() brings the hidden speaker back, STOP_Agenten() must
// not.
void TestSprechen::stopAlleShowsHiddenSpeaker()
{
    frmLesen *w = makeWindow();
    w->peedy->Hide();
    QTRY_VERIFY(!w->peedy->Activate());
    w->Stop_Alle();
    QTRY_VERIFY(w->peedy->Activate());
}

void TestSprechen::alleStopEndsSpeechAndDisablesPause()
{
    frmLesen *w = makeWindow();
    // Long enough that speech should still be running when the stop button is clicked.
    Wort_Satz_Text = QStringLiteral("Dies ist ein Satz, der eine Weile dauert, bis er gesprochen ist.");
    w->Mann3();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    // Enabled by hand, so that finding it disabled afterwards shows that the stop did it.
    w->menuItem("mnuPause")->setEnabled(true);
    w->cmdStop->click();
    QTRY_COMPARE(w->AudioOutputStatus(), 0);
    QCOMPARE(w->peedy->pendingRequests(), 0);
    QVERIFY(!w->menuItem("mnuPause")->isEnabled());
    QVERIFY(!w->toolbarButtonAt(w->spec().pauseButtonIndex)->isEnabled());
}

void TestSprechen::speakerSwitchSavesAndRecounts()
{
    frmLesen *w = makeWindow();
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("Wort ");
    w->txtAnzeige->setText(text);
    // The 1000 words count as 835. At 130 a minute that is 6.42, shown as 6 min; at 65 it is
    // 12.85, shown as 12 min. The result is cut, not rounded.
    Woerter_Peedy = 130;
    Woerter_Miku = 65;
    w->Text_Woerter();
    QCOMPARE(w->lblLesezeit->text(), QStringLiteral("6 min"));
    w->lblSprecher_Click();
    // One click has to reach the options form, both stored keys, the speaker label and the reading
    // time before it returns. The characters change places later, hence the QTRY lines.
    QVERIFY(frmOptionen().optFrau());
    QCOMPARE(GetSetting("Options", "18"), QStringLiteral("true"));
    QCOMPARE(GetSetting("Options", "17"), QStringLiteral("false"));
    QCOMPARE(w->lblSprecher->text(), QStringLiteral("Miku"));
    QCOMPARE(w->lblLesezeit->text(), QStringLiteral("12 min")); // (1000 x 835 / 1000) / 65
    QTRY_VERIFY(w->miku->Activate());
    QTRY_VERIFY(!w->peedy->Activate());
    w->lblSprecher_Click();
    QVERIFY(frmOptionen().optMann());
    // resetOptions() does not touch this global, so the 65 would otherwise stay for the tests that
    // follow.
    Woerter_Miku = 130;
}

void TestSprechen::characterPositionsAfterLoad()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    SaveSetting("Options", "17", "false");
    SaveSetting("Options", "18", "true");
    frmLesen *w = makeWindow(Layout::Midi);
    QCOMPARE(w->lblSprecher->text(), QStringLiteral("Miku"));
    QTRY_VERIFY(w->miku->Activate());
    // Left() and Top() are compared, so it is the corner that stands at the middle of the screen:
    // (400, 300) on one of 800 x 600.
    QCOMPARE(QPoint(w->miku->Left(), w->miku->Top()), QPoint(screen.width() / 2, screen.height() / 2));
    QVERIFY(!w->peedy->Activate());
    // Removes the first window before m_window is overwritten; the new speaker takes effect when
    // the next window loads.
    cleanup();

    SaveSetting("Options", "17", "true");
    SaveSetting("Options", "18", "false");
    w = makeWindow(Layout::Midi);
    QTRY_COMPARE_WITH_TIMEOUT(QPoint(w->peedy->Left(), w->peedy->Top()), QPoint(8, 170), 10000);
}

void TestSprechen::missingCharacterFailsLoad_data()
{
    QTest::addColumn<QString>("present"); // the character file that exists
    QTest::addColumn<QString>("named");
    QTest::newRow("Peedy missing") << "Miku.acs"
                                   << "Peedy.exe";
    // The names are also used to copy from the source tree, so on a case-sensitive file system
    // they have to match the files there letter for letter.
    QTest::newRow("Miku missing") << "peedy.acs"
                                  << "Miku.exe";
}

void TestSprechen::missingCharacterFailsLoad()
{
    QFETCH(QString, present);
    QFETCH(QString, named);
    QTemporaryDir chars;
    QVERIFY(
        QFile::copy(QStringLiteral(SOURCE_DIR "/resources/characters/") + present, chars.filePath(present)));
    qputenv("VORKANO_CHARACTERS_DIR", chars.path().toUtf8());
    QStringList installers;
    // Counts the commands without running anything.
    setInstallerRunnerForTesting([&](const QString &cmd) {
        installers << cmd;
        return false;
    });
    // Replaces the end of the program with a flag, so the test can go on after the failed load.
    bool ended = false;
    frmLesen::setEndProgramForTesting([&] { ended = true; });
    // Nothing is saved on this path: the keys of the window settings hold values that no save would
    // write (the speaker choice, keys 17 and 18, keeps valid values), and the whole store must come
    // out as it went in.
    for (int key = 1; key <= 20; ++key)
        if (key != 17 && key != 18)
            SaveSetting("Options", QString::number(key), QStringLiteral("unverändert %1").arg(key));
    QFile::remove(keptTextPath());
    // Taken after the marker values are written, so the later difference shows what the window
    // itself stored.
    const QStringList before = allSettings();

    // Made without makeWindow(), so m_window stays null and cleanup() does not delete a window
    // that deletes itself on closing.
    QPointer<frmLesen> w = new frmLesen(Layout::Maxi);
    QVERIFY(w->loadFailed());
    QVERIFY(ended);
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QVERIFY(
        m_boxes[0].text.startsWith(QStringLiteral("Das Programm vermisst eine wichtige Komponente... \r\n")));
    QVERIFY(m_boxes[0].text.contains(named));
    QVERIFY(m_boxes[1].text.startsWith(QStringLiteral("Hier die Kurzbeschreibung des Fehlers:\r\n")));
    QVERIFY(m_boxes[1].text.contains(QStringLiteral("Fehler-Nr.: ")));
    QCOMPARE(installers.size(), 7); // the installation check ran (empty system folder)
    // Closing the window would unload it, saving the settings and the kept text, had the load not
    // ended the program.
    w->close();
    QTRY_VERIFY(!w);
    QStringList changed = allSettings();
    // Whatever remains is an entry that is new or has another value; joining them makes a failure
    // print them.
    for (const QString &entry : before)
        changed.removeOne(entry);
    QCOMPARE(changed.join(u';'), QString());
    QVERIFY(!QFile::exists(keptTextPath()));
    for (int key = 1; key <= 20; ++key)
        if (key != 17 && key != 18)
            DeleteSetting("Options", QString::number(key));
    WindowTestEnvironment::resetOptions();

    // Both hooks refer to locals of this function and the characters folder is about to be
    // removed, so the shared setup is put back for the tests that follow.
    frmLesen::setEndProgramForTesting(nullptr);
    setInstallerRunnerForTesting([](const QString &) { return false; });
    qputenv("VORKANO_CHARACTERS_DIR", SOURCE_DIR "/resources/characters");
}

void TestSprechen::goodbyeOfMiku()
{
    SaveSetting("Options", "17", "false");
    SaveSetting("Options", "18", "true");
    frmLesen *w = makeWindow();
    Requests r;
    r.watch(w->miku);
    QPointer<frmLesen> guard(w);
    w->menuItem("MenuDatei(1)")->trigger();
    QVERIFY(w->Timer2.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!r.spoken().isEmpty(), 10000);
    QCOMPARE(r.spoken().first(), QStringLiteral("Auf Wiedersehen. Bis zum \\emp\\nächsten Mal!"));
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 5000); // the window unloads on its own
    // The window has deleted itself, and closeWindow() checks for null only, so a stale pointer
    // would be deleted twice.
    m_window = nullptr;
}

void TestSprechen::invisibleModeStillSpeaks()
{
    SaveSetting("Options", "19", "0");
    frmLesen *w = makeWindow();
    // In this mode the figure is shrunk to one pixel instead of being hidden, and it still takes
    // speech requests.
    QCOMPARE(w->peedy->Width(), 1);
    QCOMPARE(w->peedy->Height(), 1);
    QCOMPARE(w->peedy->BalloonStyle(), 35389454);
    QVERIFY(!w->peedy->SoundEffectsOn());
    Wort_Satz_Text = QStringLiteral("Unsichtbar, aber hörbar.");
    w->Mann3();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    QCOMPARE(w->peedy->Width(), 1); // showing re-applies the mode
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 15000);
}

void TestSprechen::readingModesPauseAfterEachPiece_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pause");
    // Each row fills either the command or the typed text; a CR in the typed text stands for the
    // Return key.
    QTest::newRow("paragraphs F12") << "mnuVorlesen(8)" << QString() << true;
    QTest::newRow("countdown F7") << "mnuCountdownlesefunktion" << QString() << true;
    QTest::newRow("sentences F2") << "mnuDauerlesefunktion" << QString() << true;
    QTest::newRow("word echo") << QString() << "Wort " << false;
    QTest::newRow("line echo") << QString() << "Zeile\r" << false;
}

// A reading mode that speaks a paragraph or a sentence per request asks for the pause after it; the
// echo of what is typed does not.
void TestSprechen::readingModesPauseAfterEachPiece()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(bool, pause);
    frmLesen *w = makeWindow();
    w->txtAnzeige->setText(QStringLiteral("Der erste Absatz. Mit zwei Sätzen\r\nDer zweite Absatz"));
    // Lets the requests of the load run out before the recording starts.
    QTRY_COMPARE_WITH_TIMEOUT(w->peedy->pendingRequests(), 0, 10000);
    QList<JobEnd> ends;
    connect(w->peedy, &AgentCharacter::requestStarted, this,
            [&](AgentCharacter::Request kind, const QString &) {
                // The end mode is read while the request starts, when it belongs to the piece
                // about to be spoken.
                if (kind == AgentCharacter::Request::Speak)
                    ends << w->peedy->speechEnd();
            });
    if (!command.isEmpty()) {
        w->menuItem(command)->trigger();
    } else {
        w->txtAnzeige->setFocus();
        // Puts the cursor behind the existing text, so the typed characters form a word or line of
        // their own.
        w->txtAnzeige->setSelStart(w->txtAnzeige->Text().size());
        for (QChar c : typed) {
            if (c == u'\r')
                QTest::keyClick(w->txtAnzeige, Qt::Key_Return);
            else
                QTest::keyClick(w->txtAnzeige, c.toLatin1());
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), 10000);
    QCOMPARE(ends.first(), pause ? JobEnd::SentencePause : JobEnd::Open);
    // The lambda writes to the local list, so speech is stopped while that list still exists.
    w->ALLES_STOP();
}

QTEST_MAIN(TestSprechen)
#include "tst_sprechen.moc"
