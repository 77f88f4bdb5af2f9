#pragma once

#include "mascot/PropItem.h"

namespace dunmar {

// The small green plush bean that keeps the mascot company at night: framed
// `size` wide and 0.62 × `size` high, turned 14° counter-clockwise about its
// centre. It takes no touches.
//   BeanPlush { size: 74 }
class BeanPlush : public PropItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
public:
    static constexpr qreal heightRatio = 0.62;
    static constexpr qreal turnDegrees = -14;

    struct Colours {
        QColor top, bottom, outline, eyes, cheeks;
    };
    static Colours colours();
    // The turn about the frame's centre.
    static QTransform turn(qreal size);
    // The plush with its frame's top-left at (0, 0).
    static void paintPlush(QPainter &p, qreal size);

    explicit BeanPlush(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    QSizeF frameSize() const override { return {m_size, m_size * heightRatio}; }
    QRectF paintBounds() const override;
    void paintFigure(QPainter &p) const override { paintPlush(p, m_size); }

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 74;
};

} // namespace dunmar
