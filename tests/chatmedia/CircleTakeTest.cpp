// The circle take writer: takes from the synthetic camera and the microphone
// of a sound server of the test's own decoded back, the mirror, the screening
// of the first frames, the length limit, and the stitch of takes.
#include "CircleTestSupport.h"
#include "SoundServer.h"

#include "chatmedia/CircleFile.h"
#include "chatmedia/CircleStitch.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/media/WavFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <qcorotask.h>

#include <atomic>
#include <cmath>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

struct Closed {
    std::optional<QString> file;
    double seconds = -1;
};

Closed close(CircleSink &sink)
{
    Closed result;
    std::atomic<bool> done = false;
    sink.closeTake([&](std::optional<QString> file, double seconds) {
        result = {file, seconds};
        done = true;
    });
    sink.waitIdle();
    EXPECT_TRUE(done.load());
    return result;
}

// A take of frames first..first+count-1 fed by hand.
QString feedTake(CircleSink &sink, quint32 first, int count, double *seconds = nullptr)
{
    SinkFeed feed{sink};
    const QString path = createCircleFile();
    sink.setDevice({false, {}}, false);
    sink.beginTake(path);
    feed.run(first, count, 0);
    const Closed closed = close(sink);
    if (seconds)
        *seconds = closed.seconds;
    return closed.file.value_or(QString());
}

bool runsOn(const std::vector<int> &counters, int first, int count)
{
    if (int(counters.size()) != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (counters[size_t(i)] != first + i)
            return false;
    return true;
}

// Ten seconds of a loud 440 Hz tone, 16 kHz mono.
QString toneFile(SoundServer &server)
{
    const QString path = server.dir() + "/tone.wav";
    if (!QFile::exists(path)) {
        std::vector<float> samples(16000 * 10);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(0.5 * std::sin(2 * M_PI * 440 * double(i) / 16000));
        WavWriter(path).append(samples.data(), qsizetype(samples.size()));
    }
    return path;
}

// The synthetic camera's frame in another camera format, grey as it is.
QVideoFrame inFormat(const QVideoFrame &nv12, QVideoFrameFormat::PixelFormat format)
{
    if (format == QVideoFrameFormat::Format_NV12)
        return nv12;
    QVideoFrame from = nv12;
    from.map(QVideoFrame::ReadOnly);
    const int w = from.width(), h = from.height();
    QVideoFrame to(QVideoFrameFormat(QSize(w, h), format));
    to.map(QVideoFrame::WriteOnly);
    auto luma = [&](int x, int y) { return from.bits(0)[ptrdiff_t(y) * from.bytesPerLine(0) + x]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = luma(x, y);
            const uint8_t full = uint8_t(std::clamp((v - 16) * 255 / 219, 0, 255));
            switch (format) {
            case QVideoFrameFormat::Format_YUYV: {
                uint8_t *px = to.bits(0) + ptrdiff_t(y) * to.bytesPerLine(0) + x * 2;
                px[0] = v;
                px[1] = 128;
                break;
            }
            case QVideoFrameFormat::Format_YUV420P:
                to.bits(0)[ptrdiff_t(y) * to.bytesPerLine(0) + x] = v;
                if (x % 2 == 0 && y % 2 == 0) {
                    to.bits(1)[ptrdiff_t(y / 2) * to.bytesPerLine(1) + x / 2] = 128;
                    to.bits(2)[ptrdiff_t(y / 2) * to.bytesPerLine(2) + x / 2] = 128;
                }
                break;
            default: { // four bytes a pixel, all grey
                uint8_t *px = to.bits(0) + ptrdiff_t(y) * to.bytesPerLine(0) + x * 4;
                px[0] = px[1] = px[2] = full;
                px[3] = 255;
            }
            }
        }
    }
    to.unmap();
    from.unmap();
    return to;
}

class CircleTakeTest : public ::testing::Test
{
protected:
    // The damaged takes make the demuxer talk; the checks say what matters.
    static void SetUpTestSuite() { av_log_set_level(AV_LOG_QUIET); }
    ScopedHome home;
};

