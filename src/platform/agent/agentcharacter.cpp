/*
 * Runs the queued requests of one on-screen character and works out its pose from the clock. A
 * request goes from enqueue through the m_kick timer to runNext and start, and stays in m_current
 * until finishCurrent, which m_requestTimer calls or, for Speak, the engine's finished report.
 * Frames run beside this: tick moves the window and refreshes it, the window gets its pose through
 * a callback to currentPose, and scheduleFrame chooses the next wake-up. StopAll clears both the
 * queue and the running request, while the position and size setters bypass the queue.
 */
#include "agentcharacter.h"

#include "agenterror.h"
#include "agentsound.h"
#include "balloonwindow.h"
#include "characterwindow.h"
#include "idlemotion.h"
#include "platform/speech/speechengine.h"

#include <QRandomGenerator>
#include <QtMath>
#include <cmath>

namespace vk
{

namespace
{
constexpr int kFrameMs = 40;
// A mouth that only opens and closes while words come needs fewer frames than a figure in motion.
constexpr int kTalkFrameMs = 70;
// Lower limit for frames caused by the bob alone; a blink edge may come sooner.
constexpr int kIdleMinFrameMs = 100;
constexpr int kShowMs = 350;
constexpr int kHideMs = 250;
constexpr int kGestureMs = 1500;
constexpr int kBalloonLingerMs = 1200;
// The mouth goes on moving this long after a word began.
constexpr int kTalkAfterWordMs = 600;

// Smooth step from 0 to 1 that starts and ends without a jolt. Times outside the span are clamped,
// so callers need not check them; 0.25 gives about 0.16 and 0.5 gives 0.5.
double ease(double t)
{
    t = qBound(0.0, t, 1.0);
    return t * t * (3 - 2 * t);
}
} // namespace

AgentCharacter::AgentCharacter(const QString &id, const CharacterDefinition &definition, QObject *parent)
    : QObject(parent), m_id(id), m_def(definition)
{
    // The clock must run before the window gets its pose callback, because currentPose reads it.
    m_clock.start();
    m_window = std::make_unique<CharacterWindow>(m_def, [this] { return currentPose(); });
    m_balloon = std::make_unique<BalloonWindow>();
    m_balloon->setStyleBits(BalloonStyleBits::decode(m_balloonStyle));

    m_kick.setSingleShot(true);
    m_kick.setInterval(0);
    connect(&m_kick, &QTimer::timeout, this, &AgentCharacter::runNext);
    m_requestTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, &AgentCharacter::finishCurrent);
    // Single shot: each frame decides when the next one is due (see scheduleFrame).
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &AgentCharacter::tick);
    m_balloonTimer.setSingleShot(true);
    connect(&m_balloonTimer, &QTimer::timeout, m_balloon.get(), &BalloonWindow::dismiss);

    connect(m_window.get(), &CharacterWindow::clicked, this,
            [this](int b, int s, QPoint p) { emit Click(b, s, p.x(), p.y()); });
    connect(m_window.get(), &CharacterWindow::doubleClicked, this,
            [this](int b, int s, QPoint p) { emit DblClick(b, s, p.x(), p.y()); });
    connect(m_window.get(), &CharacterWindow::dragged, this, [this](QPoint p) {
        // Without this the next tick would pull the figure back onto its glide path. The MoveTo
        // request itself still runs until its timer ends.
        m_gliding = false;
        m_window->setPlace(p);
        anchorBalloon();
    });
    connect(m_window.get(), &CharacterWindow::placeTakenOver, this, &AgentCharacter::anchorBalloon);

    // The engine is shared, so reports on other jobs arrive here too; onEngineEvent drops those
    // whose job is not m_job.
    SpeechEngine &engine = SpeechEngine::instance();
    connect(&engine, &SpeechEngine::started, this, [this](quint64 job) { onEngineEvent({0, job, 0, 0}); });
    connect(&engine, &SpeechEngine::word, this, [this](quint64 job, int pos, int len) {
        onEngineEvent({1, job, pos, len});
    });
    connect(&engine, &SpeechEngine::finished, this, [this](quint64 job) { onEngineEvent({2, job, 0, 0}); });
}

