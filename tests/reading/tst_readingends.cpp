// Every timed reading mode ends by itself, also when a request makes no sound (blanks, line breaks,
// only a speech tag): such a request starts and ends between two ticks of the mode's clock.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/agent/balloonwindow.h"
#include "platform/field/richtextbox.h"
#include "reading/absatzlesen.h"
#include "reading/countdownlesen.h"
#include "reading/readingclock.h"
#include "reading/satzlesen.h"

#include "windowtest.h"

using namespace vk;

class TestReadingEnds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clockSeesRequestBetweenTicks();
    void modeEndsBySelf_data();
    void modeEndsBySelf();
    void oneCharacterReadOnce_data();
    void oneCharacterReadOnce();
    void escStopsReading_data();
    void escStopsReading();

private:
    frmLesen *makeWindow(const QString &text, int caret);
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
};

void TestReadingEnds::initTestCase()
{
    m_env.setUp(&m_boxes);
}

void TestReadingEnds::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
}

void TestReadingEnds::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestReadingEnds::makeWindow(const QString &text, int caret)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    WindowTestEnvironment::waitForGreeting(m_window);
    m_window->txtAnzeige->setText(text);
    m_window->txtAnzeige->setSelStart(caret);
    return m_window;
}

void TestReadingEnds::clockSeesRequestBetweenTicks()
{
    // Reports of 1 and 0 that come between two ticks still turn the label to 1 and back to 0.
    int status = 0;
    ReadingClock clock([&] { return status; });
    QStringList seen;
    connect(&clock, &ReadingClock::change, this, [&] { seen << clock.label(); });
    clock.setEnabled(true);
    clock.report(1);
    clock.report(0);
    QTRY_COMPARE(seen, (QStringList{"1", "0"}));
    // A stopped clock takes no reports.
    clock.setEnabled(false);
    clock.report(1);
    QTest::qWait(100);
    QCOMPARE(seen.size(), 2);
}

void TestReadingEnds::modeEndsBySelf_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("spoken");
    QTest::addColumn<int>("caretAfter");
    const QString tagParagraph = QStringLiteral("Eins.\r\n\\emp\\\r\nZwei.");
    // The blank and line break after the last sentence are the end of the text.
    QTest::newRow("F2, text ends in a line break")
        << "mnuDauerlesefunktion" << "Satz eins. Satz zwei.\r\n" << 0
        << QStringList{"Satz eins.", " Satz zwei."} << 0;
    QTest::newRow("F2, only blanks after the caret")
        << "mnuDauerlesefunktion" << "Hallo Welt.   " << 11 << QStringList{} << 0;
    QTest::newRow("F12, a paragraph of a speech tag only")
        << "mnuVorlesen(8)" << tagParagraph << 0 << QStringList{"Eins.", " \\emp\\", " Zwei."}
        << int(tagParagraph.size());
    QTest::newRow("F7, a paragraph of a speech tag only")
        << "mnuCountdownlesefunktion" << tagParagraph << 0 << QStringList{"Eins.", " \\emp\\", " Zwei."}
        << 0;
}

void TestReadingEnds::modeEndsBySelf()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QStringList, spoken);
    QFETCH(int, caretAfter);
    frmLesen *w = makeWindow(text, caret);
    Requests r;
    r.watch(w->peedy);
    r.watch(w->miku);
    w->menuItem(command)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->absatzlesen->isReading() && !w->satzlesen->tmrDauerlesen() &&
                                 !w->countdownlesen->isRunning(),
                             30000);
    QVERIFY(!w->Dauerlesen_aktiv);
    QVERIFY(!w->chkDauerlesen());
    QVERIFY(w->txtAnzeige->isEnabled());
    QCOMPARE(w->txtAnzeige->SelStart(), caretAfter);
    QCOMPARE(r.spoken(), spoken);
}

void TestReadingEnds::oneCharacterReadOnce_data()
{
    QTest::addColumn<int>("caret");
    QTest::newRow("caret 0") << 0;
    QTest::newRow("caret 1") << 1;
}

void TestReadingEnds::oneCharacterReadOnce()
{
    // The sentence found after it starts where it started: reading ends instead of repeating it.
    QFETCH(int, caret);
    frmLesen *w = makeWindow(QStringLiteral("A"), caret);
    Requests r;
    r.watch(w->peedy);
    w->menuItem("mnuDauerlesefunktion")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->satzlesen->tmrDauerlesen(), 30000);
    QVERIFY(!w->Dauerlesen_aktiv);
    QVERIFY(!w->chkDauerlesen());
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QTest::qWait(300);
    QCOMPARE(r.spoken(), QStringList{"A"});
}

void TestReadingEnds::escStopsReading_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("in the text field") << "field";
    QTest::newRow("on the speaker label") << "label";
    QTest::newRow("right after a menu was closed with Esc") << "menu";
}

void TestReadingEnds::escStopsReading()
{
    QFETCH(QString, where);
    frmLesen *w = makeWindow(QStringLiteral("Ein Absatz, der eine ganze Weile dauert, bis er gelesen ist.\r\n"
                                            "Noch ein Absatz.\r\nUnd ein dritter."),
                             0);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    // The offscreen platform activates the word balloon when it appears; on a desktop it never takes
    // the focus. It appears with the first word, which may come a little after the status.
    AgentCharacter *speaker = w->peedy->Activate() ? w->peedy : w->miku;
    QTRY_VERIFY_WITH_TIMEOUT(speaker->balloon()->isVisible(), 10000);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));

    QWidget *target = w->txtAnzeige;
    if (where == QLatin1String("label")) {
        w->lblSprecher->setFocusPolicy(Qt::StrongFocus);
        w->lblSprecher->setFocus();
        target = w->lblSprecher;
    } else if (where == QLatin1String("menu")) {
        // The menu opens from the keyboard and Esc closes it; the menu bar keeps the keyboard.
        w->menuBar()->setActiveAction(w->MenuMain[0]->menuAction());
        QTRY_VERIFY(w->MenuMain[0]->isVisible());
        QTest::keyClick(w->MenuMain[0], Qt::Key_Escape);
        QTRY_VERIFY(!w->MenuMain[0]->isVisible());
        QVERIFY(w->absatzlesen->isReading());
        target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    } else {
        w->txtAnzeige->setFocus();
    }
    QTest::keyClick(target, Qt::Key_Escape);
    // The stop button clicks itself a moment after its shortcut.
    QTRY_VERIFY_WITH_TIMEOUT(!w->absatzlesen->isReading(), 5000);
    QVERIFY(!w->peedy->isSpeaking());
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 5000);
}

QTEST_MAIN(TestReadingEnds)
#include "tst_readingends.moc"
