// Continuous sentence reading, the sentence at the caret, click reading and the typing echo.

#include "reading/satzlesen.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/skiperrors.h"
#include "reading/absatzlesen.h"
#include "reading/optionen.h"
#include "reading/programselection.h"
#include "reading/readingclock.h"
#include "reading/text/sentences.h"

namespace vk
{

namespace
{

// The word at the caret as wordAtCaret() finds it in the whole text, read from a few hundred characters
// around the caret: typing into a long text or a paragraph of millions of characters must not copy it on
// every blank.
QString wordAtCaretInField(const RichTextBox *field, int caret, WordEnd end)
{
    return wordAtCaretIn(field->TextLength(), caret, end,
                         [field](qsizetype from, qsizetype to) { return field->TextPart(from, to); });
}

} // namespace

Satzlesen::Satzlesen(frmLesen *window)
    : QObject(window), w(window),
      m_clock(new ReadingClock([window] { return window->AudioOutputStatus(); }, this))
{
    connect(m_clock, &ReadingClock::change, this, &Satzlesen::cmdDauerlesen_Click);
    connect(window, &frmLesen::AudioOutputStatusChanged, m_clock, &ReadingClock::report);
}

void Satzlesen::install()
{
    w->registerMenuCommand(QStringLiteral("mnuDauerlesefunktion"), [this] { mnuDauerlesefunktion_Click(); });
    w->registerToolbarCommand(QStringLiteral("Satzweise"), [this] { mnuDauerlesefunktion_Click(); });

    RichTextBox *f = w->txtAnzeige;
    connect(f, &RichTextBox::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &) {
                txtAnzeige_MouseDown(button);
            });
    connect(f, &RichTextBox::Click, this, &Satzlesen::txtAnzeige_Click);
    // The word read last is not read again while the caret stays where it was read. A caret that
    // has left that place may come back with another word there (a typo put right): it reads again.
    connect(f, &RichTextBox::SelChange, this, [this] {
        if (Letzte_Wortposition > 0 && w->txtAnzeige->SelStart() != Letzte_Wortposition)
            Letzte_Wortposition = -1;
    });
    f->installEventFilter(this);
    f->viewport()->installEventFilter(this);
    w->picAnzeige->installEventFilter(this);
}

bool Satzlesen::tmrDauerlesen() const
{
    return m_clock->isEnabled();
}

void Satzlesen::setTmrDauerlesen(bool enabled)
{
    m_clock->setEnabled(enabled);
}

void Satzlesen::Dokumentreset()
{
    Letzte_Wortposition = 0;
    Satzanfang_Pos = 0;
    Satzende_Pos = 0;
    Wort_per_Klick = false;
    Satzweise_weiter = false;
}

void Satzlesen::mnuDauerlesefunktion_Click()
{
    w->mnuStop_Click(1);
    // Ticking the box reads the first sentence at once.
    skipOnError([this] { w->setChkDauerlesen(true); });
    // The flag goes on only now, since the toggle starts the mode only while it is off. When the first
    // sentence already reached the end of the text, the toggle has switched the mode off again; a flag
    // left on would keep click reading silent until the next stop.
    if (w->chkDauerlesen())
        w->Dauerlesen_aktiv = true;
}

void Satzlesen::chkDauerlesen_Click()
{
    if (w->Pause || w->absatzlesen->isReading())
        w->cmdRedim_Click();
    if (w->Dauerlesen_aktiv || m_clock->isEnabled()) {
        m_clock->setEnabled(false);
        markSpoken(false);
        return;
    }
    // A status left in the label by an earlier run would otherwise read as the end of the first
    // sentence before its speech has begun. The flag is still off here, so this change reads nothing.
    m_clock->setLabel(QStringLiteral("0"));
    m_clock->setEnabled(true);
    const ProgramSelection hold;
    RichTextBox *f = w->txtAnzeige;
    Satzende_Pos = f->SelStart();
    Satz_lesen();
    f->setSelStart(int(Satzende_Pos));
    w->Cursor_Peedy();
    Wort_per_Klick = false;
}

