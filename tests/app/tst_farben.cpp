// The colours window: each colour button through the common dialog, Cancel, the text background,
// the standard colours, OK storing the colours, the font button and the close a minute after another
// window of the program became active.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>

#include "app/frmfarben.h"
#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/cmdialog.h"
#include "platform/controlcolors.h"
#include "platform/filelists.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

#include "../reading/windowtest.h"

using namespace vk;

namespace
{
// What the colour dialog saw when it opened.
struct Seen {
    // Counts colour dialogs only. It stays 0 when a click opened none, which is what
    // withoutLayoutFlagNothingHappens() relies on.
    int calls = 0;
    quint32 colour = 0;
    int flags = 0;
    bool cancelError = false;
};

// Colours are stored as decimal text: 0xFF000D becomes "16711693".
QString bgrText(quint32 v)
{
    return QString::number(v);
}

// The colour the text field shows in its lower right corner, away from any text.
QColor drawnFieldColour(frmLesen *w)
{
    // Reads what was really painted, so a colour that was set but never drawn is noticed.
    const QImage field = w->txtAnzeige->viewport()->grab().toImage();
    return field.pixelColor(field.width() - 3, field.height() - 3);
}
} // namespace

// Each test opens a main window with makeWindow(), then the colours window with
// frmFarben::zeigen(), clicks its buttons and reads the result back from the main window's
// controls and the sample labels. The common dialogs are answered by a function set through
// setAnswerForTesting(), so no test waits for a user. The colours window goes away only after
// control returns to the event loop; tests that expect this hold it in a QPointer and wait until
// that is null.
class TestFarben : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout();
    void colourButtons_data();
    void colourButtons();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void textBackgroundColoursFrameToo();
    void samplesShowMainWindow();
    void mixedFontsKeepSampleFont();
    void standardColours_data();
    void standardColours();
    void standardColoursActivateTheField();
    void okStoresSevenKeys();
    void fontsetUpdatesSample();
    void closesAMinuteAfterLosingActivation();
    void dialogsBelongToTheWindow_data();
    void dialogsBelongToTheWindow();
    void windowManagerCannotCloseIt();
    void withoutLayoutFlagNothingHappens();
    void menuOpensOnce();

private:
    frmLesen *makeWindow(Layout layout = Layout::Maxi);
    void answerColour(bool ok, quint32 chosen);
    WindowTestEnvironment m_env;
    frmLesen *m_window = nullptr;
    Seen m_seen;
};

void TestFarben::initTestCase()
{
    m_env.setUp();
    SaveSetting(kOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
}

void TestFarben::init()
{
    // Options, layout flags and the dialog record carry over from one test to the next unless they
    // are put back here; several tests change them. Maxi matches the default layout of
    // makeWindow().
    WindowTestEnvironment::resetOptions();
    Aufloesung_Maxi = true;
    Aufloesung_Midi = Aufloesung_Mini = false;
    m_seen = Seen();
}

void TestFarben::cleanup()
{
    // Runs after a failed test too. The colours window goes first and is waited for, because it
    // works on the controls of the main window that is closed last.
    frmFarben::Unload();
    QTRY_VERIFY(!frmFarben::instance());
    // Replaces the test's own answer, which may hold references to local variables of a test
    // function that has already returned. Until the next test sets one, every dialog counts as
    // cancelled.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
    WindowTestEnvironment::closeWindow(m_window);
}

// Keeps the window in m_window so that cleanup() can close it even if the test stops at a failed
// check. The layout flags are not set here: a caller that wants Midi or Mini has to set them to
// match.
frmLesen *TestFarben::makeWindow(Layout layout)
{
    m_window = new frmLesen(layout);
    m_window->show();
    return m_window;
}

void TestFarben::answerColour(bool ok, quint32 chosen)
{
    // The function outlives this call, so ok and chosen are captured by value. Any dialog that is
    // not a colour dialog is answered with Cancel and leaves no trace in m_seen.
    CommonDialog::setAnswerForTesting([this, ok, chosen](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind != CommonDialog::Kind::Color)
            return false;
        ++m_seen.calls;
        // Has to be read before the chosen colour is written below, since the same field carries
        // the colour in and out.
        m_seen.colour = d.Color;
        m_seen.flags = d.Flags;
        m_seen.cancelError = d.CancelError;
        if (ok)
            d.Color = chosen;
        return ok;
    });
}

