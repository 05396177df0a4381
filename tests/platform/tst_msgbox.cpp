/*
 * Shows real message boxes and measures their text label, to prove that keepLinesWhole neither
 * breaks short lines nor lets long ones be cut off. breakLongRuns is tested apart from any font,
 * with a width function that counts characters. The yes/no questions are answered by hooks instead
 * of a user, and these hooks are global, so they are set to null before the list they write to is
 * gone. main prepares the screen before the application exists, because the widths depend on it.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include "platform/msgbox.h"

using namespace vk;

class TestMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void linesStayWhole_data();
    void linesStayWhole();
    void longLineShownWhole_data();
    void longLineShownWhole();
    void questionAnswered();
    void longRunsBreak_data();
    void longRunsBreak();
    void copiedTextHasTheNameWhole();
};

void TestMsgBox::linesStayWhole_data()
{
    QTest::addColumn<QString>("text");
    // Two of these lines end in a blank before the line end; the blank counts in the measured
    // width too.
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
    // Called before show, so that the box is laid out with the adjusted label.
    keepLinesWhole(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // This is the object name Qt itself gives the text label of a QMessageBox. If a Qt version
    // renames it, the check below fails instead of the test using a null pointer.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const QFontMetrics metrics(label->font());
    // The line end at the close of the text leaves an empty last part; its width is 0, so it
    // passes.
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
    QVERIFY(box.width() <= box.screen()->availableGeometry().width());
}

void TestMsgBox::longLineShownWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("failed import") << QStringLiteral(
        "Die Textdatei konnte nicht geladen werden. Grund: Die Word-Datei konnte nicht umgewandelt "
        "werden: Die Datei ist beschädigt oder hat ein unbekanntes Format.");
    QTest::newRow("long path") << QStringLiteral(
        "Die Datei /home/anna/Dokumente/Briefe/2026/Dezember/an die Hausverwaltung wegen der Heizung.txt "
        "konnte nicht gespeichert werden. Grund: Der Datenträger ist voll: Es ist nicht genug Platz frei.\r\n"
        "Eine schon vorhandene Datei dieses Namens bleibt unverändert.");
    // 123 letters and the 4 characters of ".txt" make 127.
    const QString name127 = QString(123, u'x') + QStringLiteral(".txt");
    QTest::newRow("replace question, 127-character name")
        << QStringLiteral("/home/anna/%1 ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?")
               .arg(name127);
    // 225 + 4 = 229 characters. W is among the widest letters, so the name is far wider than the
    // box may grow and has no blank to wrap at.
    QTest::newRow("cannot open, 229-character name") << QStringLiteral("Datei %1 kann nicht geöffnet werden!")
                                                            .arg(QString(225, u'W') + QStringLiteral(".txt"));
    // The emoji takes two QChars in the middle of a run without blanks; a break between the two
    // would spoil it.
    QTest::newRow("long name with umlauts and an emoji")
        << QStringLiteral("Datei %1 kann nicht geöffnet werden!")
               .arg(QString(60, u'ä') + QStringLiteral("😀") + QString(80, u'M'));
}

// A line longer than the box may grow wraps inside it: nothing is cut off at the right edge.
void TestMsgBox::longLineShownWhole()
{
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vorkano"), text, QMessageBox::Ok);
    keepLinesWhole(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    // The label's position is relative to its parent, so it is mapped to the box before the two
    // rectangles are compared.
    const QRect inBox(label->mapTo(&box, QPoint(0, 0)), label->size());
    QVERIFY2(box.rect().contains(inBox), qPrintable(QStringLiteral("label %1..%2 in a box %3 wide")
                                                        .arg(inBox.left())
                                                        .arg(inBox.right())
                                                        .arg(box.width())));
    // The height is checked as well: wrapping makes the text taller, and a label lower than it
    // needs at this width would hide the last lines.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    // No line of the text as laid out is wider than the label: a long name wraps instead of being cut.
    const int room = label->contentsRect().width();
    // QTextLayout handles one paragraph and does not break at line ends, so each part is laid out
    // alone. The label's own text is taken, since it holds the added break places.
    for (const QString &paragraph : label->text().split(QRegularExpression(QStringLiteral("\\r\\n|\\n")))) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        // Word wrap never breaks inside a run without a break place. Such a run sticks out, and
        // its natural width is then greater than the room.
        option.setWrapMode(QTextOption::WordWrap); // as the label wraps
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line is measured; only then does the line take up
            // its text.
            line.setLineWidth(room);
            QVERIFY2(line.naturalTextWidth() <= room,
                     qPrintable(QStringLiteral("a line %1 wide in a label %2 wide: %3")
                                    .arg(line.naturalTextWidth())
                                    .arg(room)
                                    .arg(paragraph.mid(line.textStart(), line.textLength()))));
        }
        layout.endLayout();
    }
    // The name is all there.
    QCOMPARE(label->text().remove(QChar(0x200B)), text);
}

void TestMsgBox::longRunsBreak_data()
{
    // Each character is 1 wide; a run wider than 5 may break anywhere ("|" marks where).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("broken");
    QTest::newRow("short runs stay") << "ab cd/ef"
                                     << "ab cd/ef";
    // "abcde" is exactly 5 wide and still fits, so the limit itself does not cause a break.
    QTest::newRow("as wide as the room") << "abcde fg"
                                         << "abcde fg";
    // "abcdefg" is 7 wide and gets a break place between all its letters, while "Datei" and
    // "fehlt" are 5 wide and stay.
    QTest::newRow("one long run") << "Datei abcdefg fehlt"
                                  << "Datei a|b|c|d|e|f|g fehlt";
    // The slash ends a run: "home" is 4 and "x.txt" is 5 wide, so only the folder of 8 letters is
    // opened up.
    QTest::newRow("folders of a path apart") << "/home/abcdefgh/x.txt"
                                             << "/home/a|b|c|d|e|f|g|h/x.txt";
    // Counted across the line end the text would be one run; counted apart, "abc" stays and
    // "defghi" with 6 is broken.
    QTest::newRow("line end ends a run") << "abc\ndefghi"
                                         << "abc\nd|e|f|g|h|i";
    // The width function counts the emoji as 2, so the run is 8 wide. Break places go before and
    // after the pair, never into it.
    QTest::newRow("surrogate pair kept whole")
        << QStringLiteral("ab😀cdef") << QStringLiteral("a|b|😀|c|d|e|f");
    // The mark is a QChar of its own and makes the run 7 wide, but a break before it would part it
    // from its letter.
    QTest::newRow("combining mark kept with its letter")
        << QStringLiteral("abcdea\u0308") << QStringLiteral("a|b|c|d|e|a\u0308");
    QTest::newRow("empty") << ""
                           << "";
}

void TestMsgBox::longRunsBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, broken);
    // The break place is a zero-width space, U+200B. It is turned into a visible bar so that the
    // expected texts can be read.
    const QString got = breakLongRuns(text, 5, [](QStringView run) { return int(run.size()); });
    QCOMPARE(QString(got).replace(QChar(0x200B), u'|'), broken);
}

void TestMsgBox::questionAnswered()
{
    QList<MsgBoxCall> asked;
    // The call is recorded first, so the size is 1 for the first question, which gets Yes, and 2
    // for the second, which gets No.
    setMsgBoxAnswerForTesting([&asked](const MsgBoxCall &c) {
        asked << c;
        return asked.size() == 1;
    });
    QVERIFY(
        MsgBoxYesNo(nullptr, QStringLiteral("Ersetzen?"), QMessageBox::Warning, QStringLiteral("Speichern")));
    // No icon and no title are given here, so the defaults are used; they are compared below.
    QVERIFY(!MsgBoxYesNo(nullptr, QStringLiteral("Wirklich?")));
    setMsgBoxAnswerForTesting(nullptr);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].title, QStringLiteral("Speichern"));
    QCOMPARE(asked[1].title, QStringLiteral("Vorkano"));
    QCOMPARE(asked[1].icon, QMessageBox::Question);
    // With only a recorder, a question is recorded and answered Yes.
    setMsgBoxRecorderForTesting([&asked](const MsgBoxCall &c) { asked << c; });
    QVERIFY(MsgBoxYesNo(nullptr, QStringLiteral("Und nun?")));
    setMsgBoxRecorderForTesting(nullptr);
    QCOMPARE(asked.size(), 3);
}

// Text selected in a box and copied has a long name whole, as the message gives it.
void TestMsgBox::copiedTextHasTheNameWhole()
{
    const QString path = QStringLiteral("/home/anna/") + QString(200, u'x') + QStringLiteral(".txt");
    const QString text = QStringLiteral("Datei %1 kann nicht geöffnet werden!").arg(path);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vorkano"), text, QMessageBox::Ok);
    keepLinesWhole(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    // Without this flag a user could not select the text with the mouse, and the copying below
    // would test nothing real.
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The user selects the whole text; the label's copy puts the selection on the clipboard.
    label->setSelection(0, int(label->text().size()));
    QApplication::clipboard()->setText(label->selectedText());
    // Compared again and again until it fits or time runs out, since the clipboard may reach this
    // text only after events have been handled. The selected text may hold break places, but the
    // clipboard must end up without them.
    QTRY_COMPARE(QApplication::clipboard()->text(), text);
}

// The boxes are checked on a screen as wide as a common desktop's (1280 pixels): there Qt lets a box
// grow to 800 pixels only, less than three quarters of the screen.
int main(int argc, char **argv)
{
    // Declared before the application, so the folder with the screen description is removed only
    // after the application is gone.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280, "height": 1024}]})");
    file.close();
    // The platform plugin is chosen and reads its settings when QApplication is built, so the
    // variable has to be changed before. On any other platform it is left alone and the real
    // screen is used.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestMsgBox test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_msgbox.moc"
