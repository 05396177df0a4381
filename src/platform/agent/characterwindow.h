#pragma once
// The on-screen character: a frameless, always-on-top, translucent tool window without a taskbar
// entry that draws the figure in its current pose, scaled to the window's size.

#include "characterdefinition.h"

#include <QRegion>
#include <QWidget>
#include <functional>

namespace vk
{

class CharacterWindow : public QWidget
{
    Q_OBJECT
public:
    CharacterWindow(const CharacterDefinition &def, std::function<CharacterPose()> pose);

    // Grow-in and fade-out of Show and Hide: 1 is the full figure.
    void setAppearance(double amount);

signals:
    // button and shift as the program expects them: 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
    void clicked(int button, int shift, QPoint globalPos);
    void doubleClicked(int button, int shift, QPoint globalPos);
    void dragged(QPoint topLeft);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    const CharacterDefinition &m_def;
    std::function<CharacterPose()> m_pose;
    double m_appearance = 1;
    QRegion m_shape;
    QPoint m_pressPos;
    QPoint m_pressTopLeft;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_afterDouble = false;
};

} // namespace vk
