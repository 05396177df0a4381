/*
 * Checks CommonDialog with and without the real Qt dialogs. A function given to
 * setAnswerForTesting() takes the dialog's place and fills in the fields, which isolates the work
 * done around it: default extension, flags, the question before replacing a file. Without that
 * function the real dialog opens and blocks the caller, so a timer started beforehand has to
 * answer it from inside the dialog's own event loop. setMsgBoxAnswerForTesting() replaces the
 * question box in the same way. Both answers outlast the test that set them until cleanup()
 * removes them.
 */
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <QHeaderView>
#include <QTreeView>

#include "platform/cmdialog.h"
#include "platform/msgbox.h"

using namespace vk;

namespace
{
// QVERIFY returns from this helper only: a failed open marks the test as failed, but the caller
// runs on. The file is closed, and so written out, when f goes out of scope.
void touch(const QString &path, const QByteArray &data = "alt")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Like the save command: the text filter writes ".rtf" names as ".txt".
QString writtenAsText(const QString &name, int filterIndex)
{
    // "notiz.rtf" becomes "notiz.txt" with filter 1 and stays as it is with filter 2. The copy is
    // needed because replace() changes the string in place.
    QString out = name;
    return filterIndex == 1 ? out.replace(".rtf", ".txt") : out;
}
} // namespace

class TestCommonDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt's file dialog keeps its columns and folders in the user's settings: here in a folder of the
    // test's own, so every run starts like a first one.
    void initTestCase()
    {
        // Done before the first test, because setPath() has no effect on QSettings objects that
        // exist already. Both formats are redirected, so neither reaches the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }
    // Runs after each test function and each data row, also after a failure. The answers capture
    // local variables of the tests by reference, so none may stay set once its test has returned.
    void cleanup()
    {
        CommonDialog::setAnswerForTesting(nullptr);
        setMsgBoxAnswerForTesting(nullptr);
    }
    void nameFilters_data();
    void nameFilters();
    void defaultExt_data();
    void defaultExt();
    void bgrColours_data();
    void bgrColours();
    void cancelKeepsValues_data();
    void cancelKeepsValues();
    void saveAppliesDefaultExtAndTitle();
    void mustExistFlags();
    void fontValuesLastFromOneUseToTheNext();
    void realSaveDialogReturnsPreset();
    void realFontDialogKeepsFractionalSize();
    void realFontDialogTakesAChange();
    void realFontDialogShowsTheFamilyDrawn_data();
    void realFontDialogShowsTheFamilyDrawn();
    void realFontDialogShowsTheStyleOfTheText_data();
    void realFontDialogShowsTheStyleOfTheText();
    void realFontDialogEscCancelsWholeDialog();
    void realColourDialogStartsWithColour();
    void openNeverAddsExtension();
    void saveAsksAboutTheFileWritten();
    void realSaveDialogAsksAndStaysOpen();
    void realDialogShowsItsColumns();
    void ownerActiveAfterTheDialog_data();
    void ownerActiveAfterTheDialog();

private:
    // A member, so that the folder exists as long as the test object and is removed with it.
    QTemporaryDir m_settings;
    static void acceptModalSoon(std::function<void(QWidget *)> before = nullptr);
};

// Returns at once and must be called before the Show function, which blocks. Every 20 ms the timer
// looks for a modal dialog; at the first one it runs "before" on it and then presses OK. One call
// answers one dialog. Whatever "before" captures by reference has to live until the Show function
// returns.
void TestCommonDialog::acceptModalSoon(std::function<void(QWidget *)> before)
{
    // The real dialogs run their own loop; answer them from inside it.
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, before] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before "before" runs, since that may wait in an event loop of its own and a
        // further tick would enter here again. deleteLater() because the timer is still sending
        // its signal.
        poll->stop();
        poll->deleteLater();
        if (before)
            before(d);
        // Queued, so that this slot has returned before accept() runs. The call through QDialog
        // still reaches the dialog's own override, which may be protected there.
        QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
    });
    poll->start();
}

