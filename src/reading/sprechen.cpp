// The speaking procedures, the speaker switch and the stop routines of the main window.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcontrol.h"
#include "platform/field/richtextbox.h"
#include "reading/absatzlesen.h"
#include "reading/optionen.h"
#include "reading/text/speaking.h"

namespace vk
{

namespace
{

// After speaking, a buffer holds the field's text. A text buffer reads it only when it is next read: an
// echoed word must not build the whole text of a large document.
void holdFieldText(SpeechText &buffer, RichTextBox *field)
{
    buffer.follow([field = QPointer<RichTextBox>(field)] { return field ? field->Text() : QString(); });
}

void holdFieldText(QString &buffer, RichTextBox *field)
{
    buffer = field->Text();
}

// One speaking procedure: the speaker's name into the status row, the prefix, Show, then the text in
// pieces of 25,000 characters (at most 30 requests). The buffer holds the field's text afterwards.
// `end` is how the last piece ends.
template <typename Buffer> // QString or SpeechText
void speak(frmLesen *w, AgentCharacter *c, const QString &name, const VoiceValues &voice, Buffer &buffer,
           bool countFirst, bool withPleased, JobEnd end = JobEnd::Open)
{
    if (!c)
        return;
    w->lblSprecher->setText(name);
    const QString prefix = Stimm_Tags(voice);
    c->Show();
    if (countFirst)
        w->Zeichenzaehlen();
    const QString text = static_cast<const QString &>(buffer);
    bool firstPiece = true;
    const QList<SpeechRequest> requests = speechRequests(text.size(), withPleased);
    for (const SpeechRequest &r : requests) {
        switch (r.kind) {
        case SpeechRequest::Kind::Think:
            c->Think(r.text);
            break;
        case SpeechRequest::Kind::Play:
            c->Play(r.text);
            break;
        case SpeechRequest::Kind::Speak:
            c->Speak(speakRequestText(prefix, text, r.piece), &r == &requests.last() ? end : JobEnd::Open);
            if (firstPiece && !countFirst && text.size() >= kSpeechPieceLength)
                w->Zeichenzaehlen();
            firstPiece = false;
            break;
        }
    }
    holdFieldText(buffer, w->txtAnzeige);
}

QPixmap caretPicture(bool peedy)
{
    QPixmap pm(21, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A bar that marks the caret, and the speaker's head above it.
    p.fillRect(QRectF(9.5, 14, 2, 18), QColor(20, 20, 20));
    if (peedy) {
        p.setPen(QPen(QColor(20, 90, 20), 1));
        p.setBrush(QColor(60, 170, 60));
        p.drawEllipse(QRectF(3, 1, 15, 14));
        p.setBrush(QColor(255, 190, 30)); // beak
        QPainterPath beak;
        beak.moveTo(15, 6);
        beak.lineTo(21, 9);
        beak.lineTo(15, 11);
        p.drawPath(beak);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10, 4, 4, 4));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(11.5, 5, 2, 2));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 170, 180)); // hair
        p.drawEllipse(QRectF(2, 0, 17, 15));
        p.setBrush(QColor(255, 220, 195)); // face
        p.drawEllipse(QRectF(5, 3, 11, 11));
        p.setBrush(QColor(40, 40, 60));
        p.drawEllipse(QRectF(7.5, 7, 2, 2.5));
        p.drawEllipse(QRectF(11.5, 7, 2, 2.5));
        p.setPen(QPen(QColor(200, 80, 90), 1));
        p.drawArc(QRectF(8.5, 9, 4, 3), 200 * 16, 140 * 16);
    }
    return pm;
}

} // namespace

AgentCharacter *frmLesen::activeSpeaker() const
{
    return frmOptionen().optMann() ? peedy : miku;
}

int frmLesen::AudioOutputStatus() const
{
    return Agent1 ? Agent1->AudioOutputStatus() : 0;
}

void frmLesen::Mann()
{
    speak(this, peedy, QStringLiteral("Peedy"), peedyVoice(), Lesetext, true, true);
}

void frmLesen::Mann2()
{
    speak(this, peedy, QStringLiteral("Peedy"), peedyVoice(), Markierter_Text, false, true);
}

