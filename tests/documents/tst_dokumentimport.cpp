// Opening documents from the file list: every type, real fixtures, bad input, the converters, the
// messages, the temporary files and the recent documents that a double click adds.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "documents/dokumentimport.h"
#include "documents/dokumentverlauf.h"
#include "platform/converters.h"
#include "platform/filelists.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"

#include "../reading/windowtest.h"
#include "testfile.h"

using namespace vk;

namespace
{
// The macro is a string literal supplied by the build. The fixtures are opened in place or copied
// and not written to.
const QString kFixtures = QStringLiteral(SHARED_FIXTURES_DIR);
} // namespace

// The tests choose a file in the window's list, start the import and then look at the field, the
// labels, the recorded boxes and the list of temporary files. Converters can be replaced through a
// lookup function, so missing, failing and slow ones are tested as well.
class TestDokumentimport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensEachType_data();
    void opensEachType();
    void htmlDropsScriptsAndStyles();
    void rtfArrivesAsPlainText();
    void badInput_data();
    void badInput();
    void brokenPdfSaysEncrypted_data();
    void brokenPdfSaysEncrypted();
    void converterMissing();
    void wordWithoutConverter();
    void wordConverterTrouble_data();
    void wordConverterTrouble();
    void deletedFile();
    void enterAndDoubleClick();
    void otherEndingLoadsNothing();
    void tabHighlightsFirstEntry();
    void wordCountLimit();
    void shiftTabHighlightsNothing();
    void doubleClickDuringImportAddsNothing();

private:
    frmLesen *makeWindow();
    void openFromList(const QString &path);
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
    // One folder for the whole run, so a file written by one test or row is still there in the
    // next. Tests that need a known folder content create their own.
    QTemporaryDir m_dir;
};

void TestDokumentimport::initTestCase()
{
    m_env.setUp(&m_boxes);
}

// The stored recent documents are deleted so that position 1 in a test can come from that test
// alone. The lookup is reset here too, so the first test starts with the real converters.
void TestDokumentimport::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
    DeleteSetting("lastDOC");
    setConverterLookupForTesting(nullptr);
}

// The converter lookup is reset because a replacement may name a script in a temporary folder that
// was deleted when the test returned.
void TestDokumentimport::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
    setConverterLookupForTesting(nullptr);
}

frmLesen *TestDokumentimport::makeWindow()
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    return m_window;
}

// The pattern "*" lists endings that a narrower pattern might hide, such as .odt. A failed
// comparison in here leaves only this helper: the calling test is marked as failed but runs on.
void TestDokumentimport::openFromList(const QString &path)
{
    m_window->filDatei->setPattern("*");
    m_window->filDatei->setFileName(path);
    QCOMPARE(m_window->filDatei->FileName(), QFileInfo(path).fileName());
    m_window->Datei_oeffnen();
}

// An empty expected text means that no particular words are looked for; the general checks on
// length, counts and leftover RTF code still apply.
void TestDokumentimport::opensEachType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("doc") << kFixtures + "/doc_german.doc" << QString("Größe über Äpfel");
    QTest::newRow("doc raw") << kFixtures + "/doc_raw_text.doc" << QString();
    QTest::newRow("rtf") << kFixtures + "/rtf_raw_text.rtf" << QString();
    QTest::newRow("pdf") << kFixtures + "/pdf_standardized_text.pdf" << QString();
    QTest::newRow("pdf two columns") << kFixtures + "/pdf_two_column.pdf"
                                     << QString("The role of mentorship in prot");
}

