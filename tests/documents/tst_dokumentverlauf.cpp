// The recent documents in "&Datei" > "Do&kumente" and the open dialog that fills them: the store, the
// menu captions, choosing and clearing entries, and what the dialog import loads.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "documents/dokumentverlauf.h"
#include "platform/cmdialog.h"
#include "platform/filelists.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

#include "../reading/windowtest.h"
#include "testfile.h"

using namespace vk;

namespace
{
// The captions of the documents menu after "&Datei" opened, the separator as "-".
QStringList menuShown(frmLesen *w)
{
    // The click handler runs again with each call, so a test can change the list and compare the
    // captions without refreshing the menu itself.
    w->MenuMain_Click(1);
    QStringList out;
    for (QAction *a : w->mnuDokumente->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}
} // namespace

// A test seeds the settings and files it needs, then makes the window, drives it through menu
// items or the scripted dialog, and checks the store, the menu and the lists. The folder m_dir is
// shared by the whole run and not emptied between tests, so file names have to stay distinct:
// "Fehlt.txt" and "BRIEF.DOC" must not be created by another test.
class TestDokumentverlauf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadsStoredList();
    void dialogAddsPathWithItsCase();
    void fullListDropsOldest();
    void ampersandShownLiterally();
    void chooseEntryPointsLists();
    void clearList();
    void dialogShortNameLoadsNothing();
    void dialogTypeByEnding_data();
    void dialogTypeByEnding();
    void dialogMissingFileSilent();
    void dialogRefusesPipe();
    void dialogWordWithoutConverter();
    void dialogTitleAndFilter();
    void entryWhoseFolderIsGone();
    void openAfterSaveAddsNoExtension();

private:
    frmLesen *makeWindow();
    void openThroughDialog(const QString &name);
    WindowTestEnvironment m_env;
    // Its address goes to m_env once for the whole run. init empties the list itself, so the
    // counts in a test start at zero.
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
    QTemporaryDir m_dir;
};

void TestDokumentverlauf::initTestCase()
{
    m_env.setUp(&m_boxes);
}

void TestDokumentverlauf::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
    // Entries stored by one test would otherwise be loaded by the next window and shift the slot
    // numbers the tests compare.
    DeleteSetting("lastDOC");
}

void TestDokumentverlauf::cleanup()
{
    // Some answers capture local variables of a test by reference. Those are gone by now, so the
    // answer is dropped before the window closes.
    CommonDialog::setAnswerForTesting(nullptr);
    WindowTestEnvironment::closeWindow(m_window);
}

// Stored entries are read when the window comes up, so a test that wants a filled list calls
// SaveSetting before this.
frmLesen *TestDokumentverlauf::makeWindow()
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    return m_window;
}

// Plays a user who types the name and presses OK. The answer ignores the kind of dialog and stays
// installed until another one replaces it or cleanup removes it. It needs a window from
// makeWindow.
void TestDokumentverlauf::openThroughDialog(const QString &name)
{
    CommonDialog::setAnswerForTesting([name](CommonDialog::Kind, CommonDialog &d) {
        d.FileName = name;
        return true;
    });
    m_window->Alle_Dateien_oeffnen();
}

void TestDokumentverlauf::loadsStoredList()
{
    SaveSetting("lastDOC", "1", "/a/Eins.txt");
    SaveSetting("lastDOC", "2", "/a/Zwei.txt");
    // The word "leer" marks a free slot: it gets no menu entry and is not counted, so three stored
    // values give a Platz_Nr of 2.
    SaveSetting("lastDOC", "3", "leer");
    makeWindow();
    QCOMPARE(menuShown(m_window),
             (QStringList{"&Dokumentenspeicher leeren!", "-", "/a/Eins.txt", "/a/Zwei.txt"}));
    QCOMPARE(m_window->dokumentverlauf->list().Platz_Nr, 2);
}

void TestDokumentverlauf::dialogAddsPathWithItsCase()
{
    const QString path = m_dir.filePath("Texte/Brief.TXT");
    QDir().mkpath(m_dir.filePath("Texte"));
    writeFile(path, "Hallo");
    makeWindow();
    QCOMPARE(menuShown(m_window), QStringList{"&Dokumentenspeicher ist leer!"});
    openThroughDialog(path);
    QCOMPARE(GetSetting("lastDOC", "1"), path);
    openThroughDialog(path);
    // "leer" is also the fallback passed here, so the check holds whether slot 2 is absent or
    // marked free. Opening the same path twice must leave one entry.
    QCOMPARE(GetSetting("lastDOC", "2", "leer"), QString("leer"));
    QCOMPARE(menuShown(m_window), (QStringList{"&Dokumentenspeicher leeren!", "-", path}));
    // The lists show the document's folder with the document selected.
    QCOMPARE(m_window->dirVerzeichnis->Path(), m_dir.filePath("Texte"));
    QCOMPARE(m_window->filDatei->FileName(), QString("Brief.TXT"));
}

