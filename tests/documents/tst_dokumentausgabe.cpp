// Saving the field through the save dialog (each filter, mismatched endings, a full disk) and printing
// the selection or the whole text, checked on the PDF the print control renders.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "app/frmlesen.h"
#include "documents/dokumentausgabe.h"
#include "platform/cmdialog.h"
#include "platform/msgbox.h"
#include "platform/printcontrol.h"
#include "platform/field/richtextbox.h"

#include "../reading/windowtest.h"

using namespace vk;

namespace
{
// A file that can't be opened gives an empty array, the same as an empty file, so a comparison
// with expected bytes fails when the file was never written.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a PDF as pdftotext reads it.
QString pdfText(const QString &pdf)
{
    QProcess p;
    // The final "-" sends the text to standard output instead of a file beside the PDF, and the
    // UTF-8 encoding asked for here has to match the fromUtf8 below, or umlauts would not compare.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

namespace
{
// Dark pixels inside the white page that a preview shows (its shadow and the grey around it left out).
int inkOnPage(const QImage &shown)
{
    // The rectangle starts null and grows to the bounding box of the pure white pixels. With no
    // white pixel it stays null (top 0, bottom -1), the second loop does not run and the result is
    // 0.
    QRect page;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(255, 255, 255))
                page |= QRect(x, y, 1, 1);
    int ink = 0;
    // The inset keeps the page's border out of the count: with top 10 and bottom 100, rows 12 to
    // 97 are read. A pixel counts as ink when its grey value is below 128, so faint antialiasing
    // is ignored.
    for (int y = page.top() + 2; y < page.bottom() - 2; ++y)
        for (int x = page.left() + 2; x < page.right() - 2; ++x)
            ink += qGray(shown.pixel(x, y)) < 128;
    return ink;
}
} // namespace

// Each test builds its own window with makeWindow and drives dialogs and message boxes through
// handlers instead of real windows. A slot ending in _data supplies the rows for the slot of the
// same name, and init and cleanup run around every row.
class TestDokumentausgabe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveWithFilter_data();
    void saveWithFilter();
    void saveCancelled();
    void saveProposesOpenedName();
    void unwritableSaysSo();
    void fullDiskKeepsOldFile();
    void printSelectionOrAll_data();
    void printSelectionOrAll();
    void longTextContinuesOnPages();
    void previewWindow();
    void controlDPrints();
    void saveProposesTheFilterEnding_data();
    void saveProposesTheFilterEnding();
    void openedDocumentIsNotReplacedUnasked();
    void layoutOnThePrintersPage_data();
    void layoutOnThePrintersPage();
    void previewAtFullSizeAndLandscape();

private:
    frmLesen *makeWindow(const QString &text);
    WindowTestEnvironment m_env;
    // Message boxes are recorded here by the environment, which holds the list's address from
    // initTestCase on. An empty list therefore means that the user was told nothing.
    QList<MsgBoxCall> m_boxes;
    // Set by makeWindow and handed to closeWindow in cleanup. It is still null when the first test
    // to run is skipped before it makes a window.
    frmLesen *m_window = nullptr;
};

void TestDokumentausgabe::initTestCase()
{
    m_env.setUp(&m_boxes);
}

// Qt calls this before every data row, so the counts of boxes that the tests compare start from
// zero and options changed by one row do not reach the next.
void TestDokumentausgabe::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
}

// Runs even when a check has failed and left the test early. The handlers go first because they
// capture local variables of the finished test by reference; a dialog or box raised while the
// window closes must not reach them.
void TestDokumentausgabe::cleanup()
{
    CommonDialog::setAnswerForTesting(nullptr);
    setMsgBoxAnswerForTesting(nullptr);
    WindowTestEnvironment::closeWindow(m_window);
}

// The text is set after the window is shown. The member keeps one window, so a second call within
// a test would lose the first unless that was closed before.
frmLesen *TestDokumentausgabe::makeWindow(const QString &text)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    m_window->txtAnzeige->setText(text);
    return m_window;
}

