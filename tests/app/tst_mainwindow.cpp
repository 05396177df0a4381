#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include "../reading/windowtest.h"
#include "app/frmlesen.h"
#include "app/globals.h"
#include "app/startup.h"
#include "platform/filelists.h"
#include "platform/field/richtextbox.h"

using namespace vk;

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env.setUp(); }
    void layoutTable_data();
    void layoutTable();
    void marqueeFillsCaption();
    void charactersCountedAfterPaste();
    void typingRefreshesTextToRead();
    void aboutLineCycles();
    void exitButtonUnloadsAfterDelay();
    void helpOpens_data();
    void helpOpens();
    void folderIconsShowOnBlack();
    void shortcutsInGermanFromTheStart();
    void documentFontsDrawnInTheirMetricTwins_data();
    void documentFontsDrawnInTheirMetricTwins();
    void windowFitsItsScreen_data();
    void windowFitsItsScreen();

private:
    WindowTestEnvironment m_env;
};

void TestMainWindow::layoutTable_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("buttons"); // toolbar buttons with separators, 26 leading ones included
    QTest::addColumn<int>("pauseIndex");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<QString>("info");
    QTest::newRow("Maxi") << int(Layout::Maxi) << 53 << 51 << "b&eenden"
                          << "Ctrl+J";
    QTest::newRow("Midi") << int(Layout::Midi) << 50 << 48 << "b&eenden"
                          << "Ctrl+I";
    QTest::newRow("Mini") << int(Layout::Mini) << 44 << 43 << "&Ende"
                          << "Ctrl+I";
}

void TestMainWindow::layoutTable()
{
    QFETCH(int, layout);
    QFETCH(int, buttons);
    QFETCH(int, pauseIndex);
    QFETCH(QString, ende);
    QFETCH(QString, info);
    frmLesen w(static_cast<Layout>(layout));
    QVERIFY(w.toolbarButtonAt(buttons));
    QVERIFY(!w.toolbarButtonAt(buttons + 1));
    QAction *pause = w.toolbarButtonAt(pauseIndex);
    QVERIFY(pause);
    QCOMPARE(pause->data().toString(), QStringLiteral("Pause"));
    QVERIFY(!pause->isEnabled());
    QVERIFY(!w.menuItem("mnuPause")->isEnabled());
    QCOMPARE(w.cmdEnde->text(), ende);
    QCOMPARE(w.menuItem("menuInfo(2)")->shortcut().toString(), info);
    QCOMPARE(w.menuItem("mnuStop(9)")->text().size(), 31);
    // Every status field lies inside the window, and the text field inside its frame.
    for (QLabel *l : {w.lblDatum, w.lblUhrzeit, w.lblSprecher, static_cast<QLabel *>(w.lblSprache),
                      w.lblZeichen, w.lblWorte, w.lblLesezeit})
        QVERIFY(w.centralWidget()->rect().contains(l->geometry()));
    QVERIFY(w.picAnzeige->rect().contains(w.txtAnzeige->geometry()));
    // The Stop button covers neither the text field nor a status field.
    const QRect field(w.picAnzeige->mapTo(w.centralWidget(), w.txtAnzeige->geometry().topLeft()),
                      w.txtAnzeige->size());
    QVERIFY(!w.cmdStop->geometry().intersects(field));
    QVERIFY(w.lblDatum->text().startsWith(' '));
    // A fixed border: no maximise button, no other size.
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.minimumSize(), w.maximumSize());
}

void TestMainWindow::marqueeFillsCaption()
{
    frmLesen w(Layout::Maxi);
    QCOMPARE(w.windowTitle(), QString());
    QVERIFY(w.tmrLaufschrift.isActive());
    QCOMPARE(w.tmrLaufschrift.interval(), 100);
    const QString full = w.Laufschrift_Text;
    QVERIFY(full.startsWith(QStringLiteral("  Vorkano VX 3.16    -  Das ultimative Vorleseprogramm!  -  ")));
    for (int i = 1; i <= 3; ++i) {
        w.tmrLaufschrift_Timer();
        QCOMPARE(w.windowTitle(), full.left(i));
    }
    for (int i = 3; i < full.size(); ++i)
        w.tmrLaufschrift_Timer();
    QCOMPARE(w.windowTitle(), full);
    QVERIFY(!w.tmrLaufschrift.isActive());
    QCOMPARE(w.Laufschrift_Pos, 1);
}

