#include "FixtureWhisper.h"
#include "TinyWhisper.h"

#include "platform/Clock.h"
#include "speech/WhisperLive.h"
#include "speech/WhisperTranscription.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dunmar;
using namespace dunmar::speech;

namespace {

QList<Word> pass(const QStringList &texts, double from = 0)
{
    QList<Word> out;
    for (qsizetype i = 0; i < texts.size(); ++i)
        out << Word{texts[i], from + double(i), from + double(i) + 0.8, std::nullopt};
    return out;
}

QStringList textsOf(const QList<Word> &words)
{
    QStringList out;
    for (const Word &w : words)
        out << w.text;
    return out;
}

} // namespace

TEST(LiveAgreement, WordsAreConfirmedWhenTwoPassesAgree)
{
    struct Step { QList<Word> hypothesis; QStringList confirmed; QStringList tentative; };
    struct Case { const char *name; std::vector<Step> steps; };
    const std::vector<Case> cases{
        {"first pass confirms nothing", {{pass({" Привет", " мир"}), {}, {" Привет", " мир"}}}},
        {"common prefix", {{pass({" Привет", " мир"}), {}, {" Привет", " мир"}},
                           {pass({" Привет", " мир", " как"}), {" Привет", " мир"}, {" как"}}}},
        {"disagreement stops the prefix", {{pass({" раз", " два"}), {}, {" раз", " два"}},
                                           {pass({" раз", " дваж", " три"}), {" раз"}, {" дваж", " три"}}}},
        {"case and punctuation do not matter", {{pass({" Да,", " верно"}), {}, {" Да,", " верно"}},
                                                 {pass({" да", " Верно."}), {" да", " Верно."}, {}}}},
        // The next pass covers the open stretch only: words ending before the confirmed end drop out.
        {"confirmed words never change", {{pass({" раз", " два"}), {}, {" раз", " два"}},
                                          {pass({" раз", " три"}), {" раз"}, {" три"}},
                                          {pass({" рас", " три", " четыре"}), {" раз", " три"}, {" четыре"}}}},
    };
    for (const auto &c : cases) {
        LocalAgreement agreement;
        for (const auto &step : c.steps) {
            agreement.update(step.hypothesis);
            EXPECT_EQ(textsOf(agreement.confirmed()), step.confirmed) << c.name;
            EXPECT_EQ(textsOf(agreement.tentative()), step.tentative) << c.name;
        }
    }
    LocalAgreement agreement;
    agreement.update(pass({" один", " два"}));
    EXPECT_EQ(textsOf(agreement.confirmAll()), (QStringList{" один", " два"}));
    EXPECT_DOUBLE_EQ(agreement.confirmedEnd(), 1.8);
}

TEST(LiveAgreement, FallingBehindIsMeasuredInAudioSeconds)
{
    EXPECT_FALSE(WhisperLive::fallenBehind(10.0, 7.0, 4.0));
    EXPECT_FALSE(WhisperLive::fallenBehind(10.0, 6.0, 4.0));
    EXPECT_TRUE(WhisperLive::fallenBehind(10.0, 5.9, 4.0));
}

class WhisperLiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nn::test::TinyWhisperSpec spec;
        spec.seed = 6;
        nn::test::writeTinyWhisper(dir.path().toStdString(), spec);
        engine = nn::WhisperEngine::openFolder(dir.path().toStdString());
    }
    static std::vector<float> speechLike(double seconds)
    {
        std::vector<float> s(std::size_t(seconds * 16000));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = float(0.2 * std::sin(2 * std::numbers::pi * 220 * double(i) / 16000) * (1 + std::sin(double(i) / 900)));
        return s;
    }
    QTemporaryDir dir;
    std::shared_ptr<nn::WhisperEngine> engine;
    ScopedVirtualClock clock;
};

TEST_F(WhisperLiveTest, PassesConfirmWordsThatNeverChange)
{
    nn::WhisperOptions options;
    options.sampleLength = 24;
    WhisperLive live(engine, options);
    QSignalSpy updates(&live, &WhisperLive::updated);
    live.start();
    const auto audio = speechLike(0.9);
    QList<Word> seen;
    for (int i = 0; i < 3; ++i) {
        live.feed(audio.data() + i * 4800, 4800);
        live.passNow();
        // Whatever was confirmed stays, in order, with its times.
        ASSERT_GE(live.confirmed().size(), seen.size());
        EXPECT_EQ(live.confirmed().mid(0, seen.size()), seen);
        seen = live.confirmed();
    }
    EXPECT_EQ(updates.count(), 3);
    live.finish();
    // The end reads the whole recording as file transcription does, with the same options.
    const QList<Word> file = transcribeRecording(
        *engine, options, QString(), 0.9,
        [&audio](const QString &, double, double start) {
            return start > 0 ? QVector<float>() : QVector<float>(audio.begin(), audio.end());
        });
    EXPECT_EQ(live.confirmed(), file);
    EXPECT_TRUE(live.volatileText().isEmpty()) << "the end leaves nothing open";
    EXPECT_EQ(updates.count(), 4);
}

