#include "kit/CoverLayer.h"
#include "kit/ModalLayer.h"
#include "kit/MonthGridModel.h"
#include "kit/Theme.h"
#include "kit/ViewEnvironment.h"
#include "platform/Clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "support/HeldViewServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace dunmar;

namespace {

std::unique_ptr<QObject> make(QQmlEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Templates as T\nimport Dunmar.Kit\n" + qml, QUrl(QStringLiteral("qrc:/kit-test.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

} // namespace

class KitViews : public ::testing::TestWithParam<const char *>
{
};

TEST_P(KitViews, EveryComponentLoads)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, GetParam());
    ASSERT_TRUE(object);
}

INSTANTIATE_TEST_SUITE_P(Kit, KitViews,
                         ::testing::Values("MotionAnimation {}", "MotionColorAnimation {}", "Symbol { name: \"xmark\" }",
                                           "FlatButton {}", "PressButton {}", "SectionLabel { label: \"группа\" }",
                                           "Chip { label: \"Все\"; on: true; hasDot: true; symbol: \"star.fill\" }",
                                           "OSwitch {}", "CheckCircle { done: true }",
                                           "PriorityBadge { priority: \"urgent\" }", "StatChip { text: \"12 мин\" }",
                                           "DesktopSheetFrame {}", "Item { LayeredCover {} }",
                                           "ProgressBar { width: 100; value: 0.5; glow: true }", "RollingNumber { value: 12 }",
                                           "FadeUp { delay: 0.3 }",
                                           "ClockText {}", "RingPulse { width: 60; height: 60; radius: 30 }",
                                           "DunmarSwitch { label: \"Звук\"; width: 300 }",
                                           "Shimmer { content: Component { Text { text: \"…\" } } }",
                                           "Spinner {}", "PulseDot { glow: true }", "Wave { active: true; level: 0.5 }",
                                           "IslandMark { width: 196; height: 128; active: true }",
                                           "IslandMarkGlow { active: true }", "IconPicker { width: 400; height: 600 }",
                                           "SwipeRow { width: 360; height: 60; Text { text: \"Строка\" } }",
                                           "EdgeSwipeBack { width: 400; height: 300 }",
                                           "Item { HorizontalPan {} LeftEdgePan {} }",
                                           "ShareSheet { items: [\"текст\"]; subject: \"Тема\" }",
                                           "PopupMenu { PopupMenuItem { text: \"Удалить\"; symbol: \"trash.fill\"; destructive: true } }",
                                           "Item { TextEdit { id: t } SendOnReturn { field: t } KeyboardKeeper {} }",
                                           "InputField { placeholderText: \"Где\" }", "InputArea { text: \"две\\nстроки\" }",
                                           "NumberField { from: 0; to: 23; value: 9; editable: true }",
                                           "TextButton { text: \"Готово\"; accent: true; symbol: \"checkmark\" }",
                                           "ValueSlider { value: 0.4 }", "ToggleSwitch { checked: true }",
                                           "Item { HoverTip { text: \"Подсказка\" } }",
                                           "Flickable { width: 100; height: 100; contentHeight: 400; "
                                           "T.ScrollBar.vertical: ThinScrollBar {} }"));

// Animations and timers of a component that keep going while it is out of sight
// redraw the window for nothing.
class HiddenMotion : public ::testing::TestWithParam<const char *>
{
protected:
    static int running(QObject *root)
    {
        int n = 0;
        for (QObject *o : root->findChildren<QObject *>())
            if ((o->inherits("QQuickAbstractAnimation") || o->inherits("QQmlTimer") || o->inherits("dunmar::FrameBeat"))
                && o->property("running").toBool())
                ++n;
        return n;
    }
};

TEST_P(HiddenMotion, RunsOnlyWhileShown)
{
    QQmlEngine engine;
    auto holder = make(engine, QByteArray("Item { visible: false; ") + GetParam() + " }");
    ASSERT_TRUE(holder);
    auto *item = qobject_cast<QQuickItem *>(holder.get());
    EXPECT_EQ(running(item), 0);
    item->setVisible(true);
    EXPECT_GT(running(item), 0);
    item->setVisible(false);
    EXPECT_EQ(running(item), 0);
}

INSTANTIATE_TEST_SUITE_P(Kit, HiddenMotion,
                         ::testing::Values("Spinner {}", "PulseDot {}", "RingPulse { width: 60; height: 60 }",
                                           "Shimmer { content: Component { Text { text: \"…\" } } }",
                                           "Wave { active: true }", "IslandMarkGlow { active: true }", "ClockText {}"));

