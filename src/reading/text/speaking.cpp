/*
 * Turns a text length and a character's voice values into what is spoken: a tag prefix, an ordered
 * list of requests and the string of each Speak request. speechRequests sees only the length and
 * stores ranges, so speakRequestText must later be given the same text for the pieces to fit. No
 * state is kept between calls.
 */
#include "reading/text/speaking.h"

#include <algorithm>

namespace vk
{

QString Stimm_Tags(const VoiceValues &voice)
{
    QString tags;
    tags.reserve(80);
    tags += QStringLiteral("\\pit=") + QString::number(voice.pitch) + u'\\';
    tags += QStringLiteral("\\spd=") + QString::number(voice.speed) + u'\\';

    static const char *const styles[] = {"Normal", "Monotone", "Whisper"};
    // The test also protects the array index: a style of 0 or 4 would read outside the three
    // names.
    if (voice.style >= 1 && voice.style <= 3)
        tags += QStringLiteral("\\Chr=\"") + QLatin1String(styles[voice.style - 1]) + QStringLiteral("\"\\");

    static const char *const contexts[] = {"Address", "Email", "Unknown"};
    if (voice.context >= 1 && voice.context <= 3)
        tags +=
            QStringLiteral("\\Ctx=\"") + QLatin1String(contexts[voice.context - 1]) + QStringLiteral("\"\\");

    // Widening to qint64 before the addition keeps a large int from overflowing. The default 32767
    // gives 65535, 0 gives 32768, and -32768 would give 0 and is raised to 1.
    const qint64 volume = std::clamp<qint64>(qint64(voice.volume) + 32768, 1, 65535);
    tags += QStringLiteral("\\vol=") + QString::number(volume) + u'\\';
    return tags;
}

QList<TextRange> speechPieces(qsizetype length)
{
    length = std::max<qsizetype>(length, 0);
    if (length < kSpeechPieceLength)
        return {TextRange{0, length}};
    // One request is held back for the rest, hence the minus one. A length of 60,000 gives k = 2
    // and pieces of 25,000, 25,000 and 10,000; 800,000 is capped at k = 29 and leaves a last piece
    // of 75,000.
    const qsizetype k = std::min<qsizetype>(length / kSpeechPieceLength, kMaxSpeechRequests - 1);
    QList<TextRange> pieces;
    pieces.reserve(k + 1);
    for (qsizetype j = 0; j < k; ++j)
        pieces.append(TextRange{kSpeechPieceLength * j, kSpeechPieceLength});
    pieces.append(TextRange{kSpeechPieceLength * k, length - kSpeechPieceLength * k});
    return pieces;
}

QList<SpeechRequest> speechRequests(qsizetype length, bool withPleased)
{
    QList<SpeechRequest> requests;
    if (length >= kLongSpeechTextLength) {
        requests.append({SpeechRequest::Kind::Think, kLongTextThought1.toString(), {}});
        if (withPleased)
            requests.append({SpeechRequest::Kind::Play, kPleasedAnimation.toString(), {}});
        requests.append({SpeechRequest::Kind::Think, kLongTextThought2.toString(), {}});
    }
    const QList<TextRange> pieces = speechPieces(length);
    for (const TextRange &piece : pieces)
        requests.append({SpeechRequest::Kind::Speak, QString(), piece});
    return requests;
}

QString speakRequestText(const QString &prefix, QStringView text, TextRange piece)
{
    QString request;
    const QStringView part = text.mid(piece.start, piece.length);
    request.reserve(prefix.size() + part.size());
    request += prefix;
    request += part;
    return request;
}

bool isBlankSpeechText(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u' ')
            continue;
        // The bound is tested before the next character is read, so a CR at the very end falls
        // through to false.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace vk
