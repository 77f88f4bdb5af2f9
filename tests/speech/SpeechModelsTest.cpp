#include "speech/SpeechModels.h"

#include "cloud/NetStatus.h"
#include "hub/TestHub.h"
#include "platform/media/WavFile.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include "TwoVoices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <qcorotask.h>

namespace dunmar {
namespace {

using Kind = SpeechModelState::Kind;
const QString kRepo = QString::fromLatin1(SpeechModels::kWhisperRepository);

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

QCoro::Task<> track(QCoro::Task<> task, bool &done)
{
    co_await std::move(task);
    done = true;
}

QString marker() { return SpeechModels::whisperModelFolder() + "/" + SpeechModels::kMarker; }

class SpeechModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        client.setSslConfiguration(server.clientConfiguration());
        // A small repository in the published layout.
        server.addFile(kRepo, "config.json", R"({"model_type":"whisper","d_model":8})");
        server.addFile(kRepo, "tokenizer.json", pattern(4000, 1));
        server.addFile(kRepo, "vocab.json", pattern(3000, 2));
        server.addFile(kRepo, "model.safetensors", pattern(200000, 3));
        server.addFile(kRepo, "README.md", "# whisper");
        gate.update(true, true);
    }

    std::unique_ptr<SpeechModels> make()
    {
        auto models = std::make_unique<SpeechModels>(&settings, &client, &gate);
        models->setHubBase(server.url());
        QObject::connect(models.get(), &SpeechModels::whisperChanged, [this, m = models.get()] { states.push_back(m->whisper()); });
        return models;
    }

    QByteArray onDisk(const QString &path) const { return test::readFile(SpeechModels::whisperModelFolder() + "/" + path); }
    bool sawFailed() const
    {
        return std::any_of(states.begin(), states.end(), [](const auto &s) { return s.kind == Kind::Failed; });
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite settings{QStringLiteral("speech-test"), home.path() + "/speech-test.json"};
    test::TestHub server;
    ModelHub client;
    WiFiGate gate{false};
    std::vector<SpeechModelState> states;
};

TEST_F(SpeechModelsTest, DownloadsThePublishedFilesIntoTheModelFolderAndMarksThemComplete)
{
    auto models = make();
    EXPECT_EQ(models->whisper().kind, Kind::Missing);
    QCoro::waitFor(models->ensureWhisper(false));
    ASSERT_EQ(models->whisper().kind, Kind::Ready) << models->whisper().message.toStdString();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), SpeechModelState::downloading(0));
    EXPECT_EQ(states[states.size() - 2], SpeechModelState::downloading(1.0));
    for (const char *path : {"config.json", "tokenizer.json", "vocab.json", "model.safetensors"})
        EXPECT_EQ(onDisk(path), server.file(kRepo, path)) << path;
    EXPECT_FALSE(QFile::exists(SpeechModels::whisperModelFolder() + "/README.md"));
    EXPECT_TRUE(QFile::exists(marker()));
    EXPECT_EQ(SpeechModels::whisperModelFolder(),
              home.path() + "/data/Dunmar/whisper/models/openai/whisper-large-v3-turbo/"
                            "openai_whisper-large-v3-v20240930_turbo_632MB");
    EXPECT_TRUE(QFile::exists(SpeechModels::folder("whisper") + "/CACHEDIR.TAG"));
    // The next start finds it installed.
    EXPECT_EQ(make()->whisper().kind, Kind::Ready);
}

TEST(SpeechModelsBackup, ATagThatDoesNotFitIsNotLeftHalfWritten)
{
    QTemporaryDir dir;
    const QString tag = dir.path() + "/CACHEDIR.TAG";
    {
        test::FileSizeLimit full(16);
        SpeechModels::excludeFromBackup(dir.path());
    }
    EXPECT_FALSE(QFile::exists(tag));
    SpeechModels::excludeFromBackup(dir.path()); // room again: written whole
    EXPECT_TRUE(test::readFile(tag).startsWith("Signature: 8a477f597d28d172789f06886806bc55\n"));
    EXPECT_TRUE(test::readFile(tag).endsWith("when needed.\n"));
}

