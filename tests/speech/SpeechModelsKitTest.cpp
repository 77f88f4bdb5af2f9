#include "speech/SpeechModels.h"
#include "speech/WhisperTranscription.h"

#include "TinyWhisper.h"
#include "cloud/NetStatus.h"
#include "hub/TestHub.h"
#include "platform/media/WavFile.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcorotask.h>

#include <cmath>

namespace dunmar {
namespace {

using Kind = SpeechModelState::Kind;
const QString kRepo = QString::fromLatin1(SpeechModels::kWhisperRepository);

// A tiny generated Whisper in the published layout, served by the test hub.
class SpeechModelsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        client.setSslConfiguration(server.clientConfiguration());
        QTemporaryDir generated;
        nn::test::writeTinyWhisper(generated.path().toStdString(), {});
        for (const QString &name : QDir(generated.path()).entryList(QDir::Files))
            server.addFile(kRepo, name, test::readFile(generated.filePath(name)));
        gate.update(true, true);
        models.setHubBase(server.url());
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite settings{QStringLiteral("speech-kit-test"), home.path() + "/speech-kit-test.json"};
    test::TestHub server;
    ModelHub client;
    WiFiGate gate{false};
    SpeechModels models{&settings, &client, &gate};
};

TEST_F(SpeechModelsKitTest, ADownloadedModelLoadsAndTranscribesAWavIntoTimedWords)
{
    QCoro::waitFor(models.ensureWhisper(false));
    ASSERT_EQ(models.whisper().kind, Kind::Ready) << models.whisper().message.toStdString();
    const LoadedKit kit = QCoro::waitFor(models.loadedKit());
    ASSERT_TRUE(kit.engine) << kit.error.toStdString();
    EXPECT_EQ(models.kit(), kit.engine);
    EXPECT_EQ(QCoro::waitFor(models.loadedKit()).engine, kit.engine); // loaded once

    // Two seconds of a tone: the random weights say something; every word
    // that comes out has its times inside the recording.
    std::vector<float> samples(32000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * float(std::sin(2 * 3.14159265 * 220 * double(i) / 16000));
    const QString path = home.path() + "/tone.wav";
    {
        WavWriter writer(path);
        ASSERT_TRUE(writer.append(samples.data(), qsizetype(samples.size())));
    }
    speech::TranscriptionRequest request;
    request.path = path;
    request.duration = 2.0;
    const QList<speech::Word> words = speech::transcribeRecording(*kit.engine, request);
    EXPECT_FALSE(words.isEmpty());
    for (const speech::Word &w : words) {
        EXPECT_GE(w.start, 0.0);
        EXPECT_LE(w.start, w.end);
        EXPECT_LE(w.end, 2.0 + 1e-3);
    }
    models.releaseKit();
    EXPECT_FALSE(models.kit());
}

TEST_F(SpeechModelsKitTest, TheWarmUpRunsOnceAndReleasesTheEngine)
{
    QCoro::waitFor(models.warmUp()); // not ready yet: nothing
    EXPECT_FALSE(settings.boolValue(SpeechModels::kWarmKey).value_or(false));
    QCoro::waitFor(models.ensureWhisper(false));
    ASSERT_EQ(models.whisper().kind, Kind::Ready);
    QCoro::waitFor(models.warmUp());
    EXPECT_EQ(settings.boolValue(SpeechModels::kWarmKey), true);
    EXPECT_FALSE(models.kit());
}

TEST_F(SpeechModelsKitTest, ABrokenModelFailsToLoadAndTheWarmUpTriesAgainNextTime)
{
    QCoro::waitFor(models.ensureWhisper(false));
    ASSERT_EQ(models.whisper().kind, Kind::Ready);
    const QString weights = SpeechModels::whisperModelFolder() + "/model.safetensors";
    test::writeFile(weights, QByteArray(int(QFileInfo(weights).size()), 'x'));
    const LoadedKit kit = QCoro::waitFor(models.loadedKit());
    EXPECT_FALSE(kit.engine);
    EXPECT_FALSE(kit.error.isEmpty());
    EXPECT_FALSE(models.kit());
    QCoro::waitFor(models.warmUp());
    EXPECT_FALSE(settings.boolValue(SpeechModels::kWarmKey).value_or(false));
}

} // namespace
} // namespace dunmar
