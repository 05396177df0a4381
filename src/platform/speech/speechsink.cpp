/*
 * Plays 16-bit mono samples, either through a QAudioSink or into a silent sink that uses them up
 * by the clock. create() picks one; the caller then calls start(), keeps each write within
 * samplesFree() and reads its position from samplesPlayed(). Both sinks show their samples to one
 * process-wide probe before counting them as written. A successful start() sets the count back to
 * zero, so positions hold for one stream only.
 */
#include "speechsink.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QtMath>

namespace vk
{

namespace
{

// 22050 Hz for 200 ms gives 4410 samples. The device sink asks for twice that number because Qt
// counts bytes.
constexpr int bufferSamples = SpeechSink::sampleRate * SpeechSink::bufferMs / 1000;

SpeechSink::Probe &sinkProbe()
{
    static SpeechSink::Probe p;
    return p;
}

SpeechSink::Factory &sinkFactory()
{
    static SpeechSink::Factory f;
    return f;
}

// Needs no timer or thread: playback is worked out from the elapsed time whenever advance() is
// called by a query or a write.
class SilentSink : public SpeechSink
{
public:
    bool isDevice() const override { return false; }
    bool start() override
    {
        m_started = true;
        m_written = 0;
        m_played = 0;
        m_clock.start();
        m_lastNs = 0;
        return true;
    }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }
    int samplesFree() override
    {
        advance();
        return bufferSamples - int(m_written - qint64(m_played));
    }
    void write(const qint16 *samples, int count) override
    {
        // Settles the time up to now against the old m_written. Without this, an idle stretch
        // would count as playing time of the new samples.
        advance();
        probe(samples, count, m_written - qint64(m_played));
        m_written += count;
    }
    qint64 samplesPlayed() override
    {
        advance();
        return qint64(m_played);
    }
    void setVolume(double) override {}

private:
    // The clock runs on while the buffer is empty, like a device that underruns.
    void advance()
    {
        if (!m_started)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        // Capped at what was written: with 2205 samples written and 150 ms gone, 3307 would be due
        // but 2205 count, and the surplus time is dropped.
        m_played = qMin(double(m_written), m_played + (now - m_lastNs) * 1e-9 * sampleRate);
        m_lastNs = now;
    }

    bool m_started = false;
    qint64 m_written = 0;
    // Fractional, so that frequent short polls do not lose part of a sample each time.
    double m_played = 0;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
};

class DeviceSink : public SpeechSink
{
public:
    explicit DeviceSink(const QAudioDevice &device) : m_device(device) {}
    ~DeviceSink() override { stop(); }
    DeviceSink(const DeviceSink &) = delete;
    DeviceSink &operator=(const DeviceSink &) = delete;

    bool isDevice() const override { return true; }
    bool start() override
    {
        stop();
        // One sink for the whole run: destroying one spins the event loop.
        if (!m_sink)
            m_sink = std::make_unique<QAudioSink>(m_device, format());
        // Before start(): a small buffer lets a stop silence quickly.
        m_sink->setBufferSize(bufferSamples * 2);
        m_sink->setVolume(m_volume);
        // The QIODevice belongs to m_sink; here it also serves as the mark that a stream is open.
        m_io = m_sink->start();
        if (!m_io)
            return false;
        m_written = 0;
        return true;
    }
    void stop() override
    {
        if (!m_io)
            return;
        m_io = nullptr;
        // reset() discards what is still buffered, so the sound ends without draining.
        m_sink->reset();
        m_sink->stop();
    }
    bool isStarted() const override { return m_io != nullptr; }
    int samplesFree() override { return m_io ? int(m_sink->bytesFree() / 2) : 0; }
    void write(const qint16 *samples, int count) override
    {
        if (!m_io)
            return;
        probe(samples, count, (m_sink->bufferSize() - m_sink->bytesFree()) / 2);
        const qint64 n = m_io->write(reinterpret_cast<const char *>(samples), qint64(count) * 2);
        // Only accepted bytes count, two per sample. A rejected rest is not kept for later.
        m_written += qMax<qint64>(0, n) / 2;
    }
    qint64 samplesPlayed() override
    {
        if (!m_io)
            return m_written;
        const qint64 buffered = (m_sink->bufferSize() - m_sink->bytesFree()) / 2;
        return qMax<qint64>(0, m_written - qMax<qint64>(0, buffered));
    }
    void setVolume(double volume) override
    {
        // Remembered because the sink may not exist yet; start() applies it.
        m_volume = volume;
        if (m_sink)
            m_sink->setVolume(volume);
    }

private:
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_io = nullptr;
    qint64 m_written = 0;
    double m_volume = 1.0;
};

} // namespace

void SpeechSink::setProbe(Probe probe)
{
    sinkProbe() = std::move(probe);
}

void SpeechSink::probe(const qint16 *samples, int count, qint64 queued)
{
    if (!sinkProbe())
        return;
    // 4410 queued samples put the first new one 200 ms ahead.
    const auto ahead = std::chrono::nanoseconds(qMax<qint64>(0, queued) * 1000000000 / sampleRate);
    sinkProbe()(samples, count, std::chrono::steady_clock::now() + ahead);
}

QAudioFormat SpeechSink::format()
{
    QAudioFormat f;
    f.setSampleRate(sampleRate);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

void SpeechSink::setFactoryForTesting(Factory factory)
{
    sinkFactory() = std::move(factory);
}

std::unique_ptr<SpeechSink> SpeechSink::create()
{
    // A factory overrides both the environment variable and the device check.
    if (sinkFactory())
        return sinkFactory()();
    if (qEnvironmentVariable("VORKANO_AUDIO").compare(u"silent", Qt::CaseInsensitive) == 0)
        return createSilent();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format()))
        return createSilent();
    return std::make_unique<DeviceSink>(device);
}

std::unique_ptr<SpeechSink> SpeechSink::createSilent()
{
    return std::make_unique<SilentSink>();
}

} // namespace vk
