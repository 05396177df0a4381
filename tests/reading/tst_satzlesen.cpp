#include <QAction>
#include <QSettings>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/installation.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "reading/absatzlesen.h"
#include "reading/optionen.h"
#include "reading/readingclock.h"
#include "reading/satzlesen.h"
#include "reading/text/sentences.h"
#include "reading/text/speaking.h"

#include "windowtest.h"

using namespace vk;

class TestSatzlesen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void continuousReadsSentenceBySentence_data();
    void continuousReadsSentenceBySentence();
    void continuousAtEndOfTextStaysOff_data();
    void continuousAtEndOfTextStaysOff();
    void stopEndsContinuousReading();
    void typingEcho_data();
    void typingEcho();
    void wordFromParagraphMatchesWholeText_data();
    void wordFromParagraphMatchesWholeText();
    void echoInHugeParagraph();
    void clickReadsWordOnce();
    void clickOnBlankSelectionSpeaksNothing();
    void clicksSilentWhileReading();
    void middleButtonReadsSentenceAtCaret();
    void frameMiddleButton_data();
    void frameMiddleButton();
    void layoutDifferences_data();
    void layoutDifferences();
    void dokumentresetReadsSameWordAgain();
    void firstWordAfterNeuEchoed();

private:
    frmLesen *makeWindow(Layout layout = Layout::Maxi);
    // Waits until Peedy has nothing more to do.
    void idle(frmLesen *w);
    WindowTestEnvironment m_env;
    frmLesen *m_window = nullptr;
};

void TestSatzlesen::initTestCase()
{
    m_env.setUp();
}

void TestSatzlesen::init()
{
    WindowTestEnvironment::resetOptions();
}

void TestSatzlesen::cleanup()
{
    WindowTestEnvironment::closeWindow(m_window);
}

frmLesen *TestSatzlesen::makeWindow(Layout layout)
{
    m_window = new frmLesen(layout);
    m_window->Timer5.stop(); // the restore one second after the load would move the caret
    m_window->show();
    idle(m_window);
    return m_window;
}

void TestSatzlesen::idle(frmLesen *w)
{
    // The load sequence may have queued a greeting; it is of no interest here.
    QTest::qWait(100);
    w->peedy->StopAll();
    w->miku->StopAll();
    QTRY_COMPARE_WITH_TIMEOUT(w->AudioOutputStatus(), 0, 5000);
}

void TestSatzlesen::continuousReadsSentenceBySentence_data()
{
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("menu F2") << false;
    QTest::newRow("toolbar key") << true;
}

void TestSatzlesen::continuousReadsSentenceBySentence()
{
    QFETCH(bool, toolbar);
    frmLesen *w = makeWindow();
    const QString text = QStringLiteral("Am 3. Mai kam Herr A. Schmidt. Dann ging er.");
    w->txtAnzeige->setText(text);
    Spoken spoken;
    spoken.watch(w->peedy);

    QAction *command = toolbar ? w->toolbarButton("Satzweise") : w->menuItem("mnuDauerlesefunktion");
    QVERIFY(command->isEnabled());
    if (!toolbar)
        QCOMPARE(command->shortcut(), QKeySequence(Qt::Key_F2));
    command->trigger();

    // The first sentence: "3." and "A." end nothing; the caret stands behind "Schmidt.".
    QVERIFY(w->Dauerlesen_aktiv);
    QVERIFY(w->chkDauerlesen());
    QVERIFY(w->satzlesen->tmrDauerlesen());
    QCOMPARE(w->txtAnzeige->SelStart(), 30);
    QCOMPARE(w->txtAnzeige->SelLength(), 0);
    QVERIFY(w->satzlesen->isMarked());

    // The second sentence follows when the first has been spoken; then the end of the text ends the
    // mode and puts the caret to the start.
    QTRY_VERIFY_WITH_TIMEOUT(!w->Dauerlesen_aktiv, 30000);
    QCOMPARE(spoken.texts, QStringList({QStringLiteral("Am 3. Mai kam Herr A. Schmidt."),
                                        QStringLiteral(" Dann ging er.")}));
    QVERIFY(!w->chkDauerlesen());
    QVERIFY(!w->satzlesen->tmrDauerlesen());
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QVERIFY(!w->satzlesen->isMarked());
    QCOMPARE(w->txtAnzeige->Text(), text);
}

