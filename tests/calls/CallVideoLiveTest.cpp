// Two real engines on loopback: each side's synthetic camera seen on the other's screen.
#include "messenger/RealtimeTestSupport.h"

#include "calls/CallCloudEnv.h"
#include "calls/CallManager.h"
#include "calls/SyntheticCallCamera.h"
#include "calls/TappedFactory.h"
#include "calls/rtc/CallAudio.h"
#include "meetings/SoundServer.h"

#include <QElapsedTimer>
#include <QMap>
#include <QVideoSink>

#include <mutex>

namespace dunmar::test {
namespace {

using calls::CallAudio;
using calls::CallManager;
using calls::SyntheticCallCamera;
using K = calls::CallPhase::Kind;

struct VideoSide {
    CallAudio audio;
    Realtime channel;
    std::unique_ptr<CallManager> m;

    VideoSide(double hertz, DunmarCloud *cloud, const QString &device, bool camera)
        : audio(CallAudio::Source::tone(hertz))
    {
        CallManager::Env env = calls::cloudCallEnv(cloud, channel);
        env.audio = audio.source();
        env.systemUI = false;
        env.device = device;
        if (camera)
            env.makeCamera = [](std::shared_ptr<calls::RtcVideoSource> source) -> std::unique_ptr<calls::CallCamera> {
                return std::make_unique<SyntheticCallCamera>(std::move(source));
            };
        m = std::make_unique<CallManager>(env, calls::test::TappedFactory::maker(audio));
        m->install(channel);
        channel.start(cloud);
    }
};

class CallVideoLive : public RealtimeFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SoundServer::shared().isRunning()); }
};

TEST_F(CallVideoLive, TheCallersMovingPictureReachesTheOtherSideInOrderAndColour)
{
    twoInARoom();
    VideoSide a(440, cloud.get(), QStringLiteral("dev-a"), true);
    VideoSide b(660, other->cloud.get(), QStringLiteral("dev-b"), false);
    ASSERT_TRUE(opened(a.channel, me));
    ASSERT_TRUE(opened(b.channel, peer));

    a.m->start(room, QStringLiteral("Собеседник"), true, 2);
    ASSERT_TRUE(pump([&] { return b.m->phase().kind == K::Incoming; }));
    b.m->accept(false);
    ASSERT_TRUE(pump([&] { return a.m->phase().kind == K::Active && b.m->phase().kind == K::Active; }));
    EXPECT_TRUE(a.m->cameraOn());
    EXPECT_FALSE(b.m->cameraOn());
    ASSERT_EQ(b.m->peers().size(), 1);

    // What B's view is shown, read back frame by frame.
    QVideoSink view;
    std::vector<SyntheticCallCamera::Reading> readings;
    int unread = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastShownMs = -1;
    QObject::connect(&view, &QVideoSink::videoFrameChanged, &view, [&](const QVideoFrame &frame) {
        lastShownMs = clock.elapsed();
        const auto i420 = calls::toRtcFrame(frame, 0);
        const auto reading = i420 ? SyntheticCallCamera::read(*i420) : std::nullopt;
        if (reading)
            readings.push_back(*reading);
        else
            ++unread;
    });
    b.m->peers()[0]->setVideoOutput(&view);
    ASSERT_TRUE(waitFor([&] { return readings.size() >= 60; }, 30000)) << readings.size() << " read, " << unread << " not";
    EXPECT_TRUE(pump([&] { return b.m->peers()[0]->videoOn(); }));

    // Every picture read carries the tint of its number, and the numbers
    // never go back (a view set anew may be shown the same picture twice).
    int colourMatches = 0, rising = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        colourMatches += readings[i].colour == SyntheticCallCamera::colourOf(readings[i].counter);
        if (i > 0)
            rising += readings[i].counter >= readings[i - 1].counter;
    }
    EXPECT_EQ(colourMatches, int(readings.size()));
    EXPECT_EQ(rising, int(readings.size()) - 1);
    EXPECT_GE(readings.back().counter - readings.front().counter, 59u);

    // The camera off: B hears of it, and A's stream still goes on (black
    // frames), so B's side never takes it up afresh after a long pause.
    a.m->toggleCamera();
    EXPECT_TRUE(pump([&] { return !b.m->peers()[0]->videoOn(); }));
    const qint64 offMs = clock.elapsed();
    EXPECT_TRUE(waitFor([&] { return lastShownMs - offMs >= 1500; }, 4000))
        << "the last frame came " << lastShownMs - offMs << " ms after the camera went off";
    a.m->hangUp();
    EXPECT_TRUE(pump([&] { return b.m->phase().kind == K::Ended; }));
}

