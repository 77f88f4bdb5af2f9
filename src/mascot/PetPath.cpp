#include "mascot/PetPath.h"

#include <QLineF>

#include <cmath>

namespace dunmar {

void PetPath::moveTo(QPointF p)
{
    m_elements.append({Kind::Move, p, {}, {}});
    m_current = m_start = p;
}

void PetPath::lineTo(QPointF p)
{
    m_elements.append({Kind::Line, p, {}, {}});
    m_current = p;
}

void PetPath::quadTo(QPointF control, QPointF p)
{
    m_elements.append({Kind::Quad, p, control, {}});
    m_current = p;
}

void PetPath::cubicTo(QPointF c1, QPointF c2, QPointF p)
{
    m_elements.append({Kind::Cubic, p, c1, c2});
    m_current = p;
}

void PetPath::close()
{
    m_elements.append({Kind::Close, m_start, {}, {}});
    m_current = m_start;
}

void PetPath::addArc(QPointF centre, double radius, double from, double to, bool decreasing)
{
    double sweep = to - from;
    if (decreasing) {
        while (sweep > 0)
            sweep -= 2 * M_PI;
    } else {
        while (sweep < 0)
            sweep += 2 * M_PI;
    }
    auto at = [&](double a) { return QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)); };
    const QPointF start = at(from);
    if (m_elements.isEmpty())
        moveTo(start);
    else if (QLineF(m_current, start).length() > 1e-9)
        lineTo(start);
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    const double step = sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = from;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + step;
        const QPointF p0 = at(a), p3 = at(b);
        const QPointF c1(p0.x() - k * radius * std::sin(a), p0.y() + k * radius * std::cos(a));
        const QPointF c2(p3.x() + k * radius * std::sin(b), p3.y() - k * radius * std::cos(b));
        cubicTo(c1, c2, p3);
        a = b;
    }
}

void PetPath::addTangentArc(QPointF corner, QPointF next, double radius)
{
    const QPointF p0 = m_current;
    QPointF u = p0 - corner, v = next - corner;
    const double lu = std::hypot(u.x(), u.y()), lv = std::hypot(v.x(), v.y());
    if (lu < 1e-12 || lv < 1e-12 || radius <= 0) {
        lineTo(corner);
        return;
    }
    u /= lu;
    v /= lv;
    const double cosTheta = std::clamp(u.x() * v.x() + u.y() * v.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta); // angle at the corner
    if (theta < 1e-9 || std::abs(theta - M_PI) < 1e-9) {
        lineTo(corner);
        return;
    }
    const double d = radius / std::tan(theta / 2); // corner → tangent points
    const QPointF t1 = corner + u * d, t2 = corner + v * d;
    QPointF bis = u + v;
    bis /= std::hypot(bis.x(), bis.y());
    const QPointF centre = corner + bis * (radius / std::sin(theta / 2));
    const double a1 = std::atan2(t1.y() - centre.y(), t1.x() - centre.x());
    const double a2 = std::atan2(t2.y() - centre.y(), t2.x() - centre.x());
    // Turn the short way round, which is the side facing the corner.
    double sweep = a2 - a1;
    while (sweep > M_PI)
        sweep -= 2 * M_PI;
    while (sweep < -M_PI)
        sweep += 2 * M_PI;
    addArc(centre, radius, a1, a1 + sweep, sweep < 0);
}

void PetPath::addEllipse(const QRectF &r)
{
    const double k = 0.5522847498;
    const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
    moveTo({cx + rx, cy});
    cubicTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    cubicTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    cubicTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    cubicTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    close();
}

void PetPath::addRoundedRect(const QRectF &r, double radius)
{
    const double rr = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    const double l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();
    moveTo({l + rr, t});
    lineTo({ri - rr, t});
    addArc({ri - rr, t + rr}, rr, -M_PI / 2, 0, false);
    lineTo({ri, b - rr});
    addArc({ri - rr, b - rr}, rr, 0, M_PI / 2, false);
    lineTo({l + rr, b});
    addArc({l + rr, b - rr}, rr, M_PI / 2, M_PI, false);
    lineTo({l, t + rr});
    addArc({l + rr, t + rr}, rr, M_PI, 1.5 * M_PI, false);
    close();
}

QPainterPath PetPath::toPainterPath() const
{
    QPainterPath p;
    for (const Element &e : m_elements) {
        switch (e.kind) {
        case Kind::Move: p.moveTo(e.to); break;
        case Kind::Line: p.lineTo(e.to); break;
        case Kind::Quad: p.quadTo(e.c1, e.to); break;
        case Kind::Cubic: p.cubicTo(e.c1, e.c2, e.to); break;
        case Kind::Close: p.closeSubpath(); break;
        }
    }
    return p;
}

QVector<QVector<QPointF>> PetPath::flattened(int steps) const
{
    QVector<QVector<QPointF>> out;
    QPointF cur, start;
    for (const Element &e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            out.append({e.to});
            cur = start = e.to;
            break;
        case Kind::Line:
            if (out.isEmpty())
                out.append({cur});
            out.last().append(e.to);
            cur = e.to;
            break;
        case Kind::Quad:
        case Kind::Cubic:
            if (out.isEmpty())
                out.append({cur});
            for (int i = 1; i <= steps; ++i) {
                const double u = double(i) / steps, w = 1 - u;
                out.last().append(e.kind == Kind::Quad
                                      ? w * w * cur + 2 * w * u * e.c1 + u * u * e.to
                                      : w * w * w * cur + 3 * w * w * u * e.c1 + 3 * w * u * u * e.c2 + u * u * u * e.to);
            }
            cur = e.to;
            break;
        case Kind::Close:
            if (!out.isEmpty() && out.last().last() != start)
                out.last().append(start);
            cur = start;
            break;
        }
    }
    return out;
}

QPainterPath PetPath::trimmed(double a, double b) const
{
    QPainterPath out;
    const auto lines = flattened();
    double total = 0;
    for (const auto &line : lines)
        for (int i = 1; i < line.size(); ++i)
            total += QLineF(line[i - 1], line[i]).length();
    if (total <= 0 || b <= a)
        return out;
    const double from = a * total, to = b * total;
    double run = 0;
    bool drawing = false;
    for (const auto &line : lines) {
        drawing = false;
        for (int i = 1; i < line.size(); ++i) {
            const QLineF seg(line[i - 1], line[i]);
            const double len = seg.length(), s0 = run, s1 = run + len;
            run = s1;
            if (len <= 0 || s1 < from || s0 > to)
                continue;
            const QPointF p0 = seg.pointAt(std::max(0.0, (from - s0) / len));
            const QPointF p1 = seg.pointAt(std::min(1.0, (to - s0) / len));
            if (!drawing) {
                out.moveTo(p0);
                drawing = true;
            }
            out.lineTo(p1);
        }
    }
    return out;
}

} // namespace dunmar