void TestFarben::windowLayout()
{
    makeWindow();
    frmFarben *f = frmFarben::zeigen();
    QCOMPARE(f->windowTitle(), QStringLiteral(" Vorkano - Einstellung der Farben "));
    // There is neither a close button nor minimise or maximise, so the window ends through its own
    // buttons, its timer or the program.
    QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(!f->parentWidget());
    QCOMPARE(f->Timer1.interval(), 60000);
    // The blanks belong to the expected texts, and the & marks the letter for the Alt key.
    QCOMPARE(f->cmdStandard->text(), QStringLiteral("&Standardfarben"));
    QCOMPARE(f->cmdFertig->text(), QStringLiteral(" OK"));
    QCOMPARE(f->cmdHintergrundLaufwerkauswahl->text(), QStringLiteral("Hi&ntergrund "));
    QCOMPARE(f->cmdFontColorDateiauswahl->text(), QStringLiteral("Font-Co&lor "));
    // Every control lies inside its container.
    for (QWidget *c : f->findChildren<QWidget *>())
        if (c->isVisible() && c->parentWidget() && c->parentWidget() != f->SSTab1)
            QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(c->objectName()));
}

// One row for each pairing of the three lists with background or text colour. Button and sample
// are object names that findChild() looks up, so renaming a control in the window means changing
// it here as well.
void TestFarben::colourButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("control"); // drvLaufwerk, dirVerzeichnis, filDatei
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("sample");
    QTest::newRow("drive back") << "cmdHintergrundLaufwerkauswahl"
                                << "drv" << true << "lblLaufwerkauswahl";
    QTest::newRow("drive text") << "cmdFontColorLaufwerkauswahl"
                                << "drv" << false << "lblLaufwerkauswahl";
    QTest::newRow("folder back") << "cmdHintergrundVerzeichniswahl"
                                 << "dir" << true << "lblVerzeichnisauswahl";
    QTest::newRow("folder text") << "cmdFontColorVerzeichniswahl"
                                 << "dir" << false << "lblVerzeichnisauswahl";
    QTest::newRow("file back") << "cmdHintergrundDateiauswahl"
                               << "fil" << true << "lblDateiauswahl";
    QTest::newRow("file text") << "cmdFontColorDateiauswahl"
                               << "fil" << false << "lblDateiauswahl";
}

void TestFarben::colourButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, control);
    QFETCH(bool, back);
    QFETCH(QString, sample);
    frmLesen *w = makeWindow();
    // Anything other than "drv" or "dir" falls to the file list. The casts give the three
    // different control types one common type, which the conditional needs.
    QWidget *target = control == "drv"   ? static_cast<QWidget *>(w->drvLaufwerk)
                      : control == "dir" ? static_cast<QWidget *>(w->dirVerzeichnis)
                                         : static_cast<QWidget *>(w->filDatei);
    auto colourOf = [back](const QWidget *c) { return back ? BackColor(c) : ForeColor(c); };
    // Taken before the colours window opens, to be compared with the colour the dialog starts on.
    const quint32 before = colourOf(target);
    frmFarben *f = frmFarben::zeigen();
    auto *label = f->findChild<QLabel *>(sample);
    // The sample's other colour must survive: for "drive back" this is its text colour.
    const quint32 otherBefore = back ? ForeColor(label) : BackColor(label);
    // Three different bytes, so red and blue swapped on the way would show up as 0x563412.
    answerColour(true, 0x123456);
    f->findChild<QPushButton *>(button)->click();
    // The dialog opened on the target's colour, fully expanded, Cancel as an error.
    QCOMPARE(m_seen.calls, 1);
    QCOMPARE(m_seen.colour, before);
    QCOMPARE(m_seen.flags, 3);
    QVERIFY(m_seen.cancelError);
    QCOMPARE(colourOf(target), 0x123456u);
    QCOMPARE(back ? BackColor(label) : ForeColor(label), 0x123456u);
    QCOMPARE(back ? ForeColor(label) : BackColor(label), otherBefore);
    // The choice also stays in the main window's CMDialog, because the colours window works with
    // that object and not with one of its own.
    QCOMPARE(w->CMDialog.Color, 0x123456u);
    QVERIFY(f->isVisible());
}

