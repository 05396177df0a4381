#include "characterwindow.h"

#include "characterart.h"
#include "placekeeper.h"
#include "windowshape.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace vk
{

namespace
{
// The cache holds the frames of standing, blinking and speaking with room to spare.
constexpr int kCachedFrames = 24;

// Rounding steps of the pose fields (in their own units): below what a figure of this size shows.
// The mouth moves quickly while speaking, so coarser steps there let its frames repeat.
constexpr std::array<double, int(PoseField::Count)> kPoseStep = {
    1,     // Bob: drawn as a whole-pixel shift of the frame, not part of it
    0.005, // Squash
    0.25,  // Lean
    0.25,  // Tilt
    0.01,  // ArmL
    0.01,  // ArmR
    0.01,  // BendL
    0.01,  // BendR
    0.05,  // Eyes
    0.02,  // LookX
    0.02,  // LookY
    0.1,   // Mouth
    0.02,  // Brows
};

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
    m_keeper = new PlaceKeeper(this);
    connect(m_keeper, &PlaceKeeper::takenOver, this, &CharacterWindow::placeTakenOver);
}

void CharacterWindow::setAppearance(double amount)
{
    m_appearance = qBound(0.0, amount, 1.0);
    refresh();
}

QPoint CharacterWindow::place() const
{
    return m_placed ? m_keeper->intended() : pos();
}

void CharacterWindow::setPlace(QPoint topLeft)
{
    m_placed = true;
    m_keeper->setIntended(topLeft);
    // The whole geometry at once, so that no position Qt holds from an earlier report is ever sent.
    setGeometry(QRect(topLeft, size()));
}

void CharacterWindow::setPlaceSize(QSize s)
{
    if (m_placed)
        setGeometry(QRect(place(), s));
    else
        resize(s);
    refresh();
}

CharacterWindow::FrameKey CharacterWindow::keyFor(const CharacterPose &pose) const
{
    FrameKey k;
    k.size = size();
    k.appearance = qRound(m_appearance * 100);
    for (size_t i = 1; i < pose.v.size(); ++i)
        k.pose[i] = int(std::lround(pose.v[i] / kPoseStep[i]));
    if (pose.propAmount > 0.01) {
        k.prop = pose.prop;
        k.propAmount = qRound(qMin(pose.propAmount, 1.0) * 50);
    }
    return k;
}

double CharacterWindow::shownPose(PoseField field) const
{
    return m_shownKey.pose[size_t(field)] * kPoseStep[size_t(field)];
}

int CharacterWindow::bobPixels(const CharacterPose &pose) const
{
    return m_def.height > 0 ? qRound(pose[PoseField::Bob] * height() / m_def.height) : 0;
}

const CharacterWindow::Frame &CharacterWindow::frame(const FrameKey &key)
{
    for (int i = 0; i < m_cache.size(); ++i) {
        if (m_cache.at(i).key == key) {
            if (i > 0)
                m_cache.move(i, 0);
            return m_cache.first();
        }
    }
    ++m_drawn;
    Frame f;
    f.key = key;
    f.image = QImage(key.size, QImage::Format_ARGB32_Premultiplied);
    f.image.fill(Qt::transparent);
    const int w = key.size.width(), h = key.size.height();
    // At a few pixels the figure would only be a speck: draw nothing, the character still speaks.
    if (w >= 8 && h >= 8 && key.appearance > 0) {
        CharacterPose pose;
        for (size_t i = 1; i < pose.v.size(); ++i)
            pose.v[i] = key.pose[i] * kPoseStep[i];
        pose.prop = key.prop;
        pose.propAmount = key.propAmount / 50.0;
        const double appearance = key.appearance / 100.0;
        QPainter p(&f.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(appearance);
        // Grow from the feet when appearing.
        const double s = 0.6 + 0.4 * appearance;
        p.translate(w / 2.0, h);
        p.scale(s, s);
        p.translate(-w / 2.0, -h);
        p.scale(double(w) / m_def.width, double(h) / m_def.height);
        CharacterArt::paint(p, m_def, pose);
    }
    if (windowsNeedShapeMask())
        f.shape = paintedRegion(f.image);
    m_cache.prepend(std::move(f));
    while (m_cache.size() > kCachedFrames)
        m_cache.removeLast();
    return m_cache.first();
}

void CharacterWindow::refresh()
{
    const CharacterPose pose = m_pose();
    const FrameKey key = keyFor(pose);
    const int bob = bobPixels(pose);
    if (m_haveShown && key == m_shownKey && bob == m_shownBob)
        return;
    m_shownKey = key;
    m_shownBob = bob;
    m_haveShown = true;
    update();
}

void CharacterWindow::paintEvent(QPaintEvent *)
{
    ++m_painted;
    const CharacterPose pose = m_pose();
    m_shownKey = keyFor(pose);
    m_shownBob = bobPixels(pose);
    m_haveShown = true;
    const Frame &f = frame(m_shownKey);
    QPainter w(this);
    w.setCompositionMode(QPainter::CompositionMode_Source);
    // Only the rows the bob uncovers are cleared (a fill of the whole window would wake Qt's thread
    // pool, see copyInBands).
    if (m_shownBob > 0)
        w.fillRect(QRect(0, 0, width(), m_shownBob), Qt::transparent);
    else if (m_shownBob < 0)
        w.fillRect(QRect(0, height() + m_shownBob, width(), -m_shownBob), Qt::transparent);
    copyInBands(w, QPoint(0, m_shownBob), f.image);
    if (windowsNeedShapeMask()) {
        // A frame drawn while a compositor ran has no shape yet.
        const QRegion shape = f.shape.isEmpty() ? paintedRegion(f.image) : f.shape;
        applyShapeRegion(this, shape.translated(0, m_shownBob) & rect(), m_shape);
    } else {
        applyShapeRegion(this, QRegion(), m_shape);
    }
}

void CharacterWindow::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    m_dragging = false;
    m_pressPos = e->globalPosition().toPoint();
    m_pressTopLeft = place();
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
