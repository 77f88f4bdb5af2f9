// Under a virtual X display (xvfb-run): key events sent through XTest reach
// the hot-key logic through XInput2, and the panel is a real X window that
// answers pointer clicks.
#include "DesktopBridge.h"

#include "support/TestSupport.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

constexpr unsigned kRightMeta = 126 + 8;   // X key codes: evdev + 8
constexpr unsigned kRightAlt = 100 + 8;
constexpr unsigned kLetterA = 30 + 8;

struct X11 : ::testing::Test
{
    Display *display = nullptr;
    DesktopBridge bridge;
    QTemporaryDir dir;

    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display: run under xvfb-run";
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }
    // A press and release; `delayMs` waits before the press, `holdMs` before the release.
    void tap(unsigned key, unsigned long delayMs, unsigned long holdMs = 20)
    {
        XTestFakeKeyEvent(display, key, True, delayMs);
        XTestFakeKeyEvent(display, key, False, holdMs);
        XFlush(display);
    }
    void clickAt(QPoint global)
    {
        XTestFakeMotionEvent(display, -1, global.x(), global.y(), 0);
        XTestFakeButtonEvent(display, 1, True, 30);
        XTestFakeButtonEvent(display, 1, False, 30);
        XFlush(display);
    }
};

TEST_F(X11, DoubleTapSummonsWithinTheInterval)
{
    EXPECT_TRUE(bridge.property("trusted").toBool());
    QSignalSpy summons(&bridge, &DesktopBridge::hotkey);
    bridge.setHotkey(54);
    XSync(display, False);
    tap(kRightMeta, 0);
    tap(kRightMeta, 150);   // released about 0.19 s after the first release
    ASSERT_TRUE(dunmar::test::waitFor([&] { return summons.count() == 1; }, 3000));

    // Taps 0.6 s apart, and a letter between two taps, make no summon.
    tap(kRightMeta, 300);
    tap(kRightMeta, 600);
    tap(kRightMeta, 600);
    tap(kLetterA, 50);
    tap(kRightMeta, 50);
    tap(kRightMeta, 700);
    dunmar::test::pause(2500);
    EXPECT_EQ(summons.count(), 1);
}

TEST_F(X11, HoldToTalk)
{
    QSignalSpy talk(&bridge, &DesktopBridge::talk);
    bridge.setTalkKey(61);
    bridge.setHotkey(54);
    XSync(display, False);
    tap(kRightAlt, 0, 400);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return talk.count() == 2; }, 3000));
    EXPECT_EQ(talk.at(0).at(0).toInt(), 1);
    EXPECT_EQ(talk.at(1).at(0).toInt(), 0);

    // A short hold says nothing.
    tap(kRightAlt, 0, 50);
    dunmar::test::pause(600);
    EXPECT_EQ(talk.count(), 2);
}

// A session without global keys (Wayland's stand-in): untrusted, and the keys
// count only while one of the program's windows has the focus.
TEST_F(X11, WithoutGlobalKeysTheProgramsWindowHearsTheKeys)
{
    qputenv("XDG_SESSION_TYPE", "wayland");
    DesktopBridge local;
    EXPECT_FALSE(local.property("trusted").toBool());
    QSignalSpy summons(&local, &DesktopBridge::hotkey);
    QSignalSpy talk(&local, &DesktopBridge::talk);
    local.setTalkKey(61);
    local.setHotkey(54);

    // No window of ours has the focus: nothing is heard.
    XSync(display, False);
    tap(kRightMeta, 0);
    tap(kRightMeta, 150);
    dunmar::test::pause(800);
    EXPECT_EQ(summons.count(), 0);

    QWindow window;
    window.resize(200, 120);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    XSync(display, False);
    tap(kRightMeta, 0);
    tap(kRightMeta, 150);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return summons.count() == 1; }, 3000));
    // A letter between two taps spoils the double tap, as with global keys.
    tap(kRightMeta, 300);
    tap(kLetterA, 50);
    tap(kRightMeta, 50);
    tap(kRightAlt, 0, 400);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return talk.count() == 2; }, 3000));
    EXPECT_EQ(summons.count(), 1);
    qputenv("XDG_SESSION_TYPE", "x11");
}

