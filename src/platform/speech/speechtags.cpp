/*
 * Turns tagged text into what is shown and what is spoken. parseSpeechTags() walks the text once,
 * lets readTag() judge each backslash, and cuts the text into segments that each carry one voice
 * state and a position in the display text. spokenTextFor() rewrites addresses and numbers so that
 * their separators are read out, and records for each output character where it came from, so that
 * spoken positions can be traced back to the text. espeakVolumeFor() scales the volume of a tag to
 * that of the engine.
 */
#include "speechtags.h"

#include <QHash>
#include <cmath>

namespace vk
{

namespace
{

// NotATag leaves the backslash in the text as an ordinary character. Dropped removes the tag but
// changes nothing; Applied removes it and takes effect.
enum class TagKind { NotATag, Dropped, Applied };

struct TagResult {
    TagKind kind = TagKind::NotATag;
    int length = 0; // characters consumed, backslashes included
    bool emphasis = false;
    // The complete state after the tag, not just the changed field. For a dropped tag it equals
    // the state before it.
    SpeechState state;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Reads the tag that starts with the backslash at `at`. `state` is the state before the tag.
TagResult readTag(const QString &text, int at, const SpeechState &state)
{
    const int n = text.size();
    int j = at + 1;
    while (j < n && isAsciiLetter(text.at(j)))
        ++j;
    const QString name = text.mid(at + 1, j - at - 1).toLower();
    static const QStringList known = {u"pit"_qs, u"spd"_qs, u"vol"_qs, u"chr"_qs, u"ctx"_qs, u"emp"_qs};
    // The whole run of letters must match, so "C:\Daten" keeps its backslash and "\pitch" is not
    // taken for "\pit".
    if (!known.contains(name))
        return {};

    TagResult r;
    r.kind = TagKind::Dropped;
    r.state = state;
    if (name == u"emp") {
        // An unclosed "\emp" is still removed, but stresses nothing.
        const bool closed = j < n && text.at(j) == u'\\';
        r.length = j - at + (closed ? 1 : 0);
        if (closed) {
            r.kind = TagKind::Applied;
            r.emphasis = true;
        }
        return r;
    }
    // A known name without a value, such as "\pit\", is removed without effect.
    if (j >= n || text.at(j) != u'=') {
        const bool closed = j < n && text.at(j) == u'\\';
        r.length = j - at + (closed ? 1 : 0);
        return r;
    }

    // Value: up to the closing backslash; never across white space, so an unclosed tag cannot swallow
    // the text after it.
    int k = j + 1;
    QString value;
    bool quoteOpen = false;
    if (k < n && text.at(k) == u'"') {
        ++k;
        while (k < n && text.at(k) != u'"' && text.at(k) != u'\\' && !text.at(k).isSpace())
            value += text.at(k++);
        if (k < n && text.at(k) == u'"')
            ++k;
        else
            quoteOpen = true;
    } else {
        while (k < n && text.at(k) != u'\\' && !text.at(k).isSpace())
            value += text.at(k++);
    }
    const bool closed = k < n && text.at(k) == u'\\';
    // The length covers malformed tags too: from "\pit=120 Hallo" the eight characters of
    // "\pit=120" go, and " Hallo" stays with the pitch unchanged.
    r.length = k - at + (closed ? 1 : 0);
    if (!closed || quoteOpen)
        return r;

    const QString v = value.toLower();
    if (name == u"chr" || name == u"ctx") {
        if (name == u"chr") {
            if (v == u"normal")
                r.state.style = SpeechStyle::Normal;
            else if (v == u"monotone")
                r.state.style = SpeechStyle::Monotone;
            else if (v == u"whisper")
                r.state.style = SpeechStyle::Whisper;
            else
                return r;
        } else {
            if (v == u"unknown")
                r.state.context = SpeechContext::Unknown;
            else if (v == u"address")
                r.state.context = SpeechContext::Address;
            else if (v == u"email")
                r.state.context = SpeechContext::Email;
            else
                return r;
        }
        r.kind = TagKind::Applied;
        return r;
    }

    // Nine digits reach at most 999999999, which fits an int, so toInt() below cannot overflow.
    if (v.isEmpty() || v.size() > 9)
        return r;
    // isDigit() also accepts digits of other scripts, hence the ASCII limit. A sign fails here as
    // well, so "-5" has no effect.
    for (QChar c : v)
        if (!c.isDigit() || c.unicode() > 127)
            return r;
    const int number = v.toInt();
    if (name == u"pit") {
        // Zero must not get into the state: espeakPitchFor() reads it as the voice's default
        // pitch.
        if (number <= 0)
            return r;
        r.state.pitchHz = number;
    } else if (name == u"spd") {
        if (number <= 0)
            return r;
        r.state.wordsPerMinute = number;
    } else { // vol
        // Zero is a valid volume here, unlike pitch and speed. Larger numbers stop at 65535, the
        // top of the scale espeakVolumeFor() divides by.
        r.state.volume = qMin(number, 65535);
    }
    r.kind = TagKind::Applied;
    return r;
}

} // namespace

// "Hallo \pit=120\Welt" gives the segments "Hallo " at 0 and "Welt" at 6, the second with the new
// pitch. The segment texts joined together are exactly displayText; text and display text must
// therefore grow together at every step.
ParsedSpeech parseSpeechTags(const QString &taggedText)
{
    ParsedSpeech out;
    SpeechState state;
    SpeechSegment current;
    bool emphasisPending = false;
    bool inEmphasisWord = false;
    bool blankPending = false; // a tag right after a word: the next word is a word of its own

    // Must run before the next character is added to displayText, since its size becomes the start
    // of the new segment, and after `state` is updated, since the new segment copies it. Empty
    // segments are skipped, so several tags in a row leave none behind.
    auto flush = [&] {
        if (!current.text.isEmpty())
            out.segments.append(current);
        current = SpeechSegment();
        current.position = out.displayText.size();
        current.state = state;
    };

    const int n = taggedText.size();
    for (int i = 0; i < n;) {
        const QChar c = taggedText.at(i);
        if (c == u'\\') {
            const TagResult tag = readTag(taggedText, i, state);
            if (tag.kind != TagKind::NotATag) {
                i += tag.length;
                // Nothing is needed at the start of the text or after white space. The blank is
                // only noted here and added when another character follows, so a tag at the end
                // leaves no trailing blank.
                if (!out.displayText.isEmpty() && !out.displayText.back().isSpace())
                    blankPending = true;
                if (tag.kind == TagKind::Applied) {
                    if (tag.emphasis) {
                        emphasisPending = true;
                    } else if (!(tag.state == state)) {
                        state = tag.state;
                        // The emphasised word keeps its own segment; the new state starts after it.
                        if (!inEmphasisWord)
                            flush();
                    }
                }
                continue;
            }
        }
        if (blankPending) {
            // "guten\emp\Morgen." reads and shows "guten Morgen.": a tag between two words
            // separates them, as a blank would.
            blankPending = false;
            if (!c.isSpace()) {
                if (inEmphasisWord) {
                    // Closes the stressed word first, so that the blank and the next word are not
                    // stressed with it.
                    flush();
                    inEmphasisWord = false;
                }
                current.text += u' ';
                out.displayText += u' ';
            }
        }
        // A backslash that reaches this point is literal and must take the single-character path
        // below: indexOf() would find it at `i` itself, giving an empty run and a loop that never
        // advances.
        if (!emphasisPending && !inEmphasisWord && c != u'\\') {
            // Plain run up to the next backslash, in one piece: long texts are common.
            qsizetype next = taggedText.indexOf(u'\\', i);
            if (next < 0)
                next = n;
            const QStringView run = QStringView(taggedText).mid(i, next - i);
            current.text += run;
            out.displayText += run;
            i = int(next);
            continue;
        }
        // White space after "\emp\" stays in the plain segment; stress begins with the next
        // visible character.
        if (emphasisPending && !c.isSpace()) {
            flush();
            current.emphasis = true;
            emphasisPending = false;
            inEmphasisWord = true;
        } else if (inEmphasisWord && c.isSpace()) {
            // The stressed word runs to the next white space, so punctuation attached to it is
            // included. The space itself opens the following segment.
            flush();
            inEmphasisWord = false;
        }
        current.text += c;
        out.displayText += c;
        ++i;
    }
    flush();
    return out;
}

// ---------------------------------------------------------------------------------------------------

namespace
{

// The table below fills these by position, so the order of the fields and of each row must stay
// the same.
struct SeparatorWords {
    const char16_t *at, *dot, *slash, *colon, *dash, *underscore, *backslash, *plus;
};

const SeparatorWords &wordsFor(const QString &language)
{
    static const QHash<QString, SeparatorWords> table = {
        {u"de"_qs,
         {u"ät", u"Punkt", u"Schrägstrich", u"Doppelpunkt", u"Strich", u"Unterstrich", u"Backslash",
          u"plus"}},
        {u"en"_qs, {u"at", u"dot", u"slash", u"colon", u"dash", u"underscore", u"backslash", u"plus"}},
        {u"fr"_qs,
         {u"arobase", u"point", u"barre oblique", u"deux-points", u"tiret", u"tiret bas",
          u"barre oblique inverse", u"plus"}},
        {u"es"_qs,
         {u"arroba", u"punto", u"barra", u"dos puntos", u"guion", u"guion bajo", u"barra invertida", u"más"}},
        {u"nl"_qs,
         {u"apenstaartje", u"punt", u"schuine streep", u"dubbele punt", u"streepje", u"laag streepje",
          u"backslash", u"plus"}},
        {u"it"_qs,
         {u"chiocciola", u"punto", u"barra", u"due punti", u"trattino", u"trattino basso",
          u"barra rovesciata", u"più"}},
        {u"pt"_qs,
         {u"arroba", u"ponto", u"barra", u"dois pontos", u"hífen", u"sublinhado", u"barra invertida",
          u"mais"}},
        {u"ru"_qs,
         {u"собака", u"точка", u"слэш", u"двоеточие", u"дефис", u"подчёркивание", u"обратный слэш", u"плюс"}},
    };
    // "de-DE" and "DE" both find "de". A language without a row uses English, so the "en" row must
    // remain.
    const QString key = language.left(2).toLower();
    auto it = table.constFind(key);
    if (it == table.constEnd())
        it = table.constFind(u"en"_qs);
    return *it;
}

const char16_t *wordForSeparator(QChar c, const SeparatorWords &w)
{
    switch (c.unicode()) {
    case '@':
        return w.at;
    case '.':
        return w.dot;
    case '/':
        return w.slash;
    case ':':
        return w.colon;
    case '-':
        return w.dash;
    case '_':
        return w.underscore;
    case '\\':
        return w.backslash;
    case '+':
        return w.plus;
    default:
        return nullptr;
    }
}

// Characters stripped from the end of a word before it is examined, so that the full stop after an
// address stays a sentence end and is not read as "dot".
bool isTrailingPunctuation(QChar c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == u')' ||
           c == u'>' || c == u'"' || c == u'\'' || c == u']';
}

bool isLeadingPunctuation(QChar c)
{
    return c == u'(' || c == u'<' || c == u'"' || c == u'\'' || c == u'[';
}

bool looksLikeEmail(const QString &core)
{
    const int at = core.indexOf(u'@');
    // Exactly one @, neither first nor last; a dot is not required, so "a@b" passes.
    return at > 0 && at < core.size() - 1 && core.indexOf(u'@', at + 1) < 0;
}

bool looksLikeWebAddressOrPath(const QString &core)
{
    const QString l = core.toLower();
    if (l.contains(u"://"_qs) || l.startsWith(u"www."_qs))
        return true;
    // Paths: "C:\Daten", "/home/x", "ordner/datei.txt"
    if (core.size() > 2 && core.at(1) == u':' && (core.at(2) == u'\\' || core.at(2) == u'/'))
        return true;
    const int slash = core.indexOf(u'/');
    // "ordner/datei.txt" has one slash and one dot and passes; "und/oder" has a single slash and
    // is read as ordinary words.
    return slash >= 0 && core.size() > 1 && core.count(u'/') + core.count(u'.') >= 2;
}

// A phone number or a code: only digits and separators, at least four digits.
bool looksLikeNumberGroup(const QString &core)
{
    int digits = 0;
    for (QChar c : core) {
        if (c.isDigit())
            ++digits;
        else if (c != u'/' && c != u'-' && c != u'+' && c != u'.')
            return false;
    }
    // "0171/123456" passes, and so does a plain "2024". The digit count is tested first, which
    // keeps at() from being reached with an empty string.
    return digits >= 4 && core.at(core.size() - 1).isDigit();
}

} // namespace

SpokenText spokenTextFor(const QString &text, SpeechContext context, const QString &language)
{
    SpokenText out;
    if (context == SpeechContext::Unknown) {
        // The text is unchanged here and source stays empty, so positions are the same on both
        // sides.
        out.text = text;
        return out;
    }
    auto copy = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out.text += text.at(i);
            out.source.append(i);
        }
    };
    const SeparatorWords &words = wordsFor(language);
    auto say = [&](const QString &word, int source) {
        // The blanks keep the spoken word from merging with its neighbours.
        const QString spoken = u' ' + word + u' ';
        out.text += spoken;
        for (int k = 0; k < spoken.size(); ++k)
            out.source.append(source);
    };

    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (text.at(i).isSpace()) {
            copy(i, i + 1);
            ++i;
            continue;
        }
        int end = i;
        while (end < n && !text.at(end).isSpace())
            ++end;
        int coreStart = i, coreEnd = end;
        while (coreStart < coreEnd && isLeadingPunctuation(text.at(coreStart)))
            ++coreStart;
        while (coreEnd > coreStart && isTrailingPunctuation(text.at(coreEnd - 1)))
            --coreEnd;
        const QString core = text.mid(coreStart, coreEnd - coreStart);