void TestFarben::cancelChangesNothing_data()
{
    // One list background, one list text colour and the text field, whose button colours the frame
    // as well.
    QTest::addColumn<QString>("button");
    QTest::newRow("folder back") << "cmdHintergrundVerzeichniswahl";
    QTest::newRow("file text") << "cmdFontColorDateiauswahl";
    QTest::newRow("text field") << "cmdBackcolorTextfeld";
}

void TestFarben::cancelChangesNothing()
{
    QFETCH(QString, button);
    frmLesen *w = makeWindow();
    frmFarben *f = frmFarben::zeigen();
    // Every row notes the state of both lists, the field and its frame, not just what its own
    // button would change, so a cancelled click that touches a neighbour is found too.
    const quint32 dirBack = BackColor(w->dirVerzeichnis), filFore = ForeColor(w->filDatei);
    const QColor field = w->txtAnzeige->BackColor();
    const QString frame = w->picAnzeige->styleSheet();
    QList<quint32> samples;
    // The same order is used again below, so the two lists can be compared as a whole.
    for (QLabel *l : {f->lblVerzeichnisauswahl, f->lblDateiauswahl, f->lblTextfeld})
        samples << BackColor(l) << ForeColor(l);
    answerColour(false, 0x123456);
    f->findChild<QPushButton *>(button)->click();
    QCOMPARE(m_seen.calls, 1);
    QCOMPARE(BackColor(w->dirVerzeichnis), dirBack);
    QCOMPARE(ForeColor(w->filDatei), filFore);
    QCOMPARE(w->txtAnzeige->BackColor(), field);
    QCOMPARE(w->picAnzeige->styleSheet(), frame);
    QList<quint32> after;
    for (QLabel *l : {f->lblVerzeichnisauswahl, f->lblDateiauswahl, f->lblTextfeld})
        after << BackColor(l) << ForeColor(l);
    QCOMPARE(after, samples);
    // The dialog keeps the colour it opened with.
    QCOMPARE(w->CMDialog.Color, m_seen.colour);
}

void TestFarben::textBackgroundColoursFrameToo()
{
    frmLesen *w = makeWindow();
    frmFarben *f = frmFarben::zeigen();
    // The lowest byte is red: 0x00C0FF is red 255, green 192, blue 0.
    answerColour(true, 0x00C0FF); // orange
    f->cmdBackcolorTextfeld->click();
    QCOMPARE(w->txtAnzeige->BackColor(), colorFromBgr(0x00C0FF));
    QCOMPARE(BackColor(f->lblTextfeld), 0x00C0FFu);
    // Looks at a painted pixel near the corner of picAnzeige, where the frame around the text
    // field shows.
    const QImage frame = w->picAnzeige->grab().toImage();
    QCOMPARE(frame.pixelColor(2, 2), colorFromBgr(0x00C0FF));
    QCOMPARE(drawnFieldColour(w), colorFromBgr(0x00C0FF));
}