void TestDokumentimport::opensEachType()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // A copy whose name has capitals: the list finds the type, the path keeps its case.
    const QString copy = m_dir.filePath("Kopie." + QFileInfo(file).suffix().toUpper());
    // Both .doc rows produce "Kopie.DOC" in the shared folder, and QFile::copy refuses to
    // overwrite, so the copy of the row before has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(file, copy));
    makeWindow();
    openFromList(copy);
    // value(0) gives an empty record when no box was shown, where an index into the empty list
    // would be out of range.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
    const QString text = m_window->txtAnzeige->Text();
    QVERIFY(text.size() > 20);
    if (!expected.isEmpty())
        QVERIFY2(text.contains(expected), qPrintable(text.left(300)));
    QVERIFY(!text.contains("{\\rtf"));
    // The caret must stand at the start after loading; the typing check below relies on it, since
    // "xy" has to end up in front of the text.
    QCOMPARE(m_window->txtAnzeige->SelStart(), 0);
    // The label counts what the field holds, so each line break of CR LF adds two characters.
    QCOMPARE(m_window->lblZeichen->text(), QString::number(text.size()) + " Zeichen");
    QVERIFY(m_window->lblWorte->text().toInt() > 3);
    QVERIFY(m_window->filDatei->isEnabled());
    // Typing goes in at the caret, in order.
    QTest::keyClicks(m_window->txtAnzeige, "xy");
    QVERIFY(m_window->txtAnzeige->Text().startsWith("xy" + text.left(5)));
    // Whatever the converters needed on disk must be off this list once the import is over.
    QVERIFY(m_window->dokumentimport->lstTempDateien.isEmpty());
}

void TestDokumentimport::htmlDropsScriptsAndStyles()
{
    const QString path = m_dir.filePath("Seite.HTML");
    // Each unwanted part has its own marker: "color" in the style, "geheim" in the script and
    // "alert" in a script with upper-case tags. The entities must arrive as letters.
    writeFile(path, "<html><head><title>T</title><style>p { color: red; }</style>"
                    "<script type=\"text/javascript\">var geheim = 1;</script></head>"
                    "<body><p>Gr&uuml;&szlig;e aus K&ouml;ln</p><SCRIPT>alert('x')</SCRIPT></body></html>");
    makeWindow();
    openFromList(path);
    QVERIFY(m_boxes.isEmpty());
    const QString text = m_window->txtAnzeige->Text();
    QVERIFY2(text.contains("Grüße aus Köln"), qPrintable(text));
    QVERIFY2(!text.contains("geheim") && !text.contains("color") && !text.contains("alert"), qPrintable(text));
}

void TestDokumentimport::rtfArrivesAsPlainText()
{
    const QString path = m_dir.filePath("fett.rtf");
    // The source asks for Courier New at 24 points (fs48 counts half points) and for bold, none of
    // which may reach the field. The escape 'df is "ß" in the ANSI code page, and the closing
    // paragraph mark must not leave an empty line.
    writeFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs48\\b Fett\\b0  und gro\\'df\\par}");
    makeWindow();
    // The font comes from the dialog object, so it is set before the file is opened and must win
    // over the one in the RTF.
    m_window->CMDialog.FontName = "DejaVu Serif";
    m_window->CMDialog.FontSize = 14;
    openFromList(path);
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Fett und groß"));
    // The caret now stands after the "F", inside the word that was bold in the source.
    m_window->txtAnzeige->setSelStart(1);
    QVERIFY(!m_window->txtAnzeige->SelBold());
    QCOMPARE(m_window->txtAnzeige->SelFontName(), QString("DejaVu Serif"));
    // Rounded because the size the field reports may be a fraction near 14.
    QCOMPARE(qRound(m_window->txtAnzeige->SelFontSize()), 14);
}

// The kind column selects how the test builds the file, and the ending in the name selects the
// import path. The same "garbage" thus meets the RTF reader in one row and the Word converter in
// another.
void TestDokumentimport::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // part of the message, "" for none
    QTest::newRow("binary as text") << "binaer.txt" << "binary" << "";
    QTest::newRow("truncated rtf") << "kurz.rtf" << "truncated-rtf" << "";
    QTest::newRow("not rtf at all") << "falsch.rtf" << "garbage" << "kein lesbares RTF";
    QTest::newRow("device") << "null.txt" << "dev-zero" << "keine gewöhnliche Datei";
    QTest::newRow("huge") << "riesig.txt" << "huge" << "512 MB";
    QTest::newRow("binary as html") << "binaer.htm" << "binary" << "";
    QTest::newRow("not a word file") << "falsch.doc" << "garbage" << "Die Textdatei konnte nicht geladen werden";
}

