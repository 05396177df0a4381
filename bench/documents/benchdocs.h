#pragma once
// What the document benchmarks share: a reproducible German text of a given size, writing a fixture
// file, and a watch on the event loop that reports the longest time the window did not turn.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <random>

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

} // namespace vk
