#include "voiceflow/CommandSpeech.h"

#include "llm/Pending.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A live engine that keeps what it was fed and speaks when told.
class FedLive : public LiveEngine
{
public:
    std::vector<float> fed;
    bool cancelled = false;
    void start() override {}
    void feed(const float *samples, qsizetype count) override { fed.insert(fed.end(), samples, samples + count); }
    QCoro::Task<> finish() override { co_return; }
    void cancel() override { cancelled = true; }
    void update(const QStringList &confirmed, const QString &tail)
    {
        QList<LiveSegment> segments;
        for (const QString &w : confirmed)
            segments.append({0, 0, w});
        if (onUpdate)
            onUpdate(segments, tail);
    }
};

QAudioFormat floatMono16k()
{
    QAudioFormat f;
    f.setSampleRate(16000);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Float);
    return f;
}

void tap(AudioCapture *capture, const std::vector<float> &samples)
{
    capture->tap(reinterpret_cast<const char *>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

struct Fixture {
    ScopedVirtualClock clock;
    bool ready = true;
    bool english = false;
    QList<QStringList> prompts;
    QList<FedLive *> engines;
    Pending<bool> loaded; // the model finishes loading
    bool holdLoad = false;
    std::optional<AudioCapture::Failure> captureFails;
    CommandSpeech speech{[this] { return ready; },
                         [this](bool inEnglish) -> LiveSpeech::Factory {
                             english = inEnglish;
                             return [this](QStringList words) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
                                 prompts << words;
                                 if (holdLoad)
                                     co_await loaded;
                                 auto engine = std::make_unique<FedLive>();
                                 engines << engine.get();
                                 co_return engine;
                             };
                         },
                         [this](AudioCapture &capture) -> std::optional<AudioCapture::Failure> {
                             if (captureFails)
                                 return captureFails;
                             return capture.arm(std::nullopt, floatMono16k());
                         }};
    QList<CommandRecogniser::Result> results;
    QList<float> levels;

    QCoro::Task<> starting(quint64 token, QString locale, std::optional<std::optional<CommandRecogniser::Failure>> *answer)
    {
        const QStringList hints{u("Роман"), u("встречу")};
        *answer = co_await speech.start(token, locale, hints, [this](float v) { levels << v; },
                                        [this](const CommandRecogniser::Result &r) { results << r; });
    }
    std::optional<CommandRecogniser::Failure> start(quint64 token, const QString &locale = QStringLiteral("ru-RU"))
    {
        std::optional<std::optional<CommandRecogniser::Failure>> answer;
        starting(token, locale, &answer);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::nullopt);
    }
};

TEST(CommandSpeech, UnavailableUntilTheModelIsReadyAndBusyWhenTheMicrophoneFails)
{
    Fixture f;
    f.ready = false;
    EXPECT_FALSE(f.speech.available(QStringLiteral("ru-RU")));
    EXPECT_EQ(f.start(1), (CommandRecogniser::Failure{CommandRecogniser::Failure::Kind::Unavailable, {}}));
    f.ready = true;
    f.captureFails = AudioCapture::Failure::NoMicrophone;
    EXPECT_EQ(f.start(2), (CommandRecogniser::Failure{CommandRecogniser::Failure::Kind::Busy, u("Микрофон недоступен")}));
    EXPECT_TRUE(f.prompts.isEmpty());
}

TEST(CommandSpeech, HintsAreThePromptAndAudioWaitsWhileTheModelLoads)
{
    Fixture f;
    f.holdLoad = true;
    ASSERT_EQ(f.start(1, QStringLiteral("en-US")), std::nullopt);
    EXPECT_TRUE(f.english);
    EXPECT_EQ(f.prompts, (QList<QStringList>{{u("Роман"), u("встречу")}}));
    ASSERT_NE(f.speech.capture(), nullptr);
    tap(f.speech.capture(), std::vector<float>(600, 0.25f));
    tap(f.speech.capture(), std::vector<float>(600, -0.25f));
    EXPECT_TRUE(f.speech.loading(1));
    EXPECT_FALSE(f.speech.loading(2)) << "no such capture";
    f.loaded.resolve(true);
    ASSERT_TRUE(test::waitFor([&] { return !f.engines.isEmpty(); }));
    EXPECT_FALSE(f.speech.loading(1));
    tap(f.speech.capture(), std::vector<float>(100, 0.5f));
    const std::vector<float> &fed = f.engines[0]->fed;
    ASSERT_EQ(fed.size(), 1300u);
    EXPECT_FLOAT_EQ(fed[0], 0.25f);
    EXPECT_FLOAT_EQ(fed[600], -0.25f);
    EXPECT_FLOAT_EQ(fed[1200], 0.5f);
    // The first 1024 frames: rms 0.25, twelve times that capped at 1.
    ASSERT_TRUE(test::waitFor([&] { return !f.levels.isEmpty(); }));
    EXPECT_EQ(f.levels, QList<float>{1.0f});
}

TEST(CommandSpeech, AResultOnlyWhenTheWordsChanged)
{
    Fixture f;
    ASSERT_EQ(f.start(1), std::nullopt);
    ASSERT_TRUE(test::waitFor([&] { return !f.engines.isEmpty(); }));
    FedLive *live = f.engines[0];
    live->update({}, u("позвони"));
    live->update({}, u("позвони "));
    live->update({u("позвони")}, {});
    live->update({u("позвони")}, u("маме"));
    live->update({u("позвони"), u("маме")}, {});
    QStringList texts;
    for (const auto &r : f.results)
        texts << r.text.value_or(QStringLiteral("-"));
    EXPECT_EQ(texts, (QStringList{u("позвони"), u("позвони маме")}));
}

TEST(CommandSpeech, StoppingAnOvertakenTokenLeavesTheNewerCapture)
{
    Fixture f;
    ASSERT_EQ(f.start(1), std::nullopt);
    ASSERT_EQ(f.start(2), std::nullopt); // takes the microphone over
    ASSERT_TRUE(test::waitFor([&] { return f.engines.size() == 2; }));
    AudioCapture *second = f.speech.capture();
    f.speech.stop(1, true);
    EXPECT_EQ(f.speech.capture(), second);
    EXPECT_FALSE(f.engines[1]->cancelled);
    f.engines[1]->update({}, u("своё"));
    ASSERT_EQ(f.results.size(), 1);
    EXPECT_EQ(f.results[0].text, u("своё"));
    f.speech.stop(2, true);
    EXPECT_EQ(f.speech.capture(), nullptr);
}

} // namespace