void TestFarben::samplesShowMainWindow()
{
    frmLesen *w = makeWindow();
    // All of this has to happen before zeigen(), because the samples take their colours and font
    // from the main window when the colours window opens.
    setBackColor(w->drvLaufwerk, 0x010203);
    setForeColor(w->filDatei, 0x0A0B0C);
    w->txtAnzeige->setBackColor(colorFromBgr(0x405060));
    w->txtAnzeige->setText(QStringLiteral("Hallo"));
    w->txtAnzeige->setSelStart(0);
    // Five characters are the whole of "Hallo", so the text has a single font and size to show.
    w->txtAnzeige->setSelLength(5);
    w->txtAnzeige->setSelFontName(QStringLiteral("DejaVu Serif"));
    w->txtAnzeige->setSelFontSize(17);
    frmFarben *f = frmFarben::zeigen();
    QCOMPARE(BackColor(f->lblLaufwerkauswahl), 0x010203u);
    QCOMPARE(ForeColor(f->lblDateiauswahl), 0x0A0B0Cu);
    QCOMPARE(BackColor(f->lblTextfeld), 0x405060u);
    QCOMPARE(f->lblTextfeld->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f->lblTextfeld->font().pointSizeF(), 17.0);
}

void TestFarben::mixedFontsKeepSampleFont()
{
    frmLesen *w = makeWindow();
    RichTextBox *t = w->txtAnzeige;
    t->setText(QStringLiteral("eins zwei"));
    t->setSelStart(0);
    t->setSelLength(9);
    // The size goes on the whole text first; the fonts then go on "eins" (from 0) and "zwei" (from
    // 5) only, so the text ends up with mixed fonts but one size.
    t->setSelFontSize(30);
    t->setSelStart(0);
    t->setSelLength(4);
    t->setSelFontName(QStringLiteral("DejaVu Serif"));
    t->setSelStart(5);
    t->setSelLength(4);
    t->setSelFontName(QStringLiteral("DejaVu Sans Mono"));
    // The whole text is selected again because einheitlicheSchrift() and einheitlicheGroesse()
    // judge the selection. With only "zwei" selected the font would be uniform.
    t->setSelStart(0);
    t->setSelLength(9);
    QVERIFY(!einheitlicheSchrift(t));
    QCOMPARE(einheitlicheGroesse(t), std::optional<double>(30));
    frmFarben *f = frmFarben::zeigen();
    // With no common font the sample keeps the one it was made with.
    QCOMPARE(f->lblTextfeld->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(f->lblTextfeld->font().pointSizeF(), 30.0); // one size throughout: that part is shown
}

void TestFarben::standardColours_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<double>("points");
    // The layout decides the standard text size: 20 points for Maxi, 14 for the other two.
    QTest::newRow("Maxi") << int(Layout::Maxi) << 20.0;
    QTest::newRow("Midi") << int(Layout::Midi) << 14.0;
    QTest::newRow("Mini") << int(Layout::Mini) << 14.0;
}

