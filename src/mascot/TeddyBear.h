#pragma once

#include "mascot/PropItem.h"

namespace dunmar {

// A teddy bear of `size`, asleep (its eyes are closed slits), its fur a dark
// violet drawn toward the look's glow, framed size by size and turned 10°
// counter-clockwise about its centre. It takes no touches.
//   TeddyBear { size: 48 }
class TeddyBear : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr double turnDegrees = -10;

    struct Colours {
        QColor base, furTop, furBottom, light, dark;
    };
    // (26, 23, 38) mixed 45 % toward the glow, and the shades of that.
    static Colours colours(const QColor &glow);

    enum class Fill { Fur, Light, Dark };
    struct Part {
        bool round = true; // an ellipse, else a capsule
        QRectF rect;       // before the turn, in the frame
        Fill fill = Fill::Fur;
    };
    // The parts in the order they are drawn: body, belly, the ears, head,
    // muzzle, nose and the two eyes.
    static QList<Part> parts(qreal size);
    // The turn about the frame's centre.
    static QTransform turn(qreal size);
    static void paintBear(QPainter &p, qreal size, const QColor &glow);

    explicit TeddyBear(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    QSizeF frameSize() const override { return {m_size, m_size}; }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override { paintBear(p, m_size, lookGlow()); }

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 48;
};

} // namespace dunmar
