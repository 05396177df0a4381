/*
 * Lays out and paints the balloon for speech and thoughts. Speech starts with beginSpeech, which
 * hides the window; each showWord then moves the spoken end, turns the page if needed and calls
 * relayout, which wraps the text, sizes the window and shows it. place() positions it against the
 * anchor, so both relayout and setAnchor go through it. Painting keeps the empty balloon as a
 * cached picture and draws the words over it.
 */
#include "balloonwindow.h"
#include "placekeeper.h"
#include "windowshape.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

namespace vk
{

namespace
{
constexpr int kPad = 8;
// Height reserved for the tail or the thought bubbles. place() gets it as part of the window
// height, and body() leaves it free above or below the text.
constexpr int kTail = 12;
// Only this much text after the page start is laid out, so a 25,000-character speech stays cheap.
constexpr int kLayoutWindow = 3000;
} // namespace

BalloonWindow::BalloonWindow()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    m_keeper = new PlaceKeeper(this);
}

void BalloonWindow::setStyleBits(const BalloonStyleBits &style)
{
    m_style = style;
    if (!m_style.on)
        dismiss();
    else if (isVisible())
        relayout();
}

int BalloonWindow::textWidth() const
{
    // Based on the average character width, so a line holds roughly charsPerLine characters; 60
    // pixels is the floor for narrow settings.
    return qMax(60, fontMetrics().averageCharWidth() * m_style.charsPerLine);
}

// Breaks text into at most maxLines lines. consumed receives the number of characters those lines
// cover, counted before trimming, so the caller can use it as an offset into text.
QStringList BalloonWindow::wrap(const QString &text, int width, int maxLines, int *consumed) const
{
    QStringList lines;
    QTextLayout layout(text, font());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    int end = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed)
        *consumed = end;
    return lines;
}

void BalloonWindow::beginSpeech(const QString &displayText)
{
    m_thought = false;
    m_text = displayText;
    m_pageStart = 0;
    m_spokenEnd = 0;
    m_lines.clear();
    hide();
}

void BalloonWindow::showWord(int position, int length)
{
    if (!m_style.on || m_thought)
        return;
    // Clamped to the text, so a position or length beyond its end cannot push the page start past
    // the last character.
    m_spokenEnd = qBound(0, position + length, int(m_text.size()));
    // Turn the page when the word being spoken lies beyond the lines shown.
    for (;;) {
        int consumed = 0;
        wrap(m_text.mid(m_pageStart, kLayoutWindow), textWidth(), m_style.lines, &consumed);
        // Stops once the word fits on the page, or when nothing is left to lay out, which would
        // otherwise loop forever. For example, with a page start of 0 and 50 characters on the
        // page, a word ending at 60 moves the start to 50 and the check runs again.
        if (m_spokenEnd <= m_pageStart + consumed || consumed == 0)
            break;
        m_pageStart += consumed;
        // Skips the blanks at the break so the new page does not open with an empty margin.
        while (m_pageStart < m_text.size() && m_text.at(m_pageStart).isSpace())
            ++m_pageStart;
    }
    relayout();
}

void BalloonWindow::showThought(const QString &text)
{
    if (!m_style.on)
        return;
    m_thought = true;
    m_text = text;
    m_pageStart = 0;
    relayout();
}

void BalloonWindow::dismiss()
{
    m_lines.clear();
    m_thought = false;
    hide();
}

void BalloonWindow::relayout()
{
    const int width = textWidth();
    if (m_thought) {
        // A thought has no pages: it is given room for at least 24 characters by 3 lines, and text
        // beyond its lines is not shown.
        m_lines = wrap(m_text.left(kLayoutWindow), qMax(width, fontMetrics().averageCharWidth() * 24),
                       qMax(3, m_style.lines), nullptr);
    } else {
        // Auto pace shows the words spoken so far, otherwise the whole page at once.
        const QString page = m_text.mid(m_pageStart, kLayoutWindow);
        const QString shown = m_style.autoPace ? page.left(m_spokenEnd - m_pageStart) : page;
        m_lines = wrap(shown, width, m_style.lines, nullptr);
    }
    // Blank text can still yield one empty line, so both cases count as nothing to show.
    if (m_lines.isEmpty() || (m_lines.size() == 1 && m_lines.first().isEmpty())) {
        hide();
        return;
    }
    int w = width;
    if (m_style.sizeToText || m_thought) {
        w = 0;
        for (const QString &l : m_lines)
            w = qMax(w, fontMetrics().horizontalAdvance(l));
        w = qMax(w, 30);
    }
    // With a fixed size the height is that of all the style's lines, so the balloon does not grow
    // while words are added.
    const int lineCount = (m_style.sizeToText || m_thought) ? int(m_lines.size()) : m_style.lines;
    const int h = lineCount * fontMetrics().lineSpacing();
    // The cloud's scallops reach into the body, so its words need a wider margin. paintText uses
    // the same value, and the two must stay equal.
    const int pad = m_thought ? kPad + 8 : kPad;
    place(QSize(w + 2 * pad + 2, h + 2 * pad + kTail + 2));
    show();
    update();
}

void BalloonWindow::setAnchor(const QRect &characterGeometry)
{
    m_anchor = characterGeometry;
    place(size());
}