void TestSatzlesen::continuousAtEndOfTextStaysOff_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty field") << QString();
    QTest::newRow("caret at the end") << QStringLiteral("Ein Satz.");
}

void TestSatzlesen::continuousAtEndOfTextStaysOff()
{
    QFETCH(QString, text);
    frmLesen *w = makeWindow();
    w->txtAnzeige->setText(text);
    w->txtAnzeige->setSelStart(text.size());
    w->menuItem("mnuDauerlesefunktion")->trigger();
    QVERIFY(!w->chkDauerlesen());
    QVERIFY(!w->satzlesen->tmrDauerlesen());
    QVERIFY(!w->Dauerlesen_aktiv); // so that clicks keep reading
    QCOMPARE(w->txtAnzeige->SelStart(), 0);
    QCOMPARE(w->peedy->pendingRequests(), 0);
}

void TestSatzlesen::stopEndsContinuousReading()
{
    frmLesen *w = makeWindow();
    w->txtAnzeige->setText(QStringLiteral("Ein erster Satz, der dauert. Ein zweiter Satz."));
    w->menuItem("mnuDauerlesefunktion")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    w->mnuStop_Click(1);
    QVERIFY(!w->Dauerlesen_aktiv);
    QVERIFY(!w->chkDauerlesen());
    QVERIFY(!w->satzlesen->tmrDauerlesen());
    QVERIFY(!w->satzlesen->isMarked());
    QCOMPARE(w->txtAnzeige->SelStart(), 28);

    // Started again, it goes on with the next sentence and reads it alone, although the clock still
    // held the status of the stopped speech.
    Spoken spoken;
    spoken.watch(w->peedy);
    w->menuItem("mnuDauerlesefunktion")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->Dauerlesen_aktiv, 30000);
    QCOMPARE(spoken.texts, QStringList({QStringLiteral(" Ein zweiter Satz.")}));
}

void TestSatzlesen::typingEcho_data()
{
    QTest::addColumn<QString>("typed"); // "\n" is Enter, "\b" Backspace
    QTest::addColumn<QString>("after"); // text standing right after the caret before typing starts
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("word, blank, word, Enter") << "Hallo Welt\n"
                                              << QString() << QStringList({"Hallo", "Welt", " Hallo Welt"});
    QTest::newRow("blank then Enter reads the word once") << "Hallo \n"
                                                          << QString() << QStringList({"Hallo", " Hallo"});
    QTest::newRow("star spoken as blank") << "Sa*tz " << QString() << QStringList({"Sa tz"});
    QTest::newRow("second blank reads nothing") << "Hallo  " << QString() << QStringList({"Hallo"});
    QTest::newRow("Enter on an empty line") << "\n" << QString() << QStringList();
    QTest::newRow("second line") << "Eins\nZwei Drei\n"
                                 << QString() << QStringList({"Eins", " Eins", "Zwei", "Drei", " Zwei Drei"});
    // The blank or Enter splits the text at the caret: a word typed in front of another is read as
    // typed, not joined to the word behind the caret.
    QTest::newRow("typed in front of a word")
        << "Der erste Absatz.\nDer zweite Absatz."
        << "Der" << QStringList({"Der", "erste", "Absatz.", " Der erste Absatz.", "Der", "zweite"});
    QTest::newRow("a corrected word is read again")
        << "Hallx \b\bo Welt\n"
        << QString() << QStringList({"Hallx", "Hallo", "Welt", " Hallx Hallo Welt"});
    QTest::newRow("blank inside a word reads its first part")
        << "Hal Welt\n"
        << "lo\nZweite Zeile" << QStringList({"Hal", "Welt", " Hal Welt"});
}

