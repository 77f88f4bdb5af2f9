// The circle recording overlay while a circle records, drawn offscreen by the
// software renderer (as the program draws) at 60 frames a second: the live
// picture of the synthetic camera (30 frames a second, each painted round
// once it arrives), the ring moving on every frame (more often than the
// overlay's own 30 a second), the shadow, the flip button and the hint. The
// goal is no frame over 16 ms.
#include "FakeCircleRecorder.h"
#include "FrameLoop.h"
#include "SoundServer.h"

#include "chatmedia/SyntheticCircleCamera.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

const char *const scene = R"(
import QtQuick
import Dunmar.Messenger.Media
CircleRecordingOverlay {
    width: 480; height: 720
    tapToCancel: true
}
)";

void circleOverlayAt60Hz(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
    // The camera's microphone opens on a server of the benchmark's own.
    test::SoundServer server;
    if (!server.isRunning()) {
        state.SkipWithError("the sound server did not start");
        return;
    }
    SyntheticCircleCamera camera(nullptr, 2);
    std::atomic<bool> configured = false;
    camera.configure(true, [&](bool, bool, bool) { configured = true; });
    while (!configured.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    camera.startRunning();

    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(480, 720);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(scene, QUrl(QStringLiteral("qrc:/bench/CircleOverlay.qml")));
    test::FakeCircleRecorder recorder;
    recorder.camera = &camera;
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{QStringLiteral("recorder"), QVariant::fromValue<QObject *>(&recorder)}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    item->setParentItem(window.contentItem());
    auto *picture = item->findChild<QQuickItem *>(QStringLiteral("cameraPicture"));
    auto *sink = picture ? picture->property("videoSink").value<QVideoSink *>() : nullptr;
    if (!sink) {
        state.SkipWithError("no live picture");
        return;
    }
    int cameraFrames = 0;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&] { ++cameraFrames; });
    bench::drawFramesPaced(state, window, 60, [&](qint64 frame) {
        recorder.seconds = double(frame) / 60;
        recorder.changed();
    });
    // The picture was live: camera frames reached it while the frames were drawn.
    state.counters["camera_frames"] = cameraFrames;
    root.reset();
    camera.stopRunning();
}
// 600 frames: ten seconds of the overlay.
BENCHMARK(circleOverlayAt60Hz)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
