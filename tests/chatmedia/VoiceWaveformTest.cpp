#include "VoiceAudioFiles.h"
#include "chatmedia/VoiceWaveform.h"
#include "chatmedia/VoiceWaveGeometry.h"
#include "platform/Log.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <qcorotask.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

template <typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

class VoiceWaveformTest : public ::testing::Test
{
protected:
    void SetUp() override { clearVoiceWaveformCache(); }
    void TearDown() override { clearVoiceWaveformCache(); }
    QString wav(const QString &name, std::initializer_list<std::pair<double, double>> stretches)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeStretchesWav(path, stretches));
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST(PlaceholderWaveform, FollowsTheSeedsHash)
{
    // The worked example of the rule: "abc", four bars.
    const WaveBars bars = placeholderWaveform(QStringLiteral("abc"), 4);
    ASSERT_EQ(bars.size(), 4);
    const float expected[] = {0.715323f, 0.529788f, 0.627912f, 0.811405f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bars[i], expected[i], 1e-5) << i;
    EXPECT_TRUE(placeholderWaveform(QStringLiteral("abc"), 0).isEmpty());
    EXPECT_EQ(placeholderWaveform(QStringLiteral("abc"), 32), placeholderWaveform(QStringLiteral("abc"), 32));
    EXPECT_NE(placeholderWaveform(QStringLiteral("abd"), 32), placeholderWaveform(QStringLiteral("abc"), 32));
    for (float bar : placeholderWaveform(QStringLiteral("ключ"), 500)) {
        EXPECT_GE(bar, 0.25f);
        EXPECT_LT(bar, 0.85f);
    }
}

