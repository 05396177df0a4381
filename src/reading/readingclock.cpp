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
    if (on && !m_timer.isActive())
        m_timer.start();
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
    setLabel(QString::number(m_status ? m_status() : 0));
}

} // namespace vk
