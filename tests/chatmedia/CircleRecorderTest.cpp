// The circle recorder over the synthetic camera and the real take writer, on
// a sound server of the test's own: what a recording hands over at its end,
// the order of takes, the first-frame time-out, the limit, the camera
// stopping by itself, the flip and the writer's failure.
#include "CircleTestSupport.h"
#include "SoundServer.h"

#include "chatmedia/CircleFile.h"
#include "chatmedia/CircleRecorder.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <qcorotask.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

struct Delivered {
    int calls = 0;
    QStringList files;
    double seconds = -1;
};

CircleRecorder::Finished into(Delivered &d)
{
    return [&d](QStringList files, double seconds) {
        ++d.calls;
        d.files = files;
        d.seconds = seconds;
    };
}

class CircleRecorderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        av_log_set_level(AV_LOG_QUIET);
        ASSERT_TRUE(SoundServer::shared().isRunning()) << "the test's sound server did not start";
    }

    // A recorder over a synthetic camera with `cameras` cameras, prepared;
    // every take file it makes is noted in `made`.
    void make(int cameras = 2, bool prepared = true)
    {
        auto owned = std::make_unique<SyntheticCircleCamera>(nullptr, cameras);
        camera = owned.get();
        recorder = std::make_unique<CircleRecorder>(std::move(owned));
        recorder->takeFile = [this] {
            const QString file = failingTake == int(made.size()) ? Paths::scratchDir() + "/missing/circle-take.mp4"
                                                                 : createCircleFile();
            made << file;
            return file;
        };
        if (prepared) {
            ASSERT_TRUE(QCoro::waitFor(recorder->prepare()));
        }
    }

    // Records until the recording holds `seconds` in all.
    void recordUntil(double seconds)
    {
        ASSERT_TRUE(waitFor([&] { return recorder->recordedSeconds() >= seconds; }, 15000))
            << recorder->recordedSeconds();
    }

    bool anyMadeFileLeft() const
    {
        for (const QString &f : made)
            if (QFile::exists(f))
                return true;
        return false;
    }

    ScopedHome home;
    SyntheticCircleCamera *camera = nullptr;
    std::unique_ptr<CircleRecorder> recorder;
    QStringList made;
    int failingTake = -1;
};

TEST_F(CircleRecorderTest, StartWhileRecordingChangesNothing)
{
    ScopedVirtualClock clock;
    make();
    Delivered first, second;
    recorder->start(into(first));
    const QDateTime started = recorder->started();
    recordUntil(1.2);
    clock->advance(1000);
    recorder->start(into(second));
    EXPECT_EQ(recorder->started(), started);
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(made.size(), 1) << "no second take opened";
    recorder->finish(false);
    ASSERT_TRUE(waitFor([&] { return first.calls == 1; }));
    EXPECT_EQ(first.files, made);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(CircleRecorderTest, AKeptRecordingIsHandedOverFromOneSecond)
{
    struct Case {
        double recorded;
        bool handedOver;
    };
    for (const Case c : {Case{0.6, false}, Case{1.4, true}}) {
        SCOPED_TRACE(c.recorded);
        made.clear();
        make();
        Delivered d;
        recorder->start(into(d));
        recordUntil(c.recorded);
        recorder->finish(false);
        ASSERT_TRUE(waitFor([&] { return d.calls == 1; }));
        EXPECT_FALSE(recorder->recording());
        if (!c.handedOver) {
            EXPECT_TRUE(d.files.isEmpty());
            EXPECT_EQ(d.seconds, 0);
            EXPECT_FALSE(anyMadeFileLeft()) << "the short take's file is gone";
            EXPECT_EQ(recorder->takes(), 1) << "the take was kept by the writer before the rule threw it away";
            continue;
        }
        ASSERT_EQ(d.files, made);
        EXPECT_GE(d.seconds, c.recorded - 1e-6);
        EXPECT_LT(d.seconds, c.recorded + 0.5);
        EXPECT_EQ(QFileInfo(d.files[0]).absolutePath(), QFileInfo(Paths::scratchDir()).absoluteFilePath());
        const CircleFacts f = readCircle(d.files[0], true);
        ASSERT_TRUE(f.opened);
        EXPECT_EQ(f.videoCodec, "h264");
        EXPECT_NEAR(f.seconds, d.seconds, 0.1);
        EXPECT_EQ(recorder->takes(), 1);
    }
}

TEST_F(CircleRecorderTest, AReleaseJustAfterAPauseWaitsForTheClosingTake)
{
    make();
    Delivered d;
    recorder->start(into(d));
    recordUntil(1.2);
    recorder->pause();
    EXPECT_TRUE(recorder->paused());
    recorder->finish(false);
    EXPECT_EQ(d.calls, 0) << "the paused take is still closing";
    EXPECT_TRUE(recorder->recording());
    ASSERT_TRUE(waitFor([&] { return d.calls == 1; }));
    EXPECT_EQ(d.files, made);
    EXPECT_GE(d.seconds, 1.2 - 1e-6);
    EXPECT_FALSE(recorder->paused());
}

TEST_F(CircleRecorderTest, ADiscardWinsOverAKeepWhicheverComesFirst)
{
    struct Case {
        bool first, second;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.first ? "discard, then keep" : "keep, then discard");
        made.clear();
        make();
        Delivered d;
        recorder->start(into(d));
        recordUntil(1.2);
        recorder->pause(); // a close under way, so neither ends it at once
        recorder->finish(c.first);
        recorder->finish(c.second);
        ASSERT_TRUE(waitFor([&] { return d.calls == 1; }));
        EXPECT_TRUE(d.files.isEmpty());
        EXPECT_EQ(d.seconds, 0);
        EXPECT_FALSE(anyMadeFileLeft());
        EXPECT_FALSE(recorder->recording());
    }
}