AgentCharacter::~AgentCharacter()
{
    if (m_job) {
        const quint64 job = m_job;
        // Cleared before stop(), so that a finished report sent during the call is ignored.
        m_job = 0;
        SpeechEngine::instance().stop(job);
    }
}

// ---------------------------------------------------------------- requests

void AgentCharacter::Show()
{
    enqueue({Request::Show, {}, {}, nullptr});
}
void AgentCharacter::Hide()
{
    enqueue({Request::Hide, {}, {}, nullptr});
}
void AgentCharacter::Speak(const QString &text, JobEnd end)
{
    enqueue({Request::Speak, text, {}, nullptr, end});
}
void AgentCharacter::Think(const QString &text)
{
    enqueue({Request::Think, text, {}, nullptr});
}
void AgentCharacter::MoveTo(int x, int y)
{
    enqueue({Request::MoveTo, {}, QPoint(x, y), nullptr});
}
void AgentCharacter::GestureAt(int x, int y)
{
    enqueue({Request::GestureAt, {}, QPoint(x, y), nullptr});
}

void AgentCharacter::Play(const QString &animation)
{
    // Looked up when called, not when the request runs, so an unknown name throws to the caller
    // and nothing is queued.
    const CharacterAnimation *anim = m_def.animation(animation);
    if (!anim)
        throw AgentError(AgentError::AnimationNotFound,
                         QStringLiteral("%1 hat keine Animation \"%2\".").arg(m_def.name, animation));
    enqueue({Request::Play, animation, {}, anim});
}

void AgentCharacter::enqueue(Req r)
{
    m_queue.append(std::move(r));
    // Start on the next pass of the event loop, so the caller is never re-entered.
    if (!m_current)
        m_kick.start();
}

void AgentCharacter::runNext()
{
    if (m_current || m_queue.isEmpty())
        return;
    m_current = m_queue.takeFirst();
    // A copy, because m_current can be reset while start() still uses the request, for example
    // when a held finished report ends a Speak at once.
    const Req r = *m_current;
    emit requestStarted(r.kind, r.text);
    start(r);
}

// Even 0 ms goes through the event loop, so a request with nothing to do still finishes after
// start() has returned.
void AgentCharacter::finishLater(int ms)
{
    m_requestTimer.start(qMax(0, ms));
}

