#pragma once

#include "mascot/MascotLook.h"

#include <QPointF>

// How the figures move: pure functions of the animation time t (seconds since
// 2001-01-01 UTC), the seconds e since the last mood change and the mood.
namespace dunmar::motion {

// The 10.4 s listening script: 0 rest, 1 glance, 2 hop, 3 settle, 4 ring.
int listeningPhase(double t);

// Opacity of the pet's glow image.
double glowIntensity(MascotMood mood, double glowLevel, double t, double e);
// Vertical offset of the whole pet in units (negative is up).
double bob(MascotMood mood, bool still, double t);
// Scale of the whole pet after a mood change.
double pop(MascotMood mood, double e);
// Rotation of the whole pet in degrees (negative is anticlockwise).
double tilt(MascotMood mood, double e);
// The lit chip pin, 0 … 5 (left side top to bottom, then the right side).
int litPin(MascotMood mood, double t);

// The blink: eyes shut (idle, listening, thinking by the schedule; sleepy always).
bool eyesClosed(MascotMood mood, double t);
// Where the eyes look, each component about −1 … 1 (y down).
QPointF faceLook(MascotMood mood, PetConfig::Emotion emotion, bool still, double t);
QPointF wanderPoint(double n);

// Height of bar i of the business figure at t, as a fraction of its height.
double strictBarLevel(MascotMood mood, int i, double t);
// Breathing of the business figure's outline, 0 … 1.
double strictBreath(double t);

// Seconds since the reference date of the figure's clock.
double secondsSinceReference(const QDateTime &date);

} // namespace dunmar::motion