TEST_F(VoiceWaveformTest, BarsAreTheRootOfEachStretchsShareOfTheLoudest)
{
    const QString path = wav("two.wav", {{1.0, 0.8}, {1.0, 0.2}});
    const auto two = computeVoiceWaveform(path, 2);
    ASSERT_TRUE(two.bars);
    ASSERT_EQ(two.bars->size(), 2);
    EXPECT_NEAR((*two.bars)[0], 1.0, 1e-3);
    EXPECT_NEAR((*two.bars)[1], std::sqrt(0.2 / 0.8), 1e-3); // 0.5
    EXPECT_NEAR(two.seconds, 2.0, 0.01);

    const auto four = computeVoiceWaveform(path, 4);
    ASSERT_TRUE(four.bars);
    const float expected[] = {1.0f, 1.0f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((*four.bars)[i], expected[i], 1e-3) << i;
}

TEST_F(VoiceWaveformTest, SilenceAndShortFilesGiveTheFloor)
{
    const auto silent = computeVoiceWaveform(wav("silent.wav", {{0.5, 0.0}}), 8);
    ASSERT_TRUE(silent.bars);
    for (float bar : *silent.bars)
        EXPECT_FLOAT_EQ(bar, 0.08f);
    // Three frames for five bars: one frame a bar, then the floor.
    const auto tiny = computeVoiceWaveform(wav("tiny.wav", {{3.0 / 16000, 0.5}}), 5);
    ASSERT_TRUE(tiny.bars);
    const float expected[] = {1.0f, 1.0f, 1.0f, 0.08f, 0.08f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR((*tiny.bars)[i], expected[i], 1e-3) << i;
    EXPECT_FALSE(computeVoiceWaveform(wav("zero.wav", {}), 4).bars);
    EXPECT_FALSE(computeVoiceWaveform(wav("one.wav", {{0.1, 0.5}}), 0).bars);
    EXPECT_FALSE(computeVoiceWaveform(dir.filePath("missing.wav"), 4).bars);
}

TEST_F(VoiceWaveformTest, DecodingStopsAtItsBoundsAndSaysWhy)
{
    const QString path = wav("long.wav", {{2.0, 0.5}});
    const auto bySeconds = computeVoiceWaveform(path, 4, WaveformLimits{1.0, 64ll << 20});
    EXPECT_FALSE(bySeconds.bars);
    EXPECT_TRUE(bySeconds.stopped.contains(QStringLiteral("мин"))) << bySeconds.stopped.toStdString();
    const auto byBytes = computeVoiceWaveform(path, 4, WaveformLimits{1800, 16000 * 4});
    EXPECT_FALSE(byBytes.bars);
    EXPECT_TRUE(byBytes.stopped.contains(QStringLiteral("МиБ"))) << byBytes.stopped.toStdString();
    EXPECT_TRUE(computeVoiceWaveform(path, 4, WaveformLimits{3.0, 64ll << 20}).bars);

    // The load keeps the placeholder (nothing cached) and writes one line.
    QStringList lines;
    platform::setLogSink([&](const QString &line) { lines.append(line); });
    const auto loaded = run(loadVoiceWaveform(path, QStringLiteral("k"), 4, WaveformLimits{1.0, 64ll << 20}));
    platform::setLogSink({});
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(cachedVoiceWaveform(QStringLiteral("k")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("long.wav")));
}

TEST_F(VoiceWaveformTest, TheCacheKeepsOneLengthPerKeyAndEmptiesPastItsLimit)
{
    const QString path = wav("a.wav", {{0.5, 0.5}});
    ASSERT_TRUE(run(loadVoiceWaveform(path, QStringLiteral("key"), 40)));
    EXPECT_EQ(cachedVoiceWaveform(QStringLiteral("key"))->size(), 40);
    const auto bars32 = run(loadVoiceWaveform(path, QStringLiteral("key"), 32));
    ASSERT_TRUE(bars32);
    EXPECT_EQ(bars32->size(), 32);
    EXPECT_EQ(cachedVoiceWaveform(QStringLiteral("key"))->size(), 32);
    EXPECT_NEAR(*cachedVoiceSeconds(QStringLiteral("key")), 0.5, 0.01);

    clearVoiceWaveformCache();
    for (int i = 0; i < 301; ++i)
        ASSERT_TRUE(run(loadVoiceWaveform(path, QString::number(i), 2)));
    EXPECT_EQ(voiceWaveformCacheSize(), 301);
    ASSERT_TRUE(run(loadVoiceWaveform(path, QStringLiteral("302nd"), 2)));
    EXPECT_EQ(voiceWaveformCacheSize(), 1);
}

// Peers' files: cut, damaged, in another container, empty. None may crash;
// every answer is nothing or bars of the asked length within the range.
TEST_F(VoiceWaveformTest, DamagedFilesGiveNothingOrBarsInRange)
{
    const QString good = wav("good.wav", {{0.3, 0.7}, {0.3, 0.1}});
    const QByteArray valid = test::readFile(good);
    test::Mutator mutator(4601);
    test::ReachCount reach;
    int withBars = 0;
    for (int i = 0; i < 120; ++i) {
        QByteArray bytes;
        switch (i % 4) {
        case 0: bytes = mutator.mutateBytes(valid); break;
        case 1: bytes = valid.left(mutator.below(int(valid.size()))); break;
        case 2: bytes = QByteArray("\x00\x00\x00\x20" "ftypM4A ", 12) + valid.mid(12 + mutator.below(200)); break;
        default: bytes = QByteArray(); break;
        }
        const QString path = dir.filePath(QStringLiteral("in%1.bin").arg(i));
        test::writeFile(path, bytes);
        const auto result = computeVoiceWaveform(path, 16);
        bool ok = true;
        if (result.bars) {
            ++withBars;
            ok = result.bars->size() == 16;
            for (float bar : *result.bars)
                ok = ok && bar >= 0.08f && bar <= 1.0f;
        }
        reach.count(ok);
    }
    EXPECT_EQ(reach.tried, 120);
    EXPECT_EQ(reach.reached, 120);
    EXPECT_GT(withBars, 10); // damage that still decodes reaches the bar checks
}

TEST(VoiceWaveGeometry, BarsStandCentredInTheirSlots)
{
    struct Case { const char *name; int bars; qreal width; qreal barWidth; qreal firstX; };
    const Case cases[] = {
        {"capped at 3", 10, 300, 3, 13.5},   // slot 30: (30 - 3) / 2
        {"floored at 1.5", 200, 100, 1.5, -0.5}, // slot 0.5: (0.5 - 1.5) / 2
        {"slot share", 10, 40, 2.48, 0.76},  // slot 4 × 0.62
    };
    for (const Case &c : cases) {
        const auto rects = waveBarRects(QList<qreal>(c.bars, 0.5), c.width, 20);
        ASSERT_EQ(rects.size(), c.bars) << c.name;
        EXPECT_NEAR(rects[0].width(), c.barWidth, 1e-9) << c.name;
        EXPECT_NEAR(rects[0].x(), c.firstX, 1e-9) << c.name;
        EXPECT_NEAR(rects[0].height(), 10, 1e-9) << c.name;
        EXPECT_NEAR(rects[0].y(), 5, 1e-9) << c.name;
    }
    const auto ends = waveBarRects({0.0, 1.0}, 100, 22);
    EXPECT_NEAR(ends[0].height(), 3, 1e-9);
    EXPECT_NEAR(ends[0].y(), 9.5, 1e-9);
    EXPECT_NEAR(ends[1].height(), 22, 1e-9);
    EXPECT_TRUE(waveBarRects({}, 100, 22).isEmpty());
}

TEST(VoiceWaveGeometry, PlayedBarsAndSeekFractions)
{
    // Four bars at 0.375: the centres 0.125 and 0.375 are reached.
    const bool played[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(waveBarPlayed(i, 4, 0.375), played[i]) << i;
    EXPECT_FALSE(waveBarPlayed(0, 4, 0));
    EXPECT_TRUE(waveBarPlayed(3, 4, 1));
    struct Case { qreal x, width; double fraction; };
    const Case cases[] = {{-20, 100, 0}, {25, 100, 0.25}, {150, 100, 1}, {0.5, 0, 0.5}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(waveSeekFraction(c.x, c.width), c.fraction) << c.x;
}