TEST_F(WhisperLiveTest, TheClockDrivesPassesOnAWorker)
{
    nn::WhisperOptions options;
    options.sampleLength = 16;
    WhisperLive live(engine, options);
    live.setPassInterval(1000);
    QSignalSpy updates(&live, &WhisperLive::updated);
    QSignalSpy unavailable(&live, &WhisperLive::unavailable);
    live.start();
    const auto audio = speechLike(0.8);
    live.feed(audio.data(), qsizetype(audio.size()));
    clock->advance(999);
    EXPECT_EQ(updates.count(), 0);
    clock->advance(1);
    ASSERT_TRUE(updates.wait(20000)) << "the pass reports on the main thread";
    // No new audio: the next tick starts no pass.
    clock->advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(unavailable.count(), 0);
    live.cancel();
    EXPECT_FALSE(live.running());
}

TEST_F(WhisperLiveTest, ABacklogTheRunningPassTookInIsNotBehind)
{
    // The pool's workers are held, so the pass stays queued and counts as running.
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore release;
    const int workers = pool->maxThreadCount();
    for (int i = 0; i < workers; ++i)
        pool->start([&release] { release.acquire(); });
    // Windows of 8 s, so the first pass can take the whole backlog in.
    QTemporaryDir folder;
    nn::test::TinyWhisperSpec spec;
    spec.seed = 6;
    spec.sourcePositions = 400;
    nn::test::writeTinyWhisper(folder.path().toStdString(), spec);
    nn::WhisperOptions options;
    options.sampleLength = 16;
    WhisperLive live(nn::WhisperEngine::openFolder(folder.path().toStdString()), options);
    live.setPassInterval(1000);
    live.setMaxLag(4.0);
    QSignalSpy unavailable(&live, &WhisperLive::unavailable);
    live.start();
    // Six seconds that came in while the model loaded: the first pass takes them all.
    const auto audio = speechLike(6.0);
    live.feed(audio.data(), qsizetype(audio.size()));
    clock->advance(1000);
    clock->advance(1000);
    clock->advance(1000);
    EXPECT_EQ(unavailable.count(), 0);
    // Four more seconds with the pass still running: 4 s behind, not more.
    live.feed(audio.data(), 64000);
    clock->advance(1000);
    EXPECT_EQ(unavailable.count(), 0);
    live.feed(audio.data(), 160);
    clock->advance(1000);
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_FALSE(live.running());
    release.release(workers);
    pool->waitForDone();
}

TEST_F(WhisperLiveTest, FinishWaitsForARunningPass)
{
    nn::WhisperOptions options;
    options.sampleLength = 16;
    WhisperLive live(engine, options);
    QSignalSpy updates(&live, &WhisperLive::updated);
    live.start();
    const auto audio = speechLike(0.8);
    live.feed(audio.data(), qsizetype(audio.size()));
    clock->advance(1000); // a pass starts on a worker
    live.finish();        // returns once it is done, with the last pass applied
    EXPECT_FALSE(live.running());
    EXPECT_TRUE(live.volatileText().isEmpty());
    const int afterFinish = updates.count();
    EXPECT_GE(afterFinish, 1);
    QCoreApplication::processEvents(); // the worker's late result is dropped
    EXPECT_EQ(updates.count(), afterFinish);
}

TEST(WhisperLiveFixture, TheFixtureModelsSentenceIsConfirmedOncePerStretchOfAudio)
{
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    nn::test::writeFixtureWhisper(dir.path().toStdString(), "Северсталь, ламинат и керамзит");
    std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(dir.path().toStdString());
    WhisperLive live(engine, whisperOptions(*engine, {QStringLiteral("Сбер")}, false));
    live.start();
    std::vector<float> tone(32000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 16000));
    const QStringList sentence{" Северсталь,", " ламинат", " и", " керамзит"};
    live.feed(tone.data(), qsizetype(tone.size()));
    live.passNow();
    EXPECT_TRUE(live.confirmed().isEmpty());
    EXPECT_EQ(live.volatileText(), QStringLiteral("Северсталь, ламинат и керамзит"));
    live.passNow(); // the same audio again: the two passes agree
    EXPECT_EQ(textsOf(live.confirmed()), sentence);
    EXPECT_TRUE(live.volatileText().isEmpty());
    // The last word ends with the audio, so two more seconds are a stretch of their own.
    live.feed(tone.data(), qsizetype(tone.size()));
    live.passNow();
    live.passNow();
    EXPECT_EQ(textsOf(live.confirmed()), sentence + sentence);
    EXPECT_NEAR(live.confirmed().back().end, 4.0, 1e-3);
    // At the end the recording is read whole: four seconds of one sound are one stretch of speech.
    live.finish();
    EXPECT_EQ(textsOf(live.confirmed()), sentence);
    EXPECT_LE(live.confirmed().back().end, 4.0 + 1e-3);
}