void TestCommonDialog::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one") << "RTF-Datei (Rich Text Format)|*.rtf"
                         << QStringList{"RTF-Datei (Rich Text Format) (*.rtf)"};
    // Semicolons between patterns become spaces. The second description already ends in "(*.*)"
    // and gets its pattern appended all the same, hence the doubled part.
    QTest::newRow("several patterns")
        << "TXT, RTF|*.txt;*.rtf|Sonstige Dateien (*.*)|*.*"
        << QStringList{"TXT, RTF (*.txt *.rtf)", "Sonstige Dateien (*.*) (*.*)"};
    // Descriptions and patterns come in pairs; "Rest" has no pattern and is dropped.
    QTest::newRow("dangling description") << "Text|*.txt|Rest" << QStringList{"Text (*.txt)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestCommonDialog::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(CommonDialog::qtNameFilters(filter), expected);
}

void TestCommonDialog::defaultExt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("appended") << "/tmp/bericht"
                              << "txt"
                              << "/tmp/bericht.txt";
    QTest::newRow("has one") << "/tmp/notiz.rtf"
                             << "txt"
                             << "/tmp/notiz.rtf";
    // Only a dot in the file name counts as an extension. The one in "a.b" belongs to the folder,
    // so ".rtf" is added.
    QTest::newRow("dot in folder only") << "/tmp/a.b/bericht"
                                        << "rtf"
                                        << "/tmp/a.b/bericht.rtf";
    QTest::newRow("no default") << "/tmp/bericht"
                                << ""
                                << "/tmp/bericht";
    // An empty name stays empty and does not turn into ".rtf".
    QTest::newRow("empty name") << ""
                                << "rtf"
                                << "";
}

void TestCommonDialog::defaultExt()
{
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(CommonDialog::withDefaultExt(name, ext), expected);
}

// Red is in the lowest byte, then green, then blue. 4194304 is 0x400000, so blue is 0x40 = 64 and
// the others are 0; 8454143 is 0x80FFFF, so red and green are 255 and blue is 128.
void TestCommonDialog::bgrColours_data()
{
    QTest::addColumn<quint32>("bgr");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("yellow") << quint32(65535) << QColor(255, 255, 0);
    QTest::newRow("dark blue") << quint32(4194304) << QColor(0, 0, 64);
    QTest::newRow("light yellow") << quint32(8454143) << QColor(255, 255, 128);
    QTest::newRow("red") << quint32(255) << QColor(255, 0, 0);
}

void TestCommonDialog::bgrColours()
{
    QFETCH(quint32, bgr);
    QFETCH(QColor, colour);
    QCOMPARE(colorFromBgr(bgr), colour);
    // The way back must give the same number, so neither direction may swap red and blue.
    QCOMPARE(bgrFromColor(colour), bgr);
}

// CancelError decides only what the Show functions return after a Cancel: false when it is set,
// true when it is not. A caller that leaves it unset has to ask cancelled() to tell Cancel from
// OK.
void TestCommonDialog::cancelKeepsValues_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<bool>("result");
    QTest::newRow("cancel is an error") << true << false;
    QTest::newRow("cancel is no error") << false << true;
}

void TestCommonDialog::cancelKeepsValues()
{
    QFETCH(bool, cancelError);
    QFETCH(bool, result);
    CommonDialog d;
    d.CancelError = cancelError;
    d.FileName = "/tmp/UserZET.bin";
    d.Color = 255;
    d.FontName = "Arial";
    bool answerOk = false;
    // The answer reads answerOk by reference: false stands for Cancel, and setting it to true
    // further down turns the next answer into OK without a new function.
    CommonDialog::setAnswerForTesting([&answerOk](CommonDialog::Kind, CommonDialog &) { return answerOk; });
    QCOMPARE(d.ShowColor(), result);
    QVERIFY(d.cancelled());
    QCOMPARE(d.Color, quint32(255));
    QCOMPARE(d.ShowFont(), result);
    QCOMPARE(d.FontName, QStringLiteral("Arial"));
    QCOMPARE(d.ShowSave(), result);
    QCOMPARE(d.FileName, QStringLiteral("/tmp/UserZET.bin"));
    QVERIFY(d.cancelled());
    answerOk = true;
    QVERIFY(d.ShowSave());
    // The OK must also clear the cancelled state left by the three calls before.
    QVERIFY(!d.cancelled());
}

