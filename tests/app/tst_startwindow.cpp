#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "../reading/windowtest.h"
#include "app/frmlesen.h"
#include "app/frmstart.h"
#include "app/globals.h"
#include "app/gradient.h"
#include "app/startup.h"

using namespace vk;

class TestStartWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void preselection_data();
    void preselection();
    void fallBack_data();
    void fallBack();
    void timerRestartsOnEveryChoice();
    void titleClickShowsMainWindowAtOnce();
    void gradientOutsideTable();
    void secondInstanceEndsWithoutWindow();
    void staleSocketDoesNotBlock();
    void titlesAsTheWindowsSetThem();

private:
    WindowTestEnvironment m_env;
};

void TestStartWindow::initTestCase()
{
    // An empty system folder and no installers on PATH: the check runs and skips every installer.
    // Settings and the kept text live in temporary folders; the exit dialog is cancelled.
    m_env.setUp();
}

void TestStartWindow::preselection_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("layout");
    QTest::newRow("640") << 640 << "Mini";
    QTest::newRow("799") << 799 << "Mini";
    QTest::newRow("800") << 800 << "Midi";
    QTest::newRow("900") << 900 << "Midi";
    QTest::newRow("1023") << 1023 << "Midi";
    QTest::newRow("1024") << 1024 << "Maxi";
    QTest::newRow("1920") << 1920 << "Maxi";
}

// The mean brightness (0..255) of a widget as drawn.
static int meanGrey(QWidget *w)
{
    const QImage image = w->grab().toImage();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return int(sum / qMax(1, image.width() * image.height()));
}

static QString flagged()
{
    QStringList on;
    if (Aufloesung_Mini)
        on << "Mini";
    if (Aufloesung_Midi)
        on << "Midi";
    if (Aufloesung_Maxi)
        on << "Maxi";
    return on.join(',');
}

void TestStartWindow::preselection()
{
    QFETCH(int, width);
    QFETCH(QString, layout);
    frmStart::setScreenWidthForTesting(width);
    frmStart start;
    start.Form_Load();
    QCOMPARE(flagged(), layout);
    // The preselection picks a layout that fits, so no button is disabled.
    QVERIFY(start.opt640->isEnabled() && start.opt800->isEnabled() && start.opt1024->isEnabled());
    // The preselected button is shown checked, and plainly apart from the other two.
    QPushButton *buttons[] = {start.opt640, start.opt800, start.opt1024};
    const int chosen = layout == "Mini" ? 0 : layout == "Midi" ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons[i]->isChecked(), i == chosen);
        if (i != chosen)
            QVERIFY2(qAbs(meanGrey(buttons[i]) - meanGrey(buttons[chosen])) > 80,
                     qPrintable(
                         QString("%1 against %2").arg(meanGrey(buttons[i])).arg(meanGrey(buttons[chosen]))));
    }
    QCOMPARE(start.lblVersion->text(), QStringLiteral("Version 3.16"));
    start.Timer2.stop();
}

void TestStartWindow::fallBack_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("enabled"); // Mini, Midi, Maxi as 1/0
    QTest::newRow("900 Maxi") << 900 << "Maxi"
                              << "Midi"
                              << "110";
    QTest::newRow("700 Maxi") << 700 << "Maxi"
                              << "Mini"
                              << "100";
    QTest::newRow("700 Midi") << 700 << "Midi"
                              << "Mini"
                              << "100";
    QTest::newRow("1024 Mini") << 1024 << "Mini"
                               << "Mini"
                               << "111";
    QTest::newRow("1280 Midi") << 1280 << "Midi"
                               << "Midi"
                               << "111";
}

void TestStartWindow::fallBack()
{
    QFETCH(int, width);
    QFETCH(QString, click);
    QFETCH(QString, layout);
    QFETCH(QString, enabled);
    frmStart::setScreenWidthForTesting(width);
    frmStart start;
    start.Form_Load();
    QPushButton *b = click == "Mini" ? start.opt640 : click == "Midi" ? start.opt800 : start.opt1024;
    b->click();
    QCOMPARE(flagged(), layout);
    QVERIFY(b->isChecked()); // the clicked button stays shown as chosen
    const QString state = QString("%1%2%3")
                              .arg(int(start.opt640->isEnabled()))
                              .arg(int(start.opt800->isEnabled()))
                              .arg(int(start.opt1024->isEnabled()));
    QCOMPARE(state, enabled);
    start.Timer2.stop();
}