void TestDokumentverlauf::fullListDropsOldest()
{
    // Fills all twelve slots with /d/1.txt to /d/12.txt. One more entry pushes out /d/1.txt and
    // moves the rest down by one: slot 1 holds 2.txt, slot 11 holds 12.txt and slot 12 the new
    // path.
    for (int k = 1; k <= 12; ++k)
        SaveSetting("lastDOC", QString::number(k), QString("/d/%1.txt").arg(k));
    makeWindow();
    m_window->dokumentverlauf->Verlauf_eintragen("/d/neu.txt");
    QCOMPARE(GetSetting("lastDOC", "1"), QString("/d/2.txt"));
    QCOMPARE(GetSetting("lastDOC", "11"), QString("/d/12.txt"));
    QCOMPARE(GetSetting("lastDOC", "12"), QString("/d/neu.txt"));
    // Twelve entries plus the clearing item and the separator make 14.
    QCOMPARE(menuShown(m_window).size(), 14);
    QCOMPARE(menuShown(m_window).last(), QString("/d/neu.txt"));
}

void TestDokumentverlauf::ampersandShownLiterally()
{
    makeWindow();
    m_window->dokumentverlauf->Verlauf_eintragen("/d/Müller & Söhne.txt");
    // Entries count from 1, as the stored slots do; index 0 is the separator.
    QAction *entry = m_window->dokumentverlauf->mnuPlatz(1);
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString("/d/Müller && Söhne.txt")); // "&&" shows one "&"
    // The doubling belongs to the caption alone. A doubled "&" in the store would name a different
    // file.
    QCOMPARE(GetSetting("lastDOC", "1"), QString("/d/Müller & Söhne.txt"));
}

void TestDokumentverlauf::chooseEntryPointsLists()
{
    const QString path = m_dir.filePath("Ordner/Wahl.txt");
    QDir().mkpath(m_dir.filePath("Ordner"));
    writeFile(path, "x");
    SaveSetting("lastDOC", "1", path);
    makeWindow();
    // This text is a marker: if choosing an entry loaded the document, "x" would stand here
    // instead.
    m_window->txtAnzeige->setText("bleibt");
    m_window->dokumentverlauf->mnuPlatz(1)->trigger();
    QCOMPARE(m_window->dirVerzeichnis->Path(), m_dir.filePath("Ordner"));
    QCOMPARE(m_window->filDatei->FileName(), QString("Wahl.txt"));
    QCOMPARE(m_window->txtAnzeige->Text(), QString("bleibt")); // not opened
}

void TestDokumentverlauf::clearList()
{
    SaveSetting("lastDOC", "1", "/d/a.txt");
    makeWindow();
    QCOMPARE(menuShown(m_window).size(), 3);
    m_window->menuItem("mnuPlatzi")->trigger();
    QCOMPARE(menuShown(m_window), QStringList{"&Dokumentenspeicher ist leer!"});
    QCOMPARE(GetSetting("lastDOC", "1", "leer"), QString("leer"));
    // On an empty list (separator hidden) the item does nothing.
    m_window->dokumentverlauf->Verlauf_eintragen("/d/b.txt");
    // The list holds /d/b.txt at this point and just the separator is hidden. That the entry
    // survives the click shows that the handler goes by the separator's visibility, not by the
    // stored list.
    m_window->menuItem("mnuPlatz(0)")->setVisible(false);
    m_window->menuItem("mnuPlatzi")->trigger();
    QCOMPARE(GetSetting("lastDOC", "1"), QString("/d/b.txt"));
    WindowTestEnvironment::closeWindow(m_window);
    // A second window has to rebuild the menu from the store: the clearing item, the separator and
    // /d/b.txt.
    makeWindow();
    QCOMPARE(menuShown(m_window).size(), 3);
}

