#pragma once

#include "mascot/PropItem.h"

namespace dunmar {

// Two wisps of steam over a cup, side by side (2 wide and 6 tall, 3 apart):
// each rises 6 pt in 1.8 s, sways by up to 1.5 pt and fades out as it rises,
// the two half a cycle apart. The frame is the row, 7 × 6.
//   Steam { anchors.horizontalCenter: cup.horizontalCenter; y: cup.y - 14 }
class Steam : public MovingProp
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr qint64 intervalMs = 50; // 20 frames a second at most
    static constexpr double cycle = 1.8;

    struct Wisp {
        double p = 0;       // how far through its cycle, 0 … 1
        QPointF shift;      // from its place in the row
        double opacity = 0;
    };
    // Wisp i (0 or 1) at t, seconds since 2001-01-01 00:00 UTC.
    static Wisp wisp(int i, double t);
    // The row with its top-left at (0, 0).
    static void paintSteam(QPainter &p, double t);

    explicit Steam(QQuickItem *parent = nullptr);

    QSizeF frameSize() const override { return {7, 6}; }
    QRectF paintBounds() const override { return {-1.5, -6, 10, 12}; }
    void paintFigure(QPainter &p) const override { paintSteam(p, frameTime()); }
};

} // namespace dunmar
