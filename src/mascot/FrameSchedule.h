#pragma once

#include "mascot/PetPainter.h"

// When a figure needs its next frame: at the full rate only while something
// in it moves fast, at the pace of its slow motion (the breathing glow)
// otherwise, and exactly at the instants of its steps (a blink, the chip's
// running light). A figure that shows the same picture draws nothing.
namespace dunmar::motion {

// The shortest time between two frames: 30 frames a second.
inline constexpr double fullRate = 1.0 / 30;
// The longest time between two frames of a figure in slow motion.
inline constexpr double slowestRate = 0.25;

// Seconds from the frame `f` to the pet's next frame; infinity when nothing
// moves until the pet's inputs change.
double nextPetFrame(const PetFrame &f);

} // namespace dunmar::motion
