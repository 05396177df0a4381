// The silence at the edges of a speech job is not handed to the sink; pauses inside it are.
#include "platform/speech/speechchunk.h"

#include <QTest>

using vk::JobEdges;
using vk::SpeechChunk;
using vk::WordMark;

namespace
{
// '0' a silent sample, 'x' an audible one, 'q' a nearly silent one, 'e' a quiet one that still
// counts as sound (an echo), '|' between two chunks as the engine produces them.
qint16 sample(QChar c)
{
    // Silence and sound are told apart somewhere between these values: the tests below need 3 to
    // be cut at the edges and 60 to be kept. A character not named here gives 0.
    return c == u'x' ? 1000 : c == u'e' ? 60 : c == u'q' ? 3 : 0;
}

// An empty part still makes a chunk, one without samples. Each chunk gets job 7, the number the
// tests give to JobEdges and expect back in what is handed on.
std::vector<SpeechChunk> chunks(const QString &pattern)
{
    std::vector<SpeechChunk> out;
    for (const QString &part : pattern.split(u'|')) {
        SpeechChunk c;
        c.job = 7;
        for (QChar ch : part)
            c.samples.push_back(sample(ch));
        out.push_back(std::move(c));
    }
    return out;
}

// The way back from sample(). The four values must match those there; a value changed on the way
// shows up as '0', just like silence.
QString pattern(const std::vector<qint16> &samples)
{
    QString s;
    for (qint16 v : samples)
        s += v == 1000 ? u'x' : v == 60 ? u'e' : v == 3 ? u'q' : u'0';
    return s;
}
} // namespace

