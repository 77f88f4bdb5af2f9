// The microphone's level: (RMS dBFS + 50) / 50, clamped to [0, 1].
#include "VoiceTestSupport.h"

#include "chatmedia/VoiceMic.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

TEST(VoiceLevel, LevelForPower)
{
    const struct {
        double dbfs, level;
    } cases[] = {{-60, 0}, {-50, 0}, {-25, 0.5}, {-20, 0.6}, {-5, 0.9}, {0, 1}, {6, 1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(VoiceMic::levelForPower(c.dbfs), c.level) << c.dbfs;
    EXPECT_EQ(VoiceMic::levelForPower(-HUGE_VAL), 0);
}

// 50 ms windows (800 samples): a 400 Hz sine fills it with whole periods, so
// its RMS is the amplitude over √2.
TEST(VoiceLevel, LevelOfSamples)
{
    QVector<float> square(800);
    for (qsizetype i = 0; i < square.size(); ++i)
        square[i] = (i / 20) % 2 ? -1.0f : 1.0f;
    const struct {
        const char *what;
        QVector<float> samples;
        double level;
    } cases[] = {
        {"silence", QVector<float>(800, 0.0f), 0},
        {"tone at -20 dBFS", test::tone(400, 0.05, 0.1 * std::sqrt(2.0)), 0.6},
        {"tone at -50 dBFS", test::tone(400, 0.05, std::pow(10.0, -2.5) * std::sqrt(2.0)), 0},
        {"full scale", square, 1.0},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.samples.size(), 800) << c.what;
        EXPECT_NEAR(VoiceMic::levelForSamples(c.samples.constData(), c.samples.size()), c.level, 1e-4) << c.what;
    }
    EXPECT_EQ(VoiceMic::levelForSamples(nullptr, 0), 0);
}