void AgentCharacter::start(const Req &r)
{
    wantFrames(); // every request may move something at once
    switch (r.kind) {
    case Request::Show:
        if (m_visible) {
            finishLater(0);
            return;
        }
        m_visible = true;
        m_appearFrom = 0;
        m_appearTo = 1;
        m_appearStart = now();
        m_appearMs = kShowMs;
        // Set before show(), so the figure does not flash up complete before it fades in.
        m_window->setAppearance(0);
        m_window->show();
        m_blinkAt = now() + 1500;
        // The wantFrames() call above did nothing if the figure was hidden, since m_visible was
        // still false then; the frames have to be started here.
        m_frameTimer.start(kFrameMs);
        // The program re-applies size and balloon on this event, before anything is painted.
        emit Shown(3);
        finishLater(kShowMs);
        return;
    case Request::Hide:
        if (!m_visible) {
            finishLater(0);
            return;
        }
        m_balloonTimer.stop();
        m_balloon->dismiss();
        // m_visible stays true during the fade, otherwise scheduleFrame would stop the frames;
        // finishCurrent hides the window at the end.
        m_appearFrom = 1;
        m_appearTo = 0;
        m_appearStart = now();
        m_appearMs = kHideMs;
        finishLater(kHideMs);
        return;
    case Request::Speak: {
        m_balloonTimer.stop();
        const BalloonStyleBits style = BalloonStyleBits::decode(m_balloonStyle);
        if (m_visible && style.on) {
            m_balloon->beginSpeech(SpeechEngine::displayText(r.text));
            anchorBalloon();
        } else {
            m_balloon->dismiss();
        }
        // The engine may report on the job before speak() returns: hold those reports until the
        // job id is known.
        m_inSpeakCall = true;
        m_heldEvents.clear();
        const quint64 job = SpeechEngine::instance().speak(r.text, {m_languageId, m_ttsModeId, m_def.female}, r.end);
        m_inSpeakCall = false;
        m_job = job;
        // Replayed from a copy, with the member list already empty and m_job set, so the reports
        // pass the job check in onEngineEvent. A job that finished inside speak() ends the request
        // here.
        const auto held = m_heldEvents;
        m_heldEvents.clear();
        for (const EngineEvent &e : held)
            if (e.job == job)
                onEngineEvent(e);
        return;
    }
    case Request::Think: {
        const BalloonStyleBits style = BalloonStyleBits::decode(m_balloonStyle);
        if (!m_visible) {
            finishLater(0);
            return;
        }
        // Reading time grows by 45 ms per character: 20 characters give 2400 ms, and from 78
        // characters on the limit of 5000 ms holds.
        const int ms = qBound(1500, 1500 + 45 * int(r.text.size()), 5000);
        if (style.on) {
            m_balloonTimer.stop();
            m_balloon->showThought(r.text);
            anchorBalloon();
            // The balloon outlasts the request by 2400 ms, so the next request can already run
            // while the thought is still shown, unless that request dismisses it.
            m_balloonTimer.start(ms + kBalloonLingerMs * 2);
        }
        finishLater(ms);
        return;
    }
    case Request::Play:
        if (!m_visible) {
            finishLater(0);
            return;
        }
        m_anim = r.animation;
        m_animStart = now();
        if (m_soundEffects && !m_anim->sound.isEmpty())
            AgentSound::play(m_anim->sound);
        finishLater(m_anim->duration());
        return;
    case Request::MoveTo: {
        const QPoint from = m_window->place();
        const double dist = std::hypot(r.point.x() - from.x(), r.point.y() - from.y());
        if (!m_visible || dist < 1) {
            m_window->setPlace(r.point);
            anchorBalloon();
            finishLater(0);
            return;
        }
        m_gliding = true;
        m_glideFrom = from;
        m_glideTo = r.point;
        m_glideStart = now();
        // The time grows with the distance within limits: 400 pixels take 770 ms, 50 pixels the
        // minimum of 350 ms and 1000 pixels the maximum of 1500 ms.
        m_glideMs = int(qBound(350.0, 250 + dist * 1.3, 1500.0));
        finishLater(m_glideMs);
        return;
    }
    case Request::GestureAt:
        if (!m_visible) {
            finishLater(0);
            return;
        }
        startGesture(r.point);
        finishLater(kGestureMs);
        return;
    }
}

// Sets the exact end state of the request, because the last frame may have been drawn shortly
// before the end. It does nothing when no request is running.
void AgentCharacter::finishCurrent()
{
    if (!m_current)
        return;
    const Req r = *m_current;
    switch (r.kind) {
    case Request::Show:
        m_appearFrom = m_appearTo = 1;
        m_window->setAppearance(1);
        break;
    case Request::Hide:
        m_appearFrom = m_appearTo = 1;
        if (m_visible) {
            m_visible = false;
            m_window->hide();
            m_window->setAppearance(1);
            m_frameTimer.stop();
        }
        break;
    case Request::Play:
        m_anim = nullptr;
        break;
    case Request::MoveTo:
        // False when a drag or setLeft/setTop took over during the glide; the figure then stays
        // where it was put instead of jumping to the target.
        if (m_gliding) {
            m_gliding = false;
            m_window->setPlace(m_glideTo);
            anchorBalloon();
        }
        break;
    case Request::GestureAt:
        m_gesturing = false;
        break;
    case Request::Speak:
    case Request::Think:
        break;
    }
    // Reset before the signal, so that a slot already sees the request as gone and one that queues
    // a new request starts the kick timer.
    m_current.reset();
    m_window->refresh();
    emit requestFinished(r.kind, r.text);
    if (!m_queue.isEmpty())
        m_kick.start();
}

