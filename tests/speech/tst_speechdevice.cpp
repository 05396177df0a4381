// Speech through the real audio output (QAudioSink). Needs a sound server; the test script starts a
// PulseAudio daemon with a null sink, elsewhere the test is skipped.
#include "audiotestmain.h"
#include "platform/speech/speechengine.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

using vk::SpeechEngine;

class tst_SpeechDevice : public QObject
{
    Q_OBJECT

private:
    SpeechEngine *engine = nullptr;

private slots:
    void initTestCase()
    {
        qunsetenv("VORKANO_AUDIO");
        if (QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("No audio output device (no sound server running)");
        engine = &SpeechEngine::instance();
        QVERIFY(engine->hasAudioDevice());
    }

    void speaksThroughTheDevice()
    {
        QSignalSpy started(engine, &SpeechEngine::started);
        QSignalSpy words(engine, &SpeechEngine::word);
        QSignalSpy finished(engine, &SpeechEngine::finished);
        QSignalSpy samples(engine, &SpeechEngine::samplesWritten);
        engine->setVolume(0.8);
        const QString text = u"\\pit=85\\\\spd=180\\Eins zwei drei."_qs;
        const quint64 job = engine->speak(text, {});
        QVERIFY(engine->status() != 0);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0).at(0).toULongLong(), job);
        QCOMPARE(started.count(), 1);
        QCOMPARE(words.count(), 3);
        QCOMPARE(engine->status(), 0);
        int total = 0;
        for (const auto &s : samples)
            total += s.at(1).toInt();
        QVERIFY(total > 22050 / 2); // the whole sentence went to the device
        QVERIFY(engine->hasAudioDevice());
    }

    void stopSilencesAndSpeaksAgain()
    {
        QSignalSpy started(engine, &SpeechEngine::started);
        QSignalSpy finished(engine, &SpeechEngine::finished);
        QSignalSpy samples(engine, &SpeechEngine::samplesWritten);
        QString text;
        while (text.size() < 5000)
            text += u"Ein langer Text, der nicht zu Ende gesprochen wird. "_qs;
        engine->speak(text, {});
        QVERIFY(started.wait(30000));
        QTest::qWait(300);
        engine->stopAll();
        QCOMPARE(engine->status(), 0);
        QCOMPARE(finished.count(), 1);
        const qsizetype handed = samples.count();
        QTest::qWait(200);
        QCOMPARE(samples.count(), handed);

        const quint64 job = engine->speak(u"Und weiter."_qs, {});
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.last().at(0).toULongLong(), job);
        QCOMPARE(engine->status(), 0);
    }

    // An open stream makes the audio layer wake the program every 20 ms, also in silence: it is closed
    // a few seconds after the last words, kept between requests that follow each other closely, and
    // opened again for the next words.
    void streamClosesWhenSilentAndOpensForSpeech()
    {
        QSignalSpy finished(engine, &SpeechEngine::finished);
        QSignalSpy words(engine, &SpeechEngine::word);
        engine->speak(u"\\spd=200\\Eins zwei."_qs, {});
        QVERIFY(finished.wait(30000));
        QVERIFY(engine->isSoundStreamOpen());
        engine->speak(u"\\spd=200\\Drei vier."_qs, {});
        QVERIFY(finished.wait(30000));
        QVERIFY(engine->isSoundStreamOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSoundStreamOpen(), 10000);

        words.clear();
        const quint64 job = engine->speak(u"\\spd=200\\Fünf sechs sieben."_qs, {});
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.last().at(0).toULongLong(), job);
        QCOMPARE(words.count(), 3);
        QVERIFY(engine->isSoundStreamOpen());
    }
};

VK_AUDIO_TEST_MAIN(tst_SpeechDevice, QCoreApplication)
#include "tst_speechdevice.moc"
