#pragma once
// The clock of a timed reading mode: every 50 ms the audio status is copied into the clock's label
// text; the label announces a change only when the text really changes, so the mode's step runs once
// per change of the status, not once per tick. The character server also reports each change of the
// status (report()): a request with nothing to say starts and ends between two ticks, and only the
// report lets the label see it.

#include <QObject>
#include <QTimer>
#include <functional>

namespace vk
{

class ReadingClock : public QObject
{
    Q_OBJECT
public:
    explicit ReadingClock(std::function<int()> audioStatus, QObject *parent = nullptr);

    // The mode's timer (off at start).
    bool isEnabled() const { return m_timer.isActive(); }
    void setEnabled(bool on);

    // The label ("0" at start). Setting a different text raises change().
    QString label() const { return m_label; }
    void setLabel(const QString &text);
    // The label read as a number.
    int value() const { return m_label.toInt(); }

    // One tick: the status into the label.
    void tick();

    // The character server reports that the status is now `status`. While the clock runs, the label
    // takes every reported value in order, once the handler running now has returned (a stop inside a
    // step must not start the next step inside it). A tick waits until the reports are through, so a
    // sampled value never overtakes an older report.
    void report(int status);

signals:
    void change();

private:
    std::function<int()> m_status;
    QTimer m_timer;
    QString m_label = QStringLiteral("0");
    int m_pendingReports = 0;
};

} // namespace vk