void TestDokumentimport::badInput()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (kind == "binary") {
        QByteArray bytes;
        // 7919 is odd, so the low bytes run through all 256 values, NUL included, before they
        // repeat: 0, 239, 222 and so on. The largest product, about 1.58 billion, still fits into
        // an int.
        for (int i = 0; i < 200000; ++i)
            bytes += char((i * 7919) & 0xFF);
        writeFile(path, bytes);
    } else if (kind == "truncated-rtf") {
        QFile f(kFixtures + "/rtf_raw_text.rtf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Cutting the file off after at most 20,000 bytes leaves groups unclosed, and what was
        // read up to there must still be shown.
        writeFile(path, f.readAll().left(20000));
    } else if (kind == "garbage") {
        writeFile(path, "Dies ist nur Text.\n");
    } else if (kind == "dev-zero") {
        // A link with a harmless ending to a device that never reports an end. It has to be
        // refused before reading, or the import would not return.
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "huge") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 600 MB lies above the 512 MB that the message names.
        QVERIFY(f.resize(600LL * 1024 * 1024)); // sparse: takes no room
    }
    makeWindow();
    openFromList(path);
    // Input that is odd but readable gives text and no box. For the rest the last box is the one
    // compared, so others may come before it.
    if (message.isEmpty()) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
        QVERIFY(!m_window->txtAnzeige->Text().isEmpty());
    } else {
        QVERIFY(!m_boxes.isEmpty());
        QVERIFY2(m_boxes.last().text.contains(message), qPrintable(m_boxes.last().text));
    }
    // A failed import must give back the list and the window, or the user could not choose another
    // file.
    QVERIFY(m_window->filDatei->isEnabled());
    QVERIFY(m_window->isEnabled());
}

// A one-page PDF locked by a user password that the empty password does not open.
static QByteArray passwordPdf()
{
    // An object's number is its index plus one, and references such as "3 0 R" rely on that order.
    // The fifth is the encryption dictionary, with owner and user entries of 32 bytes written as
    // 64 hex digits.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 0 >>\nstream\n\nendstream",
        "<< /Filter /Standard /V 1 /R 2 /O <" + QByteArray(32, 'A').toHex() + "> /U <" +
            QByteArray(32, 'B').toHex() + "> /P -4 >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, since the table needs the byte where
        // it begins. The first is 9, the length of the header line with its line break.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has six entries: the free entry 0 and the five objects. Each entry is exactly 20
    // bytes long, which is why a space stands before the line break. A further object would change
    // this 6 and the Size in the trailer.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 6 /Root 1 0 R /Encrypt 5 0 R /ID [<0123456789abcdef0123456789abcdef> "
           "<0123456789abcdef0123456789abcdef>] >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void TestDokumentimport::brokenPdfSaysEncrypted_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QFile f(kFixtures + "/pdf_standardized_text.pdf");
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The first 300 bytes lack the cross-reference table and trailer at the end of the file, so
    // the PDF can't be read.
    QTest::newRow("truncated") << f.readAll().left(300);
    QTest::newRow("password") << passwordPdf();
}

void TestDokumentimport::brokenPdfSaysEncrypted()
{
    QFETCH(QByteArray, pdf);
    const QString path = m_dir.filePath("Kaputt.PDF");
    writeFile(path, pdf);
    makeWindow();
    openFromList(path);
    // Both rows expect the same single message: for the user a damaged PDF and a locked one are
    // not told apart. The temporary files must be gone after a failure too.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text,
             QString("Diese Datei kann leider nicht geladen werden. Grund: PDF Datei ist verschlüsselt!"));
    QVERIFY(m_window->dokumentimport->lstTempDateien.isEmpty());
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
    QVERIFY(m_window->filDatei->isEnabled());
}

void TestDokumentimport::converterMissing()
{
    // An empty path from the lookup means that the converter is not installed. This makes the test
    // independent of what the machine has.
    setConverterLookupForTesting([](const QString &) { return QString(); });
    makeWindow();
    m_window->txtAnzeige->setText("alter Text");
    openFromList(kFixtures + "/pdf_two_column.pdf");
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes[0].text.startsWith("Das Tool \"Pdftotext.exe\" wurde nicht im Verzeichnis von Vorkano"));
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    // The earlier text must not stay, or it would look like the content of the file just chosen;
    // both counters go back to zero with it.
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
    QCOMPARE(m_window->lblZeichen->text(), QString("0 Zeichen"));
    QCOMPARE(m_window->lblWorte->text(), QString("0"));
    QVERIFY(m_window->dokumentimport->lstTempDateien.isEmpty());
}

