#pragma once
// The word balloon beside a character: the words appear as they are spoken, page by page; Think
// shows a cloud instead. A frameless, translucent tool window that follows its character.

#include "balloonstyle.h"

#include <QImage>
#include <QRegion>
#include <QStringList>
#include <QWidget>

namespace vk
{

class PlaceKeeper;

class BalloonWindow : public QWidget
{
    Q_OBJECT
public:
    BalloonWindow();

    void setStyleBits(const BalloonStyleBits &style);
    // A new speech: nothing shows until its first word.
    void beginSpeech(const QString &displayText);
    // The word at position (in the speech's display text) is being spoken now.
    void showWord(int position, int length);
    void showThought(const QString &text);
    void dismiss();
    // Where the character stands on screen; the balloon sits above its head, or below near the top.
    void setAnchor(const QRect &characterGeometry);

    QString shownText() const { return m_lines.join(QLatin1Char('\n')); }
    bool isThought() const { return m_thought; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The balloon alone, and the words on it.
    void paintOutline(QPainter &p);
    void paintText(QPainter &p);
    QRectF body() const;
    void relayout();
    // Sizes the balloon and puts it beside its character.
    void place(QSize size);
    QStringList wrap(const QString &text, int width, int maxLines, int *consumed) const;
    int textWidth() const;

    BalloonStyleBits m_style;
    QString m_text;
    int m_pageStart = 0;
    int m_spokenEnd = 0;
    bool m_thought = false;
    QStringList m_lines;
    QRect m_anchor;
    bool m_below = false;
    QRegion m_shape;
    int m_tailX = 0;
    // What the balloon's picture without words was drawn for.
    struct Outline {
        QSize size;
        bool below = false;
        int tailX = 0;
        bool thought = false;
        bool operator==(const Outline &) const = default;
    };
    Outline m_backgroundOutline;
    QImage m_background;
    qint64 m_shapeFrom = 0; // the cache key of the picture the shape was cut from
    PlaceKeeper *m_keeper = nullptr;
};

} // namespace vk
