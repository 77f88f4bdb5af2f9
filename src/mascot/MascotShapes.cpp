#include "mascot/MascotShapes.h"

#include <cmath>

namespace dunmar::shapes {

namespace {
QPointF mid(QPointF a, QPointF b) { return (a + b) / 2; }
double minSide(const QRectF &r) { return std::min(r.width(), r.height()); }
} // namespace

PetPath roundedPolygonPath(const QVector<QPointF> &p, double radius)
{
    PetPath path;
    const int n = int(p.size());
    if (n < 3)
        return path;
    path.moveTo(mid(p[n - 1], p[0]));
    path.addTangentArc(p[0], p[1], radius);
    for (int i = 1; i < n; ++i) {
        path.lineTo(mid(p[i - 1], p[i]));
        path.addTangentArc(p[i], p[(i + 1) % n], radius);
    }
    path.close();
    return path;
}

PetPath arc(const QRectF &r)
{
    PetPath path;
    path.moveTo({r.left(), r.bottom()});
    path.quadTo({r.center().x(), r.top() - 0.6 * r.height()}, {r.right(), r.bottom()});
    return path;
}

QVector<QPointF> polygonCorners(const QRectF &r, int sides, double rotation)
{
    QVector<QPointF> pts;
    if (sides <= 0)
        return pts;
    const double m = minSide(r);
    double R = 0.5 * m, d = 0;
    if (sides == 3) {
        R = 1.12 * 0.5 * m;
        d = 0.08 * r.height();
    }
    for (int i = 0; i < sides; ++i) {
        const double th = rotation * M_PI / 180 + 2 * M_PI * i / sides - M_PI / 2;
        pts.append({r.center().x() + (r.width() / m) * R * std::cos(th), r.center().y() + d + R * std::sin(th)});
    }
    return pts;
}

PetPath polygon(const QRectF &r, int sides, double corner, double rotation)
{
    return roundedPolygonPath(polygonCorners(r, sides, rotation), corner * minSide(r));
}

QVector<QPointF> starCorners(const QRectF &r, int points, double inner)
{
    QVector<QPointF> pts;
    const double R = 0.5 * minSide(r);
    const QPointF c(r.center().x(), r.center().y() + 0.04 * r.height());
    for (int i = 0; i < 2 * points; ++i) {
        const double th = 2 * M_PI * i / (2 * points) - M_PI / 2;
        const double rad = i % 2 == 0 ? R : inner * R;
        pts.append(c + QPointF(rad * std::cos(th), rad * std::sin(th)));
    }
    return pts;
}

PetPath star(const QRectF &r, int points, double inner)
{
    return roundedPolygonPath(starCorners(r, points, inner), 0.09 * 0.5 * minSide(r));
}

PetPath flower(const QRectF &r, int petals)
{
    const double R = 0.5 * minSide(r);
    auto at = [&](double phi) {
        const double rho = R * (0.82 + 0.18 * std::cos(petals * phi));
        return QPointF(r.center().x() + rho * std::cos(phi - M_PI / 2), r.center().y() + rho * std::sin(phi - M_PI / 2));
    };
    PetPath path;
    path.moveTo(at(0));
    for (int i = 1; i <= 180; ++i)
        path.lineTo(at(2 * M_PI * i / 180));
    path.close();
    return path;
}

PetPath shield(const QRectF &r)
{
    const double w = r.width(), h = r.height(), c = 0.22 * w;
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom(), midX = r.center().x(),
                 midY = r.center().y();
    PetPath path;
    path.moveTo({minX + c, minY});
    path.lineTo({maxX - c, minY});
    path.quadTo({maxX, minY}, {maxX, minY + c});
    path.lineTo({maxX, midY});
    path.cubicTo({maxX, maxY - 0.18 * h}, {midX + 0.2 * w, maxY - 0.04 * h}, {midX, maxY});
    path.cubicTo({midX - 0.2 * w, maxY - 0.04 * h}, {minX, maxY - 0.18 * h}, {minX, midY});
    path.lineTo({minX, minY + c});
    path.quadTo({minX, minY}, {minX + c, minY});
    path.close();
    return path;
}

PetPath cloud(const QRectF &r)
{
    const double w = r.width(), h = r.height();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom(), midX = r.center().x();
    const double deg = M_PI / 180;
    PetPath path;
    path.moveTo({minX + 0.2 * w, maxY});
    path.lineTo({maxX - 0.18 * w, maxY});
    path.addArc({maxX - 0.18 * w, maxY - 0.28 * h}, 0.28 * h, M_PI / 2, -M_PI / 3, true);
    path.addArc({midX + 0.08 * w, minY + 0.38 * h}, 0.36 * h, -10 * deg, -160 * deg, true);
    path.addArc({minX + 0.24 * w, minY + 0.55 * h}, 0.26 * h, -80 * deg, -190 * deg, true);
    path.addArc({minX + 0.2 * w, maxY - 0.24 * h}, 0.24 * h, M_PI, M_PI / 2, true);
    path.close();
    return path;
}

} // namespace dunmar::shapes