void BalloonWindow::place(QSize size)
{
    // Until the character has reported its place there is nothing to align to, so only the size is
    // applied.
    if (m_anchor.isNull()) {
        resize(size);
        return;
    }
    QScreen *screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int cx = m_anchor.center().x();
    // Centres the balloon on the character and keeps it on the screen. The inner qMax keeps the
    // upper bound from dropping below the lower one when the balloon is wider than the screen.
    const int x =
        qBound(avail.left(), cx - size.width() / 2, qMax(avail.left(), avail.right() - size.width()));
    // Overlaps the character by 4 pixels: with its top at 300 and a height of 90, y is 214. If
    // that lies above the usable screen area, the balloon goes below the character instead.
    int y = m_anchor.top() - size.height() + 4;
    m_below = y < avail.top();
    if (m_below)
        y = m_anchor.bottom() - 4;
    // The tail still points at the character's centre when the balloon was pushed sideways, but
    // stays clear of the rounded corners.
    m_tailX = qBound(kPad + 6, cx - x, size.width() - kPad - 6);
    // Position and size in one step, never from a position Qt may hold from an earlier report.
    m_keeper->setIntended(QPoint(x, y));
    setGeometry(QRect(QPoint(x, y), size));
    update();
}

void BalloonWindow::paintEvent(QPaintEvent *)
{
    // The balloon itself is drawn when its outline changes; a word spoken only draws the words on it.
    const Outline outline{size(), m_below, m_tailX, m_thought};
    if (m_background.isNull() || !(outline == m_backgroundOutline)) {
        m_backgroundOutline = outline;
        m_background = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_background.fill(Qt::transparent);
        QPainter p(&m_background);
        paintOutline(p);
    }
    QPainter w(this);
    copyInBands(w, QPoint(0, 0), m_background);
    paintText(w);
    // The words lie inside the outline: the shape is cut from the balloon alone.
    if (!windowsNeedShapeMask() || m_shape.isEmpty() || m_shapeFrom != m_background.cacheKey()) {
        m_shapeFrom = m_background.cacheKey();
        applyShapeMask(this, m_background, m_shape);
    }
}

QRectF BalloonWindow::body() const
{
    return QRectF(1, m_below ? kTail + 1 : 1, width() - 2, height() - kTail - 2);
}

void BalloonWindow::paintOutline(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = this->body();
    p.setPen(QPen(QColor(60, 60, 70), 1.2));
    p.setBrush(QColor(255, 255, 232, 245));
    if (m_thought) {
        // A cloud: a rounded body with scalloped edges and two small bubbles towards the head.
        QPainterPath cloud;
        const QRectF core = body.adjusted(6, 7, -6, -7);
        cloud.addRoundedRect(core, 10, 10);
        // One step per 26 pixels of width, at least two. A core 188 wide gives 7 steps, hence 8
        // scallops along each edge, since the loop includes both ends.
        const int bumps = qMax(2, int(core.width() / 26));
        for (int i = 0; i <= bumps; ++i) {
            const double x = core.left() + 8 + i * (core.width() - 16) / bumps;
            QPainterPath b;
            b.addEllipse(QPointF(x, core.top() + 1), 12, 8);
            b.addEllipse(QPointF(x + 6, core.bottom() - 1), 12, 8);
            cloud = cloud.united(b);
        }
        QPainterPath sides;
        sides.addEllipse(QPointF(core.left() + 2, core.center().y()), 8, core.height() / 2.2);
        sides.addEllipse(QPointF(core.right() - 2, core.center().y()), 8, core.height() / 2.2);
        cloud = cloud.united(sides);
        p.drawPath(cloud);
        const double dir = m_below ? -1 : 1;
        const double by = m_below ? body.top() : body.bottom();
        p.drawEllipse(QPointF(m_tailX, by + dir * 5), 4, 3.5);
        p.drawEllipse(QPointF(m_tailX + 3, by + dir * 10), 2.2, 2);
    } else {
        QPainterPath path;
        path.addRoundedRect(body, 9, 9);
        QPainterPath tail;
        if (m_below) {
            // The tail's base lies one pixel inside the body, so that united() merges the two into
            // one outline without a line across the join.
            tail.moveTo(m_tailX - 6, body.top() + 1);
            tail.lineTo(m_tailX, 1);
            tail.lineTo(m_tailX + 6, body.top() + 1);
        } else {
            tail.moveTo(m_tailX - 6, body.bottom() - 1);
            tail.lineTo(m_tailX, height() - 1);
            tail.lineTo(m_tailX + 6, body.bottom() - 1);
        }
        tail.closeSubpath();
        p.drawPath(path.united(tail));
    }
}

void BalloonWindow::paintText(QPainter &p)
{
    const QRectF body = this->body();
    p.setPen(QColor(20, 20, 30));
    const int ls = fontMetrics().lineSpacing();
    const int pad = m_thought ? kPad + 8 : kPad;
    // drawText takes the baseline, hence the ascent added to each line's top.
    for (int i = 0; i < m_lines.size(); ++i)
        p.drawText(QPointF(body.left() + pad + 1, body.top() + pad + i * ls + fontMetrics().ascent()),
                   m_lines.at(i));
}

} // namespace vk
