#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include "platform/msgbox.h"

using namespace vk;

class TestMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void linesStayWhole_data();
    void linesStayWhole();
};

void TestMsgBox::linesStayWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("clipboard hint") << QStringLiteral(
        "Die Zwischenablage enthält im Moment keinen Text, zu dem Sie etwas \r\n"
        "hinzufügen können. Bitte kopieren Sie zunächst Text in die Zwischenablage.\r\n"
        "Dann können Sie mit dieser Funktion deren Inhalt beliebig erweitern. \r\n");
    QTest::newRow("one short line") << QStringLiteral("Pause!");
}

// A message written line by line shows each of its lines on one line of the box.
void TestMsgBox::linesStayWhole()
{
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Vorkano"), text, QMessageBox::Ok);
    keepLinesWhole(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
    QVERIFY(box.width() <= box.screen()->availableGeometry().width());
}

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
