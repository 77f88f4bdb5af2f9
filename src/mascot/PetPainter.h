#pragma once

#include "mascot/MascotLook.h"

#include <QColor>
#include <QPointF>

class QPainter;

namespace dunmar {

// Everything one frame of a pet depends on.
struct PetFrame {
    PetConfig config;
    MascotMood mood = MascotMood::Idle;
    double size = 100;     // points; the figure is size × 0.8 size
    bool still = false;
    bool decorOnly = false; // only the parts that stick out of the body, motionless
    double t = 1;          // animation time
    double e = 10;         // seconds since the last mood change
    QPointF gaze;          // where the host wants the pet to look, −1 … 1
    QColor record{217, 122, 108}; // the kit's record colour (listening dot, middle light)
};

// Draws the pet into the rectangle (0, 0, size, 0.8 size).
void paintPet(QPainter &p, const PetFrame &frame);

// Everything one frame of the business figure depends on.
struct StrictFrame {
    MascotMood mood = MascotMood::Idle;
    double size = 100; // points; the figure is size × 0.62 size
    int bars = 5;
    double t = 1;
    double e = 10;     // seconds since the last mood change (the checkmark's spring)
    MascotMood previousMood = MascotMood::Idle;
};

// Draws the business figure into the rectangle (0, 0, size, 0.62 size).
void paintStrict(QPainter &p, const StrictFrame &frame);

} // namespace dunmar
