/*
 * Decides which texts are echoed aloud while the user types or clicks. Single words go through
 * wortLesen, which ignores a repeat at the same caret and collects what it reads in the typed
 * line; Enter hands that line out and empties it.
 */
#include "reading/text/typingecho.h"

namespace vk
{

QString TypingEcho::wortLesen(QStringView text, qsizetype caret, QStringView selection, WordEnd end)
{
    if (caret == m_letzteWortposition)
        return QString();
    // Stored before the further tests, so a position that yields no word also counts as visited.
    m_letzteWortposition = caret;
    if (caret < 1)
        return QString();
    const QString word = selection.isEmpty() ? wordAtCaret(text, caret, end) : selection.toString();
    QString result = cleanEchoText(word);
    if (!result.isEmpty())
        m_getippteZeile += u' ' + result;
    return result;
}

QStringList TypingEcho::keyPress(char16_t key, QStringView text, qsizetype caret, QStringView selection)
{
    QStringList speak;
    if (key == u' ') {
        const QString word = wortLesen(text, caret, selection, WordEnd::Caret);
        if (!word.isEmpty())
            speak.append(word);
    } else if (key == u'\r') {
        // A word ended by a blank was read at that blank. The caret has since moved past it, so
        // the position check would not recognise the repeat.
        if (m_letzteTaste != u' ') {
            const QString word = wortLesen(text, caret, selection, WordEnd::Caret);
            if (!word.isEmpty())
                speak.append(word);
        }
        if (m_getippteZeile.isEmpty())
            return speak;
        speak.append(m_getippteZeile);
        m_getippteZeile.clear();
    }
    m_letzteTaste = key;
    return speak;
}

QString TypingEcho::click(QStringView text, qsizetype caret, QStringView selection, bool readingRuns,
                          bool clearTypedLine, bool wortPerKlick)
{
    if (readingRuns)
        return QString();
    if (clearTypedLine)
        m_getippteZeile.clear();
    // A selection bypasses wortLesen: it is neither added to the typed line nor held back when
    // clicked again.
    if (!selection.isEmpty())
        return cleanEchoText(selection);
    if (wortPerKlick)
        return wortLesen(text, caret, selection);
    return QString();
}

} // namespace vk
