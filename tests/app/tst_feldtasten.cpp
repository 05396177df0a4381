// The edit keys pressed in the text field: each runs its menu item of "&Bearbeiten" (plain text to the
// clipboard and counted, Shift+Del empties the clipboard, Ctrl+Y deletes the selection) instead of the
// field's own binding, whether the window's shortcut can fire or not; undo stays the field's.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTextCursor>
#include <QtTest>

#include "app/feldtasten.h"
#include "app/frmlesen.h"
#include "platform/cmdialog.h"
#include "platform/field/richtextbox.h"

#include "../reading/windowtest.h"

using namespace vk;

class TestFeldtasten : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_env.setUp(&m_boxes); }
    void init()
    {
        m_boxes.clear();
        WindowTestEnvironment::resetOptions();
        QApplication::clipboard()->clear();
    }
    void cleanup()
    {
        delete m_other;
        m_other = nullptr;
        WindowTestEnvironment::closeWindow(m_window);
    }

    void keyTable_data();
    void keyTable();
    void keysRunTheirItems_data();
    void keysRunTheirItems();
    void disabledItemTakesTheKeyFromTheField();
    void undoStaysTheFields();
    void pasteTakesEachLineEndOnce_data();
    void pasteTakesEachLineEndOnce();
    void formatUndoLeavesNothingToCut_data();
    void formatUndoLeavesNothingToCut();

private:
    // A window whose field holds "Eins zwei drei" with "zwei" in bold, the field focused; `active`
    // false leaves another window active, so the window's shortcuts cannot fire.
    // Null when the window to be active did not become so.
    frmLesen *makeWindow(bool active);
    WindowTestEnvironment m_env;
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
    QWidget *m_other = nullptr;
};

frmLesen *TestFeldtasten::makeWindow(bool active)
{
    m_window = new frmLesen(Layout::Maxi);
    m_window->show();
    WindowTestEnvironment::waitForGreeting(m_window);
    RichTextBox *field = m_window->txtAnzeige;
    field->setText(QStringLiteral("Eins zwei drei"));
    QTextCursor c(field->document());
    c.setPosition(5);
    c.setPosition(9, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);
    QWidget *front = m_window;
    if (!active) {
        m_other = new QWidget;
        m_other->show();
        front = m_other;
    }
    QApplication::setActiveWindow(front);
    // The keys go to whichever window is active: no window, no test.
    if (!QTest::qWaitForWindowActive(front))
        return nullptr;
    field->setFocus();
    return m_window;
}

void TestFeldtasten::keyTable_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("item");
    QTest::newRow("Shift+Del") << int(Qt::ShiftModifier) << int(Qt::Key_Delete)
                               << "mnuLoeschen_der_Zwischenablage";
    QTest::newRow("Shift+Del, keypad") << int(Qt::ShiftModifier | Qt::KeypadModifier) << int(Qt::Key_Delete)
                                       << "mnuLoeschen_der_Zwischenablage";
    QTest::newRow("Ctrl+X") << int(Qt::ControlModifier) << int(Qt::Key_X) << "MenuBearbeiten(1)";
    QTest::newRow("Ctrl+C") << int(Qt::ControlModifier) << int(Qt::Key_C) << "MenuBearbeiten(2)";
    QTest::newRow("Ctrl+V") << int(Qt::ControlModifier) << int(Qt::Key_V) << "MenuBearbeiten(3)";
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y) << "MenuBearbeiten(4)";
    QTest::newRow("Ctrl+A") << int(Qt::ControlModifier) << int(Qt::Key_A) << "Menuauswaehlen(5)";
    QTest::newRow("Del stays the field's") << 0 << int(Qt::Key_Delete) << "";
    QTest::newRow("Ctrl+Z stays the field's") << int(Qt::ControlModifier) << int(Qt::Key_Z) << "";
    QTest::newRow("Ctrl+Shift+C") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_C) << "";
    QTest::newRow("plain c") << 0 << int(Qt::Key_C) << "";
}

void TestFeldtasten::keyTable()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(QString, item);
    QCOMPARE(fieldKeyMenuItem(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))), item);
}

void TestFeldtasten::keysRunTheirItems_data()
{
    QTest::addColumn<bool>("active");
    QTest::newRow("window active: its shortcut") << true;
    QTest::newRow("another window active") << false;
}

