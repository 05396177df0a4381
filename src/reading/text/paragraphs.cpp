/*
 * Splits text at CR into paragraphs and steps through them, either by entry number and caret or by
 * cutting text off the front of a remainder. Both ways pass over paragraphs in which holdsWord
 * finds nothing, yet count their length and CR in the caret or selection. Progress lives with the
 * caller, who feeds the returned or updated values into the next call.
 */
#include "reading/text/paragraphs.h"

#include "reading/text/textutil.h"
#include "reading/text/words.h"

#include <algorithm>

namespace vk
{

QStringList SplitAbsatz(QStringView restText)
{
    if (restText.isEmpty())
        return {};
    QString text = restText.toString();
    text.replace(u'\n', u' ');
    return text.split(u'\r', Qt::KeepEmptyParts);
}

ParagraphList::ParagraphList(const QString &text, qsizetype from) : m_text(text)
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    if (from == text.size())
        return;
    // The <= gives a text ending in CR its last, empty entry: "a\r" gets starts 0 and 2, then the
    // end mark 3, so the lengths are 1 and 0.
    for (qsizetype start = from; start <= text.size();) {
        m_starts.append(start);
        const qsizetype cr = text.indexOf(u'\r', start);
        start = (cr < 0 ? text.size() : cr) + 1;
    }
    m_starts.append(text.size() + 1);
}

ParagraphList::ParagraphList(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    *this = ParagraphList(entries.join(u'\r'), 0);
    // An empty text alone gives no entry; one empty entry is a list of one.
    if (isEmpty())
        m_starts = {0, 1};
}

QStringView ParagraphList::view(qsizetype i) const
{
    return QStringView(m_text).sliced(m_starts.at(i), length(i));
}

QString ParagraphList::at(qsizetype i) const
{
    QString p = view(i).toString();
    p.replace(u'\n', u' ');
    return p;
}

QStringList ParagraphList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out << at(i);
    return out;
}

ParagraphStep nextParagraph(const ParagraphList &paragraphs, qsizetype nr, qsizetype caret,
                            qsizetype lenAbsatz)
{
    ParagraphStep step;
    step.caret = caret;
    step.lenAbsatz = lenAbsatz;
    for (qsizetype i = std::max<qsizetype>(nr, 0); i < paragraphs.size(); ++i) {
        const QStringView p = paragraphs.view(i); // LF and blank are alike to holdsWord
        step.lenAbsatz = p.size() + 1;
        step.caret += step.lenAbsatz;
        if (holdsWord(p)) {
            step.index = i;
            step.nextNr = i + 1;
            return step;
        }
        ++step.skipped;
    }
    step.finished = true;
    step.nextNr = 0;
    return step;
}

ParagraphPause pauseParagraph(qsizetype position, qsizetype lenAbsatz, qsizetype absatzNr)
{
    ParagraphPause pause;
    // Undoes the last advance of nextParagraph: position 40, lenAbsatz 11 and absatzNr 3 give
    // caret 29 and number 2. Paragraphs skipped before the spoken one stay skipped.
    pause.absatzPos = position - lenAbsatz;
    pause.caret = std::max<qsizetype>(pause.absatzPos, 0);
    pause.absatzNr = absatzNr >= 1 ? absatzNr - 1 : absatzNr;
    return pause;
}

CountdownPiece nextCountdownPiece(QString &restText, qsizetype &wegleseLaenge, qsizetype fieldLength)
{
    // Walks with an offset and cuts restText once, so a long run of empty lines stays linear; the
    // result is that of cutting each paragraph off with GetStringPart.
    CountdownPiece piece;
    qsizetype pos = 0;
    while (!trimBlanks(QStringView(restText).sliced(pos)).isEmpty()) {
        const qsizetype cr = restText.indexOf(u'\r', pos);
        const qsizetype end = cr < 0 ? restText.size() : cr;
        piece.text = restText.mid(pos, end - pos);
        pos = cr < 0 ? restText.size() : cr + 1;
        piece.text.replace(u'\n', u' ');
        // The skipped length is carried forward: for " \rab" from wegleseLaenge 0, the blank
        // paragraph gives 1 + 1 + 0 = 2, then "ab" gives 2 + 1 + 2 = 5, cut to a fieldLength of 4.
        piece.selLength = std::clamp<qsizetype>(piece.text.size() + 1 + wegleseLaenge, 0, fieldLength);
        if (holdsWord(piece.text)) {
            wegleseLaenge = 0;
            piece.found = true;
            break;
        }
        wegleseLaenge = piece.selLength;
    }
    // Runs without a find too, so passed-over paragraphs don't come up again.
    restText.remove(0, pos);
    return piece;
}

} // namespace vk
