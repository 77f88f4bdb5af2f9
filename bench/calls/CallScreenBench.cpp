// The call screen and the pill drawn offscreen at 30 frames a second: the
// ringing avatar's rings, the microphone switched every second, the pill's
// beat and running duration, and a video call's two pictures with the overlay.
// The goal is no frame over 16 ms ("worst_ms").
#include "calls/CallEngineFixture.h"

#include "FrameLoop.h"

#include <QQmlComponent>
#include <QVideoFrame>
#include <QVideoSink>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace dunmar;
using namespace dunmar::calls;

namespace {

// The call layer over a window's content, as the root window has it.
struct Scene {
    test::Engine e;
    QQuickWindow window;
    QQmlEngine qml;
    std::unique_ptr<QObject> layer;

    Scene()
    {
        CallManager::setShared(e.m.get());
        window.resize(1000, 700);
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    ~Scene()
    {
        layer.reset();
        CallManager::setShared(nullptr);
    }
    // The layer, once its screen or pill is made.
    bool load(benchmark::State &state)
    {
        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Dunmar.Calls\nItem { width: 1000; height: 700; CallLayerLoader {} }", QUrl());
        layer.reset(component.create());
        auto *item = qobject_cast<QQuickItem *>(layer.get());
        if (!item) {
            state.SkipWithError(component.errorString().toUtf8().constData());
            return false;
        }
        item->setParentItem(window.contentItem());
        auto *loader = item->findChild<QObject *>(QStringLiteral("callLayerLoader"));
        QElapsedTimer waited;
        waited.start();
        while (loader && loader->property("status").toInt() != 1 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!loader || loader->property("status").toInt() != 1) {
            state.SkipWithError("the call layer was not made");
            return false;
        }
        return true;
    }
};

void callScreenAt30Hz(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Scene s;
    s.e.placeToBob();
    if (!s.load(state))
        return;
    bench::drawFramesPaced(state, s.window, 30, [&](qint64 frame) {
        if (frame % 30 == 0)
            s.e.m->setMuted(!s.e.m->muted());
    });
}
BENCHMARK(callScreenAt30Hz)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void callPillAt30Hz(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Scene s;
    s.e.placeToBob();
    s.e.m->setStartedAt(QDateTime::currentDateTimeUtc());
    s.e.m->setPhase({CallPhase::Kind::Active, {}});
    s.e.m->setMinimized(true);
    if (!s.load(state))
        return;
    bench::drawFramesPaced(state, s.window, 30, [](qint64) {});
}
BENCHMARK(callPillAt30Hz)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A 1280 × 720 picture whose grey level follows the frame number.
QVideoFrame patternFrame(qint64 frame)
{
    QVideoFrame picture(QVideoFrameFormat(QSize(1280, 720), QVideoFrameFormat::Format_YUV420P));
    if (!picture.map(QVideoFrame::WriteOnly))
        return {};
    for (int plane = 0; plane < picture.planeCount(); ++plane)
        std::memset(picture.bits(plane), plane == 0 ? int(frame * 7 % 256) : 128, picture.mappedBytes(plane));
    picture.unmap();
    return picture;
}

// An active video call: the peer's picture over the screen, the own camera in
// the tile, the overlay and the analysis card; both pictures get a new frame
// every frame, the microphone switches every second.
void videoCallScreenAt30Hz(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Scene s;
    s.e.placeToBob();
    s.e.m->setStartedAt(QDateTime::currentDateTimeUtc());
    s.e.m->setPhase({CallPhase::Kind::Active, {}});
    auto *bob = new CallPeer(QStringLiteral("bob"), QStringLiteral("dev-b"), QStringLiteral("Боб"));
    s.e.m->addPeer(bob);
    bob->setMedia(true, false, false);
    s.e.m->setCameraOn(true);
    if (!s.load(state))
        return;
    QVideoSink *local = nullptr;
    QElapsedTimer waited;
    waited.start();
    while ((!bob->videoOutput() || !local) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (auto *output = s.layer->findChild<QObject *>(QStringLiteral("callLocalVideoOutput")))
            local = output->property("videoSink").value<QVideoSink *>();
    }
    if (!bob->videoOutput() || !local) {
        state.SkipWithError("the video views were not made");
        return;
    }
    bench::drawFramesPaced(state, s.window, 30, [&](qint64 frame) {
        bob->videoOutput()->setVideoFrame(patternFrame(frame));
        local->setVideoFrame(patternFrame(frame + 100));
        if (frame % 30 == 0)
            s.e.m->setMuted(!s.e.m->muted());
    });
}
BENCHMARK(videoCallScreenAt30Hz)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
