// The desktop's capture on an X display of the test's own (Xvfb), with
// windows of known colours.
// gtest first: the X11 headers define None and the like.
#include <gtest/gtest.h>

#include "TestXDisplay.h"

#include "calls/rtc/RtcScreenCapture.h"

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dunmar::calls {
namespace {

using namespace std::chrono_literals;
using dunmar::test::TestXDisplay;

// Keeps the frames pushed into it and the state reports, from any thread.
struct FrameCatcher final : RtcVideoSource {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<RtcVideoFrame> frames;
    std::vector<std::pair<bool, std::optional<QString>>> reports;

    void pushFrame(const RtcVideoFrame &frame) override
    {
        std::lock_guard guard(lock);
        frames.push_back(frame);
        changed.notify_all();
    }
    RtcScreenCapture::State state()
    {
        return [this](bool started, const std::optional<QString> &message) {
            std::lock_guard guard(lock);
            reports.push_back({started, message});
            changed.notify_all();
        };
    }
    // Waits, with a generous deadline, until `done` holds under the lock.
    bool waitUntil(const std::function<bool()> &done)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, 60s, done);
    }
};

struct Yuv {
    int y, u, v;
};

// The centre pixel's Y, U and V.
Yuv centreOf(const RtcVideoFrame &f)
{
    const auto *d = reinterpret_cast<const uint8_t *>(f.i420.constData());
    const int cw = f.width / 2;
    const int ch = f.height / 2;
    const int x = f.width / 2;
    const int y = f.height / 2;
    return {d[y * f.width + x], d[f.width * f.height + (y / 2) * cw + x / 2],
            d[f.width * f.height + cw * ch + (y / 2) * cw + x / 2]};
}

// 8-bit BT.601 studio range, worked out for the colours used here:
// #C82878 (200, 40, 120): Y = (66·200 + 129·40 + 25·120 + 4224) >> 8 = 99,
// U = (112·120 − 74·40 − 38·200 + 32896) >> 8 = 139,
// V = (112·200 − 94·40 − 18·120 + 32896) >> 8 = 192.
// #1E90FF (30, 144, 255): Y = (1980 + 18576 + 6375 + 4224) >> 8 = 121,
// U = (28560 − 10656 − 1140 + 32896) >> 8 = 193, V = (3360 − 13536 − 4590 + 32896) >> 8 = 70.
constexpr unsigned long magenta = 0xC82878;
constexpr Yuv magentaYuv{99, 139, 192};
constexpr unsigned long blue = 0x1E90FF;
constexpr Yuv blueYuv{121, 193, 70};

void expectColour(const RtcVideoFrame &f, Yuv want)
{
    const auto got = centreOf(f);
    EXPECT_NEAR(got.y, want.y, 2);
    EXPECT_NEAR(got.u, want.u, 2);
    EXPECT_NEAR(got.v, want.v, 2);
}