// The filter column is the dialog's index, counted from 1: 1 is *.txt and 2 is *.rtf. Where the
// typed ending and the filter disagree, the filter decides, so "notiz.rtf" with filter 1 becomes
// "notiz.txt".
void TestDokumentausgabe::saveWithFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("name, RTF") << "bericht" << 2 << "bericht.rtf" << true;
    QTest::newRow("name, text") << "bericht" << 1 << "bericht.txt" << false;
    QTest::newRow("rtf name, text filter") << "notiz.rtf" << 1 << "notiz.txt" << false;
    // "Notiz.rtf" and the "notiz.rtf" that the test puts in the folder differ in case alone. On a
    // case-sensitive file system they are two files, and the older one must stay as it was.
    QTest::newRow("txt name, rtf filter") << "Notiz.txt" << 2 << "Notiz.rtf" << true;
}

void TestDokumentausgabe::saveWithFilter()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(bool, rtf);
    QTemporaryDir dir;
    // A file under the name typed in the third row, to show that a save whose ending is changed by
    // the filter leaves the file with the typed name alone.
    QFile old(dir.filePath("notiz.rtf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    makeWindow("Zeile eins\r\nGrüße");
    QString title, filterText;
    // The handler plays the user: it reads what the dialog was given, fills in the answer and
    // returns true for OK or false for Cancel.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind != CommonDialog::Kind::Save)
            return false;
        title = d.DialogTitle;
        filterText = d.Filter;
        d.FileName = dir.filePath(typed);
        d.FilterIndex = filter;
        return true;
    });
    m_window->Datei_speichern();
    QCOMPARE(title, QString("VorkanoZET - Datei speichern"));
    QCOMPARE(filterText, QString("TXT-Datei (Text Format)|*.txt|RTF-Datei (Rich Text Format)|*.rtf"));
    const QByteArray data = readAll(dir.filePath(saved));
    // For RTF the start of the file and the plain ASCII line are checked, since RTF may write "ü"
    // and "ß" as escapes. The text file is compared in full: UTF-8, with the field's CR LF written
    // as a single LF.
    if (rtf) {
        QVERIFY(data.startsWith("{\\rtf"));
        QVERIFY(data.contains("Zeile eins"));
    } else {
        QCOMPARE(QString::fromUtf8(data), QString("Zeile eins\nGrüße"));
    }
    // None of the four rows writes to notiz.rtf itself, so for all of them the old content "alt"
    // has to survive.
    QCOMPARE(readAll(dir.filePath("notiz.rtf")), saved == "notiz.rtf" ? data : QByteArray("alt"));
    QVERIFY(m_boxes.isEmpty());

    // The next open and save dialogs propose the file written, not the name typed.
    QString openProposed, saveProposed;
    // This handler replaces the first one and answers Cancel to both dialogs, so the proposals are
    // noted without another file being written or opened.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind kind, CommonDialog &d) {
        (kind == CommonDialog::Kind::Open ? openProposed : saveProposed) = d.FileName;
        return false;
    });
    // The save dialog is cancelled before the open dialog is tried, so the second comparison also
    // shows that Cancel keeps the remembered name.
    m_window->Datei_speichern();
    QCOMPARE(saveProposed, dir.filePath(saved));
    m_window->Alle_Dateien_oeffnen();
    QCOMPARE(openProposed, dir.filePath(saved));
}

void TestDokumentausgabe::saveCancelled()
{
    QTemporaryDir dir;
    makeWindow("Text");
    // A name and a filter are filled in although the answer is Cancel: the return value has to
    // decide, not the fields left in the dialog.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &d) {
        d.FileName = dir.filePath("nein.txt");
        d.FilterIndex = 1;
        return false;
    });
    m_window->Datei_speichern();
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

