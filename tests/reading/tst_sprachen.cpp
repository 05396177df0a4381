// The language label, its list and the switch that gives both characters a language and voice.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/installation.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"
#include "reading/sprachen.h"

#include "windowtest.h"

using namespace vk;

// A language can be set by the label's text, by the list Combo1 or by an option, and it can be
// restored from the settings at start. The tests take each of these ways and check that label,
// options, list and both characters end up agreeing. Whether English is on offer depends on a
// voice file, which the tests create and remove themselves.
class TestSprachen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void switchGivesCharactersTheLanguage_data();
    void switchGivesCharactersTheLanguage();
    void englishLoadsItsSection();
    void optionClickSwitchesBeforeListWasShown();
    void listInEveryLayout_data();
    void listInEveryLayout();
    void listWithoutEnglishVoice();
    void validateShowsDeutsch();
    void restoredLanguageReachesLoadedCharacters();
    void unknownCaptionAtStartBecomesDeutsch();
    void restoredCaptionMustBeOffered_data();
    void restoredCaptionMustBeOffered();

private:
    frmLesen *makeWindow(Layout layout = Layout::Maxi);
    // Changes a file on disk, so the state lasts beyond the window and the test until it is set
    // again.
    static void setEnglishVoiceInstalled(bool installed);
    static void hover(frmLesen *w);
    static void openList(frmLesen *w);
    static void choose(frmLesen *w, const QString &caption);
    WindowTestEnvironment m_env;
    frmLesen *m_window = nullptr;
};

void TestSprachen::initTestCase()
{
    m_env.setUp();
}

void TestSprachen::init()
{
    WindowTestEnvironment::resetOptions();
    // Values saved by an earlier test would otherwise be loaded as soon as its language is
    // selected.
    DeleteSetting(QStringLiteral("Deutsch"));
    DeleteSetting(QStringLiteral("Englisch"));
    // Some tests remove the voice file; each one starts with English available unless it says
    // otherwise.
    setEnglishVoiceInstalled(true);
}

void TestSprachen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

// Keeps the window in the member, so cleanup() closes it even when a check fails halfway. It does
// not wait for the window to be exposed.
frmLesen *TestSprachen::makeWindow(Layout layout)
{
    m_window = new frmLesen(layout);
    m_window->show();
    return m_window;
}

// The presence of the file is what counts, not its content: opening it for writing creates it
// empty, and removing it takes English off the list.
void TestSprachen::setEnglishVoiceInstalled(bool installed)
{
    const QString dir = WindowsVerzeichnis() + QStringLiteral("/LHSP/tv");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/tv_enua.dll"));
    if (installed)
        QVERIFY(f.open(QIODevice::WriteOnly));
    else
        f.remove();
}

// Moving the mouse over the label is what brings up the list in its place.
void TestSprachen::hover(frmLesen *w)
{
    QTest::mouseMove(w->lblSprache, QPoint(5, 5));
}

void TestSprachen::openList(frmLesen *w)
{
    // The event is sent directly instead of calling setFocus(), so the outcome does not depend on
    // the test window being the active one. sendEvent() handles it before returning, and the list
    // has been refilled by then.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &in);
}

// The user opens the list and picks an entry.
void TestSprachen::choose(frmLesen *w, const QString &caption)
{
    openList(w);
    const int i = w->Combo1->findText(caption);
    QVERIFY2(i >= 0, qPrintable(caption));
    w->Combo1->setCurrentIndex(i);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is emitted
    // by hand here.
    emit w->Combo1->activated(i);
}

// "caption" is what the label is given and "shown" what it must end up with; they differ only for
// the unknown caption, which falls back to DEUTSCH.
void TestSprachen::switchGivesCharactersTheLanguage_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("peedyMode");
    QTest::addColumn<QString>("mikuMode");
    QTest::addColumn<int>("pointSize");
    const QString german = QStringLiteral("{3A1FB761-A92B-11D1-B17B-0020AFED142E}");
    const QString germanMiku = QStringLiteral("{3A1FB760-A92B-11D1-B17B-0020AFED142E}");
    // The language changes to 1033 while both mode IDs stay those of German, so a check of the
    // modes alone would not notice this switch.
    QTest::newRow("ENGLISCH keeps the engine modes") << "ENGLISCH" << "ENGLISCH" << 1033 << german << germanMiku << 10;
    QTest::newRow("Englisch_GB") << "Englisch_GB" << "Englisch_GB" << 2057
                                 << "{227A0E41-A92A-11D1-B17B-0020AFED142E}"
                                 << "{227A0E41-A92A-11D1-B17B-0020AFED142E}" << 10;
    QTest::newRow("Portugiesisch") << "Portugiesisch" << "Portugiesisch" << 1046
                                   << "{8AA08CA1-A1AE-11D3-9BC5-00A0C967A2D1}"
                                   << "{8AA08CA0-A1AE-11D3-9BC5-00A0C967A2D1}" << 8;
    QTest::newRow("unknown: DEUTSCH") << "Klingonisch" << "DEUTSCH" << 1031 << german << germanMiku << 10;
}

