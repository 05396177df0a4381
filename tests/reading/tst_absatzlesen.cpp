// Paragraph reading driven through the window, with real (silent) speech.

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/absatzlesen.h"
#include "reading/optionen.h"
#include "reading/satzlesen.h"
#include "reading/text/speaking.h"

#include "windowtest.h"

using namespace vk;

// Each test opens a real window, triggers reading through its menu or toolbar, and follows the
// spoken texts with a Spoken watcher. Speech runs in real time, so results that depend on it are
// awaited with a time limit, while state that must change at once is compared directly after the
// command.
class TestAbsatzlesen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsParagraphs_data();
    void readsParagraphs();
    void caretStandsAtNextParagraph();
    void caretLockedWhileReading();
    void pauseAndResume_data();
    void pauseAndResume();
    void vorlesenResumesPausedReading();
    void pauseAfterEndReadsNothing();
    void pauseEndsSentenceReadingInstead();
    void stopEndsReading();

private:
    frmLesen *makeWindow(const QString &text, int caret = 0);
    WindowTestEnvironment m_env;
    // Held here rather than in the tests because a failed check leaves the test function at once.
    // cleanup still runs then and can close the window.
    frmLesen *m_window = nullptr;
};

void TestAbsatzlesen::initTestCase()
{
    m_env.setUp();
}

void TestAbsatzlesen::init()
{
    // Runs before every data row too, so options changed by one row do not reach the next.
    WindowTestEnvironment::resetOptions();
}

void TestAbsatzlesen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestAbsatzlesen::makeWindow(const QString &text, int caret)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->Timer5.stop(); // the restore one second after the load would move the caret
    m_window->show();
    m_window->txtAnzeige->setText(text);
    m_window->txtAnzeige->setSelStart(caret);
    // Let the greeting Show of the speaker finish, so the first status change belongs to reading.
    QElapsedTimer waited;
    waited.start();
    // qWait keeps the event loop running, without which the speaker could not work off its
    // requests. After ten seconds the loop gives up and the test goes on regardless.
    while (m_window->peedy->pendingRequests() != 0 && waited.elapsed() < 10000)
        QTest::qWait(20);
    return m_window;
}

void TestAbsatzlesen::readsParagraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("caret at the end") << "Eins\r\nZwei" << 10 << QStringList() << 10;
    QTest::newRow("spaces only") << "     " << 0 << QStringList() << 1;
    // Every entry is skipped and the caret moves past all of them.
    QTest::newRow("line breaks only") << "\r\n\r\n\r\n" << 0 << QStringList() << 6;
    // The final caret is the length of the text: 4 + 2 + 2 + 5 + 2 + 3 + 2 + 4 = 24. The second
    // spoken text starts with a space, as paragraphs read after the first one do.
    QTest::newRow("paragraphs without words skipped")
        << "Eins\r\n\r\n- - -\r\n...\r\nZwei" << 0 << QStringList{"Eins", " Zwei"} << 24;
    // "Zwei" is the second paragraph of the text but the first one read, so it has no leading
    // space. The space follows the order of reading, not the place in the text.
    QTest::newRow("from the caret") << "Eins\r\nZwei\r\nDrei" << 6 << QStringList{"Zwei", " Drei"} << 16;
    QTest::newRow("caret inside a paragraph")
        << "Eins zwei\r\nDrei" << 5 << QStringList{"zwei", " Drei"} << 15;
}

void TestAbsatzlesen::readsParagraphs()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QStringList, spoken);
    QFETCH(int, caretAfter);
    frmLesen *w = makeWindow(text, caret);
    Spoken s;
    // The watcher is connected before reading starts, so the first paragraph cannot be missed.
    s.watch(w->peedy);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QVERIFY(w->menuItem("mnuPause")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!w->absatzlesen->isReading(), 30000);
    // Reading may count as finished while sound is still being put out, so the audio status is
    // awaited separately before the results are compared.
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 10000);
    QCOMPARE(s.texts, spoken);
    QCOMPARE(w->txtAnzeige->SelStart(), caretAfter);
    // Reading has ended with the full reset.
    QVERIFY(!w->Pause);
    QCOMPARE(w->absatzlesen->Absatz_Nr, 0);
    // After the reset the list holds one empty entry; it is not an empty list.
    QCOMPARE(w->absatzlesen->Absatz_Liste.toStringList(), QStringList{QString()});
    QCOMPARE(w->Text1, QString());
    QCOMPARE(w->menuItem("mnuPause")->text(), QStringLiteral("&Pause"));
}

