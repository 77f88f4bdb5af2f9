#pragma once

#include "mascot/PropItem.h"

namespace dunmar {

// Three letters "z" rising from the bottom-leading corner of a frame
// 0.3 × size wide and 0.45 × size tall, a third of a cycle apart: each rises
// 0.4 × size per period, drifts right with a wobble, grows from 0.12 to
// 0.2 × size and fades in over the first 15 % of its cycle and out over the
// rest. phase shifts the time by that many seconds.
//   SleepZs { size: 96; period: 2.4 }
class SleepZs : public MovingProp
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(double period READ period WRITE setPeriod NOTIFY periodChanged)
public:
    static constexpr qint64 intervalMs = 42; // 24 frames a second at most

    struct Letter {
        double p = 0;        // how far through its cycle
        QPointF shift;       // of the letter's box from the frame's bottom-leading corner
        double pixelSize = 0;
        double opacity = 0;  // 0 … 1
    };
    // Letter i (0, 1 or 2) at t, seconds since 2001-01-01 00:00 UTC.
    static Letter letter(int i, double t, double size, double phase, double period);
    // The soft text colour of the strict or the mascot set.
    static QColor letterColor(bool strict);
    // The letters in the frame with its top-left at (0, 0).
    static void paintLetters(QPainter &p, double t, double size, double phase, double period, const QColor &color);
    // What the letters may cover for a size, in the frame's coordinates.
    static QRectF lettersBounds(double size);

    explicit SleepZs(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);
    double phase() const { return m_phase; }
    void setPhase(double phase);
    double period() const { return m_period; }
    void setPeriod(double period);

    QSizeF frameSize() const override { return {0.3 * m_size, 0.45 * m_size}; }
    QRectF paintBounds() const override { return lettersBounds(m_size); }
    void paintFigure(QPainter &p) const override;

Q_SIGNALS:
    void sizeChanged();
    void phaseChanged();
    void periodChanged();

private:
    qreal m_size = 96;
    double m_phase = 0;
    double m_period = 2.4;
};

} // namespace dunmar
