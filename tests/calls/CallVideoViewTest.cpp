// The video parts of the call screen in a real window over a headless
// engine: the peer's picture and the own tile, the tile's swap and its drag
// to a corner, the zoomable shared screen, the answer without video, the
// banners and controls, by mouse and by keyboard.
#include "CallEngineFixture.h"
#include "calls/CallVideoFrame.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QVideoSink>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using namespace dunmar::test;
using K = CallPhase::Kind;

struct VideoScene {
    Engine e{true};
    QQmlEngine qml;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;
    CallPeer *bob = nullptr;

    VideoScene()
    {
        CallManager::setShared(e.m.get());
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Dunmar.Calls\nWindow { width: 1000; height: 700; visible: true; "
                          "CallLayerLoader {} }",
                          QUrl(QStringLiteral("qrc:/test/CallVideo.qml")));
        root.reset(component.create());
        for (const auto &error : component.errors())
            ADD_FAILURE() << error.toString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
    }
    ~VideoScene()
    {
        root.reset();
        CallManager::setShared(nullptr);
    }
    // An active one-to-one call with bob.
    void activeCall()
    {
        e.placeToBob();
        e.m->setPhase({K::Active, {}});
        bob = new CallPeer(QStringLiteral("bob"), QStringLiteral("dev-b"), QStringLiteral("Боб"));
        e.m->addPeer(bob);
    }
    QQuickItem *item(const QString &name) const { return findItem(window->contentItem(), name); }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *found = nullptr;
        waitFor([&] {
            found = item(name);
            return found && found->isVisible() && found->width() > 0;
        });
        return found && found->isVisible() ? found : nullptr;
    }
    QObject *screenModel() const { return item(QStringLiteral("callScreen"))->property("model").value<QObject *>(); }
    void click(QQuickItem *target) const { QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(target)); }
    void key(int k) const { QTest::keyClick(window, Qt::Key(k)); }
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers) const
    {
        QWheelEvent event(at, window->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }
};