void TestAbsatzlesen::caretStandsAtNextParagraph()
{
    frmLesen *w = makeWindow(QStringLiteral("Erster Absatz.\r\nZweiter.\r\nDritter."));
    Spoken s;
    s.watch(w->peedy);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QCOMPARE(w->Text1, QStringLiteral("Erster Absatz."));
    // This is checked while the first paragraph is still to be heard: the caret moves ahead as
    // soon as its paragraph is handed over. 14 characters plus CR LF give 16.
    QCOMPARE(w->txtAnzeige->SelStart(), 16); // start of "Zweiter", after CR LF
    // The caret's line reaches the status line once the paragraph is heard.
    w->lblZeichen->setText(QString());
    // The label was emptied just before, so a text beginning with "Zeile" must have been written
    // since then.
    QTRY_VERIFY_WITH_TIMEOUT(w->lblZeichen->text().startsWith(QStringLiteral("Zeile")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(s.texts.size() == 2, 20000);
    QCOMPARE(w->Text1, QStringLiteral(" Zweiter."));
    // The second paragraph starts at 16 and has 8 characters. With its CR LF the caret for the
    // third is at 26.
    QCOMPARE(w->txtAnzeige->SelStart(), 26);
    QCOMPARE(w->absatzlesen->Absatz_Nr, 2);
}

void TestAbsatzlesen::caretLockedWhileReading()
{
    frmLesen *w = makeWindow(QStringLiteral("Ein Absatz mit einigen Wörtern.\r\nNoch einer."));
    w->menuItem("mnuVorlesen(8)")->trigger();
    QVERIFY(w->absatzlesen->isReading());
    const int kept = w->txtAnzeige->SelStart();
    // The first paragraph has 31 characters, and with CR LF the second starts at 33. Reading keeps
    // the caret there while the first is spoken.
    QCOMPARE(kept, 33);
    // A click into the text or a selection puts the caret back where reading keeps it.
    w->txtAnzeige->setSelStart(3);
    QCOMPARE(w->txtAnzeige->SelStart(), kept);
    w->txtAnzeige->setSelStart(0);
    w->txtAnzeige->setSelLength(10);
    QCOMPARE(w->txtAnzeige->SelStart(), kept);
    // Besides the caret's place the selection itself has to go, so its length is checked too.
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
}

void TestAbsatzlesen::pauseAndResume_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pauseIn");     // number of the paragraph being spoken when pausing (1-based)
    QTest::addColumn<int>("caretPaused"); // start of that paragraph
    QTest::addColumn<QStringList>("spoken");
    // The paused paragraph appears twice in the expected list, because resuming reads it again
    // from its start. The first paragraph has 20 characters, so with CR LF the second starts at
    // 22.
    QTest::newRow("second of three") << "Eins zwei drei vier.\r\nDer zweite Absatz ist hier.\r\nDrei." << 2
                                     << 22
                                     << QStringList{"Eins zwei drei vier.", " Der zweite Absatz ist hier.",
                                                    " Der zweite Absatz ist hier.", " Drei."};
    QTest::newRow("first of two") << "Der erste Absatz ist hier.\r\nZwei." << 1 << 0
                                  << QStringList{"Der erste Absatz ist hier.", "Der erste Absatz ist hier.",
                                                 " Zwei."};
    // A single paragraph is read again too.
    QTest::newRow("single paragraph")
        << "Ein einziger Absatz wird gelesen." << 1 << 0
        << QStringList{"Ein einziger Absatz wird gelesen.", "Ein einziger Absatz wird gelesen."};
}

void TestAbsatzlesen::pauseAndResume()
{
    QFETCH(QString, text);
    QFETCH(int, pauseIn);
    QFETCH(int, caretPaused);
    QFETCH(QStringList, spoken);
    frmLesen *w = makeWindow(text);
    Spoken s;
    s.watch(w->peedy);
    QAction *pauseButton = w->toolbarButtonAt(w->spec().pauseButtonIndex);
    w->menuItem("mnuVorlesen(8)")->trigger();
    // Both conditions are needed: the count says which paragraph was begun, and the audio status
    // says that sound is running, so the pause falls into the middle of speech.
    QTRY_VERIFY_WITH_TIMEOUT(s.texts.size() == pauseIn && w->AudioOutputStatus() != 0, 20000);

    w->menuItem("mnuPause")->trigger();
    QVERIFY(w->Pause);
    QVERIFY(!w->absatzlesen->isReading());
    QCOMPARE(w->menuItem("mnuPause")->text(), QStringLiteral("&Weiter"));
    QVERIFY(pauseButton->isChecked());
    // While a paragraph is spoken the caret is already at the next one. Pausing takes it back to
    // the start of the interrupted paragraph.
    QCOMPARE(w->txtAnzeige->SelStart(), caretPaused);
    QCOMPARE(w->Text1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 5000);
    // Reading that wrongly went on would need the event loop, so it gets 300 ms to show itself
    // before the texts are counted.
    QTest::qWait(300);
    QCOMPARE(s.texts.size(), pauseIn); // nothing is read while paused

    w->menuItem("mnuPause")->trigger();
    QVERIFY(!w->Pause);
    QCOMPARE(w->menuItem("mnuPause")->text(), QStringLiteral("&Pause"));
    QVERIFY(!pauseButton->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!w->absatzlesen->isReading(), 30000);
    QCOMPARE(s.texts, spoken);
}

void TestAbsatzlesen::vorlesenResumesPausedReading()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins.\r\nDer zweite Absatz ist etwas länger.\r\nDrei."));
    Spoken s;
    s.watch(w->peedy);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(s.texts.size() == 2 && w->AudioOutputStatus() != 0, 20000);
    // The toolbar key pauses and sets the menu caption.
    w->toolbarButton("Pause")->trigger();
    QVERIFY(w->Pause);
    QCOMPARE(w->menuItem("mnuPause")->text(), QStringLiteral("&Weiter"));
    // "Eins." and its CR LF take up 0 to 6, so the interrupted second paragraph starts at 7.
    QCOMPARE(w->txtAnzeige->SelStart(), 7);
    w->toolbarButton("Sprechen")->trigger();
    QVERIFY(!w->Pause);
    QTRY_VERIFY_WITH_TIMEOUT(!w->absatzlesen->isReading(), 30000);
    // The repeated paragraph keeps its leading space. A fresh start from the caret would speak it
    // without one, so this list also shows that "Sprechen" continued the paused reading.
    QCOMPARE(s.texts, (QStringList{"Eins.", " Der zweite Absatz ist etwas länger.",
                                   " Der zweite Absatz ist etwas länger.", " Drei."}));
}

