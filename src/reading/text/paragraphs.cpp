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

ParagraphStep nextParagraph(const QStringList &paragraphs, qsizetype nr, qsizetype caret, qsizetype lenAbsatz)
{
    ParagraphStep step;
    step.caret = caret;
    step.lenAbsatz = lenAbsatz;
    for (qsizetype i = std::max<qsizetype>(nr, 0); i < paragraphs.size(); ++i) {
        const QString &p = paragraphs.at(i);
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
        piece.selLength = std::clamp<qsizetype>(piece.text.size() + 1 + wegleseLaenge, 0, fieldLength);
        if (holdsWord(piece.text)) {
            wegleseLaenge = 0;
            piece.found = true;
            break;
        }
        wegleseLaenge = piece.selLength;
    }
    restText.remove(0, pos);
    return piece;
}

} // namespace vk
