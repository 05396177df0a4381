#include "reading/countdownlesen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocument>
#include <cctype>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/msgbox.h"
#include "platform/field/richtextbox.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/skiperrors.h"
#include "reading/optionen.h"
#include "reading/programselection.h"
#include "reading/text/clipboardtext.h"
#include "reading/text/paragraphs.h"
#include "reading/text/textutil.h"
#include "reading/text/words.h"

namespace vk
{

namespace
{

const QString kClipboardAppendHint =
    QStringLiteral("Die Zwischenablage enthält im Moment keinen Text, zu dem Sie etwas \r\n"
                   "hinzufügen können. Bitte kopieren Sie zunächst Text in die Zwischenablage.\r\n"
                   "Dann können Sie mit dieser Funktion deren Inhalt beliebig erweitern. \r\n");

const QString kRtfMime = QStringLiteral("text/rtf");

bool clipboardHoldsText()
{
    return !QApplication::clipboard()->text().isEmpty();
}

// Plain text as the RTF writer writes text, each line end as a line break. `before` is the RTF it follows.
QByteArray rtfEscaped(const QString &text, QByteArrayView before)
{
    // A control word just before (such as \par) would run on into a letter or digit that follows; an
    // escaped backslash before letters is text.
    qsizetype i = before.size();
    while (i > 0 && (std::isdigit(uchar(before[i - 1])) || before[i - 1] == '-'))
        --i;
    const qsizetype digitsStart = i;
    while (i > 0 && std::isalpha(uchar(before[i - 1])))
        --i;
    qsizetype backslashes = 0;
    while (i - backslashes > 0 && before[i - backslashes - 1] == '\\')
        ++backslashes;
    bool needSpace = i < digitsStart && backslashes % 2 == 1;
    QByteArray out;
    appendRtfText(out, RichTextBox::fromCrLf(text), needSpace);
    return out;
}

} // namespace

Countdownlesen::Countdownlesen(frmLesen *window)
    : QObject(window), w(window), m_clock([window] { return window->AudioOutputStatus(); })
{
    connect(&m_clock, &ReadingClock::change, this, &Countdownlesen::cmdText_LEERLESEN_Click);
    connect(window, &frmLesen::AudioOutputStatusChanged, &m_clock, &ReadingClock::report);
}

void Countdownlesen::install()
{
    w->registerMenuCommand(QStringLiteral("mnuCountdownlesefunktion"),
                           [this] { mnuCountdownlesefunktion_Click(); });
    w->registerMenuCommand(QStringLiteral("mnuMarkierung_lesen(6)"), [this] { mnuMarkierung_lesen_Click(); });
    w->registerMenuCommand(QStringLiteral("mnuZwischenablage_lesen(7)"),
                           [this] { mnuZwischenablage_lesen_Click(); });
    w->registerMenuCommand(QStringLiteral("mnuLesen_ab_Cursor"), [this] {
        w->mnuStop_Click(1);
        skipOnError([] { ab_Cursor_lesen(); });
    });
    w->registerMenuCommand(QStringLiteral("mnulies_vor_Cursor"), [this] {
        w->mnuStop_Click(1);
        skipOnError([] { vor_Cursor_lesen(); });
    });
    w->registerMenuCommand(QStringLiteral("mnuvor_Cursor_auswaehlen"), [] { vor_Cursor_markieren(); });
    w->registerMenuCommand(QStringLiteral("mnunachCursor_auswaehlen"), [] { nach_Cursor_markieren(); });
    w->registerMenuCommand(QStringLiteral("mnuZur_Zwischenablage_hinzufuegen"),
                           [this] { mnuZur_Zwischenablage_hinzufuegen_Click(); });

    w->registerToolbarCommand(QStringLiteral("Countdown"), [this] { mnuCountdownlesefunktion_Click(); });
    w->registerToolbarCommand(QStringLiteral("Markierten Text lesen"),
                              [this] { mnuMarkierung_lesen_Click(); });
    w->registerToolbarCommand(QStringLiteral("Zwischenablage "), [this] { mnuZwischenablage_lesen_Click(); });
    w->registerToolbarCommand(QStringLiteral("Zur Zwischenablage hinzufügen"),
                              [this] { toolbarZurZwischenablage(); });
}

// --- countdown ---

void Countdownlesen::mnuCountdownlesefunktion_Click()
{
    w->mnuStop_Click(1);
    cmdTextweglesen_Click();
    if (w->layout() == Layout::Maxi)
        if (QAction *pause = w->menuItem(QStringLiteral("mnuPause")))
            pause->setEnabled(false);
}

void Countdownlesen::cmdTextweglesen_Click()
{
    const ProgramSelection hold;
    w->txtAnzeige->setSelLength(0);
    w->cmdRedim_Click();
    Textweglesen_aktiv = true;
    cmdText_LEERLESEN_Click();
}

void Countdownlesen::cmdText_LEERLESEN_Click()
{
    const ProgramSelection hold;
    RichTextBox *t = w->txtAnzeige;
    if (!Textweglesen_aktiv) {
        w->Text1.clear();
        t->setEnabled(true);
        return;
    }
    t->setEnabled(false);
    m_clock.setEnabled(true);
    if (m_clock.value() != 0) {
        if (m_countPending) {
            m_countPending = false;
            w->Text_Woerter();
        }
        return;
    }

    // A field emptied by another command ends the countdown; nothing of the old text is read.
    if (t->document()->isEmpty()) {
        endCountdown();
        return;
    }
    // The paragraph read last, with the empty ones before it, goes.
    if (t->textCursor().hasSelection())
        t->setSelText(QString());
    Resttext = t->Text();
    const qsizetype fieldLength = Resttext.size();
    const CountdownPiece piece = nextCountdownPiece(Resttext, Weglese_Laenge, fieldLength);
    if (piece.selLength >= 0) {
        t->setSelStart(0);
        w->Cursor_Peedy();
        t->setSelLength(int(piece.selLength));
    }
    if (!piece.found) {
        // The last paragraph has been read: what is left holds no word and goes too.
        if (t->textCursor().hasSelection())
            t->setSelText(QString());
        endCountdown();
        return;
    }
    w->Text1 = piece.text;
    w->LESEN_DES_ABSATZES();
    // Counted once the paragraph can be heard: counting a long text would hold up the speech.
    m_countPending = fieldLength < kWholeTextCountLimit;
}

void Countdownlesen::endCountdown()
{
    RichTextBox *t = w->txtAnzeige;
    Textweglesen_aktiv = false;
    m_countPending = false;
    m_clock.setEnabled(false);
    t->setEnabled(true);
    t->setSelStart(0);
    Weglese_Laenge = 0;
    Resttext.clear();
    w->Text1.clear();
    MsgBox(w, kCountdownEndMessage.toString(), QMessageBox::Information);
}

void Countdownlesen::Countdown_Stop()
{
    if (!Textweglesen_aktiv)
        return;
    const ProgramSelection hold;
    RichTextBox *t = w->txtAnzeige;
    t->setEnabled(true);
    t->setSelLength(0);
    m_clock.setEnabled(false);
    Textweglesen_aktiv = false;
    m_countPending = false;
    w->STOP_SPRACHAUSGABE();
    Weglese_Laenge = 0;
    t->setSelStart(0);
}

// --- selection and clipboard ---

void Countdownlesen::mnuMarkierung_lesen_Click()
{
    w->mnuStop_Click(1);
    w->Woerter();
    if (Markierter_Text.isEmpty())
        return;
    skipOnError([&] {
        if (frmOptionen().optMann()) {
            if (w->miku)
                w->miku->Hide();
            if (w->peedy)
                w->peedy->Show();
            w->Mann2();
            if (w->peedy)
                w->peedy->Hide();
        } else {
            if (w->peedy)
                w->peedy->Hide();
            if (w->miku)
                w->miku->Show();
            w->Frau2();
            if (w->miku)
                w->miku->Hide();
        }
    });
}

void Countdownlesen::mnuZwischenablage_lesen_Click()
{
    const Layout layout = w->layout();
    w->mnuStop_Click(1);
    // In the smaller layouts the menu's stop has already reset paragraph reading.
    if (layout == Layout::Maxi)
        w->cmdRedim_Click();
    if (w->peedy)
        w->peedy->StopAll();
    if (w->miku)
        w->miku->StopAll();
    w->setChkDauerlesen(false);
    w->Dauerlesen_aktiv = false;

    bool tooShort = false;
    // Any style of line end is one CR LF, as in the field.
    Lesetext = clipboardReadingText(
        RichTextBox::toCrLf(RichTextBox::fromCrLf(QApplication::clipboard()->text())), &tooShort);
    if (tooShort)
        QApplication::beep();

    const bool mann = frmOptionen().optMann();
    AgentCharacter *speaker = mann ? w->peedy : w->miku;
    AgentCharacter *other = mann ? w->miku : w->peedy;
    const bool hide = layout != Layout::Mini;
    skipOnError([&] {
        if (hide && other)
            other->Hide();
        if (speaker)
            speaker->Show();
        if (mann)
            w->Mann();
        else
            w->Frau();
        if (hide && speaker)
            speaker->Hide();
    });
    if (layout == Layout::Maxi)
        w->ZW_Woerter();
}

void Countdownlesen::mnuZur_Zwischenablage_hinzufuegen_Click()
{
    // The number is used up also when the clipboard holds no text.
    const int nr = takeZitatNr(Zitat_Nr);
    // The clipboard of this platform separates lines by LF.
    ClipboardAppend(RichTextBox::fromCrLf(zitatBlock(w->txtAnzeige->SelText())),
                    RichTextBox::fromCrLf(Zitatkopf(nr)));
    w->ZW_Woerter();
}

void Countdownlesen::toolbarZurZwischenablage()
{
    mnuZur_Zwischenablage_hinzufuegen_Click();
    if (!clipboardHoldsText())
        MsgBox(w, kClipboardAppendHint, QMessageBox::Information);
}

// --- cursor routines ---

namespace
{
// Both selection commands: end a countdown, keep the caret, scroll it into view, select from it to the
// end or from the start to it, and count the selected words.
void markFromCaret(bool afterCaret)
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    w->Countdown_Stop();
    RichTextBox *t = w->txtAnzeige;
    const int pos = t->SelStart();
    w->countdownlesen->Cursorposition = pos;
    if (pos != 0) {
        // Moving the caret once forth and back scrolls it into view.
        t->setSelStart(pos + 1);
        t->setSelStart(pos - 1);
    }
    const TextRange r = afterCaret ? rangeAfterCaret(t->Text().size(), pos) : rangeBeforeCaret(pos);
    t->setSelStart(int(r.start));
    t->setSelLength(int(r.length));
    t->setFocus();
    w->Woerter();
}

// Both reading commands: the selection of markFromCaret, spoken.
void readFromCaret(bool afterCaret)
{
    frmLesen *w = activeMainWindow();
    if (!w)
        return;
    markFromCaret(afterCaret);
    Lesetext = w->txtAnzeige->SelText();
    w->Textsprechen();
}
} // namespace

