#include "kit/Motion.h"

#include <QPointF>

#include <cmath>
#include <numbers>
#include <vector>

namespace dunmar {

namespace {

// Catmull-Rom through the samples, written as cubic Bézier segments
// (control 1, control 2, end point) in QML's bezierCurve form.
QVariantList splineThrough(const std::vector<QPointF> &p)
{
    QVariantList out;
    const int n = int(p.size());
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF p0 = p[std::max(0, i - 1)];
        const QPointF p1 = p[i];
        const QPointF p2 = p[i + 1];
        const QPointF p3 = p[std::min(n - 1, i + 2)];
        const QPointF c1 = p1 + (p2 - p0) / 6.0;
        const QPointF c2 = p2 - (p3 - p1) / 6.0;
        out << c1.x() << c1.y() << c2.x() << c2.y() << p2.x() << p2.y();
    }
    return out;
}

} // namespace

QEasingCurve Motion::easing() const
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    for (int i = 0; i + 5 < bezierCurve.size(); i += 6) {
        curve.addCubicBezierSegment(QPointF(bezierCurve[i].toDouble(), bezierCurve[i + 1].toDouble()),
                                    QPointF(bezierCurve[i + 2].toDouble(), bezierCurve[i + 3].toDouble()),
                                    QPointF(bezierCurve[i + 4].toDouble(), bezierCurve[i + 5].toDouble()));
    }
    return curve;
}

Motion Motion::easeOut(double seconds)
{
    Motion m;
    m.duration = int(std::lround(seconds * 1000));
    m.bezierCurve = {0.0, 0.0, 0.58, 1.0, 1.0, 1.0};
    return m;
}

double Motion::springPosition(double response, double zeta, double t)
{
    const double w0 = 2 * std::numbers::pi / response;
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
    }
    return 1 - std::exp(-w0 * t) * (1 + w0 * t);
}

Motion Motion::spring(double response, double zeta)
{
    // Settling time: the envelope falls below 0.1 %.
    const double w0 = 2 * std::numbers::pi / response;
    double settle = std::log(1000.0) / (std::max(0.05, std::min(zeta, 1.0)) * w0);
    settle = std::clamp(settle, 0.1, 3.0);
    // QEasingCurve handles only a few spline segments reliably.
    constexpr int samples = 8;
    std::vector<QPointF> points;
    points.reserve(samples + 1);
    for (int i = 0; i <= samples; ++i) {
        const double f = double(i) / samples;
        const double y = i == samples ? 1.0 : springPosition(response, zeta, f * settle);
        points.emplace_back(f, y);
    }
    Motion m;
    m.duration = int(std::lround(settle * 1000));
    m.bezierCurve = splineThrough(points);
    return m;
}

} // namespace dunmar