TEST(KitGallery, LooksAsDrawn)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 900; height: 620; visible: true; color: Theme.sheetBackground
    Row {
        x: 20; y: 20; spacing: 24
        Column {
            spacing: 18
            IslandMark { objectName: "markIdle"; width: 196; height: 128; active: false }
            Item {
                width: 196; height: 128
                IslandMarkGlow { anchors.centerIn: parent; active: true; level: 0.5 }
                IslandMark { objectName: "markActive"; anchors.fill: parent; active: true; level: 0.6 }
            }
            Wave { active: true; level: 0.6; bars: 24; barHeight: 36; barWidth: 3; spacing: 3 }
            Row { spacing: 16; Spinner {} PulseDot { glow: true } ClockText { color: Theme.primaryText; font.pixelSize: 18 } }
            ProgressBar { width: 196; height: 8; value: 0.6; glow: true }
            Shimmer { content: Component { Text { text: "Расшифровка идёт…"; font.pixelSize: 15 } } }
        }
        Column {
            spacing: 12
            width: 320
            SwipeRow { id: r1; objectName: "row"; width: 320; height: 56; Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Открыть справа"; color: Theme.primaryText } }
            SwipeRow { id: r2; width: 320; height: 72; cardRadius: 20; Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Карточка"; color: Theme.primaryText } }
            DunmarSwitch { width: 320; label: "Звук при записи"; checked: true }
            Item { width: 320; height: 60; RingPulse { anchors.centerIn: parent; width: 60; height: 60; size: 60; radius: 30; progress: 0.3 } }
        }
        IconPicker { width: 320; height: 560 }
    }
})");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_NE(window, nullptr);
    // Open the rows by hand as a drag would.
    const auto rows = window->findChildren<QObject *>();
    int opened = 0;
    for (QObject *o : rows)
        if (o->metaObject()->className() == QByteArray("dunmar::SwipeRowState")) {
            QMetaObject::invokeMethod(o, "reveal", Q_ARG(int, opened == 0 ? 2 : 1));
            ++opened;
        }
    EXPECT_EQ(opened, 2);
    test::pause(900);
    const QString dir = QDir::current().absoluteFilePath("screenshots");
    QDir().mkpath(dir);
    window->grabWindow().save(dir + "/kit-gallery.png");
    auto *active = window->findChild<QQuickItem *>("markActive");
    ASSERT_NE(active, nullptr);
    EXPECT_NEAR(active->property("presence").toDouble(), 1, 1e-9);
}

namespace {

void drag(QQuickWindow *window, QPoint from, QPoint by, int steps)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + by * i / steps, 16);
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + by, 16);
}

// A drag as a busy display server hands it over: every event stamped with the
// same time, so that no point of it has a velocity of its own. With `cameFrom`
// the pointer first comes to `from` from there in 4 ms, the arrival stamped
// with the drag's time: the arrival's velocity is then all the drag reports.
void dragAtOneInstant(QQuickWindow *window, QPoint from, QPoint by, int steps,
                      std::optional<QPoint> cameFrom = std::nullopt)
{
    QTest::lastMouseTimestamp += 1000;
    int at = QTest::lastMouseTimestamp;
    auto send = [&](QEvent::Type type, QPoint to, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        qt_handleMouseEvent(window, to, window->mapToGlobal(to), buttons, button, type, {}, at);
    };
    if (cameFrom) {
        send(QEvent::MouseMove, *cameFrom, Qt::NoButton);
        at += 4;
        send(QEvent::MouseMove, from, Qt::NoButton);
    }
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + by * i / steps, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    QTest::lastMouseTimestamp = at + 1000;
}

} // namespace

TEST(LayeredCoverView, CountsOneOpenCoverWhilePresented)
{
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 300; height: 300; visible: true
    property alias presented: cover.presented
    Item { anchors.fill: parent; LayeredCover { id: cover; objectName: "cover" } }
})");
    ASSERT_TRUE(object);
    ViewEnvironment *env = ViewEnvironment::shared();
    const int before = env->openCovers();
    auto *cover = object->findChild<QQuickItem *>("cover");
    ASSERT_NE(cover, nullptr);
    CoverLayer *layer = cover->findChild<CoverLayer *>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth(), 0);

    object->setProperty("presented", true);
    EXPECT_EQ(env->openCovers(), before + 1);
    object->setProperty("presented", false); // counted off at once, before the fade ends
    EXPECT_EQ(env->openCovers(), before);
    object->setProperty("presented", true);
    object.reset();
    EXPECT_EQ(env->openCovers(), before);
}