void TestCommonDialog::saveAppliesDefaultExtAndTitle()
{
    QTemporaryDir dir;
    CommonDialog d;
    d.CancelError = true;
    d.DefaultExt = "txt";
    d.Filter = "TXT-Datei (Text Format)|*.txt|RTF-Datei (Rich Text Format)|*.rtf";
    d.Flags = CommonDialog::cdlOFNPathMustExist;
    QList<CommonDialog::Kind> kinds;
    // The answer picks the second filter, *.rtf, but types no extension. The expected
    // "bericht.txt" shows that DefaultExt decides the extension, not the chosen filter.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind kind, CommonDialog &dlg) {
        kinds << kind;
        dlg.FileName = dir.filePath("bericht");
        dlg.FilterIndex = 2;
        return true;
    });
    QVERIFY(d.ShowSave());
    QCOMPARE(kinds, QList<CommonDialog::Kind>{CommonDialog::Kind::Save});
    QCOMPARE(d.FileName, dir.filePath("bericht.txt"));
    // FileTitle is the name without its folder, taken after the extension was added.
    QCOMPARE(d.FileTitle, QStringLiteral("bericht.txt"));
    QCOMPARE(d.FilterIndex, 2);
}

// The answer is OK throughout, so each false result comes from the check of the flags after the
// dialog.
void TestCommonDialog::mustExistFlags()
{
    QTemporaryDir dir;
    CommonDialog d;
    d.CancelError = true;
    QString answer;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &dlg) {
        dlg.FileName = answer;
        return true;
    });
    // No flags: a file that does not exist yet is a valid answer.
    answer = dir.filePath("neu.txt");
    QVERIFY(d.ShowOpen());
    d.Flags = CommonDialog::cdlOFNFileMustExist;
    QVERIFY(!d.ShowOpen());
    QVERIFY(!d.cancelled()); // a failure, not a Cancel
    // With the path flag only the folder has to exist: "neu.txt" in dir is accepted though the
    // file is missing, while "fehlt/neu.txt" fails because there is no folder "fehlt".
    d.Flags = CommonDialog::cdlOFNPathMustExist | CommonDialog::cdlOFNOverwritePrompt;
    QVERIFY(d.ShowSave());
    answer = dir.filePath("fehlt/neu.txt");
    QVERIFY(!d.ShowSave());
}

void TestCommonDialog::fontValuesLastFromOneUseToTheNext()
{
    CommonDialog d;
    // Only the font dialog changes anything here. The colour dialog uses the same object and the
    // same Color field, so an OK without a change has to leave the font's values and its colour
    // alone.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind kind, CommonDialog &dlg) {
        if (kind == CommonDialog::Kind::Font) {
            dlg.FontName = "Courier New";
            dlg.FontSize = 13.5;
            dlg.FontItalic = true;
            dlg.Color = 0x0000FF;
        }
        return true;
    });
    QVERIFY(d.ShowFont());
    QVERIFY(d.ShowColor()); // answered without a change
    QCOMPARE(d.FontName, QStringLiteral("Courier New"));
    QCOMPARE(d.FontSize, 13.5);
    QVERIFY(d.FontItalic);
    QCOMPARE(d.Color, quint32(0x0000FF));
}

