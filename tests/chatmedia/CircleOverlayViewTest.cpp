// The circle recording overlay in a window, over a stand-in recorder: which
// taps cancel, the flip button by mouse and keyboard, the row that keeps its
// place without it, the ring, the live picture of the synthetic camera and
// the paused loop of real takes.
#include "CircleTestSupport.h"
#include "FakeCircleRecorder.h"
#include "SoundServer.h"

#include "chatmedia/CircleFile.h"
#include "chatmedia/CircleRecorder.h"
#include "kit/Theme.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace dunmar;
using namespace dunmar::chatmedia;
using test::findItem;
using test::waitFor;

namespace {

class CircleOverlayViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::SoundServer::shared().isRunning());
        registerAppFonts();
    }
    void TearDown() override { root.reset(); }

    // The overlay filling a 400 × 600 window: a circle of
    // max(180, min(380, 352, 430)) = 352.
    QQuickWindow *show(bool tapToCancel, QObject *shown = nullptr)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("testRecorder"), shown ? shown : &recorder);
        engine.rootContext()->setContextProperty(QStringLiteral("testTap"), tapToCancel);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger.Media
Window {
    width: 400; height: 600; visible: true; color: "#303040"
    property int cancels: 0
    CircleRecordingOverlay {
        objectName: "overlay"
        anchors.fill: parent
        recorder: testRecorder
        tapToCancel: testTap
        onCancelled: cancels++
    }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Overlay.qml")));
        root.reset(component.create());
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (window) {
            window->requestActivate();
            waitFor([&] { return window->isExposed(); });
            waitFor([&] { return item(window, "overlay")->opacity() == 1.0; });
        }
        return window;
    }
    QQuickItem *item(QQuickWindow *window, const char *name)
    {
        return findItem(window->contentItem(), QString::fromLatin1(name));
    }
    QPointF centre(QQuickItem *it) { return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)); }
    int cancels() { return root->property("cancels").toInt(); }

    test::FakeCircleRecorder recorder;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

TEST_F(CircleOverlayViewTest, OnlyTapsOutsideTheCircleAndTheFlipButtonCancelAndOnlyWhenLocked)
{
    for (const bool tapToCancel : {false, true}) {
        SCOPED_TRACE(tapToCancel);
        recorder.flips = 0;
        QQuickWindow *window = show(tapToCancel);
        ASSERT_TRUE(window);
        QQuickItem *circle = item(window, "circle");
        QQuickItem *flip = item(window, "circleFlip");
        QQuickItem *hint = item(window, "circleHint");
        ASSERT_TRUE(circle && flip && hint);
        EXPECT_DOUBLE_EQ(circle->width(), 352);
        const QPointF corner = circle->mapToScene(QPointF(6, 6)); // inside its square, outside the round
        struct Tap {
            const char *where;
            QPointF at;
            bool cancels;
        };
        const Tap taps[] = {
            {"the backdrop's corner", {10, 10}, true},
            {"the hint", centre(hint), true},
            {"beside the flip button", centre(flip) - QPointF(40, 0), true},
            {"the circle's square outside the round", corner, true},
            {"the circle", centre(circle), false},
            {"the circle's edge", circle->mapToScene(QPointF(176, 3)), false},
            {"the flip button", centre(flip), false},
        };
        for (const Tap &tap : taps) {
            SCOPED_TRACE(tap.where);
            const int before = cancels();
            QTest::mouseClick(window, Qt::LeftButton, {}, tap.at.toPoint());
            QCoreApplication::processEvents();
            EXPECT_EQ(cancels() - before, tap.cancels && tapToCancel ? 1 : 0);
        }
        EXPECT_EQ(recorder.flips, 1);
        root.reset();
    }
}

