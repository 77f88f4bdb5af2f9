#include "chatmedia/TimeStretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using dunmar::chatmedia::TimeStretch;
using dunmar::chatmedia::timeStretch;

namespace {

constexpr double rate16k = 16000;

std::vector<float> noise(qsizetype n, std::uint32_t seed)
{
    std::vector<float> out(static_cast<size_t>(n));
    for (auto &s : out) {
        seed = seed * 1664525u + 1013904223u;
        s = float(int(seed >> 16) - 32768) / 65536.0f;
    }
    return out;
}

std::vector<float> tone(double hz, double seconds)
{
    std::vector<float> out(size_t(seconds * rate16k));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / rate16k + 0.3));
    return out;
}

double crossingsPerSecond(const std::vector<float> &s)
{
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / (double(s.size()) / rate16k);
}

} // namespace

TEST(TimeStretch, AtOneTheSamplesPassUnchanged)
{
    for (const qsizetype n : {0, 1, 383, 1000, 16000}) {
        const auto input = noise(n, 7);
        EXPECT_EQ(timeStretch(input, 1.0), input) << n;
    }
}

TEST(TimeStretch, OutputLengthIsTheInputOverTheRateWithinAWindow)
{
    struct Case {
        qsizetype input;
        double rate;
        double expected; // input ÷ rate
    };
    const Case cases[] = {
        {16000, 2.0, 8000}, {16000, 1.5, 10666.7}, {32000, 2.0, 16000}, {5000, 1.5, 3333.3}, {48000, 1.5, 32000},
    };
    for (const Case &c : cases) {
        const auto out = timeStretch(noise(c.input, 11), c.rate);
        EXPECT_NEAR(double(out.size()), c.expected, double(TimeStretch::window)) << c.input << " at " << c.rate;
    }
}

TEST(TimeStretch, APureToneKeepsItsFrequency)
{
    struct Case {
        double hz;
        double rate;
    };
    // A tone of f Hz crosses zero 2f times a second, whatever the speed.
    const Case cases[] = {{440, 2.0}, {440, 1.5}, {200, 2.0}, {1000, 1.5}};
    for (const Case &c : cases) {
        const auto out = timeStretch(tone(c.hz, 2.0), c.rate);
        ASSERT_FALSE(out.empty());
        EXPECT_NEAR(crossingsPerSecond(out), 2 * c.hz, 2 * c.hz * 0.02) << c.hz << " Hz at " << c.rate;
    }
}

TEST(TimeStretch, ARateChangeGoesOnFromTheSamePlace)
{
    const auto input = noise(32000, 3);
    TimeStretch stretch(input);
    std::vector<float> out(4000);
    ASSERT_EQ(stretch.read(out.data(), 4000), 4000);
    EXPECT_EQ(stretch.position(), 4000);
    // At 2×, 4000 samples out take about 8000 in.
    stretch.setRate(2.0);
    ASSERT_EQ(stretch.read(out.data(), 4000), 4000);
    EXPECT_NEAR(double(stretch.position()), 12000, double(TimeStretch::window));
    // Back at 1×, within one hop the input's own samples follow on from
    // where the output had reached.
    stretch.setRate(1.0);
    const qsizetype from = stretch.position();
    std::vector<float> rest(1000);
    ASSERT_EQ(stretch.read(rest.data(), 1000), 1000);
    bool follows = false;
    for (qsizetype lead = 0; lead <= TimeStretch::hop && !follows; ++lead)
        follows = std::equal(rest.begin() + lead, rest.end(), input.begin() + from);
    EXPECT_TRUE(follows);
    // A seek past the end reads nothing.
    stretch.seek(40000);
    EXPECT_TRUE(stretch.atEnd());
    EXPECT_EQ(stretch.read(rest.data(), 1000), 0);
}
