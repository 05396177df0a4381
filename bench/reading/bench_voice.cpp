// What a listener hears, measured on the samples handed to the audio sink (silent sink, real-time
// pace): from a key press to the first audible sample, and the silence after a paragraph of paragraph
// and countdown reading and after a sentence of sentence reading, against the pause after a sentence
// inside a paragraph. Two typed paragraphs of two sentences each, Peedy's default voice.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/frmlesen.h"
#include "benchwindow.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/settingsstore.h"
#include "platform/speech/speechengine.h"
#include "platform/speech/speechsink.h"

using namespace vk;
using Clock = std::chrono::steady_clock;

namespace
{

const QString kText = QStringLiteral("Das ist der erste Absatz. Er hat zwei Sätze.\r\n"
                                     "Hier kommt der zweite Absatz. Auch er hat zwei Sätze.");
// About -50 dBFS: quieter samples count as silence.
constexpr int kAudible = 100;
constexpr int kRuns = 7;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The audible stretch of each job, on the time line of playback.
struct Listener {
    struct Stretch {
        Clock::time_point first{}, last{};
        bool any = false;
        // Longest silence between two audible samples of the job.
        Clock::duration longestPause{};
        void add(Clock::time_point t)
        {
            if (!any) {
                any = true;
                first = t;
            } else {
                longestPause = std::max(longestPause, t - last);
            }
            last = t;
        }
    };
    std::map<quint64, Stretch> jobs;
    std::vector<quint64> order;
    std::vector<Clock::time_point> pending; // audible samples of the write under way

    Listener()
    {
        SpeechSink::setProbe([this](const qint16 *s, int n, Clock::time_point at) {
            for (int i = 0; i < n; ++i)
                if (std::abs(int(s[i])) >= kAudible)
                    pending.push_back(
                        at + std::chrono::nanoseconds(qint64(i) * 1000000000 / SpeechSink::sampleRate));
        });
        // Reported right after the sink took the samples: they belong to this job.
        QObject::connect(&SpeechEngine::instance(), &SpeechEngine::samplesWritten, &m_context,
                         [this](quint64 job, int) {
                             if (pending.empty())
                                 return;
                             Stretch &j = jobs[job];
                             if (!j.any)
                                 order.push_back(job);
                             for (Clock::time_point t : pending)
                                 j.add(t);
                             pending.clear();
                         });
    }
    ~Listener() { SpeechSink::setProbe({}); }
    void clear()
    {
        jobs.clear();
        order.clear();
        pending.clear();
    }
    bool heard(int n) const { return int(order.size()) >= n; }
    const Stretch &at(int i) const { return jobs.at(order.at(i)); }

private:
    QObject m_context;
};

void settle(frmLesen *w, int ms = 300)
{
    waitFor([w] { return w->peedy->pendingRequests() == 0 && w->AudioOutputStatus() == 0; }, 20000);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The state before each key: nothing spoken, Peedy on screen, the text in the field.
void prepare(frmLesen *w, int caret)
{
    w->ALLES_STOP();
    if (w->miku->Activate())
        w->miku->Hide();
    w->peedy->Show();
    settle(w);
    if (w->txtAnzeige->Text() != kText)
        w->txtAnzeige->setText(kText);
    // A character shown or hidden may have taken the active window.
    QApplication::setActiveWindow(w);
    w->txtAnzeige->setFocus();
    w->txtAnzeige->setSelStart(caret);
    settle(w, 100);
}

Clock::time_point press(frmLesen *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Clock::time_point t = Clock::now();
    QTest::keyClick(w->txtAnzeige, Qt::Key(key), mods);
    return t;
}

// Key to the first audible sample, median of a few runs.
double keyToVoice(frmLesen *w, Listener &l, int key, Qt::KeyboardModifiers mods, int caret,
                  const std::function<void()> &before = {})
{
    QList<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        prepare(w, caret);
        if (before)
            before();
        l.clear();
        const Clock::time_point t = press(w, key, mods);
        waitFor([&] { return l.heard(1) && Clock::now() > l.at(0).first; }, 5000);
        if (l.heard(1))
            runs.append(ms(l.at(0).first - t));
    }
    w->ALLES_STOP();
    return median(runs);
}

// Silence from the last audible sample of the first paragraph to the first of the second.
struct Gap {
    double gapMs = -1;
    double pauseInParagraphMs = -1;
};
Gap paragraphGap(frmLesen *w, Listener &l, int key)
{
    QList<double> gaps, pauses;
    for (int i = 0; i < kRuns; ++i) {
        prepare(w, 0);
        l.clear();
        press(w, key);
        waitFor([&] { return l.heard(2); }, 20000);
        if (l.heard(2)) {
            gaps.append(ms(l.at(1).first - l.at(0).last));
            pauses.append(ms(l.at(0).longestPause));
        }
        w->ALLES_STOP();
    }
    return {median(gaps), median(pauses)};
}

// Sentence reading: the silence between the first and the second sentence.
double sentenceGap(frmLesen *w, Listener &l)
{
    QList<double> gaps;
    for (int i = 0; i < kRuns; ++i) {
        prepare(w, 0);
        l.clear();
        press(w, Qt::Key_F2);
        waitFor([&] { return l.heard(2); }, 20000);
        if (l.heard(2))
            gaps.append(ms(l.at(1).first - l.at(0).last));
        w->ALLES_STOP();
    }
    return median(gaps);
}

} // namespace