void TestSatzlesen::typingEcho()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QStringList, expected);
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    const QString afterCrLf = QString(after).replace(u'\n', QStringLiteral("\r\n"));
    f->setText(afterCrLf); // the caret stands at the start
    f->setFocus();
    Spoken spoken;
    spoken.watch(w->peedy);
    // Key after key without waiting, as fast typing delivers them.
    QString shown; // what the field holds then
    for (const QChar c : typed) {
        if (c == u'\b')
            shown.chop(1);
        else
            shown += c;
        if (c == u'\n')
            QTest::keyClick(f, Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(f, Qt::Key_Backspace);
        else if (c == u' ')
            QTest::keyClick(f, Qt::Key_Space, Qt::NoModifier);
        else
            QTest::keyClicks(f, QString(c));
    }
    // The field received every key.
    QCOMPARE(f->Text(), shown.replace(u'\n', QStringLiteral("\r\n")) + afterCrLf);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts.size(), expected.size(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(w->peedy->pendingRequests(), 0, 20000);
    QCOMPARE(spoken.texts, expected);
}

void TestSatzlesen::wordFromParagraphMatchesWholeText_data()
{
    // The text: "Erste Zeile" CR LF CR LF "  zwei" TAB "Tab*Stern " CR LF "Letzte fest" NBSP "verbunden".
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("word");  // as a click adds it to the typed line; "" when nothing is read
    QTest::addColumn<QString>("typed"); // as a typed blank adds it: up to the caret
    QTest::newRow("start of the text") << 0 << QString() << QString();
    QTest::newRow("inside the first word") << 3 << "Erste"
                                           << "Ers";
    QTest::newRow("after the first word") << 5 << "Erste"
                                          << "Erste";
    QTest::newRow("last word of a line, cut at its CR") << 11 << "Zeile"
                                                        << "Zeile";
    QTest::newRow("start of an empty line") << 13 << QString() << QString();
    QTest::newRow("tab and star inside a word") << 21 << "zwei Tab Stern"
                                                << "zwei";
    QTest::newRow("end of that word") << 31 << "zwei Tab Stern"
                                      << "zwei Tab Stern";
    QTest::newRow("after a blank before a line break") << 32 << QString() << QString();
    QTest::newRow("first word of the last line") << 40 << "Letzte"
                                                 << "Letzte";
    QTest::newRow("no-break space is a blank in the field's text") << 55 << "verbunden"
                                                                   << "verbunden";
}

void TestSatzlesen::wordFromParagraphMatchesWholeText()
{
    // The echo takes the word from the caret's paragraph alone; it must be the word of the whole text.
    QFETCH(int, caret);
    QFETCH(QString, word);
    QFETCH(QString, typed);
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    f->setText(QStringLiteral("Erste Zeile\r\n\r\n  zwei\tTab*Stern \r\nLetzte"));
    QTextCursor c(f->document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" fest") + QChar(QChar::Nbsp) + QStringLiteral("verbunden"));
    QCOMPARE(f->Text().size(), 55);
    f->setSelStart(caret);
    QCOMPARE(f->SelStart(), caret);
    Satzlesen *s = w->satzlesen;
    for (const WordEnd end : {WordEnd::NextBlank, WordEnd::Caret}) {
        const QString expected = end == WordEnd::Caret ? typed : word;
        s->Getippte_Zeile.clear();
        s->Letzte_Wortposition = -1;
        s->Wort_lesen(end);
        QCOMPARE(s->Getippte_Zeile, expected.isEmpty() ? QString() : u' ' + expected);
    }
}

void TestSatzlesen::echoInHugeParagraph()
{
    // A paragraph of more than a million characters, laid out in segments, after a short one: the words
    // typed at its start and at the end of the text, and a word clicked inside it, are read as typed.
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    const QString huge = QStringLiteral("wort ").repeated(220000) + QStringLiteral("Ende");
    f->setText(QStringLiteral("Vorher\r\n") + huge);
    f->setFocus();
    Spoken spoken;
    spoken.watch(w->peedy);
    f->setSelStart(8); // the start of the huge paragraph
    QTest::keyClicks(f, QStringLiteral("Neu"));
    QTest::keyClick(f, Qt::Key_Space);
    f->setSelStart(int(f->TextLength()));
    QTest::keyClick(f, Qt::Key_Space);
    QTest::keyClicks(f, QStringLiteral("Schluss"));
    QTest::keyClick(f, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts.size(), 4, 20000);
    QCOMPARE(spoken.texts, QStringList({"Neu", "Ende", "Schluss", " Neu Ende Schluss"}));
    QCOMPARE(f->TextLength(), 8 + 4 + huge.size() + 8 + 2); // every key reached the field
    // A click in the middle of the paragraph reads the word there, whole.
    f->setSelStart(8 + 4 + 500002);
    spoken.texts.clear();
    w->satzlesen->Wort_lesen();
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts, QStringList({"wort"}), 20000);
}

