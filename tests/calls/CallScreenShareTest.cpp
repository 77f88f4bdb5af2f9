// Screen sharing from the engine's side, with engines acting as the
// program's on the WebRTC stand-in and a capture that reports when told.
#include "CallMeshFixture.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

namespace dunmar::calls {
namespace {

using namespace test;
using dunmar::test::waitFor;
using K = CallPhase::Kind;

// A capture that offers its list, records what it was asked and reports
// only when the test says so, from a thread of its own.
struct ToldCapture final : RtcScreenCapture {
    std::vector<RtcScreenSource> list;
    std::shared_ptr<RtcVideoSource> sink;
    State state;
    std::vector<qint64> selected;
    int stops = 0;
    int rearms = 0;
    std::vector<RtcScreenSource> sources() override { return list; }
    void select(const RtcScreenSource &source) override { selected.push_back(source.id); }
    void cancelled() override { state(false, std::nullopt); }
    void rearm() override { ++rearms; }
    void stop() override { ++stops; }
};

void reportFromAnotherThread(const RtcScreenCapture::State &state, bool started,
                             std::optional<QString> message = std::nullopt)
{
    std::thread([&] { state(started, message); }).join();
}

// A camera that only counts its starts and stops.
struct CountingCamera final : CallCamera {
    using CallCamera::CallCamera;
    int starts = 0, stops = 0;
    void start(bool, bool, Started) override { ++starts; }
    void stop() override { ++stops; }
};

// Every event posted before this returns has been handled.
void handlePosted()
{
    bool reached = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return reached; }));
}

// alice, bob and carol in one connected call; alice's engine shares screens
// through told captures.
struct SharingCall {
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = addNode("alice", "dev-a");
    Node &b = addNode("bob", "dev-b");
    Node &c = addNode("carol", "dev-c");
    std::vector<RtcScreenSource> offered{{7, false, {}}, {41, true, QStringLiteral("Почта")}};
    ToldCapture *capture = nullptr; // the last one made
    int made = 0;
    QList<std::pair<QString, QString>> notices; // (icon, text)
    CountingCamera *camera = nullptr;

    Node &addNode(const QString &account, const QString &device)
    {
        net.systemUI = true;
        return net.add(account, device);
    }

    SharingCall()
    {
        a.m->makeScreenCapture = [this](std::shared_ptr<RtcVideoSource> sink, RtcScreenCapture::State state) {
            auto made = std::make_unique<ToldCapture>();
            made->list = offered;
            made->sink = std::move(sink);
            made->state = std::move(state);
            capture = made.get();
            ++this->made;
            return made;
        };
        a.m->showNotice = [this](const QString &icon, const QString &text) { notices.append({icon, text}); };
        a.camera = [this](std::shared_ptr<RtcVideoSource> source) {
            auto made = std::make_unique<CountingCamera>(std::move(source));
            camera = made.get();
            return made;
        };
        call("g1");
    }

    void call(const QString &id)
    {
        net.place(a, id, {"alice", "bob", "carol"});
        b.m->accept();
        net.deliver();
        c.m->accept();
        net.deliver();
        net.allConnect();
        net.deliver();
    }

    // The control, the first screen chosen, and the capture's start.
    void share()
    {
        a.m->toggleScreenShare();
        ASSERT_TRUE(a.m->screenPicker()->shown());
        a.m->screenPicker()->pick();
        reportFromAnotherThread(capture->state, true);
        ASSERT_TRUE(waitFor([&] { return a.m->sharingScreen(); }));
        net.deliver();
    }

    // The last "media" alice sent each peer: (video, screen).
    QMap<QString, std::pair<bool, bool>> lastMedia() const
    {
        QMap<QString, std::pair<bool, bool>> out;
        for (const auto &[to, data] : net.payloads("alice", "media"))
            out[to] = {data.value("video").toBool(), data.value("screen").toBool()};
        return out;
    }
};

