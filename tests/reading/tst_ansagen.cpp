/*
 * Checks the spoken time and date announcements and the guided tour through a real main window.
 * Watchers attached to the speakers Peedy and Miku collect their requests, and the tests compare
 * the sentences, their order and the animations with what the option, language and active speaker
 * call for. Announcements are set off by loading the window or by clicking the time and date
 * labels, the tour by its menu command or a direct call. Options are stored before the step that
 * reads them, and results that depend on speech are awaited with a time limit.
 */
#include <QAction>
#include <QLabel>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/ansagen.h"
#include "reading/optionen.h"
#include "reading/text/ansagetexte.h"

#include "windowtest.h"

using namespace vk;

class TestAnsagen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadAnnounces_data();
    void loadAnnounces();
    void clicksFollowTheOption_data();
    void clicksFollowTheOption();
    void germanClickSentences();
    void englishSpeaksBareTimeAndDate();
    void mikuAnnouncesWithoutAnimation();
    void tourIsPeedysAndStops();
    void tourLeavesTheProgramUsable();

private:
    frmLesen *makeWindow();
    WindowTestEnvironment m_env;
    frmLesen *m_window = nullptr;
};

void TestAnsagen::initTestCase()
{
    m_env.setUp();
}

void TestAnsagen::init()
{
    // The reset comes first and the two speaking rates are stored after it, so a window made later
    // in the test finds them.
    WindowTestEnvironment::resetOptions();
    // Quick speakers keep the waits short.
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Peedy"), QStringLiteral("250"));
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Miku"), QStringLiteral("250"));
}

void TestAnsagen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestAnsagen::makeWindow()
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    return m_window;
}

void TestAnsagen::loadAnnounces_data()
{
    QTest::addColumn<QString>("key20"); // empty: no stored value
    QTest::addColumn<bool>("announces");
    QTest::newRow("missing key counts as on") << QString() << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
}

void TestAnsagen::loadAnnounces()
{
    QFETCH(QString, key20);
    QFETCH(bool, announces);
    // The missing case needs the key to be gone, not stored with an empty value, so it is deleted
    // here.
    if (key20.isEmpty())
        DeleteSetting(kOptions, QStringLiteral("20"));
    else
        SaveSetting(kOptions, QStringLiteral("20"), key20);
    // The option must be stored before this line, because the announcement belongs to the loading
    // of the window.
    frmLesen *w = makeWindow();
    Requests r;
    r.watch(w->peedy);
    if (!announces) {
        // Waiting until the queue is empty makes the silence meaningful: whatever the load had
        // requested has been worked off by then.
        QTRY_COMPARE_WITH_TIMEOUT(w->peedy->pendingRequests(), 0, 10000);
        QVERIFY(r.spoken().isEmpty());
        return;
    }
    // Time, then date, in German.
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 4, 30000);
    // The first three sentences are the time announcement and the fourth is the date. Only their
    // beginnings are compared, since the rest depends on the clock and the calendar.
    QVERIFY(r.spoken().at(0).startsWith(QStringLiteral("Einen wunderschönen guten\\emp\\")));
    QVERIFY(r.spoken().at(1).startsWith(QLatin1String("Wir haben heute  ")));
    QVERIFY(r.spoken().at(2).startsWith(QLatin1String("Es ist jetzt ")));
    QVERIFY(r.spoken().at(3).startsWith(QLatin1String("Mein Kalenderblatt schreibt ")));
    QVERIFY(r.log.contains(QStringLiteral("Play:announce")));
}

void TestAnsagen::clicksFollowTheOption_data()
{
    QTest::addColumn<QString>("key20");
    QTest::addColumn<bool>("speaks");
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
}

void TestAnsagen::clicksFollowTheOption()
{
    QFETCH(QString, key20);
    QFETCH(bool, speaks);
    frmLesen *w = makeWindow();
    // The announcement made on loading has to be over first, or its requests would be taken for
    // the result of a click.
    QTRY_COMPARE_WITH_TIMEOUT(w->peedy->pendingRequests(), 0, 10000);
    // Read at every announcement: switching it after the load counts.
    SaveSetting(kOptions, QStringLiteral("20"), key20);
    for (QLabel *field : {w->lblUhrzeit, w->lblDatum}) {
        QTest::mouseClick(field, Qt::LeftButton);
        // This works only with an empty queue before the click. StopAll below clears it again for
        // the second label.
        QCOMPARE(w->peedy->pendingRequests() > 0, speaks);
        w->peedy->StopAll();
    }
}

void TestAnsagen::germanClickSentences()
{
    frmLesen *w = makeWindow();
    SaveSetting(kOptions, QStringLiteral("20"), QStringLiteral("1"));
    Requests r;
    r.watch(w->peedy);
    const QDate today = QDate::currentDate();
    QTest::mouseClick(w->lblDatum, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 1, 15000);
    // If midnight passes during the wait, the spoken date may belong to either day, so the
    // comparison is left out.
    if (QDate::currentDate() == today)
        QCOMPARE(r.spoken().first(), deutscheDatumsansage(today));
    // Spoken with Peedy's voice tags and the announcing balloon.
    QVERIFY(r.rawSpoken.first().startsWith(Stimm_Tags(peedyVoice())));
    QCOMPARE(w->peedy->BalloonStyle(), kAnsageBalloonStyle);
    QCOMPARE(w->lblSprecher->text(), QStringLiteral("Peedy"));

    QTest::mouseClick(w->lblUhrzeit, Qt::LeftButton);
    // The one date sentence from before plus three for the time make four, so the time
    // announcement occupies entries 1 to 3.
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 4, 30000);
    QCOMPARE(r.spoken().at(1), QStringLiteral("Einen wunderschönen guten\\emp\\") + Tageszeit_Gruss + u'.');
    QVERIFY(r.spoken().at(3).contains(QRegularExpression(QStringLiteral("^Es ist jetzt \\d\\d:\\d\\d!$"))));
}

