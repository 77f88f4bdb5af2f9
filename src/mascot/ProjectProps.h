#pragma once

#include "mascot/MascotLook.h"
#include "mascot/ProjectKind.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace dunmar {

// The body of the user's pet, in units of a hundredth of the figure's size.
struct FigureSize {
    double w = 86;
    double h = 44;
    bool operator==(const FigureSize &) const = default;
};

namespace projectprops {

FigureSize figureSize(PetConfig::Form form);

// Everything one frame of the props beside a project mascot depends on. The
// scene is 140u × 80u with the figure centred at (90u, 40u).
struct Frame {
    ProjectKind kind = ProjectKind::General;
    double t = 0;      // seconds since 2001-01-01 00:00 UTC, or the still pose
    double u = 0.5;    // points, the mascot's size / 100
    bool asleep = false;
    FigureSize figure;
    QColor glow{0x91, 0x84, 0xD9};
    bool plain = false; // the strict palette
};

// The still pose under reduced motion.
inline constexpr double stillPose = 2.1;

// What the moving parts show at t, for the scenes and their tests.
QColor designDabColor(int dab);
// The dab being painted: the brush carries its colour.
int designBrushDab(double t);
// The design dab's scale and opacity.
struct DabState {
    double scale = 0;
    double opacity = 0;
};
DabState designDab(int dab, double t);
// Code rows: the first entry shown, and how far the last scroll has gone.
struct CodeScroll {
    int first = 0;
    double progress = 0;
};
CodeScroll codeScroll(double t);
// The marketing chart's bar j (0 … 2), in units, never under 0.5.
double barHeight(int j, double t);
double chartOpacity(double t);
int calculatorKey(double t);
int calculatorDigits(double t);
// The sales coin that has landed on the stack.
double landedCoinOpacity(double t);
// The note sheet's written lines (0 … 5) and the width of line k in units.
double linesWritten(double t);
double noteLineWidth(int k, double t);
// The arcs' and the monitor bezel's line widths in points.
double soundArcWidth(double u);
double monitorBezelWidth(double u);
// Where the figure-bound props stand, in units.
QPointF brushPlace(FigureSize figure);
QPointF beretPlace(FigureSize figure);
QPointF badgePlace(FigureSize figure);
// The device colour of the monitors and chart bases.
QColor deviceColor(bool plain);

void paint(QPainter &p, const Frame &frame);

} // namespace projectprops
} // namespace dunmar
