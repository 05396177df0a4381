#pragma once
// Continuous sentence reading, the sentence at the caret, click reading and the typing echo.

#include <QObject>
#include <QString>

#include "platform/speech/jobend.h"
#include "reading/text/sentences.h"

class QEvent;

namespace vk
{

class frmLesen;
class ReadingClock;

class Satzlesen : public QObject
{
    Q_OBJECT
public:
    explicit Satzlesen(frmLesen *window);
    // Connects "&Dauerlesefunktion (Satzweise)", the toolbar key "Satzweise", the mouse buttons of the
    // field and its frame, the field's Click and its key presses.
    void install();

    // The menu command: stop everything, then read sentence after sentence from the caret.
    void mnuDauerlesefunktion_Click();
    // The on/off toggle of continuous reading, run whenever `chkDauerlesen` changes. It does not look
    // at the box's value.
    void chkDauerlesen_Click();
    // The step of continuous reading, run by every change of the clock's label.
    void cmdDauerlesen_Click();

    // Reads the sentence that begins at the caret. Callers store the caret in `Satzende_Pos` first and
    // put the caret to `Satzende_Pos` afterwards.
    void Satz_lesen();
    // Finds the end of the sentence in `TempText` (the field's text), selects and speaks the sentence,
    // or ends continuous reading at the end of the text.
    void Satzende(const QString &TempText);
    // Speaks the word at the caret, or the selection, and appends it to the typed line. end: how far
    // the word reaches (the whole word for a click, up to the caret for a typed blank or Enter).
    void Wort_lesen(WordEnd end = WordEnd::NextBlank);

    // Events of the field: a typed character (before the field receives it), the Click, and a mouse
    // button pressed on the field or on its frame.
    void txtAnzeige_KeyPress(char16_t key);
    void txtAnzeige_Click();
    void txtAnzeige_MouseDown(Qt::MouseButton button);
    void picAnzeige_MouseDown(Qt::MouseButton button);

    // A new document: the next word is read even at the same caret position, and sentence reading
    // starts afresh.
    void Dokumentreset();

    // The mode's clock (`tmrDauerlesen` and its label `lblPeedySpricht`).
    bool tmrDauerlesen() const;
    void setTmrDauerlesen(bool enabled);
    ReadingClock *clock() const { return m_clock; }
    // The sentence being spoken in continuous reading is marked in the field.
    bool isMarked() const;

    double Satzanfang_Pos = 0;
    double Satzende_Pos = 0;
    bool Satzweise_weiter = false;
    bool Wort_per_Klick = false;
    double Letzte_Wortposition = 0;
    QString Getippte_Zeile;
    char16_t Letzte_Taste = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The active speaker is shown when hidden, then speaks `Wort_Satz_Text`.
    void speakWortSatzText(bool showFirst, JobEnd end = JobEnd::Open);
    void mouseDown(Qt::MouseButton button);
    void markSpoken(bool on);

    frmLesen *w;
    ReadingClock *m_clock = nullptr;
    // Where the sentence spoken last began, and whether the step of continuous reading is looking
    // for the next one.
    qsizetype m_lastSentenceStart = -1;
    bool m_stepping = false;
};

} // namespace vk
