// Countdown reading, reading the selection, the text before or after the caret and the clipboard, and
// the quotes appended to the clipboard, driven through the window with real (silent) speech.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/settingsstore.h"
#include "reading/countdownlesen.h"
#include "reading/optionen.h"
#include "reading/text/clipboardtext.h"
#include "reading/text/speaking.h"

#include "windowtest.h"

using namespace vk;

namespace
{

// Drives the main window through its menu items and toolbar buttons and checks what the characters
// are asked to say, what stays in the field and which message boxes appear. Window tests follow
// one order: makeWindow opens a window that has finished greeting, a Requests recorder is
// attached, a command is triggered, and the results are polled because speech runs in the event
// loop. The message box list and the window pointer are shared by the tests and tidied around each
// one. The RTF clipboard tests open no window and call ClipboardAppendRTF directly.
const QString kEnde = QStringLiteral("Ende des Dokumentes erreicht!");

} // namespace

class TestCountdown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void countdownDeletesReadParagraphs();
    void countdownReadsAll_data();
    void countdownReadsAll();
    void countdownOnEmptyField();
    void textEmptiedWhileCountdownRuns();
    void stopEndsCountdown();
    void clipboardThreeCharacterRule_data();
    void clipboardThreeCharacterRule();
    void clipboardLayouts_data();
    void clipboardLayouts();
    void caretAtStart();
    void readFromAndBeforeCaret();
    void readSelection();
    void quotesRunOn();
    void clipboardAppendRtfStaysInsideDocument();
    void clipboardAppendRtfWritesTextAsTheWriter_data();
    void clipboardAppendRtfWritesTextAsTheWriter();

private:
    // Stores the new window in m_window, which is how cleanup finds it. A test therefore calls
    // this once; a second call would lose the first window.
    frmLesen *makeWindow(const QString &text, Layout layout = Layout::Maxi);
    WindowTestEnvironment m_env;
    // The environment gets the address of this list in initTestCase, so the list has to live as
    // long as the test object. Tests read it to see which boxes came up and how many.
    QList<MsgBoxCall> m_boxes;
    frmLesen *m_window = nullptr;
};

void TestCountdown::initTestCase()
{
    m_env.setUp(&m_boxes);
}

// Qt Test runs this before every test function and before every data row, so a box count such as 1
// refers to the current row alone.
void TestCountdown::init()
{
    m_boxes.clear();
    WindowTestEnvironment::resetOptions();
}

// A failed QVERIFY or QCOMPARE returns from the test function at once. Closing the window here,
// not at the end of each test, makes sure it goes in that case too.
void TestCountdown::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

// The wait comes last so that a recorder attached by the caller starts with an empty log;
// otherwise requests from the start of the window would mix with those of the tested command.
frmLesen *TestCountdown::makeWindow(const QString &text, Layout layout)
{
    m_window = new frmLesen(layout);
    m_window->Timer5.stop(); // the restore one second after the load would move the caret
    m_window->show();
    m_window->txtAnzeige->setText(text);
    WindowTestEnvironment::waitUntilQuiet(m_window); // the greeting Show of the speaker
    return m_window;
}