TEST(SwipeRowView, ASidewaysDragOpensTheRowAndAnUpwardOneDoesNot)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 400; height: 200; visible: true
    SwipeRow { objectName: "row"; y: 40; width: 360; height: 60 }
})");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    QObject *state = nullptr;
    for (QObject *o : window->findChildren<QObject *>())
        if (o->metaObject()->className() == QByteArray("dunmar::SwipeRowState"))
            state = o;
    ASSERT_NE(state, nullptr);
    test::pause(100);

    drag(window, QPoint(200, 70), QPoint(10, -80), 8); // mostly vertical
    EXPECT_EQ(state->property("open").toInt(), 0);
    drag(window, QPoint(250, 70), QPoint(-70, 2), 8);
    EXPECT_EQ(state->property("open").toInt(), 2);
    QMetaObject::invokeMethod(state, "reveal", Q_ARG(int, 0));

    // Moves without a velocity are told by their direction alone.
    dragAtOneInstant(window, QPoint(200, 70), QPoint(10, -80), 8);
    EXPECT_EQ(state->property("open").toInt(), 0);
    dragAtOneInstant(window, QPoint(250, 70), QPoint(-70, 2), 8);
    EXPECT_EQ(state->property("open").toInt(), 2);
    QMetaObject::invokeMethod(state, "close");

    // A short drag at one instant, the pointer come from 30 points to the right
    // in 4 ms: 20 points do not open the row (it opens past 42, or flung at over
    // 500 points a second), and the way there (7500 a second) is not the drag.
    QMetaObject::invokeMethod(state, "close");
    dragAtOneInstant(window, QPoint(250, 70), QPoint(-20, 0), 4, QPoint(280, 70));
    EXPECT_EQ(state->property("open").toInt(), 0);
    // The same 30 points as a timed drag, 15 every 16 ms: flung open.
    drag(window, QPoint(250, 70), QPoint(-30, 0), 2);
    EXPECT_EQ(state->property("open").toInt(), 2);
}

TEST(EdgeSwipeBackView, ADragFromTheLeftEdgeGoesBack)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 400; height: 300; visible: true
    property int backs: 0
    EdgeSwipeBack {
        anchors.fill: parent
        below: Component { Rectangle { color: "navy" } }
        onBack: backs++
        Rectangle { anchors.fill: parent; color: "teal" }
    }
})");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    test::pause(100);
    drag(window, QPoint(200, 150), QPoint(200, 0), 10); // not from the edge
    test::pause(400);
    EXPECT_EQ(window->property("backs").toInt(), 0);
    // From the edge but short (under a third of the width), at one instant, the
    // pointer come there fast (12 points in 4 ms, 3000 a second, where 600 fling
    // it): that velocity is not the drag's.
    dragAtOneInstant(window, QPoint(12, 150), QPoint(40, 0), 4, QPoint(0, 150));
    test::pause(400);
    EXPECT_EQ(window->property("backs").toInt(), 0);
    drag(window, QPoint(4, 150), QPoint(180, 0), 10);
    EXPECT_TRUE(test::waitFor([&] { return window->property("backs").toInt() == 1; }, 2000));
    // Short but timed and fast, 20 points every 16 ms: flung back.
    test::pause(400);
    drag(window, QPoint(4, 150), QPoint(60, 0), 3);
    EXPECT_TRUE(test::waitFor([&] { return window->property("backs").toInt() == 2; }, 2000));
}

namespace {

QObject *swipeStateIn(QObject *root)
{
    for (QObject *o : root->findChildren<QObject *>())
        if (o->metaObject()->className() == QByteArray("dunmar::SwipeRowState"))
            return o;
    return nullptr;
}

} // namespace

// A press over tappable content that does not move past the drag threshold is
// the content's tap, under both pans; a drag still belongs to the pan.
TEST(PanOverContent, APressThatStaysIsATapOnTheContent)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 400; height: 400; visible: true
    property int rowTaps: 0
    property int edgeTaps: 0
    property int removes: 0
    property int pins: 0
    SwipeRow {
        y: 20; width: 360; height: 60
        onRemove: removes++
        onPin: pins++
        FlatButton { x: 100; width: 160; height: 60; onClicked: rowTaps++ }
    }
    EdgeSwipeBack {
        y: 200; width: 400; height: 200
        FlatButton { x: 0; width: 400; height: 200; onClicked: edgeTaps++ }
    }
})");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));

    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(180, 50));
    EXPECT_EQ(window->property("rowTaps").toInt(), 1);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 300)); // at the left edge too
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(window->property("edgeTaps").toInt(), 2);

    // A short drag opens the row; the revealed buttons take clicks.
    QObject *state = swipeStateIn(window);
    ASSERT_NE(state, nullptr);
    drag(window, QPoint(250, 50), QPoint(-70, 0), 8);
    EXPECT_EQ(window->property("rowTaps").toInt(), 1); // the drag was not a tap
    ASSERT_EQ(state->property("open").toInt(), 2);
    test::pause(500); // the settle spring
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(330, 50));
    EXPECT_EQ(window->property("removes").toInt(), 1);

    QMetaObject::invokeMethod(state, "reveal", Q_ARG(int, 1));
    test::pause(500);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(30, 50));
    EXPECT_TRUE(test::waitFor([&] { return window->property("pins").toInt() == 1; }, 1500));
}