void frmLesen::Mann3(JobEnd end)
{
    speak(this, peedy, QStringLiteral("Peedy"), peedyVoice(), Wort_Satz_Text, false, true, end);
}

void frmLesen::Frau()
{
    speak(this, miku, QStringLiteral("Miku"), mikuVoice(), Lesetext, false, false);
}

void frmLesen::Frau2()
{
    speak(this, miku, QStringLiteral("Miku"), mikuVoice(), Markierter_Text, false, false);
}

void frmLesen::Frau3(JobEnd end)
{
    speak(this, miku, QStringLiteral("Miku"), mikuVoice(), Wort_Satz_Text, false, false, end);
}

void frmLesen::LESEN_DES_ABSATZES()
{
    const bool mann = frmOptionen().optMann();
    AgentCharacter *c = mann ? peedy : miku;
    if (!c)
        return;
    lblSprecher->setText(mann ? QStringLiteral("Peedy") : QStringLiteral("Miku"));
    const QString prefix = Stimm_Tags(mann ? peedyVoice() : mikuVoice());
    c->Show();
    // One paragraph per request: its end pauses like the end of a sentence.
    c->Speak(prefix + Text1, JobEnd::SentencePause);
}

void frmLesen::Textsprechen()
{
    STOP_SPRACHAUSGABE();
    if (isBlankSpeechText(Lesetext.text())) {
        QApplication::beep();
        Lesetext = kEmptyTextWarning.toString();
    }
    Zeichenzaehlen();
    if (frmOptionen().optMann()) {
        if (miku)
            miku->Hide();
        if (peedy)
            peedy->Show();
        Mann();
        if (peedy)
            peedy->Hide();
    } else { // Miku also when no speaker is chosen
        if (peedy)
            peedy->Hide();
        if (miku)
            miku->Show();
        Frau();
        if (miku)
            miku->Hide();
    }
}

void frmLesen::stopBothCharacters()
{
    if (peedy)
        peedy->StopAll();
    if (miku)
        miku->StopAll();
}

void frmLesen::STOP_SPRACHAUSGABE()
{
    // On the Midi and Mini layouts paragraph and countdown reading go on with their next step.
    if (layout() == Layout::Maxi)
        cmdRedim_Click();
    stopBothCharacters();
    setChkDauerlesen(false);
    Dauerlesen_aktiv = false;
}

void frmLesen::STOP_Agenten()
{
    for (AgentCharacter *c : {peedy, miku}) {
        if (!c || !c->Activate())
            continue; // a hidden character is left alone
        c->StopAll();
        setChkDauerlesen(false);
        Dauerlesen_aktiv = false;
        c->Hide();
    }
}

void frmLesen::Stop_Alle()
{
    AgentCharacter *c = activeSpeaker();
    if (!c)
        return;
    if (c->Activate())
        c->StopAll();
    else
        c->Show();
}

void frmLesen::ALLES_STOP()
{
    QAction *pause = menuItem("mnuPause");
    if (pause)
        pause->setText(QStringLiteral("&Pause"));
    if (QAction *b = toolbarButtonAt(spec().pauseButtonIndex)) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    if (pause)
        pause->setEnabled(false);
    cmdRedim_Click();
    stopBothCharacters();
    setChkDauerlesen(false);
    Dauerlesen_aktiv = false;
}

void frmLesen::mnuStop_Click(int)
{
    ALLES_STOP();
}

void frmLesen::Cursor_Peedy()
{
    static const QPixmap picPeedy = caretPicture(true);
    static const QPixmap picMiku = caretPicture(false);
    txtAnzeige->setCaretPicture(frmOptionen().optMann() ? picPeedy : picMiku);
}

void frmLesen::lblSprecher_Click()
{
    Countdown_Stop();
    if (frmOptionen().optMann()) {
        if (peedy) {
            peedy->StopAll();
            peedy->Hide();
        }
        if (miku)
            miku->Show();
        frmOptionen().setOptFrau();
    } else {
        if (miku) {
            miku->StopAll();
            miku->Hide();
        }
        if (peedy)
            peedy->Show();
        frmOptionen().setOptMann();
    }
    setChkDauerlesen(false);
    Dauerlesen_aktiv = false;
    Cursor_Peedy();
    Text_Woerter();
}

} // namespace vk