void TestStartWindow::timerRestartsOnEveryChoice()
{
    frmStart::setScreenWidthForTesting(1280);
    frmStart start;
    QVERIFY(start.Timer2.isActive()); // runs from creation on
    QCOMPARE(start.Timer2.interval(), 6000);
    start.Form_Load();
    QTest::qWait(1200);
    const int before = start.Timer2.remainingTime();
    start.opt800->click();
    QVERIFY(start.Timer2.isActive());
    QVERIFY(start.Timer2.remainingTime() > before);
    QVERIFY(!activeMainWindow());
    start.Timer2.stop();
}

void TestStartWindow::titleClickShowsMainWindowAtOnce()
{
    frmStart::setScreenWidthForTesting(900);
    auto *start = new frmStart;
    start->Form_Load();
    start->show();
    QTest::mouseClick(start->Label1, Qt::LeftButton);
    frmLesen *main = activeMainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!start->isVisible());
    QVERIFY(main->Vorkanoaufloesung);
    QCOMPARE(main->layout(), Layout::Midi);
    QVERIFY(!start->Timer2.isActive());
    main->close(); // unloads the start window too
    QTRY_VERIFY(!activeMainWindow());
}

void TestStartWindow::gradientOutsideTable()
{
    QImage img(50, 256, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter p(&img);
    QVERIFY(!Gradient(p, img.rect(), 0x123456, true));
    QVERIFY(Gradient(p, img.rect(), 0xFFFFFF, true));
    p.end();
    QCOMPARE(QColor(img.pixel(10, 255)), QColor(Qt::white)); // brightest at the bottom
    QVERIFY(qGray(img.pixel(10, 0)) < 8);                    // black at the top
    QCOMPARE(*gradientBand(0x0000FF, 0), QColor(255, 0, 0)); // "Rot" fades the red channel
}

void TestStartWindow::secondInstanceEndsWithoutWindow()
{
    // A running instance (our server) answers; a second program start must end at once.
    const QString name = QStringLiteral("vorkano-test-%1").arg(QCoreApplication::applicationPid());
    qputenv("VORKANO_INSTANCE_NAME", name.toUtf8());
    QLocalServer server;
    QVERIFY(server.listen(instanceServerName()));
    int activations = 0;
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *c = server.nextPendingConnection();
        connect(c, &QLocalSocket::readyRead, c, [&activations, c] {
            if (c->readAll().contains("activate")) {
                ++activations;
                c->write("ok\n");
            }
        });
    });
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(VORKANO_EXE, {});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(activations, 1);
    qunsetenv("VORKANO_INSTANCE_NAME");
}

void TestStartWindow::staleSocketDoesNotBlock()
{
    // A socket file left by a crashed run: the next start must listen anyway and keep running.
    const QString name = QStringLiteral("vorkano-stale-%1").arg(QCoreApplication::applicationPid());
    {
        qputenv("VORKANO_INSTANCE_NAME", name.toUtf8());
        QLocalServer leftover;
        QVERIFY(leftover.listen(instanceServerName()));
        qunsetenv("VORKANO_INSTANCE_NAME");
        const QString path = leftover.fullServerName();
        leftover.close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly)); // a plain file where the socket was
    }
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VORKANO_INSTANCE_NAME", name);
    first.setProcessEnvironment(env);
    first.start(VORKANO_EXE, {});
    QVERIFY(first.waitForStarted());
    qputenv("VORKANO_INSTANCE_NAME", name.toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(activateRunningInstance(), 15000);
    qunsetenv("VORKANO_INSTANCE_NAME");
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

void TestStartWindow::titlesAsTheWindowsSetThem()
{
    setUpApplication();
    // No display name is appended to the captions.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    // The start window's title fits inside its border with the fonts that stand in.
    frmStart start;
    const QFontMetrics title(start.Label1->font());
    QVERIFY(title.horizontalAdvance(QStringLiteral("Vorkano VX")) <= start.Label1->contentsRect().width());
    QVERIFY(title.horizontalAdvance(QStringLiteral("ultimativ ...")) <= start.Label1->contentsRect().width());

    // The main window's empty caption is an empty title bar, not the program's name; the marquee then
    // shows exactly its text.
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (w->windowTitle().isEmpty())
        QCOMPARE(w->windowHandle()->title().trimmed(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), w->Laufschrift_Text, 20000);
    QCOMPARE(w->windowHandle()->title(), w->Laufschrift_Text);
    WindowTestEnvironment::closeWindow(w);
}

QTEST_MAIN(TestStartWindow)
#include "tst_startwindow.moc"
