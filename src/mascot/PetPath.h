#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QVector>

namespace dunmar {

// An outline as the elements it was built from. Unlike QPainterPath it keeps
// quadratic curves and the closing of a subpath as elements of their own, which
// the desktop panel's number form needs. Arcs are stored as cubic curves.
class PetPath
{
public:
    enum class Kind { Move, Line, Quad, Cubic, Close };
    struct Element {
        Kind kind;
        QPointF to;
        QPointF c1; // control of a quadratic curve, first control of a cubic
        QPointF c2; // second control of a cubic
        bool operator==(const Element &) const = default;
    };

    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void quadTo(QPointF control, QPointF p);
    void cubicTo(QPointF c1, QPointF c2, QPointF p);
    void close();
    // A circular arc from angle `from` to `to` (radians, y down). With
    // `decreasing` the angle runs downwards (anticlockwise on screen). A
    // straight line joins the current point to the arc's start.
    void addArc(QPointF centre, double radius, double from, double to, bool decreasing);
    // The arc of radius r touching the line current → corner and corner → next,
    // preceded by a line to where it starts.
    void addTangentArc(QPointF corner, QPointF next, double radius);
    void addEllipse(const QRectF &r);
    void addRoundedRect(const QRectF &r, double radius);

    const QVector<Element> &elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.isEmpty(); }
    QPointF currentPoint() const { return m_current; }

    QPainterPath toPainterPath() const;
    // A polyline approximation of each subpath (curves subdivided).
    QVector<QVector<QPointF>> flattened(int curveSteps = 16) const;
    // The part of the outline between the fractions a and b (0 … 1) of its length.
    QPainterPath trimmed(double a, double b) const;

private:
    QVector<Element> m_elements;
    QPointF m_current;
    QPointF m_start;
};

} // namespace dunmar
