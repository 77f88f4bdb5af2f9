#include "TinyWhisper.h"

#include "platform/nn/Error.h"
#include "platform/nn/Tokenizer.h"
#include "support/RandomInput.h"
#include "platform/nn/whisper/WhisperEngine.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

std::vector<float> tone(double seconds, double level)
{
    std::vector<float> s(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = float(level * std::sin(2 * std::numbers::pi * 300 * double(i) / 16000));
    return s;
}

void append(std::vector<float> &to, const std::vector<float> &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

struct TinyEngine
{
    QTemporaryDir dir;
    std::unique_ptr<WhisperEngine> engine;
    explicit TinyEngine(std::uint32_t seed = 3)
    {
        TinyWhisperSpec spec;
        spec.seed = seed;
        writeTinyWhisper(dir.path().toStdString(), spec);
        engine = WhisperEngine::openFolder(dir.path().toStdString());
    }
};

std::vector<float> noise(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    std::vector<float> s(n);
    for (float &v : s)
        v = u(rng);
    return s;
}

} // namespace

TEST(WhisperDecoding, TimeWarpFollowsTheCheapPath)
{
    // Row 0 is cheap over the first two columns, row 1 over the last two.
    const std::vector<float> cost{0, 0, 9, 9,
                                  9, 9, 0, 0};
    const std::vector<std::pair<int, int>> expected{{0, 0}, {0, 1}, {1, 2}, {1, 3}};
    EXPECT_EQ(dynamicTimeWarp(cost, 2, 4), expected);
    EXPECT_TRUE(dynamicTimeWarp({}, 0, 4).empty());
}

TEST(WhisperDecoding, CompressionRatioFlagsRepetition)
{
    EXPECT_GT(compressionRatio(std::string(200, 'a')), 2.4f);
    EXPECT_LT(compressionRatio("Короткая фраза без повторов."), 2.4f);
    EXPECT_EQ(compressionRatio(""), 0.0f);
}

TEST(WhisperDecoding, VoiceActivityCutsInThePause)
{
    struct Case { const char *name; std::vector<float> signal; std::size_t max; std::vector<std::pair<std::size_t, std::size_t>> chunks; };
    std::vector<float> twoTurns = tone(1.0, 0.1);
    append(twoTurns, std::vector<float>(8000, 0.0f)); // 1.0–1.5 s quiet
    append(twoTurns, tone(1.0, 0.1));
    std::vector<float> leadingSilence(32000, 0.0f);
    append(leadingSilence, tone(0.5, 0.1));
    // 2.0–2.6 s quiet (frames 20–25), then a later pause of `gap` seconds from 3.4 s.
    const auto threeTurns = [](double gap) {
        std::vector<float> s = tone(2.0, 0.1);
        append(s, std::vector<float>(9600, 0.0f));
        append(s, tone(0.8, 0.1));
        append(s, std::vector<float>(std::size_t(gap * 16000), 0.0f));
        append(s, tone(1.0, 0.1));
        return s;
    };
    const std::vector<Case> cases{
        // The pause is frames 10–14; its middle is 1.25 s.
        {"two turns", twoTurns, 32000, {{0, 20000}, {20000, 40000}}},
        {"fits one window", twoTurns, 48000, {{0, 40000}}},
        {"silence only", std::vector<float>(48000, 0.001f), 32000, {}},
        // 0–2 s is quiet: the cut falls in the middle of the later half (1.5 s), and the
        // stretch before it, without speech, is left out.
        {"speech after silence", leadingSilence, 32000, {{24000, 40000}}},
        // Both pauses lie in the later half of 4 s; the last one of 0.2 s or more
        // (frames 34–36, middle 3.55 s) wins over the longer one before it.
        {"last parting pause", threeTurns(0.3), 64000, {{0, 56800}, {56800, 75200}}},
        // A gap of one frame parts no turns: the longest pause (middle 2.3 s) is cut.
        {"a word gap", threeTurns(0.1), 64000, {{0, 36800}, {36800, 72000}}},
    };
    EnergyVoiceActivity vad;
    for (const auto &c : cases)
        EXPECT_EQ(vad.chunks(c.signal.data(), c.signal.size(), c.max), c.chunks) << c.name;
    EXPECT_EQ(vad.activity(twoTurns.data(), twoTurns.size()).size(), 25u);
}

TEST(WhisperDecoding, SegmentsAndWordsKeepTheirTimesInOrder)
{
    TinyEngine tiny;
    WhisperOptions options;
    options.sampleLength = 40;
    options.language = "ru";
    std::size_t words = 0;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        const auto samples = noise(12000, seed); // 0.75 s of a 1 s window
        double consumed = -1;
        const WhisperResult r = tiny.engine->decodeWindow(samples.data(), samples.size(), options, &consumed);
        EXPECT_GE(consumed, 0.0);
        EXPECT_LE(consumed, 0.75 + 1e-6);
        float last = 0;
        for (const auto &s : r.segments) {
            EXPECT_TRUE(tiny.engine->tokens().isTimestamp(s.tokens.front())) << "a segment opens with a time";
            EXPECT_GE(s.start, last - 1e-6f);
            EXPECT_LE(s.start, s.end);
            EXPECT_LE(s.end, 0.75f + 1e-4f);
            last = s.start;
            for (const auto &w : s.words) {
                EXPECT_GE(w.start, s.start);
                EXPECT_LE(w.start, w.end);
                EXPECT_LE(w.end, s.end);
                EXPECT_FALSE(w.text.empty());
                ++words;
            }
        }
    }
    EXPECT_GT(words, 0u) << "the checks above saw words";
}

