#pragma once
// Where synthesised samples go: the sound card through QAudioSink, or a silent sink that consumes
// them at real-time pace, so speech takes as long without a device as with one.

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

class QAudioSink;
class QIODevice;

namespace vk
{

class SpeechSink
{
public:
    static constexpr int sampleRate = 22050;
    // Short, so that stopping drops little and the clock follows the device closely.
    static constexpr int bufferMs = 200;

    virtual ~SpeechSink() = default;
    virtual bool isDevice() const = 0;
    // Opens the stream; false when the device refuses.
    virtual bool start() = 0;
    // Drops everything not yet played and closes the stream.
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    virtual int samplesFree() = 0;
    virtual void write(const qint16 *samples, int count) = 0;
    // Samples of the current stream played so far (from start()).
    virtual qint64 samplesPlayed() = 0;
    virtual void setVolume(double volume) = 0;

    // Sees every sample handed to a sink with the moment its first sample will be heard (after what
    // the sink still holds). For measuring what a listener hears; nothing is set in the program.
    using Probe =
        std::function<void(const qint16 *samples, int count, std::chrono::steady_clock::time_point playsAt)>;
    static void setProbe(Probe probe);

    static QAudioFormat format();
    // The device sink when an output exists and VORKANO_AUDIO is not "silent", else the silent sink.
    static std::unique_ptr<SpeechSink> create();
    static std::unique_ptr<SpeechSink> createSilent();
    // For tests: create() returns what `factory` makes; an empty factory restores the usual choice.
    using Factory = std::function<std::unique_ptr<SpeechSink>()>;
    static void setFactoryForTesting(Factory factory);

protected:
    // For write(): queued = samples written before these and not yet played.
    static void probe(const qint16 *samples, int count, qint64 queued);
};

} // namespace vk
