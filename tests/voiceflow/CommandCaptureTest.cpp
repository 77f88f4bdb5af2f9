// The command listener on the real microphone: CommandSpeech capturing the
// default input of a sound server the test starts itself.
#include "FixtureWhisper.h"
#include "SoundServer.h"

#include "kit/CommandListener.h"
#include "platform/media/WavFile.h"
#include "platform/SettingsSuite.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"
#include "voiceflow/CommandSpeech.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dunmar;

namespace {

test::SoundServer *server = nullptr;

// A live engine that hears no words: only the level is under test here.
class Deaf final : public LiveEngine
{
public:
    void start() override {}
    void feed(const float *, qsizetype) override {}
    QCoro::Task<> finish() override { co_return; }
    void cancel() override {}
};

LiveSpeech::Factory deafEngines(bool)
{
    return [](QStringList) -> QCoro::Task<std::unique_ptr<LiveEngine>> { co_return std::make_unique<Deaf>(); };
}

class CommandCapture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = &test::SoundServer::shared(); }
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << "pulseaudio did not start";
        listener.onFinish = [this](const QString &) { ++finished; };
    }

    void listen()
    {
        listener.begin({});
        ASSERT_TRUE(test::waitFor([&] { return listener.listening(); }, 10000)) << listener.error().toStdString();
    }

    // The listener's level every few milliseconds for `ms`, or until `done`.
    std::vector<double> watch(int ms, const std::function<bool()> &done = {})
    {
        std::vector<double> seen;
        QElapsedTimer clock;
        clock.start();
        test::waitFor([&] {
            seen.push_back(listener.level());
            return clock.elapsed() >= ms || (done && done());
        }, ms + 1000);
        return seen;
    }

    // Plays a file into the virtual output the default input hears.
    void play(QProcess &player, const QString &file)
    {
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=virt"), file});
        ASSERT_TRUE(player.waitForStarted(5000));
    }

    std::shared_ptr<CommandSpeech> speech = std::make_shared<CommandSpeech>([] { return true; }, deafEngines);
    CommandListener listener{speech};
    int finished = 0;
};

TEST_F(CommandCapture, TheLevelFollowsSilenceAndAToneAndIsZeroAfterStop)
{
    // 500 Hz at 16 kHz: 32 samples a period, so every 1024 frames hold whole
    // periods and read the sine's RMS, 0.05 / √2; twelve times that is 0.4243.
    const QString tone = server->dir() + "/tone.wav";
    {
        std::vector<float> samples(2 * 16000);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.05f * float(std::sin(2 * M_PI * 500.0 * double(i) / 16000.0));
        WavWriter w(tone);
        ASSERT_TRUE(w.isOpen());
        w.append(samples.data(), qsizetype(samples.size()));
    }
    ASSERT_NO_FATAL_FAILURE(listen());

    // Silence: the virtual output plays nothing.
    const std::vector<double> quiet = watch(1000);
    EXPECT_LT(*std::max_element(quiet.begin(), quiet.end()), 0.01);

    QProcess player;
    play(player, tone);
    const std::vector<double> during = watch(10000, [&] { return player.state() == QProcess::NotRunning; });
    ASSERT_EQ(player.exitCode(), 0);
    // Only the buffers at the tone's two edges hold part of it.
    const double expected = 12 * 0.05 / std::sqrt(2.0);
    const auto heard = std::count_if(during.begin(), during.end(), [](double v) { return v > 0.01; });
    const auto near = std::count_if(during.begin(), during.end(), [&](double v) { return std::fabs(v - expected) < 0.02; });
    ASSERT_GT(heard, 0) << "the tone never reached the level";
    EXPECT_GT(double(near), 0.8 * double(heard)) << "the tone reads " << expected;
    EXPECT_LT(*std::max_element(during.begin(), during.end()), expected + 0.02);

    // After the tone the input falls silent again.
    EXPECT_TRUE(test::waitFor([&] { return listener.level() < 0.01; }, 3000)) << listener.level();
    listener.stop();
    EXPECT_EQ(listener.level(), 0.0);
    EXPECT_EQ(speech->capture(), nullptr);
    EXPECT_EQ(finished, 0);
}

TEST_F(CommandCapture, SpeechMovesTheLevelUntilStop)
{
    const QString spoken = server->dir() + "/command.wav";
    ASSERT_TRUE(server->speak(QStringLiteral("ru"), QString::fromUtf8("Напомни завтра в десять позвонить в банк"), spoken));
    ASSERT_NO_FATAL_FAILURE(listen());
    QProcess player;
    play(player, spoken);
    const std::vector<double> during =
        watch(10000, [&] { return listener.level() > 0.1 || player.state() == QProcess::NotRunning; });
    EXPECT_GT(*std::max_element(during.begin(), during.end()), 0.1) << "the phrase moved the level";

    // Stopped while the phrase plays on: 0 at once and from then on.
    listener.stop();
    EXPECT_EQ(listener.level(), 0.0);
    const std::vector<double> after = watch(600);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0.0);
    EXPECT_EQ(speech->capture(), nullptr);
    player.waitForFinished(10000);
}

TEST_F(CommandCapture, ASpokenCommandIsHeardOnTheSpeechModelRunAfterRun)
{
    // The fixture model writes its sentence for each stretch of speech that
    // live recognition confirms (about a second), so the phrase is said fast.
    test::ScopedHome home;
    const QString folder = SpeechModels::whisperModelFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sentence = QString::fromUtf8("Напомни завтра в десять позвонить в банк");
    nn::test::writeFixtureWhisper(folder.toStdString(), sentence.toStdString());
    QFile marker(folder + QLatin1Char('/') + QLatin1String(SpeechModels::kMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    SettingsSuite suite(QStringLiteral("command-capture-test"), home.path() + QStringLiteral("/command-capture-test.json"));
    SpeechModels models(&suite, nullptr, nullptr);
    ASSERT_EQ(models.whisper().kind, SpeechModelState::Kind::Ready);

    const QString spoken = server->dir() + "/fast.wav";
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {"-v", "ru", "-s", "600", "-w", spoken, sentence});
    ASSERT_TRUE(espeak.waitForFinished(30000) && espeak.exitCode() == 0);

    CommandListener ear(CommandSpeech::forModels(&models));
    QStringList heard;
    ear.onFinish = [&](const QString &text) { heard << text; };
    for (int run = 1; run <= 2; ++run) {
        ear.begin({});
        ASSERT_TRUE(test::waitFor([&] { return ear.listening(); }, 10000)) << ear.error().toStdString();
        watch(1000);
        QProcess player;
        play(player, spoken);
        ASSERT_TRUE(test::waitFor([&] { return heard.size() == run; }, 15000)) << "run " << run;
        EXPECT_EQ(heard.back(), sentence) << "run " << run;
        player.waitForFinished(5000);
    }
}

} // namespace