// From German (the modes of "DEUTSCH" in place) to another caption.
void TestSprachen::switchGivesCharactersTheLanguage()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(int, languageId);
    QFETCH(QString, peedyMode);
    QFETCH(QString, mikuMode);
    QFETCH(int, pointSize);
    frmLesen *w = makeWindow();
    // Establishes the starting point: without it the ENGLISCH row could not tell modes that were
    // kept from modes that were set.
    QCOMPARE(w->peedy->TTSModeID(), QStringLiteral("{3A1FB761-A92B-11D1-B17B-0020AFED142E}"));
    QCOMPARE(w->miku->TTSModeID(), QStringLiteral("{3A1FB760-A92B-11D1-B17B-0020AFED142E}"));
    // The label's own change signal performs the switch; nothing else is called here.
    w->lblSprache->setText(caption);
    QCOMPARE(w->lblSprache->text(), shown);
    QCOMPARE(frmOptionen().lblSprache(), shown);
    QCOMPARE(w->peedy->LanguageID(), languageId);
    QCOMPARE(w->miku->LanguageID(), languageId);
    QCOMPARE(w->peedy->TTSModeID(), peedyMode);
    QCOMPARE(w->miku->TTSModeID(), mikuMode);
    QCOMPARE(w->lblSprache->font().pointSize(), pointSize);
    // Looked up by the caption shown, so the unknown one is expected to select the option of
    // DEUTSCH.
    QCOMPARE(frmOptionen().isSelected(spracheFuer(shown)->option), true);
}

void TestSprachen::englishLoadsItsSection()
{
    // One value for each character, both different from the German ones checked below, so it is
    // visible that the section was loaded for Peedy and for Miku.
    SaveSetting(QStringLiteral("Englisch"), QStringLiteral("Woerter-Peedy"), QStringLiteral("210"));
    SaveSetting(QStringLiteral("Englisch"), QStringLiteral("Frequenz-Miku"), QStringLiteral("300"));
    frmLesen *w = makeWindow();
    // Gives the switch some speech to end; the audio status is checked for 0 afterwards.
    w->peedy->Speak(QStringLiteral("Ein langer Satz, der noch gesprochen wird."));
    choose(w, QStringLiteral("ENGLISCH"));
    QCOMPARE(w->lblSprache->text(), QStringLiteral("ENGLISCH"));
    QVERIFY(frmOptionen().isSelected(Sprachoption::optEnglisch));
    QCOMPARE(Woerter_Peedy, 210);
    QCOMPARE(Frequenz_Miku, 300);
    QCOMPARE(w->peedy->LanguageID(), 1033);
    QTRY_COMPARE(w->AudioOutputStatus(), 0); // the switch ended the speech
    // And back: the German values again.
    choose(w, QStringLiteral("DEUTSCH"));
    // init() deleted the "Deutsch" section and nothing is stored in it here, so 130 and 160 must
    // replace the 210 and 300 just loaded from the English one.
    QCOMPARE(Woerter_Peedy, 130);
    QCOMPARE(Frequenz_Miku, 160);
    QCOMPARE(w->peedy->LanguageID(), 1031);
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("DEUTSCH"));
}

