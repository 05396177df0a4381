// Typing into a long text: the echo of a blank (the KeyPress handler, which reads the word just typed
// and hands it to the speaker) on a 750,000-character text, and the whole key event with the field's
// own insertion and change handling, for comparison.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/frmlesen.h"
#include "app/globals.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "reading/satzlesen.h"

#include "benchwindow.h"

using namespace vk;

namespace
{

constexpr int kTextLength = 750000;
constexpr int kRuns = 200;

// Paragraphs of German words, about 400 characters each.
QString longText()
{
    static const char *const words[] = {"der",  "Größe", "Straße", "Vorlesen", "Satz", "Wort", "Zeile",
                                        "und",  "über",  "schön",  "Absatz",   "Ende", "Mai",  "Computer",
                                        "Haus", "Tee",   "Uhr",    "möglich",  "die",  "das"};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    QString text;
    text.reserve(kTextLength + 64);
    int inParagraph = 0;
    while (text.size() < kTextLength) {
        text += QString::fromUtf8(words[pick(rng)]);
        inParagraph += 8;
        if (inParagraph > 400) {
            text += QStringLiteral(".\r\n");
            inParagraph = 0;
        } else {
            text += u' ';
        }
    }
    return text.left(kTextLength);
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment env;
    QApplication app(argc, argv);
    env.setUp();

    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    RichTextBox *f = w->txtAnzeige;
    const QString text = longText();
    f->setText(text);
    f->setFocus();
    QCoreApplication::processEvents();

    // Carets right after a word, spread over the whole text.
    std::vector<int> carets;
    for (int i = 0; i < kRuns; ++i) {
        int pos = int((qint64(text.size()) * (i + 1)) / (kRuns + 1));
        while (pos < text.size() && text.at(pos) != u' ')
            ++pos;
        carets.push_back(pos);
    }

    // A blank typed after a word at each caret, the handler alone; the speaker is stopped after each.
    auto echoTimes = [&] {
        QList<double> ms;
        for (int pos : carets) {
            f->setSelStart(pos);
            w->satzlesen->Letzte_Taste = u'x';
            QElapsedTimer t;
            t.start();
            w->satzlesen->txtAnzeige_KeyPress(u' ');
            ms << double(t.nsecsElapsed()) / 1e6;
            if (w->peedy)
                w->peedy->StopAll();
        }
        return ms;
    };

    const QList<double> handler = echoTimes();
    if (w->satzlesen->Getippte_Zeile.isEmpty())
        std::fprintf(stderr, "no word was echoed\n");

    // Of the handler's time, the speaking procedure takes nearly all: after queueing the word it puts
    // the field's whole text into its buffer. Measured apart, with one conversion of the whole text.
    QList<double> speaking, conversion;
    for (int i = 0; i < 50; ++i) {
        Wort_Satz_Text = QStringLiteral("Wort");
        QElapsedTimer t;
        t.start();
        w->Mann3();
        speaking << double(t.nsecsElapsed()) / 1e6;
        w->peedy->StopAll();
        t.restart();
        const QString whole = f->Text();
        conversion << double(t.nsecsElapsed()) / 1e6;
    }

    // The echo's own share: the same presses with the speaking procedure reduced to nothing (it does
    // nothing without its character).
    AgentCharacter *peedy = w->peedy;
    w->peedy = nullptr;
    const QList<double> lookup = echoTimes();
    w->peedy = peedy;

    // The whole key event: the echo, the field's insertion and its change handling.
    QList<double> total;
    for (int i = 0; i < 50; ++i) {
        f->setSelStart(carets[size_t(i) * carets.size() / 50]);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(f, &press);
        total << double(t.nsecsElapsed()) / 1e6;
        w->peedy->StopAll();
    }

    std::printf("keystroke_echo_ms: %.3f ms\n", median(handler));
    std::printf("keystroke_echo_max_ms: %.3f ms\n", *std::max_element(handler.begin(), handler.end()));
    std::printf("keystroke_echo_without_speaking_ms: %.3f ms\n", median(lookup));
    std::printf("mann3_ms: %.3f ms\n", median(speaking));
    std::printf("whole_text_conversion_ms: %.3f ms\n", median(conversion));
    std::printf("keystroke_event_total_ms: %.3f ms\n", median(total));
    std::fflush(stdout);
    w->ALLES_STOP();
    delete w;
    return 0;
}