TEST(DesktopScreenCapture, FrameSizesKeepTheLongerSideWithinTheLimitAndBothSidesEven)
{
    struct Case {
        int w, h, outW, outH;
    };
    // 2880 × 1800 at 1920/2880: 1920 × 1200; 1921 × 1081 at 1920/1921: 1920,
    // 1080.4 → 1080; a picture within the limit is only made even.
    for (const Case &c : {Case{2880, 1800, 1920, 1200}, Case{1280, 720, 1280, 720}, Case{1001, 601, 1000, 600},
                          Case{1921, 1081, 1920, 1080}, Case{1080, 3840, 540, 1920}, Case{3, 3, 2, 2},
                          Case{1, 500, 1920, 1080}, Case{500, 0, 1920, 1080}}) {
        const auto [w, h] = shareFrameSize(c.w, c.h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

TEST(DesktopScreenCapture, AScreenIsSentScaledAtMostFifteenTimesASecondAndRepeatedWhenStill)
{
    TestXDisplay x(2560, 1600);
    ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
    const Window w = x.window(0, 0, 2560, 1600, magenta, "Заливка");

    auto catcher = std::make_shared<FrameCatcher>();
    auto capture = makeDesktopScreenCapture(catcher, catcher->state());
    const auto sources = capture->sources();
    ASSERT_FALSE(sources.empty());
    ASSERT_FALSE(sources[0].window);
    capture->select(sources[0]);
    ASSERT_TRUE(catcher->waitUntil([&] { return !catcher->frames.empty(); }));
    {
        std::lock_guard guard(catcher->lock);
        ASSERT_EQ(catcher->reports.size(), 1u);
        EXPECT_TRUE(catcher->reports[0].first);
        const auto &f = catcher->frames[0];
        EXPECT_EQ(f.width, 1920);
        EXPECT_EQ(f.height, 1200);
        EXPECT_EQ(f.i420.size(), 1920 * 1200 * 3 / 2);
        expectColour(f, magentaYuv);
    }

    // A changing screen: each frame seen, the colour flips.
    size_t seen = 1;
    for (int i = 0; i < 12; ++i) {
        x.paint(w, i % 2 ? magenta : blue);
        ASSERT_TRUE(catcher->waitUntil([&] { return catcher->frames.size() > seen; }));
        std::lock_guard guard(catcher->lock);
        seen = catcher->frames.size();
    }
    // A still screen: the last picture again, once a second.
    const size_t stillFrom = seen;
    ASSERT_TRUE(catcher->waitUntil([&] { return catcher->frames.size() >= stillFrom + 3; }));
    capture->stop();

    std::lock_guard guard(catcher->lock);
    int checked = 0;
    for (size_t i = 1; i < catcher->frames.size(); ++i) {
        const auto gap = catcher->frames[i].timestampUs - catcher->frames[i - 1].timestampUs;
        EXPECT_GE(gap, 1000000 / shareMaxFps) << i;
        if (i > stillFrom) {
            EXPECT_GE(gap, 1000 * shareRepeatMs) << i;
            EXPECT_EQ(catcher->frames[i].i420, catcher->frames[stillFrom].i420) << i;
        }
        EXPECT_LE(std::max(catcher->frames[i].width, catcher->frames[i].height), shareMaxSide);
        ++checked;
    }
    EXPECT_GE(checked, 14);
    // Both colours went out.
    int blues = 0;
    for (const auto &f : catcher->frames)
        blues += std::abs(centreOf(f).u - blueYuv.u) <= 2;
    EXPECT_GE(blues, 5);
    EXPECT_EQ(catcher->reports.size(), 1u); // a stop reports nothing
}

TEST(DesktopScreenCapture, AWindowIsListedByItsTitleSentWholeAndItsClosingEndsTheShare)
{
    TestXDisplay x(1280, 800);
    ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
    const Window w = x.window(40, 30, 1001, 601, blue, "Проба цвета");

    auto catcher = std::make_shared<FrameCatcher>();
    auto capture = makeDesktopScreenCapture(catcher, catcher->state());
    std::optional<RtcScreenSource> ours;
    for (const auto &s : capture->sources())
        if (s.window && s.title == QStringLiteral("Проба цвета"))
            ours = s;
    ASSERT_TRUE(ours);
    capture->select(*ours);
    ASSERT_TRUE(catcher->waitUntil([&] { return !catcher->frames.empty(); }));
    {
        std::lock_guard guard(catcher->lock);
        EXPECT_EQ(catcher->frames[0].width, 1000);
        EXPECT_EQ(catcher->frames[0].height, 600);
        expectColour(catcher->frames[0], blueYuv);
    }

    XDestroyWindow(x.display(), w);
    XSync(x.display(), False);
    ASSERT_TRUE(catcher->waitUntil([&] { return catcher->reports.size() >= 2; }));
    std::lock_guard guard(catcher->lock);
    EXPECT_FALSE(catcher->reports[1].first);
    EXPECT_EQ(catcher->reports[1].second, QStringLiteral("Показ экрана прервался"));
}

TEST(DesktopScreenCapture, ACancelWhileIdleReportsAndAStoppedCaptureStartsOnlyWhenRearmed)
{
    TestXDisplay x(640, 480);
    ASSERT_NE(x.display(), nullptr) << "Xvfb did not start";
    auto catcher = std::make_shared<FrameCatcher>();
    auto capture = makeDesktopScreenCapture(catcher, catcher->state());
    const auto sources = capture->sources();
    ASSERT_FALSE(sources.empty());

    capture->cancelled();
    {
        std::lock_guard guard(catcher->lock);
        ASSERT_EQ(catcher->reports.size(), 1u);
        EXPECT_FALSE(catcher->reports[0].first);
        EXPECT_FALSE(catcher->reports[0].second);
    }
    capture->stop();
    capture->select(sources[0]);
    capture->stop(); // no thread was started; nothing to wait for
    {
        std::lock_guard guard(catcher->lock);
        EXPECT_EQ(catcher->reports.size(), 1u);
        EXPECT_TRUE(catcher->frames.empty());
    }
    capture->rearm();
    capture->select(sources[0]);
    ASSERT_TRUE(catcher->waitUntil([&] { return catcher->reports.size() == 2 && !catcher->frames.empty(); }));
    capture->cancelled(); // running: nothing reported
    capture->stop();
    std::lock_guard guard(catcher->lock);
    EXPECT_TRUE(catcher->reports[1].first);
    EXPECT_EQ(catcher->reports.size(), 2u);
}

// In a Wayland session the desktop portal is the one source, chosen by the
// portal itself; where no portal answers, the share says it did not begin.
// (The portal's answers come through GLib's main loop, which the program's
// event loop runs and this test turns by hand.)
TEST(DesktopScreenCapture, InAWaylandSessionThePortalIsTheSourceAndWithoutOneTheShareDoesNotBegin)
{
    const QByteArray names[] = {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    QList<QByteArray> old;
    for (const auto &name : names)
        old << qgetenv(name.constData());
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_DISPLAY", "wayland-test-none");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    auto catcher = std::make_shared<FrameCatcher>();
    auto capture = makeDesktopScreenCapture(catcher, catcher->state());
    const auto sources = capture->sources();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_TRUE(sources[0].portal);
    capture->select(sources[0]);
    const auto end = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        g_main_context_iteration(nullptr, FALSE);
        std::unique_lock guard(catcher->lock);
        if (!catcher->reports.empty() || std::chrono::steady_clock::now() > end)
            break;
        catcher->changed.wait_for(guard, 10ms);
    }
    capture->stop();
    {
        std::lock_guard guard(catcher->lock);
        ASSERT_EQ(catcher->reports.size(), 1u);
        EXPECT_FALSE(catcher->reports[0].first);
        EXPECT_EQ(catcher->reports[0].second, QStringLiteral("Показ экрана не начался"));
        EXPECT_TRUE(catcher->frames.empty());
    }
    for (int i = 0; i < 3; ++i)
        qputenv(names[i].constData(), old[i]);
}

TEST(DesktopScreenCapture, WithoutAnXDisplayNothingIsOffered)
{
    const auto old = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":65000");
    auto catcher = std::make_shared<FrameCatcher>();
    auto capture = makeDesktopScreenCapture(catcher, catcher->state());
    EXPECT_TRUE(capture->sources().empty());
    qputenv("DISPLAY", old);
}

} // namespace
} // namespace dunmar::calls