// Follows one countdown step by step. The text has three paragraphs, the middle one empty, so two
// requests are expected: "Eins", then " Zwei" once "Eins" has been deleted.
void TestCountdown::countdownDeletesReadParagraphs()
{
    const QString text = QStringLiteral("Eins\r\n\r\nZwei");
    frmLesen *w = makeWindow(text);
    w->txtAnzeige->setSelStart(text.size()); // the countdown starts at the beginning all the same
    Requests r;
    r.watch(w->peedy);
    // The checks that follow do not wait: the first paragraph is chosen and selected, and the
    // field and the pause item are disabled, before trigger() returns.
    w->menuItem("mnuCountdownlesefunktion")->trigger();
    QVERIFY(w->countdownlesen->isRunning());
    QVERIFY(!w->txtAnzeige->isEnabled());
    QVERIFY(!w->menuItem("mnuPause")->isEnabled());
    QCOMPARE(w->Text1, QStringLiteral("Eins"));
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelText(), QStringLiteral("Eins"));
    // The words of the field are counted once the paragraph is heard.
    w->lblWorte->setText(QStringLiteral("Worte"));
    // The count is 2 because it covers the whole field, where "Eins" and "Zwei" both still stand.
    // The placeholder put into the label just before shows that the number is written anew.
    QTRY_COMPARE_WITH_TIMEOUT(w->lblWorte->text(), QStringLiteral("2"), 10000);

    // Next step: "Eins" is gone, the empty paragraph skipped, " Zwei" read with everything selected.
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 2, 20000);
    QCOMPARE(w->Text1, QStringLiteral(" Zwei"));
    // Just the four letters of "Eins" are gone. Both line ends are still in the field and in the
    // selection, while the spoken text has a single blank in their place.
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("\r\n\r\nZwei"));
    QCOMPARE(w->txtAnzeige->SelText(), w->txtAnzeige->Text());
    QVERIFY(!w->txtAnzeige->isEnabled());
    // With "Eins" deleted, one word is left to count, so the label drops from 2 to 1.
    QTRY_COMPARE_WITH_TIMEOUT(w->lblWorte->text(), QStringLiteral("1"), 10000);

    QTRY_VERIFY_WITH_TIMEOUT(!w->countdownlesen->isRunning(), 20000);
    QCOMPARE(r.spoken(), (QStringList{"Eins", " Zwei"}));
    QCOMPARE(w->txtAnzeige->Text(), QString());
    QVERIFY(w->txtAnzeige->isEnabled());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, kEnde);
    QCOMPARE(m_boxes.first().icon, QMessageBox::Information);
}

// Each row gives a field text and the full list of requests expected from it. A paragraph without
// words, whether dashes, blanks or nothing at all, adds no request of its own.
void TestCountdown::countdownReadsAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spoken");
    // The dashes are skipped without being spoken, yet "Eins" still comes with the leading blank
    // of a paragraph that is not the first.
    QTest::newRow("paragraph without words first") << "- - -\r\nEins" << QStringList{" Eins"};
    // After "Eins" nothing with words is left, so the countdown has to end there and must not ask
    // for empty speech for the remaining lines.
    QTest::newRow("trailing empty lines") << "Eins\r\n\r\n\r\n" << QStringList{"Eins"};
    QTest::newRow("trailing blanks") << "Eins\r\n   " << QStringList{"Eins"};
    QTest::newRow("two paragraphs") << "Eins\r\nZwei" << QStringList{"Eins", " Zwei"};
}

void TestCountdown::countdownReadsAll()
{
    QFETCH(QString, text);
    QFETCH(QStringList, spoken);
    frmLesen *w = makeWindow(text);
    Requests r;
    r.watch(w->peedy);
    w->menuItem("mnuCountdownlesefunktion")->trigger();
    // The countdown ends right after the last paragraph, with the end message.
    QTRY_VERIFY_WITH_TIMEOUT(!w->countdownlesen->isRunning(), 30000);
    // Comparing the whole list catches a paragraph that is missing, doubled or out of order, which
    // a check of the last request would not.
    QCOMPARE(r.spoken(), spoken);
    QCOMPARE(w->txtAnzeige->Text(), QString());
    QVERIFY(w->txtAnzeige->isEnabled());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, kEnde);
}

// With nothing to read, the command is over before trigger() returns: the end message has been
// shown, the field is enabled and no countdown is running.
void TestCountdown::countdownOnEmptyField()
{
    frmLesen *w = makeWindow(QString());
    Requests r;
    r.watch(w->peedy);
    w->toolbarButton("Countdown")->trigger();
    QVERIFY(!w->countdownlesen->isRunning());
    QVERIFY(w->txtAnzeige->isEnabled());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, kEnde);
    // Gives a delayed step time to show itself. After 300 ms there must still be no speech and no
    // second end message.
    QTest::qWait(300);
    QCOMPARE(r.spoken(), QStringList());
    QCOMPARE(m_boxes.size(), 1);
}

