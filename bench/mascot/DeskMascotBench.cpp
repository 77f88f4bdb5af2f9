// The messages desk at size 66 while its mascot sulks: the figure peeking
// and shaking behind its laptop, the brows and the angry glow, the bubble,
// drawn frame by frame on the desk's 20 a second beat; and the assistant
// page's figure at 64 with its gaze wandering. Goal: a frame under 2 ms.
#include "mascot/DeskMascotModel.h"
#include "mascot/MascotLife.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

void deskFrames(benchmark::State &state, const char *role)
{
    static const bool software = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(software)
    ScopedVirtualClock clock;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Dunmar.Mascot\n"
                                 "Item { width: 320; height: 160\n"
                                 "  DeskMascot { objectName: 'desk'; x: 200; y: 60; size: 66; role: '")
                          + role + "' } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.resize(320, 160);
    window.setColor(QColor(22, 24, 38));
    qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
    window.show();
    auto *desk = root->findChild<QQuickItem *>(QStringLiteral("desk"));
    auto *model = qobject_cast<DeskMascotModel *>(desk->property("model").value<QObject *>());
    int changes = 0;
    QObject::connect(model, &DeskMascotModel::changed, [&] { ++changes; });
    bench::drawFrames(state, window, [&](qint64 frame) {
        // A close every 1.5 s keeps the mascot peeking and scolding, never leaving.
        if (frame % 30 == 0 && QByteArray(role) == "messages") {
            if (model->laptop().state().count >= 6)
                clock->advance(DeskLaptop::runGapMs + 1);
            model->laptop().poke();
        }
        clock->advance(50);
    });
    state.counters["model_changes"] = changes;
}

void BM_MessagesDeskSulking(benchmark::State &state)
{
    deskFrames(state, "messages");
}
BENCHMARK(BM_MessagesDeskSulking)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_AssistantDeskMascot(benchmark::State &state)
{
    deskFrames(state, "assistant");
}
BENCHMARK(BM_AssistantDeskMascot)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
