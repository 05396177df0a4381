#pragma once
// What the document benchmarks share: the process with its window environment, a reproducible German
// text of a given size, writing a fixture file, a watch on the event loop that reports the longest time
// the window did not turn, and the keys and opens measured in the main window's field.

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>

#include "app/frmlesen.h"
#include "platform/agent/agentcharacter.h"
#include "platform/field/richtextbox.h"
#include "platform/filelists.h"

#include "../reading/benchwindow.h"

namespace vk
{

// Words with umlauts and ß, a full stop after every twelfth word and `paragraphEnd` after every
// ninetieth (paragraphs of about 700 characters); the same text on every run.
inline QByteArray germanWords(qsizetype bytes, const char *paragraphEnd = "\r\n")
{
    static const char *const words[] = {
        "der",       "die",      "das",      "und",           "für",      "Größe", "Straße",   "über",
        "Mädchen",   "schön",    "Bäume",    "Brücke",        "außerdem", "Käse",  "Frühling", "möglich",
        "natürlich", "Vorlesen", "Computer", "Sprachausgabe", "Absatz",   "Satz"};
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    QByteArray out;
    out.reserve(bytes + 64);
    int n = 0;
    while (out.size() < bytes) {
        out += words[pick(rng)];
        ++n;
        out += n % 12 == 0 ? ". " : " ";
        if (n % 90 == 0)
            out += paragraphEnd;
    }
    return out;
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

// The longest time between two turns of the event loop, seen by a 5 ms timer.
struct EventGaps {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    EventGaps()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    qint64 stop()
    {
        timer.stop();
        return std::max(longest, clock.elapsed() - last);
    }
};

// The process of a document benchmark: the window environment set before the application exists, the
// texts of the message boxes shown, and a temporary folder for the fixture files.
struct DocumentBench {
    BenchWindowEnvironment env;
    QApplication app;
    QStringList boxes;
    QTemporaryDir data;

    DocumentBench(int &argc, char **argv) : app(argc, argv) { env.setUp(&boxes); }
    // The message boxes that came up while measuring, if any.
    void printMessages() const
    {
        if (!boxes.isEmpty())
            std::printf("messages: %s\n", qPrintable(boxes.join(QStringLiteral(" | "))));
    }
};

// A Maxi window, shown, whose file list lists every file.
inline frmLesen *showMaxiWindow()
{
    auto *w = new frmLesen(Layout::Maxi);
    w->show();
    QApplication::processEvents();
    w->filDatei->setPattern(QStringLiteral("*"));
    return w;
}

inline void stopSpeech(frmLesen *w)
{
    w->peedy->StopAll();
    w->miku->StopAll();
    QApplication::processEvents();
}

// Press and release, sent straight through the field's handlers.
inline void typeKey(QWidget *field, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// Opens the file through the file list and paints the field, in ms; the gap runs on for a second after
// and goes to `gap` when given.
inline double openTimed(frmLesen *w, EventGaps &gaps, const QString &path, qint64 *gap)
{
    w->filDatei->setFileName(path);
    gaps.start();
    QElapsedTimer t;
    t.start();
    w->Datei_oeffnen();
    w->txtAnzeige->viewport()->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    waitFor([] { return false; }, 1000);
    if (gap)
        *gap = gaps.stop();
    else
        gaps.stop();
    return ms;
}

// Letters and Backspaces typed in the middle of the text, each up to its paint; the median in ms.
// `gaps`, when given, starts watching with the first key.
inline double typeInMiddle(RichTextBox *field, EventGaps *gaps)
{
    field->setFocus();
    field->setSelStart(int(field->TextLength() / 2));
    field->viewport()->repaint();
    QList<double> keys;
    if (gaps)
        gaps->start();
    for (int i = 0; i < 12; ++i) {
        const bool back = i % 4 == 3;
        QElapsedTimer t;
        t.start();
        typeKey(field, back ? Qt::Key_Backspace : Qt::Key_X, back ? QString() : QStringLiteral("x"));
        field->viewport()->repaint();
        keys << t.nsecsElapsed() / 1e6;
        QApplication::processEvents();
    }
    return median(keys);
}

// Enter in the middle of the text, splitting its paragraph, and the Backspace that joins the two again,
// each up to its paint: the median Enter in ms, the median join to `join`.
inline double splitAndJoin(frmLesen *w, double *join)
{
    RichTextBox *field = w->txtAnzeige;
    field->setFocus();
    field->setSelStart(int(field->TextLength() / 2));
    field->viewport()->repaint();
    QList<double> enters, joins;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        typeKey(field, Qt::Key_Return, QStringLiteral("\r"));
        field->viewport()->repaint();
        enters << t.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        t.start();
        typeKey(field, Qt::Key_Backspace, QString());
        field->viewport()->repaint();
        joins << t.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        stopSpeech(w);
    }
    *join = median(joins);
    return median(enters);
}

} // namespace vk