class tst_JobEdges : public QObject
{
    Q_OBJECT

private slots:
    void edgesAreCutPausesStay_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("heard");
        QTest::newRow("one chunk") << u"000xx0x00"_qs << u"xx0x"_qs;
        // The first three zeros go. The pause between the two sounds spans three chunks, 1 + 3 + 1
        // zeros, and comes out whole; the last two zeros are cut.
        QTest::newRow("silence in a chunk of its own") << u"00|0x0|000|0x|00"_qs << u"x00000x"_qs;
        // Inside the text the 'q' keeps its value 3: a pause is passed on as it was, not replaced
        // by zeros.
        QTest::newRow("nearly silent counts as silence") << u"qq0xqx0q"_qs << u"xqx"_qs;
        QTest::newRow("no sound at all") << u"000|00"_qs << QString();
        QTest::newRow("an echo is sound") << u"0xee0"_qs << u"xee"_qs;
        QTest::newRow("sound to the very edges") << u"x|x"_qs << u"xx"_qs;
    }

    void edgesAreCutPausesStay()
    {
        QFETCH(QString, in);
        QFETCH(QString, heard);
        JobEdges edges(7);
        std::vector<qint16> out;
        // take() may return nothing, as when a chunk brings neither sound nor words, so the result
        // is tested before use. The chunks must go in by order of playing.
        for (SpeechChunk &c : chunks(in))
            if (auto h = edges.take(std::move(c))) {
                QCOMPARE(h->job, quint64(7));
                out.insert(out.end(), h->samples.begin(), h->samples.end());
            }
        // These chunks carry no words, so no marks may be left over at the end.
        QVERIFY(edges.finish().empty());
        QCOMPARE(pattern(out), heard);
    }

    // Words keep their place in the sound; those in cut silence go to the nearest sample handed on.
    void wordMarksFollowTheCut()
    {
        JobEdges edges(7);
        std::vector<SpeechChunk> in = chunks(u"00x0|0x00"_qs);
        // The first number is the sample offset within the chunk, the second the position in the
        // text. Offset 1 lies in the leading silence, 2 on the sound.
        in[0].words = {{1, 10, 3}, {2, 20, 3}};
        in[1].words = {{1, 30, 3}, {3, 40, 3}};
        std::vector<std::pair<int, int>> marks; // position, sample offset in what was handed on
        int handed = 0;
        for (SpeechChunk &c : in)
            if (auto h = edges.take(std::move(c))) {
                for (const WordMark &m : h->words)
                    marks.push_back({m.position, handed + m.offset});
                // Offsets count from the start of each chunk handed on, so this sum may grow only
                // after the marks of that chunk are read. Mark 30 lands at 3, on the second 'x' of
                // "x00x".
                handed += int(h->samples.size());
            }
        const std::vector<WordMark> late = edges.finish();
        QCOMPARE(handed, 4); // "x00x"
        QCOMPARE(marks, (std::vector<std::pair<int, int>>{{10, 0}, {20, 0}, {30, 3}}));
        // Mark 40 lies in the silence after the last sound. No later chunk comes to carry it, so
        // finish() returns it.
        QCOMPARE(int(late.size()), 1);
        QCOMPARE(late.front().position, 40);
        QCOMPARE(late.front().offset, 0);
    }

    void wordsBeforeAnySoundAreHandedOn()
    {
        JobEdges edges(7);
        std::vector<SpeechChunk> in = chunks(u"000"_qs);
        in[0].words = {{2, 10, 3}};
        const auto h = edges.take(std::move(in[0]));
        // Silence alone hands on no samples, but a chunk with words must still come back, or the
        // word would be lost until the end. With no sample to point to, offset 2 becomes 0.
        QVERIFY(h);
        QVERIFY(h->samples.empty());
        QCOMPARE(int(h->words.size()), 1);
        QCOMPARE(h->words.front().offset, 0);
    }

    // What is held back at the end is all that follows the last sound: a job that pauses after its
    // last sentence knows where its text ends, however long a quiet echo rang on.
    void theSilenceAfterTheLastSoundIsHeldBack_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("heldBack");
        QTest::newRow("one chunk") << u"0xx000"_qs << 3;
        QTest::newRow("over chunks") << u"0x0|00|0"_qs << 4;
        // The second 'x' releases the three zeros before it, and the count starts again: 1, not 4.
        QTest::newRow("a pause inside is played") << u"x000|x0"_qs << 1;
        QTest::newRow("an echo is sound") << u"xeeqq|0"_qs << 3;
        QTest::newRow("sound to the end") << u"00x"_qs << 0;
    }

    void theSilenceAfterTheLastSoundIsHeldBack()
    {
        QFETCH(QString, in);
        QFETCH(int, heldBack);
        JobEdges edges(7);
        for (SpeechChunk &c : chunks(in))
            edges.take(std::move(c));
        // The count is in samples, summed over chunks, and is read here without calling finish().
        QCOMPARE(edges.heldBack(), heldBack);
    }

    void whereEspeakPausesAsAfterASentence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sentencePause");
        QTest::newRow("full stop") << u"Er kam."_qs << true;
        QTest::newRow("question") << u"Kam er?"_qs << true;
        QTest::newRow("exclamation") << u"Er kam!"_qs << true;
        QTest::newRow("blanks after") << u"Er kam. \r\n"_qs << true;
        QTest::newRow("comma") << u"Er kam,"_qs << false;
        QTest::newRow("colon") << u"Zutaten:"_qs << false;
        // This text ends in a full stop just as "Er kam." does, so looking at the last character
        // alone is not enough.
        QTest::newRow("ellipsis") << u"Er kam..."_qs << false;
        QTest::newRow("ellipsis sign") << u"Er kam\u2026"_qs << false;
        QTest::newRow("closing quote") << u"Er sagte: \u201EJa.\u201C"_qs << false;
        QTest::newRow("no mark") << u"Kapitel 1"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }

    void whereEspeakPausesAsAfterASentence()
    {
        QFETCH(QString, text);
        QFETCH(bool, sentencePause);
        QCOMPARE(vk::endsWithSentencePause(text), sentencePause);
    }

    void closingMarksAfterTheLastWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marks");
        QTest::newRow("none") << u"Er kam."_qs << QString();
        QTest::newRow("German quotes") << u"Er sagte: \u201EJa.\u201C "_qs << u"\u201C"_qs;
        QTest::newRow("English quotes") << u"He said \u201Cyes.\u201D"_qs << u"\u201D"_qs;
        // The full stop between the quote and the bracket is left out, and the marks keep their
        // order in the text.
        QTest::newRow("straight quote and bracket") << u"(Er sagte \"ja\".)"_qs << u"\")"_qs;
        QTest::newRow("guillemets") << u"\u00BBJa!\u00AB"_qs << u"\u00AB"_qs;
        QTest::newRow("inside the text only") << u"\"Ja\" sagte er."_qs << QString();
    }

    void closingMarksAfterTheLastWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, marks);
        QCOMPARE(vk::closingMarks(text), marks);
    }
};

QTEST_GUILESS_MAIN(tst_JobEdges)
#include "tst_jobedges.moc"
