// The options as every reader sees them, without the options window: speaker, switches, language
// sections and voice values.

#include <QLabel>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"

#include "windowtest.h"

using namespace vk;

// Checks that three places holding the options agree: the Optionen object from frmOptionen(), the
// settings store and global voice values such as Frequenz_Peedy. Einstellungen_auslesen brings the
// section of the selected language from the store into sliders and globals; cmdSpeichern_Click
// takes the sliders back to both. cmdStandard_Click changes sliders only, until cmdAbbrechen_Click
// undoes it. The tests lean on init for an empty "Deutsch" and "Englisch" section and a German
// selection.
class TestOptionen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void speakerFromStore_data();
    void speakerFromStore();
    void checkBoxesWriteAtOnce();
    void loadTakesStoredSwitches();
    void sectionReadBack_data();
    void sectionReadBack();
    void speichernOnTabFrauSavesBoth();
    void standardThenAbbrechen();

private:
    WindowTestEnvironment m_env;
    // Stays null unless speakerFromStore creates a window; cleanup passes it on regardless, so
    // closeWindow has to accept null.
    frmLesen *m_window = nullptr;
};

void TestOptionen::initTestCase()
{
    m_env.setUp();
}

void TestOptionen::init()
{
    WindowTestEnvironment::resetOptions();
    DeleteSetting(QStringLiteral("Deutsch"));
    DeleteSetting(QStringLiteral("Englisch"));
    // Selected before the read below, because Einstellungen_auslesen loads the section of the
    // selected language. With both sections just deleted, it finds only defaults.
    frmOptionen().select(Sprachoption::optDeutsch, false);
    Einstellungen_auslesen();
}

void TestOptionen::cleanup()
{
    // A failed QCOMPARE returns from its test function at once, but QtTest still calls cleanup
    // after each data row, so the window is closed here and not at the end of the test.
    WindowTestEnvironment::closeWindow(m_window);
}

void TestOptionen::speakerFromStore_data()
{
    QTest::addColumn<bool>("key17");
    QTest::addColumn<bool>("key18");
    QTest::addColumn<bool>("mann");
    QTest::addColumn<bool>("frau");
    QTest::addColumn<QString>("sprecher");
    QTest::newRow("Peedy") << true << false << true << false << "Peedy";
    QTest::newRow("Miku") << false << true << false << true << "Miku";
    QTest::newRow("both: Miku wins") << true << true << false << true << "Miku";
    // With neither key set, the label keeps the text that the test itself puts there.
    QTest::newRow("neither") << false << false << false << false << "Sprecher";
}

// The order in which the window settings apply keys "17" and "18".
void TestOptionen::speakerFromStore()
{
    QFETCH(bool, key17);
    QFETCH(bool, key18);
    QFETCH(bool, mann);
    QFETCH(bool, frau);
    QFETCH(QString, sprecher);
    m_window = new frmLesen(Layout::Maxi);
    setActiveMainWindow(m_window);
    m_window->lblSprecher->setText(QStringLiteral("Sprecher"));
    Optionen &o = frmOptionen();
    // The order decides the row with both keys true: setOptFrau(true) comes second and takes the
    // choice from Peedy. In the first row, setOptFrau(false) leaves Peedy chosen.
    o.setOptMann(key17);
    o.setOptFrau(key18);
    QCOMPARE(o.optMann(), mann);
    QCOMPARE(o.optFrau(), frau);
    QCOMPARE(m_window->lblSprecher->text(), sprecher);
    if (mann || frau) {
        // The fallback is the opposite of the expected value, so a key that was not written fails
        // the comparison instead of passing by default.
        QCOMPARE(GetSettingBool(kOptions, QStringLiteral("17"), !mann), mann);
        QCOMPARE(GetSettingBool(kOptions, QStringLiteral("18"), !frau), frau);
        QCOMPARE(o.tab(), mann ? Optionen::TabMann : Optionen::TabFrau);
        // init deleted this section, so the 160 has been written since: choosing a speaker also
        // stores voice values.
        QCOMPARE(GetSetting(QStringLiteral("Deutsch"), QStringLiteral("Frequenz-Miku")), QStringLiteral("160"));
    }
    // Whoever is not Peedy is Miku: the speaking paths always find a speaker.
    QCOMPARE(m_window->activeSpeaker(), mann ? m_window->peedy : m_window->miku);
}

void TestOptionen::checkBoxesWriteAtOnce()
{
    Optionen &o = frmOptionen();
    // The keys are not in numeric order: 16 belongs to chkSpeichern, 20 to chkBegruessung, 19 to
    // chkFigur. Writing 0 and then 1 means that a leftover value cannot satisfy both rounds.
    o.setChkSpeichern(0);
    o.setChkBegruessung(0);
    o.setChkFigur(0);
    QCOMPARE(GetSetting(kOptions, QStringLiteral("16")), QStringLiteral("0"));
    QCOMPARE(GetSetting(kOptions, QStringLiteral("20")), QStringLiteral("0"));
    QCOMPARE(GetSetting(kOptions, QStringLiteral("19")), QStringLiteral("0"));
    o.setChkSpeichern(1);
    o.setChkBegruessung(1);
    o.setChkFigur(1);
    QCOMPARE(GetSetting(kOptions, QStringLiteral("16")), QStringLiteral("1"));
    QCOMPARE(GetSetting(kOptions, QStringLiteral("20")), QStringLiteral("1"));
    QCOMPARE(GetSetting(kOptions, QStringLiteral("19")), QStringLiteral("1"));
}

