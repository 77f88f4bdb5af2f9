// The sticker view in a window's scene, on virtual time: when it draws, what
// it holds while paused, and the looks it keeps.
#include "kit/CoverLayer.h"
#include "kit/Theme.h"
#include "kit/ViewEnvironment.h"
#include "mascot/MascotClock.h"
#include "mascot/PetMotion.h"
#include "mascot/StickerView.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

class StickerViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsSuite::resetShared();
        MascotClock::shared()->setInactive(false);
        MascotClock::shared()->setEditing(false);
        MascotClock::shared()->setHidden(false);
        MascotClock::shared()->setCovers(0);
        ViewEnvironment::shared()->setReduceMotion(false);
        StickerLook::clearCache();
        window.resize(400, 400); // the views stand inside it
    }
    void TearDown() override
    {
        ViewEnvironment::shared()->setReduceMotion(false);
        MascotClock::shared()->setInactive(false);
        SettingsSuite::resetShared();
        StickerLook::clearCache();
    }
    StickerView *place(const QString &code, QQuickItem *parent = nullptr)
    {
        auto *view = new StickerView(parent ? parent : window.contentItem());
        view->setSize(40);
        view->setCode(code);
        return view;
    }
    int framesOver(StickerView *view, qint64 ms)
    {
        QSignalSpy frames(view, &StickerView::frameChanged);
        for (qint64 t = 0; t < ms; t += 10)
            clock->advance(10);
        return int(frames.count());
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    QQuickWindow window;
};

} // namespace

TEST_F(StickerViews, DrawsAtMostTwentyFramesASecondWhileItMoves)
{
    StickerView *view = place("hello");
    EXPECT_TRUE(view->animating());
    EXPECT_EQ(view->label(), QStringLiteral("Привет"));
    const int frames = framesOver(view, 3000);
    EXPECT_GT(frames, 40);
    EXPECT_LE(frames, 3 * 20 + 1);
    // The phase is the clock's time in hello's 1.6 s loop.
    const double t = motion::secondsSinceReference(Clock::instance().now());
    EXPECT_NEAR(view->phase(), StickerView::phaseAt(StatusSticker::Hello, t, false), 0.05 / 1.6 + 1e-9);
}

TEST_F(StickerViews, ACodeThatDoesNotReadDrawsNothingAndNeverTicks)
{
    StickerView *view = place("HELLO");
    EXPECT_FALSE(view->valid());
    EXPECT_FALSE(view->animating());
    EXPECT_EQ(framesOver(view, 1000), 0);
    EXPECT_EQ(view->label(), QString());
}

TEST_F(StickerViews, StillAndReducedMotionShowTheStillPhase)
{
    StickerView *coffee = place("coffee");
    StickerView *gym = place("gym");
    gym->setStill(true);
    EXPECT_FALSE(gym->animating());
    EXPECT_NEAR(gym->phase(), 0.5, 1e-9);
    EXPECT_EQ(framesOver(gym, 1000), 0);
    ViewEnvironment::shared()->setReduceMotion(true);
    EXPECT_FALSE(coffee->animating());
    EXPECT_NEAR(coffee->phase(), 0.55, 1e-9);
    EXPECT_EQ(framesOver(coffee, 1000), 0);
    ViewEnvironment::shared()->setReduceMotion(false);
    EXPECT_TRUE(coffee->animating());
    EXPECT_GT(framesOver(coffee, 1000), 0);
}

TEST_F(StickerViews, UnderACoverItHoldsThePausedMoment)
{
    StickerView *under = place("party");
    auto *layer = new CoverLayer(window.contentItem());
    StickerView *inside = place("party", layer);
    framesOver(under, 300);
    ASSERT_EQ(MascotClock::shared()->covers(), 1);
    EXPECT_FALSE(under->animating());
    EXPECT_TRUE(inside->animating());
    const double held = under->phase();
    EXPECT_EQ(framesOver(under, 1300), 0);
    EXPECT_DOUBLE_EQ(under->phase(), held);
    EXPECT_GT(framesOver(inside, 1000), 0);
    layer->setVisible(false);
    EXPECT_TRUE(under->animating());
    EXPECT_GT(framesOver(under, 500), 0);

    // Paused everywhere (the program inactive): the moment the clock froze.
    MascotClock::shared()->setInactive(true);
    ASSERT_TRUE(MascotClock::shared()->frozenAt());
    const double frozen = motion::secondsSinceReference(*MascotClock::shared()->frozenAt());
    EXPECT_NEAR(under->phase(), StickerView::phaseAt(StatusSticker::Party, frozen, false), 1e-9);
    EXPECT_EQ(framesOver(under, 2000), 0);
}

TEST_F(StickerViews, OffScreenItStops)
{
    StickerView *view = place("drive");
    view->setVisible(false);
    EXPECT_FALSE(view->animating());
    EXPECT_EQ(framesOver(view, 1000), 0);
    view->setVisible(true);
    EXPECT_GT(framesOver(view, 1000), 0);
}

// Two hundred distinct figures on one screen: the cache holds at most 49,
// yet each view keeps the look it was given while the frames go by.
TEST_F(StickerViews, EachViewKeepsItsLookWhateverTheCacheHolds)
{
    std::vector<StickerView *> views;
    for (quint32 i = 0; i < 200; ++i)
        views.push_back(place(QStringLiteral("love.round.%1.dots").arg(0x100000 + i * 0x101, 6, 16, QLatin1Char('0'))));
    EXPECT_LE(StickerLook::cacheCount(), StickerLook::cacheBound);
    framesOver(views.front(), 500);
    int kept = 0;
    for (quint32 i = 0; i < 200; ++i) {
        const quint32 hex = 0x100000 + i * 0x101;
        EXPECT_EQ(views[i]->look().glow, colorFromHex(hex)) << i;
        const QImage shot = views[i]->snapshot(1);
        kept += shot.isNull() ? 0 : 1;
    }
    EXPECT_EQ(kept, 200);
}

// In a clipped list, less than one per cent of the view on screen draws no
// new frames; scrolled back, it moves again.
TEST_F(StickerViews, ScrolledOutOfItsListItStopsDrawing)
{
    window.resize(300, 300);
    auto *list = new QQuickItem(window.contentItem());
    list->setClip(true);
    list->setSize(QSizeF(100, 100));
    StickerView *view = place("busy", list);
    view->setSize(40);
    view->setWidth(40);
    view->setHeight(40);
    const struct {
        double y;
        bool draws;
    } cases[] = {
        {0, true},
        {100 - 0.2, false}, // 0.5 % shows
        {100 - 1, true},    // 2.5 % shows
        {150, false},
        {-39.7, false},     // 0.75 % shows at the top
        {-39, true},
    };
    for (const auto &c : cases) {
        view->setY(c.y);
        EXPECT_EQ(framesOver(view, 500) > 0, c.draws) << c.y;
    }
    EXPECT_NEAR(StickerView::shownShare(view), 1.0 / 40, 1e-9);
}