void TestCountdown::textEmptiedWhileCountdownRuns()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins zwei drei vier fünf.\r\nSechs.\r\nSieben."));
    Requests r;
    r.watch(w->peedy);
    w->menuItem("mnuCountdownlesefunktion")->trigger();
    // The field may be emptied only once the first paragraph is being heard; then the countdown
    // has two more paragraphs ahead when its text disappears.
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    w->txtAnzeige->setText(QString()); // e.g. the toolbar key "Neu"
    QTRY_VERIFY_WITH_TIMEOUT(!w->countdownlesen->isRunning(), 20000);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, kEnde);
    QVERIFY(w->txtAnzeige->isEnabled());
    QTest::qWait(300);
    // Nothing of the old text is handed out after the field was emptied.
    QCOMPARE(r.spoken(), QStringList{"Eins zwei drei vier fünf."});
}

// Stopping differs from reaching the end: no end message appears, the text stays complete and the
// caret returns to 0 with nothing selected.
void TestCountdown::stopEndsCountdown()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins zwei drei vier fünf.\r\nSechs."));
    Requests r;
    r.watch(w->peedy);
    w->menuItem("mnuCountdownlesefunktion")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    w->menuItem("mnuStop(9)")->trigger();
    QVERIFY(!w->countdownlesen->isRunning());
    QVERIFY(w->txtAnzeige->isEnabled());
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    // The countdown state changes at once, but the speech output may need a moment to fall silent,
    // so this value is polled.
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 5000);
    QTest::qWait(300);
    QCOMPARE(r.spoken().size(), 1);
    // A paragraph is deleted when the next step begins, as the first countdown test shows.
    // Stopping during the first paragraph therefore leaves the field as it was.
    QCOMPARE(w->txtAnzeige->Text(), QStringLiteral("Eins zwei drei vier fünf.\r\nSechs."));
    QVERIFY(m_boxes.isEmpty());
}

// The length is taken after trimming: "  ja  " has six characters, but two remain, so the warning
// is spoken. From three characters on, the trimmed text itself is read.
void TestCountdown::clipboardThreeCharacterRule_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("two characters") << "ja" << kClipboardWarning.toString();
    QTest::newRow("two characters in blanks") << "  ja  " << kClipboardWarning.toString();
    QTest::newRow("empty") << "" << kClipboardWarning.toString();
    QTest::newRow("three characters") << "jaa"
                                      << "jaa";
    QTest::newRow("trimmed") << "  Hallo du  "
                             << "Hallo du";
    // Every style of line end is one line end, as in the field.
    QTest::newRow("CR LF") << "Eins\r\nZwei\r\n\r\nDrei"
                           << "Eins\r\nZwei\r\n\r\nDrei";
    QTest::newRow("LF") << "Eins\nZwei"
                        << "Eins\r\nZwei";
    QTest::newRow("CR") << "Eins\rZwei"
                        << "Eins\r\nZwei";
}

void TestCountdown::clipboardThreeCharacterRule()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, spoken);
    // The field holds a different text from the clipboard, so reading the field by mistake would
    // show up in the spoken text.
    frmLesen *w = makeWindow(QStringLiteral("Feldtext"));
    QApplication::clipboard()->setText(clipboard);
    Requests r;
    r.watch(w->peedy);
    w->toolbarButton("Zwischenablage ")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 1, 10000);
    QCOMPARE(r.spoken().first(), spoken);
}

// For each layout, "hides" tells whether the character disappears after reading, and "counts"
// whether the word label receives the number of clipboard words.
void TestCountdown::clipboardLayouts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<bool>("counts");
    QTest::newRow("Maxi") << int(Layout::Maxi) << true << true;
    QTest::newRow("Midi") << int(Layout::Midi) << true << false;
    QTest::newRow("Mini") << int(Layout::Mini) << false << false;
}