void Satzlesen::cmdDauerlesen_Click()
{
    if (w->layout() == Layout::Maxi) {
        if (QAction *pause = w->menuItem(QStringLiteral("mnuPause")))
            pause->setEnabled(false);
    }
    if (w->absatzlesen->isReading()) {
        w->Stop_Alle();
        w->cmdRedim_Click(); // also switches the paragraph timer off
    }
    if (m_clock->value() != 0)
        return;
    if (!w->Dauerlesen_aktiv) {
        markSpoken(false); // ended by a reset that left the timer running
        return;
    }
    const ProgramSelection hold;
    RichTextBox *f = w->txtAnzeige;
    Satzende_Pos = f->SelStart();
    m_stepping = true;
    Satz_lesen();
    m_stepping = false;
    f->setSelStart(int(Satzende_Pos));
    w->Cursor_Peedy();
}

void Satzlesen::markSpoken(bool on)
{
    RichTextBox *f = w->txtAnzeige;
    QList<QTextEdit::ExtraSelection> marks;
    if (on) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = f->textCursor();
        mark.format.setBackground(f->palette().brush(QPalette::Highlight));
        mark.format.setForeground(f->palette().brush(QPalette::HighlightedText));
        marks.append(mark);
    }
    if (on || !f->extraSelections().isEmpty())
        f->setExtraSelections(marks);
}

bool Satzlesen::isMarked() const
{
    const QList<QTextEdit::ExtraSelection> marks = w->txtAnzeige->extraSelections();
    return !marks.isEmpty() && marks.first().cursor.hasSelection();
}

void Satzlesen::Satz_lesen()
{
    w->Countdown_Stop();
    if (Satzweise_weiter)
        Satzweise_weiter = false; // the caller's caret stays in Satzende_Pos
    else
        Satzende_Pos = w->txtAnzeige->SelStart();
    Satzanfang_Pos = Satzende_Pos;
    Satzende(w->txtAnzeige->Text());
    Satzweise_weiter = true;
}

void Satzlesen::Satzende(const QString &TempText)
{
    RichTextBox *f = w->txtAnzeige;
    const qsizetype caret = Satzanfang_Pos != 0 ? qsizetype(Satzende_Pos) : 0;
    const Sentence sentence = findSentence(TempText, caret);
    Satzanfang_Pos = double(sentence.scanStart);
    Satzende_Pos = double(sentence.endPos);

    // A text of one character is found again from the caret behind it: continuous reading ends
    // there instead of reading it for ever.
    const bool again = m_stepping && qsizetype(sentence.selStart) == m_lastSentenceStart;
    f->setSelStart(int(sentence.selStart));
    f->setSelLength(int(sentence.selLength));
    if (f->textCursor().hasSelection() && !again) {
        m_lastSentenceStart = sentence.selStart;
        f->setFocus();
        AgentCharacter *speaker = w->activeSpeaker();
        if (speaker && !speaker->Activate())
            speaker->Show();
        Wort_Satz_Text = f->SelText();
        // The caller puts the caret behind the sentence, which ends the selection; in continuous
        // reading the sentence stays marked while it is spoken.
        if (m_clock->isEnabled())
            markSpoken(true);
        speakWortSatzText(false, JobEnd::SentencePause);
        w->Zeilennummer();
        return;
    }

    // The end of the text.
    markSpoken(false);
    Satzende_Pos = 0;
    f->setSelStart(0);
    w->Cursor_Peedy();
    f->setFocus();
    w->setChkDauerlesen(false); // its Click switches the timer off while the flag is still on
    w->Dauerlesen_aktiv = false;
}

void Satzlesen::speakWortSatzText(bool showFirst, JobEnd end)
{
    const bool mann = frmOptionen().optMann();
    if (showFirst) {
        AgentCharacter *speaker = w->activeSpeaker();
        if (speaker && !speaker->Activate())
            speaker->Show();
    }
    if (mann)
        w->Mann3(end);
    else
        w->Frau3(end);
}

