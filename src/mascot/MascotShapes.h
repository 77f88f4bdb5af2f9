#pragma once

#include "mascot/PetPath.h"

#include <QVector>

namespace dunmar::shapes {

// A closed path through the points with every corner rounded by `radius`;
// empty for fewer than three points.
PetPath roundedPolygonPath(const QVector<QPointF> &points, double radius);

// Outlines built inside a rectangle (y down, angles clockwise from +x).
PetPath arc(const QRectF &r); // the open, upturned curve of the closed eyes
PetPath polygon(const QRectF &r, int sides, double corner, double rotationDegrees);
PetPath star(const QRectF &r, int points, double inner);
PetPath flower(const QRectF &r, int petals);
PetPath shield(const QRectF &r);
PetPath cloud(const QRectF &r);

// The corner points of polygon() and star() before rounding.
QVector<QPointF> polygonCorners(const QRectF &r, int sides, double rotationDegrees);
QVector<QPointF> starCorners(const QRectF &r, int points, double inner);

} // namespace dunmar::shapes