QString accessibleNameOf(QQuickItem *item)
{
    auto *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST(CallVideoView, ControlsOfAVideoCall)
{
    ScopedVirtualClock clock;
    VideoScene s;
    ASSERT_TRUE(s.window);
    s.activeCall();
    auto *camera = s.shown("callCamera");
    auto *share = s.shown("callScreenShare");
    auto *card = s.shown("callAnalysisCard");
    ASSERT_TRUE(camera && share && card);
    EXPECT_EQ(accessibleNameOf(camera), "Камера");
    EXPECT_EQ(accessibleNameOf(share), "Экран");
    EXPECT_EQ(accessibleNameOf(card), "Разбор звонка");
    EXPECT_TRUE(share->isEnabled());
    EXPECT_EQ(camera->property("symbol").toString(), "video.slash.fill");
    s.e.m->setCameraOn(true);
    EXPECT_TRUE(waitFor([&] { return camera->property("symbol").toString() == "video.fill"; }));
    EXPECT_TRUE(camera->property("on").toBool());
    // Recording: the card's title, the badge in the top bar.
    auto *title = s.item("callAnalysisTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), "Разбор звонка");
    s.e.m->setRecording(true);
    EXPECT_TRUE(waitFor([&] { return title->property("text").toString() == "Разбор включён"; }));
    // Sharing: the banner's button, and the controls reachable by Tab.
    s.e.m->setCameraOn(false);
    s.e.m->setSharingScreen(true);
    auto *stop = s.shown("callStopSharing");
    ASSERT_TRUE(stop);
    EXPECT_EQ(accessibleNameOf(stop), "Остановить показ");
    EXPECT_TRUE(s.shown("callShareCard")) << "no camera: the card in the tile's place";
    for (auto *control : {camera, share, card, stop}) {
        control->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(control->hasActiveFocus()) << control->objectName().toStdString();
    }
}

TEST(CallVideoView, PeerPictureAndAvatar)
{
    ScopedVirtualClock clock;
    VideoScene s;
    ASSERT_TRUE(s.window);
    s.activeCall();
    EXPECT_TRUE(s.shown("callAvatar")) << "no video: the avatar";
    s.bob->setMedia(true, false, false);
    auto *video = s.shown("callRemoteVideo");
    ASSERT_TRUE(video);
    auto *output = findItem(video, QStringLiteral("callVideoOutput"));
    ASSERT_TRUE(output);
    // The view's sink is the one the engine feeds with bob's frames.
    EXPECT_TRUE(waitFor([&] { return s.bob->videoOutput() && s.bob->videoOutput() == output->property("videoSink").value<QVideoSink *>(); }));
    EXPECT_FALSE(s.item("callAvatar")->isVisible());
    EXPECT_TRUE(s.shown("callVideoOverlay"));
    // The camera goes off: the avatar comes back.
    s.bob->setMedia(false, false, false);
    EXPECT_TRUE(s.shown("callAvatar"));
}

TEST(CallVideoView, TileSwapsByClickAndKeyAndLandsInTheNearestCorner)
{
    ScopedVirtualClock clock;
    VideoScene s;
    ASSERT_TRUE(s.window);
    s.activeCall();
    s.bob->setMedia(true, false, false);
    s.e.m->setCameraOn(true);
    auto *tile = s.shown("callLocalLayer");
    ASSERT_TRUE(tile);
    auto *model = s.screenModel();
    // Top right: 1000 − 16 − 200, 60 + 66 for the overlay.
    EXPECT_TRUE(waitFor([&] { return tile->x() == 784 && tile->y() == 126; })) << tile->x() << "," << tile->y();
    // Dragged with the mouse towards the lower left, let go past the middle.
    const QPoint from = centreOf(tile);
    QTest::mousePress(s.window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(s.window, from + QPoint(-70 * step, 30 * step));
    QTest::mouseRelease(s.window, Qt::LeftButton, {}, from + QPoint(-700, 300));
    EXPECT_EQ(model->property("pipCorner").toInt(), 2);
    EXPECT_FALSE(model->property("swapped").toBool()) << "a drag is not a click";
    // Bottom left: x 16, y 700 − 200 − 112.5 above the analysis card.
    EXPECT_TRUE(waitFor([&] { return tile->x() == 16 && tile->y() == 387.5; })) << tile->x() << "," << tile->y();

    s.click(tile);
    EXPECT_TRUE(model->property("swapped").toBool());
    EXPECT_TRUE(waitFor([&] { return tile->width() == 1000; })) << "the own picture fills";
    auto *remote = s.item("callRemoteLayer");
    ASSERT_TRUE(remote);
    EXPECT_TRUE(waitFor([&] { return remote->width() == 200; }));
    // By keyboard: Space swaps back, the arrows move the tile.
    remote->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    EXPECT_FALSE(model->property("swapped").toBool());
    tile->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Right);
    EXPECT_EQ(model->property("pipCorner").toInt(), 3);
    s.key(Qt::Key_Up);
    EXPECT_EQ(model->property("pipCorner").toInt(), 1);

    // A busy program gets the moves of a drag merged into one: the tile goes where
    // that one move and the release took it.
    EXPECT_TRUE(waitFor([&] { return tile->x() == 784 && tile->y() == 126; })) << tile->x() << "," << tile->y();
    const QPoint at = centreOf(tile);
    QTest::mousePress(s.window, Qt::LeftButton, {}, at);
    QTest::mouseMove(s.window, at + QPoint(-700, 300));
    QTest::mouseRelease(s.window, Qt::LeftButton, {}, at + QPoint(-700, 300));
    EXPECT_EQ(model->property("pipCorner").toInt(), 2);
    EXPECT_FALSE(model->property("swapped").toBool());
}

TEST(CallVideoView, SharedScreenZoomsByWheelClickAndKeys)
{
    ScopedVirtualClock clock;
    VideoScene s;
    ASSERT_TRUE(s.window);
    s.activeCall();
    s.bob->setMedia(true, false, true);
    auto *zoomable = s.shown("callZoomableScreen");
    ASSERT_TRUE(zoomable);
    auto *label = s.shown("callSharesScreen");
    ASSERT_TRUE(label);
    QObject *zoom = zoomable->property("zoom").value<QObject *>();
    ASSERT_TRUE(zoom);
    const QPoint middle(500, 350);
    s.wheel(middle, 1, Qt::NoModifier);
    EXPECT_EQ(zoom->property("scale").toDouble(), 1) << "the wheel alone does not zoom";
    s.wheel(middle, 2, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return zoom->property("scale").toDouble() == 1.5625; }));
    // A drag pans the zoomed screen.
    QTest::mousePress(s.window, Qt::LeftButton, {}, middle);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(s.window, middle + QPoint(20 * step, 0));
    QTest::mouseRelease(s.window, Qt::LeftButton, {}, middle + QPoint(100, 0));
    const double panned = zoom->property("offsetX").toDouble();
    EXPECT_GT(panned, 0);
    // A busy program gets the moves merged into one: that move pans too.
    QTest::mousePress(s.window, Qt::LeftButton, {}, middle);
    QTest::mouseMove(s.window, middle + QPoint(-60, 0));
    QTest::mouseRelease(s.window, Qt::LeftButton, {}, middle + QPoint(-60, 0));
    EXPECT_NEAR(zoom->property("offsetX").toDouble(), panned - 60, 0.5);
    // A double click returns to 1 and the centre.
    QTest::mouseDClick(s.window, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(waitFor([&] { return zoom->property("scale").toDouble() == 1; }));
    EXPECT_EQ(zoom->property("offsetX").toDouble(), 0);
    zoomable->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Plus);
    EXPECT_EQ(zoom->property("scale").toDouble(), 1.25);
    s.key(Qt::Key_Minus);
    EXPECT_EQ(zoom->property("scale").toDouble(), 1);
    s.key(Qt::Key_Plus);
    s.key(Qt::Key_0);
    EXPECT_EQ(zoom->property("scale").toDouble(), 1);
}

