#pragma once
// The on-screen character: a frameless, always-on-top, translucent tool window without a taskbar
// entry that draws the figure in its current pose, scaled to the window's size.
//
// Drawing the vector figure is the costly part of an idle program, so each shown frame is drawn once and
// kept: the window repaints only when what it shows changes, and the frames the figure comes back to
// (standing, blinking, the mouth while speaking) come from the cache.

#include "characterdefinition.h"

#include <QImage>
#include <QList>
#include <QRegion>
#include <QWidget>
#include <functional>

namespace vk
{

class PlaceKeeper;

class CharacterWindow : public QWidget
{
    Q_OBJECT
public:
    CharacterWindow(const CharacterDefinition &def, std::function<CharacterPose()> pose);

    // Grow-in and fade-out of Show and Hide: 1 is the full figure.
    void setAppearance(double amount);
    // Takes the current pose; repaints when it shows something else than what is on screen.
    void refresh();

    // Where the character was put (top left, screen pixels). It is kept here, not read back from the
    // window system (see placekeeper.h); a move by the window manager is taken over.
    QPoint place() const;
    QRect placement() const { return QRect(place(), size()); }
    void setPlace(QPoint topLeft);
    void setPlaceSize(QSize size);

    // For tests: how often the figure has been drawn (not taken from the cache), and painted.
    int drawnFrames() const { return m_drawn; }
    int paintedFrames() const { return m_painted; }
    // For tests: a pose value of the frame on screen, as rounded for it.
    double shownPose(PoseField field) const;

signals:
    // button and shift as the program expects them: 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
    void clicked(int button, int shift, QPoint globalPos);
    void doubleClicked(int button, int shift, QPoint globalPos);
    void dragged(QPoint topLeft);
    // The window manager put the window elsewhere; place() tells where.
    void placeTakenOver();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    // What one frame shows, with the continuous pose values rounded to steps finer than can be seen.
    struct FrameKey {
        QSize size;
        int appearance = 0;
        std::array<int, int(PoseField::Count)> pose{};
        QString prop;
        int propAmount = 0;
        bool operator==(const FrameKey &o) const
        {
            return size == o.size && appearance == o.appearance && pose == o.pose && prop == o.prop &&
                   propAmount == o.propAmount;
        }
    };
    struct Frame {
        FrameKey key;
        QImage image;
        QRegion shape; // painted pixels
    };

    FrameKey keyFor(const CharacterPose &pose) const;
    int bobPixels(const CharacterPose &pose) const;
    const Frame &frame(const FrameKey &key);

    const CharacterDefinition &m_def;
    std::function<CharacterPose()> m_pose;
    double m_appearance = 1;
    bool m_haveShown = false;
    FrameKey m_shownKey;
    int m_shownBob = 0;
    QList<Frame> m_cache; // most recently used first
    int m_drawn = 0;
    int m_painted = 0;
    QRegion m_shape;
    PlaceKeeper *m_keeper = nullptr;
    bool m_placed = false;
    QPoint m_pressPos;
    QPoint m_pressTopLeft;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_afterDouble = false;
};

} // namespace vk
