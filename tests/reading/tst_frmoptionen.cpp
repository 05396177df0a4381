// The options window: opened from the main window, reloaded each time it comes up, hidden when another
// window of the program becomes active, and its buttons.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/settingsstore.h"
#include "platform/speech/speechengine.h"
#include "reading/optionen.h"
#include "reading/optionenfenster.h"

#include "windowtest.h"

using namespace vk;

// Opens the options window from the main window and checks how a setting travels between its
// controls, the options object, the global voice values and the stored settings. Moving a slider
// reaches the options object at once, a test button copies the sliders into the voice values, and
// showing the window again after hiding reloads from the store. Tests therefore save a setting
// before the step that is meant to load it. The main window has to exist before the options window
// is opened, and cleanup closes it after each test.
class TestFrmOptionen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensFromMenuAndToolbar_data();
    void opensFromMenuAndToolbar();
    void slidersAsDesigned_data();
    void slidersAsDesigned();
    void hidesOnDeactivationReloadsOnActivation();
    void backFromAnotherProgramKeepsSliders();
    void testenThenHideKeepsTestedValues();
    void testenOnTabFrauSpeaksMiku();
    void controlsEditTheOptions();
    void waveVolume_data();
    void waveVolume();

private:
    frmLesen *makeWindow();
    // Needs makeWindow first. It serves for the first opening and for showing a hidden window
    // again, and finds the window as a child of the main window; the result is null if there is
    // none.
    OptionenFenster *open();
    WindowTestEnvironment m_env;
    frmLesen *m_window = nullptr;
};

void TestFrmOptionen::initTestCase()
{
    m_env.setUp();
}

void TestFrmOptionen::init()
{
    WindowTestEnvironment::resetOptions();
    // Removes the stored voice values, so a load without a prior SaveSetting gives the defaults
    // the tests count on, such as 130 for the speeds and 85 for Peedy's pitch.
    DeleteSetting(QStringLiteral("Deutsch"));
}

void TestFrmOptionen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestFrmOptionen::makeWindow()
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    return m_window;
}

OptionenFenster *TestFrmOptionen::open()
{
    m_window->menuItem("mnuOptionen")->trigger();
    return m_window->findChild<OptionenFenster *>();
}

void TestFrmOptionen::opensFromMenuAndToolbar_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("&Optionen") << true;
    QTest::newRow("Einstellungen") << false;
}

// Opening the options has to interrupt a running speech and hide the character, so a long sentence
// is started first.
void TestFrmOptionen::opensFromMenuAndToolbar()
{
    QFETCH(bool, menu);
    frmLesen *w = makeWindow();
    w->peedy->Speak(QStringLiteral("Ein Satz, der noch lange dauert, weil er so lang ist."));
    // Waiting until the character is up makes the later check meaningful: it must change from
    // shown to hidden.
    QTRY_VERIFY(w->peedy->Activate());
    if (menu)
        w->menuItem("mnuOptionen")->trigger();
    else
        w->toolbarButton("Einstellungen")->trigger();
    auto *o = w->findChild<OptionenFenster *>();
    QVERIFY(o);
    QVERIFY(o->isVisible());
    // Four blanks and the eight letters of "Optionen" make 12 characters; the rest of the title is
    // left open.
    QCOMPARE(o->windowTitle().left(12), QStringLiteral("    Optionen"));
    QTRY_VERIFY(!w->peedy->Activate());
    QTRY_COMPARE(w->AudioOutputStatus(), 0);
    // A second command raises the same window.
    w->menuItem("mnuOptionen")->trigger();
    QCOMPARE(w->findChildren<OptionenFenster *>().size(), 1);
}

// The orientation column holds the Qt enum as int. A tick interval of 0 stands for a slider
// without tick marks, as with the wave volume.
void TestFrmOptionen::slidersAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("tickInterval");
    const int h = Qt::Horizontal, v = Qt::Vertical;
    QTest::newRow("Peedy volume") << "SliderPeedyVolume" << h << -32767 << 32767 << 500 << 5000;
    QTest::newRow("Peedy style") << "SliderPeedyAusgabe" << v << 1 << 3 << 1 << 1;
    QTest::newRow("Peedy context") << "SliderPeedyTextinhalt" << v << 1 << 3 << 1 << 1;
    QTest::newRow("Peedy pitch") << "SliderPeedyFrequenz" << h << 45 << 200 << 1 << 10;
    QTest::newRow("Peedy speed") << "SliderPeedyWoerter" << h << 50 << 250 << 5 << 20;
    QTest::newRow("Miku volume") << "SlidermikuVolume" << h << -32767 << 32767 << 500 << 5000;
    QTest::newRow("Miku pitch") << "SlidermikuFrequenz" << h << 50 << 400 << 5 << 20;
    QTest::newRow("Miku speed") << "SlidermikuWoerter" << h << 50 << 250 << 5 << 20;
    QTest::newRow("wave volume") << "vsbVolume" << h << 20 << 255 << 5 << 0;
}