void TestCommonDialog::realSaveDialogReturnsPreset()
{
    QTemporaryDir dir;
    CommonDialog d;
    d.CancelError = true;
    d.Flags = 2050;
    d.DialogTitle = "VorkanoZET - Datei speichern";
    d.Filter = "RTF-Datei (Rich Text Format)|*.rtf";
    // The preset name already ends in ".bin", so this default must not be added to it.
    d.DefaultExt = "rtf";
    d.FileName = dir.path() + "/UserZET.bin";
    QString title;
    QStringList buttons;
    // Title and buttons are read while the dialog is open; after ShowSave() has returned it may be
    // gone.
    acceptModalSoon([&](QWidget *w) {
        title = w->windowTitle();
        for (const QPushButton *b : w->findChildren<QPushButton *>())
            buttons << b->text();
    });
    QVERIFY(d.ShowSave());
    QCOMPARE(title, QStringLiteral("VorkanoZET - Datei speichern"));
    // German like the rest of the program, where Qt's translation is installed.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
        QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join('|')));
    QCOMPARE(d.FileName, dir.path() + "/UserZET.bin");
    // Filters are counted from 1, and the only one there is comes back as the chosen one.
    QCOMPARE(d.FilterIndex, 1);
}

// Nothing is touched in the dialog before OK, so each preset has to come back as it was, above all
// 20.25, which must not be rounded to a whole size.
void TestCommonDialog::realFontDialogKeepsFractionalSize()
{
    CommonDialog d;
    d.CancelError = true;
    d.Flags = 65795;
    d.FontName = QFont().family();
    d.FontSize = 20.25;
    d.FontBold = true;
    d.FontUnderline = true;
    d.Color = 0x00FF00;
    bool colourOffered = false;
    acceptModalSoon(
        [&colourOffered](QWidget *w) { colourOffered = w->findChild<QPushButton *>() != nullptr; });
    QVERIFY(d.ShowFont());
    QVERIFY(colourOffered);
    QCOMPARE(d.FontSize, 20.25);
    QVERIFY(d.FontBold);
    QVERIFY(d.FontUnderline);
    QCOMPARE(d.Color, quint32(0x00FF00));
}

// The counterpart to the untouched dialog: a font picked inside it must win over the presets, and
// the old 20.25 must not stick to the new size 14.
void TestCommonDialog::realFontDialogTakesAChange()
{
    // value(0) gives an empty name when no font is installed, and the next check stops the test
    // then.
    const QString family = QFontDatabase::families().value(0);
    QVERIFY(!family.isEmpty());
    CommonDialog d;
    d.Flags = 65795;
    d.FontName = "Arial";
    d.FontSize = 20.25;
    acceptModalSoon([family](QWidget *w) {
        QFont f(family);
        f.setPointSize(14);
        // The modal widget is an outer dialog with the QFontDialog as a child in it, so it has to
        // be searched for and cannot be cast.
        w->findChild<QFontDialog *>()->setCurrentFont(f);
    });
    QVERIFY(d.ShowFont());
    QCOMPARE(d.FontName, family);
    QCOMPARE(d.FontSize, 14.0);
}

void TestCommonDialog::realFontDialogShowsTheFamilyDrawn_data()
{
    QTest::addColumn<QString>("name");
    // Names that stand for another installed family on this system, and an installed family itself.
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman");
    QTest::newRow("Arial") << QStringLiteral("Arial");
    QTest::newRow("Courier New") << QStringLiteral("Courier New");
    // Takes a family from the middle of the list, so the row needs no particular font to be
    // installed.
    QTest::newRow("installed") << QFontDatabase::families().value(QFontDatabase::families().size() / 2);
}

// If "Arial" is not installed, the system draws the text in another family. The dialog has to show
// that one, yet an OK without a change must leave "Arial" in FontName, so that just looking at the
// dialog does not alter the text's font.
void TestCommonDialog::realFontDialogShowsTheFamilyDrawn()
{
    QFETCH(QString, name);
    // QFontInfo reports the family really used for drawing, whereas QFont would return the name
    // that was asked for.
    const QString drawn = QFontInfo(QFont(name)).family();
    CommonDialog d;
    d.Flags = 65795;
    d.FontName = name;
    d.FontSize = 20;
    QString shown;
    acceptModalSoon([&shown](QWidget *w) { shown = w->findChild<QFontDialog *>()->currentFont().family(); });
    QVERIFY(d.ShowFont());
    QCOMPARE(shown, drawn);
    // OK on the untouched choice keeps the name as it was.
    QCOMPARE(d.FontName, name);
}