TEST(WhisperDecoding, TemperatureFallsBackWhenAPassIsRejected)
{
    TinyEngine tiny;
    const auto samples = noise(16000, 5);
    struct Case { const char *name; std::optional<float> logProb; std::optional<float> noSpeech; float temperature; };
    const std::vector<Case> cases{
        {"no thresholds", std::nullopt, std::nullopt, 0.0f},
        // An average log-probability above 0 is impossible: all five fallbacks run, 0 + 5 × 0.2.
        {"every pass rejected", 1.0f, std::nullopt, 1.0f},
        // Silence (no-speech probability above a threshold of 0) skips the fallbacks.
        {"rejected but silent", 1.0f, 0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        WhisperOptions options;
        options.sampleLength = 12;
        options.compressionRatioThreshold.reset();
        options.firstTokenLogProbThreshold.reset();
        options.logProbThreshold = c.logProb;
        options.noSpeechThreshold = c.noSpeech;
        options.timestamps = false;
        const WhisperResult r = tiny.engine->decodeWindow(samples.data(), samples.size(), options);
        for (const auto &s : r.segments)
            EXPECT_NEAR(s.temperature, c.temperature, 1e-5f) << c.name;
    }
}

TEST(WhisperDecoding, AStoppedPassEndsAtOnceWithoutFallbacks)
{
    TinyEngine tiny;
    const auto samples = noise(16000, 5);
    WhisperOptions options;
    options.sampleLength = 12;
    options.compressionRatioThreshold.reset();
    options.firstTokenLogProbThreshold.reset();
    options.noSpeechThreshold.reset();
    options.logProbThreshold = 1.0f; // every pass rejected: all five fallbacks would run
    options.timestamps = false;
    std::atomic<bool> stop{false};
    options.stop = &stop;
    const auto tokens = [](const WhisperResult &r) {
        std::size_t n = 0;
        for (const auto &s : r.segments)
            n += s.tokens.size();
        return n;
    };
    const WhisperResult running = tiny.engine->decodeWindow(samples.data(), samples.size(), options);
    ASSERT_GT(tokens(running), 0u) << "the fixture decodes tokens while not stopped";
    stop = true;
    const WhisperResult stopped = tiny.engine->decodeWindow(samples.data(), samples.size(), options);
    EXPECT_EQ(tokens(stopped), 0u);
    for (const auto &s : stopped.segments)
        EXPECT_EQ(s.temperature, 0.0f) << "a stopped pass fell back";
}

TEST(WhisperDecoding, ChunksAreDecodedOnWorkersWithTheirOffsets)
{
    TinyEngine tiny;
    tiny.engine->setVoiceActivity(EnergyVoiceActivity{});
    std::vector<float> samples = tone(0.6, 0.1);
    append(samples, std::vector<float>(8000, 0.0f));
    append(samples, tone(0.6, 0.1));
    WhisperOptions options;
    options.sampleLength = 16;
    options.concurrentWorkers = 2;
    const auto results = tiny.engine->transcribe(samples.data(), samples.size(), options);
    // 1.7 s in windows of 1 s: cut in the middle of the pause (0.6–1.0 s of the first window).
    ASSERT_EQ(results.size(), 2u);
    for (const auto &s : results[1].segments)
        EXPECT_GE(s.start, 0.8f);
    std::atomic<bool> cancel{true};
    EXPECT_THROW(tiny.engine->transcribe(samples.data(), samples.size(), options, &cancel), Error);
}

TEST(WhisperDecoding, ConcurrentChunksStepTogetherAndDecodeAsAlone)
{
    // Tones of 0.5, 0.55, … 0.7 s, each followed by 0.4 s of silence (5 s):
    // in chunks of at most 1 s cut in the later half's longest pause, at 0.7,
    // 1.6 and 2.55 s, then at the limits 3.55 and 4.55 s (no pause in those
    // later halves), and the rest of the last tone from 4.55 s: six chunks.
    // On three workers their passes step through the decoder together, and
    // each chunk comes out as it does on one worker.
    TinyEngine tiny;
    tiny.engine->setVoiceActivity(EnergyVoiceActivity{});
    std::vector<float> samples;
    for (int i = 0; i < 5; ++i) {
        append(samples, tone(0.5 + 0.05 * i, 0.1));
        append(samples, std::vector<float>(6400, 0.0f));
    }
    WhisperOptions options;
    options.sampleLength = 16;
    options.concurrentWorkers = 1;
    const auto alone = tiny.engine->transcribe(samples.data(), samples.size(), options);
    options.concurrentWorkers = 3;
    const auto together = tiny.engine->transcribe(samples.data(), samples.size(), options);
    ASSERT_EQ(alone.size(), 6u);
    ASSERT_EQ(together.size(), alone.size());
    std::size_t segments = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        ASSERT_EQ(together[i].segments.size(), alone[i].segments.size()) << "chunk " << i;
        for (std::size_t s = 0; s < alone[i].segments.size(); ++s, ++segments) {
            EXPECT_EQ(together[i].segments[s].tokens, alone[i].segments[s].tokens) << "chunk " << i;
            EXPECT_FLOAT_EQ(together[i].segments[s].start, alone[i].segments[s].start) << "chunk " << i;
            EXPECT_FLOAT_EQ(together[i].segments[s].temperature, alone[i].segments[s].temperature) << "chunk " << i;
        }
    }
    EXPECT_GT(segments, 0u);
}

