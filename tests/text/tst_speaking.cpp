/*
 * Checks how a text becomes a list of requests for the speaking character. Voice values turn into
 * a prefix of tags, the length alone decides how the text is split and whether thoughts come
 * first, and each Speak request is then built from prefix, text and piece. Two further rules
 * decide which text has nothing to say and when the clipboard holds too little to read.
 */
#include "reading/text/clipboardtext.h"
#include "reading/text/speaking.h"

#include <QTest>

using namespace vk;

class TestSpeaking : public QObject
{
    Q_OBJECT

private slots:
    void prefix_data();
    void prefix();
    void pieces_data();
    void pieces();
    void piecesRebuildTheText();
    void longTextThoughtsComeFirst_data();
    void longTextThoughtsComeFirst();
    void blankText_data();
    void blankText();
    void clipboardRule_data();
    void clipboardRule();
};

void TestSpeaking::prefix_data()
{
    QTest::addColumn<VoiceValues>("voice");
    QTest::addColumn<QString>("tags");

    // The strings are raw, so each backslash is literal. Every tag has its own opening and closing
    // one, which is why two meet between neighbours.
    QTest::newRow("Peedy's defaults")
        << kPeedyDefaultVoice << uR"(\pit=85\\spd=130\\Chr="Normal"\\Ctx="Unknown"\\vol=65535\)"_qs;
    QTest::newRow("Miku's defaults") << kMikuDefaultVoice
                                     << uR"(\pit=160\\spd=130\\Chr="Normal"\\Ctx="Unknown"\\vol=65535\)"_qs;
    // The spoken volume is the value plus 32768, so 0 gives 32768, and -100 in the next row gives
    // 32668.
    QTest::newRow("monotone, e-mail") << VoiceValues{100, 200, 2, 2, 0}
                                      << uR"(\pit=100\\spd=200\\Chr="Monotone"\\Ctx="Email"\\vol=32768\)"_qs;
    QTest::newRow("whisper, address") << VoiceValues{50, 50, 3, 1, -100}
                                      << uR"(\pit=50\\spd=50\\Chr="Whisper"\\Ctx="Address"\\vol=32668\)"_qs;
    // Styles 1 to 3 and contexts 1 to 3 have names. For a number outside that range the whole tag
    // is left out, and the other tags stay as they are.
    QTest::newRow("style 0") << VoiceValues{85, 130, 0, 3, 32767}
                             << uR"(\pit=85\\spd=130\\Ctx="Unknown"\\vol=65535\)"_qs;
    QTest::newRow("style 4") << VoiceValues{85, 130, 4, 3, 32767}
                             << uR"(\pit=85\\spd=130\\Ctx="Unknown"\\vol=65535\)"_qs;
    QTest::newRow("context 0") << VoiceValues{85, 130, 1, 0, 32767}
                               << uR"(\pit=85\\spd=130\\Chr="Normal"\\vol=65535\)"_qs;
    QTest::newRow("context 4") << VoiceValues{85, 130, 1, 4, 32767}
                               << uR"(\pit=85\\spd=130\\Chr="Normal"\\vol=65535\)"_qs;
    QTest::newRow("lowest volume") << VoiceValues{85, 130, 1, 3, -32767}
                                   << uR"(\pit=85\\spd=130\\Chr="Normal"\\Ctx="Unknown"\\vol=1\)"_qs;
    // Volumes are limited to -32767 to 32767 before the shift, so -40000 yields 1 and 40000 yields
    // 65535.
    QTest::newRow("volume below the range") << VoiceValues{85, 130, 1, 3, -40000}
                                            << uR"(\pit=85\\spd=130\\Chr="Normal"\\Ctx="Unknown"\\vol=1\)"_qs;
    QTest::newRow("volume above the range")
        << VoiceValues{85, 130, 1, 3, 40000}
        << uR"(\pit=85\\spd=130\\Chr="Normal"\\Ctx="Unknown"\\vol=65535\)"_qs;
}

void TestSpeaking::prefix()
{
    QFETCH(VoiceValues, voice);
    QFETCH(QString, tags);
    QCOMPARE(Stimm_Tags(voice), tags);
}

