#pragma once

#include "mascot/PropItem.h"

namespace dunmar {

// The nightcap of a figure of `size`: a cap 0.34 × size wide and 0.3 × size
// tall shaded from the look's glow to its darker self, a white pompom at its
// tip, the whole turned 18° clockwise about its centre. The frame is the cap's.
//   Nightcap { size: 96 }
class Nightcap : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr double turnDegrees = 18;

    // The cap's frame and the pompom in it, before the turn.
    static QRectF capRect(qreal size);
    static QRectF pompomRect(qreal size);
    // The gradient's ends: the glow and the glow mixed 45 % toward black.
    static QColor capTop(const QColor &glow) { return glow; }
    static QColor capBottom(const QColor &glow);
    // The turn about the frame's centre.
    static QTransform turn(qreal size);
    static void paintCap(QPainter &p, qreal size, const QColor &glow);

    explicit Nightcap(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    QSizeF frameSize() const override { return capRect(m_size).size(); }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override { paintCap(p, m_size, lookGlow()); }

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 96;
};

} // namespace dunmar