void TestDokumentimport::wordWithoutConverter()
{
    makeWindow();
    const bool was = Word_vorhanden;
    // The flag is global and outlives the test, so it is put back directly after the import and
    // before the checks, any of which could leave the function early.
    Word_vorhanden = false;
    m_window->txtAnzeige->setText("alter Text");
    openFromList(kFixtures + "/doc_german.doc");
    Word_vorhanden = was;
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
}

void TestDokumentimport::wordConverterTrouble_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("message"); // part of the message, "" for none
    // The user's locale names one that is not installed: antiword alone would refuse to run.
    QTest::newRow("locale not installed") << "locale"
                                          << "";
    QTest::newRow("converter fails on its own")
        << "converter"
        << "Das Programm \"antiword\" findet keine UTF-8-Spracheinstellung";
}

void TestDokumentimport::wordConverterTrouble()
{
    QFETCH(QString, trouble);
    QFETCH(QString, message);
    if (antiwordProgram().isEmpty())
        QSKIP("antiword is not installed");
    const QByteArray oldLang = qgetenv("LANG"), oldAll = qgetenv("LC_ALL");
    // The guard restores the environment on every way out, including a failed check. LC_ALL is
    // removed again if it was unset before, because an empty variable is not the same as none.
    const auto restore = qScopeGuard([&] {
        qputenv("LANG", oldLang);
        if (oldAll.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", oldAll);
    });
    QTemporaryDir dir;
    if (trouble == "locale") {
        qputenv("LANG", "xx_XX.UTF-8");
        qputenv("LC_ALL", "xx_XX.UTF-8");
    } else {
        // A converter that fails as antiword does without a usable locale.
        const QString fake = dir.filePath("antiword");
        writeFile(
            fake,
            "#!/bin/sh\necho \"Can't set the UTF-8 locale! Check LANG, LC_CTYPE, LC_ALL.\" >&2\nexit 1\n");
        // The script needs the execute right to be started as a program.
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The path is captured by value because the lookup stays installed until cleanup, after
        // this function's variables are gone.
        setConverterLookupForTesting([fake](const QString &) { return fake; });
    }
    makeWindow();
    openFromList(kFixtures + "/doc_german.doc");
    if (message.isEmpty()) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.value(0).text));
        QVERIFY2(m_window->txtAnzeige->Text().contains("Größe über Äpfel"),
                 qPrintable(m_window->txtAnzeige->Text()));
        return;
    }
    QVERIFY(!m_boxes.isEmpty());
    // The first box has to name the real cause, and the loop below makes sure that no box blames
    // the document, which is intact, for being damaged.
    QVERIFY2(m_boxes.first().text.contains(message), qPrintable(m_boxes.first().text));
    for (const MsgBoxCall &box : std::as_const(m_boxes))
        QVERIFY2(!box.text.contains("beschädigt"), qPrintable(box.text));
}

void TestDokumentimport::deletedFile()
{
    const QString path = m_dir.filePath("Weg.TXT");
    writeFile(path, "bald weg");
    makeWindow();
    m_window->filDatei->setFileName(path);
    // The file is removed after it was selected, so the list still shows an entry for something
    // that no longer exists.
    QVERIFY(QFile::remove(path));
    m_window->txtAnzeige->setText("alter Text");
    // Calls the double-click handler and not Datei_oeffnen, because the handler is what records
    // recent documents. The last check expects the path to be stored although the file could not
    // be opened.
    m_window->dokumentimport->filDatei_DblClick();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, "Datei " + path + " kann nicht geöffnet werden!");
    QCOMPARE(m_boxes[0].title, QString("  Keine für Vorkano verwendbare Textdatei!"));
    QCOMPARE(m_boxes[0].icon, QMessageBox::Warning);
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
    QCOMPARE(m_window->lblZeichen->text(), QString("0 Zeichen"));
    QVERIFY(m_window->filDatei->findItems("Weg.TXT", Qt::MatchExactly).isEmpty()); // the list was refreshed
    QCOMPARE(GetSetting("lastDOC", "1"), path);
}

