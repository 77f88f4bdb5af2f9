// A memory warning really lets go of a loaded speech engine: the fixture
// speech model loaded, the warning raised through MemoryWatch as the program
// wires it, the engine gone unless a recording on the test's own sound
// server uses it.
#include "InstalledFixtureModel.h"
#include "SoundServer.h"

#include "app/AppLifecycle.h"
#include "model/AppModel.h"
#include "platform/MemoryWatch.h"
#include "platform/SettingsSuite.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"
#include "voiceflow/VoiceFlow.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

constexpr qint64 kThresholdKiB = 1000;

class MemoryRelease : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = &test::SoundServer::shared(); }
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << "pulseaudio did not start";
        ASSERT_TRUE(test::installFixtureSpeechModel());
        standard.setValue("onboarded", true);
        model = std::make_unique<AppModel>(&standard, &group);
        lifecycle = std::make_unique<AppLifecycle>(model.get());
        // Polled once an hour: only the readings given here count.
        memory = std::make_unique<MemoryWatch>(nullptr, kThresholdKiB, 3'600'000);
        QObject::connect(memory.get(), &MemoryWatch::low, lifecycle.get(), &AppLifecycle::memoryWarning);
    }
    void TearDown() override
    {
        if (model && model->voice()->isBusy())
            model->voice()->cancel();
        memory.reset();
        lifecycle.reset();
        model.reset();
    }
    // Memory falls below the threshold once more: one warning.
    void warn()
    {
        memory->observe(kThresholdKiB * 2);
        memory->observe(kThresholdKiB - 1);
    }
    SpeechModels *models() const { return model->speechModels(); }

    static inline test::SoundServer *server = nullptr;
    test::ScopedHome home;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::unique_ptr<MemoryWatch> memory;
};

} // namespace

TEST_F(MemoryRelease, AWarningFreesAnIdleEngine)
{
    ASSERT_EQ(models()->whisper().kind, SpeechModelState::Kind::Ready);
    LoadedKit kit = QCoro::waitFor(models()->loadedKit());
    ASSERT_TRUE(kit.engine) << kit.error.toStdString();
    const std::weak_ptr<nn::WhisperEngine> loaded = kit.engine;
    EXPECT_EQ(models()->kit(), kit.engine);
    EXPECT_GE(loaded.use_count(), 2); // the models' own and this test's

    // Only the models hold it now: the warning's release destroys it.
    kit.engine.reset();
    warn();
    EXPECT_EQ(models()->kit(), nullptr);
    // Work the load queued may still hold a copy until the event loop turns.
    EXPECT_TRUE(test::waitFor([&] { return loaded.expired(); }, 2000)) << "the engine outlived the warning";

    // The next use loads a fresh one.
    const LoadedKit again = QCoro::waitFor(models()->loadedKit());
    EXPECT_TRUE(again.engine);
}

TEST_F(MemoryRelease, ARecordingKeepsItsEngineAndTheWarningAfterItFreesIt)
{
    ASSERT_EQ(models()->whisper().kind, SpeechModelState::Kind::Ready);
    VoiceFlow *flow = model->voice();
    QCoro::connect(flow->start(VoiceKind::Note), flow, [] {});
    // The live text is up once the engine is loaded for it.
    ASSERT_TRUE(test::waitFor([&] { return flow->isRecording() && flow->liveAvailable(); }, 60'000))
        << "recording " << flow->isRecording();
    const std::weak_ptr<nn::WhisperEngine> loaded = models()->kit();
    ASSERT_FALSE(loaded.expired());

    warn();
    EXPECT_TRUE(flow->isRecording());
    EXPECT_FALSE(loaded.expired());
    EXPECT_EQ(models()->kit(), loaded.lock()) << "released while recording";

    flow->cancel();
    ASSERT_TRUE(test::waitFor([&] { return !flow->isBusy(); }, 30'000));
    warn();
    EXPECT_EQ(models()->kit(), nullptr);
    // The live recognition lets go of its share once its last pass ends.
    EXPECT_TRUE(test::waitFor([&] { return loaded.expired(); }, 30'000)) << "the engine outlived the warning";
}