void Satzlesen::Wort_lesen(WordEnd end)
{
    skipOnError([&] {
        RichTextBox *f = w->txtAnzeige;
        const int c = f->SelStart();
        if (c == Letzte_Wortposition)
            return;
        Letzte_Wortposition = c;
        if (c < 1)
            return;
        const QString word = f->textCursor().hasSelection() ? f->SelText() : wordAtCaretInField(f, c, end);
        const QString result = cleanEchoText(word);
        if (result.isEmpty())
            return;
        Wort_Satz_Text = result;
        Getippte_Zeile += u' ' + result;
        speakWortSatzText(true);
    });
}

void Satzlesen::txtAnzeige_KeyPress(char16_t key)
{
    // The key is not in the field yet: it will split the text at the caret, so the word typed ends
    // there even when text follows without a blank.
    if (key == u' ') {
        Wort_lesen(WordEnd::Caret);
    } else if (key == u'\r') {
        if (Letzte_Taste != u' ')
            Wort_lesen(WordEnd::Caret); // the last word of the line, which no blank has read
        if (Getippte_Zeile.isEmpty())
            return;
        Wort_Satz_Text = Getippte_Zeile;
        speakWortSatzText(false);
        Getippte_Zeile.clear();
    }
    Letzte_Taste = key;
}

void Satzlesen::txtAnzeige_Click()
{
    w->Cursor_Peedy();
    if (w->absatzlesen->isReading() || w->Dauerlesen_aktiv)
        return;
    if (w->layout() == Layout::Maxi)
        Getippte_Zeile.clear();
    RichTextBox *f = w->txtAnzeige;
    if (f->textCursor().hasSelection()) {
        const QString result = cleanEchoText(f->SelText());
        if (result.isEmpty())
            return;
        Wort_Satz_Text = result;
        speakWortSatzText(true);
    } else if (Wort_per_Klick) {
        Wort_lesen();
    }
}

void Satzlesen::txtAnzeige_MouseDown(Qt::MouseButton button)
{
    w->txtAnzeige->setFocus();
    mouseDown(button);
}

void Satzlesen::picAnzeige_MouseDown(Qt::MouseButton button)
{
    RichTextBox *f = w->txtAnzeige;
    // While countdown reading has disabled the field, the Maxi layout's frame ignores the mouse.
    if (w->spec().frameIgnoresMouseWhenDisabled && !f->isEnabled())
        return;
    if (f->isEnabled())
        f->setFocus();
    mouseDown(button);
}

void Satzlesen::mouseDown(Qt::MouseButton button)
{
    RichTextBox *f = w->txtAnzeige;
    if (button == Qt::LeftButton) {
        Satzende_Pos = f->SelStart();
        w->Cursor_Peedy();
        Wort_per_Klick = true; // the Click that follows reads the word at the caret
    } else if (button == Qt::MiddleButton) {
        const ProgramSelection hold;
        Satzende_Pos = f->SelStart();
        skipOnError([&] { Satz_lesen(); });
        f->setSelStart(int(Satzende_Pos));
        Wort_per_Klick = false;
    }
}

bool Satzlesen::eventFilter(QObject *watched, QEvent *event)
{
    RichTextBox *f = w->txtAnzeige;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == f) {
            // Before the field receives the character: the caret still stands right after the word.
            const auto *key = static_cast<QKeyEvent *>(event);
            char16_t code = 0;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = u'\r';
            else if (key->key() == Qt::Key_Space)
                code = u' ';
            else if (!key->text().isEmpty())
                code = key->text().at(0).unicode();
            if (code != 0)
                skipOnError([&] { txtAnzeige_KeyPress(code); });
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == w->picAnzeige) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A press that the enabled field passed on to its frame was handled by the field already;
            // a disabled field passes every press on, as the frame's own.
            if (f->isEnabled() && f->geometry().contains(mouse->position().toPoint()))
                break;
            picAnzeige_MouseDown(mouse->button());
        }
        break;
    case QEvent::MouseButtonRelease:
        // The middle button reads the sentence; it must not paste the X selection into the text.
        if (watched == f->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vk
