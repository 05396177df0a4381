#include "speechengine.h"

#include "speechchunk.h"
#include "speechparameters.h"
#include "speechsink.h"
#include "speechtags.h"
#include "speechvoices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vk
{

namespace
{

constexpr int sampleRate = SpeechSink::sampleRate;
// How far synthesis may run ahead of playback; keeps a long text from filling memory.
constexpr size_t maxSamplesAhead = sampleRate;
// How often the sink is fed and playback followed while a job runs.
// The sink holds 200 ms: topped up this often it never runs dry, and the program does not wake a
// hundred times a second for it. Starts, words and ends are reported on time all the same (pump()).
constexpr int pumpIntervalMs = 40;
// An open sound stream keeps the audio layer ticking every 20 ms: it is closed once nothing has been
// spoken for this long, late enough that the device has played out the last words and that the pause
// between two paragraphs keeps it open.
constexpr int sinkIdleCloseMs = 3000;

using Chunk = SpeechChunk;

struct WorkItem {
    quint64 job = 0;
    ParsedSpeech parsed;
    EspeakVoice voice;
    std::shared_ptr<std::promise<SpeechEngine::SynthesisTiming>> measurement;
    JobEnd end = JobEnd::Open;
};

// State of one espeak_Synth call, for the callback.
struct SynthCall {
    quint64 job = 0;
    const SpeechSegment *segment = nullptr;
    const SpokenText *spoken = nullptr;
    int pieceStart = 0; // the part of spoken->text given to this call
    int pieceLength = 0;
    std::vector<int> codePointStart;                    // UTF-16 index (in the piece) of each code point
    qint64 produced = 0;                                // samples of this call so far
    std::vector<std::pair<int, WordMark>> pendingWords; // sample within the call, mark
    JobEdges *edges = nullptr;
    bool measureOnly = false;
    bool aborted = false;
    std::vector<qint16> *capture = nullptr;    // all samples go here, nothing is played
    std::vector<int> *capturedWords = nullptr; // with capture: the sample where each word starts
};

bool isBlank(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// espeak-ng takes its input as a C string: a NUL would end the text there. Control characters go in
// as blanks, one for one, so the whole piece is spoken and word positions stay where they were.
QByteArray engineInput(QStringView piece)
{
    QString text = piece.toString();
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r' && c != u'\t')
            c = u' ';
    }
    return text.toUtf8();
}

// Long texts go to espeak in sentence-sized pieces, so the first audio of a long text comes as fast as
// that of a short one and a stop never waits on a long call.
int pieceEnd(const QString &text, int start)
{
    constexpr int minPiece = 200, maxPiece = 1000;
    const int n = int(text.size());
    if (n - start <= maxPiece)
        return n;
    int lastBlank = -1;
    for (int i = start + 1; i < start + maxPiece; ++i) {
        const QChar c = text.at(i);
        if (!c.isSpace())
            continue;
        lastBlank = i;
        const QChar before = text.at(i - 1);
        if (i - start >= minPiece && (c == u'\n' || before == u'.' || before == u'!' || before == u'?' ||
                                      before == u';' || before == u':'))
            return i + 1;
    }
    if (lastBlank > start)
        return lastBlank + 1;
    int end = start + maxPiece;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return end;
}

} // namespace

struct SpeechEngine::Private {
    SpeechEngine *q = nullptr;

    // Shared with the engine thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<WorkItem> work;
    std::deque<Chunk> audio;
    size_t audioSamples = 0;
    std::set<quint64> cancelled;
    std::atomic<quint64> cancelledUpTo{0};
    std::atomic<bool> quit{false};
    std::atomic<bool> pumpPosted{false};
    std::thread thread;

    // GUI thread only.
    struct Job {
        quint64 id;
        bool startMarked = false; // its start mark is in the sink's stream
        bool started = false;     // started() went out
    };
    enum class MarkKind { Start, Word, End };
    struct Mark {
        qint64 at;
        quint64 job;
        int position;
        int length;
        MarkKind kind;
    };
    struct Piece {
        qint64 start;
        Chunk chunk;
    };
    std::deque<Job> jobs;
    std::deque<Mark> marks;
    std::deque<Piece> inSink; // written, maybe not yet played: put back when a stop flushes the sink
    qint64 written = 0;
    qint64 lastPlayed = 0;
    bool sinkControl = false;
    quint64 nextId = 1;
    int lastStatus = 0;
    double volume = 1.0;
    std::unique_ptr<SpeechSink> sink;
    QTimer *timer = nullptr;
    QTimer *closeTimer = nullptr;

    // Engine thread only.
    SynthCall *call = nullptr;
    QByteArray voiceKey;
    std::map<QByteArray, int> pauseSamples; // sentencePauseSamples() by voice and settings
    bool endPaused = false;                 // espeak-ng made the pause after the job's last sentence

    bool isCancelled(quint64 job)
    {
        if (job <= cancelledUpTo.load())
            return true;
        std::lock_guard lock(mutex);
        return cancelled.count(job) > 0;
    }

    Job *findJob(quint64 id)
    {
        for (Job &j : jobs)
            if (j.id == id)
                return &j;
        return nullptr;
    }

    // ---- engine thread ---------------------------------------------------------------------------

    static int synthCallback(short *wav, int count, espeak_EVENT *events);

    void run()
    {
        // Without voice data espeak_Synth fails and every job ends at once, silently.
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 40, nullptr, 0);
        espeak_SetSynthCallback(&Private::synthCallback);
        for (;;) {
            WorkItem item;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || !work.empty(); });
                if (quit)
                    return;
                item = std::move(work.front());
                work.pop_front();
            }
            if (item.measurement) {
                item.measurement->set_value(measure(item));
                continue;
            }
            JobEdges edges(item.job);
            if (!isCancelled(item.job))
                synthesize(item, false, &edges);
            if (!isCancelled(item.job)) {
                // The silence after the last sound is not played; words in it are kept.
                const int heldBack = edges.heldBack();
                Chunk words;
                words.job = item.job;
                words.words = edges.finish();
                if (!words.words.empty())
                    push(std::move(words));
                if (item.end == JobEnd::SentencePause && edges.heard()) {
                    // Counted from where the text's audio ends, not from its last sound: a voice with
                    // an echo rings on past it by one echo or two, as loud as that sound was.
                    Chunk pause;
                    pause.job = item.job;
                    pause.samples.assign(size_t(heldBack + (endPaused ? 0 : sentencePauseSamples(item))), 0);
                    if (!pause.samples.empty())
                        push(std::move(pause));
                }
                Chunk end;
                end.job = item.job;
                end.last = true;
                push(std::move(end));
            }
            std::lock_guard lock(mutex);
            cancelled.erase(cancelled.begin(), cancelled.upper_bound(item.job));
        }
    }

    SpeechEngine::SynthesisTiming measure(const WorkItem &item)
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 samples = synthesize(item, true, nullptr);
        return {clock.nsecsElapsed() / 1e6, samples * 1000.0 / sampleRate};
    }

    void applyVoice(const EspeakVoice &voice, SpeechStyle style)
    {
        QByteArray variant;
        if (style == SpeechStyle::Whisper)
            variant = voice.female ? "+whisperf" : "+whisper";
        else if (voice.female)
            variant = "+f2";
        const QByteArray key = voice.name + '|' + voice.language + variant;
        if (key == voiceKey)
            return;
        voiceKey = key;
        QByteArray base = voice.name;
        if (base.isEmpty()) {
            espeak_VOICE spec{};
            spec.languages = voice.language.constData();
            spec.gender = voice.female ? 2 : 1;
            espeak_SetVoiceByProperties(&spec);
            if (variant.isEmpty() || variant == "+f2")
                return;
            const espeak_VOICE *current = espeak_GetCurrentVoice();
            if (!current || !current->identifier)
                return;
            base = QByteArray(current->identifier).split('+').value(0);
        }
        if (espeak_SetVoiceByName((base + variant).constData()) != EE_OK)
            espeak_SetVoiceByName(base.constData());
    }

    EspeakParameters applyParameters(const SpeechSegment &segment, bool female)
    {
        const EspeakParameters p = espeakParametersFor(segment.state, segment.emphasis, female);
        espeak_SetParameter(espeakPITCH, p.pitch, 0);
        espeak_SetParameter(espeakRANGE, p.range, 0);
        espeak_SetParameter(espeakRATE, p.rate, 0);
        espeak_SetParameter(espeakWORDGAP, p.wordGap, 0);
        espeak_SetParameter(espeakVOLUME, p.volume, 0);
        return p;
    }

    // How much later than where a text of one sentence ends the next sentence of a longer text starts
    // (espeak-ng ends a text with a shorter pause than it makes between two sentences), with the voice
    // and settings of the job's last words, the gap between words included. Measured once per setting
    // on two short sentences.
    int sentencePauseSamples(const WorkItem &item)
    {
        const SpeechSegment *last = lastSpokenSegment(item);
        if (!last)
            return 0;
        applyVoice(item.voice, last->state.style);
        const EspeakParameters p = applyParameters(*last, item.voice.female);
        // espeak-ng pauses longer after a closing quote or bracket, and part of that pause comes
        // before the end of the text: the sentence measured ends with the job's.
        const QByteArray sentence = "Ja." + closingMarks(last->text).toUtf8();
        const QByteArray key = voiceKey + '|' + QByteArray::number(p.pitch) + ',' +
                               QByteArray::number(p.range) + ',' + QByteArray::number(p.rate) + ',' +
                               QByteArray::number(p.wordGap) + ',' + QByteArray::number(p.volume) + '|' +
                               sentence;
        if (const auto it = pauseSamples.find(key); it != pauseSamples.end())
            return it->second;
        std::vector<qint16> one, two;
        std::vector<int> words;
        capture(sentence, one, nullptr);
        capture(sentence + " Ja.", two, &words);
        const int pause = words.size() >= 2 ? qMax(0, words[1] - int(one.size())) : 0;
        if (!quit)
            pauseSamples[key] = pause;
        return pause;
    }

    // Synthesizes `text` into `samples`, with the sample where each word starts; nothing is played.
    void capture(const QByteArray &text, std::vector<qint16> &samples, std::vector<int> *wordStarts)
    {
        SynthCall c;
        c.capture = &samples;
        c.capturedWords = wordStarts;
        call = &c;
        espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                     nullptr, nullptr);
        call = nullptr;
    }

    static const SpeechSegment *lastSpokenSegment(const WorkItem &item)
    {
        const SpeechSegment *last = nullptr;
        for (const SpeechSegment &segment : item.parsed.segments)
            if (!isBlank(segment.text))
                last = &segment;
        return last;
    }

    // Returns the number of samples produced.
    qint64 synthesize(const WorkItem &item, bool measureOnly, JobEdges *edges)
    {
        qint64 total = 0;
        const QString language = QString::fromLatin1(item.voice.language);
        const SpeechSegment *last = lastSpokenSegment(item);
        endPaused = false;
        for (const SpeechSegment &segment : item.parsed.segments) {
            if (isBlank(segment.text))
                continue;
            applyVoice(item.voice, segment.state.style);
            applyParameters(segment, item.voice.female);
            const SpokenText spoken = spokenTextFor(segment.text, segment.state.context, language);

            bool aborted = false;
            for (int start = 0; start < spoken.text.size() && !aborted;) {
                const int end = pieceEnd(spoken.text, start);
                // A job that pauses after its last sentence has espeak-ng make that pause where it can,
                // so the voice's echo rings on into it as between two sentences of one text.
                endPaused = !measureOnly && item.end == JobEnd::SentencePause && &segment == last &&
                            isBlank(QStringView(spoken.text).mid(end)) && endsWithSentencePause(spoken.text);
                aborted = synthesizePiece(item, segment, spoken, start, end - start, measureOnly, edges,
                                          total, endPaused);
                start = end;
            }
            if (aborted || quit)
                break;
        }
        return total;
    }

    // Returns true when the job was stopped during the call.
    bool synthesizePiece(const WorkItem &item, const SpeechSegment &segment, const SpokenText &spoken,
                         int start, int length, bool measureOnly, JobEdges *edges, qint64 &total,
                         bool endPause)
    {
        const QStringView piece = QStringView(spoken.text).mid(start, length);
        if (isBlank(piece))
            return false;
        SynthCall c;
        c.job = item.job;
        c.segment = &segment;
        c.spoken = &spoken;
        c.pieceStart = start;
        c.pieceLength = length;
        c.measureOnly = measureOnly;
        c.edges = edges;
        const bool surrogates =
            std::any_of(piece.cbegin(), piece.cend(), [](QChar ch) { return ch.isHighSurrogate(); });
        for (int i = 0; surrogates && i < length; ++i) {
            c.codePointStart.push_back(i);
            if (piece.at(i).isHighSurrogate() && i + 1 < length)
                ++i;
        }
        const QByteArray utf8 = engineInput(piece);
        call = &c;
        espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8 | (endPause ? espeakENDPAUSE : 0), nullptr, nullptr);
        call = nullptr;
        total += c.produced;
        if (!measureOnly && !c.pendingWords.empty() && !c.aborted) {
            // Words announced past the last sample: they start where the audio ends.
            Chunk rest;
            rest.job = item.job;
            for (auto &[sample, mark] : c.pendingWords)
                rest.words.push_back({0, mark.position, mark.length});
            pushTrimmed(*edges, std::move(rest));
        }
        return c.aborted;
    }

    WordMark wordMark(const SynthCall &c, int textPosition, int length) const
    {
        // Without surrogate pairs code points and UTF-16 units are the same.
        const bool identity = c.codePointStart.empty();
        const int cps = identity ? c.pieceLength : int(c.codePointStart.size());
        const int cp = qBound(0, textPosition - 1, qMax(0, cps - 1));
        const int cpEnd = qBound(cp + 1, cp + qMax(1, length), qMax(cp + 1, cps));
        const int u16 = c.pieceStart + (identity ? cp : (cps ? c.codePointStart[cp] : 0));
        const int u16End =
            c.pieceStart + (cpEnd >= cps ? c.pieceLength : (identity ? cpEnd : c.codePointStart[cpEnd]));
        const int from = c.spoken->sourceIndex(u16);
        const int to = qMax(from, c.spoken->sourceIndex(qMax(u16, u16End - 1))) + 1;
        return {0, c.segment->position + from, qMax(0, to - from)};
    }

    int onSamples(short *wav, int count, espeak_EVENT *events)
    {
        SynthCall *c = call;
        if (!c)
            return 0;
        if (c->capture) {
            for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
                if (c->capturedWords && e->type == espeakEVENT_WORD && e->text_position > 0 && e->length > 0)
                    c->capturedWords->push_back(e->sample);
            if (wav && count > 0)
                c->capture->insert(c->capture->end(), wav, wav + count);
            return quit ? 1 : 0;
        }
        if (quit || (!c->measureOnly && isCancelled(c->job))) {
            c->aborted = true;
            return 1;
        }
        for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
            // espeak also reports empty words at position 0 (after a change of voice): not words.
            if (e->type == espeakEVENT_WORD && e->text_position > 0 && e->length > 0 && !c->measureOnly) {
                const int sample = e->sample > 0 ? e->sample : e->audio_position * sampleRate / 1000;
                c->pendingWords.push_back({sample, wordMark(*c, e->text_position, e->length)});
            }
        }
        if (c->measureOnly) {
            c->produced += qMax(0, count);
            return 0;
        }
        if (count <= 0 || !wav)
            return 0;

        Chunk chunk;
        chunk.job = c->job;
        chunk.samples.assign(wav, wav + count);
        const qint64 end = c->produced + count;
        auto it = c->pendingWords.begin();
        while (it != c->pendingWords.end()) {
            if (it->first < end) {
                WordMark m = it->second;
                m.offset = int(qMax<qint64>(0, it->first - c->produced));
                chunk.words.push_back(m);
                it = c->pendingWords.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(chunk.words.begin(), chunk.words.end(),
                         [](const WordMark &a, const WordMark &b) { return a.offset < b.offset; });
        c->produced = end;
        pushTrimmed(*c->edges, std::move(chunk));

        // Keep only about a second ahead of playback: the rest of a long text waits here.
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] {
            return quit || audioSamples <= maxSamplesAhead || c->job <= cancelledUpTo.load() ||
                   cancelled.count(c->job) > 0;
        });
        return 0;
    }

    void pushTrimmed(JobEdges &edges, Chunk &&chunk)
    {
        if (std::optional<Chunk> c = edges.take(std::move(chunk)))
            push(std::move(*c));
    }

    void push(Chunk &&chunk)
    {
        bool first = false;
        {
            std::lock_guard lock(mutex);
            first = audio.empty();
            audioSamples += chunk.samples.size();
            audio.push_back(std::move(chunk));
        }
        // Only the first samples after none need the GUI thread at once; the rest is taken on the
        // pump's rounds, which run as long as any job does.
        if (first && !pumpPosted.exchange(true))
            QMetaObject::invokeMethod(
                q, [this] { pump(); }, Qt::QueuedConnection);
    }

    // ---- GUI thread ------------------------------------------------------------------------------

    // Opening and closing the device may spin the event loop; no pumping in between. A key handled
    // in that spin may stop or open the sink itself, so the flag is put back as it was, not cleared.
    struct SinkControl {
        explicit SinkControl(bool &flag) : flag(flag), before(flag) { flag = true; }
        ~SinkControl() { flag = before; }
        SinkControl(const SinkControl &) = delete;
        SinkControl &operator=(const SinkControl &) = delete;
        bool &flag;
        bool before;
    };
    bool startSink()
    {
        SinkControl control(sinkControl);
        return sink->start();
    }
    void stopSink()
    {
        SinkControl control(sinkControl);
        sink->stop();
    }

    void pump()
    {
        if (sinkControl)
            return;
        pumpPosted = false;
        writeToSink();
        advancePlayback();
        if (jobs.empty()) {
            timer->stop();
            if (sink->isDevice() && sink->isStarted())
                closeTimer->start();
            return;
        }
        // Look again when the next start, word or end is due, so a job's end is reported as its
        // last sample plays, not up to a tick later.
        int wait = pumpIntervalMs;
        if (!marks.empty() && sink->isStarted()) {
            const qint64 ahead = marks.front().at - lastPlayed;
            wait =
                int(qBound<qint64>(1, (ahead * 1000 + sampleRate - 1) / sampleRate, qint64(pumpIntervalMs)));
        }
        timer->start(wait);
    }

    // Never called with the mutex held: starting the device, or ending one that refused, may spin the
    // event loop, and a pump or a key's stop() in that spin takes the mutex again.
    bool ensureSinkStarted()
    {
        if (sink->isStarted())
            return true;
        written = 0;
        lastPlayed = 0;
        if (startSink())
            return true;
        // The device refused: speak silently from now on. The silent sink is in place before the
        // refused one is ended, so whatever runs while that spins finds a sink that works.
        std::unique_ptr<SpeechSink> refused = std::exchange(sink, SpeechSink::createSilent());
        sink->setVolume(volume);
        {
            SinkControl control(sinkControl);
            refused.reset();
        }
        written = 0;
        lastPlayed = 0;
        return startSink();
    }

    // Drops queued audio of jobs no longer wanted; true when the front belongs to a job still wanted.
    bool hasAudioToWrite()
    {
        std::lock_guard lock(mutex);
        while (!audio.empty() && !findJob(audio.front().job)) {
            audioSamples -= audio.front().samples.size();
            audio.pop_front();
        }
        return !audio.empty();
    }

    void writeToSink()
    {
        for (;;) {
            if (!hasAudioToWrite() || !ensureSinkStarted())
                break;
            // Looked at again under the mutex: a stop while the sink was started may have taken it.
            const int free = sink->samplesFree();
            Chunk piece;
            {
                std::lock_guard lock(mutex);
                if (audio.empty())
                    break;
                Chunk &front = audio.front();
                if (!findJob(front.job))
                    continue;
                const int size = int(front.samples.size());
                if (size > 0 && free <= 0)
                    break;
                const int take = qMin(size, free);
                piece.job = front.job;
                if (take == size) {
                    piece = std::move(front);
                    audio.pop_front();
                } else {
                    piece.samples.assign(front.samples.begin(), front.samples.begin() + take);
                    front.samples.erase(front.samples.begin(), front.samples.begin() + take);
                    std::vector<WordMark> later;
                    for (WordMark m : front.words) {
                        if (m.offset < take) {
                            piece.words.push_back(m);
                        } else {
                            m.offset -= take;
                            later.push_back(m);
                        }
                    }
                    front.words = std::move(later);
                }
                audioSamples -= piece.samples.size();
            }
            wake.notify_all();
            writePiece(std::move(piece));
        }
    }

    void writePiece(Chunk &&piece)
    {
        const quint64 id = piece.job;
        const int count = int(piece.samples.size());
        if (count > 0)
            sink->write(piece.samples.data(), count);
        Job *job = findJob(id);
        if (job && !job->startMarked) {
            job->startMarked = true;
            marks.push_back({written, id, 0, 0, MarkKind::Start});
        }
        for (const WordMark &m : piece.words)
            marks.push_back({written + m.offset, id, m.position, m.length, MarkKind::Word});
        if (piece.last)
            marks.push_back({written + count, id, 0, 0, MarkKind::End});
        inSink.push_back({written, std::move(piece)});
        written += count;
        if (count > 0)
            emit q->samplesWritten(id, count);
    }

    void advancePlayback()
    {
        if (!sink->isStarted())
            return;
        const qint64 played = sink->samplesPlayed();
        lastPlayed = played;
        while (!inSink.empty() &&
               inSink.front().start + qint64(inSink.front().chunk.samples.size()) <= played)
            inSink.pop_front();
        while (!marks.empty() && marks.front().at <= played) {
            const Mark m = marks.front();
            marks.pop_front();
            if (m.kind == MarkKind::End)
                finishJob(m.job);
            else if (!findJob(m.job))
                continue;
            else if (m.kind == MarkKind::Start) {
                findJob(m.job)->started = true;
                emit q->started(m.job);
            } else
                emit q->word(m.job, m.position, m.length);
        }
        updateStatus();
    }

    void finishJob(quint64 id)
    {
        auto it = std::find_if(jobs.begin(), jobs.end(), [id](const Job &j) { return j.id == id; });
        if (it == jobs.end())
            return;
        jobs.erase(it);
        emit q->finished(id);
    }

    void updateStatus()
    {
        const int status = jobs.empty() ? 0 : 1;
        if (status == lastStatus)
            return;
        lastStatus = status;
        emit q->statusChanged(status);
    }

    // Drops what the sink holds; what belongs to jobs still wanted goes back to the queue.
    void closeIdleSink()
    {
        if (!jobs.empty() || sinkControl || !sink->isStarted())
            return;
        stopSink();
        inSink.clear();
        marks.clear();
        written = 0;
        lastPlayed = 0;
    }

    void flushSink()
    {
        // Up to where marks have gone out: a few milliseconds after it may be heard twice, but no
        // word or end is lost.
        const qint64 played = lastPlayed;
        stopSink();
        std::deque<Chunk> again;
        for (Piece &p : inSink) {
            if (!findJob(p.chunk.job))
                continue;
            const qint64 end = p.start + qint64(p.chunk.samples.size());
            if (end <= played)
                continue;
            const int cut = int(qBound<qint64>(0, played - p.start, qint64(p.chunk.samples.size())));
            Chunk c = std::move(p.chunk);
            c.samples.erase(c.samples.begin(), c.samples.begin() + cut);
            std::vector<WordMark> words;
            for (WordMark m : c.words) {
                if (m.offset >= cut) {
                    m.offset -= cut;
                    words.push_back(m);
                }
            }
            c.words = std::move(words);
            again.push_back(std::move(c));
        }
        inSink.clear();
        marks.clear();
        written = 0;
        lastPlayed = 0;
        for (Job &j : jobs)
            j.startMarked = j.started;
        if (!again.empty()) {
            std::lock_guard lock(mutex);
            for (auto it = again.rbegin(); it != again.rend(); ++it) {
                audioSamples += it->samples.size();
                audio.push_front(std::move(*it));
            }
        }
    }

    void shutdown()
    {
        if (!thread.joinable())
            return;
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
        if (sink)
            stopSink();
    }
};

