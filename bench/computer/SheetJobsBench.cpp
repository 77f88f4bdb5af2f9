// The computer sheet's results: 500 jobs of every status (a fifth of them
// running, with their spinners) under the sheet's top, in the sheet's scroller,
// scrolled 240 px a frame from the top to the end and back. Goal: no frame
// over 16 ms ("worst_ms").
#include "cloud/DataVault.h"
#include "computer/ComputerRecords.h"
#include "computer/ComputerSheetModel.h"
#include "kit/KeyedListModel.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include <QQmlComponent>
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

const char *sheetQml = R"(
import QtQuick
import Dunmar.Computer
Window {
    id: window
    required property ComputerSheetModel sheet
    width: 640; height: 900; color: '#161826'
    // The sheet's own scroller: its top, the composer among it, then the cards.
    ComputerSheetList {
        objectName: 'scroller'
        anchors.fill: parent
        sheet: window.sheet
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

void BM_SheetJobsScrolled(benchmark::State &state)
{
    ScopedVirtualClock clock;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QTemporaryDir home;
    SettingsSuite settings(QStringLiteral("bench"), home.path() + QStringLiteral("/settings.json"));
    MemoryKeychain keys;
    DataVault vault(&settings, &keys);
    computer::ComputerSheetModel sheet(&vault, &settings, nullptr);
    // The cards as a poll leaves them: one row per job, keyed by its id.
    QList<QVariantMap> rows;
    QStringList ids;
    for (const computer::ComputerJob &job : jobs(500, clock->now())) {
        rows << computer::jobCard(job);
        ids << job.id;
    }
    sheet.jobs()->setRows(std::move(rows), std::move(ids));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(sheetQml, QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *scroller = root ? root->findChild<QQuickItem *>(QStringLiteral("scroller")) : nullptr;
    if (!window || !scroller || sheet.jobs()->count() != 500) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    window->show();
    window->grabWindow();
    double step = 240;
    bench::drawFrames(state, *window, [&](qint64) {
        clock->advance(16);
        const double top = scroller->property("originY").toDouble();
        const double bottom = top + scroller->property("contentHeight").toDouble() - scroller->height();
        double y = scroller->property("contentY").toDouble() + step;
        if (y > bottom || y < top) {
            step = -step;
            y = std::clamp(y, top, bottom);
        }
        scroller->setProperty("contentY", y);
    });
    state.counters["cards"] = double(sheet.jobs()->count());
}
// 500 cards of about 70 px: some 150 frames each way.
BENCHMARK(BM_SheetJobsScrolled)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace
