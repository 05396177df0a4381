// The typing echo's state and rules (`Wort_lesen`, the KeyPress and Click of the field), without the field.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "reading/text/sentences.h"

namespace vk
{

// Echo state of the field: `Getippte_Zeile`, `Letzte_Taste`, `Letzte_Wortposition`. Each call returns
// the texts to speak, in order; the window speaks each through `Mann3` or `Frau3` (setting
// `Wort_Satz_Text`), showing the active speaker first when it is hidden.
class TypingEcho
{
public:
    // `Wort_lesen`: the cleaned word at the caret, or the cleaned selection when one exists; "" when
    // nothing is to be read (caret unchanged since the last call, caret 0, empty result). A word read is
    // appended to the typed line with a blank before it.
    QString wortLesen(QStringView text, qsizetype caret, QStringView selection,
                      WordEnd end = WordEnd::NextBlank);

    // KeyPress of the field, before the field receives the character (caret right after the word).
    // key is the typed character: u' ' for the blank, u'\r' for Enter (Return and the keypad's Enter).
    // Blank: the word just typed, up to the caret. Enter: the last word of the line up to the caret when
    // the previous key was not a blank, then the typed line (which begins with a blank), which is then
    // emptied.
    QStringList keyPress(char16_t key, QStringView text, qsizetype caret, QStringView selection);

    // Click of the field. readingRuns: paragraph reading's timer on or `Dauerlesen_aktiv`; nothing is
    // read then. clearTypedLine: Maxi layout. wortPerKlick: `Wort_per_Klick`. Returns the cleaned
    // selection, else the word at the caret when wortPerKlick, else "".
    QString click(QStringView text, qsizetype caret, QStringView selection, bool readingRuns,
                  bool clearTypedLine, bool wortPerKlick);

    // `Dokumentreset`: the next word is read even at the same caret position.
    void resetWordPosition() { m_letzteWortposition = 0; }

    const QString &getippteZeile() const { return m_getippteZeile; }
    char16_t letzteTaste() const { return m_letzteTaste; }
    qsizetype letzteWortposition() const { return m_letzteWortposition; }

private:
    QString m_getippteZeile;
    char16_t m_letzteTaste = 0;
    qsizetype m_letzteWortposition = 0;
};

} // namespace vk
