#include "TinyWhisper.h"

#include "platform/media/WavFile.h"
#include "platform/nn/Tokenizer.h"
#include "speech/WhisperTranscription.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dunmar;
using namespace dunmar::speech;
using namespace dunmar::nn::test;

namespace {

QList<Word> wordsOf(const QStringList &texts)
{
    QList<Word> out;
    for (qsizetype i = 0; i < texts.size(); ++i)
        out << Word{texts[i], double(i), double(i) + 0.5, std::nullopt};
    return out;
}

QStringList textsOf(const QList<Word> &words)
{
    QStringList out;
    for (const Word &w : words)
        out << w.text;
    return out;
}

QVector<float> constant(qsizetype n, float v)
{
    return QVector<float>(n, v);
}

// The gain applied to the first sample of frame f of a constant stretch.
double gainAt(const QVector<float> &in, const QVector<float> &out, qsizetype f)
{
    return std::atanh(double(out[f * 320])) / double(in[f * 320]);
}

nn::WhisperSegment segment(const char *text, float noSpeech = 0.1f, float avgLogProb = -0.3f)
{
    nn::WhisperSegment s;
    s.text = text;
    s.noSpeechProb = noSpeech;
    s.avgLogProb = avgLogProb;
    return s;
}

} // namespace

TEST(SpeechLoudness, ShortInputIsReturnedAsItIs)
{
    const QVector<float> short_ = constant(3519, 0.5f);
    EXPECT_EQ(levelSpeechLoudness(short_), short_);
    // 3520 samples are 11 frames: all of them pass through tanh (at gain 1: a constant
    // 0.01 is its own noise floor, so it never counts as speech).
    const QVector<float> out = levelSpeechLoudness(constant(3520, 0.01f));
    ASSERT_EQ(out.size(), 3520);
    for (float v : out)
        EXPECT_FLOAT_EQ(v, std::tanh(0.01f));
}

TEST(SpeechLoudness, QuietSpeechRisesSlowlyAndFallsFast)
{
    // 30 frames at the floor 0.0005, 200 of speech at 0.0063, then 20 loud frames at 0.063.
    QVector<float> in = constant(30 * 320, 0.0005f);
    in += constant(200 * 320, 0.0063f);
    in += constant(20 * 320, 0.063f);
    in += constant(100, 0.063f); // a tail outside any frame
    const QVector<float> out = levelSpeechLoudness(in);
    ASSERT_EQ(out.size(), in.size());
    // Quiet frames stay at gain 1.
    EXPECT_NEAR(gainAt(in, out, 10), 1.0, 1e-3);
    // Frame 30: the trailing mean (14 × 0.0005 + 0.0063) / 15 = 0.00089 is below the
    // speech threshold 2.5 × 0.0005, so the gain stays 1. Frame 31: the mean 0.00127 is
    // above it, the target 0.063 / 0.00127 is clamped to 16 and the gain rises 8 % of
    // the way: 1 + 0.08 × 15 = 2.2.
    EXPECT_NEAR(gainAt(in, out, 30), 1.0, 1e-3);
    EXPECT_NEAR(gainAt(in, out, 31), 2.2, 1e-3);
    // Once the mean is 0.0063 the target is 0.063 / 0.0063 = 10, reached over many frames.
    EXPECT_NEAR(gainAt(in, out, 229), 10.0, 0.05);
    // On the jump the trailing mean of 15 frames is (14 × 0.0063 + 0.063) / 15 = 0.01008,
    // target 6.25: the gain falls half the distance in one frame.
    const double before = gainAt(in, out, 229);
    EXPECT_NEAR(gainAt(in, out, 230), (before + 0.063 / ((14 * 0.0063 + 0.063) / 15)) / 2, 1e-3);
    // Within a frame the gain moves linearly towards the next frame's.
    const double mid = std::atanh(double(out[229 * 320 + 160])) / double(in[229 * 320 + 160]);
    EXPECT_NEAR(mid, (before + gainAt(in, out, 230)) / 2, 1e-3);
    // The tail keeps its input values.
    EXPECT_EQ(out.back(), in.back());
}

