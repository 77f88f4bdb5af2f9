// The call's video with headless engines on the WebRTC stand-in: the video
// sender and its parameters, the camera's control and failure, and the
// remote and local pictures.
#include "CallMeshFixture.h"

#include "platform/Log.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using dunmar::test::waitFor;
using K = CallPhase::Kind;

// A camera that records what it is asked; the test answers its start.
struct StandInCallCamera final : CallCamera {
    using CallCamera::CallCamera;
    int starts = 0, stops = 0;
    bool low = false;
    Started done;
    void start(bool, bool lowResolution, Started started) override
    {
        ++starts;
        low = lowResolution;
        done = std::move(started);
    }
    void stop() override { ++stops; }
    void frame(const RtcVideoFrame &f) { deliver(f); }
};

// A 4 × 2 picture: Y 10…17, U 100 and 101, V 200 and 201.
RtcVideoFrame tinyVideoFrame()
{
    QByteArray planes;
    for (char y = 10; y < 18; ++y)
        planes.append(y);
    planes.append(char(100)).append(char(101)).append(char(200)).append(char(201));
    return {4, 2, 1000, planes};
}

struct VideoPair {
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    StandInCallCamera *cameraA = nullptr;
    StandInCallCamera *cameraB = nullptr;
    QStringList notices;

    explicit VideoPair(bool bobVideo, QStringList members = {"alice", "bob"})
    {
        a.camera = [this](std::shared_ptr<RtcVideoSource> s) {
            auto c = std::make_unique<StandInCallCamera>(std::move(s));
            cameraA = c.get();
            return c;
        };
        b.camera = [this](std::shared_ptr<RtcVideoSource> s) {
            auto c = std::make_unique<StandInCallCamera>(std::move(s));
            cameraB = c.get();
            return c;
        };
        // Headless, a notice is a diagnostics line.
        platform::setLogSink([this](const QString &line) {
            if (line.startsWith(QStringLiteral("звонок: Камера")))
                notices << line.mid(8);
        });
        a.replies["callStart"] = {QJsonObject{{"call", "c1"},
                                              {"ticket", ticketFor("c1", members, Clock::instance().now())},
                                              {"members", QJsonArray::fromStringList(members)}},
                                  200};
        a.m->start(QStringLiteral("room-1"), QStringLiteral("Звонок"), true, int(members.size()));
        net.deliver();
        b.m->accept(bobVideo);
        net.deliver();
        net.allConnect();
        net.deliver();
    }
    ~VideoPair() { platform::setLogSink({}); }
    QJsonObject lastMedia(const QString &from)
    {
        const auto media = net.payloads(from, "media");
        return media.isEmpty() ? QJsonObject{} : media.last().second;
    }
};

TEST(CallVideo, TheSenderParametersFollowTheShareAndTheGroup)
{
    struct Case {
        bool sharing, group;
        RtcDegradation degradation;
        std::optional<int> bitrate, framerate;
    };
    const Case cases[] = {
        {false, false, RtcDegradation::Balanced, 2000000, 30},
        {false, true, RtcDegradation::Balanced, 800000, 30},
        {true, false, RtcDegradation::MaintainResolution, std::nullopt, std::nullopt},
        {true, true, RtcDegradation::MaintainResolution, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto p = CallManager::videoSenderParameters(c.sharing, c.group);
        EXPECT_EQ(p.degradation, c.degradation) << c.sharing << c.group;
        EXPECT_EQ(p.maxBitrateBps, c.bitrate) << c.sharing << c.group;
        EXPECT_EQ(p.maxFramerate, c.framerate) << c.sharing << c.group;
    }
}

TEST(CallVideo, EveryConnectionGetsAVideoSenderTunedForACameraCall)
{
    VideoPair p(true);
    for (Node *n : {&p.a, &p.b}) {
        auto *r = n->to(n == &p.a ? "bob" : "alice");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->tracks, (QStringList{"a0", "v0"}));
        EXPECT_EQ(r->startBitrate, 1000000);
        ASSERT_EQ(r->senders.size(), 2u);
        EXPECT_EQ(r->senders[0].kind, "audio");
        EXPECT_FALSE(r->senders[0].maxBitrateBps); // audio left alone
        EXPECT_EQ(r->senders[1].kind, "video");
        EXPECT_EQ(r->senders[1].degradation, RtcDegradation::Balanced);
        EXPECT_EQ(r->senders[1].maxBitrateBps, 2000000);
        EXPECT_EQ(r->senders[1].maxFramerate, 30);
    }
}

