// What the call screen's model decides of a call's pictures, banners, the
// analysis card and the camera and screen controls, over a headless engine.
#include "CallEngineFixture.h"
#include "calls/views/CallScreenModel.h"
#include "calls/views/CallVideoLayout.h"

#include <QVideoSink>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;

struct VideoCall {
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    CallPeer *bob = nullptr;

    explicit VideoCall(bool systemUI = false) : e(systemUI)
    {
        model.setEngine(e.m.get());
        e.placeToBob();
        e.m->setPhase({K::Active, {}});
        bob = new CallPeer(QStringLiteral("bob"), QStringLiteral("dev-b"), QStringLiteral("Боб"));
        e.m->addPeer(bob);
    }
};

// One row per situation of a one-to-one call; `swap` is a click on the tile first.
TEST(CallScreenVideo, LayersByState)
{
    const struct {
        const char *what;
        bool camera, peerVideo, peerScreen, swap, sharing;
        K phase;
        bool showsLocal, localFills, remote, sharesScreen, placeholder, shareCard;
        const char *centre;
    } cases[] = {
        {"voice only", false, false, false, false, false, K::Active, false, false, false, false, false, false, "audio"},
        {"own camera in the tile", true, false, false, false, false, K::Active, true, false, false, false, false, false, "audio"},
        {"peer's picture fills", false, true, false, false, false, K::Active, false, false, true, false, false, false, "video"},
        {"both, not swapped", true, true, false, false, false, K::Active, true, false, true, false, false, false, "video"},
        {"swapped: own fills", true, true, false, true, false, K::Active, true, true, true, false, false, false, "video"},
        {"swapped without peer video: placeholder", true, false, false, true, false, K::Active, true, true, false, false, true, false,
         "video"},
        {"no swap without own camera", false, true, false, true, false, K::Active, false, false, true, false, false, false, "video"},
        {"peer shares its screen", false, true, true, false, false, K::Active, false, false, true, true, false, false, "video"},
        {"screen flag without video is nothing", false, false, true, false, false, K::Active, false, false, false, false, false, false,
         "audio"},
        {"sharing without camera: the card", false, false, false, false, true, K::Active, false, false, false, false, false, true,
         "audio"},
        {"sharing with camera: no card", true, false, false, false, true, K::Active, true, false, false, false, false, false, "audio"},
        {"own camera shows while connecting", true, false, false, false, false, K::Connecting, true, false, false, false, false,
         false, "audio"},
    };
    for (const auto &c : cases) {
        VideoCall v;
        v.e.m->setPhase({c.phase, {}});
        v.e.m->setCameraOn(c.camera);
        v.e.m->setSharingScreen(c.sharing);
        v.bob->setMedia(c.peerVideo, false, c.peerScreen);
        if (c.swap)
            v.model.swapTiles(true);
        EXPECT_EQ(v.model.showsLocal(), c.showsLocal) << c.what;
        EXPECT_EQ(v.model.localFills(), c.localFills) << c.what;
        EXPECT_EQ(v.model.remoteVideo(), c.remote) << c.what;
        EXPECT_EQ(v.model.peerSharesScreen(), c.sharesScreen) << c.what;
        EXPECT_EQ(v.model.showsPlaceholderTile(), c.placeholder) << c.what;
        EXPECT_EQ(v.model.showsShareCard(), c.shareCard) << c.what;
        EXPECT_EQ(v.model.centreBlock(), QString::fromLatin1(c.centre)) << c.what;
        EXPECT_EQ(v.model.sharesScreenText(), c.sharesScreen && !c.localFills ? "Боб показывает экран" : "") << c.what;
    }
}

TEST(CallScreenVideo, SwapOnlyFromTheTileAndResetWhenTheCameraGoes)
{
    VideoCall v;
    v.e.m->setCameraOn(true);
    v.bob->setMedia(true, false, false);
    v.model.swapTiles(false);
    EXPECT_FALSE(v.model.swapped()) << "a click on the full picture never swaps";
    v.model.swapTiles(true);
    EXPECT_TRUE(v.model.localFills());
    v.model.swapTiles(true);
    EXPECT_FALSE(v.model.localFills());
    v.model.swapTiles(true);
    v.e.m->setCameraOn(false);
    EXPECT_FALSE(v.model.swapped());
    v.e.m->setCameraOn(true);
    EXPECT_FALSE(v.model.localFills()) << "the camera comes back in the tile";
    // A group call never swaps, and shows the grid.
    v.e.m->setGroup(true);
    v.model.swapTiles(true);
    EXPECT_FALSE(v.model.swapped());
    EXPECT_EQ(v.model.centreBlock(), "group");
    EXPECT_FALSE(v.model.remoteVideo());
    EXPECT_EQ(v.model.gridPeers().size(), 1);
}