TEST(ShareSheetView, AClickOnCopyFinishesCompleted)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 400; height: 400; visible: true
    property string result: ""
    ShareSheet { x: 20; y: 20; width: 340; items: ["Позвонить Ивану"]; onFinished: (action, done) => result = action + ":" + done }
})");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    QQuickItem *copy = nullptr;
    std::function<void(QQuickItem *)> find = [&](QQuickItem *i) {
        for (QQuickItem *c : i->childItems()) {
            if (c->objectName() == "share.copy")
                copy = c;
            find(c);
        }
    };
    find(window->contentItem());
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, copy->mapToScene(QPointF(copy->width() / 2, copy->height() / 2)).toPoint());
    EXPECT_EQ(window->property("result").toString(), "copy:true");
}

// A view that keeps its share sheet hidden keeps its own Escape; once shown
// and given the focus, the sheet takes it.
TEST(ShareSheetView, OnlyAShownSheetTakesTheViewsEscape)
{
    registerAppFonts();
    const struct {
        bool shown;
        int viewEscapes;
        const char *result;
    } cases[] = {{false, 1, ""}, {true, 0, ":false"}};
    for (const auto &c : cases) {
        QQmlEngine engine;
        auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 400; height: 400; visible: true
    property int escapes: 0
    property string result: ""
    FocusScope {
        objectName: "view"
        anchors.fill: parent
        Keys.onEscapePressed: escapes++
        ShareSheet {
            objectName: "sheet"
            visible: false
            width: 340; items: ["Позвонить Ивану"]
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, done) => result = action + ":" + done
        }
    }
})");
        ASSERT_TRUE(object);
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
        auto *view = window->findChild<QQuickItem *>("view");
        view->forceActiveFocus();
        if (c.shown)
            window->findChild<QQuickItem *>("sheet")->setVisible(true);
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_EQ(window->property("escapes").toInt(), c.viewEscapes) << c.shown;
        EXPECT_EQ(window->property("result").toString().toStdString(), c.result) << c.shown;
    }
}

namespace {

// A window with controls behind and two layers that can stack over them.
const char *modalWindow = R"(
import QtQuick.Window
import QtQuick.Templates as T
Window {
    width: 400; height: 300; visible: true
    property int behindSpaces: 0
    property int behindShortcuts: 0
    property int behindTaps: 0
    property int cancels: 0
    property int defaults: 0
    MouseArea { anchors.fill: parent; onClicked: behindTaps++ }
    Shortcut { sequence: "Ctrl+K"; onActivated: behindShortcuts++ }
    T.AbstractButton { objectName: "behind"; focusPolicy: Qt.StrongFocus; width: 40; height: 40; Keys.onSpacePressed: behindSpaces++ }
    T.AbstractButton { objectName: "behindToo"; focusPolicy: Qt.StrongFocus; y: 60; width: 40; height: 40 }
    ModalLayer {
        objectName: "layer"
        anchors.fill: parent
        visible: up
        onCancelled: cancels++
        onAccepted: defaults++
        T.AbstractButton { objectName: "first"; focus: true; focusPolicy: Qt.StrongFocus; x: 100; width: 40; height: 40 }
        T.AbstractButton { objectName: "second"; focusPolicy: Qt.StrongFocus; x: 160; width: 40; height: 40 }
        T.Popup {
            objectName: "menu"
            x: 100; y: 100; width: 80; height: 60
            focus: true
            T.AbstractButton { objectName: "menuItem"; focus: true; focusPolicy: Qt.StrongFocus; width: 40; height: 40 }
        }
    }
    ModalLayer {
        objectName: "upper"
        anchors.fill: parent
        visible: up
        T.AbstractButton { objectName: "upperButton"; focus: true; focusPolicy: Qt.StrongFocus; x: 220; width: 40; height: 40 }
    }
    ModalLayer {
        objectName: "bare"
        anchors.fill: parent
        visible: up
        T.AbstractButton { objectName: "bareFirst"; focusPolicy: Qt.StrongFocus; x: 100; y: 200; width: 40; height: 40 }
        T.AbstractButton { objectName: "bareSecond"; focusPolicy: Qt.StrongFocus; x: 160; y: 200; width: 40; height: 40 }
    }
    ModalLayer {
        objectName: "overlaid"
        parent: T.Overlay.overlay
        anchors.fill: parent
        visible: up
        T.AbstractButton { objectName: "overlaidFirst"; focus: true; focusPolicy: Qt.StrongFocus; x: 100; y: 250; width: 40; height: 40 }
        T.AbstractButton { objectName: "overlaidSecond"; focusPolicy: Qt.StrongFocus; x: 160; y: 250; width: 40; height: 40 }
    }
}
)";