TEST_F(CircleTakeTest, ATakeFromTheCameraDecodesAsTheCircleFormat)
{
    SoundServer &server = SoundServer::shared();
    ASSERT_TRUE(server.isRunning()) << "the test's sound server did not start";
    struct Case {
        bool front;
        bool mirrored;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.front ? "front" : "back");
        SyntheticCircleCamera camera(nullptr, 2);
        std::atomic<int> configured = -1;
        camera.configure(c.front, [&](bool ok, bool both, bool mirrored) {
            EXPECT_TRUE(both);
            EXPECT_EQ(mirrored, c.mirrored);
            configured = ok ? 1 : 0;
        });
        ASSERT_TRUE(waitFor([&] { return configured.load() >= 0; }));
        ASSERT_EQ(configured.load(), 1);
        const QString path = createCircleFile();
        camera.sink().resetShared();
        camera.sink().beginTake(path);
        // A tone into the microphone: the level shows once its sound arrives,
        // and the take runs on from there.
        QProcess player;
        player.start(QStringLiteral("paplay"), {"--device=virt", toneFile(server)});
        ASSERT_TRUE(player.waitForStarted(5000));
        camera.startRunning();
        ASSERT_TRUE(waitFor([&] { return camera.sink().shared().level > 0.3; }, 15000)) << camera.sink().shared().level;
        const double heard = camera.sink().shared().live;
        ASSERT_TRUE(waitFor([&] { return camera.sink().shared().live >= heard + 1.5; }, 15000));
        const Closed closed = close(camera.sink());
        camera.stopRunning();
        player.kill();
        player.waitForFinished(5000);
        ASSERT_TRUE(closed.file);
        EXPECT_EQ(*closed.file, path);
        EXPECT_NEAR(camera.sink().shared().closed, closed.seconds, 1e-9);

        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(Paths::scratchDir()).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression("^circle-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.mp4$")
                        .match(QFileInfo(path).fileName()).hasMatch());
        EXPECT_EQ(fileMode(path), 0600);

        const CircleFacts f = readCircle(path, c.mirrored);
        ASSERT_TRUE(f.opened);
        EXPECT_EQ(f.videoCodec, "h264");
        EXPECT_EQ(f.profile, FF_PROFILE_H264_HIGH);
        EXPECT_EQ(f.width, 720);
        EXPECT_EQ(f.height, 720);
        EXPECT_EQ(f.audioCodec, "aac");
        EXPECT_EQ(f.sampleRate, 48000);
        EXPECT_EQ(f.channels, 1);
        EXPECT_NEAR(f.seconds, closed.seconds, 0.1);
        // The frames run on one by one from the first that was written, but for
        // those the sink dropped while its encoder was behind (a loaded machine),
        // and each keeps the time of its place at 30 a second.
        ASSERT_FALSE(f.counters.empty());
        ASSERT_EQ(f.times.size(), f.counters.size());
        const int dropped = camera.sink().droppedFrames();
        if (dropped == 0) {
            EXPECT_NEAR(f.frameRate, 30, 0.5);
            EXPECT_TRUE(runsOn(f.counters, f.counters.front(), int(f.counters.size())));
        } else {
            EXPECT_LE(f.counters.back() - f.counters.front() + 1 - int(f.counters.size()), dropped);
        }
        for (size_t i = 1; i < f.counters.size(); ++i) {
            EXPECT_GT(f.counters[i], f.counters[i - 1]) << i;
            EXPECT_NEAR(f.times[i] - f.times[0], (f.counters[i] - f.counters[0]) / 30.0, 0.5 / 30) << i;
        }
        // The bright edge on the left of the picture: on the right when mirrored.
        if (c.mirrored) {
            EXPECT_GT(f.edgeRight, 185);
            EXPECT_LT(f.edgeLeft, 160);
        } else {
            EXPECT_GT(f.edgeLeft, 185);
            EXPECT_LT(f.edgeRight, 160);
        }
    }
}