void TestFarben::standardColours()
{
    QFETCH(int, layout);
    QFETCH(double, points);
    // Exactly one flag is set, and it has to agree with the layout the window is built with.
    Aufloesung_Maxi = layout == int(Layout::Maxi);
    Aufloesung_Midi = layout == int(Layout::Midi);
    Aufloesung_Mini = layout == int(Layout::Mini);
    frmLesen *w = makeWindow(static_cast<Layout>(layout));
    // "leer" stands in for a missing key, so a key that was not there before has to be missing
    // afterwards too.
    const QString key7 = GetSetting(kOptions, "7", "leer"), key8 = GetSetting(kOptions, "8", "leer");
    // Moves the colours away from the standard ones first; otherwise a button that does nothing
    // could pass.
    setBackColor(w->drvLaufwerk, 0x111111);
    setForeColor(w->dirVerzeichnis, 0x222222);
    w->txtAnzeige->setBackColor(Qt::red);
    // Shows that the painted field follows a change at all before the same helper is trusted with
    // the result.
    QCOMPARE(drawnFieldColour(w), QColor(Qt::red));
    w->txtAnzeige->setText(QStringLiteral("Erste Zeile\r\nZweite Zeile"));
    // Puts the caret off the start, so that finding it at 0 later means it was moved there.
    w->txtAnzeige->setSelStart(6);
    QPointer<frmFarben> f = frmFarben::zeigen();
    // A marker that is no colour: if the button stored anything under this key, the text would be
    // gone.
    SaveSetting(kOptions, "1", "leer");
    f->cmdStandard->click();
    QTRY_VERIFY(!f);
    // In the order blue, green, red the numbers read: 16777215 is white, 65535 is 0x00FFFF and so
    // yellow, 4194304 is 0x400000, a dark blue, and 8454143 is 0x80FFFF, a light yellow.
    QCOMPARE(BackColor(w->drvLaufwerk), 16777215u);
    QCOMPARE(ForeColor(w->drvLaufwerk), 0u);
    QCOMPARE(BackColor(w->dirVerzeichnis), 0u);
    QCOMPARE(ForeColor(w->dirVerzeichnis), 65535u);
    QCOMPARE(BackColor(w->filDatei), 4194304u);
    QCOMPARE(ForeColor(w->filDatei), 16777215u);
    QCOMPARE(w->txtAnzeige->BackColor(), colorFromBgr(8454143));
    QCOMPARE(w->picAnzeige->grab().toImage().pixelColor(2, 2), colorFromBgr(8454143));
    QCOMPARE(drawnFieldColour(w), colorFromBgr(8454143));
    // Caret at the start, nothing selected, the whole text formatted.
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    // The font functions judge the selection, so everything is selected by hand after the caret
    // has been checked.
    w->txtAnzeige->setSelStart(0);
    w->txtAnzeige->setSelLength(int(w->txtAnzeige->Text().size()));
    QCOMPARE(einheitlicheSchrift(w->txtAnzeige), std::optional<QString>(QStringLiteral("Times New Roman")));
    QCOMPARE(einheitlicheGroesse(w->txtAnzeige), std::optional<double>(points));
    // Nothing is stored here, and the field's base font stays.
    QCOMPARE(GetSetting(kOptions, "1"), QStringLiteral("leer"));
    QCOMPARE(GetSetting(kOptions, "7", "leer"), key7);
    QCOMPARE(GetSetting(kOptions, "8", "leer"), key8);
}

void TestFarben::standardColoursActivateTheField()
{
    // Another window was active last before the colours window; after "&Standardfarben" the main
    // window is active with its field focused.
    frmLesen *w = makeWindow();
    // A window can only become active once it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QPointer<frmFarben> f = frmFarben::zeigen();
    // This window is the one that was active before the colours window. If the close merely handed
    // activation back to the previous window, it would land here and not on the main window.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->cmdStandard->click();
    QTRY_VERIFY(!f);
    // Activation arrives through events, hence the wait; the focus is checked once it is there.
    QTRY_COMPARE(QApplication::activeWindow(), w);
    QCOMPARE(QApplication::focusWidget(), w->txtAnzeige);
}

void TestFarben::okStoresSevenKeys()
{
    frmLesen *w = makeWindow();
    // Each control gets the number of the key it belongs under, so two mixed-up keys show at once.
    // The drive background adds a high byte, 0xFF000D, to show that the full number is stored and
    // not just its low part.
    setBackColor(w->dirVerzeichnis, 0x000001);
    setForeColor(w->dirVerzeichnis, 0x000002);
    setBackColor(w->filDatei, 0x000003);
    setForeColor(w->filDatei, 0x000004);
    w->txtAnzeige->setBackColor(colorFromBgr(0x000005));
    setForeColor(w->drvLaufwerk, 0x00000C);
    setBackColor(w->drvLaufwerk, 0xFF000D);
    // Removes what is stored, so the values found below can only come from the click on OK.
    for (const char *k : {"1", "2", "3", "4", "5", "12", "13"})
        DeleteSetting(kOptions, QString::fromLatin1(k));
    QPointer<frmFarben> f = frmFarben::zeigen();
    f->cmdFertig->click();
    QTRY_VERIFY(!f);
    const QList<QPair<const char *, quint32>> expected = {{"1", 1}, {"2", 2},   {"3", 3},        {"4", 4},
                                                          {"5", 5}, {"12", 12}, {"13", 0xFF000D}};
    for (const auto &[key, value] : expected)
        QCOMPARE(GetSetting(kOptions, QString::fromLatin1(key)), bgrText(value));
}