class ModalLayerView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = make(engine, modalWindow);
        ASSERT_TRUE(object);
        window = qobject_cast<QQuickWindow *>(object.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
    }
    QQuickItem *item(const char *name) const { return object->findChild<QQuickItem *>(name); }
    int count(const char *name) const { return object->property(name).toInt(); }
    QQuickItem *focus() const { return window->activeFocusItem(); }
    QString focusName() const { return focus() ? focus()->objectName() : QString(); }
    void setUp(const char *layer, bool up) { item(layer)->setProperty("up", up); }

    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(ModalLayerView, WhileUpItAloneTakesTheKeyboardAndTheMouse)
{
    item("behind")->forceActiveFocus();
    // Down, the window behind takes keys, shortcuts and clicks.
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 250));
    ASSERT_EQ(count("behindSpaces"), 1);
    ASSERT_EQ(count("behindShortcuts"), 1);
    ASSERT_EQ(count("behindTaps"), 1);

    setUp("layer", true);
    EXPECT_EQ(focusName(), "first");
    // Tab and Shift+Tab go round the layer's own controls.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *focus;
    } moves[] = {
        {Qt::Key_Tab, {}, "second"},
        {Qt::Key_Tab, {}, "first"},
        {Qt::Key_Tab, {}, "second"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "first"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "second"},
    };
    for (const auto &m : moves) {
        QTest::keyClick(window, m.key, m.modifiers);
        EXPECT_EQ(focusName().toStdString(), m.focus);
    }
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(count("behindSpaces"), 1);
    EXPECT_EQ(count("behindShortcuts"), 1);
    EXPECT_EQ(count("behindTaps"), 1);

    // Escape is the layer's cancel, Return and Enter its default.
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter);
    EXPECT_EQ(count("cancels"), 1);
    EXPECT_EQ(count("defaults"), 2);

    // Focus taken behind the layer comes back into it, once the window settled.
    item("behindToo")->forceActiveFocus();
    EXPECT_TRUE(test::waitFor([&] { return ModalLayer::inside(focus(), item("layer")); }))
        << focusName().toStdString();

    setUp("layer", false);
    EXPECT_EQ(focusName(), "behind");
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(count("behindSpaces"), 2);
}

TEST_F(ModalLayerView, FocusReturnsWhereItWasWhenTheLayerGoes)
{
    // Stacked layers: each one gives the focus back to what had it before it.
    item("behind")->forceActiveFocus();
    setUp("layer", true);
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_EQ(focusName(), "second");
    setUp("upper", true);
    EXPECT_EQ(focusName(), "upperButton");
    EXPECT_TRUE(item("upper")->property("takesInput").toBool());
    EXPECT_FALSE(item("layer")->property("takesInput").toBool());
    setUp("upper", false);
    EXPECT_EQ(focusName(), "second");
    EXPECT_TRUE(item("layer")->property("takesInput").toBool());
    setUp("layer", false);
    EXPECT_EQ(focusName(), "behind");

    // Content that took the focus before its layer came up still hands it back.
    item("behindToo")->forceActiveFocus();
    item("upperButton")->forceActiveFocus();
    setUp("upper", true);
    setUp("upper", false);
    EXPECT_EQ(focusName(), "behindToo");

    // The item that had it went away meanwhile: it is not given the focus.
    item("behind")->forceActiveFocus();
    setUp("layer", true);
    item("behind")->setVisible(false);
    setUp("layer", false);
    EXPECT_NE(focusName(), "behind");
    item("behind")->setVisible(true);
}

TEST_F(ModalLayerView, AMenuOfTheLayerKeepsItsKeys)
{
    item("behind")->forceActiveFocus();
    setUp("layer", true);
    QObject *menu = object->findChild<QObject *>("menu");
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(test::waitFor([&] { return focusName() == "menuItem"; })) << focusName().toStdString();
    QTest::keyClick(window, Qt::Key_Escape); // closes the menu, not the layer
    EXPECT_TRUE(test::waitFor([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(count("cancels"), 0);
    EXPECT_TRUE(ModalLayer::inside(focus(), item("layer"))) << focusName().toStdString();
    setUp("layer", false);
    EXPECT_EQ(focusName(), "behind");
}

TEST_F(ModalLayerView, TabFromTheLayerItselfReachesItsControls)
{
    // No control of the layer asks for the focus: the layer holds it, and Tab
    // and Shift+Tab still go round its controls.
    item("behind")->forceActiveFocus();
    setUp("bare", true);
    ASSERT_EQ(focus(), item("bare"));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "bareFirst");
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "bareSecond");
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "bareFirst");
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "bareSecond");
    setUp("bare", false);
    EXPECT_EQ(focusName(), "behind");
}

TEST_F(ModalLayerView, ALayerInThePopupsOverlayKeepsTabInside)
{
    // A cover lies over the whole window in the overlay that popups use; Tab
    // past its last control still comes round to its first.
    item("behind")->forceActiveFocus();
    setUp("overlaid", true);
    ASSERT_EQ(focusName(), "overlaidFirst");
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "overlaidSecond");
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "overlaidFirst");
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "overlaidSecond");
    setUp("overlaid", false);
    EXPECT_EQ(focusName(), "behind");
}

