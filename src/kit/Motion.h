#pragma once

#include <QEasingCurve>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// One animation curve as QML animations take it: a duration and an easing
// curve (a cubic Bézier spline, usable as easing.bezierCurve).
class Motion
{
    Q_GADGET
    QML_VALUE_TYPE(motion)
    Q_PROPERTY(int duration MEMBER duration CONSTANT)
    Q_PROPERTY(QVariantList bezierCurve MEMBER bezierCurve CONSTANT)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT)
public:
    int duration = 0; // ms
    QVariantList bezierCurve;

    QEasingCurve easing() const;
    // Progress (0 at start, 1 at rest) at a fraction of the duration.
    double valueAt(double fraction) const { return easing().valueForProgress(fraction); }

    static Motion easeOut(double seconds);
    // A damped spring given as response (period of the undamped spring, s)
    // and damping fraction; the duration lasts until it settles within 0.1 %.
    static Motion spring(double response, double dampingFraction);
    // The spring's position (0 → 1) at time t seconds.
    static double springPosition(double response, double dampingFraction, double t);

    bool operator==(const Motion &o) const { return duration == o.duration && bezierCurve == o.bezierCurve; }
};

} // namespace dunmar