TEST_F(CircleTakeTest, EveryCameraFormatGivesTheSamePicture)
{
    using F = QVideoFrameFormat;
    for (const F::PixelFormat format : {F::Format_NV12, F::Format_YUV420P, F::Format_YUYV, F::Format_BGRA8888,
                                        F::Format_XRGB8888}) {
        SCOPED_TRACE(int(format));
        for (const bool mirrored : {false, true}) {
            CircleSink sink;
            sink.setDevice({mirrored, {}}, false);
            const QString path = createCircleFile();
            sink.beginTake(path);
            for (quint32 n = 0; n < 6; ++n) {
                sink.pushFrame(inFormat(SyntheticCircleCamera::frame(n), format), 1000000 + qint64(n) * 33333);
                sink.waitIdle();
            }
            ASSERT_TRUE(close(sink).file);
            const CircleFacts f = readCircle(path, mirrored);
            EXPECT_TRUE(runsOn(f.counters, 0, 6));
            EXPECT_GT(mirrored ? f.edgeRight : f.edgeLeft, 185);
            EXPECT_LT(mirrored ? f.edgeLeft : f.edgeRight, 160);
        }
    }
}

TEST_F(CircleTakeTest, OneCameraOrNone)
{
    struct Case {
        int cameras;
        int ok;
        bool both;
    };
    for (const Case c : {Case{1, 1, false}, Case{0, 0, false}}) {
        SyntheticCircleCamera camera(nullptr, c.cameras);
        std::atomic<int> ok = -1;
        std::atomic<bool> both = true;
        camera.configure(false, [&](bool k, bool b, bool) {
            both = b;
            ok = k ? 1 : 0;
        });
        ASSERT_TRUE(waitFor([&] { return ok.load() >= 0; }));
        EXPECT_EQ(ok.load(), c.ok);
        EXPECT_EQ(both.load(), c.both);
        std::atomic<int> switched = -1;
        camera.switchCamera(false, [&](bool k) { switched = k ? 1 : 0; });
        ASSERT_TRUE(waitFor([&] { return switched.load() >= 0; }));
        EXPECT_EQ(switched.load(), 0) << "no back camera to switch to";
    }
}

TEST_F(CircleTakeTest, WithoutAVideoInputTheSystemCameraSaysSo)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    LogLines log;
    const std::unique_ptr<CircleCamera> camera = CircleCamera::create();
    std::atomic<int> ok = -1;
    camera->configure(true, [&](bool k, bool both, bool mirrored) {
        EXPECT_FALSE(both);
        EXPECT_FALSE(mirrored);
        ok = k ? 1 : 0;
    });
    ASSERT_TRUE(waitFor([&] { return ok.load() >= 0; }));
    EXPECT_EQ(ok.load(), 0);
    EXPECT_EQ(log.taken(), QStringList{"запись: кружок: камера не подключилась"});
    camera->startRunning(); // not configured: nothing starts
    EXPECT_EQ(camera->sink().shared().level, 0);
}

TEST_F(CircleTakeTest, DarkFramesAtTheStartAreDroppedForAtMostSixTenths)
{
    struct Case {
        int dark;     // black frames at the start, 30 a second
        int dropped;  // frames left out
    };
    // Frame n comes at n/30 s: below 0.6 s are frames 0..17.
    for (const Case c : {Case{0, 0}, Case{10, 10}, Case{30, 18}}) {
        SCOPED_TRACE(c.dark);
        CircleSink sink;
        SinkFeed feed{sink};
        const QString path = createCircleFile();
        sink.beginTake(path);
        for (int n = 0; n < 45; ++n)
            feed.frame(quint32(n), n / 30.0, n < c.dark);
        const Closed closed = close(sink);
        ASSERT_TRUE(closed.file);
        const CircleFacts f = readCircle(path, false);
        ASSERT_EQ(int(f.counters.size()), 45 - c.dropped);
        EXPECT_NEAR(closed.seconds, (45 - c.dropped) / 30.0, 1e-3);
        EXPECT_NEAR(f.times.front(), 0, 1e-3);
        // The first frames written are the dark ones past 0.6 s, then the pattern.
        const int firstPattern = std::max(c.dark, c.dropped);
        EXPECT_TRUE(runsOn({f.counters.begin() + (firstPattern - c.dropped), f.counters.end()}, firstPattern,
                           45 - firstPattern));
    }
}