void TestDokumentimport::enterAndDoubleClick()
{
    const QString path = m_dir.filePath("Brief.TXT");
    writeFile(path, "Lieber Hans,\nviele Grüße.");
    makeWindow();
    m_window->filDatei->setFileName(path);
    QSignalSpy keys(m_window->filDatei, &FileListBox::KeyPress);
    QTest::keyClick(m_window->filDatei, Qt::Key_Return);
    // The LF in the file arrives as CR LF in the field. The check is polled, so the load may
    // follow the key event.
    QTRY_COMPARE(m_window->txtAnzeige->Text(), QString("Lieber Hans,\r\nviele Grüße."));
    // Opening with Enter does not add to the recent documents; the double click below does.
    QVERIFY(m_window->dokumentverlauf->list().isEmpty());

    // The field is emptied so that the same text appearing again proves a second load.
    m_window->txtAnzeige->setText(QString());
    m_window->filDatei->setFileName(path);
    QListWidgetItem *item = m_window->filDatei->currentItem();
    QVERIFY(item);
    const QPoint at = m_window->filDatei->visualItemRect(item).center();
    QSignalSpy dbl(m_window->filDatei, &FileListBox::FileDblClick);
    // A double click is a press, a release, then the double-click press.
    QTest::mouseClick(m_window->filDatei->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(m_window->filDatei->viewport(), Qt::LeftButton, {}, at);
    // The click before the double click must not count as one: a single signal is expected for the
    // whole sequence.
    QCOMPARE(dbl.count(), 1);
    QTRY_COMPARE(m_window->txtAnzeige->Text(), QString("Lieber Hans,\r\nviele Grüße."));
    // Positions in the recent list start at 1, and the stored setting uses the same number.
    QCOMPARE(m_window->dokumentverlauf->list().path(1), path);
    QCOMPARE(GetSetting("lastDOC", "1"), path);
    QVERIFY(m_boxes.isEmpty());
}

void TestDokumentimport::otherEndingLoadsNothing()
{
    const QString path = m_dir.filePath("notiz.odt");
    writeFile(path, "text");
    makeWindow();
    m_window->txtAnzeige->setText("alter Text");
    // The wide pattern in openFromList makes the .odt selectable. An ending without an import
    // gives no message, yet the old text is cleared.
    openFromList(path);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_window->txtAnzeige->Text().isEmpty());
}

void TestDokumentimport::tabHighlightsFirstEntry()
{
    QTemporaryDir dir;
    for (const char *n : {"a.txt", "b.txt", "c.txt"})
        writeFile(dir.filePath(n), "x");
    makeWindow();
    FileListBox *list = m_window->filDatei;
    list->setFileName(dir.filePath("c.txt"));
    // The three files are sorted by name, so c.txt is row 2. Starting away from row 0 makes a jump
    // to the first entry visible.
    QCOMPARE(list->currentRow(), 2);
    // Focus reaches a widget only in the active window, so the test waits for activation before it
    // clicks or sends keys.
    QApplication::setActiveWindow(m_window);
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
    // A click into the list keeps the entry it hits.
    const QRect entry = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), 1);
    // Tab from the widget before it in the tab order highlights the first entry.
    QWidget *before = list->previousInFocusChain();
    // The focus chain is a ring. The loop goes backwards past widgets that are hidden, disabled or
    // not reached by Tab, and comes back to the list itself if there is no other.
    while (before != list &&
           !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    QVERIFY(before != list);
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    // Row 2 is set while the focus is elsewhere, so the row 0 found afterwards can come from the
    // Tab key alone.
    list->setCurrentRow(2);
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), 0);
}