void TestSpeaking::pieces_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("lastStart");
    QTest::addColumn<qsizetype>("lastLength");

    // An empty text still gives one empty piece, so the list has a last element for every length
    // tested here.
    QTest::newRow("empty") << qsizetype(0) << qsizetype(1) << qsizetype(0) << qsizetype(0);
    QTest::newRow("24,999") << qsizetype(24999) << qsizetype(1) << qsizetype(0) << qsizetype(24999);
    // The count is the length divided by 25000, rounded down, plus one. An exact multiple
    // therefore ends in an empty piece: 25000 gives 1 + 1 = 2 pieces, the second starting at 25000
    // with length 0.
    QTest::newRow("25,000") << qsizetype(25000) << qsizetype(2) << qsizetype(25000) << qsizetype(0);
    QTest::newRow("25,001") << qsizetype(25001) << qsizetype(2) << qsizetype(25000) << qsizetype(1);
    QTest::newRow("50,000") << qsizetype(50000) << qsizetype(3) << qsizetype(50000) << qsizetype(0);
    // 460000 / 25000 is 18 whole pieces, plus one that starts at 450000 and holds the remaining
    // 10000.
    QTest::newRow("460,000") << qsizetype(460000) << qsizetype(19) << qsizetype(450000) << qsizetype(10000);
    QTest::newRow("749,999") << qsizetype(749999) << qsizetype(30) << qsizetype(725000) << qsizetype(24999);
    // The count stops at 30. The formula would give 31 here, so there is no empty piece at the
    // end.
    QTest::newRow("750,000") << qsizetype(750000) << qsizetype(30) << qsizetype(725000) << qsizetype(25000);
    // Beyond the limit the thirtieth piece takes all the rest: 800000 - 725000 = 75000 characters.
    QTest::newRow("800,000") << qsizetype(800000) << qsizetype(30) << qsizetype(725000) << qsizetype(75000);
}

void TestSpeaking::pieces()
{
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, lastStart);
    QFETCH(qsizetype, lastLength);

    const QList<TextRange> pieces = speechPieces(length);
    QCOMPARE(pieces.size(), count);
    QCOMPARE(pieces.last(), (TextRange{lastStart, lastLength}));
    // Every piece but the last is full and starts where the one before it ends, so the pieces
    // leave no gap and do not overlap.
    for (qsizetype j = 0; j + 1 < pieces.size(); ++j)
        QCOMPARE(pieces.at(j), (TextRange{25000 * j, 25000}));
}

void TestSpeaking::piecesRebuildTheText()
{
    QString text;
    // Running numbers make the stretches differ from each other, so a piece that is swapped,
    // repeated or shifted shows up in the comparison.
    for (int i = 0; text.size() < 60001; ++i)
        text += QString::number(i) + u' ';
    text.truncate(60001);
    const QString prefix = Stimm_Tags(kPeedyDefaultVoice);
    QString rebuilt;
    // 60001 characters give two full pieces and one of 10001. The length is below 750000, so no
    // thoughts come first and every request must be of kind Speak.
    for (const SpeechRequest &r : speechRequests(text.size(), true)) {
        QCOMPARE(r.kind, SpeechRequest::Kind::Speak);
        const QString request = speakRequestText(prefix, text, r.piece);
        // The voice prefix is repeated in front of every piece. It has to be cut off again before
        // the pieces are joined and compared.
        QVERIFY(request.startsWith(prefix));
        rebuilt += request.mid(prefix.size());
    }
    QCOMPARE(rebuilt, text);
}

void TestSpeaking::longTextThoughtsComeFirst_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("peedy");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<qsizetype>("speakCount");

    const QString think1 = u"Na sowas, das ist aber eine Menge Text..."_qs;
    const QString think2 = u"... kann ja Stunden dauern ... "_qs;
    // From 750000 characters on, thoughts come before the speech. Peedy also plays an animation
    // between the two thoughts, while Miku goes straight from one to the other.
    QTest::newRow("800,000 Peedy") << qsizetype(800000) << true
                                   << QStringList{u"Think:"_qs + think1, u"Play:Pleased"_qs,
                                                  u"Think:"_qs + think2}
                                   << qsizetype(30);
    QTest::newRow("800,000 Miku") << qsizetype(800000) << false
                                  << QStringList{u"Think:"_qs + think1, u"Think:"_qs + think2}
                                  << qsizetype(30);
    QTest::newRow("750,000 Miku") << qsizetype(750000) << false
                                  << QStringList{u"Think:"_qs + think1, u"Think:"_qs + think2}
                                  << qsizetype(30);
    // One character less also gives 30 pieces but no thoughts, so the length decides and not the
    // number of pieces.
    QTest::newRow("749,999 Peedy") << qsizetype(749999) << true << QStringList{} << qsizetype(30);
    QTest::newRow("460,000 Peedy") << qsizetype(460000) << true << QStringList{} << qsizetype(19);
}