TEST_F(CircleTakeTest, AfterASwitchDarkFramesAreDroppedForAtMostFortyFiveHundredths)
{
    struct Case {
        int dark;
        int dropped;
    };
    // Frames after the switch come every 1/30 s: below 0.45 s are the first 14.
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{20, 14}}) {
        SCOPED_TRACE(c.dark);
        CircleSink sink;
        SinkFeed feed{sink};
        const QString path = createCircleFile();
        sink.beginTake(path);
        for (int n = 0; n < 30; ++n)
            feed.frame(quint32(n), n / 30.0);
        sink.setDevice({true, {}}, true);
        for (int n = 30; n < 60; ++n)
            feed.frame(quint32(n), n / 30.0, n - 30 < c.dark);
        const Closed closed = close(sink);
        ASSERT_TRUE(closed.file);
        const CircleFacts f = readCircle(path, false);
        EXPECT_EQ(int(f.counters.size()), 60 - c.dropped);
        ASSERT_GE(f.counters.size(), 30u);
        EXPECT_TRUE(runsOn({f.counters.begin(), f.counters.begin() + 30}, 0, 30));
    }
}

TEST_F(CircleTakeTest, AnExposingCameraIsScreenedLikeADarkOne)
{
    CircleSink sink;
    SinkFeed feed{sink};
    std::atomic<bool> adjusting = true;
    sink.setDevice({false, [&] { return adjusting.load(); }}, false);
    const QString path = createCircleFile();
    sink.beginTake(path);
    for (int n = 0; n < 30; ++n) {
        if (n == 6)
            adjusting = false;
        feed.frame(quint32(n), n / 30.0);
    }
    ASSERT_TRUE(close(sink).file);
    const CircleFacts f = readCircle(path, false);
    EXPECT_TRUE(runsOn(f.counters, 6, 24));
}

TEST_F(CircleTakeTest, SoundBeforeTheFirstFrameIsLeftOut)
{
    CircleSink sink;
    SinkFeed feed{sink};
    const QString path = createCircleFile();
    sink.beginTake(path);
    // Half a second of sound before any frame, then frames with sound.
    for (int i = 0; i < 25; ++i)
        feed.sound(i * 0.02);
    feed.run(0, 30, 0.5);
    const Closed closed = close(sink);
    ASSERT_TRUE(closed.file);
    EXPECT_NEAR(closed.seconds, 1.0, 0.03);
    const CircleFacts f = readCircle(path, false);
    EXPECT_NEAR(f.seconds, 1.0, 0.05);
    EXPECT_NEAR(f.audioStart, 0, 0.03);
    EXPECT_TRUE(runsOn(f.counters, 0, 30));
}

TEST_F(CircleTakeTest, SoundWhileTheFirstFramesAreScreenedStartsTheFile)
{
    CircleSink sink;
    SinkFeed feed{sink};
    const QString path = createCircleFile();
    sink.beginTake(path);
    // A black frame at 0, sound from 0.1 s on, the pattern from frame 10 (1/3 s).
    feed.frame(0, 0, true);
    for (int i = 0; i < 12; ++i)
        feed.sound(0.1 + i * 0.02);
    for (int n = 10; n < 40; ++n)
        feed.frame(quint32(n), n / 30.0);
    const Closed closed = close(sink);
    ASSERT_TRUE(closed.file);
    const CircleFacts f = readCircle(path, false);
    ASSERT_FALSE(f.times.empty());
    EXPECT_NEAR(f.times.front(), 0, 1e-3) << "the first frame starts where the sound did";
    EXPECT_EQ(f.counters.front(), 10);
    EXPECT_NEAR(f.audioStart, 0, 0.03);
}

