// Speech engine flows through the silent sink: status, order, stopping and word timing.
#include "platform/speech/speechengine.h"
#include "platform/speech/speechsink.h"

#include <QElapsedTimer>
#include <QMap>

#include <QSignalSpy>
#include <QTest>
#include <functional>

using vk::SpeechEngine;
using vk::VoiceSelection;

namespace
{
// Both waits that use this limit poll and return as soon as the condition holds, so only a failing
// run takes the full 30 seconds.
constexpr int longWait = 30000; // generous: the machine may be loaded

// Adds whole sentences of 60 characters until the length is reached, so the result can be longer
// than asked: 25000 gives 417 sentences and 25020 characters, while 3000 gives exactly 50
// sentences.
QString longText(int chars)
{
    QString t;
    while (t.size() < chars)
        t += QStringLiteral("Dies ist ein langer Satz, der immer wieder vorgelesen wird. ");
    return t;
}

// One received signal. The defaulted comparison takes kind and job together, which lets a test
// search the list with contains().
struct Event {
    QString kind;
    quint64 job;
    bool operator==(const Event &) const = default;
};
} // namespace

// Every test drives the one shared engine, so each must leave it idle for the next. init() records
// the started and finished signals in arrival order, the tests compare that record with what they
// asked for, and cleanup() detaches the listeners, stops what is left and checks that the status
// is back to 0. Signals that arrive later than the call causing them need a running event loop,
// which the waiting helpers provide.
class tst_SpeechEngine : public QObject
{
    Q_OBJECT

private:
    // Borrowed from SpeechEngine::instance() and never deleted here; it keeps its state, such as
    // the volume, from one test to the next.
    SpeechEngine *engine = nullptr;
    // Started and finished signals of the current test or data row only, oldest first; init()
    // empties it.
    QList<Event> events;
    // Everything cleanup() has to disconnect. A test that connects a lambda capturing its own
    // local variables adds the connection here, so that it does not outlive the test by more than
    // the step to cleanup().
    QList<QMetaObject::Connection> connections;