TEST(SpeechRepeats, LoopsCollapseToTheirFirstCopy)
{
    struct Case { const char *name; QStringList in; QStringList out; };
    const std::vector<Case> cases{
        {"two-word loop", {"раз", "два", "раз", "два", "раз", "два", "три"}, {"раз", "два", "три"}},
        {"two copies stay", {"да", "да"}, {"да", "да"}},
        {"shortest phrase wins", {"да", "да", "да", "да"}, {"да"}},
        {"case and punctuation", {"Я", "сказал,", "я", "сказал.", "Я", "СКАЗАЛ!"}, {"Я", "сказал,"}},
        {"no letters", {"!!!", "!!!", "!!!"}, {"!!!", "!!!", "!!!"}},
        {"digits do not count", {"1", "2", "3"}, {"1", "2", "3"}},
        {"loop in the middle", {"ну", "и", "и", "и", "вот"}, {"ну", "и", "вот"}},
        {"four-word loop", {"a", "b", "c", "d", "a", "b", "c", "d", "a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"empty", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textsOf(dropRepeatLoops(wordsOf(c.in))), c.out) << c.name;
    // The kept copy keeps its own times.
    const QList<Word> kept = dropRepeatLoops(wordsOf({"x", "да", "да", "да"}));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].start, 1.0);
    EXPECT_EQ(kept[1].end, 1.5);
}

TEST(SpeechPrompt, TheVocabularyWrittenBackIsDropped)
{
    const QString prompt = QStringLiteral(" Борис, встречу, заметку, совещание, напомни, поручи.");
    struct Case { const char *name; QStringList in; QStringList out; };
    const std::vector<Case> cases{
        {"echo before the speech", {"Борис,", "встречу,", "заметку,", "совещание,", "напомни,", "поручи.", "Напомни", "завтра"},
         {"Напомни", "завтра"}},
        {"three in a row, in the middle", {"ну", "заметку", "совещание", "напомни", "вот"}, {"ну", "вот"}},
        {"two in the prompt's order stay", {"напомни", "поручи", "Борису"}, {"напомни", "поручи", "Борису"}},
        {"three out of order stay", {"поручи", "Борис", "встречу"}, {"поручи", "Борис", "встречу"}},
        {"no prompt words", {"позвонить", "Ивану"}, {"позвонить", "Ивану"}},
        {"empty", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textsOf(dropPromptEcho(wordsOf(c.in), prompt)), c.out) << c.name;
    // A prompt of fewer than three words never drops anything.
    EXPECT_EQ(textsOf(dropPromptEcho(wordsOf({"Борис", "Борис", "Борис"}), QStringLiteral(" Борис."))),
              QStringList({"Борис", "Борис", "Борис"}));
}

TEST(SpeechSegments, FilterDropsWhatCarriesNoSpeech)
{
    struct Case { const char *name; nn::WhisperSegment segment; bool kept; };
    const std::vector<Case> cases{
        {"bracketed note", segment("[Музыка]"), false},
        {"language token", segment("<|ru|>"), false},
        {"tokens and notes", segment(" <|0.00|> [смех]  <|2.00|>\n"), false},
        {"credit phrase", segment("Продолжение следует..."), false},
        {"credit inside", segment(" Спасибо за   просмотр!"), false},
        {"subtitle author", segment("Субтитры сделал DimaTorzok"), false},
        {"author alone", segment(" Спасибо DimaTorzok"), false},
        {"subtitle site", segment("Редактор: AMARA.ORG"), false},
        {"speech", segment(" Привет, как дела?"), true},
        {"likely silence", segment(" Привет", 0.9f, -0.8f), false},
        {"silent but confident", segment(" Привет", 0.9f, -0.5f), true},
        {"unsure but not silent", segment(" Привет", 0.5f, -2.0f), true},
        {"exactly at the limits", segment(" Привет", 0.6f, -0.7f), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keepSegment(c.segment), c.kept) << c.name;
}

TEST(SpeechPrompt, VocabularyBecomesPromptTokens)
{
    auto tokenizer = nn::Tokenizer::fromJson(tinyWhisperTokenizerJson(), "tokenizer.json");
    const nn::WhisperTokens tokens = nn::WhisperTokens::of(*tokenizer);
    EXPECT_TRUE(vocabularyPrompt(tokenizer.get(), tokens, {}).empty());
    EXPECT_TRUE(vocabularyPrompt(nullptr, tokens, {QStringLiteral("договор")}).empty());
    // " договор, спринт.": byte tokens (ids are the bytes) except "д", merged as 259.
    const std::vector<int> expected{' ', 259, 0xd0, 0xbe, 0xd0, 0xb3, 0xd0, 0xbe, 0xd0, 0xb2, 0xd0, 0xbe, 0xd1, 0x80, ',',
                                    ' ', 0xd1, 0x81, 0xd0, 0xbf, 0xd1, 0x80, 0xd0, 0xb8, 0xd0, 0xbd, 0xd1, 0x82, '.'};
    EXPECT_EQ(vocabularyPrompt(tokenizer.get(), tokens, {QStringLiteral("договор"), QStringLiteral("спринт")}), expected);
    // A special token written in a word is left out.
    EXPECT_EQ(vocabularyPrompt(tokenizer.get(), tokens, {QStringLiteral("<|ru|>")}), (std::vector<int>{' ', '.'}));
    // 300 words of four bytes and a separator: cut to the first 120 tokens.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("w%1").arg(i % 10);
    const std::vector<int> cut = vocabularyPrompt(tokenizer.get(), tokens, many);
    ASSERT_EQ(cut.size(), 120u);
    EXPECT_EQ((std::vector<int>(cut.begin(), cut.begin() + 6)), (std::vector<int>{' ', 'w', '0', ',', ' ', 'w'}));
}

TEST(SpeechProgress, PercentOfTheDuration)
{
    struct Case { double next, duration; int percent; };
    const std::vector<Case> cases{{120, 121, 99}, {240, 121, 100}, {120, 600, 20}, {120, 0, 100}, {120, 1, 100},
                                  {360, 1000, 36}};
    for (const auto &c : cases)
        EXPECT_EQ(transcriptionPercent(c.next, c.duration), c.percent) << c.next << " of " << c.duration;
}

class SpeechTranscriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TinyWhisperSpec spec;
        spec.seed = 4;
        writeTinyWhisper(dir.path().toStdString(), spec);
        engine = nn::WhisperEngine::openFolder(dir.path().toStdString());
    }
    static QVector<float> speechLike(qsizetype n)
    {
        QVector<float> s(n);
        for (qsizetype i = 0; i < n; ++i)
            s[i] = float(0.2 * std::sin(2 * std::numbers::pi * 220 * double(i) / 16000) * (1 + std::sin(double(i) / 900)));
        return s;
    }
    QTemporaryDir dir;
    std::unique_ptr<nn::WhisperEngine> engine;
};

TEST_F(SpeechTranscriptionTest, OptionsFollowTheTable)
{
    const nn::WhisperOptions ru = whisperOptions(*engine, {}, false);
    EXPECT_EQ(ru.language, "ru");
    EXPECT_FALSE(ru.translate);
    EXPECT_EQ(ru.temperature, 0.0f);
    EXPECT_EQ(ru.temperatureFallbacks, 5);
    EXPECT_FLOAT_EQ(ru.temperatureIncrement, 0.2f);
    EXPECT_EQ(ru.sampleLength, 224);
    EXPECT_EQ(ru.topK, 5);
    EXPECT_TRUE(ru.timestamps && ru.wordTimestamps && ru.usePrefillPrompt && ru.skipSpecialTokens);
    EXPECT_FALSE(ru.suppressBlank);
    EXPECT_TRUE(ru.promptTokens.empty());
    EXPECT_FLOAT_EQ(*ru.compressionRatioThreshold, 2.4f);
    EXPECT_FLOAT_EQ(*ru.logProbThreshold, -1.0f);
    EXPECT_FLOAT_EQ(*ru.firstTokenLogProbThreshold, -1.5f);
    EXPECT_FLOAT_EQ(*ru.noSpeechThreshold, 0.6f);
    EXPECT_EQ(ru.concurrentWorkers, 2);
    EXPECT_DOUBLE_EQ(ru.windowClipTime, 1.0);
    EXPECT_EQ(whisperOptions(*engine, {QStringLiteral("спринт")}, true).language, "en");
    EXPECT_FALSE(whisperOptions(*engine, {QStringLiteral("спринт")}, true).promptTokens.empty());
}

TEST_F(SpeechTranscriptionTest, WindowsOfTwoMinutesOnTheFileTimeline)
{
    struct Case { const char *name; double duration; qsizetype secondWindow; QList<double> starts; QList<int> percents; };
    const std::vector<Case> cases{
        // 121 s: two windows; the second (16000 samples) is transcribed.
        {"121 s", 121, 16000, {0, 120}, {99, 100}},
        // Unknown duration: only the first window, whatever the file holds.
        {"duration 0", 0, 16000, {0}, {100}},
        // A second window of 7999 samples is skipped, its progress still reported.
        {"short tail", 121, 7999, {0, 120}, {99, 100}},
    };
    for (const auto &c : cases) {
        QList<double> starts;
        QList<int> percents;
        const SampleReader reader = [&](const QString &, double length, double start) {
            EXPECT_EQ(length, 120.0);
            starts << start;
            return start == 0 ? speechLike(4000) : speechLike(c.secondWindow);
        };
        const QList<Word> words = transcribeRecording(*engine, {QStringLiteral("x.wav"), c.duration, {}, false}, reader,
                                                      nullptr, [&](int p) { percents << p; });
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_EQ(percents, c.percents) << c.name;
        ASSERT_TRUE(engine->voiceActivity().has_value());
        EXPECT_FLOAT_EQ(engine->voiceActivity()->threshold, 0.004f);
        for (const Word &w : words) {
            EXPECT_LE(w.start, w.end);
            EXPECT_FALSE(w.speaker.has_value());
        }
    }
}

TEST_F(SpeechTranscriptionTest, WordTimesOfLaterWindowsStartAtTheirWindow)
{
    const SampleReader reader = [&](const QString &, double, double start) {
        return start == 0 ? QVector<float>(4000, 0.0f) : speechLike(16000);
    };
    const QList<Word> words = transcribeRecording(*engine, {QStringLiteral("x.wav"), 121, {}, false}, reader);
    for (const Word &w : words) {
        EXPECT_GE(w.start, 120.0);
        EXPECT_LE(w.end, 121.0 + 1e-6);
    }
}

TEST_F(SpeechTranscriptionTest, CancellationStopsBeforeTheNextWindow)
{
    std::atomic<bool> cancel{true};
    int reads = 0;
    const SampleReader reader = [&](const QString &, double, double) { ++reads; return speechLike(16000); };
    EXPECT_THROW(transcribeRecording(*engine, {QStringLiteral("x.wav"), 121, {}, false}, reader, &cancel), TranscriptionCancelled);
    EXPECT_EQ(reads, 0);
}

TEST_F(SpeechTranscriptionTest, AMissingFileGivesNoWords)
{
    const QList<Word> words = transcribeRecording(*engine, {dir.filePath(QStringLiteral("missing.wav")), 10, {}, false});
    EXPECT_TRUE(words.isEmpty());
}

TEST_F(SpeechTranscriptionTest, AWavFileBecomesTimedWords)
{
    const QString path = dir.filePath(QStringLiteral("note.wav"));
    {
        WavWriter writer(path);
        ASSERT_TRUE(writer.isOpen());
        const QVector<float> samples = speechLike(24000);
        ASSERT_TRUE(writer.append(samples.constData(), samples.size()));
    }
    const QList<Word> words = transcribeRecording(*engine, {path, 1.5, {QStringLiteral("спринт")}, false});
    ASSERT_FALSE(words.isEmpty()) << "the tiny model says something over 1.5 s";
    double last = 0;
    for (const Word &w : words) {
        EXPECT_GE(w.start, last - 1e-6) << "words come in order";
        EXPECT_LE(w.start, w.end);
        EXPECT_LE(w.end, 1.5 + 1e-6);
        last = w.start;
    }
}

TEST(SpeechProgress, OnlyAnActiveFirstStepHearsOfIt)
{
    struct Steps : TranscriptionSteps
    {
        bool empty = false, active = true;
        QStringList details;
        int recomputed = 0;
        bool isEmpty() const override { return empty; }
        bool firstStepActive() const override { return active; }
        void setStepDetail(int index, const QString &detail) override { details << QStringLiteral("%1:%2").arg(index).arg(detail); }
        void stepProgress() override { ++recomputed; }
    };
    struct Case { const char *name; bool empty, active; QStringList details; int recomputed; };
    const std::vector<Case> cases{
        {"active", false, true, {QStringLiteral("0:37%")}, 1},
        {"no steps", true, true, {}, 0},
        {"first step waiting", false, false, {}, 0},
    };
    for (const auto &c : cases) {
        Steps steps;
        steps.empty = c.empty;
        steps.active = c.active;
        reportTranscriptionProgress(&steps, 37);
        EXPECT_EQ(steps.details, c.details) << c.name;
        EXPECT_EQ(steps.recomputed, c.recomputed) << c.name;
    }
    reportTranscriptionProgress(nullptr, 37); // the owner has gone: nothing happens
}