int SpeechEngine::Private::synthCallback(short *wav, int count, espeak_EVENT *events)
{
    return SpeechEngine::instance().d->onSamples(wav, count, events);
}

// ---------------------------------------------------------------------------------------------------

SpeechEngine &SpeechEngine::instance()
{
    static SpeechEngine *engine = [] {
        auto *e = new SpeechEngine;
        // The sink and the engine thread must end while the application still exists.
        qAddPostRoutine([] { SpeechEngine::instance().d->shutdown(); });
        return e;
    }();
    return *engine;
}

SpeechEngine::SpeechEngine() : d(std::make_unique<Private>())
{
    d->q = this;
    d->sink = SpeechSink::create();
    d->timer = new QTimer(this);
    d->timer->setTimerType(Qt::PreciseTimer);
    d->timer->setInterval(pumpIntervalMs);
    connect(d->timer, &QTimer::timeout, this, [this] { d->pump(); });
    d->closeTimer = new QTimer(this);
    d->closeTimer->setSingleShot(true);
    d->closeTimer->setInterval(sinkIdleCloseMs);
    connect(d->closeTimer, &QTimer::timeout, this, [this] { d->closeIdleSink(); });
    d->thread = std::thread([this] { d->run(); });
}

SpeechEngine::~SpeechEngine()
{
    d->shutdown();
}