void TestOptionen::loadTakesStoredSwitches()
{
    Optionen &o = frmOptionen();
    SaveSetting(kOptions, QStringLiteral("16"), QStringLiteral("0"));
    // A missing key loads as switched on, hence the 1 expected for chkBegruessung below.
    DeleteSetting(kOptions, QStringLiteral("20"));
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Peedy"), QStringLiteral("200"));
    o.Form_Load();
    QCOMPARE(o.chkSpeichern(), 0);
    QCOMPARE(o.chkBegruessung(), 1);
    QCOMPARE(o.chkFigur(), 1);
    QCOMPARE(o.slider(SliderPeedyWoerter), 200);
    QCOMPARE(Woerter_Peedy, 200);
    QVERIFY(o.isSelected(Sprachoption::optDeutsch));
    o.setChkSpeichern(1);
}

void TestOptionen::sectionReadBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected"); // -1: the slider keeps its previous value
    QTest::newRow("in range") << "190" << 190;
    QTest::newRow("lowest") << "45" << 45;
    QTest::newRow("above the range") << "300" << -1;
    QTest::newRow("below the range") << "44" << -1;
    QTest::newRow("no number") << "hoch" << -1;
    // A null string means that the key is not saved at all; an empty but non-null string would be
    // stored.
    QTest::newRow("missing: default") << QString() << 85;
}

// Key "Frequenz-Peedy" of section "Englisch"; the other nine keys load normally.
void TestOptionen::sectionReadBack()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    Optionen &o = frmOptionen();
    // 120 is neither a stored nor a default value in the rows, so finding it afterwards proves
    // that the load left the slider alone.
    QVERIFY(o.setSlider(SliderPeedyFrequenz, 120));
    const QString section = QStringLiteral("Englisch");
    if (!stored.isNull())
        SaveSetting(section, QStringLiteral("Frequenz-Peedy"), stored);
    // Valid neighbours show that a rejected Peedy value does not stop the rest of the section from
    // loading.
    SaveSetting(section, QStringLiteral("Frequenz-Miku"), QStringLiteral("222"));
    SaveSetting(section, QStringLiteral("Volume-Miku"), QStringLiteral("-100"));
    o.select(Sprachoption::optEnglisch, false);
    Einstellungen_auslesen();
    const int want = expected < 0 ? 120 : expected;
    QCOMPARE(o.slider(SliderPeedyFrequenz), want);
    // The global follows the slider, not the store: with "300" stored, both read 120.
    QCOMPARE(Frequenz_Peedy, want);
    QCOMPARE(o.slider(SlidermikuFrequenz), 222);
    QCOMPARE(Frequenz_Miku, 222);
    QCOMPARE(Volume_Miku, -100);
    // Never stored here, so this is the default.
    QCOMPARE(Woerter_Miku, 130);
}

void TestOptionen::speichernOnTabFrauSavesBoth()
{
    Optionen &o = frmOptionen();
    // Has to come before setOptFrau, which also writes voice values: with German still selected,
    // the check below that "Deutsch" stays empty could fail.
    o.select(Sprachoption::optEnglisch, false);
    o.setOptFrau(true);
    QCOMPARE(o.tab(), Optionen::TabFrau);
    // A Peedy slider is moved while Miku's tab is in front; saving must not be limited to the
    // visible tab.
    QVERIFY(o.setSlider(SliderPeedyWoerter, 180));
    QVERIFY(o.setSlider(SlidermikuAusgabe, 3));
    o.cmdSpeichern_Click();
    QCOMPARE(GetSetting(QStringLiteral("Englisch"), QStringLiteral("Woerter-Peedy")), QStringLiteral("180"));
    QCOMPARE(GetSetting(QStringLiteral("Englisch"), QStringLiteral("Ausgabe-Miku")), QStringLiteral("3"));
    // The speaker keys are stored as "true" and "false", unlike the check boxes with "0" and "1".
    QCOMPARE(GetSetting(kOptions, QStringLiteral("17")), QStringLiteral("false"));
    QCOMPARE(GetSetting(kOptions, QStringLiteral("18")), QStringLiteral("true"));
    QVERIFY(GetSetting(QStringLiteral("Deutsch"), QStringLiteral("Woerter-Peedy")).isNull());
    // The saved values are the live ones now.
    QCOMPARE(Woerter_Peedy, 180);
    QCOMPARE(Ausgabe_Miku, 3);
}

void TestOptionen::standardThenAbbrechen()
{
    Optionen &o = frmOptionen();
    // 300 differs from the default 160, so each step shows: the slider goes from 300 to 160 and
    // back to 300. The same number is out of range for Peedy's frequency in sectionReadBack.
    SaveSetting(QStringLiteral("Deutsch"), QStringLiteral("Frequenz-Miku"), QStringLiteral("300"));
    Einstellungen_auslesen();
    o.cmdStandard_Click(false);
    QCOMPARE(o.slider(SlidermikuFrequenz), 160);
    QCOMPARE(Frequenz_Miku, 300); // "&Standard" leaves the voice values alone
    o.cmdAbbrechen_Click();
    QCOMPARE(o.slider(SlidermikuFrequenz), 300);
}

// QTEST_MAIN supplies the QApplication that the widgets of frmLesen need.
QTEST_MAIN(TestOptionen)
#include "tst_optionen.moc"