// The queue and both request timers are cleared first, so nothing can start or finish in between.
// requestFinished is not emitted for the request that is cut off.
void AgentCharacter::StopAll()
{
    m_queue.clear();
    m_kick.stop();
    m_requestTimer.stop();
    if (m_current) {
        const Request kind = m_current->kind;
        m_current.reset();
        // An interrupted Hide is carried out at once, so the figure does not stay on screen. An
        // interrupted Show, by contrast, ends fully visible through the appearance values below.
        if (kind == Request::Hide && m_visible) {
            m_visible = false;
            m_window->hide();
            m_frameTimer.stop();
        }
    }
    m_appearFrom = m_appearTo = 1;
    m_window->setAppearance(1);
    m_anim = nullptr;
    m_gliding = false;
    m_gesturing = false;
    m_balloonTimer.stop();
    m_balloon->dismiss();
    if (m_job) {
        const quint64 job = m_job;
        m_job = 0; // the engine's finished report for it must not start the next request
        SpeechEngine::instance().stop(job);
    }
}

// ---------------------------------------------------------------- speech

void AgentCharacter::onEngineEvent(const EngineEvent &e)
{
    if (m_inSpeakCall) {
        m_heldEvents.append(e);
        return;
    }
    if (e.job == 0 || e.job != m_job)
        return;
    switch (e.type) {
    case 0:
        m_lastWordAt = now();
        wantFrames(kTalkFrameMs);
        break;
    case 1:
        m_lastWordAt = now();
        wantFrames(kTalkFrameMs);
        if (m_balloon && m_visible && BalloonStyleBits::decode(m_balloonStyle).on)
            m_balloon->showWord(e.position, e.length);
        break;
    case 2:
        m_job = 0;
        // Far in the past, so that the next job does not move the mouth before its own started
        // report arrives.
        m_lastWordAt = -100000;
        wantFrames(); // the mouth closes
        if (BalloonStyleBits::decode(m_balloonStyle).autoHide)
            m_balloonTimer.start(kBalloonLingerMs);
        // Speak sets no request timer; this report is what ends it and lets the queue go on.
        if (m_current && m_current->kind == Request::Speak)
            finishCurrent();
        break;
    }
}

// ---------------------------------------------------------------- motion

void AgentCharacter::startGesture(QPoint target)
{
    const QRect g = m_window->placement();
    // Point from the shoulders, which sit in the upper part of both figures.
    const QPointF from(g.center().x(),
                       g.top() + g.height() * (m_def.art == QLatin1String("woman") ? 0.35 : 0.55));
    const double dx = target.x() - from.x();
    const double dy = target.y() - from.y();
    // Screen y grows downwards, hence -dy. The absolute dx folds left and right together, since
    // the side is chosen separately by the arm.
    const double elevation = qRadiansToDegrees(std::atan2(-dy, qAbs(dx))); // -90 down .. 90 up
    // Maps the angle to the arm's raise: a level target gives 78/168, about 0.46, straight up
    // gives 1, and straight down would fall below zero and is held at 0.15.
    double raise = qBound(0.15, (90 + elevation - 12) / 168, 1.0);
    CharacterPose p;
    // A target above and less than a quarter of the width to either side counts as straight up:
    // with a width of 160, that is under 40 pixels. The right arm is then raised fully, without
    // leaning.
    const bool straightUp = qAbs(dx) < g.width() / 4.0 && dy < 0;
    const bool left = dx < 0 && !straightUp;
    if (straightUp)
        raise = 1.0;
    p[left ? PoseField::ArmL : PoseField::ArmR] = raise;
    if (m_def.art == QLatin1String("woman"))
        p[left ? PoseField::BendL : PoseField::BendR] = raise < 0.75 ? 0.2 : 0;
    const double len = std::hypot(dx, dy);
    // The direction as a unit vector; a target exactly at the starting point would otherwise
    // divide by zero.
    p[PoseField::LookX] = len > 0 ? dx / len : 0;
    p[PoseField::LookY] = len > 0 ? dy / len : 0;
    p[PoseField::Tilt] = left ? 6 : -6;
    p[PoseField::Lean] = straightUp ? 0 : (left ? -3 : 3);
    p[PoseField::Brows] = 0.4;
    m_gesturePose = p;
    m_gestureStart = now();
    m_gestureMs = kGestureMs;
    m_gesturing = true;
}

