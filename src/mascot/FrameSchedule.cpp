#include "mascot/FrameSchedule.h"

#include "mascot/PetMotion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dunmar::motion {

namespace {

using Emotion = PetConfig::Emotion;
using Accessory = PetConfig::Accessory;

constexpr double never = std::numeric_limits<double>::infinity();
// A slow motion redraws when it has moved this far: the glow's opacity by a
// hundredth, a moving part by a quarter of a unit.
constexpr double glowStep = 0.01;
constexpr double moveStep = 0.25;
// A step is drawn this long after its instant, so that the frame shows it.
constexpr double pastStep = 0.002;

double fmodPos(double a, double b)
{
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

// Seconds from t to the next instant k × period + at (strictly after t).
double untilStep(double t, double period, double at = 0)
{
    return period - fmodPos(t - at, period) + pastStep;
}

// A motion of the given speed (units per second) moves by `step` in this time.
double paced(double step, double speed)
{
    return speed > 0 ? std::clamp(step / speed, fullRate, slowestRate) : slowestRate;
}

// The moods whose every frame differs: something in them always moves fast.
bool alwaysFast(MascotMood mood)
{
    return mood == MascotMood::Listening || mood == MascotMood::Thinking || mood == MascotMood::Love
           || mood == MascotMood::Proud;
}

// How long after a mood change its swell, tilt, rings and glow decay last.
double settleTime(MascotMood mood)
{
    switch (mood) {
    case MascotMood::Happy: return 1.0;                      // glow 1/1.2 s, ring 0.9 s, pop 0.5 s
    case MascotMood::Wink:                                   // glow 1/1.5 s, tilt 0.6 s
    case MascotMood::Surprised: return 1.0 / 1.5;            // glow 1/1.5 s, ring 0.6 s, pop 0.5 s
    default: return 0;
    }
}

bool wanders(Emotion e)
{
    return e != Emotion::Focused && e != Emotion::Strict && e != Emotion::Dizzy && e != Emotion::Robot
           && e != Emotion::Sad && e != Emotion::Pensive;
}

// The idle face: the visor's sweeping light and some emotions move all the
// time; the others blink at their instants and glance about every 2.4 s.
double idleFace(const PetConfig &c, double t)
{
    const Emotion em = c.emotion;
    const bool band = c.eyes == PetConfig::Eyes::Visor
                      && (em == Emotion::Calm || em == Emotion::Focused || em == Emotion::Curious || em == Emotion::Pensive);
    if (band || em == Emotion::Love || em == Emotion::Starry || em == Emotion::Dizzy)
        return fullRate;
    double next = never;
    if (em == Emotion::Robot)
        next = untilStep(t, 0.25); // the square eyes dim and light every quarter second
    if (wanders(em)) {
        if (fmodPos(t, 2.4) < 0.28)
            return fullRate; // the glance under way
        next = std::min(next, untilStep(t, 2.4));
    }
    // The blink: shut at 0, open at 0.12 s of each 4.7 s; every third one twice (0.22 … 0.32 s).
    const double p = fmodPos(t, 4.7);
    const bool twice = fmodPos(std::floor(t / 4.7), 3) == 0;
    double blink = 4.7 - p;
    for (double at : {0.12, 0.22, 0.32}) {
        if ((at == 0.12 || twice) && p < at) {
            blink = at - p;
            break;
        }
    }
    return std::min(next, blink + pastStep);
}

double glow(const PetFrame &f)
{
    if (f.size < 70)
        return never; // small figures draw no glow
    const double level = f.config.glowLevel;
    switch (f.mood) {
    case MascotMood::Idle:
    case MascotMood::Thinking:
        return paced(glowStep, std::abs(0.12 * 0.5 * 1.6 * std::cos(1.6 * f.t) * (0.8 * level + 0.4)));
    case MascotMood::Sleepy:
        return paced(glowStep, std::abs(level * 0.1 * 0.5 * 0.7 * std::cos(0.7 * f.t)));
    default:
        return never; // the others are steady once their mood has settled
    }
}

double accessory(const PetConfig &c, double t)
{
    switch (c.accessory) {
    case Accessory::None:
        return never;
    case Accessory::Halo:
        return paced(moveStep, std::abs(1.5 * 1.5 * std::cos(1.5 * t))); // bobs by 1.5 units
    default:
        return fullRate; // the antenna's rings, the orbit, the lights and the sensors
    }
}

} // namespace

double nextPetFrame(const PetFrame &f)
{
    if (f.still || f.decorOnly)
        return never;
    if (alwaysFast(f.mood) || f.e < settleTime(f.mood))
        return fullRate;
    double next = std::min(glow(f), accessory(f.config, f.t));
    if (f.config.form == PetConfig::Form::Chip)
        next = std::min(next, untilStep(f.t, 1 / 2.5)); // the running light
    if (f.mood == MascotMood::Idle)
        next = std::min(next, idleFace(f.config, f.t));
    return std::max(next, fullRate);
}

} // namespace dunmar::motion