// The answering side's camera goes the other way: its sender is the one the
// caller's offer takes up, so the caller sees it.
TEST_F(CallVideoLive, TheAnswerersPictureReachesTheCaller)
{
    twoInARoom();
    VideoSide a(440, cloud.get(), QStringLiteral("dev-a"), false);
    VideoSide b(660, other->cloud.get(), QStringLiteral("dev-b"), true);
    ASSERT_TRUE(opened(a.channel, me));
    ASSERT_TRUE(opened(b.channel, peer));

    a.m->start(room, QStringLiteral("Собеседник"), true, 2);
    ASSERT_TRUE(pump([&] { return b.m->phase().kind == K::Incoming; }));
    b.m->accept(true);
    ASSERT_TRUE(pump([&] { return a.m->phase().kind == K::Active && b.m->phase().kind == K::Active; }));
    EXPECT_TRUE(b.m->cameraOn());
    ASSERT_EQ(a.m->peers().size(), 1);

    QVideoSink view;
    int read = 0, matching = 0;
    QObject::connect(&view, &QVideoSink::videoFrameChanged, &view, [&](const QVideoFrame &frame) {
        const auto i420 = calls::toRtcFrame(frame, 0);
        const auto reading = i420 ? SyntheticCallCamera::read(*i420) : std::nullopt;
        if (!reading)
            return;
        ++read;
        matching += reading->colour == SyntheticCallCamera::colourOf(reading->counter);
    });
    a.m->peers()[0]->setVideoOutput(&view);
    ASSERT_TRUE(waitFor([&] { return read >= 30; }, 30000)) << read << " read";
    EXPECT_EQ(matching, read);
    EXPECT_TRUE(pump([&] { return a.m->peers()[0]->videoOn(); }));
    a.m->hangUp();
    EXPECT_TRUE(pump([&] { return b.m->phase().kind == K::Ended; }));
}

// The streams each section of a description names ("a=msid:<stream> <track>"),
// by the section's kind: the library keeps the tracks of one stream in step.
QMap<QString, QStringList> streamsByKind(const std::optional<calls::RtcDescription> &description)
{
    QMap<QString, QStringList> out;
    if (!description)
        return out;
    QString kind;
    for (const QString &line : description->sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("m=")))
            kind = line.mid(2).section(u' ', 0, 0);
        else if (line.startsWith(QStringLiteral("a=msid:")) && !kind.isEmpty())
            out[kind] << line.mid(7).section(u' ', 0, 0);
    }
    return out;
}

// In a video call each side takes the other's sound and picture in streams
// of their own, so late video never holds the sound back to keep in step.
TEST_F(CallVideoLive, SoundAndPictureComeInStreamsOfTheirOwn)
{
    twoInARoom();
    VideoSide a(440, cloud.get(), QStringLiteral("dev-a"), true);
    VideoSide b(660, other->cloud.get(), QStringLiteral("dev-b"), true);
    ASSERT_TRUE(opened(a.channel, me));
    ASSERT_TRUE(opened(b.channel, peer));

    a.m->start(room, QStringLiteral("Собеседник"), true, 2);
    ASSERT_TRUE(pump([&] { return b.m->phase().kind == K::Incoming; }));
    b.m->accept(true);
    ASSERT_TRUE(pump([&] { return a.m->phase().kind == K::Active && b.m->phase().kind == K::Active; }));
    ASSERT_EQ(a.m->peers().size(), 1);
    ASSERT_EQ(b.m->peers().size(), 1);
    for (CallManager *side : {a.m.get(), b.m.get()}) {
        const auto &pc = side->peers()[0]->pc;
        ASSERT_TRUE(pc);
        const QMap<QString, QStringList> streams = streamsByKind(pc->remoteDescription());
        ASSERT_EQ(streams.value(QStringLiteral("audio")).size(), 1) << streams.keys().join(u',').toStdString();
        ASSERT_EQ(streams.value(QStringLiteral("video")).size(), 1);
        EXPECT_NE(streams.value(QStringLiteral("audio")).first().toStdString(),
                  streams.value(QStringLiteral("video")).first().toStdString());
    }
    a.m->hangUp();
    EXPECT_TRUE(pump([&] { return b.m->phase().kind == K::Ended; }));
}

} // namespace
} // namespace dunmar::test
