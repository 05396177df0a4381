// An audio device that refuses to start again in the middle of reading, and whose end spins the event
// loop as QAudioSink's does, with keys waiting: nothing hangs, and the reading goes on silently.
#include "platform/speech/speechengine.h"
#include "platform/speech/speechsink.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using vk::SpeechEngine;
using vk::SpeechSink;

namespace
{

constexpr int longWait = 30000; // generous: the machine may be loaded

QString longText()
{
    QString t;
    while (t.size() < 3000)
        t += QStringLiteral("Dies ist ein langer Satz, der immer wieder vorgelesen wird. ");
    return t;
}

// Plays at real-time pace like the silent sink, but says it is a device. Once `refuse` is set its
// start() fails, with the keys of `keysMeanwhile` queued; ending it spins the event loop.
class RefusingSink : public SpeechSink
{
public:
    static inline bool refuse = false;
    static inline int refusals = 0;
    static inline std::function<void()> keysMeanwhile;

    ~RefusingSink() override
    {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool isDevice() const override { return true; }
    bool start() override
    {
        if (refuse) {
            ++refusals;
            if (keysMeanwhile)
                QMetaObject::invokeMethod(QCoreApplication::instance(), keysMeanwhile, Qt::QueuedConnection);
            return false;
        }
        return m_clock->start();
    }
    void stop() override { m_clock->stop(); }
    bool isStarted() const override { return m_clock->isStarted(); }
    int samplesFree() override { return m_clock->samplesFree(); }
    void write(const qint16 *samples, int count) override { m_clock->write(samples, count); }
    qint64 samplesPlayed() override { return m_clock->samplesPlayed(); }
    void setVolume(double volume) override { m_clock->setVolume(volume); }

private:
    std::unique_ptr<SpeechSink> m_clock = SpeechSink::createSilent();
};

// Ends the process with a message if the test is still running after a minute: a thread waiting on
// itself never returns to say so.
class HangGuard
{
public:
    HangGuard()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(60), [this] { return m_finished; })) {
                  std::fputs("the speech engine hangs: the GUI thread waits on its own lock\n", stderr);
                  std::abort();
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace

class tst_SpeechRefusedSink : public QObject
{
    Q_OBJECT

private slots:
    void readingGoesOnSilentlyWhenTheDeviceRefuses()
    {
        HangGuard guard;
        SpeechSink::setFactoryForTesting([] { return std::make_unique<RefusingSink>(); });
        SpeechEngine &engine = SpeechEngine::instance();
        QVERIFY(engine.hasAudioDevice());
        QSignalSpy started(&engine, &SpeechEngine::started);
        QSignalSpy words(&engine, &SpeechEngine::word);
        QSignalSpy finished(&engine, &SpeechEngine::finished);

        const quint64 first = engine.speak(longText(), {});
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), longWait);

        // A key reads on: the sound stops and starts again, and the device refuses to start. While
        // its end spins the event loop the keys pressed meanwhile stop that text and read another.
        RefusingSink::refuse = true;
        quint64 second = 0, third = 0;
        RefusingSink::keysMeanwhile = [&] {
            engine.stop(second);
            third = engine.speak(u"Eins, zwei, drei."_qs, {});
        };
        engine.stop(first);
        second = engine.speak(longText(), {});

        QTRY_VERIFY_WITH_TIMEOUT(third != 0, longWait);
        QTRY_VERIFY_WITH_TIMEOUT(engine.status() == 0, longWait);
        QCOMPARE(RefusingSink::refusals, 1);
        QVERIFY(!engine.hasAudioDevice());
        QList<quint64> ended;
        for (const auto &f : finished)
            ended << f.at(0).toULongLong();
        QCOMPARE(ended, QList<quint64>({first, second, third}));
        // The third text was read, word by word, through the silent sink.
        QCOMPARE(started.last().at(0).toULongLong(), third);
        int thirdWords = 0;
        for (const auto &w : words)
            thirdWords += w.at(0).toULongLong() == third;
        QCOMPARE(thirdWords, 3);
        SpeechSink::setFactoryForTesting({});
    }
};

QTEST_GUILESS_MAIN(tst_SpeechRefusedSink)
#include "tst_speechrefusedsink.moc"