void TestAnsagen::englishSpeaksBareTimeAndDate()
{
    frmLesen *w = makeWindow();
    SaveSetting(kOptions, QStringLiteral("20"), QStringLiteral("1"));
    // Setting the label's text is enough to change the language of the announcements that follow.
    w->lblSprache->setText(QStringLiteral("ENGLISCH"));
    Requests r;
    r.watch(w->peedy);
    QTest::mouseClick(w->lblUhrzeit, Qt::LeftButton);
    QTest::mouseClick(w->lblDatum, Qt::LeftButton);
    // Each click leads to one spoken text here, so two are expected where German would give four.
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 2, 15000);
    QVERIFY2(r.spoken().at(0).contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))),
             qPrintable(r.spoken().at(0)));
    QVERIFY(r.spoken().at(1).endsWith(u'!'));
    QVERIFY(!r.spoken().at(1).contains(QLatin1String("Kalenderblatt")));
}

void TestAnsagen::mikuAnnouncesWithoutAnimation()
{
    frmLesen *w = makeWindow();
    SaveSetting(kOptions, QStringLiteral("20"), QStringLiteral("1"));
    w->lblSprecher_Click(); // Miku speaks from now on
    QVERIFY(frmOptionen().optFrau());
    // Both balloon styles are noted after the change of speaker, so the comparison at the end
    // covers only what the announcements do.
    const int peedyStyle = w->peedy->BalloonStyle();
    const int mikuStyle = w->miku->BalloonStyle();
    Requests peedy, miku;
    peedy.watch(w->peedy);
    miku.watch(w->miku);
    QTest::mouseClick(w->lblUhrzeit, Qt::LeftButton);
    QTest::mouseClick(w->lblDatum, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(miku.spoken().size(), 4, 30000);
    QVERIFY(miku.rawSpoken.first().startsWith(Stimm_Tags(mikuVoice())));
    // Peedy's announcement plays an animation, Miku's must not, so no entry of her log may be a
    // Play request.
    for (const QString &l : miku.log)
        QVERIFY2(!l.startsWith(QLatin1String("Play:")), qPrintable(l));
    QVERIFY(peedy.spoken().isEmpty());
    QCOMPARE(w->peedy->BalloonStyle(), peedyStyle);
    QCOMPARE(w->miku->BalloonStyle(), mikuStyle);
    QCOMPARE(w->lblSprecher->text(), QStringLiteral("Miku"));
}

void TestAnsagen::tourIsPeedysAndStops()
{
    frmLesen *w = makeWindow();
    w->lblSprecher_Click(); // Miku is the active speaker and on screen
    // Miku must really be on screen before the tour starts; otherwise the later check that she has
    // gone would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(w->miku->Activate(), 10000);
    Requests peedy;
    peedy.watch(w->peedy);
    w->menuItem(QStringLiteral("mnuEinfuehrung"))->trigger();
    // The whole script is queued when the command returns.
    QVERIFY2(w->peedy->pendingRequests() >= 71, qPrintable(QString::number(w->peedy->pendingRequests())));
    QTRY_VERIFY_WITH_TIMEOUT(!w->miku->Activate(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(peedy.spoken().size(), 1, 20000);
    QCOMPARE(peedy.log.mid(0, 3), QStringList({QStringLiteral("Show:"), QStringLiteral("MoveTo:"),
                                               QStringLiteral("Speak:\\spd=130\\Willkommen zu Vorkano")}));
    // A stop ends the tour.
    w->menuItem(QStringLiteral("mnuStop(9)"))->trigger();
    // Compared without waiting: the stop command has to have emptied the queue by the time it
    // returns.
    QCOMPARE(w->peedy->pendingRequests(), 0);
    QVERIFY(!w->peedy->isSpeaking());
}

void TestAnsagen::tourLeavesTheProgramUsable()
{
    frmLesen *w = makeWindow();
    Requests peedy;
    peedy.watch(w->peedy);
    w->Einfuehrung();
    QTRY_COMPARE_WITH_TIMEOUT(peedy.spoken().size(), 1, 20000);
    // While Peedy tours, the program counts and reads as usual; reading stops the tour.
    w->txtAnzeige->setText(QStringLiteral("Ein kurzer Satz."));
    // "Ein kurzer Satz." has 3 + 1 + 6 + 1 + 5 = 16 characters, and the label must show that count
    // while the tour is still running.
    QCOMPARE(w->lblZeichen->text(), QStringLiteral("16 Zeichen"));
    w->menuItem(QStringLiteral("mnuEinfuehrung"))->trigger(); // starts over: stop, then the script
    // A tour that starts over has to queue the full script again, not just the rest of the one it
    // stopped.
    QVERIFY(w->peedy->pendingRequests() >= 71);
    w->ALLES_STOP();
    QCOMPARE(w->peedy->pendingRequests(), 0);
}

QTEST_MAIN(TestAnsagen)
#include "tst_ansagen.moc"
