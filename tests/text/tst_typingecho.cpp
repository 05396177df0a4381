#include "reading/text/typingecho.h"

#include <QTest>

using namespace vk;

class TestTypingEcho : public QObject
{
    Q_OBJECT
private slots:
    void typingEcho();
    void blankThenEnterReadsWordOnce();
    void secondBlankReadsNothing();
    void clickReading();
};

void TestTypingEcho::typingEcho()
{
    TypingEcho echo;
    // The field has not received the key yet when the key press arrives.
    QCOMPARE(echo.keyPress(u'H', u"", 0, u""), QStringList{});
    QCOMPARE(echo.keyPress(u' ', u"Hallo", 5, u""), QStringList{u"Hallo"_qs});
    QCOMPARE(echo.keyPress(u't', u"Hallo Wel", 9, u""), QStringList{});
    QCOMPARE(echo.keyPress(u'\r', u"Hallo Welt", 10, u""), (QStringList{u"Welt"_qs, u" Hallo Welt"_qs}));
    QCOMPARE(echo.getippteZeile(), QString());
    // Typed in front of other text: the blank and Enter split it at the caret.
    QCOMPARE(echo.keyPress(u' ', u"Hallo Welt\r\nDerDer", 15, u""), QStringList{u"Der"_qs});
    QCOMPARE(echo.keyPress(u'e', u"Hallo Welt\r\nDer zweitDer", 21, u""), QStringList{});
    QCOMPARE(echo.keyPress(u'\r', u"Hallo Welt\r\nDer zweiteDer", 22, u""),
             (QStringList{u"zweite"_qs, u" Der zweite"_qs}));
    // The next line starts afresh.
    QCOMPARE(echo.keyPress(u' ', u"Hallo Welt\r\nNeu", 15, u""), QStringList{u"Neu"_qs});
    QCOMPARE(echo.getippteZeile(), u" Neu"_qs);
    // A word with "*" is spoken with a blank in its place.
    QCOMPARE(echo.keyPress(u' ', u"Hallo Welt\r\nNeu Sonder*zeichen", 30, u""),
             QStringList{u"Sonder zeichen"_qs});
}

void TestTypingEcho::blankThenEnterReadsWordOnce()
{
    TypingEcho echo;
    QCOMPARE(echo.keyPress(u' ', u"Hallo", 5, u""), QStringList{u"Hallo"_qs});
    QCOMPARE(echo.keyPress(u'\r', u"Hallo ", 6, u""), QStringList{u" Hallo"_qs});
    // Enter on an empty line speaks nothing and does not count as the last key.
    QCOMPARE(echo.keyPress(u'\r', u"Hallo \r\n", 8, u""), QStringList{});
    // Enter on an empty line after a blank keeps the blank as the last key.
    TypingEcho fresh;
    QCOMPARE(fresh.keyPress(u' ', u"", 0, u""), QStringList{});
    QCOMPARE(fresh.keyPress(u'\r', u" ", 1, u""), QStringList{});
    QCOMPARE(fresh.letzteTaste(), u' ');
}

void TestTypingEcho::secondBlankReadsNothing()
{
    TypingEcho echo;
    QCOMPARE(echo.keyPress(u' ', u"Hallo", 5, u""), QStringList{u"Hallo"_qs});
    QCOMPARE(echo.keyPress(u' ', u"Hallo ", 6, u""), QStringList{});
    QCOMPARE(echo.getippteZeile(), u" Hallo"_qs);
}

void TestTypingEcho::clickReading()
{
    TypingEcho echo;
    const QString text = u"Eins zwei drei"_qs;
    // Word on click: the same caret position reads once, until it moves or the document is reset.
    QCOMPARE(echo.click(text, 7, u"", false, true, true), u"zwei"_qs);
    QCOMPARE(echo.click(text, 7, u"", false, true, true), QString());
    echo.resetWordPosition();
    QCOMPARE(echo.click(text, 7, u"", false, true, true), u"zwei"_qs);
    // Without the word-on-click flag only a selection is read.
    QCOMPARE(echo.click(text, 12, u"", false, true, false), QString());
    QCOMPARE(echo.click(text, 12, u"zwei\r\ndrei", false, true, false), u"zwei  drei"_qs);
    QCOMPARE(echo.click(text, 12, u" \t\r\n", false, true, false), QString());
    // While paragraph or continuous reading runs, clicks speak nothing.
    QCOMPARE(echo.click(text, 2, u"Eins", true, true, true), QString());
    // Maxi empties the typed line on a click, the other layouts keep it.
    echo.keyPress(u' ', u"Neu", 3, u"");
    QCOMPARE(echo.getippteZeile(), u" Neu"_qs);
    echo.click(text, 3, u"", false, false, false);
    QCOMPARE(echo.getippteZeile(), u" Neu"_qs);
    echo.click(text, 3, u"", false, true, false);
    QCOMPARE(echo.getippteZeile(), QString());
}

QTEST_GUILESS_MAIN(TestTypingEcho)
#include "tst_typingecho.moc"
