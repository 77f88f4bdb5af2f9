#include "mascot/PetMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;
using motion::listeningPhase;

TEST(PetMotion, ListeningScriptHopsSettlesAndDims)
{
    const double base = 10.4 * 1000;
    EXPECT_EQ(listeningPhase(base + 1), 0);
    EXPECT_EQ(listeningPhase(base + 4), 1);
    EXPECT_EQ(listeningPhase(base + 7.5), 2);
    EXPECT_EQ(listeningPhase(base + 9), 3);
    EXPECT_EQ(listeningPhase(base + 10), 4);
    EXPECT_NEAR(motion::bob(MascotMood::Listening, false, base + 7.4), -5, 1e-6);
    EXPECT_DOUBLE_EQ(motion::bob(MascotMood::Listening, false, base + 9), 1.6);
    EXPECT_DOUBLE_EQ(motion::bob(MascotMood::Listening, true, base + 7.4), 0);
    EXPECT_DOUBLE_EQ(motion::bob(MascotMood::Idle, false, base + 7.4), 0);
    EXPECT_DOUBLE_EQ(motion::glowIntensity(MascotMood::Listening, 1, base + 9, 0), 0.18);
}

TEST(PetMotion, MoodChangeSwellAndTilt)
{
    EXPECT_NEAR(motion::pop(MascotMood::Surprised, 0.25), 1.09, 1e-9);
    EXPECT_NEAR(motion::pop(MascotMood::Happy, 0.25), 1.05, 1e-9);
    EXPECT_DOUBLE_EQ(motion::pop(MascotMood::Surprised, 0.6), 1);
    EXPECT_DOUBLE_EQ(motion::pop(MascotMood::Love, 0.25), 1);
    EXPECT_NEAR(motion::tilt(MascotMood::Wink, 0.3), -6, 1e-9);
    EXPECT_NEAR(motion::tilt(MascotMood::Wink, 0.7), 0, 1e-9);
}

TEST(PetMotion, GlowBreathing)
{
    double lo = 1, hi = 0;
    for (double t = 0; t < 10; t += 0.01) {
        const double g = motion::glowIntensity(MascotMood::Sleepy, 0.3, t, 0);
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    EXPECT_NEAR(lo, 0.024, 1e-4);
    EXPECT_NEAR(hi, 0.054, 1e-4);
    EXPECT_NEAR(motion::glowIntensity(MascotMood::Happy, 1, 0, 0), 0.8, 1e-9);
    EXPECT_NEAR(motion::glowIntensity(MascotMood::Happy, 1, 0, 5), 0.4, 1e-9);
}

TEST(PetMotion, BlinkScheduleAndPins)
{
    for (double m : {0.0, 1.0, 7.0}) {
        EXPECT_TRUE(motion::eyesClosed(MascotMood::Idle, 4.7 * 3 * m + 0.25));
        EXPECT_FALSE(motion::eyesClosed(MascotMood::Idle, 4.7 * (3 * m + 1) + 0.25));
        EXPECT_TRUE(motion::eyesClosed(MascotMood::Thinking, 4.7 * (3 * m + 1) + 0.05));
    }
    EXPECT_TRUE(motion::eyesClosed(MascotMood::Sleepy, 2));
    EXPECT_FALSE(motion::eyesClosed(MascotMood::Happy, 0.05));

    EXPECT_EQ(motion::litPin(MascotMood::Thinking, 0), 0);
    EXPECT_EQ(motion::litPin(MascotMood::Thinking, 1.0 / 6 + 1e-6), 1);
    EXPECT_EQ(motion::litPin(MascotMood::Idle, 1.0 / 6 + 1e-6), 0);
    EXPECT_EQ(motion::litPin(MascotMood::Idle, 0.41), 1);
}

TEST(PetMotion, LookWandersWithinBoundsAndReturnsHome)
{
    using E = PetConfig::Emotion;
    for (int n = -30; n < 300; ++n) {
        const QPointF w = motion::wanderPoint(n);
        EXPECT_LE(std::abs(w.x()), 1);
        EXPECT_LE(std::abs(w.y()), 0.6);
        if (n % 3 == 0) {
            EXPECT_EQ(w, QPointF(0, 0));
        }
    }
    // Resting after the 0.28 s move: the point of the step.
    EXPECT_EQ(motion::faceLook(MascotMood::Idle, E::Calm, false, 2.4 * 9 + 1), QPointF(0, 0));
    EXPECT_EQ(motion::faceLook(MascotMood::Idle, E::Calm, false, 2.4 * 10 + 1), motion::wanderPoint(10));
    EXPECT_EQ(motion::faceLook(MascotMood::Idle, E::Sad, false, 5), QPointF(0, 0.7));
    EXPECT_EQ(motion::faceLook(MascotMood::Idle, E::Pensive, false, 5), QPointF(-0.7, -0.8));
    EXPECT_EQ(motion::faceLook(MascotMood::Listening, E::Calm, false, 4), QPointF(0.9, -0.9));
    EXPECT_EQ(motion::faceLook(MascotMood::Listening, E::Calm, true, 4), QPointF(0, 0));
}

TEST(StrictMotion, BarLevelsStayInTheirBand)
{
    for (auto mood : allCases<MascotMood>())
        for (int i = 0; i < 5; ++i)
            for (double t = 0; t < 12; t += 0.05) {
                const double l = motion::strictBarLevel(mood, i, t);
                EXPECT_GE(l, 0.08);
                EXPECT_LE(l, 0.82);
            }
    // The bump passes bar 1 at p = 1: t = 3 / 9 × 5.5.
    const double t = 3.0 / 9 * 5.5;
    EXPECT_NEAR(motion::strictBarLevel(MascotMood::Idle, 1, t), std::min(0.82, 0.4 + 0.06 * std::sin(2.2 * t + 1) + 0.3),
                1e-9);
}