TEST(CallScreenVideo, GridHoldsAtMostFourTiles)
{
    VideoCall v;
    v.e.m->setGroup(true);
    for (const char *who : {"carol", "dave", "erin"})
        v.e.m->addPeer(new CallPeer(QString::fromLatin1(who), QStringLiteral("d"), QString::fromLatin1(who)));
    EXPECT_EQ(v.model.gridPeers().size(), 4);
    EXPECT_EQ(v.model.gridPeers().constFirst(), v.bob);
}

// The tile's frame from the screen's state: the aspect of the picture it
// holds, the rooms above and below.
TEST(CallScreenVideo, PipRectFollowsTheCall)
{
    VideoCall v;
    v.e.m->setCameraOn(true);
    v.model.setLocalAspect(9.0 / 16);
    v.model.setRemoteAspect(16.0 / 9);
    // Own portrait camera in the tile, active: the analysis card shows.
    EXPECT_EQ(v.model.pipRect(1000, 700), QRectF(871.5, 60, 112.5, 200));
    v.bob->setMedia(true, false, false);
    EXPECT_EQ(v.model.pipRect(1000, 700), QRectF(871.5, 126, 112.5, 200)) << "room for the overlay";
    v.e.m->setSharingScreen(true);
    EXPECT_EQ(v.model.pipRect(1000, 700), QRectF(871.5, 166, 112.5, 200));
    // Swapped: the peer's landscape picture in the tile.
    v.model.swapTiles(true);
    EXPECT_EQ(v.model.pipRect(1000, 700), QRectF(784, 166, 200, 112.5));
    v.model.dropTile(100, 650, 1000, 700);
    EXPECT_EQ(v.model.pipCorner(), BottomLeft);
    EXPECT_EQ(v.model.pipRect(1000, 700), QRectF(16, 387.5, 200, 112.5));
    // Outgoing has no analysis card: 132 above the bottom.
    v.e.m->setPhase({K::Outgoing, {}});
    EXPECT_EQ(v.model.pipRect(1000, 700), QRectF(16, 455.5, 200, 112.5));
    v.model.resetView();
    EXPECT_EQ(v.model.pipCorner(), TopRight);
    EXPECT_FALSE(v.model.swapped());
    EXPECT_EQ(v.model.localAspect(), 0);
    // Nonsense aspects are not taken.
    v.model.setLocalAspect(qQNaN());
    v.model.setLocalAspect(-1);
    EXPECT_EQ(v.model.localAspect(), 0);
}

TEST(CallScreenVideo, FillModes)
{
    VideoCall v;
    // VideoOutput.PreserveAspectFit is 1, PreserveAspectCrop 2.
    EXPECT_EQ(v.model.videoFillMode(true, 1280, 720, 500, 300), 1);
    EXPECT_EQ(v.model.videoFillMode(false, 1280, 720, 300, 500), 1);
    EXPECT_EQ(v.model.videoFillMode(false, 1280, 720, 500, 300), 2);
    EXPECT_EQ(v.model.videoFillMode(false, 0, 0, 500, 300), 2);
}

TEST(CallScreenVideo, BannerBadgeFlagAndAnalysisCard)
{
    VideoCall v;
    EXPECT_TRUE(v.model.showsAnalysisCard());
    EXPECT_EQ(v.model.analysisTitle(), "Разбор звонка");
    EXPECT_EQ(v.model.analysisSubtitle(), "Записать разговор и собрать план, как после совещания");
    EXPECT_FALSE(v.model.peerRecordsFlag());
    v.bob->setRecording(true);
    EXPECT_TRUE(v.model.peerRecordsFlag());
    EXPECT_TRUE(v.model.recorded()) << "the badge shows for the peer's recording too";
    v.e.m->setRecording(true);
    EXPECT_FALSE(v.model.peerRecordsFlag()) << "this side records as well: no line";
    EXPECT_EQ(v.model.analysisTitle(), "Разбор включён");
    EXPECT_EQ(v.model.analysisSubtitle(), "Пишу разговор — после звонка план и задачи. Собеседник видит отметку");

    EXPECT_FALSE(v.model.showsShareBanner());
    v.e.m->setSharingScreen(true);
    EXPECT_TRUE(v.model.showsShareBanner());
    v.e.m->setPhase(CallPhase::ended("Звонок завершён"));
    EXPECT_FALSE(v.model.showsShareBanner()) << "gone once the call ended";
    EXPECT_FALSE(v.model.showsAnalysisCard());
}