TEST(CallVideoView, AnswerWithoutVideoByMouseAndKeyboard)
{
    for (const bool byKey : {false, true}) {
        ScopedVirtualClock clock;
        VideoScene s;
        ASSERT_TRUE(s.window);
        s.e.ring("c7", "bob", ticketFor("c7", {"bob", "alice"}, Clock::instance().now()), true);
        auto *button = s.shown("callAnswerWithoutVideo");
        ASSERT_TRUE(button);
        EXPECT_EQ(accessibleNameOf(button), "Ответить без видео");
        EXPECT_EQ(s.item("callAccept")->property("symbol").toString(), "video.fill");
        s.e.replies["callJoin"] = {QJsonObject{{"members", QJsonArray{"bob", "alice"}}}, 200};
        if (byKey) {
            button->forceActiveFocus(Qt::TabFocusReason);
            s.key(Qt::Key_Space);
        } else {
            s.click(button);
        }
        EXPECT_EQ(s.e.kind(), K::Connecting);
        std::optional<bool> announced;
        for (const auto &message : std::as_const(s.e.sent))
            if (message.contains("video"))
                announced = message.value("video").toBool();
        EXPECT_EQ(announced, std::optional<bool>(false));
    }
}

TEST(CallVideoView, UnderTheSoftwareSceneGraphThePeersPictureIsPainted)
{
    ScopedVirtualClock clock;
    VideoScene s;
    ASSERT_TRUE(s.window);
    if (s.window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        GTEST_SKIP() << "the software scene graph is what this checks";
    s.activeCall();
    s.bob->setMedia(true, false, false);
    auto *video = s.shown("callRemoteVideo");
    ASSERT_TRUE(video);
    QVideoSink *sink = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sink = s.bob->videoOutput()) != nullptr; }));
    // A red picture (studio-range BT.601: Y 82, U 90, V 240), as a camera's frame comes.
    RtcVideoFrame red{64, 36, 0, QByteArray()};
    red.i420 = QByteArray(64 * 36, char(82)) + QByteArray(32 * 18, char(90)) + QByteArray(32 * 18, char(240));
    sink->setVideoFrame(toVideoFrame(red, false));
    const QPoint middle = video->mapToScene(QPointF(video->width() / 2, video->height() / 2)).toPoint();
    QColor seen;
    EXPECT_TRUE(waitFor([&] {
        seen = s.window->grabWindow().pixelColor(middle);
        return seen.red() > 200 && seen.green() < 60 && seen.blue() < 60;
    })) << "the middle of the peer's picture shows " << seen.name().toStdString();
}

} // namespace
} // namespace dunmar::calls
