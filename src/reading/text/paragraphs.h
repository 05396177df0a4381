// Pure parts of paragraph reading ("&Vorlesen", `SplitAbsatz` and its step, pause and resume) and of
// countdown reading (the paragraph loop of its step).
//
// The field's text separates lines by CR LF. A paragraph is the text up to the next CR; the LF after a
// CR begins the next paragraph and is read as a blank. Positions are 0-based character indices of the
// field, CR and LF included.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vk
{

// `SplitAbsatz`: restText is the text from the caret to the end (`Resttext`). Every LF becomes a blank,
// then the text is split at every CR with empty pieces kept ("a\r\n\r\nb" gives "a", " ", " b").
// An empty text gives an empty list.
QStringList SplitAbsatz(QStringView restText);

// The paragraphs `SplitAbsatz` makes of a text from a position on, kept as offsets into that text (which
// is shared, not copied): reading a long text holds it once. An entry is built when it is asked for.
class ParagraphList
{
public:
    ParagraphList() = default;
    // SplitAbsatz(text.mid(from)), as offsets into text.
    ParagraphList(const QString &text, qsizetype from);
    // These entries (which hold no CR), e.g. the empty entries a reset leaves.
    explicit ParagraphList(const QStringList &entries);

    qsizetype size() const { return m_starts.isEmpty() ? 0 : m_starts.size() - 1; }
    bool isEmpty() const { return size() == 0; }
    // Entry i with every LF turned into a blank.
    QString at(qsizetype i) const;
    // Entry i as it stands in the text (LF not yet turned into a blank) and its length.
    QStringView view(qsizetype i) const;
    qsizetype length(qsizetype i) const { return m_starts.at(i + 1) - 1 - m_starts.at(i); }
    QStringList toStringList() const;

private:
    QString m_text;
    // Where each entry starts, and one more: one past the end of the text, as if a CR ended it.
    QList<qsizetype> m_starts;
};

// Outcome of one step of paragraph reading (the Click of `cmdAbsatz`, from its loop on).
struct ParagraphStep {
    // True when no paragraph holding a word is left: set `Absatz_Nr` 0, `Text1` "" and run the full
    // reset. Skipped paragraphs have still moved `caret`.
    bool finished = false;
    // Entry of the list to speak (`Text1`); valid when not finished.
    qsizetype index = -1;
    // `Absatz_Nr` afterwards: index + 1, or 0 when finished.
    qsizetype nextNr = 0;
    // `Absatz_Pos`: the caret after the step, the start of the paragraph after the spoken one. It can be
    // one beyond the end of the text after the last paragraph; the field limits the caret, keep the
    // unlimited value as `Absatz_Pos`.
    qsizetype caret = 0;
    // `lblLenAbsatz`: length of the last paragraph taken up or skipped, plus one (its CR); unchanged
    // (lenAbsatz as passed) when the list held nothing from nr on.
    qsizetype lenAbsatz = 0;
    // Paragraphs without a word skipped before this one (each moved the caret past itself).
    qsizetype skipped = 0;
};

// The step: starting at entry nr with the caret at caret, skip every paragraph that holds no word
// (the caret moving past it) and take up the next one that does.
ParagraphStep nextParagraph(const ParagraphList &paragraphs, qsizetype nr, qsizetype caret,
                            qsizetype lenAbsatz = 0);

// Outcome of "&Pause" while a paragraph is spoken.
struct ParagraphPause {
    qsizetype absatzPos = 0; // `Absatz_Pos`: start of the interrupted paragraph (may be below 0)
    qsizetype caret = 0;     // new caret: absatzPos when above 0, else 0
    qsizetype absatzNr = 0;  // `Absatz_Nr`, one back when it was 1 or more
};

// Pause arithmetic. position is where reading keeps the caret: pass `Absatz_Pos`, which the caret lock
// holds the caret at; unlike the caret it is not limited to the end of the text, so a pause in the last
// paragraph also goes back exactly to its start.
ParagraphPause pauseParagraph(qsizetype position, qsizetype lenAbsatz, qsizetype absatzNr);

// One step of countdown reading after the field's selection has been deleted: the paragraph loop.
struct CountdownPiece {
    // A paragraph holding a word was found: speak `text`, and `Weglese_Laenge` is now 0. Otherwise
    // nothing holding a word is left in the field.
    bool found = false;
    // `Text1`: the last paragraph taken up, every LF turned into a blank.
    QString text;
    // Selection from 0 that covers the skipped paragraphs, this one and its CR, limited to the field.
    // -1 when the loop did not run (restText blank), so the selection stays as it is.
    qsizetype selLength = -1;
};

// The loop runs while restText (`Resttext`), trimmed of blanks, is not empty; each turn cuts the text
// up to the first CR, and that CR, off restText (`GetStringPart`). wegleseLaenge (`Weglese_Laenge`) is
// read and updated; fieldLength is the length of the field's text, which limits the selection.
// The window ends the countdown ("Ende des Dokumentes erreicht!") when the field is empty at a step
// (without calling this, so no paragraph of an older text is handed out) and when this finds nothing
// holding a word (the last paragraph has been read).
CountdownPiece nextCountdownPiece(QString &restText, qsizetype &wegleseLaenge, qsizetype fieldLength);

// Shown when the countdown has read the whole field.
inline constexpr QStringView kCountdownEndMessage = u"Ende des Dokumentes erreicht!";

} // namespace vk