TEST_F(CircleRecorderTest, TakesComeInTheirOrderWhateverOrderTheirClosesEnd)
{
    make();
    std::vector<std::function<void()>> held;
    recorder->holdClosed = [&](std::function<void()> count) { held.push_back(std::move(count)); };
    Delivered d;
    recorder->start(into(d));
    for (int take = 0; take < 3; ++take) {
        if (take > 0)
            recorder->resume();
        recordUntil(0.5 * (take + 1));
        recorder->pause();
        ASSERT_TRUE(waitFor([&] { return int(held.size()) == take + 1; }));
    }
    recorder->finish(false);
    for (const int take : {2, 0, 1})
        held[size_t(take)]();
    ASSERT_EQ(d.calls, 1);
    ASSERT_EQ(d.files, made);
    EXPECT_GE(d.seconds, 1.5 - 1e-6);
    EXPECT_EQ(recorder->takes(), 3);
    // The pictures of the takes follow one another.
    int last = -1;
    for (const QString &file : d.files) {
        const CircleFacts f = readCircle(file, true);
        ASSERT_FALSE(f.counters.empty());
        EXPECT_GT(f.counters.front(), last);
        last = f.counters.back();
    }
}

TEST_F(CircleRecorderTest, NoFirstFrameInFourSecondsDiscardsOnlyItsOwnRecording)
{
    ScopedVirtualClock clock;
    LogLines log;
    make();
    camera->setGivesFrames(false);
    Delivered older, newer;
    recorder->start(into(older));
    clock->advance(1000);
    recorder->finish(true);
    ASSERT_EQ(older.calls, 1);
    clock->advance(1000);
    recorder->start(into(newer));
    clock->advance(2000); // the older recording's four seconds
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(recorder->error(), "");
    clock->advance(1999);
    EXPECT_TRUE(recorder->recording());
    clock->advance(1);
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(recorder->error(), "Камера не включилась — попробуйте ещё раз");
    ASSERT_EQ(newer.calls, 1);
    EXPECT_TRUE(newer.files.isEmpty());
    EXPECT_EQ(newer.seconds, 0);
    EXPECT_TRUE(log.taken().contains("запись: кружок: камера не дала кадров за 4 с"));
    camera->sink().waitIdle();
    EXPECT_FALSE(anyMadeFileLeft());
}

