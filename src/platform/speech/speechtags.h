#pragma once
// The inline speech tags of a text and how they become espeak-ng settings. Pure functions, no engine.
//
// Tags: \pit=N\ (pitch in Hz), \spd=N\ (words per minute), \vol=N\ (1-65535),
// \Chr="Normal|Monotone|Whisper"\, \Ctx="Address|Email|Unknown"\, \emp\ (stress on the next word).
// Tag names and quoted values are matched case-insensitively; values may also stand without quotes.
//
// A tag between two words ("guten\emp\Morgen.") separates them as a blank does, in the display text and
// in what is spoken.
//
// Rules for text that is not a clean tag:
// - A backslash that does not start one of these six tag names is ordinary text and stays, with what
//   follows it ("C:\Daten\Brief.txt", "\foo\", a lone "\"): such text cannot be told from a path.
// - A known tag with a missing or invalid value ("\pit=\", "\spd=x\", "\Chr="Loud"\") is dropped and
//   changes nothing.
// - A known tag that is not closed ("\spd=12" at the end, "\spd=12 Hallo") is dropped up to the end of
//   its value and changes nothing.

#include <QList>
#include <QString>

namespace vk
{

enum class SpeechStyle { Normal, Monotone, Whisper };
enum class SpeechContext { Unknown, Address, Email };

// The voice settings the tags have set so far; -1 = not set, the voice's own default.
struct SpeechState {
    int pitchHz = -1;
    int wordsPerMinute = -1;
    int volume = -1; // 1..65535
    SpeechStyle style = SpeechStyle::Normal;
    SpeechContext context = SpeechContext::Unknown;

    bool operator==(const SpeechState &) const = default;
};

// A run of text spoken with one state. position is where text starts in the display text.
struct SpeechSegment {
    QString text;
    int position = 0;
    SpeechState state;
    bool emphasis = false;
};

struct ParsedSpeech {
    QString displayText;
    QList<SpeechSegment> segments; // cover displayText completely, in order
};

ParsedSpeech parseSpeechTags(const QString &taggedText);

// Text as it is handed to the synthesiser, with the index of the source character (in the segment's
// text) of every UTF-16 unit, so word positions can be mapped back; empty when the text is unchanged.
struct SpokenText {
    QString text;
    QList<int> source;

    int sourceIndex(int i) const { return source.isEmpty() ? i : source.value(i, i); }
};

// Reads separators of e-mail addresses (Email) and of web addresses, paths and phone numbers (Address)
// as words of the language ("de", "en", "fr", ...); Unknown leaves the text as it is.
SpokenText spokenTextFor(const QString &text, SpeechContext context, const QString &language);

// espeak-ng volume 0..100 (its default is 100) for a tag volume 1..65535.
int espeakVolumeFor(int volume);

} // namespace vk