TEST_F(SpeechModelsTest, AMarkerWithAPartMissingIsNotInstalled)
{
    for (const QString &missing : SpeechModels::whisperParts()) {
        QDir(SpeechModels::folder("whisper")).removeRecursively();
        QDir().mkpath(SpeechModels::whisperModelFolder());
        test::writeFile(marker(), {});
        for (const QString &part : SpeechModels::whisperParts())
            if (part != missing)
                test::writeFile(SpeechModels::whisperModelFolder() + "/" + part, "x");
        EXPECT_FALSE(SpeechModels::whisperInstalled()) << missing.toStdString();
        EXPECT_EQ(make()->whisper().kind, Kind::Missing) << missing.toStdString();
    }
}

TEST_F(SpeechModelsTest, ARepositoryWithoutAPartFailsAndIsNeverMarked)
{
    test::TestHub other;
    ASSERT_TRUE(other.start());
    other.addFile(kRepo, "config.json", "{}");
    other.addFile(kRepo, "model.safetensors", pattern(1000, 4)); // no tokenizer.json
    client.setSslConfiguration(other.clientConfiguration());
    auto models = make();
    models->setHubBase(other.url());
    QCoro::waitFor(models->ensureWhisper(false));
    EXPECT_EQ(models->whisper(), SpeechModelState::failed("Модель скачалась не полностью"));
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(SpeechModelsTest, ACutTransferFailsUnmarkedAndTheNextEnsureResumesWithARange)
{
    server.cutAt[kRepo + "/model.safetensors"] = 90000;
    auto models = make();
    QCoro::waitFor(models->ensureWhisper(false));
    ASSERT_EQ(models->whisper().kind, Kind::Failed);
    EXPECT_TRUE(models->whisper().message == "Нет интернета" || models->whisper().message == "Не скачалось");
    EXPECT_FALSE(QFile::exists(marker()));
    EXPECT_FALSE(SpeechModels::whisperInstalled());

    QCoro::waitFor(models->ensureWhisper(false));
    ASSERT_EQ(models->whisper().kind, Kind::Ready) << models->whisper().message.toStdString();
    ASSERT_NE(server.last("/resolve/main/model.safetensors"), nullptr);
    EXPECT_EQ(server.last("/resolve/main/model.safetensors")->range, "bytes=90000-");
    EXPECT_EQ(onDisk("model.safetensors"), server.file(kRepo, "model.safetensors"));
}

TEST_F(SpeechModelsTest, AHubThatDoesNotAnswerIsNoInternet)
{
    auto models = make();
    models->setHubBase(QUrl("https://127.0.0.1:1"));
    QCoro::waitFor(models->ensureWhisper(false));
    EXPECT_EQ(models->whisper(), SpeechModelState::failed("Нет интернета"));
    EXPECT_FALSE(QFile::exists(marker()));
}

TEST_F(SpeechModelsTest, AMeteredNetworkWaitsForWiFiWithoutTraffic)
{
    gate.update(false, true);
    auto models = make();
    bool done = false;
    auto task = track(models->ensureWhisper(false), done);
    EXPECT_EQ(models->whisper().kind, Kind::WaitingWiFi);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.log.empty());
    EXPECT_FALSE(done);
    gate.update(true, true);
    ASSERT_TRUE(test::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(models->whisper().kind, Kind::Ready);
    EXPECT_FALSE(sawFailed());
}

TEST_F(SpeechModelsTest, MobileDataAllowedWhileWaitingStartsAtOnceAndOneFetchServesBoth)
{
    gate.update(false, true);
    auto models = make();
    bool first = false, second = false;
    auto a = track(models->ensureWhisper(false), first);
    EXPECT_EQ(models->whisper().kind, Kind::WaitingWiFi);
    auto b = track(models->ensureWhisper(true), second);
    EXPECT_TRUE(models->cellularOK());
    ASSERT_TRUE(test::waitFor([&] { return first && second; }, 20000));
    EXPECT_EQ(models->whisper().kind, Kind::Ready);
    EXPECT_EQ(server.count("/tree/main"), 1);
    EXPECT_EQ(server.count("/resolve/main/model.safetensors"), 1);
    bool third = false;
    auto c = track(models->ensureWhisper(false), third);
    EXPECT_TRUE(third); // ready: nothing to do
    EXPECT_TRUE(models->cellularOK());
}

TEST_F(SpeechModelsTest, WiFiLostMidwayPausesWithoutFailingAndStartsAgainWhenItReturns)
{
    server.stall.insert(kRepo + "/model.safetensors");
    auto models = make();
    bool done = false;
    auto task = track(models->ensureWhisper(false), done);
    ASSERT_TRUE(test::waitFor([&] { return server.count("/resolve/main/model.safetensors") == 1; }, 20000));
    gate.update(false, true);
    ASSERT_TRUE(test::waitFor([&] { return models->whisper().kind == Kind::WaitingWiFi; }));
    EXPECT_FALSE(done);
    server.stall.clear();
    states.clear();
    gate.update(true, true);
    ASSERT_TRUE(test::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(models->whisper().kind, Kind::Ready);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), SpeechModelState::downloading(0));
    EXPECT_FALSE(sawFailed());
}