void TestDokumentausgabe::saveProposesOpenedName()
{
    // After an open through the dialog, the save dialog proposes that name and the filter last used.
    QTemporaryDir dir;
    const QString opened = dir.filePath("Brief.txt");
    QFile f(opened);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Hallo");
    f.close();
    makeWindow(QString());
    QString proposed;
    // -1 is no valid filter index, so the check at the end fails if the save dialog was never
    // shown.
    int filterIndex = -1;
    // One handler serves both dialogs: the open dialog is accepted with the prepared file, the
    // save dialog is looked at and cancelled.
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind == CommonDialog::Kind::Open) {
            d.FileName = opened;
            return true;
        }
        proposed = d.FileName;
        filterIndex = d.FilterIndex;
        return false;
    });
    m_window->Alle_Dateien_oeffnen();
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Hallo"));
    m_window->Datei_speichern();
    QCOMPARE(proposed, opened);
    QCOMPARE(filterIndex, 1);
}

void TestDokumentausgabe::unwritableSaysSo()
{
    makeWindow("Text");
    // Calls saveAs directly, without a dialog, for a folder that does not exist. The failure has
    // to show both in the return value and in exactly one message that names the full path.
    QVERIFY(!m_window->dokumentausgabe->saveAs("/gibt/es/nicht/a.txt", 1));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].text.startsWith("Die Datei /gibt/es/nicht/a.txt konnte nicht gespeichert werden."),
             qPrintable(m_boxes[0].text));
    QVERIFY(m_boxes[0].text.contains("/gibt/es/nicht"));
}

void TestDokumentausgabe::fullDiskKeepsOldFile()
{
    // A small file system of its own: a tmpfs in a private mount namespace, with this test program
    // run inside it for the one check.
    const QByteArray inside = qgetenv("VK_FULL_DISK_DIR");
    // The test runs in two roles. Without the variable it starts this same program as a child with
    // the variable set; the child finds it and goes on to the real check below, which also stops
    // it from starting a child of its own.
    if (inside.isEmpty()) {
        const QString unshare = QStandardPaths::findExecutable("unshare");
        if (unshare.isEmpty())
            QSKIP("unshare is not installed");
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VK_FULL_DISK_DIR", dir.path());
        // The child gets a platform without a display, so its window does not depend on a screen
        // being reachable from the new namespace.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        // Errors from unshare and mount go to standard error; merging the channels brings them
        // into the output searched below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // -r maps the user to root inside a new user namespace and -m gives it private mounts, so
        // no real root rights are needed. The shell receives the folder as $0 and the program as
        // $1, and exec makes the program's exit code the child's own.
        child.start(unshare, {"-rm", "sh", "-c", "mount -t tmpfs -o size=256k tmpfs \"$0\" && exec \"$1\" fullDiskKeepsOldFile",
                              dir.path(), QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        // A system that forbids such namespaces or mounts leads to a skip, since that says nothing
        // about saving.
        if (out.contains("mount:") || out.contains("unshare:"))
            QSKIP(qPrintable("no private tmpfs here: " + out.left(200)));
        // Three passes are initTestCase, the one test and cleanupTestCase. Counting them matters
        // because a child whose test was skipped would also exit with 0.
        QVERIFY2(child.exitCode() == 0 && out.contains("Totals: 3 passed"), qPrintable(out));
        return;
    }
    const QString dir = QString::fromLocal8Bit(inside);
    const QString target = dir + "/Notiz.txt";
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alter Inhalt");
    old.close();
    // 400,000 one-byte characters do not fit into the 256 KB (262,144 bytes) of the file system,
    // while the old file of 12 bytes does.
    makeWindow(QString(400000, QChar(u'x')));
    QVERIFY(!m_window->dokumentausgabe->saveAs(target, 1));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].text.contains("Der Datenträger ist voll"), qPrintable(m_boxes[0].text));
    // The old content must be whole, so the target may not be emptied before the new text is known
    // to fit. The listing after it shows that no partial or temporary file stays behind.
    QCOMPARE(readAll(target), QByteArray("alter Inhalt"));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"Notiz.txt"});
}