void TestCommonDialog::realFontDialogShowsTheStyleOfTheText_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("style");
    // DejaVu Serif calls its upright style "Book" and lists condensed styles first; Nimbus Roman's is
    // "Regular".
    QTest::newRow("DejaVu Serif") << QStringLiteral("DejaVu Serif") << false << false
                                  << QStringLiteral("Book");
    QTest::newRow("DejaVu Serif italic")
        << QStringLiteral("DejaVu Serif") << false << true << QStringLiteral("Italic");
    QTest::newRow("DejaVu Serif bold")
        << QStringLiteral("DejaVu Serif") << true << false << QStringLiteral("Bold");
    QTest::newRow("Nimbus Roman") << QStringLiteral("Nimbus Roman") << false << false
                                  << QStringLiteral("Regular");
    QTest::newRow("Nimbus Roman bold italic")
        << QStringLiteral("Nimbus Roman") << true << true << QStringLiteral("Bold Italic");
}

void TestCommonDialog::realFontDialogShowsTheStyleOfTheText()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, style);
    // styles() does not contain the style if the family is missing or calls it something else; the
    // row is skipped then, not failed.
    if (!QFontDatabase::styles(family).contains(style))
        QSKIP("font not installed");
    CommonDialog d;
    d.Flags = 65795;
    d.FontName = family;
    d.FontSize = 20;
    d.FontBold = bold;
    d.FontItalic = italic;
    // What the dialog holds is what a change of the size alone would take.
    QFont shown;
    acceptModalSoon([&shown](QWidget *w) { shown = w->findChild<QFontDialog *>()->currentFont(); });
    QVERIFY(d.ShowFont());
    // Style name and flags are compared separately, since a condensed style can have the same bold
    // and italic flags as the wanted one.
    QCOMPARE(QFontDatabase::styleString(shown), style);
    QCOMPARE(shown.bold(), bold);
    QCOMPARE(shown.italic(), italic);
}

// The font dialog sits inside another dialog, so Esc could close the inner one and leave the outer
// one open. The test wants a single Esc to end both and to count as a Cancel.
void TestCommonDialog::realFontDialogEscCancelsWholeDialog()
{
    CommonDialog d;
    d.CancelError = true;
    d.Flags = 65795;
    d.FontName = "Arial";
    d.FontSize = 20.25;
    bool leftOpen = false;
    // A timer of its own, because acceptModalSoon() would end the dialog with OK.
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &leftOpen] {
        auto *outer = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!outer)
            return;
        poll->stop();
        poll->deleteLater();
        // Esc where the user types: in the font name field of the lists.
        auto *fonts = outer->findChild<QFontDialog *>();
        QTest::keyClick(fonts->findChild<QLineEdit *>(), Qt::Key_Escape);
        // Should it stay open, close it so the test ends, and remember.
        QTimer::singleShot(2000, outer, [outer, &leftOpen] {
            // Reached only if the outer dialog still exists two seconds after Esc: it is the
            // timer's context object, so the call is dropped once it is destroyed.
            leftOpen = true;
            outer->reject();
        });
    });
    poll->start();
    QVERIFY(!d.ShowFont());
    QVERIFY(d.cancelled());
    QVERIFY(!leftOpen);
    // The Cancel leaves the preset size alone.
    QCOMPARE(d.FontSize, 20.25);
}