void TestAbsatzlesen::pauseAfterEndReadsNothing()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins.\r\nZwei."));
    Spoken s;
    s.watch(w->peedy);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->absatzlesen->isReading(), 20000);
    QCOMPARE(s.texts.size(), 2);
    QVERIFY(w->menuItem("mnuPause")->isEnabled()); // the full reset leaves it enabled
    w->menuItem("mnuPause")->trigger();
    // With no reading left to interrupt, the command puts the caret at the start of the text but
    // does not enter the paused state, so the caption stays "&Pause".
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QVERIFY(!w->Pause);
    QVERIFY(!w->absatzlesen->isReading());
    QCOMPARE(w->menuItem("mnuPause")->text(), QStringLiteral("&Pause"));
    QTest::qWait(300);
    QCOMPARE(s.texts.size(), 2);
}

void TestAbsatzlesen::pauseEndsSentenceReadingInstead()
{
    frmLesen *w = makeWindow(QStringLiteral("Der erste Satz wird gelesen. Der zweite nicht.\r\nZwei."));
    Spoken s;
    s.watch(w->peedy);
    w->menuItem("mnuDauerlesefunktion")->trigger();
    QVERIFY(w->Dauerlesen_aktiv);
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    const int caret = w->txtAnzeige->SelStart();
    QCOMPARE(caret, 28); // behind the first sentence
    // The list and both counters are noted just before the pause command, so that the comparisons
    // below can show that it left them alone.
    const QStringList liste = w->absatzlesen->Absatz_Liste.toStringList();
    const qsizetype nr = w->absatzlesen->Absatz_Nr;
    const qsizetype pos = w->absatzlesen->Absatz_Pos;

    w->absatzlesen->cmdPause_Click();
    // Sentence reading has ended and its speech stops ...
    QVERIFY(!w->chkDauerlesen());
    QVERIFY(!w->Dauerlesen_aktiv);
    QVERIFY(!w->satzlesen->tmrDauerlesen());
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 5000);
    // ... and paragraph reading is as it was: not paused, not started, caret and list untouched.
    QVERIFY(!w->Pause);
    QVERIFY(!w->absatzlesen->isReading());
    QCOMPARE(w->absatzlesen->cmdPauseCaption, QStringLiteral("&Pause"));
    QCOMPARE(w->absatzlesen->Absatz_Liste.toStringList(), liste);
    QCOMPARE(w->absatzlesen->Absatz_Nr, nr);
    QCOMPARE(w->absatzlesen->Absatz_Pos, pos);
    QCOMPARE(w->Text1, QString());
    QCOMPARE(w->txtAnzeige->SelStart(), caret);
    // The wait gives the second sentence time to start. The expected list has only the first one.
    QTest::qWait(300);
    QCOMPARE(s.texts, QStringList{"Der erste Satz wird gelesen."});
}

void TestAbsatzlesen::stopEndsReading()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins zwei drei vier fünf.\r\nZwei."));
    Spoken s;
    s.watch(w->peedy);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    w->menuItem("mnuStop(9)")->trigger();
    QVERIFY(!w->absatzlesen->isReading());
    // Stopping disables the pause command and its button, unlike a reading that runs to its end,
    // which leaves the command enabled.
    QVERIFY(!w->menuItem("mnuPause")->isEnabled());
    QVERIFY(!w->toolbarButtonAt(w->spec().pauseButtonIndex)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 5000);
    QTest::qWait(300);
    // The one text is the first paragraph, which was cut off; the second must not follow once the
    // sound has ended.
    QCOMPARE(s.texts.size(), 1);
}

QTEST_MAIN(TestAbsatzlesen)
#include "tst_absatzlesen.moc"
