/*
 * Computes short effects as samples in memory and plays them through one audio sink that is
 * created on first need and then reused. A Synth mixes tones or noise into a list of doubles,
 * pcm() turns that into 16-bit samples, and play() hands them to the sink through a buffer that
 * must outlive the playback. The sink, its buffer and the play counter are shared by all the
 * functions here, so a new sound replaces the one before it.
 */
#include "agentsound.h"

#include "platform/speech/speechengine.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QTimer>
#include <QtMath>
#include <cmath>

namespace vk
{

namespace
{

struct Synth {
    QList<double> s;
    void ensure(int n)
    {
        // Only ever grows, and new samples start at zero, so tones that overlap in time add up
        // instead of replacing each other.
        if (s.size() < n)
            s.resize(n);
    }
    // A sine sweep from f0 to f1 with a quick attack and an exponential decay.
    void tone(double startSec, double dur, double f0, double f1, double amp, double decay)
    {
        const int a = int(startSec * AgentSound::SampleRate), n = int(dur * AgentSound::SampleRate);
        ensure(a + n);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / AgentSound::SampleRate;
            const double f = f0 + (f1 - f0) * (double(i) / n);
            // The phase is summed step by step because the frequency changes during the sweep;
            // computing it from t and the current f would bend the pitch.
            phase += 2 * M_PI * f / AgentSound::SampleRate;
            // Three factors: a 4 ms attack, the decay, and a linear fade over the last 80 samples
            // (about 3.6 ms). Without the two ramps the tone would start or end with a click.
            const double env = qMin(1.0, t / 0.004) * std::exp(-t * decay) * qMin(1.0, double(n - i) / 80);
            s[a + i] += amp * env * std::sin(phase);
        }
    }
    // Soft noise, smoothed so it rustles rather than hisses.
    void noise(double startSec, double dur, double amp, double smooth)
    {
        const int a = int(startSec * AgentSound::SampleRate), n = int(dur * AgentSound::SampleRate);
        ensure(a + n);
        // The fixed seed makes the rustle identical on each call.
        QRandomGenerator rng(12345);
        double y = 0;
        for (int i = 0; i < n; ++i) {
            const double x = rng.generateDouble() * 2 - 1;
            // A one-pole low-pass: y moves only the fraction smooth towards each random value, so
            // 0.25 sounds duller than 0.5.
            y += (x - y) * smooth;
            const double env = std::sin(M_PI * double(i) / n);
            s[a + i] += amp * env * y;
        }
    }
    QByteArray pcm() const
    {
        QByteArray out(s.size() * 2, Qt::Uninitialized);
        auto *p = reinterpret_cast<qint16 *>(out.data());
        // Mixed tones can exceed 1, so the sum is clamped first; otherwise the conversion to 16
        // bits would overflow.
        for (int i = 0; i < s.size(); ++i)
            p[i] = qint16(qBound(-1.0, s[i], 1.0) * 32000);
        return out;
    }
};

QAudioSink *g_sink = nullptr;
int g_played = 0; // sounds started: a later sound's stream is not closed on an earlier one's time
QBuffer *g_buffer = nullptr;

} // namespace

QByteArray AgentSound::synthesize(const QString &name)
{
    Synth s;
    const QString n = name.toLower();
    if (n == QLatin1String("chirp")) {
        s.tone(0, 0.07, 1900, 3100, 0.35, 12);
        s.tone(0.09, 0.09, 2100, 3500, 0.35, 10);
    } else if (n == QLatin1String("ding")) {
        s.tone(0, 0.7, 1318, 1318, 0.35, 6);
        s.tone(0, 0.7, 2636, 2636, 0.12, 9);
        s.tone(0, 0.7, 3954, 3954, 0.05, 14);
    } else if (n == QLatin1String("pop")) {
        s.tone(0, 0.09, 700, 220, 0.45, 25);
    } else if (n == QLatin1String("page")) {
        s.noise(0, 0.22, 0.35, 0.25);
    } else if (n == QLatin1String("scribble")) {
        for (int i = 0; i < 4; ++i)
            s.noise(i * 0.09, 0.06, 0.25, 0.5);
    } else {
        return {};
    }
    return s.pcm();
}

void AgentSound::stop()
{
    if (g_sink)
        g_sink->stop();
}

bool AgentSound::isPlaying()
{
    return g_sink && g_sink->state() == QAudio::ActiveState;
}

bool AgentSound::isStreamOpen()
{
    return g_sink && g_sink->state() != QAudio::StoppedState;
}

void AgentSound::play(const QString &name)
{
    if (qEnvironmentVariable("VORKANO_AUDIO") == QLatin1String("silent"))
        return;
    const QByteArray pcm = synthesize(name);
    if (pcm.isEmpty())
        return;
    if (!g_sink) {
        const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
        if (dev.isNull())
            return;
        QAudioFormat fmt;
        fmt.setSampleRate(SampleRate);
        fmt.setChannelCount(1);
        fmt.setSampleFormat(QAudioFormat::Int16);
        if (!dev.isFormatSupported(fmt))
            return;
        g_sink = new QAudioSink(dev, fmt);
        g_buffer = new QBuffer;
        // An open stream keeps the audio layer ticking every 20 ms: closed a little after the sound has
        // played out.
        QObject::connect(g_sink, &QAudioSink::stateChanged, g_sink, [](QAudio::State state) {
            if (state == QAudio::IdleState)
                QTimer::singleShot(1000, g_sink, [played = g_played] {
                    // A sound started during the second of waiting has raised g_played, so this
                    // timer leaves its stream alone and that sound's own timer closes it.
                    if (played == g_played && g_sink->state() == QAudio::IdleState)
                        g_sink->stop();
                });
        });
    }
    // Stop first, as the sink may still be reading the buffer; QBuffer also refuses setData while
    // it is open.
    g_sink->stop();
    g_buffer->close();
    g_buffer->setData(pcm);
    g_buffer->open(QIODevice::ReadOnly);
    g_sink->setVolume(SpeechEngine::instance().volume() * 0.6);
    ++g_played;
    g_sink->start(g_buffer);
}

} // namespace vk