TEST_F(CircleOverlayViewTest, TheHintIsASpaceOfTheSameHeightWithoutTheLock)
{
    qreal heights[2] = {};
    for (const bool tapToCancel : {false, true}) {
        QQuickWindow *window = show(tapToCancel);
        ASSERT_TRUE(window);
        QQuickItem *hint = item(window, "circleHint");
        EXPECT_EQ(hint->property("text").toString(),
                  tapToCancel ? QStringLiteral("Нажмите мимо кружка — отмена") : QStringLiteral(" "));
        heights[tapToCancel] = hint->height();
        root.reset();
    }
    EXPECT_GT(heights[0], 0);
    EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(CircleOverlayViewTest, WithoutASecondCameraTheRowStaysEmptyAndNothingMoves)
{
    QPointF places[2][2];
    for (const bool canFlip : {true, false}) {
        SCOPED_TRACE(canFlip);
        recorder.canFlip = canFlip;
        QQuickWindow *window = show(true);
        ASSERT_TRUE(window);
        QQuickItem *flip = item(window, "circleFlip");
        EXPECT_EQ(flip->isVisible(), canFlip);
        places[canFlip][0] = item(window, "circle")->mapToScene(QPointF());
        places[canFlip][1] = item(window, "circleHint")->mapToScene(QPointF());
        if (!canFlip) {
            // Where the button would be, a tap reaches the backdrop.
            const int before = cancels();
            QTest::mouseClick(window, Qt::LeftButton, {}, centre(flip).toPoint());
            EXPECT_EQ(cancels() - before, 1);
            EXPECT_EQ(recorder.flips, 0);
        }
        root.reset();
    }
    EXPECT_EQ(places[0][0], places[1][0]);
    EXPECT_EQ(places[0][1], places[1][1]);
    // 352 + 20 + 48 + 20 between the circle's top and the hint's.
    EXPECT_DOUBLE_EQ(places[0][1].y() - places[0][0].y(), 440);
}

TEST_F(CircleOverlayViewTest, TheKeyboardFlipsAndEscapeCancelsWhenLocked)
{
    for (const bool tapToCancel : {false, true}) {
        SCOPED_TRACE(tapToCancel);
        recorder.flips = 0;
        recorder.flipping = false;
        QQuickWindow *window = show(tapToCancel);
        ASSERT_TRUE(window);
        QQuickItem *flip = item(window, "circleFlip");
        ASSERT_TRUE(waitFor([&] { return flip->hasActiveFocus(); }));
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(recorder.flips, 2);
        // While flipping the button does not react, by key or by mouse.
        recorder.flipping = true;
        recorder.changed();
        QTest::keyClick(window, Qt::Key_Space);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre(flip).toPoint());
        EXPECT_EQ(recorder.flips, 2);
        EXPECT_EQ(cancels(), 0);
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_EQ(cancels(), tapToCancel ? 1 : 0);
        root.reset();
    }
}