void TestSatzlesen::clickReadsWordOnce()
{
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    f->setText(QStringLiteral("Hallo Welt"));
    Spoken spoken;
    spoken.watch(w->peedy);
    QTextCursor we(f->document());
    we.setPosition(8); // between "We" and "lt"
    const QPoint inWelt = f->cursorRect(we).center();
    QTest::mouseClick(f->viewport(), Qt::LeftButton, Qt::NoModifier, inWelt);
    QVERIFY(w->satzlesen->Wort_per_Klick);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts, QStringList({QStringLiteral("Welt")}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w->peedy->pendingRequests(), 0, 10000);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100); // no double click
    // The same caret again reads nothing.
    QTest::mouseClick(f->viewport(), Qt::LeftButton, Qt::NoModifier, inWelt);
    QCOMPARE(w->peedy->pendingRequests(), 0);
}

void TestSatzlesen::clickOnBlankSelectionSpeaksNothing()
{
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    f->setText(QStringLiteral("Eins \t\r\n  Zwei"));
    f->setSelStart(4);
    f->setSelLength(6);
    QCOMPARE(f->SelText(), QStringLiteral(" \t\r\n  "));
    w->satzlesen->txtAnzeige_Click();
    QCOMPARE(w->peedy->pendingRequests(), 0);

    // A selection with a word is spoken cleaned.
    Spoken spoken;
    spoken.watch(w->peedy);
    f->setSelStart(0);
    f->setSelLength(8);
    w->satzlesen->txtAnzeige_Click();
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts, QStringList({QStringLiteral("Eins")}), 10000);
}

void TestSatzlesen::clicksSilentWhileReading()
{
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    f->setText(
        QStringLiteral("Ein langer erster Satz, der eine Weile dauert. Noch ein Satz. Und noch einer."));
    w->menuItem("mnuDauerlesefunktion")->trigger();
    QVERIFY(w->Dauerlesen_aktiv);
    QTRY_VERIFY_WITH_TIMEOUT(w->AudioOutputStatus() != 0, 10000);
    const int pending = w->peedy->pendingRequests();
    const QString typedLine = w->satzlesen->Getippte_Zeile;
    w->satzlesen->Wort_per_Klick = true;
    f->setSelStart(5);
    w->satzlesen->txtAnzeige_Click();
    f->setSelStart(0);
    f->setSelLength(10);
    w->satzlesen->txtAnzeige_Click();
    QCOMPARE(w->peedy->pendingRequests(), pending);
    QCOMPARE(w->satzlesen->Getippte_Zeile, typedLine);

    // Paragraph reading silences clicks the same way.
    w->mnuStop_Click(1);
    QVERIFY2(w->isBuilt("mnuVorlesen(8)"), "the paragraph reading command is missing");
    f->setSelStart(0);
    w->menuItem("mnuVorlesen(8)")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->absatzlesen->isReading() && w->AudioOutputStatus() != 0, 10000);
    const int pendingParagraph = w->peedy->pendingRequests();
    w->satzlesen->Letzte_Wortposition = -1;
    w->satzlesen->txtAnzeige_Click();
    QCOMPARE(w->peedy->pendingRequests(), pendingParagraph);
}

void TestSatzlesen::middleButtonReadsSentenceAtCaret()
{
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    const QString text = QStringLiteral("Erster Satz. Zweiter Satz. Dritter.");
    f->setText(text);
    f->setSelStart(12);
    w->satzlesen->Wort_per_Klick = true;
    Spoken spoken;
    spoken.watch(w->peedy);
    QTest::mouseClick(f->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(f->SelStart(), 26);
    QCOMPARE(f->SelLength(), 0);
    QVERIFY(!w->satzlesen->Wort_per_Klick);
    QVERIFY(!w->Dauerlesen_aktiv);
    QCOMPARE(f->Text(), text); // nothing pasted
    // From the caret through the blank after the full stop.
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts, QStringList({QStringLiteral(" Zweiter Satz. ")}), 10000);
}

void TestSatzlesen::frameMiddleButton_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("fieldEnabled");
    QTest::addColumn<bool>("reads");
    QTest::newRow("Maxi, field enabled") << int(Layout::Maxi) << true << true;
    QTest::newRow("Maxi, field disabled") << int(Layout::Maxi) << false << false;
    QTest::newRow("Midi, field disabled") << int(Layout::Midi) << false << true;
    QTest::newRow("Mini, field disabled") << int(Layout::Mini) << false << true;
}