namespace {

// The pair the contrast table holds for a control in a state (on a ground,
// when it has more than one).
KitControlPair pairOf(const QString &control, const QString &state, std::optional<KitColor> ground = {})
{
    const auto pairs = kitControlPairs();
    for (const KitControlPair &pair : pairs)
        if (pair.control == control && pair.state == state && (!ground || pair.ground == *ground))
            return pair;
    ADD_FAILURE() << "no pair for " << qPrintable(control) << " " << qPrintable(state);
    return {};
}

QColor colorOf(QObject *object, const char *property)
{
    return object ? object->property(property).value<QColor>() : QColor();
}

QColor groundOf(QObject *control)
{
    return colorOf(control ? control->property("background").value<QObject *>() : nullptr, "color");
}

} // namespace

// What the kit's controls draw in each state is the pair the contrast test
// checks, in both looks.
TEST(KitControls, EachStateDrawsItsCheckedPair)
{
    registerAppFonts();
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 600; height: 400; visible: true; color: Theme.sheetBackground
    Column {
        spacing: 8
        InputField { objectName: "empty"; width: 200; placeholderText: "Где" }
        InputField { objectName: "typed"; width: 200; text: "Офис" }
        InputField { objectName: "off"; width: 200; text: "Офис"; enabled: false }
        InputArea { objectName: "deep"; width: 200; placeholderText: "О себе"; ground: Theme.deepSurface }
        NumberField { objectName: "hour"; from: 0; to: 23; value: 23 }
        TextButton { objectName: "plain"; text: "Отмена" }
        TextButton { objectName: "accent"; text: "Назначить"; accent: true }
        TextButton { objectName: "destructive"; text: "Удалить"; destructive: true }
        TextButton { objectName: "disabled"; text: "Готово"; accent: true; enabled: false }
    }
})");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto find = [&](const char *name) { return object->findChild<QQuickItem *>(QString::fromLatin1(name)); };

    for (bool plain : {false, true}) {
        setPlainLook(plain);
        const auto text = [plain](const KitControlPair &p) { return kitColor(p.text, plain); };
        const auto ground = [plain](const KitControlPair &p) { return kitPairGround(p, plain); };

        QQuickItem *empty = find("empty");
        const auto placeholder = pairOf("InputField", "placeholder");
        EXPECT_EQ(colorOf(empty->findChild<QObject *>("placeholder"), "color"), text(placeholder));
        EXPECT_EQ(groundOf(empty), ground(placeholder));
        const auto selected = pairOf("InputField", "selected");
        EXPECT_EQ(colorOf(empty, "selectedTextColor"), text(selected));
        EXPECT_EQ(colorOf(empty, "selectionColor"), ground(selected));
        EXPECT_EQ(colorOf(find("typed"), "color"), text(pairOf("InputField", "normal")));
        EXPECT_EQ(colorOf(find("off"), "color"), text(pairOf("InputField", "disabled")));
        const auto deep = pairOf("InputArea", "placeholder", KitColor::DeepSurface);
        EXPECT_EQ(colorOf(find("deep")->findChild<QObject *>("placeholder"), "color"), text(deep));
        EXPECT_EQ(groundOf(find("deep")), ground(deep));

        // The hour at its top: the step up is spent, the step down is not.
        QQuickItem *hour = find("hour");
        const auto number = pairOf("NumberField", "normal");
        EXPECT_EQ(colorOf(hour->property("contentItem").value<QObject *>(), "color"), text(number));
        EXPECT_EQ(groundOf(hour), ground(number));
        QObject *up = hour->property("up").value<QObject *>()->property("indicator").value<QObject *>();
        QObject *down = hour->property("down").value<QObject *>()->property("indicator").value<QObject *>();
        EXPECT_EQ(colorOf(up, "tint"), text(pairOf("NumberField", "disabled")));
        EXPECT_EQ(colorOf(down, "tint"), text(number));

        const std::pair<const char *, const char *> buttons[] = {
            {"plain", "normal"}, {"accent", "accent"}, {"destructive", "destructive"}, {"disabled", "disabled"}};
        for (const auto &[name, state] : buttons) {
            const auto pair = pairOf("TextButton", state);
            EXPECT_EQ(colorOf(find(name), "tint"), text(pair)) << name;
            EXPECT_EQ(colorOf(find(name), "fill"), ground(pair)) << name;
        }
    }
    setPlainLook(false);

    // Held down, each lights up.
    const std::pair<const char *, const char *> pressed[] = {
        {"plain", "pressed"}, {"accent", "accent pressed"}, {"destructive", "destructive pressed"}};
    for (const auto &[name, state] : pressed) {
        QQuickItem *button = find(name);
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        const auto pair = pairOf("TextButton", state);
        EXPECT_TRUE(test::waitFor([&] { return colorOf(button, "fill") == kitPairGround(pair, false); })) << name;
        EXPECT_EQ(colorOf(button, "tint"), kitColor(pair.text, false)) << name;
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
        QTest::mouseMove(window, QPoint(590, 390));
    }
    QQuickItem *hour = find("hour");
    QObject *down = hour->property("down").value<QObject *>()->property("indicator").value<QObject *>();
    auto *downItem = qobject_cast<QQuickItem *>(down);
    const QPoint centre = downItem->mapToScene(QPointF(downItem->width() / 2, downItem->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(test::waitFor([&] { return colorOf(down, "color") == kitColor(KitColor::SelectedFill, false); }));
    EXPECT_EQ(colorOf(down, "tint"), kitColor(pairOf("NumberField", "pressed").text, false));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(hour->property("value").toInt(), 22);
}

TEST(ModalLayerGoing, TakenOffTheWindowItLeavesNoFocusBehind)
{
    // A layer made by a loader that goes inactive while its control has the
    // focus (a sheet closed from its own button): the window's focus must not
    // stay with an item that is about to be deleted.
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick.Window
import QtQuick.Templates as T
Window {
    width: 300; height: 200; visible: true
    property bool shown: true
    Loader {
        objectName: "loader"
        anchors.fill: parent
        active: shown
        sourceComponent: ModalLayer {
            up: true
            T.AbstractButton { objectName: "inside"; focus: true; focusPolicy: Qt.StrongFocus; width: 40; height: 40 }
        }
    }
}
)");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
    QPointer<QQuickItem> inside = object->findChild<QQuickItem *>("inside");
    ASSERT_TRUE(inside);
    ASSERT_TRUE(test::waitFor([&] { return window->activeFocusItem() == inside; }));
    const QQuickItem *gone = inside.data();

    object->setProperty("shown", false);
    ASSERT_TRUE(test::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return inside.isNull();
    }));
    QCoreApplication::processEvents();
    EXPECT_NE(window->activeFocusItem(), gone);
}

