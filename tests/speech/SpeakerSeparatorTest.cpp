#include "speech/SpeakerSeparator.h"

#include "TwoVoices.h"

#include <gtest/gtest.h>

#include <optional>

namespace dunmar {
namespace {

std::vector<SpeakerSegment> toVector(const QList<SpeakerSegment> &list) { return {list.begin(), list.end()}; }

int speakerCount(const QList<SpeakerSegment> &segments)
{
    int n = 0;
    for (const SpeakerSegment &s : segments)
        n = std::max(n, s.speaker + 1);
    return n;
}

void expectOrdered(const QList<SpeakerSegment> &segments, double seconds)
{
    float previous = 0;
    for (const SpeakerSegment &s : segments) {
        EXPECT_GE(s.start, previous);
        EXPECT_GT(s.end, s.start);
        EXPECT_LE(s.end, seconds + 0.03);
        previous = s.end;
    }
}

// The error rate by its rule, overlapping reference speech included: the
// second voice of an overlap that the spans do not name is missed speech.
TEST(DiarisationError, CountsMissedFalseConfusedAndOverlappedSpeech)
{
    using Turns = std::vector<test::Turn>;
    using Spans = std::vector<SpeakerSegment>;
    const struct {
        const char *what;
        Turns reference;
        Spans hypothesis;
        double error;
    } cases[] = {
        {"exact", {{0, 1, 0}, {1, 2, 1}}, {{0, 1, 0}, {1, 2, 1}}, 0.0},
        {"names swapped", {{0, 1, 0}, {1, 2, 1}}, {{0, 1, 1}, {1, 2, 0}}, 0.0},
        {"one speaker for two", {{0, 1, 0}, {1, 2, 1}}, {{0, 2, 0}}, 0.5},
        {"nothing found", {{0, 1, 0}, {1, 2, 1}}, {}, 1.0},
        {"speech where none is", {{0, 1, 0}}, {{0, 2, 0}}, 1.0},
        {"an overlap's second voice missed", {{0, 1, 0}, {0.5, 1.5, 1}}, {{0, 1, 0}, {1, 1.5, 1}}, 0.25},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(test::diarisationError(c.reference, c.hypothesis, 2.0), c.error, 1e-9) << c.what;
}

struct Voices {
    const char *first;
    const char *second;
    double pause; // seconds between turns
};

class TwoVoicesTest : public ::testing::TestWithParam<Voices>
{
};

// A male and a female espeak-ng variant in ten alternating turns: the spans
// match the turns within 15 % diarisation error, also when the turns follow
// each other without a pause, and the first speaker is speaker 0.
TEST_P(TwoVoicesTest, SpansMatchTheTurns)
{
    const Voices v = GetParam();
    const auto c = test::converse({QString::fromLatin1(v.first), QString::fromLatin1(v.second)},
                                  test::officeSentences(), 10, v.pause);
    ASSERT_FALSE(c.samples.empty()) << "espeak-ng did not speak";
    const auto segments = SpeakerSeparator::separate(c.samples.data(), c.samples.size());
    expectOrdered(segments, c.seconds());
    EXPECT_LE(test::diarisationError(c.turns, toVector(segments), c.seconds()), 0.15);
    EXPECT_EQ(speakerCount(segments), 2);
    ASSERT_FALSE(segments.isEmpty());
    EXPECT_EQ(segments.front().speaker, 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, TwoVoicesTest,
                         ::testing::Values(Voices{"en-us+m3", "en-us+f4", 0.4}, Voices{"en-us+m3", "en-us+f4", 0.1},
                                           Voices{"en-us+m3", "en-us+f4", 0.0}, Voices{"en-us+m1", "en-us+f2", 0.4},
                                           Voices{"en-us+m7", "en-us+f5", 0.1}));

TEST(SpeakerSeparator, OneVoiceIsOneSpeaker)
{
    const auto c = test::converse({QStringLiteral("en-us+m3")}, test::officeSentences(), 10, 0.3);
    ASSERT_FALSE(c.samples.empty()) << "espeak-ng did not speak";
    const auto segments = SpeakerSeparator::separate(c.samples.data(), c.samples.size());
    EXPECT_EQ(speakerCount(segments), 1);
    EXPECT_LE(test::diarisationError(c.turns, toVector(segments), c.seconds()), 0.15);
}

TEST(SpeakerSeparator, SilenceAndTooLittleAudioGiveNoSegments)
{
    const std::vector<float> silence(16000 * 5, 0.f);
    EXPECT_TRUE(SpeakerSeparator::separate(silence.data(), silence.size()).isEmpty());
    const std::vector<float> hum(16000 * 5, 1e-5f); // far below any speech level
    EXPECT_TRUE(SpeakerSeparator::separate(hum.data(), hum.size()).isEmpty());
    const std::vector<float> few(399, 0.5f); // shorter than one frame
    EXPECT_TRUE(SpeakerSeparator::separate(few.data(), few.size()).isEmpty());
    EXPECT_TRUE(SpeakerSeparator::separate(nullptr, 0).isEmpty());
}

// Noise bursts of 0.2 s at 1 s and of 1 s at 3 s in a 5 s recording.
TEST(SpeakerSeparator, SpeechShorterThanTheMinimumIsLeftOut)
{
    std::vector<float> samples(16000 * 5, 0.f);
    quint32 x = 7;
    const auto burst = [&](double from, double seconds) {
        for (std::size_t i = std::size_t(from * 16000); i < std::size_t((from + seconds) * 16000); ++i) {
            x = x * 1664525u + 1013904223u;
            samples[i] = (float(x >> 8) / float(1 << 24) - 0.5f) * 0.6f;
        }
    };
    burst(1.0, 0.2);
    burst(3.0, 1.0);
    struct Case { std::optional<double> minActive; std::vector<std::pair<float, float>> spans; };
    for (const Case &c : {Case{std::nullopt, {{3.0f, 4.0f}}}, Case{0.1, {{1.0f, 1.2f}, {3.0f, 4.0f}}}, Case{1.5, {}}}) {
        SeparationOptions options;
        options.minActiveOffset = c.minActive;
        const auto segments = SpeakerSeparator::separate(samples.data(), samples.size(), options);
        ASSERT_EQ(segments.size(), qsizetype(c.spans.size())) << c.minActive.value_or(-1);
        for (qsizetype i = 0; i < segments.size(); ++i) {
            EXPECT_NEAR(segments[i].start, c.spans[std::size_t(i)].first, 0.03);
            EXPECT_NEAR(segments[i].end, c.spans[std::size_t(i)].second, 0.03);
        }
    }
}

TEST(SpeakerSeparator, ACancelledRunGivesNothing)
{
    const auto c = test::converse({test::kMaleVoice[0], test::kFemaleVoice[0]}, test::officeSentences(), 2);
    ASSERT_FALSE(c.samples.empty());
    const std::atomic_bool cancel{true};
    EXPECT_TRUE(SpeakerSeparator::separate(c.samples.data(), c.samples.size(), {}, &cancel).isEmpty());
}

} // namespace
} // namespace dunmar

namespace dunmar {
namespace {

// Noise from sample `from` to `to` (exclusive) of a silent recording. Frame t
// covers samples [160t − 200, 160t + 200): with `from` ≡ 40 and `to` ≡ 120
// (mod 160) the first loud frame is (from − 40)/160, the last (to + 40)/160,
// and every frame between two bursts that touches neither is silent.
void noiseBurst(std::vector<float> &samples, std::size_t from, std::size_t to)
{
    quint32 x = quint32(from) * 2654435761u + 1;
    for (std::size_t i = from; i < to; ++i) {
        x = x * 1664525u + 1013904223u;
        samples[i] = (float(x >> 8) / float(1 << 24) - 0.5f) * 0.6f;
    }
}

// Frame t's stretch starts at 0.01 t − 0.0125 s and a stretch whose last frame is t ends at 0.01 t + 0.0125 s.
float startOf(std::size_t frame) { return float(double(frame) * 0.01 - 0.0125); }
float endOf(std::size_t lastFrame) { return float(double(lastFrame) * 0.01 + 0.0125); }

TEST(SpeakerSeparator, APauseOfTwentyQuietFramesStaysInsideTheStretchAndOneMoreSplitsIt)
{
    // Burst A: samples 16040–23960, frames 100–150. Burst B starts `gap` samples
    // after A ends: (gap − 400)/160 + 1 silent frames lie between them.
    struct Case { std::size_t gap; std::size_t quietFrames; std::vector<std::pair<float, float>> spans; };
    const std::vector<Case> cases{
        {3280, 19, {{startOf(100), endOf(220)}}},
        {3440, 20, {{startOf(100), endOf(221)}}},
        {3600, 21, {{startOf(100), endOf(150)}, {startOf(172), endOf(222)}}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ((c.gap - 400) / 160 + 1, c.quietFrames);
        std::vector<float> samples(16000 * 3, 0.f);
        const std::size_t aFrom = 16040, aTo = 23960, bFrom = aTo + c.gap, bTo = bFrom + (aTo - aFrom);
        noiseBurst(samples, aFrom, aTo);
        noiseBurst(samples, bFrom, bTo);
        const auto segments = SpeakerSeparator::separate(samples.data(), samples.size());
        ASSERT_EQ(segments.size(), qsizetype(c.spans.size())) << c.quietFrames << " quiet frames";
        for (qsizetype i = 0; i < segments.size(); ++i) {
            EXPECT_NEAR(segments[i].start, c.spans[std::size_t(i)].first, 1e-4) << c.quietFrames << " quiet frames";
            EXPECT_NEAR(segments[i].end, c.spans[std::size_t(i)].second, 1e-4) << c.quietFrames << " quiet frames";
        }
    }
}

TEST(SpeakerSeparator, SpeechOfExactlyTheShortestLengthIsKept)
{
    // 30 loud frames (samples 16040–20600, frames 100–129) last 0.30 s; 29
    // frames (to 20440) 0.29 s. A stretch is kept when it lasts at least the minimum.
    struct Case { std::size_t to; double minActive; bool kept; std::size_t lastFrame; };
    const Case cases[] = {
        {20600, 0.29, true, 129}, {20600, 0.30, true, 129}, {20600, 0.31, false, 129},
        {20440, 0.30, false, 128}, {20440, 0.29, true, 128},
    };
    for (const Case &c : cases) {
        std::vector<float> samples(16000 * 2, 0.f);
        noiseBurst(samples, 16040, c.to);
        SeparationOptions options;
        options.minActiveOffset = c.minActive;
        const auto segments = SpeakerSeparator::separate(samples.data(), samples.size(), options);
        ASSERT_EQ(segments.size(), qsizetype(c.kept ? 1 : 0)) << "to " << c.to << ", minimum " << c.minActive;
        if (c.kept) {
            EXPECT_NEAR(segments[0].start, startOf(100), 1e-4);
            EXPECT_NEAR(segments[0].end, endOf(c.lastFrame), 1e-4);
        }
    }
}

} // namespace
} // namespace dunmar