void TestDokumentimport::wordCountLimit()
{
    // 749,999 characters get their word count, 750,000 do not.
    for (int size : {749999, 750000}) {
        const QString path = m_dir.filePath(QString("lang%1.txt").arg(size));
        QByteArray text;
        // "Wort " has five characters, so 150,000 repeats give 750,000. Cutting to 749,999 drops
        // just the last space, and the count stays at 150,000 words. All characters are ASCII, so
        // bytes and characters agree.
        while (text.size() < size)
            text += "Wort ";
        text.truncate(size);
        writeFile(path, text);
        makeWindow();
        // The label gets a known text first; if it still reads "Worte" afterwards, no count was
        // written.
        m_window->lblWorte->setText("Worte");
        openFromList(path);
        QCOMPARE(m_window->txtAnzeige->Text().size(), size);
        if (size == 749999)
            QCOMPARE(m_window->lblWorte->text(), QString::number(150000));
        else
            QCOMPARE(m_window->lblWorte->text(), QString("Worte"));
        // The loop makes a second window, so the first is closed here before makeWindow overwrites
        // the pointer.
        WindowTestEnvironment::closeWindow(m_window);
    }
}

void TestDokumentimport::shiftTabHighlightsNothing()
{
    // Shift+Tab from the widget after the list, as the keyboard sends it (Backtab with Shift): the
    // list keeps its entry, and with none it gets none.
    QTemporaryDir dir;
    for (const char *n : {"a.txt", "b.txt", "c.txt"})
        writeFile(dir.filePath(n), "x");
    makeWindow();
    FileListBox *list = m_window->filDatei;
    QApplication::setActiveWindow(m_window);
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
    QWidget *after = list->nextInFocusChain();
    while (after != list &&
           !(after->isVisible() && after->isEnabled() && (after->focusPolicy() & Qt::TabFocus)))
        after = after->nextInFocusChain();
    QVERIFY(after != list);
    // Row 2 is the entry that setFileName selects. For -1 the selection is taken away again, and
    // the list must then report no row and an empty file name after it gets the focus.
    for (int row : {2, -1}) {
        list->setFileName(dir.filePath("c.txt"));
        if (row < 0)
            list->setCurrentItem(nullptr);
        after->setFocus();
        QTRY_VERIFY(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentRow(), row);
        QCOMPARE(list->FileName(), row < 0 ? QString() : QString("c.txt"));
    }
}

void TestDokumentimport::doubleClickDuringImportAddsNothing()
{
    // A converter that takes its time: while it runs, a double click on another file neither opens it
    // nor lists it; the PDF that was opened is listed.
    QTemporaryDir dir;
    const QString slow = dir.filePath("langsam");
    // The script waits a second and then becomes the real pdftotext with the same arguments, so
    // the import succeeds after a delay long enough to act in.
    writeFile(slow, "#!/bin/sh\nsleep 1\nexec pdftotext \"$@\"\n");
    QVERIFY(QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Just pdftotext is replaced; other names are still looked up in the usual way.
    setConverterLookupForTesting([slow](const QString &name) {
        return name == "pdftotext" ? slow : QStandardPaths::findExecutable(name);
    });
    const QString pdf = dir.filePath("bericht.pdf");
    QVERIFY(QFile::copy(kFixtures + "/pdf_two_column.pdf", pdf));
    const QString other = dir.filePath("anderer.txt");
    writeFile(other, "anderer Text");
    makeWindow();
    m_window->filDatei->setFileName(pdf);
    bool during = false;
    // 300 ms falls inside the script's second of sleep. The timer can fire because events are
    // still processed while the import waits, which is also how a real double click would arrive.
    QTimer::singleShot(300, m_window, [this, other, &during] {
        during = m_window->dokumentimport->isBusy();
        // The selection really moves to the other file, so the import must record the path it
        // started with and not the one selected at its end.
        m_window->filDatei->setFileName(other);
        emit m_window->filDatei->FileDblClick();
    });
    // Returns when the import is over, so the timer has fired by then; the check of "during"
    // confirms that it met a running import.
    m_window->dokumentimport->filDatei_DblClick();
    QVERIFY(during);
    QVERIFY2(m_window->txtAnzeige->Text().contains("mentorship"),
             qPrintable(m_window->txtAnzeige->Text().left(200)));
    QCOMPARE(m_window->dokumentverlauf->list().path(1), pdf);
    QVERIFY(m_window->dokumentverlauf->list().path(2).isEmpty());
    // The third argument is returned when nothing is stored, so "leer" shows that no second entry
    // was written to the settings.
    QCOMPARE(GetSetting("lastDOC", "2", "leer"), QString("leer"));
}

QTEST_MAIN(TestDokumentimport)
#include "tst_dokumentimport.moc"