void TestMainWindow::charactersCountedAfterPaste()
{
    frmLesen w(Layout::Midi);
    w.txtAnzeige->setText(QString());
    QCOMPARE(w.lblZeichen->text(), QStringLiteral("0 Zeichen"));
    QString text;
    while (text.size() < 1234)
        text += QStringLiteral("Zeile mit Text\r\n");
    text.truncate(1234);
    QApplication::clipboard()->setText(RichTextBox::fromCrLf(text));
    w.txtAnzeige->paste();
    QCOMPARE(w.txtAnzeige->Text().size(), 1234);
    QCOMPARE(w.lblZeichen->text(), QStringLiteral("1234 Zeichen"));
    QCOMPARE(Lesetext, w.txtAnzeige->Text());
}

void TestMainWindow::typingRefreshesTextToRead()
{
    // Every change of the field makes its whole text the text to read, with the count beside it; a
    // text given for reading meanwhile (a test phrase, the clipboard) stays until the next change.
    frmLesen w(Layout::Midi);
    w.txtAnzeige->setText(QStringLiteral("Erster Absatz.\r\nZweiter"));
    w.txtAnzeige->setSelStart(int(w.txtAnzeige->TextLength()));
    QTest::keyClicks(w.txtAnzeige, QStringLiteral(" Satz"));
    QCOMPARE(Lesetext.text(), QStringLiteral("Erster Absatz.\r\nZweiter Satz"));
    QCOMPARE(w.lblZeichen->text(), QStringLiteral("Zeile 2 / 2")); // the key's release shows the line
    w.txtAnzeige->setSelText(QStringLiteral("!"));
    QCOMPARE(w.lblZeichen->text(), QStringLiteral("29 Zeichen"));
    Lesetext = QStringLiteral("Probe");
    QCOMPARE(Lesetext.text(), QStringLiteral("Probe"));
    QTest::keyClick(w.txtAnzeige, Qt::Key_Return);
    QTest::keyClick(w.txtAnzeige, Qt::Key_X);
    QCOMPARE(Lesetext.text(), QStringLiteral("Erster Absatz.\r\nZweiter Satz!\r\nx"));
}

void TestMainWindow::aboutLineCycles()
{
    frmLesen w(Layout::Mini);
    QCOMPARE(w.Timer3.interval(), 30000);
    const QString credit = w.lblCopyright->text();
    w.Timer3_Timer();
    QCOMPARE(w.lblCopyright->text(), frmLesen::websiteAddress());
    w.Timer3_Timer();
    QCOMPARE(w.lblCopyright->text(), frmLesen::contactAddress());
    w.Timer3_Timer();
    QCOMPARE(w.lblCopyright->text(), credit);
}

void TestMainWindow::exitButtonUnloadsAfterDelay()
{
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    QPointer<frmLesen> guard(w);
    w->cmdEnde->click();
    QVERIFY(w->Timer2.isActive());
    QCOMPARE(w->Timer2.interval(), 500);
    QVERIFY(guard); // not at once
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 5000);
}

void TestMainWindow::helpOpens_data()
{
    QTest::addColumn<bool>("withEsc");
    QTest::newRow("closed with Esc") << true;
    QTest::newRow("closed with its button") << false;
}