void TestDokumentausgabe::printSelectionOrAll_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("notPrinted");
    QTest::newRow("whole text") << 0 << 0 << "Erste Zeile" << "";
    // "Erste Zeile" has 11 characters and CR LF counts as two, so the second line begins at 13;
    // "Zweite Zeile" is 12 long. A selection of length 0, as in the first row, means the whole
    // text.
    QTest::newRow("selection only") << 13 << 12 << "Zweite Zeile" << "Erste";
}

void TestDokumentausgabe::printSelectionOrAll()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, printed);
    QFETCH(QString, notPrinted);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    makeWindow("Erste Zeile\r\nZweite Zeile");
    m_window->txtAnzeige->setSelStart(selStart);
    m_window->txtAnzeige->setSelLength(selLength);
    // Text_drucken has to come first: it hands the selection or the text to Doc, and printToPdf
    // then renders what Doc holds.
    m_window->dokumentausgabe->Text_drucken();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("druck.pdf");
    QVERIFY(m_window->dokumentausgabe->Doc->printToPdf(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(printed), qPrintable(text));
    // Every string contains the empty string, so a row with nothing to exclude must skip this
    // check.
    if (!notPrinted.isEmpty())
        QVERIFY2(!text.contains(notPrinted), qPrintable(text));
    if (selLength == 0)
        QVERIFY(text.contains("Zweite Zeile"));
    // Page 1 starts with the text, 10 mm below the top edge and 25 mm from the left.
    QProcess p;
    // With -bbox pdftotext lists each word with its box in points, measured from the top left
    // corner of the page; -f and -l restrict it to page 1.
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString box = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression firstWord("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"");
    const auto m = firstWord.match(box);
    QVERIFY(m.hasMatch());
    // A point is 25.4/72 mm, so an xMin of 70.87 comes out as 25.0 mm. The vertical range is wider
    // because a word's box need not begin exactly at the top of its line.
    const double mmX = m.captured(1).toDouble() * 25.4 / 72, mmY = m.captured(2).toDouble() * 25.4 / 72;
    QVERIFY2(mmX > 24 && mmX < 27, qPrintable(QString::number(mmX)));
    QVERIFY2(mmY > 9 && mmY < 14, qPrintable(QString::number(mmY)));
    // The preview may appear only once events are processed, hence the repeated check.
    QTRY_VERIFY(m_window->dokumentausgabe->Doc->previewWindow());
}

void TestDokumentausgabe::longTextContinuesOnPages()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    // One long paragraph and many lines: wrapped at the right margin, continued on new A4 pages.
    QString text;
    // The first line carries "Wort" 60 times, too much for the width of an A4 page, and the other
    // 149 carry it once. This one text therefore tests wrapping and page breaks together.
    for (int i = 1; i <= 150; ++i)
        text += QString("Zeile %1 ").arg(i) + QString("Wort ").repeated(i == 1 ? 60 : 1) + "\r\n";
    // A last line without a line break, to show that the end of the text is not cut off on the
    // last page.
    text += "ENDE";
    makeWindow(text);
    m_window->dokumentausgabe->Text_drucken();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lang.pdf");
    QVERIFY(m_window->dokumentausgabe->Doc->printToPdf(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(60000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    // The pattern looks at the first digit of the page count, so one or two pages fail. The "(A4)"
    // checked next is the name pdfinfo adds to a page size it recognises.
    QVERIFY2(meta.contains(QRegularExpression("Pages:\\s+[3-9]")), qPrintable(meta));
    QVERIFY2(meta.contains("(A4)"), qPrintable(meta));
    const QString printed = pdfText(pdf);
    QVERIFY(printed.contains("Zeile 150"));
    QVERIFY(printed.contains("ENDE"));
    // The long first paragraph was wrapped: its words spread over several lines of page 1.
    QVERIFY(printed.section('\n', 0, 0).count("Wort") < 60);
}

void TestDokumentausgabe::previewWindow()
{
    // Enough lines for a few pages.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    makeWindow(lines.join("\r\n"));
    m_window->dokumentausgabe->Text_drucken();
    // A QPointer turns null when the dialog is deleted, which is how the checks further down
    // notice that a window is gone without touching freed memory.
    QPointer<QPrintPreviewDialog> preview = m_window->dokumentausgabe->Doc->previewWindow();
    QVERIFY(preview);
    QTRY_VERIFY(preview->isVisible());
    QVERIFY(preview->windowTitle().startsWith("Druckvorschau"));
    // A window of its own next to the main window, which stays usable.
    QVERIFY(preview->isWindow());
    // A modal preview would block the main window, and the second print request below could not
    // come from a user.
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->parentWidget(), m_window);
    // It shows the document: every page, with the text drawn on the first.
    auto *view = preview->findChild<QPrintPreviewWidget *>();
    QVERIFY(view);
    // The preview draws its pages while events run, so the count is polled instead of read once.
    // 150 lines need at least three pages.
    QTRY_VERIFY(view->pageCount() >= 3);
    view->setCurrentPage(1);
    QVERIFY2(inkOnPage(view->grab().toImage()) > 50, "the first page is blank");
    auto *bar = preview->findChild<QToolBar *>();
    QVERIFY(bar);
    // The button is found by its object name, which does not depend on the language of its
    // caption.
    QAction *close = bar->findChild<QAction *>("tbClose");
    QVERIFY(close);
    // A second request replaces the open window and shows the new document.
    m_window->txtAnzeige->setText(QStringLiteral("Nur eine Zeile"));
    m_window->dokumentausgabe->Text_drucken();
    QPointer<QPrintPreviewDialog> second = m_window->dokumentausgabe->Doc->previewWindow();
    QVERIFY(second);
    // Deletion of the replaced window may wait for the event loop, so it is polled. The single
    // page in the new window then shows that the short text was laid out, not the 150 lines again.
    QTRY_VERIFY(!preview);
    auto *secondView = second->findChild<QPrintPreviewWidget *>();
    QTRY_COMPARE(secondView->pageCount(), 1);
    second->findChild<QToolBar *>()->findChild<QAction *>("tbClose")->trigger();
    QTRY_VERIFY(!second);
    // After closing, Doc must report no window at all instead of handing out a pointer to the
    // deleted one.
    QVERIFY(!m_window->dokumentausgabe->Doc->previewWindow());
}

void TestDokumentausgabe::controlDPrints()
{
    // The field's own binding of Ctrl+D (delete the next character, on X11) does not take the key.
    makeWindow("Vol 465");
    m_window->txtAnzeige->setFocus();
    // With the caret at 0 the field's own binding would delete the "V" and leave "ol 465", so the
    // comparison at the end reveals a key that was handled twice.
    m_window->txtAnzeige->setSelStart(0);
    QTest::keyClick(m_window->txtAnzeige, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(m_window->dokumentausgabe->Doc->previewWindow());
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Vol 465"));
}

// The first two columns are the name and filter index remembered from the last dialog, the other
// two what the save dialog has to offer in their place.
void TestDokumentausgabe::saveProposesTheFilterEnding_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("lastFilter");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("filter");
    QTest::newRow("opened PDF") << "/texte/bericht.pdf" << 1 << "/texte/bericht.txt" << 1;
    QTest::newRow("RTF filter last used") << "/texte/brief.doc" << 2 << "/texte/brief.rtf" << 2;
    // Index 6 belongs to the longer filter list of the open dialog. The save dialog has two
    // filters, so the proposal falls back to 1 and the ending becomes .txt.
    QTest::newRow("open dialog's PDF filter") << "/texte/bericht.pdf" << 6 << "/texte/bericht.txt" << 1;
    QTest::newRow("no ending") << "/texte/LIESMICH" << 1 << "/texte/LIESMICH.txt" << 1;
    // With no name remembered the proposal stays empty; a bare ".txt" would be wrong.
    QTest::newRow("nothing yet") << "" << 1 << "" << 1;
}

void TestDokumentausgabe::saveProposesTheFilterEnding()
{
    QFETCH(QString, last);
    QFETCH(int, lastFilter);
    QFETCH(QString, proposed);
    QFETCH(int, filter);
    makeWindow("Text");
    // The remembered state is written straight into the dialog object, which spares an earlier
    // open; none of these paths has to exist, as the dialog is cancelled.
    m_window->CMDialog.FileName = last;
    m_window->CMDialog.FilterIndex = lastFilter;
    QString shown;
    int shownFilter = 0, flags = 0;
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind, CommonDialog &d) {
        shown = d.FileName;
        shownFilter = d.FilterIndex;
        flags = d.Flags;
        return false;
    });
    m_window->Datei_speichern();
    QCOMPARE(shown, proposed);
    QCOMPARE(shownFilter, filter);
    // One bit is tested and the other flags are left open. It asks for the question before an
    // existing file is replaced.
    QVERIFY(flags & CommonDialog::cdlOFNOverwritePrompt);
    QCOMPARE(m_window->CMDialog.FileName, last); // Cancel keeps the last name
}