int main(int argc, char **argv)
{
    BenchWindowEnvironment environment;
    QApplication app(argc, argv);
    environment.setUp();
    SaveSetting("Options", "19", "1"); // the characters are visible

    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    // The greeting and the restored text come a second after the window.
    settle(w, 1500);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        std::fprintf(stderr, "the window did not become active: keys may not reach it\n");
    Listener listener;
    settle(w, 500);

    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto want = [&](const char *name) { return only.isEmpty() || only == QLatin1String(name); };

    if (want("f12"))
        std::printf("key_to_voice_ms_f12: %.1f ms\n", keyToVoice(w, listener, Qt::Key_F12, {}, 0));
    if (want("f2"))
        std::printf("key_to_voice_ms_f2: %.1f ms\n", keyToVoice(w, listener, Qt::Key_F2, {}, 0));
    if (want("f11")) {
        const double v = keyToVoice(w, listener, Qt::Key_F11, {}, 0, [] {
            QApplication::clipboard()->setText(QStringLiteral("Das ist der Text aus der Zwischenablage."));
        });
        std::printf("key_to_voice_ms_f11: %.1f ms\n", v);
    }
    if (want("ctrl_r"))
        std::printf("key_to_voice_ms_ctrl_r: %.1f ms\n",
                    keyToVoice(w, listener, Qt::Key_R, Qt::ControlModifier, int(kText.size())));
    if (want("hidden")) {
        // The same key with Peedy hidden: his Show comes first.
        const double v = keyToVoice(w, listener, Qt::Key_F12, {}, 0, [w] {
            w->peedy->Hide();
            settle(w, 100);
        });
        std::printf("key_to_voice_ms_f12_speaker_hidden: %.1f ms\n", v);
    }
    std::fflush(stdout);
    if (want("gap")) {
        // A paragraph or sentence end is heard as the pause after a sentence inside one paragraph.
        const Gap f12 = paragraphGap(w, listener, Qt::Key_F12);
        const Gap f7 = paragraphGap(w, listener, Qt::Key_F7);
        std::printf("paragraph_end_pause_ms: %.1f ms\n", f12.gapMs);
        std::printf("paragraph_end_pause_ms_f7: %.1f ms\n", f7.gapMs);
        std::printf("sentence_end_pause_f2_ms: %.1f ms\n", sentenceGap(w, listener));
        std::printf("sentence_pause_in_paragraph_ms: %.1f ms\n", f12.pauseInParagraphMs);
    }
    std::fflush(stdout);
    w->ALLES_STOP();
    delete w;
    return 0;
}