TEST(ModalLayerGoing, ALayerMadeWithItsFocusTakenGivesItBack)
{
    // A preview made by a loader whose control takes the focus as it is made,
    // before the layer is raised: closed, the focus is back on the row that opened it.
    QQmlEngine engine;
    auto object = make(engine, R"(
import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
Window {
    width: 300; height: 200; visible: true
    property bool shown: false
    T.AbstractButton { objectName: "row"; focusPolicy: Qt.StrongFocus; width: 40; height: 40 }
    Loader {
        anchors.fill: parent
        active: shown
        sourceComponent: ModalLayer {
            up: true
            visible: up
            Component.onCompleted: closeButton.forceActiveFocus()
            T.AbstractButton { id: closeButton; objectName: "close"; focusPolicy: Qt.StrongFocus; x: 100; width: 40; height: 40 }
        }
    }
}
)");
    ASSERT_TRUE(object);
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
    auto *row = object->findChild<QQuickItem *>("row");
    row->forceActiveFocus();
    ASSERT_EQ(window->activeFocusItem(), row);

    object->setProperty("shown", true);
    ASSERT_TRUE(test::waitFor([&] {
        const QQuickItem *focus = window->activeFocusItem();
        return focus && focus->objectName() == "close";
    }));
    QCoreApplication::processEvents();
    object->setProperty("shown", false);
    EXPECT_TRUE(test::waitFor([&] { return window->activeFocusItem() == row; }))
        << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "none");
}

