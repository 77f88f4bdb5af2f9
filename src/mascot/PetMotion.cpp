#include "mascot/PetMotion.h"

#include <QDateTime>

#include <cmath>

namespace dunmar::motion {

namespace {
double fmodPos(double a, double b)
{
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}
double frac(double v) { return v - std::floor(v); }
} // namespace

int listeningPhase(double t)
{
    const double p = std::fmod(t, 10.4);
    if (p < 3.2)
        return 0;
    if (p < 4.6)
        return 1;
    if (p < 7.2)
        return 0;
    if (p < 8.0)
        return 2;
    if (p < 9.6)
        return 3;
    return 4;
}

double glowIntensity(MascotMood mood, double level, double t, double e)
{
    const double b = 0.5 * level + 0.5;
    switch (mood) {
    case MascotMood::Idle:
    case MascotMood::Thinking:
        return (0.26 + 0.12 * (0.5 + 0.5 * std::sin(1.6 * t))) * (0.8 * level + 0.4);
    case MascotMood::Listening:
        return listeningPhase(t) == 3 ? b * 0.18 : b * (0.38 + 0.2 * std::abs(std::sin(3.1 * t)));
    case MascotMood::Happy:
        return b * (0.4 + 0.4 * std::max(0.0, 1 - 1.2 * e));
    case MascotMood::Sleepy:
        return level * (0.08 + 0.1 * (0.5 + 0.5 * std::sin(0.7 * t)));
    case MascotMood::Wink:
    case MascotMood::Surprised:
        return b * (0.36 + 0.3 * std::max(0.0, 1 - 1.5 * e));
    case MascotMood::Love:
        return b * (0.4 + 0.2 * std::abs(std::sin(4 * t)));
    case MascotMood::Proud:
        return b * (0.5 + 0.3 * std::max(0.0, 1 - e));
    }
    return 0;
}

double bob(MascotMood mood, bool still, double t)
{
    if (mood != MascotMood::Listening || still)
        return 0;
    const double p = std::fmod(t, 10.4);
    if (p >= 7.2 && p < 8.0)
        return -5 * std::abs(std::sin(2 * M_PI * (p - 7.2) / 0.8));
    if (p >= 8.0 && p < 9.6)
        return 1.6;
    return 0;
}

double pop(MascotMood mood, double e)
{
    if (mood != MascotMood::Happy && mood != MascotMood::Surprised && mood != MascotMood::Proud)
        return 1;
    const double k = mood == MascotMood::Surprised ? 0.09 : 0.05;
    return 1 + k * std::max(0.0, std::sin(2 * M_PI * std::min(e, 0.5)));
}

double tilt(MascotMood mood, double e)
{
    if (mood != MascotMood::Wink)
        return 0;
    return -6 * std::max(0.0, std::sin(M_PI * std::min(e, 0.6) / 0.6));
}

int litPin(MascotMood mood, double t)
{
    const double v = mood == MascotMood::Thinking ? 6 : 2.5;
    return int(std::floor(fmodPos(t * v, 6)));
}

bool eyesClosed(MascotMood mood, double t)
{
    switch (mood) {
    case MascotMood::Sleepy:
        return true;
    case MascotMood::Idle:
    case MascotMood::Listening:
    case MascotMood::Thinking: {
        const double p = fmodPos(t, 4.7);
        if (p < 0.12)
            return true;
        const double n = std::floor(t / 4.7);
        return p > 0.22 && p < 0.32 && fmodPos(n, 3) == 0;
    }
    default:
        return false;
    }
}

QPointF wanderPoint(double n)
{
    if (std::fmod(std::abs(n), 3) == 0)
        return {0, 0};
    return {2 * frac(std::sin(12.9898 * n) * 43758.5453) - 1, (2 * frac(std::sin(78.233 * n) * 12543.1234) - 1) * 0.6};
}

QPointF faceLook(MascotMood mood, PetConfig::Emotion emotion, bool still, double t)
{
    using E = PetConfig::Emotion;
    switch (mood) {
    case MascotMood::Thinking:
    case MascotMood::Happy:
    case MascotMood::Sleepy:
    case MascotMood::Proud:
        return {0, 0};
    case MascotMood::Wink:
    case MascotMood::Love:
        return {0.3, -0.1};
    case MascotMood::Surprised:
        return {0, -0.3};
    case MascotMood::Listening:
        return listeningPhase(t) == 1 && !still ? QPointF(0.9, -0.9) : QPointF(0, 0);
    case MascotMood::Idle:
        break;
    }
    switch (emotion) {
    case E::Focused:
    case E::Strict:
    case E::Dizzy:
    case E::Robot:
        return {0, 0};
    case E::Sad:
        return {0, 0.7};
    case E::Pensive:
        return {-0.7, -0.8};
    default:
        break;
    }
    const double n = std::floor(t / 2.4);
    const double u = (t - 2.4 * n) / 0.28;
    const double w = u >= 1 ? 1 : u * u * (3 - 2 * u);
    const QPointF a = wanderPoint(n - 1), b = wanderPoint(n);
    return a + (b - a) * w;
}

double strictBarLevel(MascotMood mood, int i, double t)
{
    static constexpr double A[5] = {0.25, 0.4, 0.55, 0.4, 0.25};
    static constexpr double B[5] = {0.35, 0.6, 0.75, 0.6, 0.35};
    const int k = std::clamp(i, 0, 4);
    double level;
    switch (mood) {
    case MascotMood::Wink:
    case MascotMood::Love:
    case MascotMood::Surprised:
        level = B[k] + 0.06 * std::sin(3 * t + i);
        break;
    case MascotMood::Thinking:
        level = 0.25 + 0.4 * (0.5 + 0.5 * std::sin(5 * t - 0.9 * i));
        break;
    case MascotMood::Listening:
        level = 0.3 + 0.5 * std::abs(0.6 * std::sin(7.3 * t + 1.7 * i) + 0.4 * std::sin(4.1 * t + 2.9 * i));
        break;
    default: {
        const double p = std::fmod(t, 5.5) / 5.5 * 9 - 2;
        level = A[k] + 0.06 * std::sin(2.2 * t + i) + 0.3 * std::exp(-(i - p) * (i - p) / 0.8);
        break;
    }
    }
    return std::clamp(level, 0.08, 0.82);
}

double strictBreath(double t)
{
    return 0.5 + 0.5 * std::sin(1.3 * t);
}

double secondsSinceReference(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

} // namespace dunmar::motion