TEST_F(CircleRecorderTest, AFirstFrameThatComesAfterItsRecordingEndedIsNotTheNextOnes)
{
    ScopedVirtualClock clock;
    make();
    Delivered ended, next;
    recorder->start(into(ended));
    // The first frame is written (so its event waits on the main thread),
    // and the recording ends before that event is seen.
    QElapsedTimer waited;
    waited.start();
    while (recorder->recordedSeconds() <= 0 && waited.elapsed() < 10000)
        QThread::msleep(5);
    ASSERT_GT(recorder->recordedSeconds(), 0);
    recorder->finish(true);
    ASSERT_EQ(ended.calls, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(recorder->cameraLive());
    camera->setGivesFrames(false);
    recorder->start(into(next));
    clock->advance(CircleRecorder::firstFrameMs);
    EXPECT_EQ(next.calls, 1) << "the camera gave no frame to this recording";
    EXPECT_EQ(recorder->error(), "Камера не включилась — попробуйте ещё раз");
}

TEST_F(CircleRecorderTest, TheLimitEndsTheRecordingAndHandsItOver)
{
    make();
    EXPECT_EQ(camera->sink().limit, 60);
    camera->sink().limit = 1.5;
    Delivered d;
    recorder->start(into(d));
    ASSERT_TRUE(waitFor([&] { return d.calls == 1; }, 15000));
    ASSERT_EQ(d.files, made);
    EXPECT_NEAR(d.seconds, 1.5, 0.05);
    EXPECT_NEAR(readCircle(d.files[0], true).seconds, 1.5, 0.1);
    EXPECT_FALSE(recorder->recording());
}

TEST_F(CircleRecorderTest, AnInterruptionPausesAndNothingResumesByItself)
{
    LogLines log;
    make();
    Delivered d;
    recorder->start(into(d));
    recordUntil(0.8);
    camera->interruptByItself();
    ASSERT_TRUE(waitFor([&] { return recorder->paused(); }));
    EXPECT_TRUE(log.taken().contains("запись: кружок: камеру прервали (причина -1)"));
    ASSERT_TRUE(waitFor([&] { return recorder->takes() == 1; }));
    const double kept = recorder->recordedSeconds();
    pause(500);
    EXPECT_TRUE(recorder->paused());
    EXPECT_EQ(recorder->recordedSeconds(), kept);
    // Resuming starts the stopped camera again.
    recorder->resume();
    recordUntil(kept + 0.6);
    recorder->finish(false);
    ASSERT_TRUE(waitFor([&] { return d.calls == 1; }));
    EXPECT_EQ(d.files, made);
    EXPECT_EQ(d.files.size(), 2);
}

TEST_F(CircleRecorderTest, ACameraFailureWhileRecordingStartsTheCameraAgain)
{
    LogLines log;
    make();
    Delivered d;
    recorder->start(into(d));
    recordUntil(0.5);
    camera->failByItself(7);
    ASSERT_TRUE(waitFor([&] { return log.taken().contains("запись: кружок: сбой камеры (7)"); }));
    const double before = recorder->recordedSeconds();
    recordUntil(before + 0.6);
    EXPECT_FALSE(recorder->paused());
    recorder->finish(false);
    ASSERT_TRUE(waitFor([&] { return d.calls == 1; }));
    EXPECT_EQ(d.files.size(), 1) << "the take went on";
}

TEST_F(CircleRecorderTest, AFlipNeedsTwoCamerasAndWaitsItsSettle)
{
    ScopedVirtualClock clock;
    make(1);
    EXPECT_FALSE(recorder->canFlip());
    recorder->flip();
    EXPECT_FALSE(recorder->flipping());
    pause(200);
    EXPECT_TRUE(recorder->front());

    make(2);
    EXPECT_TRUE(recorder->canFlip());
    EXPECT_TRUE(recorder->mirrored());
    recorder->flip();
    EXPECT_TRUE(recorder->flipping());
    ASSERT_TRUE(waitFor([&] { return !recorder->front(); }));
    EXPECT_FALSE(recorder->mirrored());
    recorder->flip(); // within the settle: nothing
    pause(200);
    EXPECT_FALSE(recorder->front());
    clock->advance(219);
    EXPECT_TRUE(recorder->flipping());
    clock->advance(1);
    EXPECT_FALSE(recorder->flipping());
    recorder->flip();
    ASSERT_TRUE(waitFor([&] { return recorder->front(); }));
    EXPECT_TRUE(recorder->mirrored());
}

TEST_F(CircleRecorderTest, AWriterFailureKeepsTheTakesBeforeIt)
{
    LogLines log;
    failingTake = 1;
    make();
    Delivered d;
    recorder->start(into(d));
    recordUntil(1.2);
    recorder->pause();
    ASSERT_TRUE(waitFor([&] { return recorder->takes() == 1; }));
    recorder->resume();
    ASSERT_TRUE(waitFor([&] { return d.calls == 1; }, 10000));
    EXPECT_EQ(recorder->error(), "Кружок не записался — попробуйте ещё раз");
    EXPECT_EQ(d.files, made.mid(0, 1));
    EXPECT_GE(d.seconds, 1.2 - 1e-6);
    EXPECT_TRUE(log.taken().contains("запись: кружок: файл не создаётся"));
    EXPECT_FALSE(recorder->recording());
}

TEST_F(CircleRecorderTest, WithoutACameraPrepareSaysSo)
{
    make(0, false);
    EXPECT_FALSE(QCoro::waitFor(recorder->prepare()));
    EXPECT_EQ(recorder->error(), "Камера не включилась");
    EXPECT_FALSE(recorder->canFlip());
}

} // namespace
