// The circle camera's views in a window: the live picture reaches the
// preview, mirrored exactly when asked; a take loops in the take view.
#include "CircleTestSupport.h"
#include "SoundServer.h"

#include "chatmedia/CircleFile.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <atomic>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

std::unique_ptr<QObject> makeWindow(QQmlEngine &engine, const QByteArray &body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtMultimedia\nimport Dunmar.Messenger.Media\n"
                      "Window { width: 240; height: 240; visible: true; color: \"black\"\n" + body + "\n}",
                      QUrl(QStringLiteral("qrc:/test/Circle.qml")));
    std::unique_ptr<QObject> root(component.create());
    for (const auto &e : component.errors())
        ADD_FAILURE() << e.toString().toStdString();
    return root;
}

int framesInto(QObject *root, const char *name, int atLeast)
{
    auto *output = root->findChild<QObject *>(QString::fromLatin1(name));
    if (!output)
        return -1;
    auto *sink = output->property("videoSink").value<QVideoSink *>();
    if (!sink)
        return -1;
    int frames = 0;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&] { ++frames; });
    test::waitFor([&] { return frames >= atLeast; }, 10000);
    QObject::disconnect(sink, &QVideoSink::videoFrameChanged, sink, nullptr);
    return frames;
}

TEST(CircleViewTest, ThePreviewShowsTheCameraMirroredWhenAsked)
{
    test::SoundServer &server = test::SoundServer::shared();
    ASSERT_TRUE(server.isRunning());
    test::ScopedHome home;
    SyntheticCircleCamera camera(nullptr, 2);
    std::atomic<bool> configured = false;
    camera.configure(true, [&](bool, bool, bool) { configured = true; });
    ASSERT_TRUE(test::waitFor([&] { return configured.load(); }));
    camera.startRunning();

    for (const bool mirrored : {true, false}) {
        SCOPED_TRACE(mirrored);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty(QStringLiteral("testCamera"), &camera);
        engine.rootContext()->setContextProperty(QStringLiteral("testMirrored"), mirrored);
        std::unique_ptr<QObject> root = makeWindow(
            engine, "CircleCameraPreview { anchors.fill: parent; camera: testCamera; mirrored: testMirrored }");
        ASSERT_TRUE(root);
        EXPECT_GE(framesInto(root.get(), "cameraPicture", 5), 5);
        auto *mirror = root->findChild<QObject *>(QStringLiteral("cameraMirror"));
        ASSERT_TRUE(mirror);
        EXPECT_EQ(mirror->property("xScale").toDouble(), mirrored ? -1.0 : 1.0);
    }
    // The views are gone; the camera stops without them.
    camera.stopRunning();
}

TEST(CircleViewTest, TheTakeViewLoopsATake)
{
    test::ScopedHome home;
    QString path;
    {
        CircleSink sink;
        test::SinkFeed feed{sink};
        path = createCircleFile();
        sink.beginTake(path);
        feed.run(0, 15, 0);
        bool kept = false;
        sink.closeTake([&](std::optional<QString> file, double) { kept = file.has_value(); });
        sink.waitIdle();
        ASSERT_TRUE(kept);
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("testSource"), QUrl::fromLocalFile(path));
    std::unique_ptr<QObject> root = makeWindow(engine, R"(
        MediaPlayer { id: player; objectName: "player"; source: testSource; loops: MediaPlayer.Infinite
                      audioOutput: AudioOutput { muted: true } }
        CircleTakeView { objectName: "takePicture"; anchors.fill: parent; player: player }
        Component.onCompleted: player.play())");
    ASSERT_TRUE(root);
    // Half a second a round: more frames than the take holds means it came round again.
    EXPECT_GE(framesInto(root.get(), "takePicture", 30), 30);
}

} // namespace