void TestCommonDialog::realColourDialogStartsWithColour()
{
    CommonDialog d;
    d.CancelError = true;
    d.Flags = 3;
    d.Color = 4194304;
    QColor shown;
    // The cast holds because the colour dialog is the modal widget itself, not a child of an outer
    // dialog as with fonts.
    acceptModalSoon([&shown](QWidget *w) { shown = static_cast<QColorDialog *>(w)->currentColor(); });
    QVERIFY(d.ShowColor());
    // 4194304 is 0x400000 with blue in the high byte, so the dialog must start with blue 64. Red
    // 64 would mean that the bytes were swapped.
    QCOMPARE(shown, QColor(0, 0, 64));
    QCOMPARE(d.Color, quint32(4194304));
}

void TestCommonDialog::openNeverAddsExtension()
{
    // Whatever a save left as its default extension, an open dialog returns the name as picked.
    QTemporaryDir dir;
    const QString path = dir.filePath("LIESMICH");
    touch(path);
    CommonDialog d;
    d.CancelError = true;
    // "LIESMICH" has no extension, so this default would turn it into "LIESMICH.txt" if opening
    // treated names as saving does.
    d.DefaultExt = "txt";
    d.Filter = "Sonstige Dateien (*.*)|*.*";
    d.FileName = path;
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return true; });
    QVERIFY(d.ShowOpen());
    QCOMPARE(d.FileName, path);
    QCOMPARE(d.FileTitle, QStringLiteral("LIESMICH"));
    // Without the answer function the next ShowOpen() brings up the real dialog, so the same rule
    // is checked on both paths.
    CommonDialog::setAnswerForTesting(nullptr);
    acceptModalSoon();
    QVERIFY(d.ShowOpen());
    QCOMPARE(d.FileName, path);
}

// The question must name the file that will be written, not the name picked. ShowSave() gets
// writtenAsText for that, while FileName keeps the user's choice. The numbers in "asked" add up
// over the whole test; "shown" starts again at 0 for each save.
void TestCommonDialog::saveAsksAboutTheFileWritten()
{
    QTemporaryDir dir;
    touch(dir.filePath("notiz.txt"));
    touch(dir.filePath("brief.txt"));
    CommonDialog d;
    d.CancelError = true;
    d.DefaultExt = "txt";
    d.DialogTitle = "VorkanoZET - Datei speichern";
    d.Flags = CommonDialog::cdlOFNOverwritePrompt;
    QList<MsgBoxCall> asked;
    bool yes = false;
    // "yes" is read by reference, so setting it later changes the answer to the next question.
    setMsgBoxAnswerForTesting([&](const MsgBoxCall &c) {
        asked << c;
        return yes;
    });
    int shown = 0;
    QString typed;
    int filter = 1;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &dlg) {
        // The first showing is answered with OK. A second one happens only after No to the
        // question, and the Cancel there keeps the test from going round forever.
        if (++shown > 1)
            return false; // back in the dialog after No: Cancel
        dlg.FileName = dir.filePath(typed);
        dlg.FilterIndex = filter;
        return true;
    });

    // "notiz.rtf" with the text filter is written as notiz.txt, which is there: No, then Cancel.
    typed = "notiz.rtf";
    QVERIFY(!d.ShowSave(writtenAsText));
    QVERIFY(d.cancelled());
    // Two showings prove that No led back to the dialog and did not end the save.
    QCOMPARE(shown, 2);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text,
             dir.filePath("notiz.txt") + " ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?");
    QCOMPARE(asked[0].title, QStringLiteral("VorkanoZET - Datei speichern"));

    // Yes: the dialog closes with the name as chosen.
    shown = 0;
    yes = true;
    QVERIFY(d.ShowSave(writtenAsText));
    QCOMPARE(shown, 1);
    QCOMPARE(asked.size(), 2);
    // The question was about notiz.txt, but the caller gets notiz.rtf back and has to turn it into
    // the written name itself.
    QCOMPARE(d.FileName, dir.filePath("notiz.rtf"));

    // "brief" is completed to brief.txt, which is there.
    typed = "brief";
    shown = 0;
    QVERIFY(d.ShowSave(writtenAsText));
    QCOMPARE(asked.size(), 3);
    // The default extension is added before the check; a check for plain "brief" would have found
    // no file and asked nothing.
    QVERIFY(asked[2].text.startsWith(dir.filePath("brief.txt") + " "));

    // No question for a file that is not there (notiz.rtf with the RTF filter), nor without the flag.
    typed = "notiz.rtf";
    // With filter 2 writtenAsText leaves "notiz.rtf" alone, and no such file exists.
    filter = 2;
    shown = 0;
    QVERIFY(d.ShowSave(writtenAsText));
    filter = 1;
    shown = 0;
    // Back on filter 1 notiz.txt is there again, so only the missing flag explains that the count
    // stays at 3.
    d.Flags = 0;
    QVERIFY(d.ShowSave(writtenAsText));
    QCOMPARE(asked.size(), 3);
}