// Adds up the layers in effect at this moment: bob, played animation, glide and gesture. Blink and
// mouth come last because they act on the sum. It changes no state, so it may be called at any
// time without moving the motion on.
CharacterPose AgentCharacter::currentPose() const
{
    const qint64 t = now();
    CharacterPose pose;
    pose[PoseField::Bob] = IdleMotion::bob(t);
    if (m_anim) {
        const CharacterPose a = m_anim->poseAt(int(t - m_animStart));
        for (size_t k = 0; k < pose.v.size(); ++k)
            pose.v[k] += a.v[k];
        // Props cannot be added like the other fields; they come from the played animation alone,
        // not from the gliding one.
        pose.prop = a.prop;
        pose.propAmount = a.propAmount;
    }
    if (m_gliding) {
        if (const CharacterAnimation *move = m_def.animation(QStringLiteral("Moving"))) {
            const CharacterPose a = move->poseAt(int(t - m_glideStart));
            for (size_t k = 0; k < pose.v.size(); ++k)
                pose.v[k] += a.v[k];
        }
    }
    if (m_gesturing) {
        const double e = t - m_gestureStart;
        // The smaller of fade-in and fade-out wins: of 1500 ms, half strength is reached at 150
        // ms, full strength from 300 to 1150 ms, and half again at 1325 ms.
        const double amount = qMin(ease(e / 300.0), ease((m_gestureMs - e) / 350.0));
        for (size_t k = 0; k < pose.v.size(); ++k)
            pose.v[k] += m_gesturePose.v[k] * amount;
    }
    // Blink now and then.
    if (t >= m_blinkAt && t < m_blinkAt + IdleMotion::kBlinkMs)
        pose[PoseField::Eyes] = 1;
    // The beak or mouth moves while words come.
    if (talking(t)) {
        // Two sines of different speed keep the opening from repeating evenly; it stays between
        // 0.2 and 0.8. The qMax below keeps a mouth that the animation opens wider.
        const double talk = 0.2 + 0.6 * std::abs(std::sin(t * 0.018)) * (0.6 + 0.4 * std::sin(t * 0.0051));
        pose[PoseField::Mouth] = qMax(pose[PoseField::Mouth], talk);
    }
    return pose;
}

void AgentCharacter::tick()
{
    const qint64 t = now();
    if (m_appearMs > 0 && m_appearFrom != m_appearTo)
        m_window->setAppearance(m_appearFrom +
                                (m_appearTo - m_appearFrom) * ease(double(t - m_appearStart) / m_appearMs));
    if (m_gliding) {
        const double k = ease(double(t - m_glideStart) / qMax(1, m_glideMs));
        // Worked out from the starting point each time, so rounding to whole pixels does not add
        // up and a late frame catches up.
        m_window->setPlace(m_glideFrom + (m_glideTo - m_glideFrom) * k);
        anchorBalloon();
    }
    // Chosen only once the blink is over, so that m_blinkAt does not change during it. The next
    // one follows 2500 to 6499 ms after this frame.
    if (t >= m_blinkAt + IdleMotion::kBlinkMs)
        m_blinkAt = t + 2500 + QRandomGenerator::global()->bounded(4000);
    ++m_frameWakeups;
    m_window->refresh();
    scheduleFrame(t);
}