void TestFrmOptionen::slidersAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, tickInterval);
    makeWindow();
    OptionenFenster *o = open();
    auto *s = o->findChild<QSlider *>(name);
    QVERIFY(s);
    QCOMPARE(int(s->orientation()), orientation);
    QCOMPARE(s->minimum(), minimum);
    QCOMPARE(s->maximum(), maximum);
    QCOMPARE(s->singleStep(), 1);
    QCOMPARE(s->pageStep(), pageStep);
    if (tickInterval)
        QCOMPARE(s->tickInterval(), tickInterval);
    else
        QCOMPARE(s->tickPosition(), QSlider::NoTicks);
    // Vertical sliders have their minimum at the top.
    QCOMPARE(s->invertedAppearance(), orientation == Qt::Vertical);
}

void TestFrmOptionen::hidesOnDeactivationReloadsOnActivation()
{
    frmLesen *w = makeWindow();
    OptionenFenster *o = open();
    QVERIFY(QTest::qWaitForWindowActive(o));
    // Set but never saved: 200 reaches the options object, survives the hiding, and is replaced by
    // the default 130 when the window comes up again.
    o->sliders[SliderPeedyWoerter]->setValue(200);
    QCOMPARE(frmOptionen().slider(SliderPeedyWoerter), 200);
    w->activateWindow(); // another window of the program
    QTRY_VERIFY(!o->isVisible());
    QCOMPARE(o->sliders[SliderPeedyWoerter]->value(), 200); // hiding neither saves nor reloads
    // Written while the window is hidden. That 240 then appears both in the slider and in
    // Frequenz_Miku shows that reopening reads the store and passes the value on.
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Frequenz-Miku"), QStringLiteral("240"));
    open();
    QVERIFY(o->isVisible());
    QCOMPARE(o->sliders[SliderPeedyWoerter]->value(), 130);
    QCOMPARE(o->sliders[SlidermikuFrequenz]->value(), 240);
    QCOMPARE(Frequenz_Miku, 240);
}