TEST(WhisperDecoding, DamagedTokenizersFailCleanly)
{
    const QJsonValue valid = QJsonDocument::fromJson(QByteArray::fromStdString(tinyWhisperTokenizerJson())).object();
    dunmar::test::Mutator mutator(43);
    dunmar::test::ReachCount reach;
    for (int i = 0; i < 150; ++i) {
        const QJsonValue damaged = mutator.mutate(valid);
        bool ok = false;
        try {
            auto tok = Tokenizer::fromJson(QJsonDocument(damaged.toObject()).toJson().toStdString(), "tokenizer.json");
            const WhisperTokens t = WhisperTokens::of(*tok);
            // What loads keeps the layout the decoder relies on.
            EXPECT_LT(t.endOfText, t.timestampBegin);
            EXPECT_LT(t.noTimestamps, t.timestampBegin);
            EXPECT_LE(t.firstSpecial, t.endOfText);
            ok = true;
        } catch (const Error &) {
        }
        reach.count(ok);
    }
    EXPECT_GE(reach.reached, 30);
}

TEST(WhisperDecoding, EachFallbackThresholdDecidesAtItsValue)
{
    // One text token per pass (no times, no blank start): its average
    // log-probability is half its own (the end of text counts in the average),
    // so the first token's log-probability is twice the segment's average.
    // A pass is rejected when its ratio is above, or its log-probabilities are
    // below, a threshold; at the threshold itself it stands. One fallback: a
    // rejected first pass ends at 0 + 0.2.
    TinyEngine tiny;
    const auto samples = noise(16000, 5);
    WhisperOptions base;
    base.sampleLength = 1;
    base.timestamps = false;
    base.suppressBlank = true;
    base.temperatureFallbacks = 1;
    base.compressionRatioThreshold.reset();
    base.logProbThreshold.reset();
    base.firstTokenLogProbThreshold.reset();
    base.noSpeechThreshold.reset();
    const WhisperResult plain = tiny.engine->decodeWindow(samples.data(), samples.size(), base);
    ASSERT_EQ(plain.segments.size(), 1u);
    const WhisperSegment &measured = plain.segments.front();
    ASSERT_EQ(measured.temperature, 0.0f);
    const float ratio = measured.compressionRatio;
    const float average = measured.avgLogProb;
    const float first = 2 * average;
    const float noSpeech = measured.noSpeechProb;
    ASSERT_LT(average, 0.0f);
    ASSERT_GT(noSpeech, 0.0f);
    const auto below = [](float v) { return std::nextafter(v, -std::numeric_limits<float>::infinity()); };
    const auto above = [](float v) { return std::nextafter(v, std::numeric_limits<float>::infinity()); };

    struct Case {
        const char *name;
        std::optional<float> ratio, logProb, firstLogProb, noSpeech;
        float temperature;
    };
    const std::vector<Case> cases{
        {"ratio at its threshold", ratio, {}, {}, {}, 0.0f},
        {"ratio just above its threshold", below(ratio), {}, {}, {}, 0.2f},
        {"average at its threshold", {}, average, {}, {}, 0.0f},
        {"average just below its threshold", {}, above(average), {}, {}, 0.2f},
        {"first token at its threshold", {}, {}, first, {}, 0.0f},
        {"first token just below its threshold", {}, {}, above(first), {}, 0.2f},
        // A low average with a no-speech probability above its threshold is silence:
        // no fallback. At the threshold it is not silence.
        {"silent: no-speech just above", {}, above(average), {}, below(noSpeech), 0.0f},
        {"no-speech at its threshold", {}, above(average), {}, noSpeech, 0.2f},
        // Silence needs the low average too: a repetitive pass still falls back.
        {"no-speech above but the average stands", below(ratio), average, {}, below(noSpeech), 0.2f},
    };
    for (const Case &c : cases) {
        WhisperOptions options = base;
        options.compressionRatioThreshold = c.ratio;
        options.logProbThreshold = c.logProb;
        options.firstTokenLogProbThreshold = c.firstLogProb;
        options.noSpeechThreshold = c.noSpeech;
        const WhisperResult r = tiny.engine->decodeWindow(samples.data(), samples.size(), options);
        ASSERT_FALSE(r.segments.empty()) << c.name;
        EXPECT_FLOAT_EQ(r.segments.front().temperature, c.temperature) << c.name;
    }
}

