// The record controls while recording, drawn offscreen at 60 frames a second:
// each frame the level moves, the finger slides up towards the lock and back
// (locking every fourth second), the halo smooths the level and draws its
// blobs, and the panel's time runs on. The goal is no frame over 16 ms.
#include "chat/ChatRecordDrag.h"

#include "FrameLoop.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace dunmar;

namespace {

const char *const scene = R"(
import QtQuick
import Dunmar.Messenger
Item {
    id: root
    width: 480; height: 300
    property ChatRecordDrag drag: null
    property bool locked: false
    property real level: 0
    property real elapsed: 0
    readonly property Item halo: halo
    ChatRecordPanel { x: 10; y: 250; width: 340; drag: root.drag; locked: root.locked; elapsed: root.elapsed }
    ChatRecordButton { id: button; x: 420; y: 250; recording: true; locked: root.locked }
    ChatRecordHalo { id: halo; anchors.centerIn: button; active: true; circle: false; level: root.level; drag: root.drag; locked: root.locked }
    ChatRecordLock { anchors.centerIn: button; drag: root.drag; locked: root.locked }
}
)";

void recordControlsAt60Hz(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(480, 300);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(scene, QUrl(QStringLiteral("qrc:/bench/RecordControls.qml")));
    ChatRecordDrag drag;
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("drag"), QVariant::fromValue(&drag)}}));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    item->setParentItem(window.contentItem());
    QObject *halo = root->property("halo").value<QQuickItem *>();
    bench::drawFrames(state, window, [&](qint64 frame) {
        const double t = double(frame) / 60;
        const int second = int(t);
        root->setProperty("level", 0.5 + 0.5 * std::sin(t * 9));
        root->setProperty("elapsed", t);
        const bool locked = second % 4 == 3;
        root->setProperty("locked", locked);
        drag.setY(locked ? 0 : -80 * std::abs(std::sin(t * 1.5)));
        drag.setX(locked ? 0 : -20 * std::abs(std::sin(t * 0.7)));
        // The halo's frame, as its frame clock calls it.
        QMetaObject::invokeMethod(halo, "advance");
    });
}
// 600 frames: ten seconds.
BENCHMARK(recordControlsAt60Hz)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
