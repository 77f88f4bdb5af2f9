#pragma once

#include "calls/rtc/CallAudio.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace dunmar::test {

// The share of a stretch's energy at one frequency (Goertzel): 1 for a pure
// sine of that frequency filling whole cycles, near 0 for a sine elsewhere.
inline double toneShare(const std::vector<qint16> &x, double hertz)
{
    const double w = 2 * std::numbers::pi * hertz / calls::CallAudio::sampleRate;
    double s1 = 0, s2 = 0, energy = 0;
    for (const qint16 v : x) {
        const double s = v + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += double(v) * v;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy > 0 ? power / (energy * double(x.size()) / 2) : 0;
}

inline double rms(const std::vector<qint16> &x)
{
    double e = 0;
    for (const qint16 v : x)
        e += double(v) * v;
    return x.empty() ? 0 : std::sqrt(e / double(x.size()));
}

} // namespace dunmar::test
