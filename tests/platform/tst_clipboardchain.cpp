/*
 * Checks the clipboard viewer chain at two levels: chainRule() as a table of single decisions,
 * then whole chains of ClipboardViewer objects joined to one ClipboardChain. In the chain tests
 * the viewers append their names to a shared log, so the order in the log is the path a notice
 * took. Joining produces a notice of its own, which is why the log is cleared between the setup
 * and the change under test. The last test lets the real clipboard start the notice instead of
 * calling clipboardChanged().
 */
#include "platform/clipboardchain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace vk;

namespace
{
// Viewers that write their name into one log when they hear of a clipboard change.
struct Member {
    // The callback holds a reference to the log but its own copy of the name. Declare the chain
    // and the log before the members, so that the members are destroyed first.
    Member(ClipboardChain &chain, QStringList &log, const QString &name)
        : viewer(chain, [&log, name] { log << name; })
    {
    }
    ClipboardViewer viewer;
};
} // namespace

class TestClipboardChain : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void noticesRunFromNewestToOldest();
    void leavingClosesTheGap_data();
    void leavingClosesTheGap();
    void memberThatGoesAwayLeaves();
    void fedByTheClipboard();
};

void TestClipboardChain::rule_data()
{
    QTest::addColumn<unsigned>("message");
    QTest::addColumn<quintptr>("next");
    QTest::addColumn<quintptr>("wParam");
    QTest::addColumn<quintptr>("lParam");
    QTest::addColumn<quintptr>("newNext");
    QTest::addColumn<bool>("passOn");
    // The leaving viewer (wParam 5) is my successor (next 5), so its successor 7 becomes mine and
    // the message ends here.
    QTest::newRow("change: my successor leaves")
        << WM_CHANGECBCHAIN << quintptr(5) << quintptr(5) << quintptr(7) << quintptr(7) << false;
    QTest::newRow("change: my last successor leaves")
        << WM_CHANGECBCHAIN << quintptr(5) << quintptr(5) << quintptr(0) << quintptr(0) << false;
    QTest::newRow("change: another leaves")
        << WM_CHANGECBCHAIN << quintptr(5) << quintptr(3) << quintptr(9) << quintptr(5) << true;
    QTest::newRow("change: another leaves, I am last")
        << WM_CHANGECBCHAIN << quintptr(0) << quintptr(3) << quintptr(9) << quintptr(0) << false;
    QTest::newRow("draw: pass on") << WM_DRAWCLIPBOARD << quintptr(5) << quintptr(0) << quintptr(0)
                                   << quintptr(5) << true;
    QTest::newRow("draw: I am last") << WM_DRAWCLIPBOARD << quintptr(0) << quintptr(0) << quintptr(0)
                                     << quintptr(0) << false;
    // wParam equals next here, as in the first row, so only the check of the message itself keeps
    // next at 5.
    QTest::newRow("other message") << 0x0010u << quintptr(5) << quintptr(5) << quintptr(7) << quintptr(5)
                                   << false;
}

void TestClipboardChain::rule()
{
    QFETCH(unsigned, message);
    QFETCH(quintptr, next);
    QFETCH(quintptr, wParam);
    QFETCH(quintptr, lParam);
    QFETCH(quintptr, newNext);
    QFETCH(bool, passOn);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(chainRule(message, next, wParam, lParam), (ChainStep{newNext, passOn}));
}

void TestClipboardChain::noticesRunFromNewestToOldest()
{
    ClipboardChain chain;
    QStringList log;
    Member a(chain, log, "A"), b(chain, log, "B"), c(chain, log, "C");
    // Joining reports the clipboard to the newcomer alone.
    for (Member *m : {&a, &b, &c})
        m->viewer.Clipboard_Ueberwachung_starten();
    QCOMPARE(log, QStringList({"A", "B", "C"}));
    // A newcomer goes to the front: C joined last and points to B, while A joined first and has no
    // successor.
    QCOMPARE(c.viewer.Naechster_Viewer, b.viewer.handle());
    QCOMPARE(a.viewer.Naechster_Viewer, ViewerHandle(0));
    log.clear();
    chain.clipboardChanged();
    QCOMPARE(log, QStringList({"C", "B", "A"}));
}

void TestClipboardChain::leavingClosesTheGap_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("newest (first) leaves") << "C" << QStringList({"B", "A"});
    QTest::newRow("middle leaves") << "B" << QStringList({"C", "A"});
    // The chain is C, B, A. C's successor is B, so C passes the notice on; B's successor is A, so
    // B takes over 0.
    QTest::newRow("oldest leaves, passed on unchanged") << "A" << QStringList({"C", "B"});
}

void TestClipboardChain::leavingClosesTheGap()
{
    QFETCH(QString, leaving);
    QFETCH(QStringList, heard);
    ClipboardChain chain;
    QStringList log;
    Member a(chain, log, "A"), b(chain, log, "B"), c(chain, log, "C");
    for (Member *m : {&a, &b, &c})
        m->viewer.Clipboard_Ueberwachung_starten();
    Member *gone = leaving == "A" ? &a : leaving == "B" ? &b : &c;
    gone->viewer.Clipboard_Ueberwachung_beenden();
    QVERIFY(!gone->viewer.joined());
    log.clear();
    chain.clipboardChanged();
    QCOMPARE(log, heard);
    // The rest leave too; the chain is empty then.
    for (Member *m : {&a, &b, &c})
        m->viewer.Clipboard_Ueberwachung_beenden();
    // The loop also covers the viewer that left earlier, so leaving twice must do no harm.
    QCOMPARE(chain.GetClipboardViewer(), ViewerHandle(0));
    log.clear();
    chain.clipboardChanged();
    QVERIFY(log.isEmpty());
}

// B goes out of scope without leaving by itself, so its destructor has to take it out of the
// chain; otherwise the notice would go to a destroyed viewer.
void TestClipboardChain::memberThatGoesAwayLeaves()
{
    ClipboardChain chain;
    QStringList log;
    Member a(chain, log, "A");
    a.viewer.Clipboard_Ueberwachung_starten();
    {
        Member b(chain, log, "B");
        b.viewer.Clipboard_Ueberwachung_starten();
        b.viewer.Clipboard_Ueberwachung_starten(); // joins once only: no circle
    }
    log.clear();
    chain.clipboardChanged();
    QCOMPARE(log, QStringList({"A"}));
}

void TestClipboardChain::fedByTheClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ClipboardChain chain(clipboard);
    QStringList log;
    Member a(chain, log, "A");
    a.viewer.Clipboard_Ueberwachung_starten();
    log.clear();
    clipboard->setText(QStringLiteral("kopiert"));
    // The clipboard's signal may come through the event loop, so the log is polled, not read once.
    QTRY_COMPARE(log, QStringList({"A"}));
}

QTEST_MAIN(TestClipboardChain)
#include "tst_clipboardchain.moc"
