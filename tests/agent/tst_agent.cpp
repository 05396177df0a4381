// The character server: loading, the request queue, stopping, the audio status, the balloon and the
// events, as the program's speaking routines, reading modes and tour rely on them.

#include "../speech/audiotestmain.h"
#include "platform/agent/agentcontrol.h"
#include "platform/agent/agentsound.h"
#include "platform/agent/balloonwindow.h"
#include "platform/agent/characterart.h"
#include "platform/agent/characterwindow.h"
#include "platform/agent/placekeeper.h"
#include "platform/speech/speechengine.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace vk;
using Request = AgentCharacter::Request;

namespace
{
// Drives two controls, one holding Peedy and one Miku, through their calls and checks the signals,
// window state and drawn pixels that follow. Requests are queued and run from the event loop, so a
// test queues them first and then waits, mostly up to kLong milliseconds, for the queue, the audio
// status or the window to settle. Each test gets new controls from init, but the SpeechEngine is
// one instance shared by both characters and by successive tests, so cleanup brings it to rest.
// Audio runs in silent mode except while the sound effects test lifts it.
constexpr int kLong = 30000; // generous: a loaded machine, real-time speech
const QString kSentence = QStringLiteral("Guten Tag, wie geht es Ihnen heute?");
} // namespace

// Qt Test runs each private slot as a test, in the order of declaration. Exceptions are
// initTestCase, init, cleanup and the slots ending in _data, which supply the rows for the test of
// the same name.
class TestAgent : public QObject
{
    Q_OBJECT
    std::unique_ptr<AgentControl> agent1, agent2;
    // Both pointers come from Load and are replaced by init, so they must not be kept from one
    // test to the next.
    AgentCharacter *peedy = nullptr;
    AgentCharacter *miku = nullptr;

    // Requests as they start, with the audio status at that moment.
    struct Started {
        Request kind;
        QString arg;
        int status;
    };

private slots:
    void initTestCase()
    {
        // Later tests rely on both settings. soundEffectsPlayOnTheDevice lifts the first for a
        // while and loadFailures the second, and each sets the same value again, so a change here
        // has to be made there too.
        qputenv("VORKANO_AUDIO", "silent");
        AgentControl::setCharactersDir(QStringLiteral(SOURCE_DIR "/resources/characters"));
    }

    // Runs before each test and each data row, so a row starts with hidden characters at known
    // places. Later tests count on these numbers: the glide starts from x 400, and the gesture
    // targets lie left and right of Peedy's box.
    void init()
    {
        agent1 = std::make_unique<AgentControl>();
        agent2 = std::make_unique<AgentControl>();
        peedy = agent1->Characters().Load(QStringLiteral("peedy"), QStringLiteral("peedy.acs"));
        miku = agent2->Characters().Load(QStringLiteral("Miku"), QStringLiteral("Miku.acs"));
        peedy->setLeft(400);
        peedy->setTop(300);
        miku->setLeft(200);
        miku->setTop(200);
    }

    void cleanup()
    {
        agent1.reset();
        agent2.reset();
        // The engine lives on after the controls are gone. Stopping it and waiting for status 0
        // keeps the speech of one test, even of one that failed halfway, out of the status checks
        // of the next.
        SpeechEngine::instance().stopAll();
        QTRY_COMPARE_WITH_TIMEOUT(SpeechEngine::instance().status(), 0, kLong);
    }

    void loadGivesCharactersAtTheirDefaultSize()
    {
        // Item finds a name in any case: it was loaded as "peedy" and is asked for as "PEEDY".
        QCOMPARE(agent1->Characters().Item(QStringLiteral("PEEDY")), peedy);
        QCOMPARE(peedy->Width(), 160);
        QCOMPARE(peedy->Height(), 128);
        QCOMPARE(miku->Width(), 128);
        QCOMPARE(miku->Height(), 256);
        QVERIFY(!peedy->Activate());
        QCOMPARE(agent1->AudioOutputStatus(), 0);
        const Qt::WindowFlags f = peedy->window()->windowFlags();
        QVERIFY(f & Qt::FramelessWindowHint);
        QVERIFY(f & Qt::WindowStaysOnTopHint);
        // Qt::Tool consists of several bits and includes the one for a plain window, so testing
        // for a nonzero result would accept other kinds of window too. The whole value has to
        // match.
        QVERIFY((f & Qt::Tool) == Qt::Tool);
        QVERIFY(peedy->window()->testAttribute(Qt::WA_TranslucentBackground));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("number");
        // The null QByteArray tells the test to write no file, so Load meets an empty folder. The
        // other two rows write a file that is not JSON at all, and JSON that breaks off after
        // "name":.
        QTest::newRow("missing") << "peedy.acs" << QByteArray() << int(AgentError::CharacterFileNotFound);
        QTest::newRow("not json") << "peedy.acs" << QByteArray("ACSF\x01\x02 binary")
                                  << int(AgentError::CharacterFileInvalid);
        QTest::newRow("truncated") << "peedy.acs" << QByteArray(R"({"format":"Vorkano character 1","name":)")
                                   << int(AgentError::CharacterFileInvalid);
    }
    void loadFailures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(int, number);
        QTemporaryDir dir;
        if (!content.isNull()) {
            // The block matters: f is closed at its end, so the bytes have reached the file before
            // Load opens it.
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The environment variable names the folder when the program sets none.
        AgentControl::setCharactersDir(QString());
        qputenv("VORKANO_CHARACTERS_DIR", dir.path().toLocal8Bit());
        // A control of its own is needed, since agent1 already holds a peedy and refuses the name
        // a second time, as loadingTwiceFails shows.
        AgentControl control;
        try {
            control.Characters().Load(QStringLiteral("peedy"), file);
            QFAIL("loaded");
        } catch (const AgentError &e) {
            QCOMPARE(e.number, number);
            QVERIFY(!e.description.isEmpty());
        }
        qunsetenv("VORKANO_CHARACTERS_DIR");
        AgentControl::setCharactersDir(QStringLiteral(SOURCE_DIR "/resources/characters"));
        // A failed load leaves no entry behind, so asking for the name throws as well, although
        // the folder is the good one again.
        QVERIFY_THROWS_EXCEPTION(AgentError, control.Characters().Item(QStringLiteral("peedy")));
    }

