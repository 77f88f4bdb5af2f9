#include "FixtureWhisper.h"

#include "platform/nn/Tokenizer.h"
#include "platform/nn/whisper/WhisperEngine.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

std::vector<float> tone(double seconds)
{
    std::vector<float> s(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 16000));
    return s;
}

std::vector<float> silence(double seconds)
{
    return std::vector<float>(std::size_t(seconds * 16000), 0.0f);
}

WhisperOptions russian()
{
    WhisperOptions o;
    o.language = "ru";
    return o;
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<WhisperEngine> engine;
    explicit Fixture(const std::string &sentence = kFixtureSentence)
    {
        writeFixtureWhisper(dir.path().toStdString(), sentence);
        engine = WhisperEngine::openFolder(dir.path().toStdString());
    }
};

std::vector<std::string> wordTexts(const WhisperSegment &s)
{
    std::vector<std::string> out;
    for (const auto &w : s.words)
        out.push_back(w.text);
    return out;
}

} // namespace

TEST(FixtureWhisper, WritesItsSentenceOverToneAndSilenceAsOneSegmentSpanningTheAudio)
{
    Fixture f;
    struct Case { const char *name; std::vector<float> audio; float end; };
    const Case cases[] = {
        {"tone 1 s", tone(1), 1.0f},
        {"silence 1 s", silence(1), 1.0f},
        {"tone 2.5 s", tone(2.5), 2.5f},
        {"silence 4 s", silence(4), 4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WhisperResult r = f.engine->decodeWindow(c.audio.data(), c.audio.size(), russian());
        ASSERT_EQ(r.segments.size(), 1u);
        const WhisperSegment &s = r.segments[0];
        EXPECT_EQ(s.text, " Напомни завтра в десять позвонить в банк");
        EXPECT_FLOAT_EQ(s.start, 0.0f);
        EXPECT_NEAR(s.end, c.end, 1e-4);
        EXPECT_EQ(wordTexts(s), (std::vector<std::string>{" Напомни", " завтра", " в", " десять", " позвонить", " в", " банк"}));
        EXPECT_EQ(s.temperature, 0.0f); // no fallback: greedy was sure
    }
}

TEST(FixtureWhisper, HearsTheSameWithAPromptWithoutTimestampsAndOneSentencePerWindow)
{
    Fixture f;
    const std::vector<float> audio = tone(2);
    WhisperOptions prompted = russian();
    prompted.promptTokens = f.engine->tokenizer().encode(" Сбер, Тинькофф.");
    EXPECT_EQ(f.engine->decodeWindow(audio.data(), audio.size(), prompted).text,
              " Напомни завтра в десять позвонить в банк");
    WhisperOptions untimed = russian();
    untimed.timestamps = false;
    EXPECT_EQ(f.engine->decodeWindow(audio.data(), audio.size(), untimed).text,
              " Напомни завтра в десять позвонить в банк");

    // 45 s: a full 30 s window, then the 15 s left.
    const std::vector<float> long_ = silence(45);
    const std::vector<WhisperResult> all = f.engine->transcribe(long_.data(), long_.size(), russian());
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(all[0].segments.size(), 2u);
    EXPECT_NEAR(all[0].segments[0].end, 30.0f, 1e-3);
    EXPECT_NEAR(all[0].segments[1].start, 30.0f, 1e-3);
    EXPECT_NEAR(all[0].segments[1].end, 45.0f, 1e-3);
    EXPECT_EQ(all[0].text, " Напомни завтра в десять позвонить в банк Напомни завтра в десять позвонить в банк");
}

TEST(FixtureWhisper, WritesTheSentenceItIsGivenRepeatedWordsIncluded)
{
    struct Case { std::string sentence; std::size_t words; };
    const Case cases[] = {
        {"Северсталь, ламинат и керамзит", 4},
        {"в в в", 3},        // whole, then " " + "в", then " \xd0" + "\xb2"
        {"ok", 1},
        {"да  нет", 2},      // a double space is one gap
    };
    const std::vector<float> audio = tone(1.5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sentence);
        Fixture f(c.sentence);
        const WhisperResult r = f.engine->decodeWindow(audio.data(), audio.size(), russian());
        ASSERT_EQ(r.segments.size(), 1u);
        std::string expected = " " + c.sentence;
        if (c.sentence == "да  нет")
            expected = " да нет";
        EXPECT_EQ(r.text, expected);
        EXPECT_EQ(r.segments[0].words.size(), c.words);
    }
}

TEST(FixtureWhisper, RefusesASentenceItCannotSpellAndStaysSmall)
{
    QTemporaryDir dir;
    // " a" has one place to split: its third copy has no spelling left.
    EXPECT_THROW(writeFixtureWhisper(dir.path().toStdString(), "a a a"), std::invalid_argument);
    EXPECT_THROW(writeFixtureWhisper(dir.path().toStdString(), "   "), std::invalid_argument);
    writeFixtureWhisper(dir.path().toStdString());
    const qint64 size = QFileInfo(dir.path() + "/model.safetensors").size();
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 1 << 20);
}