void TestFarben::fontsetUpdatesSample()
{
    frmLesen *w = makeWindow();
    w->txtAnzeige->setText(QStringLiteral("Text"));
    frmFarben *f = frmFarben::zeigen();
    // Plays a user who picks a font and confirms; true means OK. Only name and size are set, the
    // two things the sample is checked for.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind != CommonDialog::Kind::Font)
            return false;
        d.FontName = QStringLiteral("DejaVu Serif");
        d.FontSize = 26;
        return true;
    });
    f->cmdFontset->click();
    // Choosing a font leaves the window open, unlike OK and the standard colours.
    QVERIFY(f->isVisible());
    QCOMPARE(f->lblTextfeld->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f->lblTextfeld->font().pointSizeF(), 26.0);
}

void TestFarben::closesAMinuteAfterLosingActivation()
{
    frmLesen *w = makeWindow();
    QPointer<frmFarben> f = frmFarben::zeigen();
    // Offscreen the character's window may take the focus once it shows; take it back.
    auto activate = [](QWidget *window) {
        // Asks for activation and reports whether it has arrived. QTRY_VERIFY calls this again and
        // again, so the request is repeated until it succeeds, even when another window takes the
        // focus in between.
        window->activateWindow();
        return QGuiApplication::focusWindow() == window->windowHandle();
    };
    QTRY_VERIFY(activate(f));
    // The minute runs only while another window is active, so nothing may be running yet.
    QVERIFY(!f->Timer1.isActive());
    answerColour(true, 0x123456);
    // Changes a colour first, to see below that closing by the timer does not undo it.
    f->cmdHintergrundDateiauswahl->click();

    // The main window becomes active: the minute starts; back to the colours window: it stops.
    QTRY_VERIFY(activate(w));
    QVERIFY(f->Timer1.isActive());
    QCOMPARE(f->Timer1.interval(), 60000);
    QTRY_VERIFY(activate(f));
    QVERIFY(!f->Timer1.isActive());

    // Key 3 holds the file list's background, the colour just changed. Removing it makes any later
    // write visible.
    DeleteSetting(kOptions, QStringLiteral("3"));
    QTRY_VERIFY(activate(w));
    QVERIFY(f->Timer1.isActive());
    // Restarts the running timer with 10 ms in place of a minute. It has to come after the main
    // window became active, because that is what starts the timer with its usual interval.
    f->Timer1.start(10); // let the minute pass
    QTRY_VERIFY(!f);
    // The colour stays on the main window; it is stored at exit, not now.
    QCOMPARE(BackColor(w->filDatei), 0x123456u);
    QCOMPARE(GetSetting(kOptions, QStringLiteral("3"), QStringLiteral("leer")), QStringLiteral("leer"));
}

void TestFarben::dialogsBelongToTheWindow_data()
{
    // Covers a list colour, the text field's background and the font, each with the kind of dialog
    // its button must open.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");
    QTest::newRow("list colour") << "cmdHintergrundVerzeichniswahl" << int(CommonDialog::Kind::Color);
    QTest::newRow("text background") << "cmdBackcolorTextfeld" << int(CommonDialog::Kind::Color);
    QTest::newRow("font") << "cmdFontset" << int(CommonDialog::Kind::Font);
}

