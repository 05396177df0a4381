/*
 * Supplies icons either from the desktop icon theme or by painting them into a transparent pixmap.
 * A toolbar key is translated to a theme icon name once the theme settings have been prepared; a
 * key without a name, or a name that yields no icon, ends as a coloured square with the key's
 * first letter. The folder and program pictures are painted from fixed coordinates and do not
 * consult the theme.
 */
#include "platform/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace vk
{

namespace
{
// Has to run before a theme lookup. The static flag limits it to one pass, so a theme name set
// later is not overwritten here.
void ensureTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // No name, or the bare fallback theme hicolor, is replaced; another theme is kept.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    // Set in either case, so an icon the kept theme lacks can still come from Breeze.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

QIcon letterIcon(const QString &letter, const QColor &colour)
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    // The half-pixel inset puts the one-pixel outline on whole pixels: 1.5 + 19 = 20.5, inside the
    // 22.
    p.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}
} // namespace

QIcon toolbarIcon(const QString &pictureKey)
{
    ensureTheme();
    static const QHash<QString, QString> themeNames = {
        {"New", "document-new"},
        {"Open", "document-open"},
        {"Save", "document-save"},
        {"Print", "document-print"},
        {"Delete", "edit-delete"},
        {"Note11", "edit-clear-all"},
        {"Cut", "edit-cut"},
        {"Note04", "list-add"},
        {"Copy", "edit-copy"},
        {"Paste", "edit-paste"},
        {"Suchen", "edit-find"},
        {"wrench", "configure"},
        {"font02", "preferences-desktop-font"},
        {"timer01", "chronometer"},
        {"erase02", "edit-select-text"},
        {"volume02", "klipper"},
        {"Satzweise21", "view-list-text"},
        {"Satzweise2", "view-list-text"},
        {"Countdown1", "chronometer-start"},
        {"Countdown", "chronometer-start"},
        {"volume01", "text-speak"},
        {"CUP3", "media-playback-pause"},
        {"trffc14", "media-playback-stop"},
    };
    const QString name = themeNames.value(pictureKey);
    if (!name.isEmpty()) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    // Keys match by exact case: "new" is not "New" and gets the letter N.
    return letterIcon(pictureKey.left(1).toUpper(), QColor(40, 90, 160));
}

QIcon folderIcon(bool open)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(110, 70, 0);
    p.setPen(QPen(outline, 1));
    // The back with its tab, then the front: flat when closed, tilted when open.
    p.setBrush(QColor(230, 180, 60));
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(QColor(255, 220, 100));
    if (open)
        p.drawPolygon(QPolygonF({{1.5, 13.5}, {4, 7.5}, {15.5, 7.5}, {13, 13.5}}));
    else
        p.drawPolygon(QPolygonF({{1.5, 13.5}, {1.5, 6.5}, {14.5, 6.5}, {14.5, 13.5}}));
    return QIcon(pm);
}

QIcon programIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(255, 220, 60));
    g.setColorAt(1, QColor(230, 140, 20));
    p.setBrush(g);
    p.setPen(QPen(QColor(120, 70, 0), 2));
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 12, 12);
    // A speech bubble with sound waves.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(60, 40, 0), 2));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(10, 12, 34, 26), 8, 8);
    // The tail starts on the body's lower edge, y = 12 + 26 = 38.
    bubble.moveTo(18, 38);
    bubble.lineTo(14, 50);
    bubble.lineTo(28, 38);
    p.drawPath(bubble.simplified());
    p.setPen(QPen(QColor(60, 40, 0), 3, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree: 120 degrees from -60 bulge to the right. Both boxes
    // have their middle at y = 26.
    p.drawArc(QRectF(40, 18, 12, 16), -60 * 16, 120 * 16);
    p.drawArc(QRectF(42, 12, 16, 28), -60 * 16, 120 * 16);
    return QIcon(pm);
}

} // namespace vk
