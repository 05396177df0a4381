#include "reading/absatzlesen.h"

#include <QAction>
#include <limits>

#include "app/frmlesen.h"
#include "platform/field/richtextbox.h"
#include "reading/countdownlesen.h"
#include "reading/programselection.h"
#include "reading/text/paragraphs.h"
#include "reading/text/textutil.h"

namespace vk
{

Absatzlesen::Absatzlesen(frmLesen *window)
    : QObject(window), w(window), m_clock([window] { return window->AudioOutputStatus(); })
{
    // The window starts with the split of two blanks: three empty entries.
    Absatz_Liste = ParagraphList(QStringList{QString(), QString(), QString()});
    connect(&m_clock, &ReadingClock::change, this, &Absatzlesen::cmdAbsatz_Click);
    connect(window, &frmLesen::AudioOutputStatusChanged, &m_clock, &ReadingClock::report);
}

void Absatzlesen::install()
{
    w->registerMenuCommand(QStringLiteral("mnuVorlesen(8)"), [this] { mnuVorlesen_Click(); });
    w->registerMenuCommand(QStringLiteral("mnuPause"), [this] { mnuPause_Click(); });
    w->registerToolbarCommand(QStringLiteral("Sprechen"), [this] { mnuVorlesen_Click(); });
    w->registerToolbarCommand(QStringLiteral("Pause"), [this] { toolbarPause(); });
    connect(w->txtAnzeige, &RichTextBox::SelChange, this, &Absatzlesen::txtAnzeige_SelChange);
}

bool Absatzlesen::isReading() const
{
    return m_clock.isEnabled();
}

void Absatzlesen::setCaret(qsizetype pos)
{
    // Reading may keep a position one beyond the end of the text; the field limits the caret.
    const ProgramSelection hold;
    RichTextBox *t = w->txtAnzeige;
    int limited = int(std::clamp<qsizetype>(pos, 0, std::numeric_limits<int>::max() - 1));
    // A paragraph begins with the LF of the line break before it; the caret cannot stand between CR
    // and LF, so it goes to the start of the line that follows.
    if (t->toCrLfPos(t->toDocPos(limited)) < limited)
        ++limited;
    t->setSelStart(limited);
}

void Absatzlesen::setPauseMenu(bool paused, bool withButton)
{
    if (QAction *pause = w->menuItem(QStringLiteral("mnuPause")))
        pause->setText(paused ? QStringLiteral("&Weiter") : QStringLiteral("&Pause"));
    if (!withButton)
        return;
    if (QAction *b = w->toolbarButtonAt(w->spec().pauseButtonIndex))
        b->setChecked(paused);
}

void Absatzlesen::mnuVorlesen_Click()
{
    if (QAction *pause = w->menuItem(QStringLiteral("mnuPause")))
        pause->setEnabled(true);
    if (QAction *b = w->toolbarButtonAt(w->spec().pauseButtonIndex))
        b->setEnabled(true);
    if (w->Pause)
        mnuPause_Click();
    else
        cmdSplit_Click();
}

void Absatzlesen::cmdSplit_Click()
{
    // Starting ends continuous sentence reading (its handler switches its own clock off).
    w->setChkDauerlesen(false);
    Absatz_Pos = 0;
    cmdRedim_Click();
    w->Stop_Alle();
    Absatz_Liste = ParagraphList(QStringList{QString()});
    w->Pause = false;
    if (!trimBlanks(w->txtAnzeige->Text()).isEmpty())
        SplitAbsatz();
    m_clock.setEnabled(true);
    cmdAbsatz_Click();
}

void Absatzlesen::SplitAbsatz()
{
    const ProgramSelection hold;
    const int caret = w->txtAnzeige->SelStart();
    const QString text = w->txtAnzeige->Text();
    w->txtAnzeige->setFocus();
    // The text from the caret on; the caret stays where it was, nothing stays selected.
    w->txtAnzeige->setSelStart(caret);
    Absatz_Liste = ParagraphList(text, caret);
}

void Absatzlesen::cmdAbsatz_Click()
{
    if (m_clock.value() != 0 || w->Pause) {
        // Speech has begun: now the status line can be brought up to date.
        if (m_linePending && !w->Pause) {
            m_linePending = false;
            w->Zeilennummer();
        }
        return;
    }
    // The first step starts at the caret; later steps go on from where reading keeps it (the
    // caret cannot show a position between CR and LF, so it is not read back).
    const qsizetype from = Absatz_Nr == 0 ? qsizetype(w->txtAnzeige->SelStart()) : Absatz_Pos;
    const ParagraphStep step = nextParagraph(Absatz_Liste, Absatz_Nr, from, lblLenAbsatz);
    lblLenAbsatz = step.lenAbsatz;
    if (step.skipped > 0 || !step.finished) {
        Absatz_Pos = step.caret;
        setCaret(Absatz_Pos);
        w->txtAnzeige->setFocus();
        w->Cursor_Peedy();
    }
    if (step.finished) {
        Absatz_Nr = 0;
        w->Text1.clear();
        cmdRedim_Click();
        return;
    }
    w->Text1 = Absatz_Liste.at(step.index);
    Absatz_Nr = step.nextNr;
    w->LESEN_DES_ABSATZES();
    // The caret's line goes on the status line once the paragraph can be heard: counting the
    // lines of a long text would hold up the speech.
    m_linePending = true;
}

void Absatzlesen::txtAnzeige_SelChange()
{
    // While reading runs, the caret stays where reading keeps it.
    if (m_locking || !m_clock.isEnabled() || Absatz_Pos < 0)
        return;
    m_locking = true;
    setCaret(Absatz_Pos);
    w->Cursor_Peedy();
    m_locking = false;
}

void Absatzlesen::cmdRedim_Click()
{
    if (m_linePending) {
        m_linePending = false;
        w->Zeilennummer();
    }
    w->Countdown_Stop();
    w->Pause = false;
    setPauseMenu(false, false);
    m_clock.setEnabled(false);
    w->Dauerlesen_aktiv = false;
    w->Stop_Alle();
    w->Text1.clear();
    Absatz_Nr = 0;
    w->countdownlesen->Resttext.clear();
    Absatz_Pos = 0;
    Absatz_Liste = ParagraphList(QStringList{QString()});
}

void Absatzlesen::cmdPause_Click()
{
    w->Countdown_Stop();
    if (w->chkDauerlesen()) {
        // Here the command ends continuous sentence reading instead of pausing.
        w->setChkDauerlesen(false);
        w->Dauerlesen_aktiv = false;
        w->Stop_Alle();
        return;
    }
    if (!w->Pause && m_clock.isEnabled()) {
        cmdPauseCaption = QStringLiteral("&Weiter");
        w->Pause = true;
        w->Stop_Alle();
        w->Text1.clear();
        // Back to the start of the paragraph being spoken.
        const ParagraphPause p = pauseParagraph(Absatz_Pos, lblLenAbsatz, Absatz_Nr);
        Absatz_Pos = p.absatzPos;
        setCaret(p.caret);
        w->txtAnzeige->setFocus();
        Absatz_Nr = p.absatzNr;
        m_clock.setEnabled(false);
        return;
    }
    const bool wasPaused = w->Pause;
    cmdPauseCaption = QStringLiteral("&Pause");
    w->Pause = false;
    w->Text1 = (Absatz_Nr >= 0 && Absatz_Nr < Absatz_Liste.size()) ? Absatz_Liste.at(Absatz_Nr) : QString();
    if (Absatz_Pos >= 0) {
        setCaret(Absatz_Pos);
        w->Cursor_Peedy();
    }
    // Only a paused reading goes on (also a single paragraph, which is read again); after reading
    // has ended, "&Pause" just puts the caret back and reads nothing.
    if (!wasPaused)
        return;
    m_clock.setEnabled(true);
    // The step runs when the clock turns to 0; when it already reads 0 no change would come.
    if (m_clock.value() == 0)
        cmdAbsatz_Click();
}

void Absatzlesen::mnuPause_Click()
{
    cmdPause_Click();
    setPauseMenu(w->Pause, true);
}

void Absatzlesen::toolbarPause()
{
    cmdPause_Click();
    setPauseMenu(w->Pause, false);
}

} // namespace vk