TEST_F(SpeechModelsTest, APauseKeepsThePartialFileAndTheResumeAsksForTheRest)
{
    // 20 000 bytes of the weights at once, then a byte a tick: under way
    // until the pause whatever the machine's speed.
    server.bytesPerSecond = 200000; // 20 000 bytes a tenth of a second
    server.throttleAfter[kRepo + "/model.safetensors"] = 20000;
    auto models = make();
    bool done = false;
    auto task = track(models->ensureWhisper(false), done);
    const QString part = SpeechModels::whisperModelFolder() + "/model.safetensors.part";
    // The weights come second in the listing's order: with the 36 bytes of
    // the configuration, 20 036 of the 207 036 bytes are past a twentieth.
    // Progress is reported on the clock, which the wait moves on.
    ASSERT_TRUE(test::waitFor([&] {
        clock->advance(100);
        return models->whisper().kind == Kind::Downloading && models->whisper().progress >= 0.05;
    }, 20000)) << models->whisper().progress;
    models->pauseWhisper();
    ASSERT_TRUE(test::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(models->whisper().kind, Kind::Paused);
    EXPECT_FALSE(sawFailed());
    const qint64 kept = QFileInfo(part).size();
    EXPECT_GE(kept, 20000);
    EXPECT_GE(models->whisper().progress, 0.05); // paused where it stood
    EXPECT_FALSE(QFile::exists(marker()));

    server.throttleAfter.clear();
    QCoro::waitFor(models->ensureWhisper(false));
    ASSERT_EQ(models->whisper().kind, Kind::Ready) << models->whisper().message.toStdString();
    EXPECT_EQ(server.last("/resolve/main/model.safetensors")->range, "bytes=" + QByteArray::number(kept) + "-");
    EXPECT_EQ(onDisk("model.safetensors"), server.file(kRepo, "model.safetensors"));
}

TEST_F(SpeechModelsTest, APauseWhileWaitingForWiFiEndsTheWaitWithoutTraffic)
{
    gate.update(false, true);
    auto models = make();
    bool done = false;
    auto task = track(models->ensureWhisper(false), done);
    ASSERT_EQ(models->whisper().kind, Kind::WaitingWiFi);
    models->pauseWhisper();
    ASSERT_TRUE(test::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(models->whisper(), SpeechModelState::paused(0));
    EXPECT_TRUE(server.log.empty());
    EXPECT_EQ(gate.waiterCount(), 0);
}

TEST_F(SpeechModelsTest, APauseWithNoDownloadChangesNothing)
{
    auto models = make();
    models->pauseWhisper();
    EXPECT_EQ(models->whisper().kind, Kind::Missing);
    QCoro::waitFor(models->ensureWhisper(false)); // a pause asked before does not stop a later start
    EXPECT_EQ(models->whisper().kind, Kind::Ready);
}

TEST(SpeechModelsRules, ProgressIsPublishedInSteps)
{
    struct Case { double previous, fraction; bool published; };
    for (const Case &c : {Case{0, 0.004, false}, Case{0, 0.009, false}, Case{0, 0.012, true},
                          Case{0.012, 0.021, false}, Case{0.012, 0.023, true}, Case{0.995, 1.0, true},
                          Case{1.0, 1.0, true}})
        EXPECT_EQ(SpeechModels::publishesProgress(c.previous, c.fraction), c.published) << c.previous << " " << c.fraction;
}

TEST(SpeechModelsRules, FailureTexts)
{
    struct Case { const char *reason; const char *text; };
    for (const Case &c : {Case{"The Internet connection appears to be offline.", "Нет интернета"},
                          Case{"offline", "Нет интернета"}, Case{"no Internet", "Нет интернета"},
                          Case{"lost connection", "Нет интернета"}, Case{"Connection refused", "Не скачалось"},
                          Case{"Связь с сервером модели прервалась", "Нет интернета"},
                          Case{"Сервер с моделью не отвечает", "Нет интернета"},
                          Case{"Файл модели больше, чем в списке: x", "Не скачалось"}, Case{"", "Не скачалось"}})
        EXPECT_EQ(SpeechModels::downloadFailureText(QString::fromUtf8(c.reason)), QString::fromUtf8(c.text)) << c.reason;
}

TEST_F(SpeechModelsTest, TheSpeakerSeparatorIsReadyOnceAndStaysReady)
{
    gate.update(false, true); // nothing to fetch, so nothing waits for Wi‑Fi
    auto models = make();
    EXPECT_EQ(models->voices().kind, Kind::Missing);
    QCoro::waitFor(models->ensureVoices(false));
    EXPECT_EQ(models->voices().kind, Kind::Ready);
    EXPECT_EQ(settings.boolValue(SpeechModels::kVoicesReadyKey), true);
    EXPECT_TRUE(QFileInfo(SpeechModels::folder("speakers")).isDir());
    EXPECT_EQ(make()->voices().kind, Kind::Ready);
}

class DiarizeTest : public SpeechModelsTest
{
protected:
    QString writeWav(const std::vector<float> &samples)
    {
        const QString path = home.path() + "/rec.wav";
        WavWriter writer(path);
        EXPECT_TRUE(writer.append(samples.data(), qsizetype(samples.size())));
        return path;
    }
};

TEST_F(DiarizeTest, ARecordingOfTwoVoicesGivesTheirTurns)
{
    const auto c = test::converse({test::kMaleVoice[0], test::kFemaleVoice[0]}, test::officeSentences(), 6);
    ASSERT_FALSE(c.samples.empty()) << "espeak-ng did not speak";
    auto models = make();
    const DiarizeResult result = QCoro::waitFor(models->diarize(writeWav(c.samples), c.seconds()));
    ASSERT_EQ(result.outcome, DiarizeResult::Outcome::Separated);
    const std::vector<SpeakerSpan> spans(result.spans.begin(), result.spans.end());
    EXPECT_LE(test::diarisationError(c.turns, spans, c.seconds()), 0.15);
    EXPECT_EQ(models->voices().kind, Kind::Ready);
    EXPECT_EQ(settings.boolValue(SpeechModels::kVoicesReadyKey), true);
}

TEST_F(DiarizeTest, NothingToSeparateStillSucceeds)
{
    struct Case { const char *name; std::optional<std::vector<float>> samples; double duration; };
    const std::vector<float> second(16000, 0.3f);
    for (const Case &c : {Case{"one second", second, 1.0}, Case{"duration 0", second, 0.0},
                          Case{"missing file", std::nullopt, 10.0}}) {
        settings.remove(SpeechModels::kVoicesReadyKey);
        auto models = make();
        const QString path = c.samples ? writeWav(*c.samples) : home.path() + "/absent.wav";
        const DiarizeResult result = QCoro::waitFor(models->diarize(path, c.duration));
        EXPECT_EQ(result.outcome, DiarizeResult::Outcome::Separated) << c.name;
        EXPECT_TRUE(result.spans.isEmpty()) << c.name;
        EXPECT_EQ(models->voices().kind, Kind::Ready) << c.name;
        EXPECT_EQ(settings.boolValue(SpeechModels::kVoicesReadyKey), true) << c.name;
    }
}

// 2450 s: two turns at 100 s and two at 2410 s. The second window's spans
// are placed from its start, 2400 s.
TEST_F(DiarizeTest, ALongRecordingIsSeparatedInWindowsOf2400Seconds)
{
    const auto c = test::converse({test::kMaleVoice[0], test::kFemaleVoice[0]}, test::officeSentences(), 2);
    ASSERT_FALSE(c.samples.empty());
    const QString path = home.path() + "/long.wav";
    {
        WavWriter writer(path);
        const std::vector<float> minute(16000 * 60, 0.f);
        const auto silence = [&](double seconds) {
            for (std::size_t left = std::size_t(seconds * 16000); left > 0;) {
                const std::size_t n = std::min(left, minute.size());
                ASSERT_TRUE(writer.append(minute.data(), qsizetype(n)));
                left -= n;
            }
        };
        silence(100);
        ASSERT_TRUE(writer.append(c.samples.data(), qsizetype(c.samples.size())));
        silence(2410 - 100 - c.seconds());
        ASSERT_TRUE(writer.append(c.samples.data(), qsizetype(c.samples.size())));
        silence(2450 - 2410 - c.seconds());
    }
    auto models = make();
    const DiarizeResult result = QCoro::waitFor(models->diarize(path, 2450));
    ASSERT_EQ(result.outcome, DiarizeResult::Outcome::Separated);
    int first = 0, second = 0;
    for (const SpeakerSpan &span : result.spans) {
        if (span.start < 2400) {
            ++first;
            EXPECT_GE(span.start, 100 - 0.05);
            EXPECT_LE(span.end, 100 + c.seconds() + 0.05);
        } else {
            ++second;
            EXPECT_GE(span.start, 2410 - 0.05);
            EXPECT_LE(span.end, 2410 + c.seconds() + 0.05);
        }
    }
    EXPECT_GE(first, 2);
    EXPECT_GE(second, 2);
}

TEST_F(SpeechModelsTest, PrepareFetchesWhisperFirstAndTheSeparatorAfterIt)
{
    gate.update(false, true);
    auto models = make();
    bool done = false;
    auto task = track(models->prepare(), done);
    EXPECT_EQ(models->whisper().kind, Kind::WaitingWiFi);
    EXPECT_EQ(models->voices().kind, Kind::Missing); // waits behind Whisper
    gate.update(true, true);
    ASSERT_TRUE(test::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(models->whisper().kind, Kind::Ready);
    EXPECT_EQ(models->voices().kind, Kind::Ready);
}

TEST_F(DiarizeTest, ACancelledCallGivesNoSpansAndChangesNothing)
{
    const auto c = test::converse({test::kMaleVoice[0], test::kFemaleVoice[0]}, test::officeSentences(), 2);
    ASSERT_FALSE(c.samples.empty());
    auto models = make();
    std::stop_source stop;
    stop.request_stop();
    const DiarizeResult result = QCoro::waitFor(models->diarize(writeWav(c.samples), c.seconds(), stop.get_token()));
    EXPECT_EQ(result.outcome, DiarizeResult::Outcome::Cancelled);
    EXPECT_TRUE(result.spans.isEmpty());
    EXPECT_EQ(models->voices().kind, Kind::Missing);
}

} // namespace
} // namespace dunmar