// The same rule in Qt's own dialog: No must leave the window open with the user still in it, and
// Yes must close it.
void TestCommonDialog::realSaveDialogAsksAndStaysOpen()
{
    QTemporaryDir dir;
    touch(dir.filePath("notiz.txt"));
    CommonDialog d;
    d.CancelError = true;
    d.Flags = CommonDialog::cdlOFNOverwritePrompt;
    d.DefaultExt = "txt";
    d.Filter = "TXT-Datei (Text Format)|*.txt|RTF-Datei (Rich Text Format)|*.rtf";
    d.FilterIndex = 1;
    d.FileName = dir.filePath("notiz.rtf");
    QStringList asked;
    bool stillOpen = false;
    setMsgBoxAnswerForTesting([&](const MsgBoxCall &c) {
        asked << c.text;
        // The answer function opens no box, so the file dialog is still the active modal widget
        // while the question is being answered.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No: the dialog stays; the user then cancels it.
        QTimer::singleShot(100, dialog, [dialog, &stillOpen] {
            // Runs 100 ms after the No, when the dialog has had time to close if it was going to.
            // The reject() then ends the first ShowSave().
            stillOpen = dialog->isVisible();
            dialog->reject();
        });
        return false;
    });
    acceptModalSoon();
    QVERIFY(!d.ShowSave(writtenAsText));
    QVERIFY(stillOpen);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith(dir.filePath("notiz.txt") + " "), qPrintable(asked[0]));

    // Second round with Yes. The Cancel before kept FileName, so the dialog starts with notiz.rtf
    // again.
    setMsgBoxAnswerForTesting([&](const MsgBoxCall &c) {
        asked << c.text;
        return true;
    });
    acceptModalSoon();
    QVERIFY(d.ShowSave(writtenAsText));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(d.FileName, dir.filePath("notiz.rtf"));
    QCOMPARE(d.FilterIndex, 1);
}