void TestCountdown::clipboardLayouts()
{
    QFETCH(int, layout);
    QFETCH(bool, hides);
    QFETCH(bool, counts);
    frmLesen *w = makeWindow(QStringLiteral("Feldtext"), static_cast<Layout>(layout));
    QApplication::clipboard()->setText(QStringLiteral("Drei kleine Worte"));
    w->lblWorte->setText(QStringLiteral("Worte"));
    Requests r;
    r.watch(w->peedy);
    w->menuItem("mnuZwischenablage_lesen(7)")->trigger();
    // The log is examined for its last entry, so everything has to be finished first, including a
    // hide request that follows the speech.
    WindowTestEnvironment::waitUntilQuiet(m_window);
    QCOMPARE(r.spoken(), QStringList{"Drei kleine Worte"});
    QCOMPARE(r.log.last() == QLatin1String("Hide:"), hides);
    QCOMPARE(w->peedy->Activate(), !hides);
    // Where the layout does not count, the placeholder "Worte" has to survive; otherwise the label
    // shows 3 for "Drei kleine Worte".
    QCOMPARE(w->lblWorte->text(), counts ? QStringLiteral("3") : QStringLiteral("Worte"));
}

void TestCountdown::caretAtStart()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins zwei"));
    w->txtAnzeige->setSelStart(0);
    // With the caret at 0 both items are disabled; the routines guard themselves all the same.
    QVERIFY(!w->menuItem("mnuvor_Cursor_auswaehlen")->isEnabled());
    // QAction::trigger() does nothing on an action that was explicitly disabled. The item is
    // enabled by hand so that the routine behind it really runs.
    w->menuItem("mnuvor_Cursor_auswaehlen")->setEnabled(true);
    w->menuItem("mnuvor_Cursor_auswaehlen")->trigger();
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    Requests r;
    r.watch(w->peedy);
    w->menuItem("mnulies_vor_Cursor")->setEnabled(true);
    w->menuItem("mnulies_vor_Cursor")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 1, 10000);
    // With no text before the caret, a spoken hint takes the place of the reading. Its opening
    // words are enough to recognise it.
    QVERIFY(r.spoken().first().contains(QStringLiteral("Achtung: Es wurde noch kein")));
}

void TestCountdown::readFromAndBeforeCaret()
{
    frmLesen *w = makeWindow(QStringLiteral("Eins\r\nzwei drei"));
    Requests r;
    r.watch(w->peedy);
    // A line end counts as two characters: "Eins" takes positions 0 to 3, CR LF 4 and 5, so 6 is
    // the "z" of "zwei".
    w->txtAnzeige->setSelStart(6);
    w->menuItem("mnuLesen_ab_Cursor")->trigger();
    QCOMPARE(w->txtAnzeige->SelStart(), 6);
    QCOMPARE(w->txtAnzeige->SelText(), QStringLiteral("zwei drei"));
    QCOMPARE(w->countdownlesen->Cursorposition, 6);
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 1, 10000);
    QCOMPARE(r.spoken().first(), QStringLiteral("zwei drei"));
    // Lets the first reading finish, so the second command starts from silence and its request is
    // clearly the second in the log.
    WindowTestEnvironment::waitUntilQuiet(m_window);

    w->txtAnzeige->setSelStart(6);
    w->menuItem("mnulies_vor_Cursor")->trigger();
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->txtAnzeige->SelText(), QStringLiteral("Eins\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 2, 10000);
    QCOMPARE(r.spoken().last(), QStringLiteral("Eins\r\n"));

    // Selecting after the caret reads nothing.
    WindowTestEnvironment::waitUntilQuiet(m_window);
    // Position 4 lies directly behind "Eins" and before the CR LF, so the selection has to begin
    // with the line end.
    w->txtAnzeige->setSelStart(4);
    w->menuItem("mnunachCursor_auswaehlen")->trigger();
    QCOMPARE(w->txtAnzeige->SelText(), QStringLiteral("\r\nzwei drei"));
    QTest::qWait(200);
    QCOMPARE(r.spoken().size(), 2);
}