QString SpeechEngine::displayText(const QString &taggedText)
{
    return parseSpeechTags(taggedText).displayText;
}

quint64 SpeechEngine::speak(const QString &taggedText, const VoiceSelection &voice, JobEnd end)
{
    const quint64 id = d->nextId++;
    WorkItem item;
    item.job = id;
    item.parsed = parseSpeechTags(taggedText);
    item.voice = espeakVoiceFor(voice);
    item.end = end;
    d->jobs.push_back({id});
    {
        std::lock_guard lock(d->mutex);
        d->work.push_back(std::move(item));
    }
    d->wake.notify_all();
    d->closeTimer->stop();
    if (!d->timer->isActive())
        d->timer->start(pumpIntervalMs);
    d->updateStatus();
    return id;
}

void SpeechEngine::stop(quint64 job)
{
    if (!d->findJob(job))
        return;
    {
        std::lock_guard lock(d->mutex);
        d->cancelled.insert(job);
        std::erase_if(d->work, [job](const WorkItem &w) { return w.job == job; });
        for (auto it = d->audio.begin(); it != d->audio.end();) {
            if (it->job == job) {
                d->audioSamples -= it->samples.size();
                it = d->audio.erase(it);
            } else {
                ++it;
            }
        }
    }
    d->wake.notify_all();
    const bool audible = std::any_of(d->inSink.begin(), d->inSink.end(),
                                     [job](const Private::Piece &p) { return p.chunk.job == job; });
    std::erase_if(d->jobs, [job](const Private::Job &j) { return j.id == job; });
    if (audible)
        d->flushSink();
    else
        std::erase_if(d->marks, [job](const Private::Mark &m) { return m.job == job; });
    emit finished(job);
    d->updateStatus();
}

