#include "reading/readingclock.h"

namespace vk
{

ReadingClock::ReadingClock(std::function<int()> audioStatus, QObject *parent)
    : QObject(parent), m_status(std::move(audioStatus))
{
    m_timer.setInterval(50);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReadingClock::tick);
}

void ReadingClock::setEnabled(bool on)
{
    if (on && !m_timer.isActive()) {
        // Switched on while nothing is spoken, the label may still show the speech it saw before it
        // was switched off: the mode's first step must not wait a tick for it to read 0.
        if (m_pendingReports == 0 && m_status && m_status() == 0)
            m_label = QStringLiteral("0");
        m_timer.start();
    }
    else if (!on)
        m_timer.stop();
}

void ReadingClock::setLabel(const QString &text)
{
    if (text == m_label)
        return;
    m_label = text;
    emit change();
}

void ReadingClock::tick()
{
    if (m_pendingReports > 0)
        return;
    setLabel(QString::number(m_status ? m_status() : 0));
}

void ReadingClock::report(int status)
{
    ++m_pendingReports;
    QMetaObject::invokeMethod(
        this,
        [this, status] {
            --m_pendingReports;
            if (m_timer.isActive())
                setLabel(QString::number(status));
        },
        Qt::QueuedConnection);
}

} // namespace vk