TEST_F(CircleTakeTest, TheLimitEndsTheRecordingOnce)
{
    EXPECT_EQ(CircleSink().limit, 60);
    CircleSink sink;
    sink.limit = 2.0;
    std::atomic<int> limits = 0;
    sink.onEvent = [&](CircleSink::Event e) {
        if (e == CircleSink::Event::Limit)
            ++limits;
    };
    double first = 0;
    ASSERT_FALSE(feedTake(sink, 0, 30, &first).isEmpty());
    EXPECT_NEAR(first, 1.0, 1e-3);
    EXPECT_EQ(limits.load(), 0);
    double second = 0;
    const QString path = feedTake(sink, 30, 60, &second);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(limits.load(), 1);
    // The second take stops at the frame that reaches 2 s in all.
    EXPECT_NEAR(second, 1.0, 0.04);
    EXPECT_NEAR(sink.shared().closed, 2.0, 0.04);
    const CircleFacts f = readCircle(path, false);
    EXPECT_TRUE(runsOn(f.counters, 30, 30));
}

TEST_F(CircleTakeTest, ATakeWithoutFramesOrTooShortIsNotKept)
{
    CircleSink sink;
    SinkFeed feed{sink};
    const QString none = createCircleFile();
    sink.beginTake(none);
    feed.sound(0);
    EXPECT_FALSE(close(sink).file);
    EXPECT_FALSE(QFile::exists(none)) << "the empty file of a take without frames goes";
    const QString one = createCircleFile();
    sink.beginTake(one);
    feed.frame(0, 0);
    const Closed closed = close(sink);
    EXPECT_FALSE(closed.file) << "a single frame is 1/30 s, under 0.05 s";
    EXPECT_EQ(closed.seconds, 0);
    EXPECT_FALSE(QFile::exists(one));
    EXPECT_EQ(sink.shared().closed, 0);
}

// The encoder starts with a take's first frame; the frames that come
// meanwhile wait for it (up to half a second of them), and after that only
// three may wait.
TEST_F(CircleTakeTest, TheFramesWhileTheWriterOpensAreKept)
{
    CircleSink sink;
    // The writer opens on the first frame, just after the sink tells of it:
    // held there until the whole burst is in, however the threads run.
    QSemaphore burstIn;
    sink.onEvent = [&](CircleSink::Event e) {
        if (e == CircleSink::Event::FirstFrame)
            burstIn.acquire();
    };
    const QString path = createCircleFile();
    sink.setDevice({false, {}}, false);
    sink.beginTake(path);
    SinkFeed feed{sink};
    // Fifteen frames pushed at once, without waiting for the writer.
    for (int i = 0; i < CircleSink::openingFramesMax; ++i)
        sink.pushFrame(SyntheticCircleCamera::frame(quint32(i)), feed.at(i / 30.0));
    burstIn.release();
    sink.waitIdle();
    EXPECT_EQ(sink.droppedFrames(), 0);
    // Once open, a burst beyond three is dropped. The writer is held on the
    // burst's first frame (a camera switch asks whether the picture still
    // settles) until the burst is in.
    QSemaphore secondIn;
    std::atomic<bool> held = false;
    sink.setDevice({false, [&] {
                        if (!held.exchange(true))
                            secondIn.acquire();
                        return false;
                    }},
                   true);
    for (int i = 0; i < 8; ++i)
        sink.pushFrame(SyntheticCircleCamera::frame(quint32(15 + i)), feed.at((15 + i) / 30.0));
    secondIn.release();
    sink.waitIdle();
    EXPECT_TRUE(held.load());
    EXPECT_GE(sink.droppedFrames(), 1);
    EXPECT_LE(sink.droppedFrames(), 8 - CircleSink::queuedFramesMax);
    const Closed closed = close(sink);
    ASSERT_TRUE(closed.file);
    const CircleFacts facts = readCircle(*closed.file, false);
    ASSERT_GE(facts.counters.size(), size_t(CircleSink::openingFramesMax));
    for (int i = 0; i < CircleSink::openingFramesMax; ++i)
        EXPECT_EQ(facts.counters[size_t(i)], i);
}