void TestDokumentverlauf::dialogShortNameLoadsNothing()
{
    makeWindow();
    m_window->txtAnzeige->setText("bleibt hier");
    // The "?" proves that the count is written anew even though nothing is loaded: "bleibt hier"
    // has 6 + 1 + 4 = 11 characters.
    m_window->lblZeichen->setText("?");
    openThroughDialog("a.txt");
    QCOMPARE(m_window->txtAnzeige->Text(), QString("bleibt hier"));
    QCOMPARE(m_window->lblZeichen->text(), QString("11 Zeichen"));
    QVERIFY(m_boxes.isEmpty());
}

void TestDokumentverlauf::dialogTypeByEnding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The same bytes are written to the file in dialogTypeByEnding. The two literals must stay
    // equal, because the row with the capital ending expects the markup unchanged.
    const QByteArray rtf = "{\\rtf1\\ansi Hallo\\par}";
    QTest::newRow("rtf converted") << "brief.rtf" << "Hallo";
    QTest::newRow("RTF capitals as text") << "brief.RTF" << QString::fromLatin1(rtf);
    QTest::newRow("html converted") << "seite.html" << "Hallo";
    QTest::newRow("HTM capitals as text") << "seite.HTM" << "<p>Hallo</p>";
    QTest::newRow("other ending as text") << "notiz.odt" << "Hallo";
}

void TestDokumentverlauf::dialogTypeByEnding()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(name);
    // The start of the name picks the content, so a new row gets RTF or HTML markup only if its
    // name begins with "brief" or "seite".
    if (name.startsWith("brief"))
        writeFile(path, "{\\rtf1\\ansi Hallo\\par}");
    else if (name.startsWith("seite"))
        writeFile(path, "<p>Hallo</p>");
    else
        writeFile(path, "Hallo");
    makeWindow();
    openThroughDialog(path);
    QCOMPARE(m_window->txtAnzeige->Text(), text);
    QVERIFY(m_boxes.isEmpty());
}

void TestDokumentverlauf::dialogMissingFileSilent()
{
    makeWindow();
    m_window->txtAnzeige->setText("alt");
    const QString path = m_dir.filePath("Fehlt.txt");
    openThroughDialog(path);
    // A missing file still empties the display and enters the path in the list, but brings no
    // message box.
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(GetSetting("lastDOC", "1"), path);
}

void TestDokumentverlauf::dialogRefusesPipe()
{
    const QString fifo = m_dir.filePath("pipe.txt");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    makeWindow();
    openThroughDialog(fifo); // a reader of the pipe would wait for ever
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].text.contains("keine gewöhnliche Datei"), qPrintable(m_boxes[0].text));
    // Reading this device would never reach an end, so it has to be refused before its content is
    // read. The box from the pipe is still in the list, hence two.
    openThroughDialog("/dev/zero");
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
}

void TestDokumentverlauf::dialogWordWithoutConverter()
{
    const QString path = m_dir.filePath("brief.doc");
    writeFile(path, "x");
    makeWindow();
    // Word_vorhanden is global and dialogTitleAndFilter reads it too. No check stands between
    // changing and restoring it, since a failing QCOMPARE returns at once and would leave it false
    // for later tests.
    const bool was = Word_vorhanden;
    Word_vorhanden = false;
    m_window->txtAnzeige->setText("bleibt");
    openThroughDialog(path);
    openThroughDialog(m_dir.filePath("BRIEF.DOC")); // the test of the ending counts case
    Word_vorhanden = was;
    QCOMPARE(m_window->txtAnzeige->Text(), QString()); // "BRIEF.DOC" is read as text: it is missing
    QCOMPARE(GetSetting("lastDOC", "1"), m_dir.filePath("BRIEF.DOC"));
    // With slot 1 holding "BRIEF.DOC" and slot 2 free, "brief.doc" was never entered: without the
    // converter it is turned away before the list is touched.
    QCOMPARE(GetSetting("lastDOC", "2", "leer"), QString("leer"));
}