void nach_Cursor_markieren()
{
    markFromCaret(true);
}

void vor_Cursor_markieren()
{
    markFromCaret(false);
}

void ab_Cursor_lesen()
{
    readFromCaret(true);
}

void vor_Cursor_lesen()
{
    readFromCaret(false);
}

// --- quotes ---

QString ClipboardAppend(const QString &text, const QString &separator)
{
    QClipboard *cb = QApplication::clipboard();
    const QString old = cb->text();
    if (old.isEmpty())
        return QString();
    cb->setText(clipboardAppended(old, separator, text));
    return old;
}

QString ClipboardAppendRTF(const QString &text, const QString &separator)
{
    QClipboard *cb = QApplication::clipboard();
    const QMimeData *data = cb->mimeData();
    if (!data || !data->hasFormat(kRtfMime))
        return QString();
    const QByteArray old = data->data(kRtfMime);
    // Appending after the closing brace would leave the text outside the document.
    QByteArray rtf = old;
    const qsizetype close = rtf.lastIndexOf('}');
    const qsizetype at = close >= 0 ? close : rtf.size();
    rtf.insert(at, rtfEscaped(separator + text, QByteArrayView(rtf).first(at)));
    auto *mime = new QMimeData;
    for (const QString &format : data->formats())
        mime->setData(format, data->data(format));
    mime->setData(kRtfMime, rtf);
    cb->setMimeData(mime);
    return QString::fromLatin1(old);
}

} // namespace vk
