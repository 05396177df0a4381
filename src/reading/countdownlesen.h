#pragma once
// Countdown reading, and reading the selection, the text before or after the caret and the clipboard;
// the quotes appended to the clipboard.

#include <QObject>
#include <QString>

#include "reading/readingclock.h"

namespace vk
{

class frmLesen;

class Countdownlesen : public QObject
{
    Q_OBJECT
public:
    explicit Countdownlesen(frmLesen *window);
    void install();

    // "&Countdown - Lesefunktion" (F7, toolbar "Countdown").
    void mnuCountdownlesefunktion_Click();
    // Starts the countdown from the beginning of the text (`cmdTextweglesen`).
    void cmdTextweglesen_Click();
    // One countdown step (`cmdText_LEERLESEN`): deletes the paragraph read last and reads the next.
    void cmdText_LEERLESEN_Click();
    // Ends countdown reading if it runs (`Countdown_Stop`).
    void Countdown_Stop();
    bool isRunning() const { return Textweglesen_aktiv; }

    // "A&uswahl lesen" (Ctrl+L, toolbar "Markierten Text lesen").
    void mnuMarkierung_lesen_Click();
    // "&Zwischenablage lesen" (F11, toolbar "Zwischenablage ").
    void mnuZwischenablage_lesen_Click();
    // "&Hinzufügen (zur Zwischenablage)" (Ctrl+H): appends the selection as the next quote.
    void mnuZur_Zwischenablage_hinzufuegen_Click();
    // The toolbar key "Zur Zwischenablage hinzufügen": the same, then a hint when the clipboard
    // holds no text.
    void toolbarZurZwischenablage();

    // The clock (`tmrTextweglesen` with `lblTextweglesen`).
    ReadingClock &clock() { return m_clock; }

    // Countdown state; `Resttext` is shared with paragraph reading, which clears it on its reset.
    bool Textweglesen_aktiv = false;
    qsizetype Weglese_Laenge = 0;
    QString Resttext;
    int Cursorposition = 0;

private:
    void endCountdown();

    frmLesen *w;
    ReadingClock m_clock;
    bool m_countPending = false;
};

// The cursor routines act on the main window of the active layout.
void nach_Cursor_markieren();
void vor_Cursor_markieren();
void ab_Cursor_lesen();
void vor_Cursor_lesen();

// Appends separator and text to the clipboard's text when it holds text; returns the text it held
// before, or "" (the clipboard is then left alone).
QString ClipboardAppend(const QString &text, const QString &separator);
// The same on the clipboard's rich text: the text goes in before the document's closing brace.
QString ClipboardAppendRTF(const QString &text, const QString &separator);

} // namespace vk