void TestFrmOptionen::backFromAnotherProgramKeepsSliders()
{
    // No tips window to take the activation at start.
    SaveSetting(kOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    // Offscreen a character's window may take the activation once it shows; take it back.
    auto activate = [](QWidget *window) {
        // Used inside QTRY_VERIFY, so the activation is requested again on each poll until the
        // window really has the focus.
        window->activateWindow();
        return QGuiApplication::focusWindow() == window->windowHandle();
    };
    frmLesen *w = makeWindow();
    QTRY_VERIFY(activate(w));
    OptionenFenster *o = open();
    QTRY_VERIFY(activate(o));
    QVERIFY(o->isVisible());
    o->sliders[SliderPeedyWoerter]->setValue(200);
    // Another program becomes active (the program has no active window), then this window again.
    emit qApp->focusWindowChanged(nullptr);
    // The two signals imitate leaving the program and coming back. A null focus window means no
    // window of this program is active, which must not hide the window as switching to the main
    // window does.
    emit qApp->focusWindowChanged(o->windowHandle());
    QVERIFY(o->isVisible());
    // A reload would have brought back 130, since nothing is stored; 200 shows that the sliders
    // were left alone.
    QCOMPARE(o->sliders[SliderPeedyWoerter]->value(), 200);
    QCOMPARE(frmOptionen().slider(SliderPeedyWoerter), 200);
}

void TestFrmOptionen::testenThenHideKeepsTestedValues()
{
    frmLesen *w = makeWindow();
    Requests r;
    r.watch(w->peedy);
    OptionenFenster *o = open();
    o->sliders[SliderPeedyFrequenz]->setValue(150);
    // A slider of the other voice is changed as well, to show that Peedy's test button takes over
    // the values of both characters.
    o->sliders[SlidermikuWoerter]->setValue(90);
    o->findChild<QPushButton *>(QStringLiteral("cmdPeedyTest"))->click();
    QCOMPARE(Frequenz_Peedy, 150);
    QCOMPARE(Woerter_Miku, 90); // all ten sliders become the voice values
    QTRY_VERIFY(!r.rawSpoken.isEmpty());
    // The pitch is sent as a tag in front of the text, so rawSpoken shows directly which value the
    // request used.
    QVERIFY(r.rawSpoken.last().startsWith(QStringLiteral("\\pit=150\\")));
    QVERIFY(r.rawSpoken.last().endsWith(QStringLiteral("+ 1 2 3 4 5 6 7 8 9 ")));
    o->cmdFertig->click();
    QVERIFY(!o->isVisible());
    // The main window reads with the tested values while the window is hidden.
    w->ALLES_STOP();
    Lesetext = QStringLiteral("Hallo.");
    w->Mann();
    QVERIFY(r.rawSpoken.last().startsWith(QStringLiteral("\\pit=150\\")));
    // Shown again: the stored values.
    open();
    // Testing changed the voice values but stored nothing, so the reload brings back the defaults
    // 85 and 130 in place of 150 and 90.
    QCOMPARE(Frequenz_Peedy, 85);
    QCOMPARE(Woerter_Miku, 130);
}

// The test button belongs to its tab, not to the chosen speaker: Miku speaks although the man is
// selected, and the selection is the same before and after.
void TestFrmOptionen::testenOnTabFrauSpeaksMiku()
{
    frmLesen *w = makeWindow();
    Requests r;
    r.watch(w->miku);
    OptionenFenster *o = open();
    QVERIFY(frmOptionen().optMann());
    o->findChild<QPushButton *>(QStringLiteral("cmdMikuTest"))->click();
    QTRY_VERIFY(!r.spoken().isEmpty());
    QVERIFY(r.spoken().last().endsWith(QStringLiteral("+ 1 2 3 4 5 6 7 8 9 ")));
    QVERIFY(frmOptionen().optMann()); // the speaker choice stays
}

void TestFrmOptionen::controlsEditTheOptions()
{
    // The window tests load without the time and date announcement; here its box starts ticked.
    SaveSetting(kOptions, QStringLiteral("20"), QStringLiteral("1"));
    frmLesen *w = makeWindow();
    OptionenFenster *o = open();
    o->optFrau->click();
    QVERIFY(frmOptionen().optFrau());
    QVERIFY(!o->optMann->isChecked());
    QCOMPARE(o->SSTab1->currentIndex(), int(Optionen::TabFrau));
    QCOMPARE(w->lblSprecher->text(), QStringLiteral("Miku"));
    // The speaker choice is stored as the word "true", whereas the check box below is stored as
    // "0" or "1".
    QCOMPARE(GetSetting(kOptions, QStringLiteral("18")), QStringLiteral("true"));
    o->optMann->click();
    QCOMPARE(o->SSTab1->currentIndex(), int(Optionen::TabMann));
    // The box starts ticked, so the first click clears it and stores "0", and the second sets it
    // again and stores "1".
    o->chkBegruessung->click();
    QCOMPARE(GetSetting(kOptions, QStringLiteral("20")), QStringLiteral("0"));
    o->chkBegruessung->click();
    QCOMPARE(GetSetting(kOptions, QStringLiteral("20")), QStringLiteral("1"));
    // Set from outside, the window follows.
    frmOptionen().setChkSpeichern(0);
    QVERIFY(!o->chkSpeichern->isChecked());
    frmOptionen().setChkSpeichern(1);
    // "&Standard" then "&Abbrechen": the stored values come back.
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Peedy"), QStringLiteral("180"));
    o->findChild<QPushButton *>(QStringLiteral("cmdAbbrechenPeedy"))->click();
    QCOMPARE(o->sliders[SliderPeedyWoerter]->value(), 180);
    o->findChild<QPushButton *>(QStringLiteral("cmdPeedyDefault"))->click();
    QCOMPARE(o->sliders[SliderPeedyWoerter]->value(), 130);
    o->findChild<QPushButton *>(QStringLiteral("cmdAbbrechenPeedy"))->click();
    // Getting 180 again proves that the default button moved the slider without overwriting the
    // stored value.
    QCOMPARE(o->sliders[SliderPeedyWoerter]->value(), 180);
    // Disabled languages cannot be chosen.
    QVERIFY(!o->sprachoptionen[int(Sprachoption::optFranzoesisch)]->isEnabled());
}

// The volume per channel is the slider value times 256: 20 * 256 = 5120 and 255 * 256 = 65280.
void TestFrmOptionen::waveVolume_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("perChannel");
    QTest::newRow("lowest") << 20 << 5120;
    QTest::newRow("highest") << 255 << 65280;
}

void TestFrmOptionen::waveVolume()
{
    QFETCH(int, value);
    QFETCH(int, perChannel);
    makeWindow();
    OptionenFenster *o = open();
    // QSlider reports no change when the value stays the same. Going to 100 or 200 first makes
    // sure that setting the tested value is a real change and reaches the speech engine.
    o->vsbVolume->setValue(value == 255 ? 100 : 200); // a change either way
    o->vsbVolume->setValue(value);
    // The engine's volume is a fraction, scaled here to 0 to 65535; rounding absorbs the floating
    // point error. At slider value 255 it is 65280 / 65535, slightly below 1.
    QCOMPARE(qRound(SpeechEngine::instance().volume() * 65535), perChannel);
}

QTEST_MAIN(TestFrmOptionen)
#include "tst_frmoptionen.moc"
