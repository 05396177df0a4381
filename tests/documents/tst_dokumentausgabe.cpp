// Saving the field through the save dialog (each filter, mismatched endings, a full disk) and printing
// the selection or the whole text, checked on the PDF the print control renders.

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "app/frmlesen.h"
#include "documents/dokumentausgabe.h"
#include "platform/cmdialog.h"
#include "platform/printcontrol.h"
#include "platform/richtextbox.h"

#include "../reading/windowtest.h"

using namespace vk;

namespace
{
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a PDF as pdftotext reads it.
QString pdfText(const QString &pdf)
{
    QProcess p;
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
    QRect page;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(255, 255, 255))
                page |= QRect(x, y, 1, 1);
    int ink = 0;
    for (int y = page.top() + 2; y < page.bottom() - 2; ++y)
        for (int x = page.left() + 2; x < page.right() - 2; ++x)
            ink += qGray(shown.pixel(x, y)) < 128;
    return ink;
}
} // namespace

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

private:
    frmLesen *makeWindow(const QString &text);
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
};

void TestDokumentausgabe::initTestCase()
{
    m_env.setUp(&m_boxes);
}

void TestDokumentausgabe::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
}

void TestDokumentausgabe::cleanup()
{
    CommonDialog::setAnswerForTesting(nullptr);
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestDokumentausgabe::makeWindow(const QString &text)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    m_window->txtAnzeige->setText(text);
    return m_window;
}

void TestDokumentausgabe::saveWithFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("name, RTF") << "bericht" << 2 << "bericht.rtf" << true;
    QTest::newRow("name, text") << "bericht" << 1 << "bericht.txt" << false;
    QTest::newRow("rtf name, text filter") << "notiz.rtf" << 1 << "notiz.txt" << false;
    QTest::newRow("txt name, rtf filter") << "Notiz.txt" << 2 << "Notiz.rtf" << true;
}

void TestDokumentausgabe::saveWithFilter()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(bool, rtf);
    QTemporaryDir dir;
    QFile old(dir.filePath("notiz.rtf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    makeWindow("Zeile eins\r\nGrüße");
    QString title, filterText;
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
    if (rtf) {
        QVERIFY(data.startsWith("{\\rtf"));
        QVERIFY(data.contains("Zeile eins"));
    } else {
        QCOMPARE(QString::fromUtf8(data), QString("Zeile eins\nGrüße"));
    }
    QCOMPARE(readAll(dir.filePath("notiz.rtf")), saved == "notiz.rtf" ? data : QByteArray("alt"));
    QVERIFY(m_boxes.isEmpty());
}

void TestDokumentausgabe::saveCancelled()
{
    QTemporaryDir dir;
    makeWindow("Text");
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
    int filterIndex = -1;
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
    if (inside.isEmpty()) {
        const QString unshare = QStandardPaths::findExecutable("unshare");
        if (unshare.isEmpty())
            QSKIP("unshare is not installed");
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VK_FULL_DISK_DIR", dir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(unshare, {"-rm", "sh", "-c", "mount -t tmpfs -o size=256k tmpfs \"$0\" && exec \"$1\" fullDiskKeepsOldFile",
                              dir.path(), QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        if (out.contains("mount:") || out.contains("unshare:"))
            QSKIP(qPrintable("no private tmpfs here: " + out.left(200)));
        QVERIFY2(child.exitCode() == 0 && out.contains("Totals: 3 passed"), qPrintable(out));
        return;
    }
    const QString dir = QString::fromLocal8Bit(inside);
    const QString target = dir + "/Notiz.txt";
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alter Inhalt");
    old.close();
    makeWindow(QString(400000, QChar(u'x')));
    QVERIFY(!m_window->dokumentausgabe->saveAs(target, 1));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].text.contains("Der Datenträger ist voll"), qPrintable(m_boxes[0].text));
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
    m_window->dokumentausgabe->Text_drucken();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("druck.pdf");
    QVERIFY(m_window->dokumentausgabe->Doc->printToPdf(pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(printed), qPrintable(text));
    if (!notPrinted.isEmpty())
        QVERIFY2(!text.contains(notPrinted), qPrintable(text));
    if (selLength == 0)
        QVERIFY(text.contains("Zweite Zeile"));
    // Page 1 starts with the text, 10 mm below the top edge and 25 mm from the left.
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString box = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression firstWord("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"");
    const auto m = firstWord.match(box);
    QVERIFY(m.hasMatch());
    const double mmX = m.captured(1).toDouble() * 25.4 / 72, mmY = m.captured(2).toDouble() * 25.4 / 72;
    QVERIFY2(mmX > 24 && mmX < 27, qPrintable(QString::number(mmX)));
    QVERIFY2(mmY > 9 && mmY < 14, qPrintable(QString::number(mmY)));
    QTRY_VERIFY(m_window->dokumentausgabe->Doc->previewWindow());
}

void TestDokumentausgabe::longTextContinuesOnPages()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    // One long paragraph and many lines: wrapped at the right margin, continued on new A4 pages.
    QString text;
    for (int i = 1; i <= 150; ++i)
        text += QString("Zeile %1 ").arg(i) + QString("Wort ").repeated(i == 1 ? 60 : 1) + "\r\n";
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
    QPointer<QPrintPreviewDialog> preview = m_window->dokumentausgabe->Doc->previewWindow();
    QVERIFY(preview);
    QTRY_VERIFY(preview->isVisible());
    QVERIFY(preview->windowTitle().startsWith("Druckvorschau"));
    // A window of its own next to the main window, which stays usable.
    QVERIFY(preview->isWindow());
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->parentWidget(), m_window);
    // It shows the document: every page, with the text drawn on the first.
    auto *view = preview->findChild<QPrintPreviewWidget *>();
    QVERIFY(view);
    QTRY_VERIFY(view->pageCount() >= 3);
    view->setCurrentPage(1);
    QVERIFY2(inkOnPage(view->grab().toImage()) > 50, "the first page is blank");
    auto *bar = preview->findChild<QToolBar *>();
    QVERIFY(bar);
    QAction *close = bar->findChild<QAction *>("tbClose");
    QVERIFY(close);
    // A second request replaces the open window and shows the new document.
    m_window->txtAnzeige->setText(QStringLiteral("Nur eine Zeile"));
    m_window->dokumentausgabe->Text_drucken();
    QPointer<QPrintPreviewDialog> second = m_window->dokumentausgabe->Doc->previewWindow();
    QVERIFY(second);
    QTRY_VERIFY(!preview);
    auto *secondView = second->findChild<QPrintPreviewWidget *>();
    QTRY_COMPARE(secondView->pageCount(), 1);
    second->findChild<QToolBar *>()->findChild<QAction *>("tbClose")->trigger();
    QTRY_VERIFY(!second);
    QVERIFY(!m_window->dokumentausgabe->Doc->previewWindow());
}

void TestDokumentausgabe::controlDPrints()
{
    // The field's own binding of Ctrl+D (delete the next character, on X11) does not take the key.
    makeWindow("Vol 465");
    m_window->txtAnzeige->setFocus();
    m_window->txtAnzeige->setSelStart(0);
    QTest::keyClick(m_window->txtAnzeige, Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(m_window->dokumentausgabe->Doc->previewWindow());
    QCOMPARE(m_window->txtAnzeige->Text(), QString("Vol 465"));
}

QTEST_MAIN(TestDokumentausgabe)
#include "tst_dokumentausgabe.moc"
