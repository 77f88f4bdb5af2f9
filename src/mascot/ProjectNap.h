#pragma once

#include "mascot/MascotLook.h"
#include "mascot/ProjectKind.h"
#include "mascot/ProjectProps.h"

#include <optional>

class QPainter;

namespace dunmar::projectnap {

enum class HeadPiece { None, Nightcap, Beret };

// How a kind's board sleeps.
struct KindNap {
    double breathPeriod = 3.8; // seconds
    double offset = 0;         // seconds, so boards of different kinds move out of step
    double tilt = 0;           // degrees, clockwise
    HeadPiece head = HeadPiece::Nightcap;
    double capAngle = 0;       // degrees, for the nightcap
    double figureX = 90;       // units
    std::optional<double> lettersX; // units; none: no sleep letters
    double lettersPeriod() const { return 0.75 * breathPeriod; }
};
KindNap kindNap(ProjectKind kind);

// Everything one frame of the nap scene depends on (140u × 80u).
struct Frame {
    ProjectKind kind = ProjectKind::General;
    double t = 0;
    double u = 0.5;
    double size = 50;   // points
    FigureSize figure;
    bool still = false; // under reduced motion: no breathing
    PetConfig pet;
    QColor glow{0x91, 0x84, 0xD9};
    bool plain = false;
};

// The breath at t: −1 … 1, 0 while still.
double breath(ProjectKind kind, double t, bool still);
// The development monitor's letters "z" at t (0 … 3), and its cursor.
int monitorLetters(double t);
bool monitorCursor(double t);

void paint(QPainter &p, const Frame &frame);

} // namespace dunmar::projectnap
