#include "mascot/Mascot.h"
#include "mascot/MascotClock.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {
class MascotClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c->watchWindow(nullptr);
        c->setInactive(false);
        c->setEditing(false);
        c->setHidden(false);
        c->setCovers(0);
    }
    void TearDown() override { SetUp(); }
    MascotClock *c = MascotClock::shared();
    ScopedVirtualClock clock;
};
} // namespace

TEST_F(MascotClockTest, CoversPauseWhatLiesUnderThemAndKeepTheFirstInstant)
{
    EXPECT_FALSE(c->isPaused(0));
    EXPECT_FALSE(c->frozenAt());

    MascotStage::shared()->setTalk(true, QStringLiteral("Привет"));
    const int hushes = MascotStage::shared()->hushCount();
    const QDateTime first = clock->now();
    c->setCovers(1);
    EXPECT_TRUE(c->isPaused(0));
    EXPECT_FALSE(c->isPaused(1));
    EXPECT_EQ(c->frozenAt(), first);
    EXPECT_EQ(MascotStage::shared()->hushCount(), hushes + 1);
    EXPECT_FALSE(MascotStage::shared()->talking());
    EXPECT_FALSE(MascotStage::shared()->line());

    clock->advance(5000);
    c->setCovers(2);
    EXPECT_TRUE(c->isPaused(1));
    c->setInactive(true);
    EXPECT_EQ(c->frozenAt(), first);
    c->setInactive(false);
    EXPECT_EQ(c->frozenAt(), first);
    EXPECT_EQ(c->displayDate(0), first);
    EXPECT_EQ(MascotStage::shared()->hushCount(), hushes + 1);

    c->setCovers(0);
    EXPECT_FALSE(c->frozenAt());
    EXPECT_EQ(c->displayDate(0), clock->now());
    c->setCovers(-3);
    EXPECT_EQ(c->covers(), 0);
}

TEST_F(MascotClockTest, CoverLayersCountWhileOnScreenAndDeepenTheMascotsInside)
{
    QQuickWindow window;
    window.resize(300, 300);
    auto *outside = new Mascot(window.contentItem());
    auto *layer = new CoverLayer(window.contentItem());
    EXPECT_EQ(c->covers(), 1);
    auto *inner = new CoverLayer(layer);
    EXPECT_EQ(c->covers(), 2);
    EXPECT_EQ(inner->depth(), 1);
    auto *inside = new Mascot(layer);
    EXPECT_EQ(outside->coverDepth(), 0);
    EXPECT_EQ(inside->coverDepth(), 1);

    delete inner;
    EXPECT_EQ(c->covers(), 1);
    EXPECT_TRUE(c->isPaused(outside->coverDepth()));
    EXPECT_FALSE(c->isPaused(inside->coverDepth()));
    layer->setVisible(false);
    EXPECT_EQ(c->covers(), 0);
    layer->setVisible(true);
    EXPECT_EQ(c->covers(), 1);
    layer->setParentItem(nullptr); // off screen
    EXPECT_EQ(c->covers(), 0);
    delete layer;
    EXPECT_EQ(c->covers(), 0);
}

TEST_F(MascotClockTest, EditingFollowsTextFocusWithoutResumingBetweenFields)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window { width: 200; height: 200; visible: true\n"
                      "  TextInput { objectName: 'a'; width: 50; height: 20 }\n"
                      "  TextInput { objectName: 'b'; y: 30; width: 50; height: 20 }\n"
                      "  Item { objectName: 'plain'; y: 60; width: 10; height: 10; focus: false } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    window->requestActivate();
    ASSERT_TRUE(test::waitFor([&] { return window->isActive(); }));
    c->setInactive(false);

    auto *a = root->findChild<QQuickItem *>("a");
    auto *b = root->findChild<QQuickItem *>("b");
    auto *plain = root->findChild<QQuickItem *>("plain");
    int resumes = 0;
    QObject::connect(c, &MascotClock::changed, root.get(), [&] { resumes += c->editing() ? 0 : 1; });

    a->forceActiveFocus();
    EXPECT_TRUE(c->editing());
    b->forceActiveFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->editing());
    EXPECT_EQ(resumes, 0);

    plain->forceActiveFocus();
    EXPECT_TRUE(c->editing()); // the check is deferred
    EXPECT_TRUE(test::waitFor([&] { return !c->editing(); }));
}

TEST(MascotClockRule, AWindowIsOutOfSightWhenHiddenMinimisedOrUnexposed)
{
    struct Case {
        QWindow::Visibility visibility;
        bool exposed;
        bool out;
    };
    const Case cases[] = {
        {QWindow::Windowed, true, false},    {QWindow::Maximized, true, false}, {QWindow::FullScreen, true, false},
        {QWindow::Windowed, false, true},    // wholly covered by other windows
        {QWindow::Minimized, true, true},    // minimised, still mapped
        {QWindow::Minimized, false, true},   {QWindow::Hidden, false, true},
    };
    for (const Case &k : cases)
        EXPECT_EQ(MascotClock::outOfSight(k.visibility, k.exposed), k.out) << int(k.visibility) << " " << k.exposed;
}

TEST_F(MascotClockTest, AWindowOutOfSightPausesFiguresAtEveryDepth)
{
    const QDateTime first = clock->now();
    c->setHidden(true);
    EXPECT_TRUE(c->isPaused(0));
    EXPECT_TRUE(c->isPaused(3));
    EXPECT_TRUE(c->anyPaused());
    EXPECT_EQ(c->frozenAt(), first);
    clock->advance(2000);
    EXPECT_EQ(c->displayDate(2), first);
    c->setHidden(false);
    EXPECT_FALSE(c->isPaused(0));
    EXPECT_FALSE(c->frozenAt());
}

TEST_F(MascotClockTest, TheWatchedWindowPausesWhileHiddenOrMinimised)
{
    QWindow window;
    window.resize(200, 200);
    c->watchWindow(&window);
    EXPECT_TRUE(c->hidden()); // not shown yet
    window.show();
    EXPECT_TRUE(test::waitFor([&] { return !c->hidden(); }));
    window.hide();
    EXPECT_TRUE(test::waitFor([&] { return c->hidden(); }));
    window.show();
    EXPECT_TRUE(test::waitFor([&] { return !c->hidden(); }));
    window.showMinimized();
    EXPECT_TRUE(test::waitFor([&] { return c->hidden(); }));
    window.showNormal();
    EXPECT_TRUE(test::waitFor([&] { return !c->hidden(); }));

    c->watchWindow(nullptr);
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(c->hidden()); // no longer watched
}