TEST(CallScreenShare, SharingWithTheCameraOnPutsTheScreenOnEverySenderAndStoppingTakesItOff)
{
    SharingCall t;
    ASSERT_EQ(t.a.kind(), K::Active);
    ASSERT_NE(t.camera, nullptr);
    t.a.m->toggleCamera();
    ASSERT_TRUE(t.a.m->cameraOn());
    QMap<QString, int> pausesBefore;
    for (const QString peer : {"bob", "carol"})
        pausesBefore[peer] = t.a.to(peer)->videoPauses;

    t.a.m->toggleScreenShare();
    EXPECT_TRUE(t.a.m->screenStarting());
    EXPECT_FALSE(t.a.m->sharingScreen());
    auto *picker = t.a.m->screenPicker();
    ASSERT_TRUE(picker->shown());
    EXPECT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->title(0), QStringLiteral("Экран 1"));
    EXPECT_EQ(picker->title(1), QStringLiteral("Почта"));
    EXPECT_EQ(t.capture->rearms, 1);

    picker->pick();
    EXPECT_EQ(t.capture->selected, (std::vector<qint64>{7}));
    EXPECT_FALSE(picker->shown());
    EXPECT_TRUE(t.a.m->screenStarting()); // until the capture runs

    reportFromAnotherThread(t.capture->state, true);
    ASSERT_TRUE(waitFor([&] { return t.a.m->sharingScreen(); }));
    t.net.deliver();
    EXPECT_FALSE(t.a.m->screenStarting());
    EXPECT_FALSE(t.a.m->cameraOn());
    EXPECT_EQ(t.camera->stops, 1);
    for (const QString peer : {"bob", "carol"}) {
        auto *r = t.a.to(peer);
        ASSERT_NE(r, nullptr) << qPrintable(peer);
        EXPECT_EQ(r->videoTrack, QStringLiteral("s0")) << qPrintable(peer);
        EXPECT_EQ(r->videoSource, t.capture->sink) << qPrintable(peer);
        EXPECT_TRUE(r->videoEnabled) << qPrintable(peer);
        EXPECT_EQ(r->videoPauses, pausesBefore[peer]) << qPrintable(peer); // camera to screen in one step
    }
    const auto sharing = t.lastMedia();
    EXPECT_EQ(sharing.value("bob"), std::make_pair(true, true));
    EXPECT_EQ(sharing.value("carol"), std::make_pair(true, true));
    EXPECT_EQ(t.b.peer("alice")->screen(), true);

    // The banner's stop: the capture ends, the camera's track goes back.
    t.a.m->stopScreenShare();
    t.net.deliver();
    EXPECT_FALSE(t.a.m->sharingScreen());
    EXPECT_EQ(t.capture->stops, 1);
    EXPECT_TRUE(t.a.m->cameraOn());
    EXPECT_EQ(t.camera->starts, 2);
    for (const QString peer : {"bob", "carol"}) {
        auto *r = t.a.to(peer);
        EXPECT_EQ(r->videoTrack, QStringLiteral("v0")) << qPrintable(peer);
        EXPECT_NE(r->videoSource, t.capture->sink) << qPrintable(peer);
        EXPECT_TRUE(r->videoEnabled) << qPrintable(peer); // the camera comes back
        EXPECT_EQ(r->videoPauses, pausesBefore[peer]) << qPrintable(peer);
    }
    EXPECT_EQ(t.lastMedia().value("bob").second, false);
    EXPECT_EQ(t.lastMedia().value("carol").second, false);
    EXPECT_FALSE(t.b.peer("alice")->screen());
    EXPECT_TRUE(t.notices.isEmpty());
}

TEST(CallScreenShare, TheControlWhileThePickerShowsCancelsWithoutANotice)
{
    SharingCall t;
    t.a.m->toggleScreenShare();
    ASSERT_TRUE(t.a.m->screenPicker()->shown());

    t.a.m->toggleScreenShare();
    EXPECT_FALSE(t.a.m->screenPicker()->shown());
    EXPECT_FALSE(t.a.m->screenStarting());
    EXPECT_FALSE(t.a.m->sharingScreen());
    EXPECT_EQ(t.capture->stops, 1);
    EXPECT_TRUE(t.capture->selected.empty());
    EXPECT_NE(t.a.to("bob")->videoTrack, QStringLiteral("s0"));

    // The sheet's own cancel: the capture's report clears the start, silently.
    t.a.m->toggleScreenShare();
    EXPECT_TRUE(t.a.m->screenStarting());
    t.a.m->screenPicker()->cancel();
    ASSERT_TRUE(waitFor([&] { return !t.a.m->screenStarting(); }));
    EXPECT_FALSE(t.a.m->sharingScreen());
    EXPECT_TRUE(t.notices.isEmpty());
    EXPECT_EQ(t.made, 1); // the capture serves the call's every share
}

// A Wayland desktop's portal chooses itself: its one source is taken at once,
// without the program's sheet, and the share runs once the capture says so.
TEST(CallScreenShare, ThePortalsSourceIsChosenWithoutTheSheet)
{
    SharingCall t;
    t.offered = {{0, false, {}, true}};
    t.a.m->toggleScreenShare();
    EXPECT_FALSE(t.a.m->screenPicker()->shown());
    EXPECT_TRUE(t.a.m->screenStarting());
    ASSERT_EQ(t.capture->selected, (std::vector<qint64> {0}));
    EXPECT_EQ(t.capture->rearms, 1);
    reportFromAnotherThread(t.capture->state, true);
    ASSERT_TRUE(waitFor([&] { return t.a.m->sharingScreen(); }));
    EXPECT_FALSE(t.a.m->screenStarting());
}