TEST(CallVideo, AGroupCallStartsTheCameraLowAndCapsItsSenders)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    Node &c = net.add("carol", "dev-c");
    StandInCallCamera *camera = nullptr;
    a.camera = [&camera](std::shared_ptr<RtcVideoSource> s) {
        auto made = std::make_unique<StandInCallCamera>(std::move(s));
        camera = made.get();
        return made;
    };
    const QStringList members{"alice", "bob", "carol"};
    a.replies["callStart"] = {QJsonObject{{"call", "g1"},
                                          {"ticket", ticketFor("g1", members, Clock::instance().now())},
                                          {"members", QJsonArray::fromStringList(members)}},
                              200};
    a.m->start(QStringLiteral("room-1"), QStringLiteral("Группа"), true, 3);
    net.deliver();
    b.m->accept();
    c.m->accept();
    net.deliver();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->starts, 1);
    EXPECT_TRUE(camera->low);
    ASSERT_EQ(a.m->peers().size(), 2);
    for (const char *other : {"bob", "carol"}) {
        auto *r = a.to(other);
        ASSERT_TRUE(r) << other;
        EXPECT_EQ(r->startBitrate, 600000);
        ASSERT_EQ(r->senders.size(), 2u);
        EXPECT_EQ(r->senders[1].maxBitrateBps, 800000);
        EXPECT_EQ(r->senders[1].maxFramerate, 30);
        EXPECT_TRUE(r->videoEnabled);
    }
}

TEST(CallVideo, AnsweringWithoutVideoKeepsTheCameraOffButTheSenderThere)
{
    VideoPair p(false);
    ASSERT_TRUE(p.cameraA && p.cameraB);
    EXPECT_EQ(p.cameraA->starts, 1);
    EXPECT_FALSE(p.cameraA->low);
    EXPECT_EQ(p.cameraB->starts, 0);
    EXPECT_TRUE(p.a.m->cameraOn());
    EXPECT_FALSE(p.b.m->cameraOn());
    EXPECT_TRUE(p.a.to("bob")->videoEnabled);
    EXPECT_FALSE(p.b.to("alice")->videoEnabled);
    EXPECT_EQ(p.b.to("alice")->videoTrack, "v0");
    EXPECT_TRUE(p.a.m->isVideoCall());
    // Each side sees the other's flags: A sends video, B does not.
    EXPECT_TRUE(p.b.peer("alice")->videoOn());
    EXPECT_FALSE(p.a.peer("bob")->videoOn());
}

TEST(CallVideo, TheCameraToggleStopsAndStartsAndTellsThePeer)
{
    VideoPair p(true);
    auto *camera = p.cameraA;
    ASSERT_TRUE(camera);
    p.a.m->toggleCamera();
    EXPECT_FALSE(p.a.m->cameraOn());
    EXPECT_EQ(camera->stops, 1);
    EXPECT_FALSE(p.a.to("bob")->videoEnabled);
    EXPECT_EQ(p.lastMedia("alice").value("video"), false);
    p.net.deliver();
    EXPECT_FALSE(p.b.peer("alice")->videoOn());

    p.a.m->toggleCamera();
    EXPECT_TRUE(p.a.m->cameraOn());
    EXPECT_EQ(camera->starts, 2);
    EXPECT_TRUE(p.a.to("bob")->videoEnabled);
    p.net.deliver();
    EXPECT_TRUE(p.b.peer("alice")->videoOn());
    EXPECT_TRUE(p.notices.isEmpty());
}

TEST(CallVideo, ACameraThatFailsIsTurnedOffWithItsNotice)
{
    VideoPair p(true);
    auto *camera = p.cameraA;
    ASSERT_TRUE(camera && camera->done);
    camera->done(true); // running: nothing to do
    EXPECT_TRUE(p.a.m->cameraOn());
    camera->done(false);
    EXPECT_EQ(p.notices, QStringList{"Камера не найдена"});
    EXPECT_FALSE(p.a.m->cameraOn());
    EXPECT_EQ(camera->stops, 1);
    EXPECT_FALSE(p.a.to("bob")->videoEnabled);
    EXPECT_EQ(p.lastMedia("alice").value("video"), false);
}

TEST(CallVideo, AFailureAfterTheUserTurnedTheCameraOffChangesNothing)
{
    VideoPair p(true);
    auto *camera = p.cameraA;
    ASSERT_TRUE(camera && camera->done);
    const auto done = camera->done;
    p.a.m->toggleCamera();
    const auto mediaSent = p.net.payloads("alice", "media").size();
    done(false);
    EXPECT_TRUE(p.notices.isEmpty());
    EXPECT_EQ(camera->stops, 1);
    EXPECT_EQ(p.net.payloads("alice", "media").size(), mediaSent);
    EXPECT_FALSE(p.a.m->cameraOn());
}

