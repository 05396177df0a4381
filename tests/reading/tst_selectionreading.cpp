// "A&uswahl lesen" reads the selection as it stands now, however it was made: the field's mouse move
// comes before the field updates its selection, so the buffer follows every selection change too.

#include <QAction>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"

#include "windowtest.h"

using namespace vk;

namespace
{
const QString kText = QStringLiteral("Absatz eins.\r\nAbsatz zwei.");
}

class TestSelectionReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsCurrentSelection_data();
    void readsCurrentSelection();

private:
    WindowTestEnvironment m_env;
    frmLesen *m_window = nullptr;
};

void TestSelectionReading::initTestCase()
{
    m_env.setUp();
}

void TestSelectionReading::init()
{
    WindowTestEnvironment::resetOptions();
}

void TestSelectionReading::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

void TestSelectionReading::readsCurrentSelection_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("keyboard") << "keyboard" << "Absatz zwei.";
    QTest::newRow("mouse") << "mouse" << "Absatz zwei.";
    QTest::newRow("select all") << "all" << kText;
}

void TestSelectionReading::readsCurrentSelection()
{
    QFETCH(QString, how);
    QFETCH(QString, spoken);
    frmLesen *w = m_window = new frmLesen(Layout::Maxi);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    WindowTestEnvironment::waitForGreeting(w);
    RichTextBox *f = w->txtAnzeige;
    f->setText(kText);
    f->setFocus();
    // An earlier selection: paragraph 1.
    f->setSelStart(0);
    f->setSelLength(12);
    Markierter_Text = f->SelText(); // as a mouse move over the field leaves it

    if (how == QLatin1String("keyboard")) {
        f->setSelStart(14);
        QTest::keyClick(f, Qt::Key_End, Qt::ShiftModifier);
    } else if (how == QLatin1String("mouse")) {
        QTextCursor c = f->textCursor();
        c.setPosition(f->toDocPos(14));
        const QPoint from = f->cursorRect(c).center();
        c.movePosition(QTextCursor::End);
        const QPoint to = f->cursorRect(c).center() + QPoint(2, 0);
        // A click, then a shift click: the mouse selects without a move over the field after it.
        QTest::mouseClick(f->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseClick(f->viewport(), Qt::LeftButton, Qt::ShiftModifier, to);
    } else {
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    }
    QCOMPARE(f->SelText(), spoken);

    Requests r;
    r.watch(w->peedy);
    w->MenuMain_Click(2); // the item states as when the menu opens
    QAction *item = w->menuItem("mnuMarkierung_lesen(6)");
    QVERIFY(item->isEnabled());
    item->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 1, 10000);
    QCOMPARE(r.spoken().first(), spoken);
    // Afterwards the buffer holds the whole text until the selection changes.
    QCOMPARE(Markierter_Text, kText);
}

QTEST_MAIN(TestSelectionReading)
#include "tst_selectionreading.moc"
