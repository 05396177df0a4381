#pragma once
// Paragraph reading: "&Vorlesen" reads from the caret paragraph by paragraph, with pause and resume.
// While a paragraph is spoken the caret stands at the start of the next one and cannot be moved.

#include <QObject>
#include <QString>
#include <QStringList>

#include "reading/readingclock.h"
#include "reading/text/paragraphs.h"

namespace vk
{

class frmLesen;

class Absatzlesen : public QObject
{
    Q_OBJECT
public:
    explicit Absatzlesen(frmLesen *window);
    // Connects the menu items and toolbar keys of this mode.
    void install();

    // "&Vorlesen" (F12, toolbar "Sprechen"): start, or resume a paused reading.
    void mnuVorlesen_Click();
    // Start from the caret (`cmdSplit`).
    void cmdSplit_Click();
    // Fills `Absatz_Liste` from the text after the caret (offsets into the field's text, no copy).
    void SplitAbsatz();
    // One step (`cmdAbsatz`): runs only while the clock reads 0 and reading is not paused.
    void cmdAbsatz_Click();
    // The full reset (`cmdRedim`).
    void cmdRedim_Click();
    // Pause or resume (`cmdPause`); ends continuous sentence reading instead when that runs.
    void cmdPause_Click();
    // Pause or resume from the menu (`mnuPause`, F9, a click on a character): also sets the menu
    // caption and the toolbar button.
    void mnuPause_Click();
    // The toolbar key "Pause": `cmdPause`, then only the menu caption.
    void toolbarPause();

    // The mode's timer runs (`tmrAbschnittlesen`).
    bool isReading() const;

    // The clock (`tmrAbschnittlesen` with `lblAgentstatus`).
    ReadingClock &clock() { return m_clock; }

    ParagraphList Absatz_Liste;
    qsizetype Absatz_Nr = 0;
    qsizetype Absatz_Pos = 0;
    qsizetype lblLenAbsatz = 0;
    QString cmdPauseCaption = QStringLiteral("&Pause");

private:
    void txtAnzeige_SelChange();
    void setCaret(qsizetype pos);
    void setPauseMenu(bool paused, bool withButton);

    frmLesen *w;
    ReadingClock m_clock;
    bool m_locking = false;
    bool m_linePending = false;
};

} // namespace vk
