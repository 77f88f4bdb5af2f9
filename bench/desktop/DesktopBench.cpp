// The helper's key path: the bridge plug-in, loaded for real, reports a double
// tap; the helper answers it on the next turn (the greeting or the hide) and
// the bridge has the panel's update. Goal: under 2 ms an event.
#include "desktop/DesktopHelper.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

static void BM_HelperSummonThroughTheBridge(benchmark::State &state)
{
    QTemporaryDir dir;
    SettingsSuite settings {QStringLiteral("bench"), dir.filePath(QStringLiteral("s.json"))};
    settings.setValue(QStringLiteral("helperTutorialSeen"), true);
    DesktopHelper helper;
    if (!helper.start(&settings, QStringLiteral(DUNMAR_BRIDGE_PLUGIN))) {
        state.SkipWithError("no bridge plug-in");
        return;
    }
    int answered = 0;
    QObject::connect(&helper, &DesktopHelper::summoned, [&answered] { ++answered; });
    // The panel's window is made on its first update, once.
    helper.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int before = answered;
        QMetaObject::invokeMethod(helper.bridge(), "hotkey");
        while (answered == before)
            QCoreApplication::processEvents();
    }
    state.counters["summons"] = answered;
}
BENCHMARK(BM_HelperSummonThroughTheBridge)->Unit(benchmark::kMicrosecond);
