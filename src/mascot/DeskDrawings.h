#pragma once

#include "mascot/PropItem.h"

#include <QPainterPath>

namespace dunmar {

// The messages mascot's laptop, `width` the lid's width: a lid of width ×
// 0.62·width with a glowing dot (a moon while asleep) over a base 1.2·width
// wide and max(0.07·width, 3) tall. Closed, the lid folds to a tenth of its
// height about its bottom edge. Taps are the host's.
//   Laptop { width: 40; closed: false; sleeping: false }
class Laptop : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal lidWidth READ lidWidth WRITE setLidWidth NOTIFY changed)
    Q_PROPERTY(bool closed READ closed WRITE setClosed NOTIFY changed)
    Q_PROPERTY(bool sleeping READ sleeping WRITE setSleeping NOTIFY changed)
public:
    static QSizeF frameSize(qreal w);
    static QRectF lidRect(qreal w);
    static QRectF baseRect(qreal w);
    static QRectF glowDotRect(qreal w);
    static QRectF moonRect(qreal w);
    // The lid's fold: a vertical scale of 0.1 about the middle of its bottom edge.
    static QTransform lidFold(qreal w, bool closed);
    static double glowDotOpacity(bool closed, bool sleeping) { return closed || sleeping ? 0 : 1; }
    // The lid's gradient ends, top and bottom.
    static std::pair<QColor, QColor> lidFill(bool sleeping);
    static void paintLaptop(QPainter &p, qreal w, bool closed, bool sleeping, bool strict);

    explicit Laptop(QQuickItem *parent = nullptr);

    qreal lidWidth() const { return m_width; }
    void setLidWidth(qreal w);
    bool closed() const { return m_closed; }
    void setClosed(bool closed);
    bool sleeping() const { return m_sleeping; }
    void setSleeping(bool sleeping);

    QSizeF frameSize() const override { return frameSize(m_width); }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void changed();

private:
    qreal m_width = 40;
    bool m_closed = false;
    bool m_sleeping = false;
};

// Two frowning brows for a figure of `size`: capsules 0.13·size wide and
// max(0.035·size, 2) tall, 0.13·size apart, the left turned 22° clockwise and
// the right 22° the other way. The host lays the frame over the figure's
// centre, raised by 0.13·size.
//   Brows { size: 66 }
class Brows : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr double turnDegrees = 22;
    static QSizeF frameSize(qreal size);
    // The brows before their turns, in the frame.
    static QRectF leftBrow(qreal size);
    static QRectF rightBrow(qreal size);
    static void paintBrows(QPainter &p, qreal size, bool strict);

    explicit Brows(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    QSizeF frameSize() const override { return frameSize(m_size); }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 66;
};

// One dot of the typing bubble, 4 points across in a 4 × 7 frame, bobbing
// with a period of 0.8 s, `delay` seconds behind the beat.
//   TypingDot { delay: 0.18 }
class TypingDot : public MovingProp
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double delay READ delay WRITE setDelay NOTIFY delayChanged)
public:
    static constexpr qint64 intervalMs = 50;
    // 0 at the bottom, 1 at the top, at t seconds since 2001-01-01 UTC.
    static double lift(double t, double delay);
    // The dot's centre in its frame: 1 point below the middle at lift 0,
    // 2 points above it at lift 1.
    static QPointF centre(double lift);
    static void paintDot(QPainter &p, double t, double delay, bool strict);

    explicit TypingDot(QQuickItem *parent = nullptr);

    double delay() const { return m_delay; }
    void setDelay(double delay);

    QSizeF frameSize() const override { return {4, 7}; }
    QRectF paintBounds() const override { return {0, -1, 4, 8}; }
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void delayChanged();

private:
    double m_delay = 0;
};

// The tail of a speech bubble pointing left: a triangle from the top-right
// corner to the middle of the left edge and down to the bottom-right corner.
//   BubbleTail { width: 8; height: 12; color: "#1B1D29" }
class BubbleTail : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    static QPainterPath path(const QRectF &rect);

    explicit BubbleTail(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSizeF frameSize() const override { return size(); }
    QRectF paintBounds() const override { return QRectF(QPointF(0, 0), size()); }
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void colorChanged();

private:
    QColor m_color;
};

} // namespace dunmar
