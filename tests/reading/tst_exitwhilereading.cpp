// Exit while a reading mode runs: every mode and all queued speech end first; only the goodbye of
// "&Beenden" is spoken afterwards, and the characters go once it is done.

#include <QAction>
#include <QPushButton>
#include <QtTest>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/cmdialog.h"
#include "platform/field/richtextbox.h"
#include "reading/absatzlesen.h"
#include "reading/countdownlesen.h"
#include "reading/satzlesen.h"

#include "windowtest.h"

using namespace vk;

class TestExitWhileReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void exitEndsReading_data();
    void exitEndsReading();

private:
    WindowTestEnvironment m_env;
};

void TestExitWhileReading::initTestCase()
{
    m_env.setUp();
}

void TestExitWhileReading::init()
{
    WindowTestEnvironment::resetOptions();
}

void TestExitWhileReading::exitEndsReading_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QStringList>("spokenAfterExit");
    const QStringList modes{"mnuVorlesen(8)", "mnuDauerlesefunktion", "mnuCountdownlesefunktion"};
    for (const QString &mode : modes) {
        QTest::addRow("%s, &Beenden", qPrintable(mode)) << mode << "menu" << QStringList{"Tschüß!"};
        QTest::addRow("%s, b&eenden", qPrintable(mode)) << mode << "button" << QStringList{};
        QTest::addRow("%s, close box", qPrintable(mode)) << mode << "close" << QStringList{};
    }
}

void TestExitWhileReading::exitEndsReading()
{
    QFETCH(QString, mode);
    QFETCH(QString, exit);
    QFETCH(QStringList, spokenAfterExit);
    QPointer<frmLesen> w = new frmLesen(Layout::Maxi);
    w->show();
    WindowTestEnvironment::waitForGreeting(w);
    w->txtAnzeige->setText(QStringLiteral("Erster Absatz mit einigen Worten. Noch ein Satz.\r\n"
                                          "Zweiter Absatz.\r\nDritter Absatz."));
    w->txtAnzeige->setSelStart(0);
    QPointer<AgentCharacter> peedy = w->peedy, miku = w->miku;
    w->menuItem(mode)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);

    Requests after;
    after.watch(peedy);
    after.watch(miku);
    // The save dialog of the unload: by then every reading mode has ended, and only a goodbye speaks.
    bool dialogShown = false, readingAtDialog = false, speakingAtDialog = false;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &) {
        dialogShown = true;
        readingAtDialog = w->absatzlesen->isReading() || w->satzlesen->tmrDauerlesen() ||
                          w->countdownlesen->isRunning() || w->Dauerlesen_aktiv;
        speakingAtDialog = peedy->isSpeaking() || miku->isSpeaking();
        return false;
    });
    if (exit == QLatin1String("menu"))
        w->menuItem("MenuDatei(1)")->trigger();
    else if (exit == QLatin1String("button"))
        w->cmdEnde->click();
    else
        w->close();
    // The speech under way ends with the command.
    QVERIFY(!peedy->isSpeaking());
    QVERIFY(!miku->isSpeaking());

    // The window unloads, and the characters go once their queues are done.
    QTRY_VERIFY_WITH_TIMEOUT(!w, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!peedy && !miku, 10000);
    QCOMPARE(after.spoken(), spokenAfterExit);
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
    QVERIFY(dialogShown);
    QVERIFY(!readingAtDialog);
    if (spokenAfterExit.isEmpty())
        QVERIFY(!speakingAtDialog);
}

QTEST_MAIN(TestExitWhileReading)
#include "tst_exitwhilereading.moc"