    // The name counts as taken in any case: "Peedy" collides with the "peedy" that init loaded.
    void loadingTwiceFails()
    {
        QVERIFY_THROWS_EXCEPTION(
            AgentError, agent1->Characters().Load(QStringLiteral("Peedy"), QStringLiteral("peedy.acs")));
    }

    // Requests run one after another in the order given, and calls never wait for them.
    void queueRunsInOrder()
    {
        QList<Started> started;
        // Starts and ends go into one list, so five requests give start, end, start, end and so
        // on. Even indexes must therefore hold starts; two overlapping requests would put two
        // starts side by side and break the pattern.
        QStringList log;
        connect(peedy, &AgentCharacter::requestStarted, this, [&](Request k, const QString &a) {
            // The status has to be read inside the handler. Read after the queue has emptied, it
            // would be 0 whether or not Play had waited for the speech.
            started.append({k, a, agent1->AudioOutputStatus()});
            log << QStringLiteral("start %1").arg(int(k));
        });
        connect(peedy, &AgentCharacter::requestFinished, this,
                [&](Request k, const QString &) { log << QStringLiteral("end %1").arg(int(k)); });
        peedy->Show();
        peedy->Speak(kSentence);
        peedy->Play(QStringLiteral("Blink"));
        peedy->MoveTo(420, 310);
        peedy->Hide();
        // The event loop has not run since the calls, so the five requests are still pending, no
        // start has been signalled and the character is not on screen yet.
        QCOMPARE(peedy->pendingRequests(), 5);
        QVERIFY(started.isEmpty());
        QVERIFY(!peedy->Activate());

        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        QCOMPARE(started.size(), 5);
        const QList<Request> order = {Request::Show, Request::Speak, Request::Play, Request::MoveTo,
                                      Request::Hide};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(started.at(i).kind, order.at(i));
        // Each request ends before the next one starts.
        for (int i = 0; i < log.size(); ++i)
            QCOMPARE(log.at(i).startsWith(QLatin1String("start")), i % 2 == 0);
        QCOMPARE(started.at(2).arg, QStringLiteral("Blink"));
        // The speech was over when Play began.
        QCOMPARE(started.at(2).status, 0);
        QVERIFY(!peedy->Activate());
        QCOMPARE(peedy->Left(), 420);
    }

    void hideAfterSpeakWaitsForTheSpeech()
    {
        // The -1 tells a Hide that did not start from one that started in silence, which gives 0.
        int statusAtHide = -1;
        connect(peedy, &AgentCharacter::requestStarted, this, [&](Request k, const QString &) {
            if (k == Request::Hide)
                statusAtHide = agent1->AudioOutputStatus();
        });
        peedy->Show();
        peedy->Speak(kSentence);
        peedy->Hide();
        // Hide is already queued at this point, yet the character must stay on screen as long as
        // the status is not 0.
        QTRY_VERIFY_WITH_TIMEOUT(agent1->AudioOutputStatus() != 0, kLong);
        QVERIFY(peedy->Activate());
        QVERIFY(peedy->window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!peedy->Activate(), kLong);
        QCOMPARE(statusAtHide, 0);
        QVERIFY(!peedy->window()->isVisible());
    }

    // A request holding only the voice tags (an empty text) must not hold up the queue.
    void tagsOnlySpeechDoesNotStall()
    {
        peedy->Show();
        peedy->Speak(
            QStringLiteral("\\pit=85\\\\spd=130\\\\Chr=\"Normal\"\\\\Ctx=\"Unknown\"\\\\vol=65535\\"));
        peedy->Hide();
        // The wait is on the queue and not on the status: a speech without words may leave the
        // status at 0 throughout, and a wait for it to rise would then time out.
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        QVERIFY(!peedy->Activate());
        QCOMPARE(agent1->AudioOutputStatus(), 0);
    }

    void stopAllEndsEverythingAtOnce()
    {
        QSignalSpy starts(peedy, &AgentCharacter::requestStarted);
        peedy->Show();
        // Three sentences in one request keep the speech going until StopAll comes. A short one
        // could end by itself first, and the checks would then prove nothing.
        peedy->Speak(kSentence + kSentence + kSentence);
        peedy->Play(QStringLiteral("Pleased"));
        peedy->Speak(kSentence);
        peedy->Hide();
        QTRY_VERIFY_WITH_TIMEOUT(agent1->AudioOutputStatus() != 0, kLong);
        QVERIFY(peedy->isSpeaking());
        // Taken before StopAll, so that a start signalled during or after the stop shows up as a
        // difference.
        const int startedBefore = int(starts.size());

        peedy->StopAll();
        QCOMPARE(agent1->AudioOutputStatus(), 0);
        QCOMPARE(peedy->pendingRequests(), 0);
        QVERIFY(!peedy->isSpeaking());
        QVERIFY(!peedy->balloon()->isVisible());
        // Gives the event loop time to start a request that StopAll might have left in the queue.
        // The unchanged number of starts then shows that Play, the second Speak and Hide were
        // dropped.
        QTest::qWait(600);
        QCOMPARE(int(starts.size()), startedBefore);
        QCOMPARE(agent1->AudioOutputStatus(), 0);
        // The queued Hide went with the rest.
        QVERIFY(peedy->Activate());

        // The character takes new requests afterwards.
        peedy->Speak(QStringLiteral("Weiter."));
        QTRY_VERIFY_WITH_TIMEOUT(agent1->AudioOutputStatus() != 0, kLong);
        QTRY_COMPARE_WITH_TIMEOUT(agent1->AudioOutputStatus(), 0, kLong);
    }