void TestFeldtasten::keysRunTheirItems()
{
    QFETCH(bool, active);
    frmLesen *w = makeWindow(active);
    QVERIFY(w);
    RichTextBox *field = w->txtAnzeige;
    QClipboard *clipboard = QApplication::clipboard();

    // Ctrl+C: plain text only, and the clipboard's words counted.
    field->setSelStart(5);
    field->setSelLength(9);
    w->lblWorte->setText(QStringLiteral("Worte"));
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("zwei drei"));
    QCOMPARE(clipboard->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(w->lblWorte->text(), QStringLiteral("2"));
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei"));

    // Ctrl+X: the same, and the selection is gone.
    field->setSelStart(0);
    field->setSelLength(9);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("Eins zwei"));
    QCOMPARE(clipboard->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(w->lblWorte->text(), QStringLiteral("2"));
    QCOMPARE(field->Text(), QStringLiteral(" drei"));

    // Ctrl+V: the clipboard's text at the caret.
    field->setSelStart(5);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral(" dreiEins zwei"));

    // Ctrl+Y: "&Löschen" deletes the selection.
    field->setSelStart(0);
    field->setSelLength(5);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei"));

    // Ctrl+A: everything selected.
    field->setSelStart(3);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->SelText(), QStringLiteral("Eins zwei"));

    // Shift+Del: the clipboard is emptied and counted; the field keeps its text and selection.
    QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(clipboard->text().isEmpty());
    QCOMPARE(w->lblWorte->text(), QStringLiteral("0"));
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei"));
    QVERIFY(!w->menuItem(QStringLiteral("mnuZur_Zwischenablage_hinzufuegen"))->isEnabled());
}

void TestFeldtasten::disabledItemTakesTheKeyFromTheField()
{
    // With nothing selected "&Löschen" is disabled: Ctrl+Y does nothing, not the field's redo; with an
    // empty clipboard Shift+Del does nothing either (the field would cut).
    frmLesen *w = makeWindow(true);
    QVERIFY(w);
    RichTextBox *field = w->txtAnzeige;
    field->setSelStart(14);
    QTest::keyClicks(field, QStringLiteral("!"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei"));
    QVERIFY(!w->menuItem(QStringLiteral("MenuBearbeiten(4)"))->isEnabled());
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei"));

    field->setSelStart(0);
    field->setSelLength(4);
    QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei"));
    QVERIFY(QApplication::clipboard()->text().isEmpty());
}

void TestFeldtasten::undoStaysTheFields()
{
    frmLesen *w = makeWindow(true);
    QVERIFY(w);
    RichTextBox *field = w->txtAnzeige;
    field->setSelStart(14);
    QTest::keyClicks(field, QStringLiteral(" vier"));
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei vier"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei"));
}

void TestFeldtasten::pasteTakesEachLineEndOnce_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("CR LF, as Windows programs put it") << QStringLiteral("Eins\r\nZwei\r\nDrei");
    QTest::newRow("LF") << QStringLiteral("Eins\nZwei\nDrei");
    QTest::newRow("CR") << QStringLiteral("Eins\rZwei\rDrei");
}

void TestFeldtasten::pasteTakesEachLineEndOnce()
{
    QFETCH(QString, clipboard);
    frmLesen *w = makeWindow(true);
    QVERIFY(w);
    RichTextBox *field = w->txtAnzeige;
    field->setText(QString());
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->Text(), QStringLiteral("Eins\r\nZwei\r\nDrei"));
    field->setSelStart(0);
    w->Zeilennummer();
    QCOMPARE(w->lblZeichen->text(), QStringLiteral("Zeile 1 / 3"));
}

void TestFeldtasten::formatUndoLeavesNothingToCut_data()
{
    QTest::addColumn<bool>("redo"); // the change is done again after the undo
    QTest::addColumn<int>("key");   // then pressed with nothing selected
    QTest::newRow("undo, Ctrl+X") << false << int(Qt::Key_X);
    QTest::newRow("undo, Ctrl+C") << false << int(Qt::Key_C);
    QTest::newRow("redo, Ctrl+X") << true << int(Qt::Key_X);
}

void TestFeldtasten::formatUndoLeavesNothingToCut()
{
    // An undo or redo that changes only formats drops the selection without Qt saying so: the items
    // that need one follow all the same, and the keys leave the clipboard alone.
    QFETCH(bool, redo);
    QFETCH(int, key);
    frmLesen *w = makeWindow(true);
    QVERIFY(w);
    RichTextBox *field = w->txtAnzeige;
    QApplication::clipboard()->setText(QStringLiteral("ClipAlt"));
    field->setSelStart(10);
    field->setSelLength(4); // "drei", the caret at its end as after a double click
    QVERIFY(w->menuItem(QStringLiteral("MenuBearbeiten(1)"))->isEnabled());
    // Ctrl+F and Esc: the text takes the font as it was, the selection the dialog's colour.
    CommonDialog::setAnswerForTesting([](CommonDialog::Kind, CommonDialog &) { return false; });
    w->Fontset_aufrufen();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    if (redo)
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->SelLength(), 0);
    for (const char *item : {"MenuBearbeiten(1)", "MenuBearbeiten(2)", "MenuBearbeiten(4)"})
        QVERIFY2(!w->menuItem(QString::fromLatin1(item))->isEnabled(), item);
    QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ClipAlt"));
    QCOMPARE(field->Text(), QStringLiteral("Eins zwei drei"));
    // Nor does the item itself, should its state ever lag behind the selection.
    QAction *item = w->menuItem(key == Qt::Key_X ? QStringLiteral("MenuBearbeiten(1)")
                                                 : QStringLiteral("MenuBearbeiten(2)"));
    item->setEnabled(true);
    item->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ClipAlt"));
}

QTEST_MAIN(TestFeldtasten)
#include "tst_feldtasten.moc"