namespace {

// When the view of a step loader is wanted at once: while its file still
// loads in the background, after it was made there, or from the start.
struct StepCase
{
    const char *name;
    bool ahead;        // made in the background at first
    bool wantedEarly;  // wanted at once before its file has come
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

class StepLoaderMaking : public ::testing::TestWithParam<StepCase>
{
};

// The view is made with the properties handed to it, however its making was
// cut short, and a view made in the background is kept when it is wanted.
TEST_P(StepLoaderMaking, TheViewHasItsProperties)
{
    const StepCase c = GetParam();
    test::HeldViewServer server("Made.qml", "import QtQuick\nItem { objectName: \"made\"; required property string name }\n");
    QQmlEngine engine;
    auto loader = make(engine, QByteArray("StepLoader { ahead: ") + (c.ahead ? "true" : "false") + " }");
    ASSERT_TRUE(loader);
    const QVariantMap properties{{QStringLiteral("name"), QStringLiteral("Планы")}};
    QMetaObject::invokeMethod(loader.get(), "make", Q_ARG(QVariant, QVariant(server.url())),
                              Q_ARG(QVariant, QVariant(properties)));
    ASSERT_TRUE(test::waitFor([&] { return server.asked() > 0; }));
    EXPECT_EQ(loader->property("status").toInt(), 2) << "loading";
    if (c.wantedEarly)
        loader->setProperty("ahead", false);
    server.release();
    ASSERT_TRUE(test::waitFor([&] { return loader->property("item").value<QObject *>() != nullptr; }));
    QPointer<QObject> made = loader->property("item").value<QObject *>();
    EXPECT_EQ(made->property("name").toString(), QStringLiteral("Планы"));

    loader->setProperty("ahead", false);
    EXPECT_EQ(loader->property("item").value<QObject *>(), made.data()) << "made anew";
    EXPECT_EQ(loader->property("status").toInt(), 1) << "ready";
}

INSTANTIATE_TEST_SUITE_P(Kit, StepLoaderMaking,
                         ::testing::Values(StepCase{"WantedWhileItsFileLoads", true, true},
                                           StepCase{"MadeInTheBackground", true, false},
                                           StepCase{"WantedFromTheStart", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// West of UTC a day handed to the grid and back is still that day: the grid
// shows the chosen day and Return picks the one under its cursor.
TEST(KitMonthGrid, KeepsItsDaysWestOfUtc)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    {
        ScopedVirtualClock clock;
        clock->setTimeZone(QTimeZone("America/New_York"));
        clock->setNow(QDateTime(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc()));
        QQmlEngine engine;
        auto object = make(engine, R"(
import QtQuick.Window
Window {
    width: 400; height: 420; visible: true
    MonthGridModel { id: source; objectName: "source" }
    MonthGridModel { id: sink; objectName: "sink" }
    MonthGrid {
        objectName: "grid"
        width: 340
        pastPickable: true
        month: source.selected
        selected: source.selected
        onPick: (day) => sink.selected = day
    }
})");
        ASSERT_TRUE(object);
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        auto *source = object->findChild<MonthGridModel *>("source");
        auto *sink = object->findChild<MonthGridModel *>("sink");
        auto *grid = object->findChild<QQuickItem *>("grid");
        ASSERT_TRUE(window && source && sink && grid);
        source->setSelected(QDate(2026, 3, 20));
        EXPECT_EQ(grid->property("selected").toDate(), QDate(2026, 3, 20));
        EXPECT_EQ(grid->property("month").toDate().month(), 3);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        grid->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Right);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(sink->selected(), QDate(2026, 3, 21));
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

namespace {

// A layer whose panes take turns, as a sheet's do: the control that had the
// focus is hidden with its pane, and the next pane is made by a loader.
const char *panesWindow = R"(
import QtQuick.Window
import QtQuick.Templates as T
Window {
    id: window
    width: 400; height: 300; visible: true
    property bool up: false
    T.AbstractButton { objectName: "behind"; focusPolicy: Qt.StrongFocus; width: 40; height: 40 }
    T.AbstractButton { objectName: "behindToo"; focusPolicy: Qt.StrongFocus; y: 60; width: 40; height: 40 }
    ModalLayer {
        objectName: "layer"
        anchors.fill: parent
        up: window.up
        visible: up
        Loader {
            anchors.fill: parent
            sourceComponent: Item {
                id: sheet
                property string pane: "first"
                Item {
                    anchors.fill: parent
                    visible: sheet.pane === "first"
                    T.AbstractButton {
                        objectName: "finish"; focusPolicy: Qt.StrongFocus; x: 100; width: 40; height: 40
                        onClicked: sheet.pane = "second"
                    }
                }
                Loader {
                    anchors.fill: parent
                    active: sheet.pane === "second"
                    sourceComponent: Item {
                        T.AbstractButton { objectName: "close"; focusPolicy: Qt.StrongFocus; x: 100; y: 100; width: 40; height: 40 }
                        T.AbstractButton { objectName: "add"; focusPolicy: Qt.StrongFocus; x: 160; y: 100; width: 40; height: 40 }
                    }
                }
            }
        }
    }
}
)";

} // namespace

TEST(ModalLayerPanes, TabFromAHiddenControlGoesToAControlOfTheNextPane)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *first;  // where the first press goes
        const char *second; // and the next
    } cases[] = {
        {Qt::Key_Tab, {}, "close", "add"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "add", "close"},
    };
    for (const auto &c : cases) {
        QQmlEngine engine;
        auto object = make(engine, panesWindow);
        ASSERT_TRUE(object);
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        ASSERT_TRUE(test::waitFor([&] { return window->isExposed() && window->isActive(); }));
        const auto focusName = [&] {
            const QQuickItem *f = window->activeFocusItem();
            return f ? f->objectName().toStdString() : std::string();
        };
        object->findChild<QQuickItem *>("behind")->forceActiveFocus();
        object->setProperty("up", true);
        // The first pane's control is clicked: it takes the focus, and its pane goes.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 20));
        ASSERT_EQ(focusName(), "finish");
        ASSERT_TRUE(test::waitFor([&] { return object->findChild<QQuickItem *>("close") != nullptr; }));

        QTest::keyClick(window, c.key, c.modifiers);
        EXPECT_EQ(focusName(), c.first) << c.key;
        QTest::keyClick(window, c.key, c.modifiers);
        EXPECT_EQ(focusName(), c.second) << c.key;
        QTest::keyClick(window, c.key, c.modifiers);
        EXPECT_EQ(focusName(), c.first) << c.key;
    }
}