TEST(WhisperLiveFixture, ARecordingPastTheSettlingLengthEndsWithAPassOverItsOpenStretch)
{
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    nn::test::writeFixtureWhisper(dir.path().toStdString(), "Северсталь, ламинат и керамзит");
    std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(dir.path().toStdString());
    WhisperLive live(engine, whisperOptions(*engine, {}, false));
    live.start();
    // Read whole, this would be a sentence for every window of it.
    std::vector<float> tone(std::size_t((WhisperLive::settleSeconds + 1) * 16000));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 16000));
    live.feed(tone.data(), qsizetype(tone.size()));
    live.finish();
    EXPECT_EQ(textsOf(live.confirmed()), (QStringList{" Северсталь,", " ламинат", " и", " керамзит"}));
    EXPECT_TRUE(live.volatileText().isEmpty());
}

TEST(WhisperLiveFixture, TheEndIsReadOnAWorkerAndDroppedOnCancel)
{
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    nn::test::writeFixtureWhisper(dir.path().toStdString(), "Северсталь, ламинат и керамзит");
    std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(dir.path().toStdString());
    const QStringList sentence{" Северсталь,", " ламинат", " и", " керамзит"};
    std::vector<float> tone(32000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 16000));

    WhisperLive live(engine, whisperOptions(*engine, {}, false));
    QSignalSpy updates(&live, &WhisperLive::updated);
    QSignalSpy finished(&live, &WhisperLive::finished);
    live.start();
    for (int i = 0; i < 2; ++i) {
        live.feed(tone.data(), qsizetype(tone.size()));
        live.passNow();
        live.passNow();
    }
    ASSERT_EQ(textsOf(live.confirmed()), sentence + sentence);
    const int before = updates.count();
    live.finishInBackground();
    EXPECT_TRUE(live.finishing());
    EXPECT_FALSE(live.running());
    EXPECT_EQ(updates.count(), before) << "nothing is applied before the worker is done";
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(live.finishing());
    EXPECT_EQ(updates.count(), before + 1);
    EXPECT_EQ(textsOf(live.confirmed()), sentence);

    // Cancelled while the end is read: finished on the next turn, the words as they were.
    live.start();
    live.feed(tone.data(), qsizetype(tone.size()));
    live.passNow();
    live.passNow();
    ASSERT_EQ(textsOf(live.confirmed()), sentence);
    const QList<Word> kept = live.confirmed();
    live.finishInBackground();
    const int updatesAtCancel = updates.count();
    live.cancel();
    EXPECT_FALSE(live.finishing());
    EXPECT_EQ(finished.count(), 1) << "not inside cancel()";
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(updates.count(), updatesAtCancel);
    EXPECT_EQ(live.confirmed(), kept);
}

TEST(WhisperLiveFixture, SilenceBeforeSpeechIsSkippedOnAFreshEngine)
{
    // The fixture model writes its sentence for any audio it is given, so
    // words from the silence would mean the silence reached the model.
    ScopedVirtualClock clock;
    QTemporaryDir dir;
    nn::test::writeFixtureWhisper(dir.path().toStdString(), "Северсталь, ламинат и керамзит");
    std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(dir.path().toStdString());
    ASSERT_FALSE(engine->voiceActivity()) << "no recording was transcribed on it";
    WhisperLive live(engine, whisperOptions(*engine, {}, false));
    live.start();
    const std::vector<float> silence(24000, 0.0f);
    live.feed(silence.data(), qsizetype(silence.size()));
    live.passNow();
    live.passNow();
    EXPECT_TRUE(live.confirmed().isEmpty());
    EXPECT_TRUE(live.volatileText().isEmpty());
    // Then 0.5 s of sound: the sentence once.
    std::vector<float> tone(8000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 16000));
    live.feed(tone.data(), qsizetype(tone.size()));
    live.passNow();
    live.passNow();
    EXPECT_EQ(textsOf(live.confirmed()), (QStringList{" Северсталь,", " ламинат", " и", " керамзит"}));
    live.cancel();
}