void SpeechEngine::stopAll()
{
    std::vector<quint64> ids;
    for (const auto &j : d->jobs)
        ids.push_back(j.id);
    {
        std::lock_guard lock(d->mutex);
        d->cancelledUpTo = d->nextId - 1;
        d->work.erase(
            std::remove_if(d->work.begin(), d->work.end(), [](const WorkItem &w) { return !w.measurement; }),
            d->work.end());
        d->audio.clear();
        d->audioSamples = 0;
    }
    d->wake.notify_all();
    d->jobs.clear();
    d->stopSink();
    d->inSink.clear();
    d->marks.clear();
    d->written = 0;
    d->lastPlayed = 0;
    d->timer->stop();
    for (quint64 id : ids)
        emit finished(id);
    d->updateStatus();
}

int SpeechEngine::status() const
{
    return d->jobs.empty() ? 0 : 1;
}

void SpeechEngine::setVolume(double volume)
{
    d->volume = qBound(0.0, volume, 1.0);
    d->sink->setVolume(d->volume);
}

double SpeechEngine::volume() const
{
    return d->volume;
}

bool SpeechEngine::hasAudioDevice() const
{
    return d->sink->isDevice();
}

bool SpeechEngine::isSoundStreamOpen() const
{
    return d->sink->isStarted();
}

SpeechEngine::SynthesisTiming SpeechEngine::measureSynthesis(const QString &taggedText,
                                                             const VoiceSelection &voice)
{
    // The caller waits for the engine thread, and a job's synthesis waits for this thread to take its
    // audio: with a job under way the two would wait on each other.
    Q_ASSERT_X(QThread::currentThread() == thread(), "SpeechEngine::measureSynthesis",
               "called from another thread than the engine's own");
    Q_ASSERT_X(d->jobs.empty(), "SpeechEngine::measureSynthesis", "called while a job is spoken or queued");
    if (!d->jobs.empty())
        return {};
    WorkItem item;
    item.parsed = parseSpeechTags(taggedText);
    item.voice = espeakVoiceFor(voice);
    item.measurement = std::make_shared<std::promise<SynthesisTiming>>();
    auto result = item.measurement->get_future();
    {
        std::lock_guard lock(d->mutex);
        d->work.push_back(std::move(item));
    }
    d->wake.notify_all();
    return result.get();
}

} // namespace vk