TEST(CallScreenVideo, CameraAndScreenControls)
{
    const struct {
        bool systemUI;
        K phase;
        bool sharing, starting;
        bool enabled, on;
    } cases[] = {
        {true, K::Active, false, false, true, false},     {true, K::Connecting, false, false, true, false},
        {true, K::Outgoing, false, false, false, false},  {true, K::Outgoing, true, false, true, true},
        {false, K::Active, false, false, false, false},   {false, K::Active, false, true, true, true},
        {false, K::Active, true, false, true, true},
    };
    for (const auto &c : cases) {
        VideoCall v(c.systemUI);
        v.e.m->setPhase({c.phase, {}});
        v.e.m->setSharingScreen(c.sharing);
        v.e.m->setScreenStarting(c.starting);
        EXPECT_EQ(v.model.screenEnabled(), c.enabled) << c.systemUI << int(c.phase) << c.sharing << c.starting;
        EXPECT_EQ(v.model.screenOn(), c.on);
        EXPECT_EQ(v.model.screenIcon(), c.on ? "rectangle.on.rectangle.slash" : "rectangle.on.rectangle");
    }
    VideoCall v;
    EXPECT_EQ(v.model.cameraIcon(), "video.slash.fill");
    v.e.m->setCameraOn(true);
    EXPECT_TRUE(v.model.cameraOn());
    EXPECT_EQ(v.model.cameraIcon(), "video.fill");
}

// An incoming video call is answered with or without video.
TEST(CallScreenVideo, AnswerWithoutVideo)
{
    for (const bool withVideo : {true, false}) {
        ScopedVirtualClock clock;
        Engine e;
        CallScreenModel model;
        model.setEngine(e.m.get());
        e.ring("c7", "bob", ticketFor("c7", {"bob", "alice"}, Clock::instance().now()), true);
        ASSERT_EQ(e.kind(), K::Incoming);
        EXPECT_TRUE(model.showsAnswerWithoutVideo());
        EXPECT_EQ(model.acceptIcon(), "video.fill");
        e.replies["callJoin"] = {QJsonObject{{"members", QJsonArray{"bob", "alice"}}}, 200};
        if (withVideo)
            model.accept();
        else
            model.acceptWithoutVideo();
        ASSERT_EQ(e.kind(), K::Connecting);
        std::optional<bool> announced;
        for (const auto &message : std::as_const(e.sent))
            if (message.contains("video"))
                announced = message.value("video").toBool();
        ASSERT_TRUE(announced.has_value());
        EXPECT_EQ(*announced, withVideo);
        EXPECT_FALSE(model.showsAnswerWithoutVideo());
    }
    // A voice call offers no answer without video.
    ScopedVirtualClock clock;
    Engine e;
    CallScreenModel model;
    model.setEngine(e.m.get());
    e.ring("c8", "bob", ticketFor("c8", {"bob", "alice"}, Clock::instance().now()));
    EXPECT_FALSE(model.showsAnswerWithoutVideo());
    EXPECT_EQ(model.acceptIcon(), "phone.fill");
    model.acceptWithoutVideo();
    EXPECT_EQ(e.kind(), K::Incoming);
}

TEST(CallScreenVideo, SinksGoToThePeerAndAreReleasedOnlyByTheirView)
{
    VideoCall v;
    QVideoSink first;
    QVideoSink second;
    v.model.showPeerVideo(v.bob, &first);
    EXPECT_EQ(v.bob->videoOutput(), &first);
    v.model.showPeerVideo(v.bob, &second);
    v.model.releasePeerVideo(v.bob, &first);
    EXPECT_EQ(v.bob->videoOutput(), &second) << "another view's sink stays";
    v.model.releasePeerVideo(v.bob, &second);
    EXPECT_EQ(v.bob->videoOutput(), nullptr);
    // Not a peer, not a sink: nothing happens.
    v.model.showPeerVideo(&first, &second);
    v.model.showPeerVideo(v.bob, v.bob);
    EXPECT_EQ(v.bob->videoOutput(), nullptr);
}

// A view replaced at once (a voice call's picture turning into a shared
// screen) may go without letting go of its sink: the view that asked before
// it, still on screen, takes the picture back.
TEST(CallScreenVideo, ASinkThatGoesWithoutLettingGoHandsThePictureBack)
{
    VideoCall v;
    QVideoSink stays;
    auto goes = std::make_unique<QVideoSink>();
    v.model.showPeerVideo(v.bob, &stays);
    v.model.showPeerVideo(v.bob, goes.get());
    v.model.showPeerVideo(v.bob, &stays);
    v.model.showPeerVideo(v.bob, goes.get());
    EXPECT_EQ(v.bob->videoOutput(), goes.get());
    goes.reset();
    EXPECT_TRUE(dunmar::test::waitFor([&] { return v.bob->videoOutput() == &stays; }));
    EXPECT_EQ(v.bob->remoteVideo->sink(), &stays);
}

} // namespace
} // namespace dunmar::calls
