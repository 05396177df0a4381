#pragma once
// One character of the character server (the program's `peedy` and `miku`). Requests are queued and
// run one after another in the order given; no call waits for them. Properties take effect at once.

#include "balloonstyle.h"
#include "characterdefinition.h"
#include "platform/speech/jobend.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <memory>
#include <optional>

namespace vk
{

class BalloonWindow;
class CharacterWindow;

class AgentCharacter : public QObject
{
    Q_OBJECT
public:
    enum class Request { Show, Hide, Speak, Think, Play, MoveTo, GestureAt };
    Q_ENUM(Request)

    AgentCharacter(const QString &id, const CharacterDefinition &definition, QObject *parent = nullptr);
    ~AgentCharacter() override;

    QString id() const { return m_id; }
    const CharacterDefinition &definition() const { return m_def; }

    void Show();
    void Hide();
    // Text with inline speech tags; the tags are obeyed, the words appear in the balloon.
    void Speak(const QString &text, JobEnd end = JobEnd::Open);
    // A thought balloon, no sound.
    void Think(const QString &text);
    // Throws AgentError when the character file has no animation of that name (any case).
    void Play(const QString &animation);
    // x, y: the character's new top left corner in screen pixels.
    void MoveTo(int x, int y);
    // Points towards a screen point.
    void GestureAt(int x, int y);
    // Ends the running request and drops the queued ones at once; speech stops.
    void StopAll();
    // True while the character is on screen, false while it is hidden.
    bool Activate() const { return m_visible; }

    int Left() const;
    void setLeft(int x);
    int Top() const;
    void setTop(int y);
    int Width() const;
    void setWidth(int w);
    int Height() const;
    void setHeight(int h);
    int BalloonStyle() const { return m_balloonStyle; }
    void setBalloonStyle(int style);
    bool SoundEffectsOn() const { return m_soundEffects; }
    void setSoundEffectsOn(bool on) { m_soundEffects = on; }
    int LanguageID() const { return m_languageId; }
    void setLanguageID(int id) { m_languageId = id; }
    QString TTSModeID() const { return m_ttsModeId; }
    void setTTSModeID(const QString &mode) { m_ttsModeId = mode; }

    // For the control and for tests.
    bool isSpeaking() const { return m_job != 0; }
    // How the running Speak request ends.
    JobEnd speechEnd() const
    {
        return m_current && m_current->kind == Request::Speak ? m_current->end : JobEnd::Open;
    }
    int pendingRequests() const { return int(m_queue.size()) + (m_current ? 1 : 0); }
    CharacterWindow *window() const { return m_window.get(); }
    BalloonWindow *balloon() const { return m_balloon.get(); }
    CharacterPose currentPose() const;
    // For tests: whether a frame is due at all, and how often the frame timer has woken.
    bool framesScheduled() const { return m_frameTimer.isActive(); }
    int frameWakeups() const { return m_frameWakeups; }

signals:
    void requestStarted(vk::AgentCharacter::Request kind, const QString &argument);
    void requestFinished(vk::AgentCharacter::Request kind, const QString &argument);
    void Click(int button, int shift, int x, int y);
    void DblClick(int button, int shift, int x, int y);
    void Shown(int cause);

private:
    struct Req {
        Request kind;
        QString text;
        QPoint point;
        const CharacterAnimation *animation = nullptr;
        JobEnd end = JobEnd::Open;
    };
    struct EngineEvent {
        int type; // 0 started, 1 word, 2 finished
        quint64 job;
        int position;
        int length;
    };

    void enqueue(Req r);
    void runNext();
    void start(const Req &r);
    void finishCurrent();
    void finishLater(int ms);
    void tick();
    bool talking(qint64 t) const;
    // Arms the frame timer for the next frame that will show something new; stops it while hidden.
    void scheduleFrame(qint64 t);
    // Something may move from now on: the next frame within withinMs, then scheduleFrame decides.
    void wantFrames(int withinMs = 40);
    void startGesture(QPoint target);
    qint64 now() const { return m_clock.elapsed(); }
    void anchorBalloon();
    void onEngineEvent(const EngineEvent &e);

    QString m_id;
    CharacterDefinition m_def;
    std::unique_ptr<CharacterWindow> m_window;
    std::unique_ptr<BalloonWindow> m_balloon;

    QList<Req> m_queue;
    std::optional<Req> m_current;
    QTimer m_kick;
    QTimer m_requestTimer;
    QTimer m_frameTimer;
    QTimer m_balloonTimer;
    QElapsedTimer m_clock;

    bool m_visible = false;
    double m_appearFrom = 1, m_appearTo = 1;
    qint64 m_appearStart = 0;
    int m_appearMs = 0;

    const CharacterAnimation *m_anim = nullptr;
    qint64 m_animStart = 0;
    bool m_gliding = false;
    QPoint m_glideFrom, m_glideTo;
    qint64 m_glideStart = 0;
    int m_glideMs = 0;
    bool m_gesturing = false;
    CharacterPose m_gesturePose;
    qint64 m_gestureStart = 0;
    int m_gestureMs = 0;
    qint64 m_blinkAt = 0;
    int m_frameWakeups = 0;

    quint64 m_job = 0;
    bool m_inSpeakCall = false;
    QList<EngineEvent> m_heldEvents;
    qint64 m_lastWordAt = -100000;

    int m_balloonStyle = BalloonStyleBits::DefaultStyle;
    bool m_soundEffects = true;
    int m_languageId = 1031;
    QString m_ttsModeId;
};

} // namespace vk