TEST(CallVideo, AFailureOfAnEarlierCallIsIgnored)
{
    VideoPair p(true);
    auto *camera = p.cameraA;
    ASSERT_TRUE(camera && camera->done);
    // The call's id changes under the report: it belongs to another call.
    p.a.m->setCallID(QStringLiteral("c2"));
    camera->done(false);
    EXPECT_TRUE(p.notices.isEmpty());
    EXPECT_TRUE(p.a.m->cameraOn());
}

TEST(CallVideo, RemoteFramesReachThePeersVideoOutput)
{
    VideoPair p(true);
    auto *peer = p.b.peer("alice");
    auto *r = p.b.to("alice");
    ASSERT_TRUE(peer && r && r->remoteVideo);
    QVideoSink sink;
    peer->setVideoOutput(&sink);
    r->remoteVideo(tinyVideoFrame());
    ASSERT_TRUE(waitFor([&] { return sink.videoFrame().isValid(); }));
    QVideoFrame shown = sink.videoFrame();
    EXPECT_EQ(shown.size(), QSize(4, 2));
    EXPECT_EQ(shown.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
    EXPECT_FALSE(shown.surfaceFormat().isMirrored());
    ASSERT_TRUE(shown.map(QVideoFrame::ReadOnly));
    EXPECT_EQ(shown.bits(0)[0], 10);
    EXPECT_EQ(shown.bits(0)[shown.bytesPerLine(0) + 3], 17);
    EXPECT_EQ(shown.bits(1)[1], 101);
    EXPECT_EQ(shown.bits(2)[0], 200);
    shown.unmap();

    // A view made later shows the last picture at once.
    QVideoSink later;
    peer->setVideoOutput(&later);
    EXPECT_EQ(later.videoFrame().size(), QSize(4, 2));
}

TEST(CallVideo, TheLocalPreviewShowsTheCamerasFramesMirrored)
{
    VideoPair p(true);
    ASSERT_TRUE(p.cameraA);
    QVideoSink preview;
    p.a.m->setLocalPreview(&preview);
    p.cameraA->frame(tinyVideoFrame());
    ASSERT_TRUE(waitFor([&] { return preview.videoFrame().isValid(); }));
    EXPECT_TRUE(preview.videoFrame().surfaceFormat().isMirrored());
    EXPECT_EQ(preview.videoFrame().size(), QSize(4, 2));
    // The sent frame went into the call's source, not mirrored.
    auto *source = dynamic_cast<StandInVideoSource *>(p.a.to("bob")->videoSource.get());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->frames, 1);
}

TEST(CallVideo, TheCameraFormatNearestTheWantedSize)
{
    using F = QVideoFrameFormat;
    using O = CallCamera::Offer;
    struct Case {
        const char *name;
        QList<O> offers;
        QSize min;
        int index;
        double rate;
    };
    const QSize hd(1280, 720), vga(640, 480);
    const Case cases[] = {
        {"the smaller of two at 30", {{{1920, 1080}, 5, 30, F::Format_NV12}, {hd, 5, 30, F::Format_NV12}}, hd, 1, 30},
        {"25 at most is taken, slow", {{hd, 5, 25, F::Format_NV12}}, hd, 0, 25},
        {"20 at most is left out", {{hd, 5, 20, F::Format_NV12}}, hd, -1, 0},
        {"planar first", {{hd, 5, 30, F::Format_YUYV}, {hd, 5, 30, F::Format_NV12}}, hd, 1, 30},
        {"the pixel format counts before the rate", {{hd, 5, 25, F::Format_NV12}, {hd, 5, 30, F::Format_YUYV}}, hd, 0, 25},
        {"the same shape before the area", {{hd, 5, 30, F::Format_NV12}, {{1280, 960}, 5, 30, F::Format_NV12}}, vga, 1, 30},
        {"too small is left out", {{vga, 5, 30, F::Format_NV12}}, hd, -1, 0},
        {"a range above 30 gives its lowest rate", {{hd, 60, 60, F::Format_NV12}}, hd, 0, 60},
        {"a tie keeps the earlier", {{hd, 5, 30, F::Format_NV12}, {hd, 5, 30, F::Format_NV12}}, hd, 0, 30},
    };
    for (const Case &c : cases) {
        const auto choice = CallCamera::bestFormat(c.offers, c.min);
        if (c.index < 0) {
            EXPECT_FALSE(choice) << c.name;
            continue;
        }
        ASSERT_TRUE(choice) << c.name;
        EXPECT_EQ(choice->index, c.index) << c.name;
        EXPECT_EQ(choice->frameRate, c.rate) << c.name;
    }
}

} // namespace
} // namespace dunmar::calls