TEST_F(CircleTakeTest, ADiscardedTakeLeavesNoFile)
{
    CircleSink sink;
    SinkFeed feed{sink};
    const QString empty = createCircleFile();
    sink.beginTake(empty);
    sink.discardTake();
    const QString written = createCircleFile();
    sink.beginTake(written);
    feed.run(0, 10, 0);
    EXPECT_GT(sink.shared().live, 0.2);
    sink.discardTake();
    sink.waitIdle();
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_FALSE(QFile::exists(written));
    EXPECT_EQ(sink.shared().live, 0);
    EXPECT_EQ(sink.shared().closed, 0);
}

TEST_F(CircleTakeTest, AFileThatCannotBeMadeFailsTheTake)
{
    LogLines log;
    CircleSink sink;
    SinkFeed feed{sink};
    std::atomic<int> failed = 0, first = 0;
    sink.onEvent = [&](CircleSink::Event e) {
        if (e == CircleSink::Event::Failed)
            ++failed;
        if (e == CircleSink::Event::FirstFrame)
            ++first;
    };
    sink.beginTake(Paths::scratchDir() + "/missing/circle-take.mp4");
    feed.run(0, 5, 0);
    EXPECT_EQ(failed.load(), 1) << "the take stops taking frames after the first failure";
    EXPECT_EQ(first.load(), 1);
    EXPECT_FALSE(close(sink).file);
    EXPECT_EQ(log.taken(), QStringList{"запись: кружок: файл не создаётся"});
}

TEST_F(CircleTakeTest, StitchedTakesRunOnWithoutAGap)
{
    CircleSink sink;
    const int lengths[] = {15, 30, 45};
    QStringList takes;
    double sum = 0;
    quint32 next = 0;
    for (const int frames : lengths) {
        double seconds = 0;
        takes << feedTake(sink, next, frames, &seconds);
        ASSERT_FALSE(takes.back().isEmpty());
        sum += seconds;
        next += quint32(frames);
    }
    EXPECT_NEAR(sum, 3.0, 0.01);
    const CircleStitchResult r = QCoro::waitFor(stitchCircleTakes(takes[0], takes.mid(1)));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(QFileInfo(r.file).fileName().startsWith("circle-"));
    EXPECT_EQ(fileMode(r.file), 0600);
    const CircleFacts f = readCircle(r.file, false);
    EXPECT_TRUE(runsOn(f.counters, 0, 90));
    ASSERT_EQ(f.times.size(), 90u);
    for (size_t i = 0; i < f.times.size(); ++i)
        EXPECT_NEAR(f.times[i], double(i) / 30.0, 0.002) << i;
    EXPECT_NEAR(f.seconds, sum, 0.05);
    EXPECT_EQ(f.audioCodec, "aac");
    EXPECT_TRUE(QFile::exists(takes[0]));
    EXPECT_FALSE(QFile::exists(takes[1]));
    EXPECT_FALSE(QFile::exists(takes[2]));
    EXPECT_EQ(QDir(QFileInfo(r.file).absolutePath()).entryList({"*.XXXXXX*", "*.mp4.*"}, QDir::Files).size(), 0)
        << "no part file left beside it";
}

TEST_F(CircleTakeTest, ASingleTakeIsSentAsItIs)
{
    CircleSink sink;
    const QString take = feedTake(sink, 0, 15);
    const CircleStitchResult r = QCoro::waitFor(stitchCircleTakes(take, {}));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.file, take);
}

TEST_F(CircleTakeTest, AStitchThatFailsSaysSoAndKeepsEveryTake)
{
    CircleSink sink;
    const QString first = feedTake(sink, 0, 15);
    const QString damaged = feedTake(sink, 15, 15);
    const QString last = feedTake(sink, 30, 15);
    QByteArray bytes = readFile(damaged);
    writeFile(damaged, bytes.left(bytes.size() / 3));
    const int before = int(QDir(Paths::scratchDir()).entryList(QDir::Files).size());
    LogLines log;
    const CircleStitchResult r = QCoro::waitFor(stitchCircleTakes(first, {damaged, last}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.file.isEmpty());
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(damaged));
    EXPECT_TRUE(QFile::exists(last));
    EXPECT_EQ(int(QDir(Paths::scratchDir()).entryList(QDir::Files).size()), before) << "no output left";
    EXPECT_EQ(log.taken(), QStringList{"запись: кружок: куски не склеились"});
}

