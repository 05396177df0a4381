// Pure parts of sentence reading (`Satz_lesen`, `Satzende`), and the words the typing echo reads
// (`Wort_lesen`).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace vk
{

// Sentence-end pairs: ". ", "." CR, '"' ".", "!" CR, "! ", "?" CR, "? " (exact, case-sensitive).
bool isSentenceEndPair(QChar first, QChar second);
// Skip pairs: a digit or a capital A-Z followed by ".", and " .", ".;", ".,", ".:", "..". The scan steps
// over a skip pair, so the pair beginning at its second character is never examined.
bool isSkipPair(QChar first, QChar second);

// The scan of `Satzende` with 1-based positions. s is the 1-based start position (at least 1),
// satzendePos the value `Satzende_Pos` holds when the scan starts (the caller's caret, or 0). Returns
// `Satzende_Pos` after the scan: the position of the first character of the first end pair that begins
// at s + 3 or later (an end pair on the very first step counts only when satzendePos - s >= 2); when
// none is found, the last scanned position (the text's length); when the scan does not run (s beyond the
// end), satzendePos unchanged. Linear in the distance from s to the end found.
qsizetype satzendeScan(QStringView text, qsizetype s, qsizetype satzendePos);

// The sentence that `Satz_lesen` reads from a caret position.
struct Sentence {
    // Selection of the sentence (0-based, limited to the text). Empty at the end of the text.
    qsizetype selStart = 0;
    qsizetype selLength = 0;
    // `Satzende_Pos` afterwards, where the caller puts the caret: right after the punctuation of the
    // sentence (its 1-based position used as a 0-based index), the end of the text when no end pair
    // follows, 0 at the end of the text.
    qsizetype endPos = 0;
    // `Satzanfang_Pos`: the 1-based start of the scan.
    qsizetype scanStart = 1;

    bool atEnd() const { return selLength == 0; }
    QStringView textIn(QStringView text) const { return text.sliced(selStart, selLength); }
};

// `Satzende` without its effects. caret is the 0-based position `Satz_lesen` leaves in `Satzende_Pos`
// (normally SelStart). The scan starts at 1-based s = caret, or 1 for caret 0: with the last character
// before the caret. The selection runs from the caret through the blank or CR after the punctuation;
// when the scan starts at position 1 (caret 0 or 1) it runs from the first character through the
// punctuation. At the end of the text, and when all that is left holds only blanks and line breaks,
// the result is empty with endPos 0: the window puts the caret to 0 and ends continuous reading.
// Reading sentence after sentence (caret := endPos each time) is linear in the length of the text.
Sentence findSentence(QStringView text, qsizetype caret);

// Cleaning of echoed text: TAB, LF, CR and "*" become blanks; blanks at both ends are removed.
QString cleanEchoText(QStringView text);

// Where the word at the caret ends.
enum class WordEnd {
    NextBlank, // the whole word the caret stands in or after (a click)
    Caret,     // a typed blank or Enter splits the text at the caret: the word just typed ends there
};

// The word at the caret as `Wort_lesen` takes it, before cleaning: from the character after the last
// blank or CR before the caret (or from the first character) up to the next blank or the end of the
// text, cut after its first CR; with WordEnd::Caret up to the caret. Empty for caret 0.
QString wordAtCaret(QStringView text, qsizetype caret, WordEnd end = WordEnd::NextBlank);

// The same word in a text of `length` characters that is read in stretches: `read(from, to)` gives the
// characters from `from` up to `to`. The stretch reaches `reach` characters to either side of the caret
// and doubles on a side while the word runs beyond it, so the cost follows the word's length, not the
// text's.
QString wordAtCaretIn(qsizetype length, qsizetype caret, WordEnd end,
                      const std::function<QString(qsizetype from, qsizetype to)> &read,
                      qsizetype reach = 256);

} // namespace vk