bool AgentCharacter::talking(qint64 t) const
{
    // In a long pause between words the mouth rests although the job is still running.
    return m_job && t - m_lastWordAt < kTalkAfterWordMs;
}

void AgentCharacter::scheduleFrame(qint64 t)
{
    if (!m_visible) {
        m_frameTimer.stop();
        return;
    }
    // The last condition covers fading in and out, which has no flag of its own.
    const bool moving = m_anim || m_gliding || m_gesturing || t < m_appearStart + m_appearMs;
    if (moving) {
        m_frameTimer.start(kFrameMs);
        return;
    }
    if (talking(t)) {
        m_frameTimer.start(kTalkFrameMs);
        return;
    }
    // Standing still: the next frame is the next whole pixel of the bob or the blink's next edge.
    qint64 due = IdleMotion::nextBlinkEdge(t, m_blinkAt);
    if (due < 0) // the next blink is chosen on the frame after this one ends
        due = m_blinkAt + IdleMotion::kBlinkMs;
    // The scale is window pixels per unit of the definition's height, because a bob step is only
    // visible once it moves a whole pixel; a height of 0 gives scale 0.
    const qint64 bob =
        IdleMotion::nextBobStep(t, m_def.height > 0 ? double(m_window->height()) / m_def.height : 0);
    // A figure made very tall bobs by many pixels: its steps are not worth more frames than a
    // figure in motion gets.
    if (bob >= 0)
        due = qMin(due, qMax(bob, t + kIdleMinFrameMs));
    // At least 1 ms, even when the due time has already passed, and at most a minute.
    m_frameTimer.start(int(qBound<qint64>(qint64(1), due - t, qint64(60000))));
}

// Only ever brings the next frame forward: with 2000 ms remaining and 40 wanted it becomes 40,
// while a frame due in 10 ms keeps its time.
void AgentCharacter::wantFrames(int withinMs)
{
    if (m_visible && (!m_frameTimer.isActive() || m_frameTimer.remainingTime() > withinMs))
        m_frameTimer.start(withinMs);
}

void AgentCharacter::anchorBalloon()
{
    if (m_balloon)
        m_balloon->setAnchor(m_window->placement());
}

// ---------------------------------------------------------------- properties

int AgentCharacter::Left() const
{
    return m_window->place().x();
}
int AgentCharacter::Top() const
{
    return m_window->place().y();
}
int AgentCharacter::Width() const
{
    return m_window->width();
}
int AgentCharacter::Height() const
{
    return m_window->height();
}

void AgentCharacter::setLeft(int x)
{
    // Ends a running glide, since the next tick would overwrite the new position; requests still
    // in the queue are kept.
    m_gliding = false;
    m_window->setPlace(QPoint(x, Top()));
    anchorBalloon();
}

void AgentCharacter::setTop(int y)
{
    m_gliding = false;
    m_window->setPlace(QPoint(Left(), y));
    anchorBalloon();
}

void AgentCharacter::setWidth(int w)
{
    // Held between 1 and 4096, so zero or negative values cannot give an empty window.
    m_window->setPlaceSize(QSize(qBound(1, w, 4096), m_window->height()));
    anchorBalloon();
}

void AgentCharacter::setHeight(int h)
{
    m_window->setPlaceSize(QSize(m_window->width(), qBound(1, h, 4096)));
    anchorBalloon();
    wantFrames(); // the bob's pixels change with the height
}

void AgentCharacter::setBalloonStyle(int style)
{
    // Kept undecoded, because Speak, Think and the engine reports decode it afresh; a change
    // during speech therefore already counts for the next word and for hiding the balloon.
    m_balloonStyle = style;
    m_balloon->setStyleBits(BalloonStyleBits::decode(style));
}

} // namespace vk
