#pragma once
// Where a shown top-level window really stands. Under X11, Qt's record of a window's position can go
// stale: when a window manager frames a window that is being shown, Qt may note (0, 0) although the
// window stands where it was put. A later move to that spot would then do nothing, and a resize would
// really move the window there. The character and balloon windows therefore keep the position they
// were given and check the window system's reports against it.

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QWidget;

namespace vk
{

// The window's top left corner on screen as the window system knows it now; none where it cannot be
// asked (other platforms than X11, a window without a native handle).
std::optional<QPoint> windowSystemPosition(const QWidget *w);

// Called after `w`, shown, was reported somewhere else than `intended`. When the window really stands
// at `intended`, Qt's stale record is set right again and none is returned; when the window manager has
// really put it elsewhere, that position is returned for the caller to take over.
std::optional<QPoint> settlePlace(QWidget *w, QPoint intended);

// Watches a window's moves and settles every report that differs from the position it was given: Qt's
// stale record is set right, a move by the window manager is taken over.
class PlaceKeeper : public QObject
{
    Q_OBJECT
public:
    explicit PlaceKeeper(QWidget *window);
    void setIntended(QPoint topLeft) { m_intended = topLeft; }
    QPoint intended() const { return m_intended; }

signals:
    void takenOver(QPoint topLeft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settle();

    QWidget *m_window;
    QPoint m_intended;
    int m_tries = 0;
};

// Tests stand in for the window system's answer.
void setWindowSystemPositionForTesting(std::function<std::optional<QPoint>(const QWidget *)> answer);

} // namespace vk
