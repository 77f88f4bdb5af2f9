// The recording pane at 50 Hz: the level moves every frame, a mark lands
// every second and the clock turns every quarter second, and each frame is
// drawn offscreen. The goal is no frame over 16 ms ("worst_ms").
#include "meetings/MeetingStore.h"
#include "platform/SettingsSuite.h"
#include "tasks/TaskStore.h"
#include "voiceflow/VoiceFlow.h"
#include "voiceflow/VoiceSheetModel.h"
#include "voiceflow/LiveTextRuns.h"

#include "FrameLoop.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <qcorotask.h>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace dunmar;

namespace {

// A microphone that writes nothing; the bench feeds its level.
class SilentRecorder : public VoiceRecorder
{
public:
    std::optional<QString> start(const QString &) override { return std::nullopt; }
    void pause() override {}
    std::optional<QString> resume() override { return std::nullopt; }
    bool restartEngine() override { return true; }
    double stop() override { return 0; }
};

void recordingPaneAt50Hz(benchmark::State &state)
{
    QTemporaryDir home;
    SettingsSuite settings(QStringLiteral("bench"), home.filePath(QStringLiteral("suite.json")));
    TaskStore tasks(home.filePath(QStringLiteral("data")));
    MeetingStore meetings(home.filePath(QStringLiteral("meetings")));
    auto *recorder = new SilentRecorder;
    VoiceFlow flow(&settings, &tasks, &meetings, std::unique_ptr<VoiceRecorder>(recorder));
    flow.speech()->setFactory([](QStringList) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
        co_return std::unique_ptr<LiveEngine>();
    });
    QCoro::waitFor(flow.start(VoiceKind::Meeting));
    if (!flow.isRecording()) {
        state.SkipWithError("the flow did not record");
        return;
    }
    VoiceSheetModel model;
    model.setFlowObject(&flow);

    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(480, 560);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Dunmar.Voiceflow\nRecordingPane { width: 436 }", QUrl());
    std::unique_ptr<QObject> pane(component.createWithInitialProperties({{QStringLiteral("voice"), QVariant::fromValue(&model)}}));
    auto *item = qobject_cast<QQuickItem *>(pane.get());
    if (!item) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    item->setParentItem(window.contentItem());
    QObject *clock = item->findChild<QObject *>(QStringLiteral("voiceClock"));
    bench::drawFrames(state, window, [&](qint64 frame) {
        recorder->onLevel(float(0.5 + 0.5 * std::sin(double(frame) / 7.0)));
        if (frame % 50 == 0)
            flow.mark();
        if (clock && frame % 12 == 0)
            clock->setProperty("text", model.clockText());
    });
    flow.cancel();
}
BENCHMARK(recordingPaneAt50Hz)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

// The live text of a long note: 3 000 tokens with fillers and punctuation,
// a new word every fifth frame (the recogniser's pace), the caret blinking,
// each frame drawn offscreen. The goal is no frame over 16 ms ("worst_ms").
void liveTextAt50Hz(benchmark::State &state)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(480, 260);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Dunmar.Voiceflow\nLiveTextView { width: 436; height: 220 }", QUrl());
    std::unique_ptr<QObject> view(component.create());
    auto *item = qobject_cast<QQuickItem *>(view.get());
    auto *runs = item ? item->property("runs").value<LiveTextRuns *>() : nullptr;
    if (!runs) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    item->setParentItem(window.contentItem());
    const QStringList words{QStringLiteral("значит"), QStringLiteral("отчёт,"), QStringLiteral("ну"),
                            QStringLiteral("клиенту"), QStringLiteral("завтра."), QStringLiteral("смета")};
    QStringList transcript;
    for (int i = 0; i < 3000; ++i)
        transcript << words[i % words.size()];
    // The recogniser's updates are made beforehand: only the view is timed.
    LiveText text;
    text.fillers = {QStringLiteral("ну"), QStringLiteral("значит")};
    std::vector<LiveText> updates;
    for (int i = 0; i <= 100; ++i) {
        text.update(transcript.join(u' '), runs->now() + 0.1 * i);
        updates.push_back(text);
        transcript << words[i % words.size()];
    }
    runs->show(updates.front(), runs->now());
    bench::drawFrames(state, window, [&](qint64 frame) {
        if (frame % 5 == 0)
            runs->show(updates[size_t(frame / 5) % updates.size()], runs->now());
        runs->tick();
    });
}
BENCHMARK(liveTextAt50Hz)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace
