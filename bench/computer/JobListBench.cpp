// The developer console's job cards: 500 jobs of every status (a fifth of
// them running, with their spinners), scrolled 240 px a frame from the top
// to the end and back. Goal: no frame over 16 ms ("worst_ms").
#include "computer/ComputerRecords.h"
#include "developer/ConsoleModel.h"
#include "developer/ConsoleRows.h"
#include "kit/KeyedListModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "FrameLoop.h"

using namespace dunmar;

namespace {

const char *listQml = R"(
import QtQuick
import Dunmar.Developer
Window {
    width: 640; height: 900; color: '#161826'
    ListView {
        objectName: 'list'
        anchors.fill: parent
        anchors.margins: 20
        spacing: 8
        reuseItems: true
        model: consoleModel.jobs
        delegate: JobCard { width: ListView.view.width; owner: consoleModel }
    }
}
)";

QList<computer::ComputerJob> jobs(int n, const QDateTime &now)
{
    const QStringList statuses{"queued", "running", "done", "failed", "cancelled"};
    QList<computer::ComputerJob> out;
    for (int i = 0; i < n; ++i) {
        computer::ComputerJob j;
        j.id = QStringLiteral("job-%1").arg(i);
        j.at = now.addSecs(-60 * i);
        j.text = i % 3 == 0 ? QStringLiteral("Найди все TODO в проекте и сгруппируй их по папкам, а потом объясни, какие из них важнее")
                            : QStringLiteral("Запусти тесты %1").arg(i);
        j.status = statuses.at(i % statuses.size());
        j.result = j.status == QLatin1String("done") ? QStringLiteral("Готово: три файла поправлены.") : QString();
        out << j;
    }
    return out;
}

void BM_JobListScrolled(benchmark::State &state)
{
    ScopedVirtualClock clock;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QTemporaryDir home;
    SettingsSuite settings(QStringLiteral("bench"), home.path() + QStringLiteral("/settings.json"));
    developer::ConsoleModel console(nullptr, &settings);
    const auto rows = developer::jobRows(jobs(500, clock->now()), {}, clock->now(), clock->timeZone());
    console.jobs()->setUniqueRows(rows.rows, rows.keys);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("consoleModel"), &console);
    QQmlComponent component(&engine);
    component.setData(listQml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *list = root ? root->findChild<QQuickItem *>(QStringLiteral("list")) : nullptr;
    if (!window || !list) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    window->show();
    window->grabWindow();
    double step = 240;
    bench::drawFrames(state, *window, [&](qint64) {
        clock->advance(16);
        // A list view knows its full height only roughly until it has passed by.
        const double bottom = list->property("contentHeight").toDouble() - list->height();
        double y = list->property("contentY").toDouble() + step;
        if (y > bottom || y < 0) {
            step = -step;
            y = std::clamp(y, 0.0, bottom);
        }
        list->setProperty("contentY", y);
    });
    state.counters["cards"] = double(console.jobs()->count());
}
// 500 cards of about 80 px: some 170 frames each way.
BENCHMARK(BM_JobListScrolled)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// What the main thread does with a poll of 10 000 jobs (a hostile reply) once
// the rows are made and compared off it: the first time every card is new;
// after that a tenth of them changed their status.
void BM_TenThousandJobsApplied(benchmark::State &state)
{
    ScopedVirtualClock clock;
    auto next = jobs(10'000, clock->now());
    const auto first = developer::jobRows(next, {}, clock->now(), clock->timeZone());
    for (qsizetype i = 0; i < next.size(); i += 10)
        next[i].status = QStringLiteral("done");
    const auto changes = developer::rowChanges(developer::jobRows(next, {}, clock->now(), clock->timeZone()), first.rows);
    for (auto _ : state) {
        state.PauseTiming();
        KeyedListModel model;
        if (state.range(0))
            model.setUniqueRows(first.rows, first.keys);
        state.ResumeTiming();
        if (!state.range(0)) {
            model.setUniqueRows(first.rows, first.keys);
        } else {
            for (const qsizetype row : changes.changed)
                model.replaceRow(int(row), changes.rows.rows.at(row));
        }
        benchmark::DoNotOptimize(model.count());
    }
    state.counters["changed"] = double(state.range(0) ? changes.changed.size() : first.rows.size());
}
BENCHMARK(BM_TenThousandJobsApplied)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