void TestMainWindow::helpOpens()
{
    QFETCH(bool, withEsc);
    frmLesen w(Layout::Maxi);
    w.show();
    w.menuItem("menuHilfe(1)")->trigger();
    QWidget *help = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowTitle().contains("Hilfe") && top->isVisible())
            help = top;
    QVERIFY(help);
    auto *close = help->findChild<QPushButton *>(QStringLiteral("cmdSchliessen"));
    QVERIFY(close);
    QVERIFY(close->isVisible());
    if (withEsc) {
        QApplication::setActiveWindow(help);
        QCOMPARE(QApplication::activeWindow(), help);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : help, Qt::Key_Escape);
    } else {
        QTest::mouseClick(close, Qt::LeftButton);
    }
    QTRY_VERIFY(!help->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

// The folder list is black: its folders must be drawn mostly in light colours to be seen.
void TestMainWindow::folderIconsShowOnBlack()
{
    frmLesen w(Layout::Midi);
    QListWidget *list = w.dirVerzeichnis;
    QVERIFY(list->count() > 0);
    for (int row : {0, list->count() - 1}) {
        const QImage img = list->item(row)->icon().pixmap(16, 16).toImage();
        int opaque = 0, light = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() < 128)
                    continue;
                ++opaque;
                if (c.lightness() > 128)
                    ++light;
            }
        QVERIFY2(opaque > 60, qPrintable(QString::number(opaque)));
        QVERIFY2(light * 2 > opaque, qPrintable(QStringLiteral("%1 of %2").arg(light).arg(opaque)));
    }
}

// The menus name their keys in German from the start, not only after the first file dialog.
void TestMainWindow::shortcutsInGermanFromTheStart()
{
    setUpApplication();
    frmLesen w(Layout::Maxi);
    QCOMPARE(w.menuItem("mnuDrucken")->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+D"));
}

void TestMainWindow::documentFontsDrawnInTheirMetricTwins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("twins"); // fonts of the same widths, either of which may be installed
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman")
                                     << QStringList{"Liberation Serif", "Nimbus Roman"};
    QTest::newRow("Arial") << QStringLiteral("Arial") << QStringList{"Liberation Sans", "Nimbus Sans"};
}

// The field's text in "Times New Roman" or "Arial" is drawn in a font of the same widths, as other programs
// on the desktop draw it, so a document wraps where it was written to wrap.
void TestMainWindow::documentFontsDrawnInTheirMetricTwins()
{
    QFETCH(QString, name);
    QFETCH(QStringList, twins);
    const QStringList installed = QFontDatabase::families();
    if (std::none_of(twins.begin(), twins.end(), [&](const QString &t) {
            return std::any_of(installed.begin(), installed.end(),
                               [&](const QString &f) { return f.startsWith(t); });
        }))
        QSKIP("none of the fonts of the same widths is installed");
    setUpApplication();
    const QString drawn = QFontInfo(QFont(name)).family();
    QVERIFY2(std::any_of(twins.begin(), twins.end(), [&](const QString &t) { return drawn.startsWith(t); }),
             qPrintable(drawn));
}

void TestMainWindow::windowFitsItsScreen_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("screenHeight"); // the smallest screen the layout is chosen for
    QTest::newRow("Maxi") << int(Layout::Maxi) << 768;
    QTest::newRow("Midi") << int(Layout::Midi) << 600;
    QTest::newRow("Mini") << int(Layout::Mini) << 480;
}

// The window with its title bar and borders (about 32 pixels) fits the height of the screens its layout is meant for.
void TestMainWindow::windowFitsItsScreen()
{
    QFETCH(int, layout);
    QFETCH(int, screenHeight);
    frmLesen w(static_cast<Layout>(layout));
    const int height = w.menuBar()->sizeHint().height() + w.centralWidget()->height();
    QVERIFY2(height + 32 <= screenHeight, qPrintable(QString::number(height)));
    // Nothing lies below the client area.
    for (QWidget *child : {static_cast<QWidget *>(w.picAnzeige), static_cast<QWidget *>(w.filDatei),
                           static_cast<QWidget *>(w.dirVerzeichnis)})
        QVERIFY(w.centralWidget()->rect().contains(child->geometry()));
}