void TestDokumentausgabe::openedDocumentIsNotReplacedUnasked()
{
    // F3 on bericht.pdf, then F4 and Enter twice: the PDF stays, its text goes to bericht.txt, and the
    // second time the user is asked before bericht.txt is replaced.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("bericht.pdf");
    // The test works on a copy, so even a save that hit the PDF would not damage the shared
    // fixture. Its bytes are kept for the comparisons after each save.
    QVERIFY(QFile::copy(QStringLiteral(SHARED_FIXTURES_DIR) + "/pdf_two_column.pdf", pdf));
    const QByteArray pdfBytes = readAll(pdf);
    makeWindow(QString());
    CommonDialog::setAnswerForTesting([&](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind == CommonDialog::Kind::Open)
            d.FileName = pdf;
        return true; // Enter on what the dialog proposes
    });
    QList<MsgBoxCall> asked;
    bool yes = false;
    // The return value is the answer to the question, true for Yes. After No the save dialog comes
    // back, and the accepting handler would choose the same file again without end, so the dialog
    // is switched to Cancel first.
    setMsgBoxAnswerForTesting([&](const MsgBoxCall &c) {
        asked << c;
        if (!yes) // back in the dialog after No: Esc
            CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
        return yes;
    });
    m_window->menuItem("mnOeffnen")->trigger();
    QVERIFY(m_window->txtAnzeige->Text().contains("mentorship"));
    m_window->menuItem("mnuSpeichern")->trigger();
    QCOMPARE(readAll(pdf), pdfBytes);
    const QByteArray text = readAll(dir.filePath("bericht.txt"));
    QVERIFY(text.contains("mentorship"));
    // bericht.txt did not exist before the first save, so there was nothing to ask.
    QVERIFY(asked.isEmpty());

    // The new text differs from the saved one, so the file's content tells whether the second save
    // was really held back after No.
    m_window->txtAnzeige->setText("Neuer Text");
    m_window->menuItem("mnuSpeichern")->trigger();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].text.startsWith(dir.filePath("bericht.txt") + " ist bereits vorhanden."),
             qPrintable(asked[0].text));
    QCOMPARE(readAll(dir.filePath("bericht.txt")), text);

    yes = true;
    // The No above left the cancelling handler in place; without this line the third save would
    // end in the dialog. The list of questions is not cleared, so its size is now 2.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return true; });
    m_window->menuItem("mnuSpeichern")->trigger();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(readAll(dir.filePath("bericht.txt")), QByteArray("Neuer Text"));
    QCOMPARE(readAll(pdf), pdfBytes);
}