TEST(WhisperDecoding, NoSegmentStartsInTheClippedEndOfAFullWindow)
{
    // The tiny model's window is 1 s. In a full window the first time may be at
    // most the window less the clip time; a shorter window, or a clip time not
    // under the audio, leaves the times as they are without a clip (clip 0).
    TinyEngine tiny;
    struct Case { const char *name; std::size_t samples; double clip; double latestStart; bool asUnclipped; };
    const std::vector<Case> cases{
        {"full window, clip 0.98", 16000, 0.98, 0.02, false},
        {"full window, clip 0.9", 16000, 0.9, 0.1, false},
        {"full window, clip 0.999: only the first time", 16000, 0.999, 0.0, false},
        {"0.99 s, clip 0.98: not a full window", 15840, 0.98, 0.99, true},
        {"full window, clip 1.0: not under the audio", 16000, 1.0, 1.0, true},
    };
    std::size_t segments = 0, clippedAway = 0;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const auto audio = noise(16000, seed);
        for (const Case &c : cases) {
            WhisperOptions options;
            options.sampleLength = 20;
            options.language = "ru";
            options.wordTimestamps = false;
            options.temperatureFallbacks = 0;
            options.windowClipTime = c.clip;
            const WhisperResult r = tiny.engine->decodeWindow(audio.data(), c.samples, options);
            options.windowClipTime = 0;
            const WhisperResult unclipped = tiny.engine->decodeWindow(audio.data(), c.samples, options);
            ASSERT_FALSE(r.segments.empty()) << c.name << " seed " << seed;
            EXPECT_LE(r.segments.front().start, c.latestStart + 1e-4) << c.name << " seed " << seed;
            segments += r.segments.size();
            if (!unclipped.segments.empty() && unclipped.segments.front().start > c.latestStart + 1e-4)
                ++clippedAway;
            if (c.asUnclipped) {
                ASSERT_EQ(r.segments.size(), unclipped.segments.size()) << c.name << " seed " << seed;
                for (std::size_t i = 0; i < r.segments.size(); ++i)
                    EXPECT_EQ(r.segments[i].tokens, unclipped.segments[i].tokens) << c.name << " seed " << seed;
            }
        }
    }
    EXPECT_GT(segments, 0u);
    EXPECT_GT(clippedAway, 0u) << "some unclipped pass starts late, so the clip had work to do";
}