void TestCountdown::readSelection()
{
    frmLesen *w = makeWindow(QStringLiteral("Feldtext"));
    Requests r;
    r.watch(w->peedy);
    // The command reads this global text, so with it empty nothing may be spoken, although the
    // field has text.
    Markierter_Text.clear();
    w->toolbarButton("Markierten Text lesen")->trigger();
    QTest::qWait(200);
    QCOMPARE(r.spoken(), QStringList());

    w->txtAnzeige->setSelStart(0);
    w->txtAnzeige->setSelLength(4); // the item is enabled while something is selected
    // Deliberately different from the selected "Feld": hearing "Hallo Welt" proves that the global
    // text is read and not the selection.
    Markierter_Text = QStringLiteral("Hallo Welt");
    w->menuItem("mnuMarkierung_lesen(6)")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(r.spoken().size(), 1, 10000);
    QCOMPARE(r.spoken().first(), QStringLiteral("Hallo Welt"));
    // Afterwards the global holds the whole field text, neither the spoken words nor the four
    // selected characters.
    QCOMPARE(Markierter_Text, QStringLiteral("Feldtext"));
}

void TestCountdown::quotesRunOn()
{
    frmLesen *w = makeWindow(QStringLiteral("abc def"));
    // The number is global and would carry over from earlier use, so it is set here. Starting at
    // 0, the first quote gets number 1, the second 2, and 3 is left as the next one.
    Zitat_Nr = 0;
    QClipboard *cb = QApplication::clipboard();
    cb->setText(QStringLiteral("Alt"));
    w->txtAnzeige->setSelStart(0);
    w->txtAnzeige->setSelLength(3);
    w->menuItem("mnuZur_Zwischenablage_hinzufuegen")->trigger();
    QString expected = QStringLiteral("Alt\n......Zitat NR. 1......\n\nabc\n\n");
    QCOMPARE(cb->text(), expected);
    w->txtAnzeige->setSelStart(4);
    w->txtAnzeige->setSelLength(3);
    w->toolbarButton("Zur Zwischenablage hinzufügen")->trigger();
    expected += QStringLiteral("\n......Zitat NR. 2......\n\ndef\n\n");
    QCOMPARE(cb->text(), expected);
    QVERIFY(m_boxes.isEmpty());
    // The next quote, from either window, carries number 3.
    QCOMPARE(Zitat_Nr, 3);
    // A copy is passed so that the global stays at 3 whatever the call does to its argument; the
    // failed append below then takes it to 4.
    int shared = Zitat_Nr;
    QCOMPARE(takeZitatNr(shared), 3);

    // Without text on the clipboard nothing is appended, the number is used up all the same, and the
    // toolbar key tells why.
    cb->clear();
    w->toolbarButton("Zur Zwischenablage hinzufügen")->trigger();
    QCOMPARE(cb->text(), QString());
    QCOMPARE(Zitat_Nr, 4);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(
        m_boxes.first().text.startsWith(QStringLiteral("Die Zwischenablage enthält im Moment keinen Text")));
    QCOMPARE(m_boxes.first().icon, QMessageBox::Information);
}