TEST_F(CircleTakeTest, RandomlyDamagedTakesNeverLoseATake)
{
    CircleSink sink;
    const QString good = feedTake(sink, 0, 20);
    const QByteArray original = readFile(good);
    QRandomGenerator random(4711);
    int checked = 0, stitched = 0;
    constexpr int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        QByteArray bytes = original;
        switch (random.bounded(3)) {
        case 0: bytes.truncate(random.bounded(int(bytes.size()))); break;
        case 1:
            for (int i = 0; i < 1 + random.bounded(40); ++i)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            break;
        default:
            bytes.replace(random.bounded(int(bytes.size()) / 2), 64 + random.bounded(512),
                          QByteArray(64 + random.bounded(512), char(random.bounded(256))));
        }
        const QString first = createCircleFile();
        writeFile(first, original);
        const QString taken = createCircleFile();
        writeFile(taken, bytes);
        const CircleStitchResult r = QCoro::waitFor(stitchCircleTakes(first, {taken}));
        EXPECT_TRUE(QFile::exists(first));
        if (r.ok) {
            EXPECT_FALSE(QFile::exists(taken));
            const CircleFacts f = readCircle(r.file, false);
            EXPECT_TRUE(f.opened);
            EXPECT_GE(f.counters.size(), 20u) << "the first take is whole";
            QFile::remove(r.file);
            ++stitched;
        } else {
            EXPECT_TRUE(QFile::exists(taken));
            QFile::remove(taken);
        }
        QFile::remove(first);
        ++checked;
    }
    EXPECT_EQ(checked, rounds);
    // Both ways were taken: damage the stitch passes on, and damage it refuses.
    EXPECT_GT(stitched, 0);
    EXPECT_LT(stitched, rounds);
}


TEST_F(CircleTakeTest, FramesLeftOutOfATakeLeaveItsJoinOneFrameLong)
{
    // Frames of the first take the writer could not keep up with, thirty in all
    // at 30 a second; the second take's frames 40..49 follow the last one kept.
    struct Case {
        std::vector<int> left;
        int lastKept;
    };
    const Case cases[] = {
        {{}, 29},
        {{10}, 29},
        {{22, 23, 26, 27}, 29},
        {{29}, 28},
        {{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left.size() << " left out");
        CircleSink sink;
        SinkFeed feed{sink};
        QStringList takes;
        sink.setDevice({false, {}}, false);
        sink.beginTake(createCircleFile());
        std::vector<int> kept;
        for (int i = 0; i < 30; ++i) {
            feed.sound(i / 30.0);
            if (std::find(c.left.begin(), c.left.end(), i) == c.left.end()) {
                feed.frame(quint32(i), i / 30.0);
                kept.push_back(i);
            }
        }
        takes << close(sink).file.value_or(QString());
        sink.beginTake(createCircleFile());
        feed.run(40, 10, 2.0);
        takes << close(sink).file.value_or(QString());
        ASSERT_FALSE(takes[0].isEmpty());
        ASSERT_FALSE(takes[1].isEmpty());

        const CircleStitchResult r = QCoro::waitFor(stitchCircleTakes(takes[0], takes.mid(1)));
        ASSERT_TRUE(r.ok);
        const CircleFacts f = readCircle(r.file, false);
        ASSERT_EQ(f.counters.size(), kept.size() + 10);
        for (size_t k = 0; k < kept.size(); ++k) {
            EXPECT_EQ(f.counters[k], kept[k]);
            EXPECT_NEAR(f.times[k], kept[k] / 30.0, 0.002) << k;
        }
        for (int k = 0; k < 10; ++k) {
            const size_t at = kept.size() + size_t(k);
            EXPECT_EQ(f.counters[at], 40 + k);
            EXPECT_NEAR(f.times[at], (c.lastKept + 1 + k) / 30.0, 0.002) << k;
        }
    }
}

} // namespace