void TestSatzlesen::frameMiddleButton()
{
    QFETCH(int, layout);
    QFETCH(bool, fieldEnabled);
    QFETCH(bool, reads);
    frmLesen *w = makeWindow(static_cast<Layout>(layout));
    RichTextBox *f = w->txtAnzeige;
    f->setText(QStringLiteral("Erster Satz. Zweiter Satz."));
    f->setSelStart(0);
    f->setEnabled(fieldEnabled);
    w->satzlesen->Wort_per_Klick = true;
    // A point of the frame: outside the field when it is enabled, on it when it is disabled (a disabled
    // field passes its presses on to the frame).
    QPoint at = f->geometry().center();
    if (fieldEnabled) {
        const QRect frame = w->picAnzeige->rect();
        QVERIFY(frame != f->geometry());
        at = f->geometry().left() > frame.left() ? QPoint(frame.left(), frame.center().y())
             : f->geometry().top() > frame.top() ? QPoint(frame.center().x(), frame.top())
                                                 : QPoint(frame.right(), frame.bottom());
        QVERIFY(!f->geometry().contains(at));
    }
    QTest::mouseClick(fieldEnabled ? static_cast<QWidget *>(w->picAnzeige) : f->viewport(), Qt::MiddleButton,
                      Qt::NoModifier, fieldEnabled ? at : QPoint(5, 5));
    QCOMPARE(f->SelStart(), reads ? 12 : 0);
    QCOMPARE(w->satzlesen->Wort_per_Klick, !reads);
    if (reads)
        QTRY_VERIFY_WITH_TIMEOUT(w->peedy->pendingRequests() > 0 || w->AudioOutputStatus() != 0, 5000);
    else
        QCOMPARE(w->peedy->pendingRequests(), 0);
}

void TestSatzlesen::layoutDifferences_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("maxi");
    QTest::newRow("Maxi") << int(Layout::Maxi) << true;
    QTest::newRow("Midi") << int(Layout::Midi) << false;
    QTest::newRow("Mini") << int(Layout::Mini) << false;
}

void TestSatzlesen::layoutDifferences()
{
    QFETCH(int, layout);
    QFETCH(bool, maxi);
    frmLesen *w = makeWindow(static_cast<Layout>(layout));
    // The step disables "&Pause" in the Maxi layout only.
    QAction *pause = w->menuItem("mnuPause");
    pause->setEnabled(true);
    w->satzlesen->cmdDauerlesen_Click();
    QCOMPARE(pause->isEnabled(), !maxi);
    // A click empties the typed line in the Maxi layout only.
    w->satzlesen->Getippte_Zeile = QStringLiteral(" Hallo");
    w->satzlesen->Wort_per_Klick = false;
    w->satzlesen->txtAnzeige_Click();
    QCOMPARE(w->satzlesen->Getippte_Zeile, maxi ? QString() : QStringLiteral(" Hallo"));
}

void TestSatzlesen::dokumentresetReadsSameWordAgain()
{
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    f->setText(QStringLiteral("Wort"));
    f->setSelStart(4);
    Satzlesen *s = w->satzlesen;
    s->Wort_lesen();
    QCOMPARE(s->Getippte_Zeile, QStringLiteral(" Wort"));
    s->Wort_lesen();
    QCOMPARE(s->Getippte_Zeile, QStringLiteral(" Wort"));
    s->Dokumentreset();
    QCOMPARE(s->Letzte_Wortposition, 0.0);
    s->Wort_lesen();
    QCOMPARE(s->Getippte_Zeile, QStringLiteral(" Wort Wort"));
}

void TestSatzlesen::firstWordAfterNeuEchoed()
{
    frmLesen *w = makeWindow();
    RichTextBox *f = w->txtAnzeige;
    f->setFocus();
    Spoken spoken;
    spoken.watch(w->peedy);
    QTest::keyClicks(f, QStringLiteral("Hallo"));
    QTest::keyClick(f, Qt::Key_Space, Qt::NoModifier);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts, QStringList{QStringLiteral("Hallo")}, 20000);
    w->toolbarButton("Neu")->trigger();
    QCOMPARE(f->Text(), QString());
    // The same word at the same place in the new text.
    QTest::keyClicks(f, QStringLiteral("Hallo"));
    QTest::keyClick(f, Qt::Key_Space, Qt::NoModifier);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.texts.size(), 2, 20000);
    QCOMPARE(spoken.texts.last(), QStringLiteral("Hallo"));
}

QTEST_MAIN(TestSatzlesen)
#include "tst_satzlesen.moc"