void TestSpeaking::longTextThoughtsComeFirst()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, peedy);
    QFETCH(QStringList, head);
    QFETCH(qsizetype, speakCount);

    const QList<SpeechRequest> requests = speechRequests(length, peedy);
    QStringList seenHead;
    qsizetype speaks = 0;
    for (const SpeechRequest &r : requests) {
        if (r.kind == SpeechRequest::Kind::Speak) {
            ++speaks;
            continue;
        }
        QCOMPARE(speaks, qsizetype(0)); // nothing but speech after the first piece
        seenHead << (r.kind == SpeechRequest::Kind::Think ? u"Think:"_qs : u"Play:"_qs) + r.text;
    }
    QCOMPARE(seenHead, head);
    QCOMPARE(speaks, speakCount);
    // The last request must be speech that reaches the end of the text, which also holds when the
    // thirtieth piece is overlong.
    QCOMPARE(requests.last().piece.start + requests.last().piece.length, length);
}

void TestSpeaking::blankText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blanks") << u"   "_qs << true;
    QTest::newRow("CR LF pairs") << u"\r\n\r\n"_qs << true;
    QTest::newRow("CR LF and blanks") << u" \r\n  \r\n "_qs << true;
    // CR and LF count as blank only as a pair in this order. Either one alone, or the two
    // reversed, makes the text count as speakable.
    QTest::newRow("lone CR") << u"\r"_qs << false;
    QTest::newRow("lone LF") << u"  \n"_qs << false;
    QTest::newRow("LF CR") << u"\n\r"_qs << false;
    // Only the inner CR LF is a pair. The outer CR and LF become neighbours once it is taken out,
    // but must not then be taken for another pair.
    QTest::newRow("CR CR LF LF") << u"\r\r\n\n"_qs << false;
    // Tabs and no-break spaces are not blank here, so a general whitespace test such as
    // QString::trimmed would give a different answer.
    QTest::newRow("tab") << u"\t"_qs << false;
    QTest::newRow("no-break space") << u"\u00A0"_qs << false;
    QTest::newRow("a word") << u"\r\n a \r\n"_qs << false;
}

void TestSpeaking::blankText()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(isBlankSpeechText(text), blank);
}

void TestSpeaking::clipboardRule_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("tooShort");
    QTest::addColumn<QString>("lesetext");

    const QString warning =
        u"Die Zwischenablage enthält im Moment keinen\\emp\\ sinnvollen \\emp\\ Text. "_qs;
    QTest::newRow("no text") << QString() << true << warning;
    QTest::newRow("two characters") << u"ja"_qs << true << warning;
    // Blanks at both ends are removed before counting, which leaves 2 characters. At least 3 are
    // needed.
    QTest::newRow("two characters in blanks") << u"   ja  "_qs << true << warning;
    QTest::newRow("three characters") << u"jaa"_qs << false << u"jaa"_qs;
    QTest::newRow("trimmed before reading") << u"  jaa "_qs << false << u"jaa"_qs;
    // A tab is neither trimmed nor ignored: with "ja" it makes three characters and stays in the
    // text that is read.
    QTest::newRow("a tab counts") << u"\tja"_qs << false << u"\tja"_qs;
}

void TestSpeaking::clipboardRule()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, tooShort);
    QFETCH(QString, lesetext);
    QCOMPARE(isClipboardTextTooShort(clipboard), tooShort);
    // Starts as the opposite of the expected value, so the test fails if clipboardReadingText
    // leaves the flag untouched.
    bool reportedShort = !tooShort;
    QCOMPARE(clipboardReadingText(clipboard, &reportedShort), lesetext);
    QCOMPARE(reportedShort, tooShort);
}

QTEST_GUILESS_MAIN(TestSpeaking)
#include "tst_speaking.moc"
