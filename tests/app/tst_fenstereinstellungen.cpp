/*
 * Checks that what a user sets in the main window is written at exit and applied at the next
 * start, together with the text kept as RTF under keptTextPath(). A test usually seeds the
 * kOptions settings and the kept text, open() builds a window that reads them, Timer5 later runs
 * the restore or the greeting, and unload() closes the window the way the exit does, which writes
 * settings and text back. The settings store, the kept text and the answer given to the common
 * dialogs outlive a single window, so they are reset around each test. Tests that call
 * Timer5_Timer() themselves stop the timer first, so that the restore runs at a known moment. Some
 * tests call the conversion and greeting functions without a window.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "app/fenstereinstellungen.h"
#include "app/frmlesen.h"
#include "app/schriftart.h"
#include "platform/cmdialog.h"
#include "platform/controlcolors.h"
#include "platform/filelists.h"
#include "platform/installation.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/optionen.h"

#include "../reading/windowtest.h"

using namespace vk;

class TestFensterEinstellungen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test runs a slot ending in _data before the slot it is named after, then calls that slot
    // once per row with init() and cleanup() around each call. The two names must therefore stay
    // in step.
    void conversions_data();
    void conversions();
    void fontSizeRoundTrip_data();
    void fontSizeRoundTrip();
    void firstStartThenEverythingComesBack();
    void keepTextOff();
    void exitDialog_data();
    void exitDialog();
    void missingFolderStopsLoading();
    void restoreIgnoresCurrentFolder();
    void restoreLoadsOnlyWhatChanged_data();
    void restoreLoadsOnlyWhatChanged();
    void restoredKeptTextKeepsItsFont();
    void keptTextThatFitsHasNoScrollBar_data();
    void keptTextThatFitsHasNoScrollBar();
    void typingAtStoredCaretTakesTheTextsFormat_data();
    void typingAtStoredCaretTakesTheTextsFormat();
    void typingBeforeRestoreKeepsItsPlace_data();
    void typingBeforeRestoreKeepsItsPlace();
    void unwritableNameIsReported();
    void corruptKeptTextStartsEmpty();
    void lostKeptTextKeepsTheLook_data();
    void lostKeptTextKeepsTheLook();
    void fontDialogCancel();
    void speakersFromKeys_data();
    void speakersFromKeys();
    void greetingDate_data();
    void greetingDate();

private:
    // Replaces m_window without closing an earlier window, so a test that starts the program twice
    // calls unload() in between.
    frmLesen *open(Layout layout = Layout::Maxi);
    // Unloads the window as the exit does (the save dialog answered by `answer`).
    void unload(bool ok = false, const QString &otherName = QString());
    static void writeKeptText(const QString &path, const QString &text);
    static QString readKeptText(const QString &path);
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    // Turns null by itself when the window is deleted. unload() waits for that, and cleanup()
    // relies on it to skip a window that is already gone.
    QPointer<frmLesen> m_window;
    QList<CommonDialog> m_dialogs; // what each exit dialog was given
};

void TestFensterEinstellungen::initTestCase()
{
    // Message boxes are collected in m_boxes instead of waiting for a user, so tests can count
    // them and read their texts.
    m_env.setUp(&m_boxes);
}

void TestFensterEinstellungen::init()
{
    m_boxes.clear();
    m_dialogs.clear();
    // With neither settings nor a kept text, each test begins as a first start and stores only the
    // keys it is about.
    DeleteSetting(kOptions);
    QFile::remove(keptTextPath());
    WindowTestEnvironment::resetOptions();
}

void TestFensterEinstellungen::cleanup()
{
    // This comes before the window is closed, because closing asks for a file name through the
    // same hook. The answer a test left behind may also refer to that test's local variables, as
    // the one in fontDialogCancel() does.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
    if (m_window) {
        // A restore or greeting that came due while the window closes would work on a field that
        // is going away.
        m_window->Timer5.stop();
        frmLesen *w = m_window;
        WindowTestEnvironment::closeWindow(w);
    }
}

frmLesen *TestFensterEinstellungen::open(Layout layout)
{
    m_window = new frmLesen(layout);
    m_window->show();
    return m_window;
}

void TestFensterEinstellungen::unload(bool ok, const QString &otherName)
{
    // The hook stays installed after this statement, so it holds copies of the answer and the
    // name. Only save dialogs are recorded, and the copy is taken before the name is changed, so
    // m_dialogs shows what the program preset.
    CommonDialog::setAnswerForTesting([this, ok, otherName](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind == CommonDialog::Kind::Save) {
            m_dialogs << d;
            if (ok && !otherName.isEmpty())
                d.FileName = otherName;
        }
        // False stands for Cancel, which still lets the window close and save.
        return ok;
    });
    m_window->close();
    // The window is not necessarily deleted when close() returns. The macro keeps handling events
    // until the QPointer is null, and only then has the exit finished and may the files and
    // settings be compared.
    QTRY_VERIFY(!m_window);
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
}

void TestFensterEinstellungen::writeKeptText(const QString &path, const QString &text)
{
    // Writing through the same control the window uses gives real RTF that the window can load.
    RichTextBox box;
    box.setText(text);
    // In a helper, a failing QVERIFY marks the test as failed but returns from the helper only, so
    // the calling test still runs on.
    QVERIFY(box.SaveFile(path, RichTextBox::rtfRTF));
}

QString TestFensterEinstellungen::readKeptText(const QString &path)
{
    RichTextBox box;
    // The marker keeps a missing or broken file distinguishable from a kept text that is really
    // empty.
    return box.LoadFile(path, RichTextBox::rtfRTF) ? box.Text() : QStringLiteral("<unreadable>");
}

void TestFensterEinstellungen::conversions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // invalid: the text does not convert
    QTest::newRow("bool true") << "bool"
                               << "True" << QVariant(true);
    QTest::newRow("bool false") << "bool"
                                << "false" << QVariant(false);
    // Numbers are accepted as well as words: -1 is how Visual Basic writes True as a number, and 0
    // is False.
    QTest::newRow("bool number") << "bool"
                                 << "-1" << QVariant(true);
    QTest::newRow("bool zero") << "bool"
                               << "0" << QVariant(false);
    QTest::newRow("bool word") << "bool"
                               << "ja" << QVariant();
    QTest::newRow("check 1") << "check"
                             << "1" << QVariant(1);
    // Blanks around the number are ignored. The accepted values end at 2, so the next row's 3 does
    // not convert.
    QTest::newRow("check 2") << "check"
                             << " 2 " << QVariant(2);
    QTest::newRow("check 3") << "check"
                             << "3" << QVariant();
    QTest::newRow("check text") << "check"
                                << "an" << QVariant();
    // 16777215 is 0xFFFFFF, the largest value of three colour bytes. The next row is one higher
    // and has to be refused rather than cut down to 0.
    QTest::newRow("colour white") << "colour"
                                  << "16777215" << QVariant(16777215u);
    QTest::newRow("colour too big") << "colour"
                                    << "16777216" << QVariant();
    QTest::newRow("colour negative") << "colour"
                                     << "-1" << QVariant();
    QTest::newRow("colour hex") << "colour"
                                << "&HFF" << QVariant();
}

void TestFensterEinstellungen::conversions()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    // Stays invalid when the conversion returns nothing, which is exactly what rows with an empty
    // QVariant expect. A refused text can therefore not be mistaken for a valid 0 or false.
    QVariant got;
    if (kind == "bool") {
        if (const auto v = settingBool(text))
            got = *v;
    } else if (kind == "check") {
        if (const auto v = settingCheck(text))
            got = *v;
    } else if (const auto v = settingColour(text)) {
        got = *v;
    }
    QCOMPARE(got, expected);
}

void TestFensterEinstellungen::fontSizeRoundTrip_data()
{
    QTest::addColumn<double>("points");
    QTest::newRow("designed") << 20.25;
    QTest::newRow("whole") << 14.0;
    QTest::newRow("half") << 13.5;
}

void TestFensterEinstellungen::fontSizeRoundTrip()
{
    QFETCH(double, points);
    // The size goes to text and back without loss: 20.25 becomes "20.25" and reads as 20.25 again.
    // The quarter and half points would show any rounding to whole points.
    QCOMPARE(settingFontSize(fontSizeText(points)), std::optional<double>(points));
    // A comma as written in a German number format reads the same.
    QCOMPARE(settingFontSize(fontSizeText(points).replace('.', ',')), std::optional<double>(points));
    QVERIFY(!settingFontSize(QStringLiteral("groß")));
    // A size of 0 is a number but no usable font size, so it is refused like a word.
    QVERIFY(!settingFontSize(QStringLiteral("0")));
}

void TestFensterEinstellungen::firstStartThenEverythingComesBack()
{
    frmLesen *w = open();
    RichTextBox *field = w->txtAnzeige;
    // The designed look: nothing stored, so the loading stopped at the missing kept text.
    QCOMPARE(BackColor(w->dirVerzeichnis), 0u);
    QCOMPARE(ForeColor(w->dirVerzeichnis), 65535u);
    QCOMPARE(BackColor(w->filDatei), 4194304u);
    QCOMPARE(ForeColor(w->filDatei), 16777215u);
    QCOMPARE(BackColor(w->drvLaufwerk), 16777215u);
    QCOMPARE(ForeColor(w->drvLaufwerk), 0u);
    QCOMPARE(bgrFromColor(field->BackColor()), 8454143u);
    QCOMPARE(fieldFont(field).family(), QStringLiteral("Times New Roman"));
    QCOMPARE(fieldFont(field).pointSizeF(), 20.25);
    QVERIFY(m_boxes.isEmpty()); // a missing kept text is no error worth a message
    QVERIFY(w->Timer5.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(field->Text(), greetingText(QDate::currentDate()), 5000);
    QVERIFY(!w->Timer5.isActive());
    QVERIFY(field->Text().startsWith(QStringLiteral("Hallo Leute!  Wir zählen 1 2 3 4 5 6 7 ... am ")));

    // The user changes everything the settings keep.
    field->setText(QStringLiteral("Mein Text\r\nzweite Zeile"));
    // Each colour gets a different value, so two settings stored under each other's key would show
    // up as a mismatch after the next start.
    setBackColor(w->dirVerzeichnis, 255);
    setForeColor(w->dirVerzeichnis, 1);
    setBackColor(w->filDatei, 2);
    setForeColor(w->filDatei, 3);
    field->setBackColor(colorFromBgr(4));
    setForeColor(w->drvLaufwerk, 5);
    setBackColor(w->drvLaufwerk, 6);
    // Accepts the font dialog with a new font. Fontset_aufrufen() then applies it to the field,
    // and the checks after the next start look for the same four properties.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &d) {
        d.FontName = QStringLiteral("Courier New");
        d.FontSize = 13.5;
        d.FontBold = true;
        d.FontItalic = true;
        return true;
    });
    w->Fontset_aufrufen();
    // Lives until the end of the test on purpose: the folder must still exist at the second start,
    // since a missing one stops the loading before the settings that come after it.
    QTemporaryDir folder;
    w->dirVerzeichnis->setPath(folder.path());
    field->setSelStart(13);
    // US English, which the language list offers while its voice is installed.
    QVERIFY(QDir().mkpath(WindowsVerzeichnis() + QStringLiteral("/LHSP/tv")));
    QFile voice(WindowsVerzeichnis() + QStringLiteral("/LHSP/tv/tv_enua.dll"));
    QVERIFY(voice.open(QIODevice::WriteOnly));
    voice.close();
    w->lblSprache->setText(QStringLiteral("ENGLISCH"));
    // The save dialog is cancelled here, yet text and settings are both expected to be stored.
    unload();

    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs[0].FileName, keptTextPath());
    QCOMPARE(m_dialogs[0].DialogTitle, QStringLiteral("VorkanoZET - Datei speichern"));
    QCOMPARE(m_dialogs[0].Filter, QStringLiteral("RTF-Datei (Rich Text Format)|*.rtf"));
    QCOMPARE(m_dialogs[0].DefaultExt, QStringLiteral("rtf"));
    QCOMPARE(m_dialogs[0].Flags, 2050);
    QVERIFY(m_dialogs[0].CancelError);
    QCOMPARE(GetSetting(kOptions, "8"), QStringLiteral("13.5"));
    QCOMPARE(GetSetting(kOptions, "1"), QStringLiteral("255"));
    QCOMPARE(GetSetting(kOptions, "17"), QStringLiteral("true"));
    QCOMPARE(GetSetting(kOptions, "18"), QStringLiteral("false"));

    // The next start applies all of it.
    w = open();
    // The first window and its field were deleted by unload(), so both pointers have to be fetched
    // again.
    field = w->txtAnzeige;
    QCOMPARE(field->Text(), QStringLiteral("Mein Text\r\nzweite Zeile"));
    QCOMPARE(BackColor(w->dirVerzeichnis), 255u);
    QCOMPARE(ForeColor(w->dirVerzeichnis), 1u);
    QCOMPARE(BackColor(w->filDatei), 2u);
    QCOMPARE(ForeColor(w->filDatei), 3u);
    QCOMPARE(bgrFromColor(field->BackColor()), 4u);
    QCOMPARE(ForeColor(w->drvLaufwerk), 5u);
    QCOMPARE(BackColor(w->drvLaufwerk), 6u);
    const QFont f = fieldFont(field);
    QCOMPARE(f.family(), QStringLiteral("Courier New"));
    QCOMPARE(f.pointSizeF(), 13.5);
    QVERIFY(f.bold());
    QVERIFY(f.italic());
    QCOMPARE(w->dirVerzeichnis->Path(), folder.path());
    QCOMPARE(field->SelStart(), 13);
    QCOMPARE(w->lblSprache->text(), QStringLiteral("ENGLISCH"));
    QCOMPARE(frmOptionen().lblSprache(), QStringLiteral("ENGLISCH"));
    // One second later: the kept text again, the caret at its place, and no greeting.
    field->setSelStart(0);
    // The caret was just moved to 0, so it can be back at 13 only because the restore put it
    // there. Without that step the check would pass even if the restore did nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!w->Timer5.isActive(), 5000);
    QCOMPARE(field->SelStart(), 13);
    QCOMPARE(field->Text(), QStringLiteral("Mein Text\r\nzweite Zeile"));
}

void TestFensterEinstellungen::keepTextOff()
{
    // Key 16 is the switch for keeping the text. With "0" the file written next is present but
    // must not be shown.
    SaveSetting(kOptions, "16", "0");
    writeKeptText(keptTextPath(), QStringLiteral("Alter Text"));
    frmLesen *w = open(Layout::Mini);
    QCOMPARE(frmOptionen().chkSpeichern(), 0);
    // Loading went on past the kept text: the designed font of the layout gave way to the default.
    QCOMPARE(fieldFont(w->txtAnzeige).pointSizeF(), 14.0);
    QCOMPARE(fieldFont(w->txtAnzeige).family(), QStringLiteral("Arial"));
    QTRY_COMPARE_WITH_TIMEOUT(w->txtAnzeige->Text(), greetingText(QDate::currentDate()), 5000);
    unload();
    // Saved at exit all the same.
    QCOMPARE(m_dialogs.size(), 1);
    // The old file is overwritten with what the field shows, here the greeting, although the
    // switch is off and the dialog was cancelled.
    QCOMPARE(readKeptText(keptTextPath()), greetingText(QDate::currentDate()));
}

void TestFensterEinstellungen::exitDialog_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("otherName");
    // Cancel does not discard the text: it ends up under the preset name just as with Save. Only
    // another name leads the text elsewhere, and the preset file then keeps its old content.
    QTest::newRow("Cancel") << false << false;
    QTest::newRow("Save under the preset") << true << false;
    QTest::newRow("another name") << true << true;
}

void TestFensterEinstellungen::exitDialog()
{
    QFETCH(bool, ok);
    QFETCH(bool, otherName);
    writeKeptText(keptTextPath(), QStringLiteral("Alter Text"));
    frmLesen *w = open();
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Alter Text"));
    // A restore due now would find the field edited and load the kept text over it, so "Neuer
    // Text" would not reach the exit.
    w->Timer5.stop();
    w->txtAnzeige->setText(QStringLiteral("Neuer Text"));
    QTemporaryDir elsewhere;
    // Given without an extension, so the dialog's default one is added: "anders" is saved as
    // "anders.rtf".
    const QString other = elsewhere.filePath(QStringLiteral("anders"));
    unload(ok, otherName ? other : QString());
    if (otherName) {
        QCOMPARE(readKeptText(other + QStringLiteral(".rtf")), QStringLiteral("Neuer Text"));
        QCOMPARE(readKeptText(keptTextPath()), QStringLiteral("Alter Text"));
        // ...which the next start loads.
        w = open();
        QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Alter Text"));
    } else {
        QCOMPARE(readKeptText(keptTextPath()), QStringLiteral("Neuer Text"));
    }
}

// Settings are applied in a fixed order, and a folder that does not exist ends the loading there
// without a message. The field colour under key 5 comes before the folder and is applied; the
// drive list's colour under 13 and the caret under 14 come after it, so white and 0 remain.
void TestFensterEinstellungen::missingFolderStopsLoading()
{
    writeKeptText(keptTextPath(), QStringLiteral("Text"));
    SaveSetting(kOptions, "5", "255");
    SaveSetting(kOptions, "10", "/gibt/es/nicht");
    SaveSetting(kOptions, "13", "255"); // after the folder: not applied
    SaveSetting(kOptions, "14", "2");
    frmLesen *w = open();
    QCOMPARE(bgrFromColor(w->txtAnzeige->BackColor()), 255u);
    QCOMPARE(BackColor(w->drvLaufwerk), 16777215u);
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QVERIFY(m_boxes.isEmpty());
}

void TestFensterEinstellungen::restoreIgnoresCurrentFolder()
{
    // A "UserZET.bin" in the folder the program was started from is someone else's file.
    QTemporaryDir elsewhere;
    writeKeptText(elsewhere.filePath(QStringLiteral("UserZET.bin")), QStringLiteral("Fremder Text"));
    writeKeptText(keptTextPath(), QStringLiteral("Eigener Text"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    frmLesen *w = open();
    QTRY_VERIFY_WITH_TIMEOUT(!w->Timer5.isActive(), 5000);
    // Set back before the comparison, because a failing QCOMPARE returns at once and later tests
    // would then run in the other folder.
    QDir::setCurrent(before);
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Eigener Text"));
}

void TestFensterEinstellungen::restoreLoadsOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change"); // what happens between the start and the restore
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("loadedAgain");
    QTest::newRow("nothing") << QString() << QStringLiteral("Gespeicherter Text") << false;
    QTest::newRow("file rewritten") << QStringLiteral("file") << QStringLiteral("Ganz anderer Text") << true;
    // An edited field counts as a difference even though the file is the same: "Getippt" has to
    // give way to the kept text.
    QTest::newRow("field edited") << QStringLiteral("field") << QStringLiteral("Gespeicherter Text") << true;
}

void TestFensterEinstellungen::restoreLoadsOnlyWhatChanged()
{
    // The restore a second after the start parses the kept text again only when it could differ from
    // what the start loaded.
    QFETCH(QString, change);
    QFETCH(QString, shown);
    QFETCH(bool, loadedAgain);
    writeKeptText(keptTextPath(), QStringLiteral("Gespeicherter Text"));
    frmLesen *w = open();
    w->Timer5.stop();
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Gespeicherter Text"));
    if (change == u"file")
        writeKeptText(keptTextPath(), QStringLiteral("Ganz anderer Text"));
    else if (change == u"field")
        w->txtAnzeige->setText(QStringLiteral("Getippt"));
    // Taken after the change and right before the restore, so the edit made by the test does not
    // count. The document's revision grows with each modification, which shows a reload even where
    // the text ends up the same.
    const int revision = w->txtAnzeige->document()->revision();
    w->Timer5_Timer();
    QCOMPARE(w->txtAnzeige->Text(), shown);
    QCOMPARE(w->txtAnzeige->document()->revision() != revision, loadedAgain);
}

void TestFensterEinstellungen::typingBeforeRestoreKeepsItsPlace_data()
{
    QTest::addColumn<QString>("kept");   // the kept text; none on a first start
    QTest::addColumn<QString>("before"); // typed before the restore
    QTest::addColumn<QString>("after");  // typed after it
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("first start") << QString() << "Der erste"
                                 << " Absatz."
                                 << "Der erste Absatz." << 17;
    // Typing starts at position 0 and leaves the caret at 4. If the restore put it back to the
    // stored 0, the blank would land in front and give " Neu:Alter Text"; going on in place gives
    // "Neu: Alter Text" with the caret at 5.
    QTest::newRow("kept text") << "Alter Text"
                               << "Neu:"
                               << " "
                               << "Neu: Alter Text" << 5;
}

void TestFensterEinstellungen::typingBeforeRestoreKeepsItsPlace()
{
    // Typing that starts before the restore a second after the start goes on where it is: neither the
    // kept text loaded again nor the stored caret tear it apart.
    QFETCH(QString, kept);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, text);
    QFETCH(int, caret);
    if (!kept.isEmpty())
        writeKeptText(keptTextPath(), kept);
    // A stored caret at the very start differs from where the typing ends, so a restore that
    // applied it would be noticed.
    SaveSetting(kOptions, "14", "0");
    frmLesen *w = open();
    w->Timer5.stop();
    RichTextBox *field = w->txtAnzeige;
    field->setFocus();
    // Real key events rather than setText(), because the restore has to tell a user's typing from
    // a field that was merely changed: in restoreLoadsOnlyWhatChanged() the kept text does replace
    // an edit.
    QTest::keyClicks(field, before);
    w->Timer5_Timer();
    QTest::keyClicks(field, after);
    QCOMPARE(field->Text(), text);
    QCOMPARE(field->SelStart(), caret);
}

void TestFensterEinstellungen::restoredKeptTextKeepsItsFont()
{
    // The kept text shows in the fonts it was saved in, also when the stored field font is another and
    // the restore finds nothing to load again.
    QFile rtf(keptTextPath());
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    // Written by hand to fix the font exactly: \fs counts half points, so \fs41 is 20.5 points.
    // Font and size both differ from the stored Arial with 12 points, so either one leaking into
    // the text would show.
    rtf.write("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Times New Roman;}}"
              "\\pard\\plain\\f0\\fs41 Gespeicherter Text\\par}");
    rtf.close();
    SaveSetting(kOptions, QStringLiteral("7"), QStringLiteral("Arial"));
    SaveSetting(kOptions, QStringLiteral("8"), QStringLiteral("12"));
    frmLesen *w = open();
    w->Timer5.stop();
    w->Timer5_Timer();
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Gespeicherter Text"));
    QTextCursor c(w->txtAnzeige->document());
    // A cursor without a selection reports the format of the character before it, here the third
    // letter of the text.
    c.setPosition(3);
    const QTextCharFormat f = c.charFormat();
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    QCOMPARE(f.fontPointSize(), 20.5);
    // What is typed next takes the stored field font.
    QCOMPARE(w->txtAnzeige->document()->defaultFont().family(), QStringLiteral("Arial"));
}

void TestFensterEinstellungen::keptTextThatFitsHasNoScrollBar_data()
{
    QTest::addColumn<int>("lineLength"); // the paragraphs' lengths, in lines of the field
    QTest::newRow("short paragraphs") << 0;
    QTest::newRow("paragraphs of one full line") << 1;
    QTest::newRow("paragraphs of two full lines") << 2;
}

// Works in two passes. A first window only supplies the room and margin of the field, then the
// longest text that fits is searched with Qt's layout, and a second window has to show that text
// without a scroll bar.
void TestFensterEinstellungen::keptTextThatFitsHasNoScrollBar()
{
    // A kept text in a font with a negative line gap (Nimbus Roman, for "Times New Roman"), as long as
    // fits the field by Qt's own layout: the field shows it whole without a scroll bar, also once the
    // caret went to its end and a letter was typed there.
    QFETCH(int, lineLength);
    frmLesen *w = open();
    w->Timer5.stop();
    const QSize room = w->txtAnzeige->contentsRect().size();
    const qreal margin = w->txtAnzeige->document()->documentMargin();
    // Closing writes a kept text of its own, which qtLayout() overwrites afterwards.
    unload();
    const auto rtf = [](const QByteArray &paragraph, int count) {
        QByteArray text = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Times New Roman;}}\\pard\\plain\\f0\\fs40 ";
        for (int i = 0; i < count; ++i)
            text += paragraph + "\\par ";
        return text + "}";
    };
    // Qt's layout of the text in the whole width of the field: its height and the first paragraph's lines.
    const auto qtLayout = [&](const QByteArray &paragraph, int count, int *firstLines = nullptr) {
        // Each measurement also rewrites the kept text, so the file holds whatever was measured
        // last. The next window loads that, which makes the order of the calls matter.
        QFile file(keptTextPath());
        file.open(QIODevice::WriteOnly);
        file.write(rtf(paragraph, count));
        file.close();
        RichTextBox box;
        box.LoadFile(keptTextPath(), RichTextBox::rtfRTF);
        // Measuring on a clone leaves the box's document alone and gives the copy Qt's standard
        // layout, which is the yardstick here.
        QScopedPointer<QTextDocument> qt(box.document()->clone());
        qt->setDocumentMargin(margin);
        qt->setTextWidth(room.width());
        const qreal height = qt->size().height();
        // Valid only after size() was asked for, as that is what lays the text out.
        if (firstLines)
            *firstLines = qt->firstBlock().layout()->lineCount();
        return height;
    };
    // Words up to the end of the last line the paragraph is to fill.
    QByteArray paragraph = "Zeile";
    // Adds one word at a time until the paragraph needs a line too many, and keeps the last
    // version that did not. For lineLength 1 that is the longest row of "Wort" that stays on one
    // line; for 0 the loop is skipped and "Zeile" remains.
    for (int k = 1, lines = 0; lineLength > 0; ++k) {
        const QByteArray longer = QByteArray("Wort ").repeated(k).trimmed();
        qtLayout(longer, 1, &lines);
        if (lines > lineLength)
            break;
        paragraph = longer;
    }
    int count = 1;
    // Ends at the first count whose successor is too high, so count is the largest number of
    // paragraphs that fits.
    while (qtLayout(paragraph, count + 1) <= room.height())
        ++count;
    QVERIFY(count > 4);
    // Besides checking the height, this call puts the right text back into the file: the loop
    // above ended by writing one paragraph too many.
    QVERIFY(qtLayout(paragraph, count) <= room.height());

    w = open();
    m_window = w;
    w->Timer5.stop();
    w->Timer5_Timer();
    RichTextBox *field = w->txtAnzeige;
    // The \par after the last paragraph must not add an empty one, which would need a line that
    // was not measured.
    QCOMPARE(field->document()->blockCount(), count);
    // The test means something only if "Times New Roman" is really replaced by Nimbus Roman; with
    // another font the negative line gap would be missing.
    QVERIFY(QFontInfo(QTextCursor(field->document()).charFormat().font())
                .family()
                .startsWith(QStringLiteral("Nimbus Roman")));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    field->viewport()->repaint();
    QVERIFY(!field->verticalScrollBar()->isVisible());
    // The full width shows that no strip is set aside for a scroll bar either. A narrower viewport
    // would break the full lines earlier and make the text higher.
    QCOMPARE(field->viewport()->width(), room.width());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("x"));
    field->viewport()->repaint();
    QVERIFY(!field->verticalScrollBar()->isVisible());
    QVERIFY(field->viewport()->rect().contains(field->caretRect()));
}

void TestFensterEinstellungen::typingAtStoredCaretTakesTheTextsFormat_data()
{
    QTest::addColumn<bool>("loadedAgain"); // the restore finds the file changed and loads it again
    QTest::newRow("restore keeps what the start loaded") << false;
    QTest::newRow("restore loads the file again") << true;
}

void TestFensterEinstellungen::typingAtStoredCaretTakesTheTextsFormat()
{
    // The first letter typed at the stored caret continues the text it stands in, whatever the stored
    // field font is.
    QFETCH(bool, loadedAgain);
    const auto writeFormatted = [] {
        RichTextBox box;
        box.setText(QStringLiteral("Eine schöne Zeit"));
        // "Eine " takes positions 0 to 4, so a start of 5 and a length of 6 cover exactly
        // "schöne". The stored caret 8 lies in the middle of that formatted word.
        box.setSelStart(5);
        box.setSelLength(6);
        box.setSelFontName(QStringLiteral("DejaVu Sans Mono"));
        box.setSelFontSize(30);
        box.setSelBold(true);
        QVERIFY(box.SaveFile(keptTextPath(), RichTextBox::rtfRTF));
    };
    writeFormatted();
    SaveSetting(kOptions, "7", "Times New Roman");
    SaveSetting(kOptions, "8", "20");
    SaveSetting(kOptions, "14", "8"); // between "sch" and "öne"
    frmLesen *w = open();
    RichTextBox *field = w->txtAnzeige;
    if (loadedAgain) {
        w->Timer5.stop();
        writeFormatted();
        QFile kept(keptTextPath());
        QVERIFY(kept.open(QIODevice::ReadWrite));
        // The content is the same as before, and two writes in quick succession may carry the same
        // file time. Moving the time 5 seconds ahead makes sure that the file counts as changed.
        QVERIFY(kept.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        kept.close();
        w->Timer5_Timer();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer5.isActive(), 5000);
    }
    QCOMPARE(field->SelStart(), 8);
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->Text(), QStringLiteral("Eine schxöne Zeit"));
    QTextCursor c(field->document());
    c.setPosition(9); // after the typed letter
    const QTextCharFormat typed = c.charFormat();
    // Times New Roman with 20 points here would mean that the letter took the stored field font
    // instead of the format around the caret.
    QCOMPARE(typed.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(typed.fontPointSize(), 30.0);
    QCOMPARE(typed.fontWeight(), int(QFont::Bold));
}

void TestFensterEinstellungen::unwritableNameIsReported()
{
    writeKeptText(keptTextPath(), QStringLiteral("Alter Text"));
    QTemporaryDir elsewhere;
    QFile plain(elsewhere.filePath(QStringLiteral("datei")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    frmLesen *w = open();
    w->Timer5.stop();
    w->txtAnzeige->setText(QStringLiteral("Neuer Text"));
    // Only messages from the exit are to be counted below.
    m_boxes.clear();
    unload(true, plain.fileName() + QStringLiteral("/UserZET.rtf")); // a folder that is a file
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes[0].text.contains(QStringLiteral("konnte nicht")));
    // A failed save under another name does not fall back to the preset file, which keeps its old
    // text.
    QCOMPARE(readKeptText(keptTextPath()), QStringLiteral("Alter Text"));
}

void TestFensterEinstellungen::corruptKeptTextStartsEmpty()
{
    {
        // The inner block closes the file before the window is opened, so its bytes are on disk
        // and the window is free to move it aside.
        QFile f(keptTextPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein RTF, sondern Reste eines abgebrochenen Schreibens");
    }
    SaveSetting(kOptions, "1", "255"); // after the kept text: applied all the same
    frmLesen *w = open();
    QCOMPARE(w->txtAnzeige->Text(), QString());
    QCOMPARE(BackColor(w->dirVerzeichnis), 255u);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes[0].text.contains(QStringLiteral("UserZET.bin")));
    QVERIFY(m_boxes[0].text.contains(QStringLiteral("Das Textfeld beginnt leer.")));
    // The unreadable file is kept aside, so the exit does not write over it.
    QFile aside(keptTextPath() + QStringLiteral(".defekt"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QVERIFY(aside.readAll().startsWith("kein RTF"));
    QTRY_COMPARE_WITH_TIMEOUT(w->txtAnzeige->Text(), greetingText(QDate::currentDate()), 5000);
    // The restore that ran in the meantime must not report the same broken file a second time.
    QCOMPARE(m_boxes.size(), 1);
}

void TestFensterEinstellungen::lostKeptTextKeepsTheLook_data()
{
    QTest::addColumn<QByteArray>("kept"); // the kept text's bytes; none: the file is missing
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not RTF") << QByteArray("Reste eines abgebrochenen Schreibens");
    // An empty but non-null array, unlike the null one of the first row. isNull() in the test
    // tells them apart: here a file of length 0 is created, there none at all.
    QTest::newRow("empty") << QByteArray("");
}

void TestFensterEinstellungen::lostKeptTextKeepsTheLook()
{
    // Colours and font chosen in an earlier run come back, and go back into the store at exit, when the
    // kept text is gone or cannot be read: only the text is lost.
    QFETCH(QByteArray, kept);
    if (!kept.isNull()) {
        QFile f(keptTextPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    // The values are spelled exactly as the exit writes them, with lower-case "true" and a point
    // in "13.5", because the end of the test compares the stored strings and not their meaning.
    const QList<std::pair<const char *, const char *>> look = {
        {"1", "255"},         {"2", "1"},    {"3", "2"},    {"4", "3"},  {"5", "4"},  {"6", "true"},
        {"7", "Courier New"}, {"8", "13.5"}, {"9", "true"}, {"12", "5"}, {"13", "6"},
    };
    for (const auto &[key, value] : look)
        SaveSetting(kOptions, key, value);
    frmLesen *w = open();
    RichTextBox *field = w->txtAnzeige;
    QCOMPARE(field->Text(), QString());
    QCOMPARE(BackColor(w->dirVerzeichnis), 255u);
    QCOMPARE(ForeColor(w->dirVerzeichnis), 1u);
    QCOMPARE(bgrFromColor(field->BackColor()), 4u);
    QCOMPARE(BackColor(w->drvLaufwerk), 6u);
    QCOMPARE(fieldFont(field).family(), QStringLiteral("Courier New"));
    QCOMPARE(fieldFont(field).pointSizeF(), 13.5);
    QVERIFY(fieldFont(field).bold());
    QTRY_COMPARE_WITH_TIMEOUT(field->Text(), greetingText(QDate::currentDate()), 5000);
    // The greeting is written in the stored font.
    QTextCursor c(field->document());
    c.setPosition(3);
    // Compares the families the system actually resolves to, since "Courier New" may be replaced
    // by another font on the machine running the test.
    QCOMPARE(QFontInfo(c.charFormat().font()).family(), QFontInfo(fieldFont(field)).family());
    unload();
    for (const auto &[key, value] : look)
        QCOMPARE(GetSetting(kOptions, key), QString::fromLatin1(value));
}

void TestFensterEinstellungen::fontDialogCancel()
{
    frmLesen *w = open();
    w->Timer5.stop();
    RichTextBox *field = w->txtAnzeige;
    field->setText(QStringLiteral("Rot und schwarz"));
    field->setSelStart(0);
    field->setSelLength(3);
    w->CMDialog.Color = 255; // left by an earlier colour dialog
    const QFont before = fieldFont(field);
    // Deliberately wrong: if the cancelled dialog wrote nothing, 99 would still be there at the
    // end. The expected "20.25" shows that the field's current font is stored in either case.
    SaveSetting(kOptions, "8", "99");
    QList<CommonDialog> shown;
    CommonDialog::setAnswerForTesting([&shown](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind == CommonDialog::Kind::Font)
            shown << d;
        return false;
    });
    w->Fontset_aufrufen();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].Flags, 65795);
    QCOMPARE(shown[0].Max, 128);
    QCOMPARE(shown[0].FontSize, 20.25);
    QCOMPARE(fieldFont(field), before);
    // 255 has only the red byte set, so "Rot" turns red, while the position checked next lies
    // outside the selection and stays black.
    QCOMPARE(field->SelColor(), QColor(255, 0, 0)); // the selection takes the dialog's colour
    field->setSelStart(8);
    QCOMPARE(field->SelColor(), QColor(Qt::black));
    QCOMPARE(GetSetting(kOptions, "8"), QStringLiteral("20.25")); // written again, unchanged
    QCOMPARE(GetSetting(kOptions, "7"), QStringLiteral("Times New Roman"));
}

void TestFensterEinstellungen::speakersFromKeys_data()
{
    QTest::addColumn<QString>("mann");
    QTest::addColumn<QString>("frau");
    QTest::addColumn<bool>("optMann");
    QTest::addColumn<bool>("optFrau");
    QTest::newRow("Peedy") << "true"
                           << "false" << true << false;
    QTest::newRow("Miku") << "false"
                          << "true" << false << true;
    // When both keys are set, Miku wins and the choice for Peedy is dropped, so the exit stores
    // "false" under key 17 although "true" was read from it.
    QTest::newRow("both: Miku") << "true"
                                << "true" << false << true;
    QTest::newRow("neither") << "false"
                             << "false" << false << false;
}

void TestFensterEinstellungen::speakersFromKeys()
{
    QFETCH(QString, mann);
    QFETCH(QString, frau);
    QFETCH(bool, optMann);
    QFETCH(bool, optFrau);
    SaveSetting(kOptions, "17", mann);
    SaveSetting(kOptions, "18", frau);
    frmLesen *w = open();
    QCOMPARE(frmOptionen().optMann(), optMann);
    QCOMPARE(frmOptionen().optFrau(), optFrau);
    // Whoever is selected, one character speaks: Miku when Peedy is not selected.
    QCOMPARE(w->activeSpeaker(), optMann ? w->peedy : w->miku);
    w->Timer5.stop();
    unload();
    // The exit writes the selection as it was resolved at the start, not the strings it found.
    // With neither selected both stay "false", even though Miku speaks.
    QCOMPARE(GetSetting(kOptions, "17"), optMann ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(GetSetting(kOptions, "18"), optFrau ? QStringLiteral("true") : QStringLiteral("false"));
}

QTEST_MAIN(TestFensterEinstellungen)
#include "tst_fenstereinstellungen.moc"

void TestFensterEinstellungen::greetingDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    // The plain C locale has no regional form the greeting could use, so it gets the same one as
    // German.
    QTest::newRow("C locale: German form") << QLocale::c() << "17.12.26";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "17.12.26";
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/17/26";
}

void TestFensterEinstellungen::greetingDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    // A default-constructed QLocale is a copy of the current default. It is put back before the
    // comparison, so a failing row does not leave its locale to the following tests.
    const QLocale before;
    QLocale::setDefault(locale);
    // The day 17 cannot be read as a month, so "17.12.26" and "12/17/26" show the order of day and
    // month beyond doubt.
    const QString text = greetingText(QDate(2026, 12, 17));
    QLocale::setDefault(before);
    QCOMPARE(text, QStringLiteral("Hallo Leute!  Wir zählen 1 2 3 4 5 6 7 ... am ") + date);
}
