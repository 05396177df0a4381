#include "speechengine.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimer>

// Interim engine: keeps the timing behaviour of speech (status, started, word, finished) without audio.
namespace vk
{

namespace
{
struct FakeJob {
    quint64 id;
    QString text;
};
QList<FakeJob> g_queue;
QTimer *g_timer = nullptr;
int g_wordIndex = 0;
QList<QPair<int, int>> g_words;
quint64 g_nextId = 1;
double g_volume = 1.0;
} // namespace

SpeechEngine &SpeechEngine::instance()
{
    static SpeechEngine engine;
    return engine;
}

QString SpeechEngine::displayText(const QString &taggedText)
{
    static const QRegularExpression tag(
        QStringLiteral(R"(\\(pit|spd|vol)=\d*\\|\\(Chr|Ctx)="[^"]*"\\|\\emp\\)"));
    QString t = taggedText;
    t.remove(tag);
    return t;
}

static void startNext(SpeechEngine *e);

static void tick(SpeechEngine *e)
{
    if (g_queue.isEmpty())
        return;
    const quint64 id = g_queue.first().id;
    if (g_wordIndex < g_words.size()) {
        const auto w = g_words.at(g_wordIndex++);
        emit e->word(id, w.first, w.second);
        return;
    }
    g_queue.removeFirst();
    emit e->finished(id);
    startNext(e);
}

static void startNext(SpeechEngine *e)
{
    if (g_queue.isEmpty()) {
        g_timer->stop();
        emit e->statusChanged(0);
        return;
    }
    const QString text = SpeechEngine::displayText(g_queue.first().text);
    g_words.clear();
    static const QRegularExpression wordRe(QStringLiteral(R"(\S+)"));
    auto it = wordRe.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        g_words.append({int(m.capturedStart()), int(m.capturedLength())});
    }
    g_wordIndex = 0;
    emit e->started(g_queue.first().id);
    g_timer->start(150);
}

quint64 SpeechEngine::speak(const QString &taggedText, const VoiceSelection &)
{
    if (!g_timer) {
        g_timer = new QTimer(this);
        connect(g_timer, &QTimer::timeout, this, [this] { tick(this); });
    }
    const quint64 id = g_nextId++;
    const bool idle = g_queue.isEmpty();
    g_queue.append({id, taggedText});
    if (idle) {
        emit statusChanged(1);
        startNext(this);
    }
    return id;
}

void SpeechEngine::stop(quint64 job)
{
    for (int i = 0; i < g_queue.size(); ++i) {
        if (g_queue.at(i).id != job)
            continue;
        g_queue.removeAt(i);
        emit finished(job);
        if (i == 0)
            startNext(this);
        return;
    }
}

void SpeechEngine::stopAll()
{
    const auto queue = g_queue;
    g_queue.clear();
    if (g_timer)
        g_timer->stop();
    for (const auto &j : queue)
        emit finished(j.id);
    if (!queue.isEmpty())
        emit statusChanged(0);
}

int SpeechEngine::status() const
{
    return g_queue.isEmpty() ? 0 : 1;
}
void SpeechEngine::setVolume(double volume)
{
    g_volume = qBound(0.0, volume, 1.0);
}
double SpeechEngine::volume() const
{
    return g_volume;
}
bool SpeechEngine::hasAudioDevice() const
{
    return false;
}

} // namespace vk