void TestDokumentausgabe::layoutOnThePrintersPage_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("A4 landscape") << int(QPageSize::A4) << true;
    QTest::newRow("A5 portrait") << int(QPageSize::A5) << false;
    QTest::newRow("Letter landscape") << int(QPageSize::Letter) << true;
}

void TestDokumentausgabe::layoutOnThePrintersPage()
{
    // 120 lines on the page the printer has: every line is printed, and all of it inside the page.
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QString("Zeile %1 mit einem Satz, der für eine Zeile reicht.").arg(i);
    makeWindow(lines.join("\r\n"));
    m_window->dokumentausgabe->Text_drucken();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("seiten.pdf");
    // A printer of the test's own goes to render, because printToPdf takes a path and no page
    // format.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // With the full page set, the origin is the corner of the paper and not of the printable area,
    // so the text's margins are measured from the edge of the sheet.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY(m_window->dokumentausgabe->Doc->render(&printer) > 1);
    const QString printed = pdfText(pdf);
    // The "mit" after the number keeps the search exact: "Zeile 1" alone would also be found in
    // "Zeile 12" or "Zeile 100".
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(printed.contains(QString("Zeile %1 mit").arg(i)), qPrintable(QString::number(i)));
    // Every word lies on its page.
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString box = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
    const QRegularExpression word(
        "<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\"");
    double width = 0, height = 0;
    int words = 0;
    // In this output a page's line comes before the lines of its words, so width and height hold
    // the size of the page that the current word lies on.
    for (const QString &line : box.split('\n')) {
        if (const auto m = page.match(line); m.hasMatch()) {
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
            QCOMPARE(width > height, landscape);
        } else if (const auto m = word.match(line); m.hasMatch()) {
            ++words;
            QVERIFY2(m.captured(1).toDouble() <= width && m.captured(2).toDouble() <= height,
                     qPrintable(line));
        }
    }
    // The sentence has ten words, about 1,200 in all; more than 600 must be seen. Without this a
    // pattern that matched nothing would let the loop pass unnoticed.
    QVERIFY(words > 120 * 5);
}