void TestCountdown::clipboardAppendRtfStaysInsideDocument()
{
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    // Without RTF on the clipboard there is nothing to extend, and the result is empty.
    QCOMPARE(ClipboardAppendRTF(QStringLiteral("x"), QStringLiteral("y")), QString());
    // The clipboard takes ownership in setMimeData, so the object is created with new and not
    // deleted here.
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), QByteArrayLiteral("{\\rtf1 abc}"));
    mime->setText(QStringLiteral("abc"));
    cb->setMimeData(mime);
    // The result is the RTF as it was before the call, not the extended one. The second argument
    // is a lead-in: its line end lands in front of the text.
    QCOMPARE(ClipboardAppendRTF(QStringLiteral("d{e}\u00fc"), QStringLiteral("\r\n")),
             QStringLiteral("{\\rtf1 abc}"));
    QCOMPARE(cb->mimeData()->data(QStringLiteral("text/rtf")),
             QByteArrayLiteral("{\\rtf1 abc\\line d\\{e\\}\\'fc}"));
    QCOMPARE(cb->text(), QStringLiteral("abc")); // the plain text stays
}

void TestCountdown::clipboardAppendRtfWritesTextAsTheWriter_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written"); // what lands before the closing brace
    const QByteArray plain = QByteArrayLiteral("{\\rtf1 abc}");
    // The blank behind \tab ends the control word; without it the reader would see the word
    // "taby".
    QTest::newRow("tab") << plain << QStringLiteral("x\ty") << QByteArrayLiteral("x\\tab y");
    // CR LF together make one break, a lone CR or LF one each, so this text gets three breaks and
    // not four.
    QTest::newRow("line ends of every kind")
        << plain << QStringLiteral("a\r\nb\rc\nd") << QByteArrayLiteral("a\\line b\\line c\\line d");
    QTest::newRow("control characters") << plain << QStringLiteral("a\x01\x1fZ") << QByteArrayLiteral("aZ");
    // The euro sign and the ü have a byte in Windows-1252, 80 and fc. The omega has none and is
    // written as its decimal code, 0x3A9 = 937, with "?" for readers without Unicode.
    QTest::newRow("code page and beyond")
        << plain << QStringLiteral("\u20ac\u03a9\u00fc") << QByteArrayLiteral("\\'80\\u937?\\'fc");
    QTest::newRow("braces and backslash")
        << plain << QStringLiteral("d{e}\\") << QByteArrayLiteral("d\\{e\\}\\\\");
    // Text that follows a control word is set apart from it, or it would change the word.
    QTest::newRow("after a control word")
        << QByteArrayLiteral("{\\rtf1 abc\\par}") << QStringLiteral("d") << QByteArrayLiteral(" d");
    // Without the blank, the 7 would join the number and turn \fs-24 into \fs-247.
    QTest::newRow("after a control word with a number")
        << QByteArrayLiteral("{\\rtf1 abc\\fs-24}") << QStringLiteral("7") << QByteArrayLiteral(" 7");
    // The two backslashes are one escaped backslash and "par" is plain text after it, so no
    // control word is open and no blank is needed.
    QTest::newRow("after an escaped backslash")
        << QByteArrayLiteral("{\\rtf1 abc\\\\par}") << QStringLiteral("d") << QByteArrayLiteral("d");
}

// The clipboard's RTF gets the text as the RTF writer writes the same text in a document.
void TestCountdown::clipboardAppendRtfWritesTextAsTheWriter()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setText(QStringLiteral("abc"));
    QApplication::clipboard()->setMimeData(mime);
    ClipboardAppendRTF(text, QString());
    QByteArray expected = rtf;
    // The position before the last byte is just inside the closing brace, where the new text still
    // belongs to the document.
    expected.insert(rtf.size() - 1, written);
    QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")), expected);

    // The writer, given a document with that text (its line ends as line breaks), writes the same.
    QTextDocument doc;
    // U+2028 is a line break within a paragraph for QTextDocument. A plain LF would start a new
    // paragraph, which does not correspond to \line.
    QTextCursor(&doc).insertText(RichTextBox::fromCrLf(text).replace(u'\n', QChar(0x2028)));
    // The leading blank of the control word rows depends on the RTF already on the clipboard and
    // not on the text, so it is trimmed before the comparison.
    QVERIFY2(writeRtf(&doc).contains(written.trimmed()), writeRtf(&doc).constData());
}

QTEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