TEST(WhisperDecoding, SamplingFollowsTheSoftmaxAtEachTemperatureAmongTheTopK)
{
    // Logits −2, 0, −3, −1 (and a suppressed −∞). The draw weights are
    // e^((l − 0) / T) among the k largest. At T = 1: e^−2, 1, e^−3, e^−1 over
    // 1.5530 give 0.0871, 0.6439, 0.0321, 0.2369; at T = 0.5: e^−4, 1, e^−6, e^−2
    // over 1.1561 give 0.0158, 0.8650, 0.0021, 0.1171. With k = 2 only tokens 1
    // and 3 remain: 1 and e^−1 over 1.3679 (0.7311, 0.2689) at T = 1, 1 and e^−2
    // over 1.1353 (0.8808, 0.1192) at T = 0.5. With k = 3 at T = 1, token 2 is
    // cut: over 1.5032, 0.0900, 0.6652, 0, 0.2447. k = 5 reaches the −∞, which
    // weighs nothing. At T = 0 the largest is taken every time.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> logits{-2.f, 0.f, -3.f, -1.f, -inf};
    struct Case { float temperature; int k; std::array<double, 5> p; };
    const Case cases[] = {
        {1.0f, 5, {0.0871, 0.6439, 0.0321, 0.2369, 0}},
        {1.0f, 4, {0.0871, 0.6439, 0.0321, 0.2369, 0}},
        {0.5f, 5, {0.0158, 0.8650, 0.0021, 0.1171, 0}},
        {1.0f, 3, {0.0900, 0.6652, 0, 0.2447, 0}},
        {1.0f, 2, {0, 0.7311, 0, 0.2689, 0}},
        {0.5f, 2, {0, 0.8808, 0, 0.1192, 0}},
        {1.0f, 1, {0, 1, 0, 0, 0}},
        {0.0f, 5, {0, 1, 0, 0, 0}},
    };
    constexpr int kDraws = 20000;
    std::mt19937 rng(31);
    int drawn = 0;
    for (const Case &c : cases) {
        std::array<int, 5> seen{};
        for (int i = 0; i < kDraws; ++i) {
            const int t = sampleTopK(logits, c.k, c.temperature, rng);
            ASSERT_GE(t, 0);
            ASSERT_LT(t, 5);
            ++seen[std::size_t(t)];
            ++drawn;
        }
        for (std::size_t t = 0; t < 5; ++t) {
            if (c.p[t] == 0)
                EXPECT_EQ(seen[t], 0) << "T " << c.temperature << " k " << c.k << " token " << t << " is never drawn";
            else
                EXPECT_NEAR(double(seen[t]) / kDraws, c.p[t], 0.012) << "T " << c.temperature << " k " << c.k << " token " << t;
        }
    }
    EXPECT_EQ(drawn, kDraws * int(std::size(cases)));
}