void TestDokumentausgabe::previewAtFullSizeAndLandscape()
{
    // The preview opens at 100 %; its landscape button lays the text out again on the turned page,
    // which takes more pages for the same lines.
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QString("Zeile %1").arg(i);
    makeWindow(lines.join("\r\n"));
    m_window->dokumentausgabe->Text_drucken();
    QPrintPreviewDialog *preview = m_window->dokumentausgabe->Doc->previewWindow();
    QVERIFY(preview);
    auto *view = preview->findChild<QPrintPreviewWidget *>();
    QVERIFY(view);
    QTRY_VERIFY(view->pageCount() > 0);
    // Also after the window manager has given the window its size.
    preview->resize(preview->width() + 40, preview->height() - 40);
    QCoreApplication::processEvents();
    // The fitting zoom modes would rescale the page after the resize above; CustomZoom keeps the
    // factor at exactly 1.0.
    QCOMPARE(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
    QCOMPARE(view->zoomFactor(), 1.0);
    auto *zoom = preview->findChild<QComboBox *>();
    QVERIFY(zoom);
    QVERIFY2(zoom->currentText().startsWith("100"), qPrintable(zoom->currentText()));
    // At the top of the first page.
    auto *pages = view->findChild<QGraphicsView *>();
    QVERIFY(pages);
    // Compared with the bar's minimum and not with 0, since the range of a graphics view need not
    // start at 0.
    QCOMPARE(pages->verticalScrollBar()->value(), pages->verticalScrollBar()->minimum());
    const int portraitPages = view->pageCount();
    QAction *landscape = nullptr;
    // The button has no name to go by here, so its caption is looked up in Qt's own translation
    // context, which makes the search work in whatever language is loaded.
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", "Landscape");
    for (QAction *a : preview->findChildren<QAction *>())
        if (a->text() == caption)
            landscape = a;
    QVERIFY(landscape);
    landscape->trigger();
    QCOMPARE(view->orientation(), QPageLayout::Landscape);
    // The orientation changes at once, but the pages are laid out anew as events run. The count is
    // polled against the one taken upright, because a turned page is lower and holds fewer lines.
    QTRY_VERIFY2(view->pageCount() > portraitPages,
                 qPrintable(QString("%1 pages, upright %2").arg(view->pageCount()).arg(portraitPages)));
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDokumentausgabe)
#include "tst_dokumentausgabe.moc"