TEST(CallScreenShare, ACaptureEndingWithAMessageShowsItAndEndsTheShare)
{
    SharingCall t;
    t.share();
    reportFromAnotherThread(t.capture->state, false, QStringLiteral("Показ экрана прервался"));
    ASSERT_TRUE(waitFor([&] { return !t.a.m->sharingScreen(); }));
    ASSERT_EQ(t.notices.size(), 1);
    EXPECT_EQ(t.notices[0], std::make_pair(QStringLiteral("rectangle.on.rectangle.slash"),
                                           QStringLiteral("Показ экрана прервался")));
    EXPECT_EQ(t.a.to("bob")->videoTrack, QStringLiteral("v0"));
}

TEST(CallScreenShare, AStartedReportAfterTheCallEndedOnlyClearsTheStart)
{
    SharingCall t;
    t.a.m->toggleScreenShare();
    t.a.m->screenPicker()->pick();
    const auto state = t.capture->state;
    t.a.m->hangUp();
    t.net.deliver();
    ASSERT_EQ(t.a.kind(), K::Ended);
    const auto mediaBefore = t.net.payloads("alice", "media").size();

    reportFromAnotherThread(state, true);
    handlePosted();
    EXPECT_FALSE(t.a.m->screenStarting());
    EXPECT_FALSE(t.a.m->sharingScreen());
    EXPECT_EQ(t.net.payloads("alice", "media").size(), mediaBefore);
}

TEST(CallScreenShare, ReportsOfAnEarlierCallAreIgnored)
{
    SharingCall t;
    t.share();
    const auto earlier = t.capture->state;
    for (Node *n : {&t.a, &t.b, &t.c})
        n->m->hangUp();
    t.net.deliver();
    t.clock->advance(CallManager::endedMs + 1);
    for (const Node *n : {&t.a, &t.b, &t.c})
        ASSERT_EQ(n->kind(), K::Idle) << qPrintable(n->account);

    t.call("g2");
    ASSERT_EQ(t.a.kind(), K::Active);
    t.a.m->toggleScreenShare();
    t.a.m->screenPicker()->pick();
    EXPECT_EQ(t.made, 2); // the earlier call's capture went with it

    reportFromAnotherThread(earlier, false, QStringLiteral("Показ экрана прервался"));
    handlePosted();
    EXPECT_TRUE(t.a.m->screenStarting());
    EXPECT_TRUE(t.notices.isEmpty());

    reportFromAnotherThread(t.capture->state, true);
    ASSERT_TRUE(waitFor([&] { return t.a.m->sharingScreen(); }));
    reportFromAnotherThread(earlier, false, std::nullopt);
    handlePosted();
    EXPECT_TRUE(t.a.m->sharingScreen());
}

TEST(CallScreenShare, WhereNothingCanBeCapturedNothingIsShared)
{
    struct Case {
        const char *name;
        bool maker;       // the program made a capture
        bool offersAny;   // and it offers something
    };
    for (const Case &c : {Case{"no capture", false, false}, Case{"nothing to capture", true, false}}) {
        SharingCall t;
        if (!c.maker)
            t.a.m->makeScreenCapture = nullptr;
        if (!c.offersAny)
            t.offered.clear();
        t.a.m->toggleScreenShare();
        EXPECT_FALSE(t.a.m->screenPicker()->shown()) << c.name;
        EXPECT_FALSE(t.a.m->screenStarting()) << c.name;
        EXPECT_FALSE(t.a.m->sharingScreen()) << c.name;
        EXPECT_NE(t.a.to("bob")->videoTrack, QStringLiteral("s0")) << c.name;
        ASSERT_EQ(t.notices.size(), 1) << c.name;
        EXPECT_EQ(t.notices[0].second, QStringLiteral("Показ экрана здесь недоступен")) << c.name;
        if (c.maker) {
            EXPECT_TRUE(t.capture->selected.empty()) << c.name;
        }
    }
}

TEST(CallScreenShare, AnEngineWithoutTheProgramsWindowsSharesNothing)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    int made = 0;
    a.m->makeScreenCapture = [&](std::shared_ptr<RtcVideoSource>, RtcScreenCapture::State) {
        ++made;
        return std::unique_ptr<RtcScreenCapture>();
    };
    net.place(a, "c1", {"alice", "bob"});
    b.m->accept();
    net.deliver();
    net.allConnect();
    net.deliver();
    a.m->toggleScreenShare();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(a.m->screenStarting());
    EXPECT_FALSE(a.m->screenPicker()->shown());
}

} // namespace
} // namespace dunmar::calls
