// The settings screen over the shared app model, in a window drawn offscreen:
// opened as the shell opens it, to its first frame (goal 100 ms, "worst_ms"
// of the openings after the first, which also reads the screen's types,
// "first_ms"), and its pages switched by their rows, each switch with its
// frame (goal 16 ms, "worst_ms"); a page's first opening on a screen is
// reported beside ("first_visit_ms").
#include "kit/Theme.h"
#include "model/AppModel.h"

#include "FrameLoop.h"
#include "LoaderScene.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace dunmar;

namespace {

void setUp()
{
    static QTemporaryDir home;
    static const bool once = [] {
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        registerAppFonts();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        AppModel::shared();
        return true;
    }();
    Q_UNUSED(once)
}

const char *const screenView = "qrc:/qt/qml/Dunmar/Settings/SettingsScreen.qml";

void BM_SettingsOpens(benchmark::State &state)
{
    setUp();
    bench::LoaderScene scene(QString::fromLatin1(screenView), QStringLiteral("{ app: AppModel }"),
                             QStringLiteral("import Dunmar.Model"));
    if (!scene.error.isEmpty()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    scene.window.show();
    const double first = scene.open();
    scene.close();
    double worst = 0;
    for (auto _ : state) {
        const double ms = scene.open();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
        scene.close();
    }
    state.counters["first_ms"] = first;
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_SettingsOpens)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SettingsPageSwitch(benchmark::State &state)
{
    setUp();
    bench::LoaderScene scene(QString::fromLatin1(screenView), QStringLiteral("{ app: AppModel }"),
                             QStringLiteral("import Dunmar.Model"));
    if (!scene.error.isEmpty()) {
        state.SkipWithError(scene.error.toUtf8().constData());
        return;
    }
    scene.window.show();
    scene.open();
    QObject *screen = scene.item() ? scene.item()->property("model").value<QObject *>() : nullptr;
    if (!screen) {
        state.SkipWithError("no screen model");
        return;
    }
    const QStringList rows{QStringLiteral("Уведомления"), QStringLiteral("Распознавание и модели"),
                           QStringLiteral("График работы"), QStringLiteral("Разрешения"),
                           QStringLiteral("Конфиденциальность"), QStringLiteral("Дунмар Лайт")};
    // Each page once before the timed switches: its types are read.
    for (const QString &row : rows)
        scene.frame([&] { QMetaObject::invokeMethod(screen, "choose", Q_ARG(QString, row)); });
    // The screen made anew: each page's first opening on it, its types read
    // already ("first_visit_ms", the worst of them).
    scene.close();
    scene.open();
    screen = scene.item() ? scene.item()->property("model").value<QObject *>() : nullptr;
    if (!screen) {
        state.SkipWithError("no screen model");
        return;
    }
    double firstVisit = 0;
    for (const QString &row : rows)
        firstVisit = std::max(firstVisit, scene.frame([&] {
            QMetaObject::invokeMethod(screen, "choose", Q_ARG(QString, row));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }));
    state.counters["first_visit_ms"] = firstVisit;
    bench::drawFrames(state, scene.window, [&](qint64 frame) {
        QMetaObject::invokeMethod(screen, "choose", Q_ARG(QString, rows[int(frame % rows.size())]));
    });
}
BENCHMARK(BM_SettingsPageSwitch)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace
