// A button's shortcut clicks it at once, not after Qt's 100 ms of a pressed button.
#include "platform/instantbutton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_InstantButton : public QObject
{
    Q_OBJECT

private slots:
    void shortcutClicksAtOnce_data()
    {
        QTest::addColumn<bool>("instant");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicksAtOnce");
        // An ordinary button is only pressed down by its shortcut at first, so no click is counted
        // yet.
        QTest::newRow("plain button waits") << false << true << 0;
        QTest::newRow("instant button") << true << true << 1;
        QTest::newRow("disabled instant button") << true << false << 0;
    }

    void shortcutClicksAtOnce()
    {
        QFETCH(bool, instant);
        QFETCH(bool, enabled);
        QFETCH(int, clicksAtOnce);
        QWidget window;
        auto *stop = new QPushButton(QStringLiteral("Stop"), &window);
        // The ampersand makes Alt+E the shortcut, so one button has its key from setShortcut and
        // the other from its text.
        auto *ende = new QPushButton(QStringLiteral("b&eenden"), &window);
        ende->move(0, 40);
        stop->setShortcut(QKeySequence(Qt::Key_Escape));
        stop->setEnabled(enabled);
        ende->setEnabled(enabled);
        if (instant) {
            vk::clickAtOnceOnShortcut(stop);
            vk::clickAtOnceOnShortcut(ende);
        }
        QSignalSpy stopClicks(stop, &QPushButton::clicked), endeClicks(ende, &QPushButton::clicked);
        window.show();
        QApplication::setActiveWindow(&window);
        // Qt delivers shortcuts only to the active window; without this wait the key presses could
        // be lost.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
        // Read straight after the keys, before the timer of an ordinary button has released it.
        QCOMPARE(stopClicks.count(), clicksAtOnce);
        QCOMPARE(endeClicks.count(), clicksAtOnce);
        // Later, each shortcut has clicked its enabled button once.
        QTest::qWait(250);
        // 250 ms is well past the 100 ms. An instant button must still stand at one click, so a
        // second click from a leftover timer would fail here.
        QCOMPARE(stopClicks.count(), enabled ? 1 : 0);
        QCOMPARE(endeClicks.count(), enabled ? 1 : 0);
    }
};

QTEST_MAIN(tst_InstantButton)
#include "tst_instantbutton.moc"
