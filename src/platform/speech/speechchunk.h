#pragma once
// Audio of a speech job on its way from the engine thread to the sink, and the rule that cuts the
// silence at the edges of a job.

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace vk
{

struct WordMark {
    int offset; // samples into the chunk
    int position;
    int length;
};

struct SpeechChunk {
    quint64 job = 0;
    std::vector<qint16> samples;
    std::vector<WordMark> words;
    bool last = false; // the job's final chunk
};

// espeak-ng begins and ends every call with 15-40 ms of digital silence. Played, it would lie between
// every two paragraphs and before every first word, so a job is heard from its first sound to its
// last; the pauses between its sounds stay. Word marks are kept, moved to the nearest sample handed on.
class JobEdges
{
public:
    // Below this level a sample counts as silence.
    static constexpr int silenceLevel = 8;

    explicit JobEdges(quint64 job) { m_tail.job = job; }

    // The next audio of the job in order; returns what can be handed on now.
    std::optional<SpeechChunk> take(SpeechChunk &&chunk);
    // At the job's end: the word marks of the silence held back (the silence itself is dropped).
    std::vector<WordMark> finish();
    // Whether anything audible has been handed on.
    bool heard() const { return m_heard; }
    // The samples of silence after the last sound so far, held back (before finish()).
    int heldBack() const { return int(m_tail.samples.size()); }

private:
    bool m_heard = false; // an audible sample has been handed on
    SpeechChunk m_tail;   // silence after the last sound so far
};

// Whether espeak-ng, asked to pause at the end of this text, makes the pause it makes between two
// sentences: after a full stop, a question or an exclamation mark; not after an ellipsis, a comma, a
// closing quote (a longer one) or no mark at all (a pause where the text would go on without one).
bool endsWithSentencePause(QStringView text);

// The closing quotes and brackets among the marks after a text's last word, in their order.
QString closingMarks(QStringView text);

} // namespace vk