void TestFarben::dialogsBelongToTheWindow()
{
    QFETCH(QString, button);
    QFETCH(int, kind);
    frmLesen *w = makeWindow();
    QPointer<frmFarben> f = frmFarben::zeigen();
    auto activate = [](QWidget *window) {
        window->activateWindow();
        return QGuiApplication::focusWindow() == window->windowHandle();
    };
    QTRY_VERIFY(activate(f));
    // The dialog opens over the colours window and is active while it is open; when it closes the main
    // window is activated for a moment, as a window manager may do with the dialog's neighbour.
    QWidget *owner = nullptr;
    bool timerWhileOpen = true;
    // Captures local variables by reference, which is sound because the click below runs it before
    // this function returns; cleanup() then replaces it.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind k, CommonDialog &d) {
        if (int(k) != kind)
            return false;
        owner = d.owner();
        // A real window with the owner the program chose, since only a real one can take
        // activation away from the colours window.
        QDialog dialog(d.owner());
        dialog.show();
        if (!QTest::qWaitFor([&] { return activate(&dialog); }))
            return false;
        timerWhileOpen = f->Timer1.isActive();
        dialog.hide();
        // Puts the main window in front just before the dialog returns, the case that would start
        // the minute by mistake.
        activate(w);
        return false;
    });
    f->findChild<QPushButton *>(button)->click();
    QCOMPARE(owner, f.data());
    QVERIFY(!timerWhileOpen);
    // Afterwards the colours window is in front and active, and no minute runs.
    QTRY_COMPARE(QGuiApplication::focusWindow(), f->windowHandle());
    QVERIFY(!f->Timer1.isActive());
    // Late activation events may still arrive after the focus is right, so the timer is checked
    // once more a little later.
    QTest::qWait(50);
    QVERIFY(!f->Timer1.isActive());
    // The main window's own dialogs stay its own.
    QCOMPARE(w->CMDialog.owner(), w);
}

void TestFarben::windowManagerCannotCloseIt()
{
    makeWindow();
    QPointer<frmFarben> f = frmFarben::zeigen();
    // Alt+F4 or the title bar's menu: the window manager asks the window to close.
    QCloseEvent request;
    // The mark sets a request from outside apart from the program's own close() call, which
    // carries none. The window refuses the first and obeys the second.
    QSpontaneKeyEvent::setSpontaneous(&request);
    qApp->notify(f, &request); // as the window system delivers it (sendEvent would clear the mark)
    QVERIFY(!request.isAccepted());
    // Carries out pending deletions now; a window that had scheduled its own end would otherwise
    // still pass the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f && f->isVisible());
    // The program's own close still works.
    frmFarben::Unload();
    QTRY_VERIFY(!f);
}

void TestFarben::withoutLayoutFlagNothingHappens()
{
    frmLesen *w = makeWindow();
    // Cleared only after the main window is built, so all three layout flags are false when the
    // buttons are clicked.
    Aufloesung_Maxi = false;
    frmFarben *f = frmFarben::zeigen();
    // The answer would accept a colour, so an unchanged list means the button did nothing and not
    // that the dialog was cancelled.
    answerColour(true, 0x123456);
    const quint32 before = BackColor(w->dirVerzeichnis);
    f->cmdHintergrundVerzeichniswahl->click();
    f->cmdStandard->click();
    QCOMPARE(m_seen.calls, 0);
    QCOMPARE(BackColor(w->dirVerzeichnis), before);
    // The standard colours button normally closes the window; without a layout flag it must leave
    // it open.
    QVERIFY(frmFarben::instance());
}

void TestFarben::menuOpensOnce()
{
    frmLesen *w = makeWindow();
    QAction *item = w->menuItem("mnuFarben");
    QVERIFY(item->isEnabled());
    item->trigger();
    frmFarben *f = frmFarben::instance();
    QVERIFY(f && f->isVisible());
    // A second choice of the menu item brings back the window that is open and makes no new one.
    item->trigger();
    QCOMPARE(frmFarben::instance(), f);
    QCOMPARE(QApplication::topLevelWidgets().count(f), 1);
    // The main window's unload closes it.
    m_window->close();
    // The window is closed already, so cleanup() must not be handed its old pointer.
    m_window = nullptr;
    QTRY_VERIFY(!frmFarben::instance());
}

QTEST_MAIN(TestFarben)
#include "tst_farben.moc"