// Label, options and characters agree even when the list has not been shown yet.
void TestSprachen::optionClickSwitchesBeforeListWasShown()
{
    frmLesen *w = makeWindow();
    // Fills the list but selects nothing. The option has to work from this state, so it cannot
    // rely on the list's current entry.
    Sprachen_installierte(w);
    QCOMPARE(w->Combo1->currentIndex(), -1);
    frmOptionen().select(Sprachoption::optEnglisch);
    QCOMPARE(w->lblSprache->text(), QStringLiteral("ENGLISCH"));
    QCOMPARE(frmOptionen().lblSprache(), QStringLiteral("ENGLISCH"));
    QCOMPARE(w->peedy->LanguageID(), 1033);
    QCOMPARE(w->miku->LanguageID(), 1033);
    frmOptionen().select(Sprachoption::optDeutsch);
    QCOMPARE(w->lblSprache->text(), QStringLiteral("DEUTSCH"));
    QCOMPARE(w->peedy->LanguageID(), 1031);
}

void TestSprachen::listInEveryLayout_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("Maxi") << Layout::Maxi;
    QTest::newRow("Midi") << Layout::Midi;
    QTest::newRow("Mini") << Layout::Mini;
}

void TestSprachen::listInEveryLayout()
{
    QFETCH(Layout, layout);
    frmLesen *w = makeWindow(layout);
    QVERIFY(!w->Combo1->isVisible());
    hover(w);
    QVERIFY(w->Combo1->isVisible());
    // The list appears exactly over the label, in each of the three layouts.
    QCOMPARE(w->Combo1->geometry().topLeft(), w->lblSprache->geometry().topLeft());
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("DEUTSCH"));
    openList(w);
    QCOMPARE(w->Combo1->count(), 2);
    QCOMPARE(w->Combo1->itemText(0), QStringLiteral("DEUTSCH"));
    QCOMPARE(w->Combo1->itemText(1), QStringLiteral("ENGLISCH"));
    QCOMPARE(w->Combo1->currentIndex(), -1); // refilled: no text while it opens
    // The drop-down takes the focus and gives it back: the list stays, and keeps the choice.
    w->Combo1->showPopup();
    // Opening the drop-down takes the focus from the box twice, with different reasons. Neither
    // may hide the list, or it would vanish while the user is choosing.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &toPopup);
    QFocusEvent toItsView(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &toItsView);
    QVERIFY(w->Combo1->isVisible());
    w->Combo1->hidePopup();
    QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &back);
    choose(w, QStringLiteral("ENGLISCH"));
    // Coming back from the popup must not refill the list as an ordinary focus-in does: refilling
    // resets the index to -1 and the choice just made would no longer be displayed.
    QFocusEvent fromPopup(QEvent::FocusIn, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &fromPopup);
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("ENGLISCH"));
    QCOMPARE(w->lblSprache->text(), QStringLiteral("ENGLISCH"));
    QCOMPARE(w->miku->LanguageID(), 1033);
    // Losing the focus to a mouse click elsewhere does hide the list, unlike the two popup cases
    // above.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &out);
    QVERIFY(!w->Combo1->isVisible());
}

void TestSprachen::listWithoutEnglishVoice()
{
    // Set before the window exists, so English is missing from the beginning.
    setEnglishVoiceInstalled(false);
    frmLesen *w = makeWindow();
    openList(w);
    QCOMPARE(w->Combo1->count(), 1);
    QCOMPARE(w->Combo1->itemText(0), QStringLiteral("DEUTSCH"));
    QVERIFY(!frmOptionen().isEnabled(Sprachoption::optEnglisch));
    // The file appears while the window is open. The next opening of the list looks again, so
    // entry and option come back without a restart.
    setEnglishVoiceInstalled(true);
    openList(w);
    QCOMPARE(w->Combo1->count(), 2);
    QVERIFY(frmOptionen().isEnabled(Sprachoption::optEnglisch));
}

void TestSprachen::validateShowsDeutsch()
{
    frmLesen *w = makeWindow();
    openList(w);
    QCOMPARE(w->Combo1->currentIndex(), -1);
    // Leaving by Tab with nothing chosen: the list was blank after refilling and must not stay so.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->Combo1, &out);
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("DEUTSCH"));
}