        // An e-mail address is spelled in both contexts. Paths without a dot, such as "/home/x",
        // are spelled only in the Address context.
        const bool spellSeparators =
            !core.isEmpty() &&
            (looksLikeEmail(core) || (context == SpeechContext::Address && looksLikeWebAddressOrPath(core)) ||
             (context == SpeechContext::Email && looksLikeWebAddressOrPath(core) && core.contains(u'.')));
        // Can hold together with spellSeparators, as for "030/12.34"; then separators are spoken
        // and digits are still read singly.
        const bool digitByDigit =
            context == SpeechContext::Address && !core.isEmpty() && looksLikeNumberGroup(core);

        copy(i, coreStart);
        for (int k = coreStart; k < coreEnd; ++k) {
            const QChar c = text.at(k);
            const char16_t *word = wordForSeparator(c, words);
            if (spellSeparators && word) {
                say(QString::fromUtf16(word), k);
            } else if (digitByDigit) {
                if (c.isDigit()) {
                    out.text += c;
                    out.source.append(k);
                    // Splits the number so that "1234" is read as "1 2 3 4". The added blank maps
                    // to the same digit.
                    out.text += u' ';
                    out.source.append(k);
                } else if (word) {
                    say(QString::fromUtf16(word), k);
                } else {
                    copy(k, k + 1);
                }
            } else {
                copy(k, k + 1);
            }
        }
        // The stripped punctuation goes back in unchanged, so it can still shape the sentence.
        copy(coreEnd, end);
        i = end;
    }
    return out;
}

int espeakVolumeFor(int volume)
{
    // 65535 gives 100 and 32768 gives 50; values outside the scale are held at its ends.
    return qBound(0, int(std::lround(volume * 100.0 / 65535.0)), 100);
}

} // namespace vk
