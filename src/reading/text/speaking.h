// Pure parts of the speaking procedures (`Mann`, `Mann2`, `Mann3`, `Frau`, `Frau2`, `Frau3`,
// `LESEN_DES_ABSATZES`, `Textsprechen`): the speech-tag prefix, the cutting of long texts into requests
// and the empty-text test.
#pragma once

#include "reading/text/textutil.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace vk
{

// The five voice values of one character.
struct VoiceValues {
    int pitch = 85;     // `Frequenz_Peedy` / `Frequenz_Miku`
    int speed = 130;    // `Woerter_Peedy` / `Woerter_Miku`, words per minute
    int style = 1;      // `Ausgabe_*`: 1 "Normal", 2 "Monotone", 3 "Whisper"
    int context = 3;    // `Textinhalt_*`: 1 "Address", 2 "Email", 3 "Unknown"
    int volume = 32767; // `Volume_*`: -32767 to 32767
    friend bool operator==(const VoiceValues &, const VoiceValues &) = default;
};

// Defaults of the two characters (missing settings keys read as these).
inline constexpr VoiceValues kPeedyDefaultVoice{85, 130, 1, 3, 32767};
inline constexpr VoiceValues kMikuDefaultVoice{160, 130, 1, 3, 32767};

// `Stimm_Tags`: the speech-tag prefix put before every spoken text, e.g. for Peedy's defaults
//   \pit=85\\spd=130\\Chr="Normal"\\Ctx="Unknown"\\vol=65535\ (then the text).
// A style or context outside 1..3 adds no tag of its kind. The volume tag carries 32768 + volume, kept
// within 1..65535 so that values outside the slider range still give a valid tag.
QString Stimm_Tags(const VoiceValues &voice);

// Request cutting of the speaking procedures.
inline constexpr qsizetype kSpeechPieceLength = 25000;
inline constexpr int kMaxSpeechRequests = 30;
// From this length on the character first thinks aloud about the amount of text.
inline constexpr qsizetype kLongSpeechTextLength = 750000;
inline constexpr QStringView kLongTextThought1 = u"Na sowas, das ist aber eine Menge Text...";
inline constexpr QStringView kLongTextThought2 = u"... kann ja Stunden dauern ... ";
inline constexpr QStringView kPleasedAnimation = u"Pleased";

// The pieces (0-based ranges of the text) that go out as one `Speak` request each, in order.
// Below 25,000 characters: one piece, the whole text (an empty text gives one empty piece: the request
// holds the prefix alone). Otherwise k = min(length / 25,000, 29) pieces of 25,000 characters and a last
// piece with the rest from 25,000 x k on (empty when the length is a multiple of 25,000 below 750,000).
// Never more than 30 pieces; only the last may be longer than 25,000.
QList<TextRange> speechPieces(qsizetype length);

// One character request of a speaking procedure.
struct SpeechRequest {
    enum class Kind { Think, Play, Speak };
    Kind kind = Kind::Speak;
    QString text;    // Think: the thought; Play: the animation; Speak: empty
    TextRange piece; // Speak: the range of the buffer's text that follows the prefix
    friend bool operator==(const SpeechRequest &, const SpeechRequest &) = default;
};

// All requests of a speaking procedure for a text of the given length, in order: from 750,000 characters
// on, Think kLongTextThought1, then Play "Pleased" when withPleased (Peedy's procedures), then Think
// kLongTextThought2; then one Speak per piece of speechPieces().
QList<SpeechRequest> speechRequests(qsizetype length, bool withPleased);

// The text of a Speak request: the prefix followed by the piece of the text.
QString speakRequestText(const QString &prefix, QStringView text, TextRange piece);

// Spoken instead of a text that holds nothing to read.
inline constexpr QStringView kEmptyTextWarning =
    uR"(\emp\Achtung: Es wurde noch kein\emp\ sinnvoller \emp\ Text zum \emp\Lesen ausgewählt. )";

// The empty-text test of `Textsprechen`: true when the text is nothing but CR LF pairs and blanks
// (every CR LF pair removed in one pass, then blanks trimmed, leaves nothing). A lone CR or LF, or a
// tab, counts as text.
bool isBlankSpeechText(QStringView text);

} // namespace vk