// At start the caption is restored before the characters exist; once they are loaded they take it,
// without losing their first requests.
void TestSprachen::restoredLanguageReachesLoadedCharacters()
{
    // An unusual value in the English section; finding it in Woerter_Miku later proves that the
    // section was loaded and not just the caption shown.
    SaveSetting(QStringLiteral("Englisch"), QStringLiteral("Woerter-Miku"), QStringLiteral("99"));
    frmLesen *w = makeWindow();
    {
        // With its signals blocked the label takes the caption without switching anything, as
        // during a restore. The braces end the block before Sprache_anwenden() is called.
        const QSignalBlocker restoredBeforeLoad(w->lblSprache);
        w->lblSprache->setText(QStringLiteral("ENGLISCH"));
    }
    w->peedy->Speak(QStringLiteral("Guten Tag."));
    // Counted just before the switch and compared after it: unlike a choice from the list, which
    // ends the speech, applying the restored language has to keep what is queued.
    const int pending = w->peedy->pendingRequests();
    Sprache_anwenden(w);
    QCOMPARE(w->peedy->LanguageID(), 1033);
    QCOMPARE(w->miku->LanguageID(), 1033);
    QVERIFY(frmOptionen().isSelected(Sprachoption::optEnglisch));
    QCOMPARE(Woerter_Miku, 99);
    QCOMPARE(w->peedy->pendingRequests(), pending);
}

void TestSprachen::unknownCaptionAtStartBecomesDeutsch()
{
    frmLesen *w = makeWindow();
    {
        const QSignalBlocker restoredBeforeLoad(w->lblSprache);
        // The blocked signal lets an unknown caption stand in the label, so the fallback has to
        // come from Sprache_anwenden().
        w->lblSprache->setText(QStringLiteral("Latein"));
    }
    Sprache_anwenden(w);
    QCOMPARE(w->lblSprache->text(), QStringLiteral("DEUTSCH"));
    QCOMPARE(frmOptionen().lblSprache(), QStringLiteral("DEUTSCH"));
    QCOMPARE(w->peedy->LanguageID(), 1031);
}

// The restore is stricter than setting the label: Englisch_GB is accepted there but becomes
// DEUTSCH here, because only captions that the list offers at that moment may come back.
void TestSprachen::restoredCaptionMustBeOffered_data()
{
    QTest::addColumn<QString>("kept"); // "Options" key "15"
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("englishVoice");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("languageId");
    const int maxi = int(Layout::Maxi), midi = int(Layout::Midi), mini = int(Layout::Mini);
    QTest::newRow("DEUTSCH") << "DEUTSCH" << maxi << true << "DEUTSCH" << 1031;
    QTest::newRow("ENGLISCH") << "ENGLISCH" << maxi << true << "ENGLISCH" << 1033;
    QTest::newRow("ENGLISCH, Mini") << "ENGLISCH" << mini << true << "ENGLISCH" << 1033;
    // The same stored caption as in the rows above; the missing voice file alone turns the result
    // into DEUTSCH.
    QTest::newRow("ENGLISCH without its voice") << "ENGLISCH" << midi << false << "DEUTSCH" << 1031;
    // In the language table, but never offered by the list.
    QTest::newRow("Französisch") << "Französisch" << maxi << true << "DEUTSCH" << 1031;
    QTest::newRow("Englisch_GB, Midi") << "Englisch_GB" << midi << true << "DEUTSCH" << 1031;
    QTest::newRow("Spanisch, Mini") << "Spanisch" << mini << true << "DEUTSCH" << 1031;
    QTest::newRow("option caption, not list caption")
        << "Englisch (USA)" << maxi << true << "DEUTSCH" << 1031;
}

void TestSprachen::restoredCaptionMustBeOffered()
{
    QFETCH(QString, kept);
    QFETCH(int, layout);
    QFETCH(bool, englishVoice);
    QFETCH(QString, shown);
    QFETCH(int, languageId);
    // Voice file and settings must be ready before the window is made, since the restore takes
    // place while it is being created and shown.
    setEnglishVoiceInstalled(englishVoice);
    SaveSetting(kOptions, QStringLiteral("15"), kept);
    SaveSetting(kOptions, QStringLiteral("16"), QStringLiteral("0")); // no kept text to stop the restore
    frmLesen *w = makeWindow(Layout(layout));
    // Checked with no waiting in between: the restore, including the language of both characters,
    // is complete once makeWindow() returns.
    QCOMPARE(w->lblSprache->text(), shown);
    QCOMPARE(frmOptionen().lblSprache(), shown);
    QCOMPARE(w->peedy->LanguageID(), languageId);
    QCOMPARE(w->miku->LanguageID(), languageId);
}

QTEST_MAIN(TestSprachen)
#include "tst_sprachen.moc"