    // Either control reports the speech of both characters.
    void statusCoversBothCharacters()
    {
        QSignalSpy changes(&SpeechEngine::instance(), &SpeechEngine::statusChanged);
        miku->Show();
        miku->Speak(kSentence);
        QTRY_VERIFY_WITH_TIMEOUT(agent1->AudioOutputStatus() != 0, kLong);
        QVERIFY(agent2->AudioOutputStatus() != 0);
        QVERIFY(miku->isSpeaking());
        QVERIFY(!peedy->isSpeaking());
        QTRY_COMPARE_WITH_TIMEOUT(agent1->AudioOutputStatus(), 0, kLong);
        QVERIFY(!miku->isSpeaking());
        // At least two changes are due: one when the speech raises the status and one when it
        // falls back to 0.
        QVERIFY(changes.size() >= 2);
    }

    void twoCharactersSpeakOneAfterTheOther()
    {
        // The two speeches sit in different queues, so the order has to come from the engine they
        // share. Peedy's sentence is much longer than Miku's "Hallo."; if both ran side by side,
        // Miku would finish first and the list would be reversed. Neither character is shown, so
        // hidden ones must speak too.
        QList<QString> order;
        connect(peedy, &AgentCharacter::requestFinished, this, [&](Request k, const QString &) {
            if (k == Request::Speak)
                order << QStringLiteral("peedy");
        });
        connect(miku, &AgentCharacter::requestFinished, this, [&](Request k, const QString &) {
            if (k == Request::Speak)
                order << QStringLiteral("miku");
        });
        peedy->Speak(kSentence);
        miku->Speak(QStringLiteral("Hallo."));
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, kLong);
        QCOMPARE(order, QList<QString>({QStringLiteral("peedy"), QStringLiteral("miku")}));
        QCOMPARE(agent1->AudioOutputStatus(), 0);
    }

    // Invisible mode: a 1 x 1 figure without balloon still speaks.
    void invisibleModeStillSpeaks()
    {
        peedy->setWidth(1);
        peedy->setHeight(1);
        // balloonStyleDecoding lists this value as a style with the balloon off, which is why the
        // balloon must still be hidden at the end.
        peedy->setBalloonStyle(35389454);
        peedy->setSoundEffectsOn(false);
        peedy->Show();
        peedy->Speak(kSentence);
        QTRY_VERIFY_WITH_TIMEOUT(agent1->AudioOutputStatus() != 0, kLong);
        QVERIFY(peedy->Activate());
        QCOMPARE(peedy->window()->size(), QSize(1, 1));
        // The single pixel must be fully transparent: the window counts as shown and Activate
        // returns true, but the user sees nothing.
        QCOMPARE(peedy->window()->grab().toImage().pixelColor(0, 0).alpha(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(agent1->AudioOutputStatus(), 0, kLong);
        QVERIFY(!peedy->balloon()->isVisible());
    }

    void sizeScalesTheArt()
    {
        peedy->setWidth(320);
        peedy->setHeight(256);
        peedy->Show();
        QTRY_VERIFY_WITH_TIMEOUT(peedy->pendingRequests() == 0, kLong);
        QCOMPARE(QSize(peedy->Width(), peedy->Height()), QSize(320, 256));
        const QImage img = peedy->window()->grab().toImage();
        // Samples every fourth pixel in the columns 170 to 246, which lie right of the default
        // width of 160. A figure left at its old size inside the larger window would score about
        // 0, while the doubled one must cover more than 20 of the 1280 samples.
        int opaqueRight = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 170; x < 250; x += 4)
                opaqueRight += img.pixelColor(x, y).alpha() > 128;
        // The figure reaches past the default width.
        QVERIFY(opaqueRight > 20);
    }

    void unknownAnimationRaisesAnError()
    {
        try {
            peedy->Play(QStringLiteral("Dance"));
            QFAIL("no error");
        } catch (const AgentError &e) {
            QCOMPARE(e.number, int(AgentError::AnimationNotFound));
            QVERIFY(e.description.contains(QLatin1String("Dance")));
        }
        // The error comes from the call itself and not later from the queue, so a wrong name
        // leaves no request behind.
        QCOMPARE(peedy->pendingRequests(), 0);
        // Names are found in any case.
        peedy->Play(QStringLiteral("announce"));
        peedy->Play(QStringLiteral("Announce"));
        peedy->Play(QStringLiteral("IDLE2_2"));
        // The three names were accepted and queued; none has run yet, because the event loop has
        // not been entered since.
        QCOMPARE(peedy->pendingRequests(), 3);
    }

    void activateTellsWhetherOnScreen()
    {
        QVERIFY(!peedy->Activate());
        peedy->Show();
        QTRY_VERIFY_WITH_TIMEOUT(peedy->Activate(), kLong);
        peedy->Hide();
        QTRY_VERIFY_WITH_TIMEOUT(!peedy->Activate(), kLong);
        // Hiding a hidden character and showing a shown one change nothing.
        peedy->Hide();
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        QVERIFY(!peedy->Activate());
        // StopAll while the hide runs leaves the character hidden.
        connect(peedy, &AgentCharacter::requestStarted, this, [&](Request k, const QString &) {
            if (k == Request::Hide)
                peedy->StopAll();
        });
        // The handler was connected after the earlier hides were done, so it is this round's Hide
        // that meets it. StopAll then cuts in from within the signal that announces the Hide, and
        // the character must still end up off the screen rather than stay half gone.
        peedy->Show();
        peedy->Hide();
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        QVERIFY(!peedy->Activate());
        QVERIFY(!peedy->window()->isVisible());
    }

    void shownEventComesBeforeTheFirstPaint()
    {
        QSignalSpy shown(agent1.get(), &AgentControl::Shown);
        // The program resizes in its handler, as its visibility mode does.
        connect(agent1.get(), &AgentControl::Shown, this, [&](const QString &, int) {
            // Were Shown raised after the first paint, the figure would flash up at full size
            // before the handler shrinks it to one pixel.
            peedy->setWidth(1);
            peedy->setHeight(1);
        });
        peedy->Show();
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, kLong);
        QCOMPARE(shown.first().at(0).toString(), QStringLiteral("peedy"));
        QCOMPARE(peedy->window()->size(), QSize(1, 1));
        peedy->Show();
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        // The second Show passed through the queue like the first, but the character was already
        // on screen, so no second event is raised.
        QCOMPARE(shown.size(), 1);
    }

    void clicksReachTheControl()
    {
        QSignalSpy clicks(agent2.get(), &AgentControl::Click);
        QSignalSpy dbl(agent2.get(), &AgentControl::DblClick);
        miku->Show();
        QTRY_VERIFY_WITH_TIMEOUT(miku->pendingRequests() == 0, kLong);
        QTest::mouseClick(miku->window(), Qt::LeftButton, Qt::ShiftModifier, QPoint(64, 120));
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().at(0).toString(), QStringLiteral("Miku"));
        // The second value names the button: 1 for the left one here, 2 for the right one further
        // down. The third is 1 for this click, made with Shift held.
        QCOMPARE(clicks.first().at(1).toInt(), 1);
        QCOMPARE(clicks.first().at(2).toInt(), 1);
        QTest::mouseClick(miku->window(), Qt::RightButton, Qt::NoModifier, QPoint(64, 120));
        QCOMPARE(clicks.last().at(1).toInt(), 2);
        QTest::mouseDClick(miku->window(), Qt::LeftButton, Qt::NoModifier, QPoint(64, 120));
        QCOMPARE(dbl.size(), 1);
        QCOMPARE(dbl.first().at(0).toString(), QStringLiteral("Miku"));
    }

    void dragMovesTheCharacter()
    {
        QSignalSpy clicks(agent1.get(), &AgentControl::Click);
        peedy->Show();
        QTRY_VERIFY_WITH_TIMEOUT(peedy->pendingRequests() == 0, kLong);
        const QPoint start = peedy->window()->pos();
        QTest::mousePress(peedy->window(), Qt::LeftButton, {}, QPoint(80, 60));
        // The pointer travels 50 pixels right and 30 down between press and release. That has to
        // count as a drag, so the window moves and no Click is raised. The test asks for a changed
        // place, not for an exact one.
        QTest::mouseMove(peedy->window(), QPoint(100, 70));
        QTest::mouseMove(peedy->window(), QPoint(130, 90));
        QTest::mouseRelease(peedy->window(), Qt::LeftButton, {}, QPoint(130, 90));
        QVERIFY(peedy->window()->pos() != start);
        QCOMPARE(clicks.size(), 0);
    }

    void moveToGlides()
    {
        peedy->Show();
        QTRY_VERIFY_WITH_TIMEOUT(peedy->pendingRequests() == 0, kLong);
        const QPoint from = peedy->window()->pos();
        QList<QPoint> seen;
        // Notes the window's place every 15 ms during the move. A jump would give samples at the
        // start and the target alone, so one x strictly between 8 and the starting x is enough to
        // prove a glide.
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { seen << peedy->window()->pos(); });
        sampler.start(15);
        peedy->MoveTo(8, 168);
        QTRY_COMPARE_WITH_TIMEOUT(peedy->window()->pos(), QPoint(8, 168), kLong);
        // The window can reach the target shortly before the request is marked as finished, so the
        // queue needs a wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        sampler.stop();
        const bool between =
            std::any_of(seen.begin(), seen.end(), [&](QPoint p) { return p.x() < from.x() && p.x() > 8; });
        QVERIFY(between);
        QCOMPARE(peedy->Left(), 8);
        QCOMPARE(peedy->Top(), 168);
    }

    void hiddenCharacterMovesAtOnce()
    {
        peedy->MoveTo(10, 20);
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        // Left and Top must follow the move even though the window has not been shown.
        QCOMPARE(QPoint(peedy->Left(), peedy->Top()), QPoint(10, 20));
    }

    // Show, hide and show again; the window system's first report of a shown window may be stale, as an
    // X11 window manager that frames the window gives it. Offscreen that report is played; on a display
    // (-platform xcb with a window manager) the real one comes.
    void balloonStaysBesideItsCharacter_data()
    {
        QTest::addColumn<bool>("isMiku");
        QTest::addColumn<QPoint>("reported");     // where Qt is told the shown window stands
        QTest::addColumn<QPoint>("windowSystem"); // where the window system says it stands
        // In the two stale rows Qt hears (0, 0) while the window system answers (300, 300), so the
        // character must keep its place. In the last row both say (200, 250): a real move, which
        // the character must take over.
        QTest::newRow("Peedy, stale (0, 0)") << false << QPoint(0, 0) << QPoint(300, 300);
        QTest::newRow("Miku, stale (0, 0)") << true << QPoint(0, 0) << QPoint(300, 300);
        QTest::newRow("Miku, moved by the window manager") << true << QPoint(200, 250) << QPoint(200, 250);
    }

    void balloonStaysBesideItsCharacter()
    {
        QFETCH(bool, isMiku);
        QFETCH(QPoint, reported);
        QFETCH(QPoint, windowSystem);
        AgentCharacter *c = isMiku ? miku : peedy;
        const bool display = QGuiApplication::platformName() == QLatin1String("xcb");
        if (!display)
            setWindowSystemPositionForTesting([&](const QWidget *w) -> std::optional<QPoint> {
                // The hook answers for the tested character's window alone; another widget gets
                // its own position back, as if nothing had moved it.
                return w == c->window() ? windowSystem : w->pos();
            });
        // On a real display the place set below must hold. Otherwise the answer of the hook
        // decides, which is (300, 300) in the stale rows and (200, 250) in the last.
        const QPoint expected = display ? QPoint(300, 300) : windowSystem;
        c->setBalloonStyle(35127309);
        c->setLeft(300);
        c->setTop(300);
        // Each showing can bring a new report of the place, so three rounds also check that a
        // stale one does no harm when the character returns after a Hide.
        for (int round = 0; round < 3; ++round) {
            c->Show();
            QTRY_COMPARE_WITH_TIMEOUT(c->pendingRequests(), 0, kLong);
            if (!display)
                c->window()->windowHandle()->setPosition(reported);
            QTRY_COMPARE_WITH_TIMEOUT(c->window()->pos(), expected, kLong);
            QCOMPARE(QPoint(c->Left(), c->Top()), expected);
            if (display)
                QCOMPARE(windowSystemPosition(c->window()).value_or(QPoint(-1, -1)), expected);
            // A size change keeps the character where it stands.
            const QSize size = c->window()->size();
            c->setWidth(1);
            c->setWidth(size.width());
            QCOMPARE(c->window()->geometry(), QRect(expected, size));

            c->Speak(kSentence);
            QTRY_VERIFY_WITH_TIMEOUT(c->balloon()->isVisible(), kLong);
            const QRect figure = c->window()->geometry();
            const QRect balloon = c->balloon()->geometry();
            // Centres are worked out with whole numbers, so an odd and an even width can leave
            // them one pixel apart.
            QVERIFY2(qAbs(balloon.center().x() - figure.center().x()) <= 1,
                     qPrintable(QStringLiteral("balloon %1, figure %2").arg(balloon.x()).arg(figure.x())));
            QCOMPARE(balloon.bottom(), figure.top() + 3); // its tail reaches just into the figure's box
            QTRY_COMPARE_WITH_TIMEOUT((isMiku ? agent2 : agent1)->AudioOutputStatus(), 0, kLong);
            c->Hide();
            QTRY_COMPARE_WITH_TIMEOUT(c->pendingRequests(), 0, kLong);
        }
        // Takes the hook out again, because it refers to locals of this test that end with it.
        setWindowSystemPositionForTesting({});
    }

    // A character standing still is not drawn anew every frame; a speaking one takes its mouth's frames
    // from what was drawn before.
    void figureIsDrawnWhenItChanges()
    {
        miku->Show();
        QTRY_COMPARE_WITH_TIMEOUT(miku->pendingRequests(), 0, kLong);
        // Lets the frames that belong to the showing run out before the counters are read.
        QTest::qWait(500);
        const CharacterWindow *w = miku->window();
        int drawn = w->drawnFrames();
        const int painted = w->paintedFrames();
        QTest::qWait(2000);
        // A whole-pixel bob and a blink at most.
        QVERIFY2(w->paintedFrames() - painted <= 8,
                 qPrintable(QString::number(w->paintedFrames() - painted)));
        QVERIFY2(w->drawnFrames() - drawn <= 3, qPrintable(QString::number(w->drawnFrames() - drawn)));

        drawn = w->drawnFrames();
        const int paintedBefore = w->paintedFrames();
        // Speaking needs at least 5 paints but may cause no more than 24 new drawings over two
        // sentences. That works when a mouth position drawn once is used again, and fails if the
        // figure is drawn anew for each paint.
        miku->Speak(kSentence + kSentence);
        QTRY_VERIFY_WITH_TIMEOUT(agent2->AudioOutputStatus() != 0, kLong);
        QTRY_COMPARE_WITH_TIMEOUT(agent2->AudioOutputStatus(), 0, kLong);
        QVERIFY(w->paintedFrames() - paintedBefore >= 5); // the mouth moved
        QVERIFY2(w->drawnFrames() - drawn <= 24, qPrintable(QString::number(w->drawnFrames() - drawn)));
    }

    // What the window shows is the figure as drawn directly, shifted by the bob's whole pixels.
    void windowShowsTheFigure_data()
    {
        QTest::addColumn<bool>("isMiku");
        QTest::newRow("Peedy") << false;
        QTest::newRow("Miku") << true;
    }

    void windowShowsTheFigure()
    {
        QFETCH(bool, isMiku);
        AgentCharacter *c = isMiku ? miku : peedy;
        c->Show();
        QTRY_COMPARE_WITH_TIMEOUT(c->pendingRequests(), 0, kLong);
        // The pose is copied at about the moment of the grab, so that both pictures show the same
        // state. Its bob is then set to 0 for the direct drawing and made up for by shifting rows.
        CharacterPose pose = c->currentPose();
        const QImage shown = c->window()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int bob = qRound(pose[PoseField::Bob]);
        pose[PoseField::Bob] = 0;
        const QImage drawn =
            CharacterArt::render(c->definition(), pose).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), drawn.size());
        int differing = 0, opaque = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // Finds the row of the unshifted drawing that belongs to window row y. With a bob
                // of 2, window row 10 is compared with drawn row 8, and rows 0 and 1 fall outside
                // the drawing and count as transparent.
                const int dy = y - bob;
                const QColor a = shown.pixelColor(x, y);
                const QColor b =
                    dy >= 0 && dy < drawn.height() ? drawn.pixelColor(x, dy) : QColor(0, 0, 0, 0);
                opaque += b.alpha() > 128;
                // Colours are compared just where the drawn pixel is more than half opaque, since
                // the colour of a nearly clear pixel says little. Differences of up to 64 in a
                // channel pass.
                if (qAbs(a.alpha() - b.alpha()) > 64 ||
                    (b.alpha() > 128 && (qAbs(a.red() - b.red()) > 64 || qAbs(a.green() - b.green()) > 64 ||
                                         qAbs(a.blue() - b.blue()) > 64)))
                    ++differing;
            }
        // Makes sure that there is a figure to compare. The next check then lets fewer than one in
        // fifty of these pixels differ: with 5000 opaque ones, 99 may differ but 100 may not.
        QVERIFY(opaque > 1000);
        // A blink may fall between the two looks; the eyes are a few dozen pixels.
        QVERIFY2(differing < opaque / 50, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(opaque)));
    }

    void gesturePointsTowardsThePoint_data()
    {
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<bool>("leftLimb");
        // Peedy's box spans x 400 to 560, so x 0 lies to its left and x 1200 to its right. A
        // target on the left raises ArmL and takes LookX below 0, at whatever height it lies; one
        // on the right raises ArmR.
        QTest::newRow("left") << QPoint(0, 360) << true;
        QTest::newRow("top left") << QPoint(0, 0) << true;
        QTest::newRow("right") << QPoint(1200, 360) << false;
    }
    void gesturePointsTowardsThePoint()
    {
        QFETCH(QPoint, target);
        QFETCH(bool, leftLimb);
        peedy->Show();
        peedy->GestureAt(target.x(), target.y());
        const PoseField raised = leftLimb ? PoseField::ArmL : PoseField::ArmR;
        const PoseField other = leftLimb ? PoseField::ArmR : PoseField::ArmL;
        // The arm rises over several frames, so the test waits until it has passed 0.3. The other
        // arm must still be near rest at that moment.
        QTRY_VERIFY_WITH_TIMEOUT(peedy->currentPose()[raised] > 0.3, kLong);
        QVERIFY(peedy->currentPose()[other] < 0.1);
        QVERIFY((peedy->currentPose()[PoseField::LookX] < 0) == leftLimb);
    }

    void balloonStyleDecoding_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("sizeToText");
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<bool>("autoPace");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("lines");
        // The rows show how a style is packed. The lowest four bits are on, size to text, auto
        // hide and auto pace; the third byte holds the characters per line and the fourth the
        // lines. 35127309 is 0x0218000D: the last digit is binary 1101, so all but size to text
        // are set, 0x18 gives 24 characters and 0x02 gives 2 lines.
        QTest::newRow("visible") << 35127309 << true << false << true << true << 24 << 2;
        QTest::newRow("invisible") << 35389454 << false << true << true << true << 28 << 2;
        QTest::newRow("goodbye") << 17694733 << true << false << true << true << 14 << 1;
        // Just the lowest bit is set. The zero bytes for characters and lines are not taken
        // literally but give 32 and 2.
        QTest::newRow("bare on") << 1 << true << false << false << false << 32 << 2;
        // The style asks for 4 characters per line and gets 8, while its 3 lines are taken as they
        // are.
        QTest::newRow("narrow") << 0x03040003 << true << true << false << false << 8 << 3;
    }
    void balloonStyleDecoding()
    {
        QFETCH(int, style);
        const BalloonStyleBits b = BalloonStyleBits::decode(style);
        QTEST(b.on, "on");
        QTEST(b.sizeToText, "sizeToText");
        QTEST(b.autoHide, "autoHide");
        QTEST(b.autoPace, "autoPace");
        QTEST(b.charsPerLine, "chars");
        QTEST(b.lines, "lines");
        peedy->setBalloonStyle(style);
        // The property gives back the number as it was set. Replaced values, such as 8 for 4, are
        // not written into it.
        QCOMPARE(peedy->BalloonStyle(), style);
    }

    // The balloon shows the words as they are spoken, never more lines than the style allows.
    void balloonFollowsTheWords()
    {
        peedy->setBalloonStyle(35127309);
        peedy->Show();
        const QString text =
            QStringLiteral("\\spd=200\\Eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf");
        // The positions sent with each word count in the displayed text, which has no \spd tag.
        // Cutting the words out of the raw text would hit the wrong letters.
        const QString shown = SpeechEngine::displayText(text);
        int words = 0, mismatches = 0, tooMany = 0;
        // Disconnected on the way out: the lambda holds this test's locals, and later tests speak too.
        const QMetaObject::Connection onWord =
            connect(&SpeechEngine::instance(), &SpeechEngine::word, this, [&](quint64, int pos, int len) {
                ++words;
                const QString w = shown.mid(pos, len);
                const QString b = peedy->balloon()->shownText();
                // With auto pace the balloon's text ends in the word being spoken. Both sides are
                // simplified so that a line break or a space at the edge does not count as a
                // mismatch.
                if (!b.simplified().endsWith(w.simplified()))
                    ++mismatches;
                // This style allows two lines, so one line break is the most that may appear.
                if (b.count(QLatin1Char('\n')) > 1)
                    ++tooMany;
                if (words == 8 && !qEnvironmentVariableIsEmpty("VORKANO_ART_DIR"))
                    peedy->balloon()->grab().save(qEnvironmentVariable("VORKANO_ART_DIR") +
                                                  "/balloon_words.png");
            });
        // The guard also runs when a failed check returns early from the test.
        const auto disconnectOnWord = qScopeGuard([onWord] { QObject::disconnect(onWord); });
        peedy->Speak(text);
        QTRY_VERIFY_WITH_TIMEOUT(peedy->balloon()->isVisible(), kLong);
        QTRY_COMPARE_WITH_TIMEOUT(agent1->AudioOutputStatus(), 0, kLong);
        QVERIFY(words >= 10);
        QCOMPARE(mismatches, 0);
        QCOMPARE(tooMany, 0);
        QVERIFY(!peedy->balloon()->shownText().contains(QLatin1String("spd")));
        // Auto hide takes the balloon away after the speech.
        QTRY_VERIFY_WITH_TIMEOUT(!peedy->balloon()->isVisible(), kLong);
    }

    // Paging and pacing of the balloon itself, word by word.
    void balloonPages_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("wordIndex");
        QTest::addColumn<QString>("mustShow");
        QTest::addColumn<QString>("mustNotShow");
        // This style has auto pace, so words not yet spoken must stay out of sight: after "Eins"
        // there is no "zwei", and after "vier" no "fünf".
        QTest::newRow("paced, first word") << 35127309 << 0 << "Eins"
                                           << "zwei";
        QTest::newRow("paced, fourth word") << 35127309 << 3 << "Eins zwei drei vier"
                                            << "fünf";
        // 0x02180005 has the same size as the paced style, 24 characters by 2 lines, but lacks the
        // auto pace bit. The first word therefore brings up the whole page, though still not words
        // from a later one.
        QTest::newRow("whole page at once") << 0x02180005 << 0 << "Eins zwei drei vier"
                                            << "neunzehn";
        // Two lines of 24 characters cannot hold the twenty words, so by the last word the first
        // ones must have made room.
        QTest::newRow("later page") << 35127309 << 19 << "zwanzig"
                                    << "Eins";
        QTest::newRow("one line") << 17694733 << 19 << "zwanzig"
                                  << "sieben";
    }
    void balloonPages()
    {
        QFETCH(int, style);
        QFETCH(int, wordIndex);
        QFETCH(QString, mustShow);
        QFETCH(QString, mustNotShow);
        const QString text =
            QStringLiteral("Eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn "
                           "vierzehn fünfzehn sechzehn siebzehn achtzehn neunzehn zwanzig");
        const BalloonStyleBits bits = BalloonStyleBits::decode(style);
        // The balloon is tested without a character or speech. The anchor gives it the box of a
        // figure to stand above, and the loop below reports the words in place of the engine.
        BalloonWindow b;
        b.setStyleBits(bits);
        b.setAnchor(QRect(400, 300, 160, 128));
        b.beginSpeech(text);
        const QStringList words = text.split(QLatin1Char(' '));
        int pos = 0;
        for (int i = 0; i <= wordIndex; ++i) {
            b.showWord(pos, int(words.at(i).size()));
            // A text of n lines has n - 1 line breaks, hence the strict comparison.
            QVERIFY(b.shownText().count(QLatin1Char('\n')) < bits.lines);
            // Moves on by the word and the space after it: "Eins" starts at 0, "zwei" at 5 and
            // "drei" at 10.
            pos += int(words.at(i).size()) + 1;
        }
        const QString shown = b.shownText().simplified();
        QVERIFY2(shown.contains(mustShow), qPrintable(shown));
        QVERIFY2(!shown.contains(mustNotShow), qPrintable(shown));
        QVERIFY(b.isVisible());
        // Above the character, within the screen.
        QVERIFY(b.geometry().bottom() <= 300 + 4);
    }

    void thinkShowsACloudWithoutSound()
    {
        peedy->Show();
        // Stays -1 until the Think request ends, so the last check waits for that end and at the
        // same time proves that the status was 0 then.
        int statusDuringThink = -1;
        connect(peedy, &AgentCharacter::requestFinished, this, [&](Request k, const QString &) {
            if (k == Request::Think)
                statusDuringThink = agent1->AudioOutputStatus();
        });
        peedy->Think(QStringLiteral("Na sowas, das ist aber eine Menge Text..."));
        QTRY_VERIFY_WITH_TIMEOUT(peedy->balloon()->isVisible() && peedy->balloon()->isThought(), kLong);
        QVERIFY(peedy->balloon()->shownText().startsWith(QLatin1String("Na sowas")));
        if (!qEnvironmentVariableIsEmpty("VORKANO_ART_DIR"))
            peedy->balloon()->grab().save(qEnvironmentVariable("VORKANO_ART_DIR") + "/balloon_thought.png");
        QCOMPARE(agent1->AudioOutputStatus(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(statusDuringThink, 0, kLong);
    }

    // With an audio device (the test run's PulseAudio null sink), animation sounds really play, and
    // only while sound effects are on.
    void soundEffectsPlayOnTheDevice()
    {
        if (QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("no audio output device");
        qunsetenv("VORKANO_AUDIO");
        peedy->Show();
        peedy->setSoundEffectsOn(false);
        peedy->Play(QStringLiteral("Alert"));
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        const bool playedWhileOff = AgentSound::isPlaying();
        peedy->setSoundEffectsOn(true);
        peedy->Play(QStringLiteral("Announce"));
        // qWaitFor hands back false after a timeout instead of leaving the test, so the line that
        // restores silent mode is reached in that case too.
        const bool played = QTest::qWaitFor([] { return AgentSound::isPlaying(); }, kLong);
        // An open stream keeps the audio layer ticking: it is closed soon after the sound ended.
        const bool closed = QTest::qWaitFor([] { return !AgentSound::isStreamOpen(); }, 10000);
        // Has to come before the checks: a QVERIFY that fails returns at once, and the tests after
        // this one would then run with real sound.
        qputenv("VORKANO_AUDIO", "silent");
        QVERIFY(!playedWhileOff);
        QVERIFY(played);
        QVERIFY(closed);
    }

    // A standing character wakes the program only when its next frame shows something new: the bob's
    // next pixel or a blink. The blink still reaches the screen, and a hidden one never wakes at all.
    void standingCharacterWakesOnlyForNewFrames()
    {
        peedy->Show();
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        QTest::qWait(300);
        const CharacterWindow *w = peedy->window();
        const int wakeups = peedy->frameWakeups();
        const int painted = w->paintedFrames();
        QTest::qWait(2800); // one breath: four pixel steps of the bob, a blink or two
        // The two limits guard against opposite errors. A timer at a steady 30 frames a second
        // would wake 84 times in 2800 ms and break the first; a bob that stands still would miss
        // the three paints of the second.
        QVERIFY2(peedy->frameWakeups() - wakeups <= 10,
                 qPrintable(QString::number(peedy->frameWakeups() - wakeups)));
        QVERIFY2(w->paintedFrames() - painted >= 3,
                 qPrintable(QString::number(w->paintedFrames() - painted)));
        // shownPose is asked of the window, so this follows what reached the screen. A value above
        // 0.5 is a blink; the next one may take up to ten seconds to come, but the eyes must open
        // again within one.
        QTRY_VERIFY_WITH_TIMEOUT(w->shownPose(PoseField::Eyes) > 0.5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w->shownPose(PoseField::Eyes) < 0.5, 1000);
        QVERIFY(peedy->framesScheduled());

        peedy->Hide();
        QTRY_VERIFY_WITH_TIMEOUT(!peedy->Activate(), kLong);
        QVERIFY(!peedy->framesScheduled());
        // Speaking while hidden moves no mouth on screen: still no frames.
        peedy->Speak(kSentence);
        QTRY_VERIFY_WITH_TIMEOUT(agent1->AudioOutputStatus() != 0, kLong);
        // Read while the speech is already running, so the half second that follows covers real
        // speaking and must not add a single wakeup.
        const int hiddenWakeups = peedy->frameWakeups();
        QTest::qWait(500);
        QVERIFY(!peedy->framesScheduled());
        QCOMPARE(peedy->frameWakeups(), hiddenWakeups);
        QVERIFY(!miku->framesScheduled()); // never shown
    }

    // A figure made as tall as it may be bobs by dozens of pixels; it still wakes the program no more
    // than ten times a second for that.
    void tallCharacterBobsAtAFewFramesASecond()
    {
        peedy->setHeight(4096);
        peedy->Show();
        QTRY_COMPARE_WITH_TIMEOUT(peedy->pendingRequests(), 0, kLong);
        QTest::qWait(300);
        const int wakeups = peedy->frameWakeups();
        const int painted = peedy->window()->paintedFrames();
        QTest::qWait(2000);
        // Ten wakeups a second make 20 in the two seconds, and 2 more are allowed as slack. The
        // check after it makes sure that the figure still bobs, with at least five paints.
        QVERIFY2(peedy->frameWakeups() - wakeups <= 22,
                 qPrintable(QString::number(peedy->frameWakeups() - wakeups)));
        QVERIFY(peedy->window()->paintedFrames() - painted >= 5);
    }

    void mouthMovesWhileSpeaking()
    {
        miku->Show();
        miku->Speak(kSentence + kSentence);
        double maxMouth = 0;
        // The mouth opens and shuts all the time, and the macro evaluates its condition again and
        // again. Keeping the highest value seen makes the condition stay true once 0.3 has been
        // passed, even if the mouth closes right after.
        QTRY_VERIFY_WITH_TIMEOUT((maxMouth = qMax(maxMouth, miku->currentPose()[PoseField::Mouth])) > 0.3,
                                 kLong);
        miku->StopAll();
        // Stopping in mid-speech must also close the mouth instead of leaving it at its last
        // position.
        QTRY_VERIFY_WITH_TIMEOUT(miku->currentPose()[PoseField::Mouth] < 0.01, kLong);
    }
};

// The class is declared in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included at the end.
VK_AUDIO_TEST_MAIN(TestAgent, QApplication)
#include "tst_agent.moc"
