// Documents whose file names are not valid UTF-8 (a Latin-1 "Käse.txt" from an old system): the file
// list shows them, and they open from the list, through the dialog and from the recent documents.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "app/frmlesen.h"
#include "documents/dokumentimport.h"
#include "documents/dokumentverlauf.h"
#include "platform/cmdialog.h"
#include "platform/filelists.h"
#include "platform/nativenames.h"
#include "testfile.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

#include "../reading/windowtest.h"

using namespace vk;

namespace
{

// Fills one temporary folder with files and a subfolder whose names hold single Latin-1 bytes,
// then opens them in a new main window for each test row. Names are searched or typed as text but
// checked as bytes, through nativeFromName, since the text on screen can no longer tell which byte
// was there. A document counts as opened when no message box was recorded and the text display
// holds its contents.
const QString kFixtures = QStringLiteral(SHARED_FIXTURES_DIR);
const QString kText = QStringLiteral("Alter Käse,\r\nneu gelesen.");

} // namespace

class TestRawFileNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void listedAndOpened_data();
    void listedAndOpened();
    void openedThroughDialog_data();
    void openedThroughDialog();
    void folderNotUtf8();

private:
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
    QTemporaryDir m_dir;
    QByteArray m_folder; // with a trailing "/"
};

void TestRawFileNames::initTestCase()
{
    m_env.setUp(&m_boxes);
    QVERIFY(m_dir.isValid());
    // Kept as bytes, so that names which are not UTF-8 can be appended without passing through a
    // QString.
    m_folder = QFile::encodeName(m_dir.path()) + '/';
    // In UTF-8 the letter ä is C3 A4; a lone E4 would need continuation bytes after it, and "s" is
    // none. The "s" also ends the hex escape, as it is no hex digit.
    QVERIFY(writeNative(m_folder + "K\xe4se.txt", kText.toUtf8()));
    QFile pdf(kFixtures + "/pdf_standardized_text.pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(writeNative(m_folder + "K\xe4se.pdf", pdf.readAll()));
    QVERIFY(::mkdir((m_folder + "Alt\xfc").constData(), 0700) == 0);
    QVERIFY(writeNative(m_folder + "Alt\xfc/Brief.txt", "Aus dem alten Ordner."));
}

void TestRawFileNames::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
    // Without this, the lastDOC checks could pass on a value left by an earlier row.
    DeleteSetting("lastDOC");
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
}

void TestRawFileNames::cleanup()
{
    // Replaces the answer openedThroughDialog installed, which would otherwise stay in force for
    // later tests.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
    WindowTestEnvironment::closeWindow(m_window);
}

void TestRawFileNames::cleanupTestCase()
{
    // Qt's own removal skips names that are not UTF-8.
    std::filesystem::remove_all(m_folder.toStdString());
}

void TestRawFileNames::listedAndOpened_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QByteArray("K\xe4se.txt") << kText;
    // An empty expected text selects the looser check: more than 20 characters must arrive.
    QTest::newRow("pdf, through the converter") << QByteArray("K\xe4se.pdf") << QString();
}

void TestRawFileNames::listedAndOpened()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    FileListBox *list = m_window->filDatei;
    list->setPattern("*.txt;*.pdf");
    list->setPath(m_dir.path());
    const QString shown = displayName(nameFromNative(file));
    const QList<QListWidgetItem *> rows = list->findItems(shown, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    list->setCurrentItem(rows.first());
    // The row was found by its shown text; converting back to bytes proves that it still stands
    // for the real file.
    QCOMPARE(nativeFromName(list->FileName()), file);

    m_window->dokumentimport->filDatei_DblClick();
    // value(0) yields a default entry when the list is empty, where first() would be invalid.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    const QString text = m_window->txtAnzeige->Text();
    if (!expected.isEmpty())
        QCOMPARE(text, expected);
    else
        QVERIFY2(text.size() > 20, qPrintable(text));
    QCOMPARE(nativeFromName(GetSetting("lastDOC", "1")), m_folder + file);

    // From the recent documents the list points at the file again, and it opens the same.
    list->setPath(QDir::tempPath());
    // Emptied so that the comparison at the end can only succeed if the document is really read
    // again.
    m_window->txtAnzeige->setText(QString());
    m_window->dokumentverlauf->mnuPlatz_Click(1);
    QCOMPARE(nativeFromName(list->FileName()), file);
    m_window->Datei_oeffnen();
    QCOMPARE(m_window->txtAnzeige->Text(), text);
}

void TestRawFileNames::openedThroughDialog_data()
{
    QTest::addColumn<QString>("typed");
    // Neither typed name encodes to the bytes on disk, so opening has to match it to the file
    // there.
    QTest::newRow("the name as it reads") << "Käse.txt";
    QTest::newRow("the name as shown") << QString("K") + QChar::ReplacementCharacter + "se.txt";
}

void TestRawFileNames::openedThroughDialog()
{
    QFETCH(QString, typed);
    const QString asked = m_dir.filePath(typed);
    // The path is captured by value because the handler stays installed after this method returns,
    // until cleanup replaces it.
    CommonDialog::setAnswerForTesting([asked](CommonDialog::Kind, CommonDialog &d) {
        d.FileName = asked;
        return true;
    });
    m_window->Alle_Dateien_oeffnen();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    QCOMPARE(m_window->txtAnzeige->Text(), kText);
    QCOMPARE(nativeFromName(m_window->filDatei->FileName()), QByteArray("K\xe4se.txt"));
    QCOMPARE(nativeFromName(GetSetting("lastDOC", "1")), m_folder + "K\xe4se.txt");
}

void TestRawFileNames::folderNotUtf8()
{
    // The folder list shows the folder, goes into it, and the file list lists and opens what is there.
    DirListBox *folders = m_window->dirVerzeichnis;
    folders->setPath(m_dir.path());
    // Matched by its end because the row's text may be indented; the check of the current item
    // trims it for the same reason.
    const QList<QListWidgetItem *> rows = folders->findItems(QString("Alt") + QChar::ReplacementCharacter,
                                                             Qt::MatchEndsWith);
    QCOMPARE(rows.size(), 1);
    // Stands in for the user activating the row.
    emit folders->itemActivated(rows.first());
    QCOMPARE(nativeFromName(folders->Path()), m_folder + "Alt\xfc");
    QCOMPARE(folders->currentItem()->text().trimmed(), QString("Alt") + QChar::ReplacementCharacter);
    FileListBox *files = m_window->filDatei;
    // The test sets no path on the file list itself: it has to follow the folder list.
    QCOMPARE(files->Path(), folders->Path());
    // Only Brief.txt lies in this folder; a larger count would mean that the parent's files are
    // still listed.
    QCOMPARE(files->count(), 1);
    files->setCurrentRow(0);
    m_window->Datei_oeffnen();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Aus dem alten Ordner."));
}

QTEST_MAIN(TestRawFileNames)
#include "tst_rawfilenames.moc"
