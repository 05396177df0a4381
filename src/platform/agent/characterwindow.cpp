#include "characterwindow.h"

#include "characterart.h"
#include "windowshape.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace vk
{

namespace
{
int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 1;
    }
}
int shiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

CharacterWindow::CharacterWindow(const CharacterDefinition &def, std::function<CharacterPose()> pose)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_def(def), m_pose(std::move(pose))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(def.name);
    resize(def.width, def.height);
}

void CharacterWindow::setAppearance(double amount)
{
    m_appearance = qBound(0.0, amount, 1.0);
    update();
}

void CharacterWindow::paintEvent(QPaintEvent *)
{
    // Painted into an image first, so the same pixels can shape the window where there is no
    // compositor.
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // At a few pixels the figure would only be a speck: draw nothing, the character still speaks.
    if (width() >= 8 && height() >= 8 && m_appearance > 0) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_appearance);
        // Grow from the feet when appearing.
        const double s = 0.6 + 0.4 * m_appearance;
        p.translate(width() / 2.0, height());
        p.scale(s, s);
        p.translate(-width() / 2.0, -height());
        p.scale(double(width()) / m_def.width, double(height()) / m_def.height);
        CharacterArt::paint(p, m_def, m_pose());
    }
    QPainter w(this);
    w.setCompositionMode(QPainter::CompositionMode_Source);
    w.drawImage(0, 0, img);
    applyShapeMask(this, img, m_shape);
}

void CharacterWindow::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    m_dragging = false;
    m_pressPos = e->globalPosition().toPoint();
    m_pressTopLeft = pos();
}

void CharacterWindow::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed)
        return;
    const QPoint delta = e->globalPosition().toPoint() - m_pressPos;
    if (!m_dragging && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    emit dragged(m_pressTopLeft + delta);
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent *e)
{
    const bool wasDrag = m_dragging;
    m_pressed = m_dragging = false;
    // The release that ends a double click is not another click.
    if (m_afterDouble) {
        m_afterDouble = false;
        return;
    }
    if (!wasDrag && rect().contains(e->position().toPoint()))
        emit clicked(buttonCode(e->button()), shiftCode(e->modifiers()), e->globalPosition().toPoint());
}

void CharacterWindow::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_afterDouble = true;
    emit doubleClicked(buttonCode(e->button()), shiftCode(e->modifiers()), e->globalPosition().toPoint());
}

} // namespace vk
