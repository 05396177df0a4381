#pragma once
// Speech output of the character server: espeak-ng on one engine thread, audio to a QAudioSink or,
// where there is no output device, to a silent sink that keeps real-time pace.
//
// Every call is made from the GUI thread and returns at once; synthesis never runs on the caller's
// thread. Texts may carry the inline speech tags (\pit=N\ \spd=N\ \vol=N\ \Chr="..."\ \Ctx="..."\ \emp\),
// which are obeyed and never spoken.

#include "jobend.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vk
{

// Which voice a request speaks with. languageId is a Windows language ID (1031 German, 1033 US
// English, ...); ttsModeId is the engine mode ID a character was given ("" = the default voice of the
// language); female picks the female variant for a character that speaks as a woman.
struct VoiceSelection {
    int languageId = 1031;
    QString ttsModeId;
    bool female = false;
};

class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    static SpeechEngine &instance();

    // Starts speaking, or queues behind jobs already under way: there is one audio channel, so jobs
    // are spoken one after another in the order given. Returns a job id > 0. The job is finished
    // once its end, with the pause when asked for, has been played.
    quint64 speak(const QString &taggedText, const VoiceSelection &voice, JobEnd end = JobEnd::Open);
    // Ends one job at once: no further samples of it are played. finished(job) follows.
    void stop(quint64 job);
    void stopAll();

    // 0 exactly when no job is being spoken; non-zero while any is.
    int status() const;

    // Output volume of the program's own audio, 0.0 to 1.0.
    void setVolume(double volume);
    double volume() const;

    // True when the real audio device is used, false for the silent sink.
    bool hasAudioDevice() const;
    // True while the output stream is open: from the first words until a few seconds after the last.
    bool isSoundStreamOpen() const;

    // The text as it is shown in a word balloon: the tags removed.
    static QString displayText(const QString &taggedText);

    // Synthesises a text on the engine thread without playing it and reports how long that took
    // against the length of the audio. Blocks the caller: only from the GUI thread while no job is
    // spoken or queued (a job's synthesis waits for that thread); otherwise nothing is measured.
    struct SynthesisTiming {
        double synthesisMs = 0;
        double audioMs = 0;
    };
    SynthesisTiming measureSynthesis(const QString &taggedText, const VoiceSelection &voice);

signals:
    // The first samples of a job reached the sink and began to play.
    void started(quint64 job);
    // A word is being spoken now: its position and length in displayText() of the job's text.
    void word(quint64 job, int position, int length);
    // The job's last sample has been played, or it was stopped.
    void finished(quint64 job);
    // status() changed between 0 and non-zero.
    void statusChanged(int status);
    // Samples of a job were handed to the sink (22050 Hz, 16-bit mono).
    void samplesWritten(quint64 job, int sampleCount);

private:
    SpeechEngine();
    ~SpeechEngine() override;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vk