void TestCommonDialog::realDialogShowsItsColumns()
{
    // Size and type read whole: each column is as wide as its contents, and all fit in the view.
    QTemporaryDir dir;
    // A long name and a six-digit size make the contents wide enough to show a column that is too
    // narrow.
    touch(dir.filePath("Ein Bericht mit einem langen Namen.txt"), QByteArray(654163, 'x'));
    touch(dir.filePath("LIESMICH"));
    CommonDialog d;
    d.CancelError = true;
    d.Filter = "Sonstige Dateien (*.*)|*.*";
    d.FileName = dir.filePath("LIESMICH");
    QStringList narrow;
    bool rows = false;
    acceptModalSoon([&](QWidget *w) {
        // Through the base class: the tree view keeps its column hint protected.
        QAbstractItemView *view = w->findChild<QTreeView *>();
        // Inside the lambda QVERIFY leaves only the lambda. "rows" stays false then, and the check
        // after ShowOpen() fails as well.
        QVERIFY(view);
        // The file model fills itself in the background, so wait until both files are listed;
        // before that there are no contents to measure.
        rows = QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 2; }, 10000);
        QHeaderView *header = static_cast<QTreeView *>(view)->header();
        // A column fits when it is at least as wide as the view's hint for its contents.
        const auto fits = [view, header](int column) {
            return header->sectionSize(column) >= view->sizeHintForColumn(column);
        };
        // Checked column by column below, so the message can name the narrow one.
        (void)QTest::qWaitFor([&] { return fits(1) && fits(2) && fits(3); }, 2000);
        // Starts at 1: the name column may cut off a long name and is measured on its own below.
        for (int column = 1; column < 4; ++column)
            if (!fits(column))
                narrow << QStringLiteral("column %1: %2 < %3")
                              .arg(column)
                              .arg(header->sectionSize(column))
                              .arg(view->sizeHintForColumn(column));
        // Widening the columns is not enough: together they must not be wider than the visible
        // area, or the user would have to scroll sideways.
        if (header->length() > view->viewport()->width())
            narrow << QStringLiteral("columns %1 wider than the view %2")
                          .arg(header->length())
                          .arg(view->viewport()->width());
        // The name column has to show at least the beginning of the long name.
        if (header->sectionSize(0) < view->fontMetrics().horizontalAdvance("Ein Bericht mit einem"))
            narrow << QStringLiteral("name column %1").arg(header->sectionSize(0));
    });
    QVERIFY(d.ShowOpen());
    QVERIFY(rows);
    QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join("; ")));
}

void TestCommonDialog::ownerActiveAfterTheDialog_data()
{
    // How the save dialog ends: "replace" answers the real question before replacing a file.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Ja to the question") << "replace" << true;
    QTest::newRow("Nein, then Cancel") << "keep" << false;
    QTest::newRow("Cancel") << "cancel" << false;
}

// After the dialog the owner window must be active again and the keyboard focus back in its field,
// whichever way the save ended. No answer functions are set here, so the real file dialog and the
// real question box open one after the other.
void TestCommonDialog::ownerActiveAfterTheDialog()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    touch(dir.filePath("notiz.txt"));
    QWidget owner;
    auto *field = new QLineEdit(&owner);
    owner.show();
    owner.activateWindow();
    field->setFocus();
    // The owner has to be active beforehand, or the checks at the end would say nothing about the
    // dialog.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    CommonDialog d(&owner);
    d.CancelError = true;
    d.Flags = CommonDialog::cdlOFNOverwritePrompt;
    d.DefaultExt = "txt";
    d.Filter = "TXT-Datei (Text Format)|*.txt";
    d.FilterIndex = 1;
    d.FileName = dir.filePath("notiz.txt");
    // The user in the real dialog and the real question: OK in the dialog, then the question's button;
    // after "Nein" the dialog is still there and is cancelled.
    bool asked = false, chosen = false;
    // Keeps running during the whole ShowSave(), unlike acceptModalSoon(), because up to two
    // windows need an answer. For "keep" one tick accepts the dialog, a later one clicks No in the
    // box and sets "asked", and the next one that finds the file dialog again rejects it.
    auto *poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, poll, [&asked, &chosen, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            asked = true;
            box->button(answer == "replace" ? QMessageBox::Yes : QMessageBox::No)->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (answer == "cancel" || asked) {
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            } else if (!chosen) {
                // Presses OK once only, also when further ticks find the dialog before the
                // question has come up.
                chosen = true;
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            }
        }
    });
    poll->start();
    // Both parts count: a result of true with cancelled() set would not be a save.
    QCOMPARE(d.ShowSave() && !d.cancelled(), saved);
    // Stops the polling before the checks. The timer belongs to the test object and would
    // otherwise outlive "asked" and "chosen", which it refers to.
    delete poll;
    QCOMPARE(asked, answer != "cancel");
    // The window system reports activation with a delay, so this is polled.
    QTRY_COMPARE(QApplication::activeWindow(), &owner);
    QCOMPARE(QApplication::focusWidget(), field);
}

QTEST_MAIN(TestCommonDialog)
#include "tst_cmdialog.moc"