    // Looks through the recorded events before each wait, so a job that has already finished
    // returns true at once. qWait() runs the event loop; without it no queued signal would reach
    // the list and the loop would run into its timeout, which gives false.
    bool waitFinished(quint64 job, int timeout = longWait)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeout) {
            for (const Event &e : events)
                if (e.kind == u"finished" && e.job == job)
                    return true;
            QTest::qWait(10);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // Set before the first call of instance(), so that the engine already finds the variable
        // when it is created; the check below confirms that no audio device is in use.
        qputenv("VORKANO_AUDIO", "silent");
        engine = &SpeechEngine::instance();
        QVERIFY(!engine->hasAudioDevice());
    }

    // Qt Test calls this before each test function and again for each data row, so every row
    // starts with an empty record.
    void init()
    {
        events.clear();
        connections << connect(engine, &SpeechEngine::started, this, [this](quint64 j) {
            events.append({u"started"_qs, j});
        });
        connections << connect(engine, &SpeechEngine::finished, this, [this](quint64 j) {
            events.append({u"finished"_qs, j});
        });
    }

    void cleanup()
    {
        // Disconnecting comes before stopAll(), because stopping emits finished from within the
        // call. Lambdas still connected then would write to local variables of a test function
        // that has already returned.
        for (const auto &c : connections)
            disconnect(c);
        connections.clear();
        engine->stopAll();
        QCOMPARE(engine->status(), 0);
    }

    void statusIsNonZeroWhileSpeaking()
    {
        QSignalSpy status(engine, &SpeechEngine::statusChanged);
        QCOMPARE(engine->status(), 0);
        QElapsedTimer clock;
        clock.start();
        const quint64 job = engine->speak(u"\\pit=85\\\\spd=130\\Eins, zwei, drei, vier, fünf."_qs, {});
        QVERIFY(job > 0);
        QVERIFY(engine->status() != 0);
        // The change is announced from within speak(): no event loop has run since the call, and
        // the spy already holds one entry.
        QCOMPARE(status.count(), 1);
        QVERIFY(status.at(0).at(0).toInt() != 0);
        QTest::qWait(200);
        QVERIFY(engine->status() != 0);
        QVERIFY(waitFinished(job));
        // The silent sink keeps real-time pace: five words at 130 per minute last well over a second.
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(engine->status(), 0);
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(1).at(0).toInt(), 0);
        QCOMPARE(events.first().kind, u"started"_qs);
    }

    void jobsAreSpokenInOrder()
    {
        QSignalSpy status(engine, &SpeechEngine::statusChanged);
        const quint64 a = engine->speak(u"Erster Satz."_qs, {});
        // A different language and a female voice in the middle: a change of voice between jobs
        // must neither alter the order nor split the busy period.
        const quint64 b = engine->speak(u"Zweiter Satz."_qs, {1033, QString(), true});
        const quint64 c = engine->speak(u"Dritter Satz."_qs, {});
        QVERIFY(a < b && b < c);
        QVERIFY(waitFinished(c));
        QStringList seen;
        // Job numbers depend on the tests that ran before, so they are counted from the first job.
        // The expected names therefore also require consecutive numbers: b is a + 1 and c is a +
        // 2.
        for (const Event &e : events)
            seen << e.kind + QString::number(e.job - a);
        QCOMPARE(seen, QStringList({u"started0"_qs, u"finished0"_qs, u"started1"_qs, u"finished1"_qs,
                                    u"started2"_qs, u"finished2"_qs}));
        // One busy period, not one per job.
        QCOMPARE(status.count(), 2);
        QCOMPARE(engine->status(), 0);
    }

    void stopAllEndsEverythingAtOnce()
    {
        QSignalSpy samples(engine, &SpeechEngine::samplesWritten);
        QSignalSpy status(engine, &SpeechEngine::statusChanged);
        // Long enough to be far from its end when stopAll() comes 100 ms after the start, so one
        // job is stopped while speaking and the other while still queued.
        const quint64 a = engine->speak(longText(25000), {});
        const quint64 b = engine->speak(u"Noch ein Satz."_qs, {});
        QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), longWait);
        QCOMPARE(events.first().kind, u"started"_qs);
        QTest::qWait(100);
        engine->stopAll();
        QCOMPARE(engine->status(), 0);
        QCOMPARE(status.last().at(0).toInt(), 0);
        // The start of the first job and one further event for each of the two jobs. The queued
        // job gets its finished signal although it never started, so whoever waits for it is
        // released.
        QCOMPARE(events.size(), 3);
        QCOMPARE(events.at(1).job, a);
        QCOMPARE(events.at(2).job, b);
        QCOMPARE(events.at(2).kind, u"finished"_qs);
        // The count is taken right after the stop; the 300 ms that follow run the event loop, so a
        // block handed over late would raise it.
        const qsizetype handed = samples.count();
        QTest::qWait(300);
        QCOMPARE(samples.count(), handed);
        QCOMPARE(events.size(), 3);
        QCOMPARE(engine->status(), 0);

        // The engine speaks again afterwards.
        const quint64 c = engine->speak(u"Weiter."_qs, {});
        QVERIFY(engine->status() != 0);
        QVERIFY(waitFinished(c));
    }

    void stopOfAQueuedJobSkipsIt()
    {
        const quint64 a = engine->speak(u"Erster Satz."_qs, {});
        const quint64 b = engine->speak(u"Zweiter Satz."_qs, {});
        const quint64 c = engine->speak(u"Dritter Satz."_qs, {});
        // No event loop has run since speak(), so even the start of the first job has not been
        // reported yet. The finished signal of b comes from within stop() and is therefore the
        // first event of all.
        engine->stop(b);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).kind, u"finished"_qs);
        QCOMPARE(events.at(0).job, b);
        QVERIFY(engine->status() != 0);
        QVERIFY(waitFinished(c));
        QStringList seen;
        for (const Event &e : events)
            seen << e.kind + QString::number(e.job - a);
        QCOMPARE(seen, QStringList({u"finished1"_qs, u"started0"_qs, u"finished0"_qs, u"started2"_qs,
                                    u"finished2"_qs}));
        QCOMPARE(engine->status(), 0);
    }

    void stopOfTheSpeakingJobGoesOnWithTheNext()
    {
        QSignalSpy words(engine, &SpeechEngine::word);
        // 3000 characters are still being spoken 300 ms after the start, so the stop hits a
        // running job with another one waiting behind it.
        const quint64 a = engine->speak(longText(3000), {});
        const QString next = u"Danach dieser Satz."_qs;
        const quint64 b = engine->speak(next, {});
        QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), longWait);
        QTest::qWait(300);
        engine->stop(a);
        QCOMPARE(events.last().kind, u"finished"_qs);
        QCOMPARE(events.last().job, a);
        QVERIFY(engine->status() != 0);
        // Nothing runs between the stop and this line, so each word recorded from here on arrived
        // after the stop and must belong to the second job.
        words.clear();
        QVERIFY(waitFinished(b));
        QCOMPARE(events.at(events.size() - 2).kind, u"started"_qs);
        QCOMPARE(events.at(events.size() - 2).job, b);
        QStringList spoken;
        for (const auto &w : words) {
            QCOMPARE(w.at(0).toULongLong(), b); // nothing more of the stopped job
            // This text has no tags, so the reported position and length can be applied to it
            // directly. The expected list shows that a word's range leaves out the full stop.
            spoken << next.mid(w.at(1).toInt(), w.at(2).toInt());
        }
        QCOMPARE(spoken, QStringList({u"Danach"_qs, u"dieser"_qs, u"Satz"_qs}));
        QCOMPARE(engine->status(), 0);
    }

    void stopOfAnUnknownJobDoesNothing()
    {
        QSignalSpy finished(engine, &SpeechEngine::finished);
        engine->stop(987654);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(engine->status(), 0);
    }

    void wordsFollowTheAudio_data()
    {
        QTest::addColumn<QString>("tagged");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix")
            << u"\\pit=85\\\\spd=180\\\\Chr=\"Normal\"\\\\Ctx=\"Unknown\"\\\\vol=65535\\Eins zwei drei vier."_qs
            << 1031 << QStringList({u"Eins"_qs, u"zwei"_qs, u"drei"_qs, u"vier"_qs});
        QTest::newRow("emphasis") << u"Bis zum \\emp\\nächsten Mal!"_qs << 1031
                                  << QStringList({u"Bis"_qs, u"zum"_qs, u"nächsten"_qs, u"Mal"_qs});
        // The clef takes two UTF-16 units, so the word after it starts at position 9. Counting
        // whole characters would give 8 and shift every later word by one. The clef itself is not
        // expected as a word.
        QTest::newRow("umlauts and a surrogate pair")
            << u"Größe 𝄞 über Äpfel."_qs << 1031 << QStringList({u"Größe"_qs, u"über"_qs, u"Äpfel"_qs});
        QTest::newRow("english") << u"\\spd=200\\One two three."_qs << 1033
                                 << QStringList({u"One"_qs, u"two"_qs, u"three"_qs});
    }

    void wordsFollowTheAudio()
    {
        QFETCH(QString, tagged);
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        // Word positions count in the display text, not in the tagged text passed to speak(), so
        // the range checks and the cutting of words use this string.
        const QString display = SpeechEngine::displayText(tagged);
        QList<qint64> at;
        QStringList spoken;
        QElapsedTimer clock;
        clock.start();
        bool startedSeen = false, wordBeforeStart = false;
        int lastPos = -1;
        quint64 job = 0;
        connections << connect(engine, &SpeechEngine::started, this, [&](quint64) { startedSeen = true; });
        // The variable job is still 0 until speak() returns, so a word reported from within that
        // call would fail the first check. A failed QVERIFY leaves only this lambda; the failure
        // is still recorded for the test.
        connections << connect(engine, &SpeechEngine::word, this, [&](quint64 j, int pos, int len) {
            QVERIFY(j == job);
            QVERIFY(pos >= 0 && len > 0 && pos + len <= display.size());
            wordBeforeStart |= !startedSeen;
            if (!at.isEmpty())
                QVERIFY2(pos > lastPos, qPrintable(u"%1 after %2"_qs.arg(pos).arg(lastPos)));
            lastPos = pos;
            at << clock.elapsed();
            spoken << display.mid(pos, len);
        });
        job = engine->speak(tagged, {language, QString(), false});
        QVERIFY(waitFinished(job));
        QVERIFY(!wordBeforeStart);
        // Strips punctuation that a reported range may include. The Unicode option makes letters
        // such as ö and ß count as word characters; without it "Größe" would shrink to "Gre".
        for (QString &w : spoken)
            w.remove(QRegularExpression(u"[^\\w]"_qs, QRegularExpression::UseUnicodePropertiesOption));
        QCOMPARE(spoken, expected);
        // Timed to the audio, not all at once when synthesised.
        QVERIFY2(at.last() - at.first() >= 300, qPrintable(QString::number(at.last() - at.first())));
    }

    // espeak-ng starts and ends each text with 15-40 ms of digital silence; played, it would lie between
    // every two paragraphs and before every first word. Pauses inside a text stay.
    void silenceAtTheEdgesOfAJobIsNotPlayed_data()
    {
        QTest::addColumn<QString>("tagged");
        // With 0 the check on inner silence holds for any audio, so those rows test only the two
        // edges.
        QTest::addColumn<int>("pauseMs"); // a silence at least this long stays inside the job
        QTest::newRow("one sentence") << u"Das ist der erste Absatz."_qs << 0;
        QTest::newRow("soft start after a blank") << u"\\spd=130\\ Er hat zwei Sätze.\r\n"_qs << 0;
        QTest::newRow("two sentences") << u"\\spd=130\\Das ist ein Satz. Er hat einen zweiten."_qs << 200;
        QTest::newRow("tags inside") << u"Bis zum \\emp\\nächsten Mal!"_qs << 0;
    }

    void silenceAtTheEdgesOfAJobIsNotPlayed()
    {
        QFETCH(QString, tagged);
        QFETCH(int, pauseMs);
        std::vector<qint16> pending;
        QMap<quint64, std::vector<qint16>> heard;
        // The probe sees the samples but not their job, while samplesWritten names the job but
        // carries no samples. Each block is kept in pending until the signal that follows it, and
        // the next block overwrites it.
        vk::SpeechSink::setProbe([&](const qint16 *s, int n, auto) { pending.assign(s, s + n); });
        connections << connect(engine, &SpeechEngine::samplesWritten, this, [&](quint64 j, int) {
            heard[j].insert(heard[j].end(), pending.begin(), pending.end());
        });
        // Twice in a row: the second job must not begin with the first one's silence either.
        const quint64 a = engine->speak(tagged, {});
        const quint64 b = engine->speak(tagged, {});
        const bool done = waitFinished(b);
        // Removed before the first check that can leave the function, because the probe refers to
        // local variables.
        vk::SpeechSink::setProbe({});
        QVERIFY(done);
        for (quint64 job : {a, b}) {
            const std::vector<qint16> &s = heard.value(job);
            QVERIFY(!s.empty());
            // A sample below 8 in magnitude counts as silence here, so the first and the last
            // sample of a job must both reach that level.
            QVERIFY2(std::abs(s.front()) >= 8, qPrintable(QString::number(s.front())));
            QVERIFY2(std::abs(s.back()) >= 8, qPrintable(QString::number(s.back())));
            int longest = 0, run = 0;
            for (qint16 v : s) {
                run = std::abs(v) < 8 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            QVERIFY2(longest * 1000 / vk::SpeechSink::sampleRate >= pauseMs,
                     qPrintable(QString::number(longest)));
        }
    }

    // What a job hands to the sink, per job, through the probe.
    // `speak` returns the last job it started.
    QMap<quint64, std::vector<qint16>> record(const std::function<quint64()> &speak)
    {
        // The probe and the connection are in place before the caller's function queues its jobs,
        // so the first block is not missed. Jobs run in order, so waiting for the last one covers
        // the earlier ones. Both hooks are removed before returning, since they refer to local
        // variables. A timeout gives an empty map, which callers must check; a job that handed
        // over no samples has no entry.
        std::vector<qint16> pending;
        QMap<quint64, std::vector<qint16>> heard;
        vk::SpeechSink::setProbe([&](const qint16 *s, int n, auto) { pending.assign(s, s + n); });
        auto c = connect(engine, &SpeechEngine::samplesWritten, this, [&](quint64 j, int) {
            heard[j].insert(heard[j].end(), pending.begin(), pending.end());
        });
        const bool done = waitFinished(speak());
        vk::SpeechSink::setProbe({});
        disconnect(c);
        return done ? heard : QMap<quint64, std::vector<qint16>>();
    }

    // With atEnd the result is the silence still open at the last sample, otherwise the longest
    // one anywhere. For the samples 0, 0, 9, 0 the longest run is 2 and the one at the end is 1. A
    // loud last sample gives 0.
    static int longestSilenceMs(const std::vector<qint16> &s, bool atEnd)
    {
        int longest = 0, run = 0;
        for (qint16 v : s) {
            run = std::abs(v) < 8 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return (atEnd ? run : longest) * 1000 / vk::SpeechSink::sampleRate;
    }

    // A job that asks for it ends with the pause the engine makes between two sentences of one text,
    // at the job's speed, whatever its last character is; other jobs end with their last sound.
    void aSentencePauseEndsTheJob_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("ending");
        QTest::newRow("full stop") << u"\\spd=130\\"_qs << u"."_qs;
        QTest::newRow("no full stop") << u"\\spd=130\\"_qs << QString();
        QTest::newRow("comma") << u"\\spd=130\\"_qs << u","_qs;
        QTest::newRow("colon, slow") << u"\\spd=80\\"_qs << u":"_qs;
        QTest::newRow("question, fast") << u"\\spd=250\\"_qs << u"?"_qs;
    }

    void aSentencePauseEndsTheJob()
    {
        QFETCH(QString, speed);
        QFETCH(QString, ending);
        // Three jobs of one recording: a text with two sentences supplies the reference pause, the
        // second job asks for that pause at its end, and the third has the same text without
        // asking.
        quint64 inside = 0, paused = 0, open = 0;
        const auto heard = record([&] {
            // The second sentence starts at once ("M"): the soft start of a vowel would lengthen the
            // silence here, and it is cut from the start of a job.
            inside = engine->speak(speed + u"Er hat einen zweiten. Manchmal auch mehr."_qs, {});
            paused =
                engine->speak(speed + u"Er hat einen zweiten"_qs + ending, {}, vk::JobEnd::SentencePause);
            open = engine->speak(speed + u"Er hat einen zweiten"_qs + ending, {});
            return open;
        });
        QVERIFY(!heard.isEmpty());
        const int pause = longestSilenceMs(heard.value(inside), false);
        const int end = longestSilenceMs(heard.value(paused), true);
        // Ensures that the reference really is a pause. Two values near zero would otherwise pass
        // the comparison below, which allows a difference of 100 ms.
        QVERIFY2(pause >= 100, qPrintable(QString::number(pause)));
        QVERIFY2(std::abs(end - pause) <= 100,
                 qPrintable(u"%1 ms at the end, %2 ms inside"_qs.arg(end).arg(pause)));
        // The division drops fractions, so a quiet tail shorter than one millisecond still counts
        // as 0.
        QCOMPARE(longestSilenceMs(heard.value(open), true), 0);
    }

    // After a job that ends with a sentence the next job starts where the next sentence of one
    // paragraph would start, for each character's voice (Miku's rings on with an echo), language and
    // speed, and whatever the job ends with (a sentence's pause after a comma or no mark, a quoted
    // sentence's after a quote): the first job as played, pause included, is as long as the paragraph
    // up to its second sentence.
    void theNextJobStartsWhereTheNextSentenceWould_data()
    {
        QTest::addColumn<bool>("female");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("inParagraph"); // how the first sentence ends in the paragraph
        for (bool female : {false, true})
            for (int language : {1031, 1033})
                for (int speed : {50, 130, 250})
                    QTest::addRow("%s %s %d", female ? "Miku" : "Peedy", language == 1031 ? "de" : "en",
                                  speed)
                        << female << language << speed << u"."_qs << u"."_qs;
        // Here the two endings differ: a job that ends with a comma must still be followed by the
        // pause a full stop makes in the paragraph.
        QTest::newRow("Miku de 130 comma") << true << 1031 << 130 << u","_qs << u"."_qs;
        QTest::newRow("Miku en 250 no mark") << true << 1033 << 250 << QString() << u"."_qs;
        QTest::newRow("Miku en 130 ellipsis") << true << 1033 << 130 << u"..."_qs << u"."_qs;
        QTest::newRow("Miku de 130 quote") << true << 1031 << 130 << u".\u201C"_qs << u".\u201C"_qs;
        QTest::newRow("Peedy de 130 quote") << false << 1031 << 130 << u".\u201C"_qs << u".\u201C"_qs;
        QTest::newRow("Peedy en 250 bracket") << false << 1033 << 250 << u"!)"_qs << u"!)"_qs;
    }

    void theNextJobStartsWhereTheNextSentenceWould()
    {
        QFETCH(bool, female);
        QFETCH(int, language);
        QFETCH(int, speed);
        QFETCH(QString, ending);
        QFETCH(QString, inParagraph);
        // The characters' own pitches.
        const QString tags = u"\\pit=%1\\\\spd=%2\\"_qs.arg(female ? 160 : 85).arg(speed);
        const QString first = language == 1031 ? u"Regen"_qs : u"Rain"_qs;
        // Both words begin with M. A soft start would be cut from the separate job but not from
        // the paragraph, and the subtraction below would then place the second sentence too late.
        const QString second = language == 1031 ? u"Morgen."_qs : u"Maybe."_qs;
        const VoiceSelection voice{language, QString(), female};
        quint64 paragraph = 0, ended = 0, next = 0;
        const auto heard = record([&] {
            paragraph = engine->speak(tags + first + inParagraph + u' ' + second, voice);
            ended = engine->speak(tags + first + ending, voice, vk::JobEnd::SentencePause);
            next = engine->speak(tags + second, voice);
            return next;
        });
        QVERIFY(!heard.isEmpty());
        auto ms = [&](quint64 job) {
            return int(heard.value(job).size() * 1000 / vk::SpeechSink::sampleRate);
        };
        // What remains of the paragraph without its second sentence is the time at which that
        // sentence starts. If the paragraph lasts 2000 ms and the second sentence alone 600 ms, it
        // starts at 1400 ms, and the first job may last from 1300 to 1500 ms.
        const int nextInParagraph = ms(paragraph) - ms(next);
        QVERIFY2(std::abs(ms(ended) - nextInParagraph) <= 100,
                 qPrintable(u"the next starts after %1 ms, in a paragraph after %2 ms"_qs.arg(ms(ended)).arg(
                     nextInParagraph)));
    }

    // Nothing to say, nothing to pause after.
    void aJobWithoutSoundGetsNoPause()
    {
        QElapsedTimer clock;
        clock.start();
        const quint64 job = engine->speak(u"\\spd=80\\   "_qs, {}, vk::JobEnd::SentencePause);
        QVERIFY(waitFinished(job));
        // At this speed a sentence pause lasts about 0.9 s, so a job that played one could not
        // stay below 400 ms.
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
    }

    // The pause belongs to the job: the next one starts after it, and a stop during it ends it at once.
    void aStopDuringThePauseEndsTheJobAtOnce()
    {
        QSignalSpy samples(engine, &SpeechEngine::samplesWritten);
        const quint64 job = engine->speak(u"\\spd=80\\Ja."_qs, {}, vk::JobEnd::SentencePause);
        const quint64 next = engine->speak(u"Weiter."_qs, {});
        // Into the pause: the word is over after some 0.4 s, the pause lasts about 0.9 s.
        QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), longWait);
        // Counted from the start of the job, 700 ms lies after the word, which ends at about 0.4
        // s, and before the end of the pause at about 1.3 s. The next check confirms that the job
        // has not ended by itself.
        QTest::qWait(700);
        QVERIFY(!events.contains(Event{u"finished"_qs, job}));
        engine->stop(job);
        QCOMPARE(events.last().kind, u"finished"_qs);
        QCOMPARE(events.last().job, job);
        QVERIFY(waitFinished(next));
    }

    void wordsOfAnEmailAddressStayInsideIt()
    {
        const QString text = u"\\Ctx=\"Email\"\\Schreib an max.muster@web.de bitte."_qs;
        const QString display = SpeechEngine::displayText(text);
        const int from = display.indexOf(u"max"_qs);
        // One past the last character of the address. The byte count equals the number of
        // characters because the address is plain ASCII: 17, so the range runs from the "m" of
        // "max" up to but not including the blank.
        const int to = from + int(qstrlen("max.muster@web.de"));
        QSignalSpy words(engine, &SpeechEngine::word);
        const quint64 job = engine->speak(text, {});
        QVERIFY(waitFinished(job));
        int inside = 0;
        for (const auto &w : words) {
            const int pos = w.at(1).toInt(), len = w.at(2).toInt();
            QVERIFY(pos >= 0 && len > 0 && pos + len <= display.size());
            // A word that starts in the address must also end in it. Several spoken words may fall
            // on the same part, as the at sign and the dots are read aloud too.
            if (pos >= from && pos < to) {
                QVERIFY(pos + len <= to);
                ++inside;
            }
        }
        // max, Punkt, muster, ät, web, Punkt, de: more words than the address has names.
        QVERIFY2(inside >= 5, qPrintable(QString::number(inside)));
    }

    void textWithoutWordsStillFinishes_data()
    {
        QTest::addColumn<QString>("tagged");
        QTest::newRow("empty") << QString();
        QTest::newRow("tags only") << u"\\pit=85\\\\spd=130\\"_qs;
        QTest::newRow("blanks") << u"   \n  "_qs;
    }

    void textWithoutWordsStillFinishes()
    {
        QFETCH(QString, tagged);
        QSignalSpy status(engine, &SpeechEngine::statusChanged);
        const quint64 job = engine->speak(tagged, {});
        // Even a job with nothing to say is not over when speak() returns: it makes the engine
        // busy and reports its end later, so callers need no special case for empty text.
        QVERIFY(engine->status() != 0);
        QVERIFY(waitFinished(job));
        QCOMPARE(engine->status(), 0);
        QCOMPARE(status.count(), 2);
    }

    void everyVoiceSpeaks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("female");
        QTest::addColumn<QString>("style");
        QTest::newRow("de male") << 1031 << u"{3A1FB761-A92B-11D1-B17B-0020AFED142E}"_qs << false
                                 << u"Normal"_qs;
        // An empty mode leaves the choice to the language and the female flag; other rows name a
        // mode as well.
        QTest::newRow("de female whisper") << 1031 << QString() << true << u"Whisper"_qs;
        QTest::newRow("en-gb") << 2057 << u"{227A0E41-A92A-11D1-B17B-0020AFED142E}"_qs << false
                               << u"Monotone"_qs;
        QTest::newRow("en-gb female whisper") << 2057 << QString() << true << u"Whisper"_qs;
        QTest::newRow("ru female") << 1049 << u"{06377F80-D48E-11D1-B17B-0020AFED142E}"_qs << true
                                   << u"Normal"_qs;
    }

    void everyVoiceSpeaks()
    {
        QFETCH(int, language);
        QFETCH(QString, mode);
        QFETCH(bool, female);
        QFETCH(QString, style);
        // Returns its measurements directly, so there is no job to wait for. The same text goes to
        // each voice, and the lower limit of 500 ms shows that the voice produced speech.
        const auto timing = engine->measureSynthesis(
            u"\\Chr=\"%1\"\\Hallo, hello, bonjour, privet."_qs.arg(style), {language, mode, female});
        QVERIFY2(timing.audioMs > 500, qPrintable(QString::number(timing.audioMs)));
        QVERIFY(timing.synthesisMs > 0);
    }

    // A NUL or another control character inside a text is read as a blank: nothing after it is lost.
    void controlCharactersAreSpokenAsBlanks_data()
    {
        QTest::addColumn<QString>("text");
        const QString blank = u"Vor dem Nullbyte nach dem Nullbyte."_qs;
        // Position 16 is the blank after the first "Nullbyte" and position 7 the one before it, so
        // the control characters replace blanks and leave the words whole.
        QTest::newRow("NUL") << QString(blank).replace(16, 1, QChar(0));
        QTest::newRow("other controls")
            << QString(blank).replace(16, 1, QChar(0x1b)).replace(7, 1, QChar(0x9c));
    }

    void controlCharactersAreSpokenAsBlanks()
    {
        QFETCH(QString, text);
        const double withBlank =
            engine->measureSynthesis(u"Vor dem Nullbyte nach dem Nullbyte."_qs, {}).audioMs;
        const double withControl = engine->measureSynthesis(text, {}).audioMs;
        // Allows 10 percent either way: against 2000 ms a difference of 200 ms already fails.
        // Losing the three words after the control character would shorten the audio by far more.
        QVERIFY2(qAbs(withControl - withBlank) < withBlank * 0.1,
                 qPrintable(u"%1 ms against %2 ms"_qs.arg(withControl).arg(withBlank)));
    }

    void volumeIsKeptWithinRange()
    {
        engine->setVolume(0.5);
        QCOMPARE(engine->volume(), 0.5);
        // Values outside 0 to 1 are moved to the nearer end, not rejected: 3.0 becomes 1.0 and
        // -1.0 becomes 0.0.
        engine->setVolume(3.0);
        QCOMPARE(engine->volume(), 1.0);
        engine->setVolume(-1.0);
        QCOMPARE(engine->volume(), 0.0);
        // The engine is shared and keeps its volume, so full volume is restored after the last
        // value, which was silence.
        engine->setVolume(1.0);
    }
};

// Creates an application object without a user interface: the waits and queued signals need its
// event loop, and no display is required.
QTEST_GUILESS_MAIN(tst_SpeechEngine)
#include "tst_speechengine.moc"