void TestDokumentverlauf::dialogTitleAndFilter()
{
    makeWindow();
    QString title, filter;
    // The starting values differ from the expected 1, 0 and true, so the checks below cannot pass
    // unless the dialog was really reached.
    int index = 0, flags = -1;
    bool cancelError = false;
    // A filter left over from an earlier use must not carry over: opening sets the index back to
    // 1.
    m_window->CMDialog.FilterIndex = 4;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &d) {
        title = d.DialogTitle;
        filter = d.Filter;
        index = d.FilterIndex;
        flags = d.Flags;
        cancelError = d.CancelError;
        return false;
    });
    m_window->txtAnzeige->setText("bleibt");
    m_window->menuItem("mnOeffnen")->trigger();
    QCOMPARE(title, QString("VorkanoZET - Datei öffnen"));
    // The three placeholders take the Word parts, so the test holds with and without the
    // converter. Without it the first filter reads "TXT, RTF, HTML, HTM, PDF" with
    // "*.txt;*.rtf;*.html;*.htm;*.pdf".
    QCOMPARE(filter, QString("TXT, RTF, HTML, HTM, %1PDF|*.txt;*.rtf;*.html;*.htm;%2*.pdf|Text-Dateien (*.TXT)|*.txt|"
                             "RTF-Dateien (Rich Text Format)|*.rtf|HTML-Dateien (*.HTML)|*.html;*.htm|%3"
                             "PDF-Dateien (*.PDF)|*.pdf|Sonstige Dateien (*.*)|*.*")
                         .arg(Word_vorhanden ? "DOC, " : "", Word_vorhanden ? "*.doc;" : "",
                              Word_vorhanden ? "MS Word-Dateien (*.DOC)|*.doc|" : ""));
    QCOMPARE(index, 1);
    QCOMPARE(flags, 0);
    QVERIFY(cancelError);
    QCOMPARE(m_window->txtAnzeige->Text(), QString("bleibt")); // Cancel opens nothing
}

void TestDokumentverlauf::entryWhoseFolderIsGone()
{
    // The drive, folder and file lists stay together where they were.
    QDir().mkpath(m_dir.filePath("Hier"));
    // This file lets the test see that the file list still shows the old folder's content, not
    // merely its path.
    writeFile(m_dir.filePath("Hier/da.txt"), "x");
    const QString gone = m_dir.filePath("Weg/Brief.txt");
    SaveSetting("lastDOC", "1", gone);
    makeWindow();
    m_window->dirVerzeichnis->setPath(m_dir.filePath("Hier"));
    QCOMPARE(m_window->filDatei->Path(), m_dir.filePath("Hier"));
    m_window->dokumentverlauf->mnuPlatz(1)->trigger();
    QCOMPARE(m_window->dirVerzeichnis->Path(), m_dir.filePath("Hier"));
    QCOMPARE(m_window->filDatei->Path(), m_dir.filePath("Hier"));
    QVERIFY(!m_window->filDatei->findItems("da.txt", Qt::MatchExactly).isEmpty());
    QVERIFY(m_dir.filePath("Hier").startsWith(m_window->drvLaufwerk->Drive()));
    // A name typed into the open dialog in a folder that is not there: nothing is listed either.
    openThroughDialog(gone);
    QCOMPARE(m_window->filDatei->Path(), m_dir.filePath("Hier"));
    QCOMPARE(m_window->dirVerzeichnis->Path(), m_dir.filePath("Hier"));
    QCOMPARE(m_window->dokumentverlauf->list().path(1), gone); // only the stored entry
    QVERIFY(m_window->dokumentverlauf->list().path(2).isEmpty());
}

void TestDokumentverlauf::openAfterSaveAddsNoExtension()
{
    // F3 on a file without an ending, F4 and Esc, F3 and OK on the same name: it opens again.
    const QString path = m_dir.filePath("LIESMICH");
    writeFile(path, "Bitte lesen.");
    makeWindow();
    QStringList openExt;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind kind, CommonDialog &d) {
        // Any dialog other than the open one is cancelled, which plays the Esc after F4.
        if (kind != CommonDialog::Kind::Open)
            return false;
        openExt << d.DefaultExt;
        // The name is filled in only when the dialog comes up empty. A name kept from the first
        // round is confirmed as it stands.
        if (d.FileName.isEmpty())
            d.FileName = path;
        return true;
    });
    m_window->menuItem("mnOeffnen")->trigger();
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Bitte lesen."));
    m_window->menuItem("mnuSpeichern")->trigger();
    // Emptied so that the comparison after the second opening cannot pass on text left from the
    // first.
    m_window->txtAnzeige->setText(QString());
    m_window->menuItem("mnOeffnen")->trigger();
    QCOMPARE(m_window->CMDialog.FileName, path);
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Bitte lesen."));
    // Exactly two open dialogs appeared, both without a default ending. One left over from saving
    // could turn "LIESMICH" into a name that does not exist.
    QCOMPARE(openExt, (QStringList{QString(), QString()}));
    QCOMPARE(m_window->dokumentverlauf->list().path(1), path);
    // A changed name would have shown up here as a second entry.
    QVERIFY(m_window->dokumentverlauf->list().path(2).isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestDokumentverlauf)
#include "tst_dokumentverlauf.moc"