TEST_F(CircleOverlayViewTest, TheRingShowsTheRecordedShareInTheLooksColour)
{
    recorder.seconds = 15;
    QQuickWindow *window = show(true);
    ASSERT_TRUE(window);
    QQuickItem *ring = item(window, "circleRing");
    ASSERT_TRUE(waitFor([&] { return ring->property("progress").toDouble() == 0.25; }));
    EXPECT_TRUE(ring->isVisible());
    // Past the minute it stays full.
    recorder.seconds = 75;
    ASSERT_TRUE(waitFor([&] { return ring->property("progress").toDouble() == 1.0; }));
    // Paused: it stops moving.
    recorder.paused = true;
    recorder.changed();
    recorder.seconds = 80;
    QTest::qWait(150);
    EXPECT_EQ(ring->property("progress").toDouble(), 1.0);
    EXPECT_TRUE(item(window, "circlePauseBadge")->isVisible());
    // Not recording: no ring.
    recorder.paused = false;
    recorder.recording = false;
    recorder.changed();
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(CircleOverlayViewTest, TheLivePictureShowsOnceTheCameraIsLive)
{
    test::ScopedHome home;
    SyntheticCircleCamera camera(nullptr, 2);
    std::atomic<bool> configured = false;
    camera.configure(true, [&](bool, bool, bool) { configured = true; });
    ASSERT_TRUE(waitFor([&] { return configured.load(); }));
    camera.startRunning();
    recorder.camera = &camera;
    recorder.cameraLive = false;
    QQuickWindow *window = show(true);
    ASSERT_TRUE(window);
    QQuickItem *live = item(window, "circleLive");
    QQuickItem *picture = findItem(live, QStringLiteral("cameraPicture"));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(item(window, "circleSpinner")->isVisible());
    EXPECT_EQ(live->opacity(), 0);
    EXPECT_TRUE(waitFor([&] { return picture->property("hasFrame").toBool(); }, 10000));
    recorder.cameraLive = true;
    recorder.changed();
    EXPECT_TRUE(waitFor([&] { return live->opacity() == 1.0 && !item(window, "circleSpinner")->isVisible(); }));
    EXPECT_TRUE(picture->property("round").toBool());
    auto *mirror = live->findChild<QObject *>(QStringLiteral("cameraMirror"));
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->property("xScale").toDouble(), -1.0);
    root.reset();
    camera.stopRunning();
}

TEST_F(CircleOverlayViewTest, TheRoomsRecorderFits)
{
    test::ScopedHome home;
    QList<QQmlError> warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, &engine,
                     [&](const QList<QQmlError> &list) { warnings << list; });
    CircleRecorder circle(std::make_unique<SyntheticCircleCamera>(nullptr, 2));
    QQuickWindow *window = show(true, &circle);
    ASSERT_TRUE(window);
    QQuickItem *live = item(window, "circleLive");
    EXPECT_EQ(live->property("camera").value<QObject *>(), circle.camera());
    EXPECT_EQ(item(window, "circleFlip")->isVisible(), circle.canFlip());
    EXPECT_TRUE(item(window, "circleSpinner")->isVisible());
    root.reset();
    for (const QQmlError &e : warnings)
        ADD_FAILURE() << e.toString().toStdString();
}

QString writeTake(quint32 first)
{
    CircleSink sink;
    test::SinkFeed feed{sink};
    const QString path = createCircleFile();
    sink.beginTake(path);
    feed.run(first, 15, 0);
    bool kept = false;
    sink.closeTake([&](std::optional<QString> file, double) { kept = file.has_value(); });
    sink.waitIdle();
    return kept ? path : QString();
}

TEST_F(CircleOverlayViewTest, WhilePausedTheKeptTakesLoopInTheCircle)
{
    test::ScopedHome home;
    const QString first = writeTake(0);
    const QString second = writeTake(15);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    QQuickWindow *window = show(true);
    ASSERT_TRUE(window);
    QQuickItem *loop = item(window, "circleLoop");
    QQuickItem *live = item(window, "circleLive");
    // Paused during the first take: the badge at once, the loop only once
    // the take is kept.
    recorder.paused = true;
    recorder.changed();
    QTest::qWait(100);
    EXPECT_FALSE(loop->isVisible());
    EXPECT_TRUE(item(window, "circlePauseBadge")->isVisible());
    recorder.addTake(first);
    recorder.addTake(second);
    ASSERT_TRUE(waitFor([&] { return loop->isVisible(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return live->opacity() == 0.0; }));
    // Frames come round: more than both takes hold.
    auto *sink = loop->property("videoSink").value<QVideoSink *>();
    ASSERT_TRUE(sink);
    int frames = 0;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&] { ++frames; });
    EXPECT_TRUE(waitFor([&] { return frames >= 45; }, 15000)) << frames;
    // Resumed: the loop goes at once.
    recorder.paused = false;
    recorder.changed();
    EXPECT_FALSE(loop->isVisible());
    EXPECT_TRUE(waitFor([&] { return live->opacity() == 1.0; }));
}

} // namespace