TEST_F(X11, PanelIsShownPlacedAndAnswersClicks)
{
    QStringList actions;
    QObject::connect(&bridge, &DesktopBridge::action, [&](const QString &a) { actions << a; });
    bridge.setShelfFolder(dir.filePath(QStringLiteral("shelf")));
    bridge.show(QStringLiteral(R"({"reply":"Привет","choices":[{"id":"ok","title":"Хорошо"}]})"));
    auto *view = static_cast<QQuickView *>(bridge.panelWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(view->flags() & Qt::WindowStaysOnTopHint);
    view->setPosition(100, 80);
    ASSERT_TRUE(dunmar::test::waitFor([&] { return view->position() == QPoint(100, 80); }));

    std::function<QQuickItem *(QQuickItem *, const QString &)> find = [&](QQuickItem *item, const QString &name) -> QQuickItem * {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    };
    auto centreOf = [&](const char *name) {
        QQuickItem *item = find(view->rootObject(), QLatin1String(name));
        return view->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    clickAt(centreOf("help"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return actions.size() == 1; }));
    clickAt(centreOf("choice:ok"));
    ASSERT_TRUE(dunmar::test::waitFor([&] { return actions.size() == 2; }));
    EXPECT_EQ(actions, (QStringList {QStringLiteral("help"), QStringLiteral("choice:ok")}));
    bridge.hide();
    EXPECT_TRUE(dunmar::test::waitFor([&] { return !bridge.property("visible").toBool(); }));
}

// The panel's window takes clicks only on the panel, and draws opaque where no
// compositor runs (its see-through pixels would show black); a compositor that
// owns the screen's selection makes it see-through again.
TEST_F(X11, PanelShapeAndOpacityFollowTheCompositor)
{
    bridge.setShelfFolder(dir.filePath(QStringLiteral("shelf")));
    bridge.show(QStringLiteral(R"({"reply":"Привет"})"));
    auto *view = static_cast<QQuickView *>(bridge.panelWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->color().alpha(), 255) << "Xvfb runs no compositor";

    // What takes the pointer: the window's input shape within its bounding shape.
    auto shapeOf = [&](int kind) {
        int count = 0, ordering = 0;
        XRectangle *rects = XShapeGetRectangles(display, Window(view->winId()), kind, &count, &ordering);
        QRegion out;
        for (int i = 0; i < count; ++i)
            out += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        if (rects)
            XFree(rects);
        return out;
    };
    auto inputShape = [&] { return shapeOf(ShapeInput) & shapeOf(ShapeBounding); };
    auto centre = [&](const char *name) {
        auto *item = view->rootObject()->findChild<QQuickItem *>(QLatin1String(name));
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    ASSERT_TRUE(dunmar::test::waitFor([&] { return inputShape().contains(centre("bubble")); }));
    const QRegion shape = inputShape();
    EXPECT_TRUE(shape.contains(centre("bar")));
    EXPECT_TRUE(shape.contains(centre("mascot")));
    EXPECT_FALSE(shape.contains(QPoint(5, 5)));
    EXPECT_FALSE(shape.contains(QPoint(5, view->height() - 5)));
    EXPECT_LT(shape.boundingRect().width(), view->width());

    // A compositor: the selection owned by a window of the test's own.
    bridge.hide();
    ASSERT_TRUE(dunmar::test::waitFor([&] { return !bridge.property("visible").toBool(); }));
    const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    XSetSelectionOwner(display, XInternAtom(display, name.constData(), False), owner, CurrentTime);
    XSync(display, False);
    bridge.show(QStringLiteral(R"({"reply":"Снова"})"));
    EXPECT_EQ(view->color().alpha(), 0);
    bridge.hide();
    XDestroyWindow(display, owner);
    XSync(display, False);
}

} // namespace
