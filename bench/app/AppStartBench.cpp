// The real program on a virtual display of its own over a home of 10 000
// tasks, 1 000 reminders and 100 meetings: the time from its start to the
// first frame of the main screen ("first_frame_ms", the median of the
// starts), and from a click on a sidebar entry (or the key back from the
// settings) to the first frame of the new page ("switch_ms", the worst).
// And the very first start: an empty home and a user whose caches are empty
// (no shader caches yet), to the first frame of the first run's screen.
#include "StartHome.h"
#include "StartWorld.h"

#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dunmar;
using namespace dunmar::bench;
using namespace std::chrono_literals;

namespace {

constexpr auto markLimit = 120s; // a loaded machine

// Written once for every benchmark of the run; the program's own first start
// on it comes before any timing.
const QString &home()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        writeStartHome(dir.path(), HomeSize{});
        return dir.path();
    }();
    return path;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One start to the main screen's first frame, in ms; negative when it never came.
double startOnce(StartWorld &world)
{
    const qint64 before = world.start();
    const auto mark = world.waitMark(QStringLiteral("start"), before, markLimit);
    world.stop();
    return mark ? double(*mark - before) / 1e6 : -1;
}

void startUp(benchmark::State &state)
{
    StartWorld world({home(), false});
    if (startOnce(world) < 0) {
        state.SkipWithError("no frame of the main screen (see the program's log)");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = startOnce(world);
        if (ms < 0) {
            state.SkipWithError("no frame of the main screen");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["first_frame_ms"] = median(times);
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
}

// Each start on a world of its own: an empty home, and a user folder with
// nothing in its caches, as after an installation.
void firstStart(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        QTemporaryDir empty;
        StartWorld world({empty.path(), false});
        const double ms = startOnce(world);
        if (ms < 0) {
            std::fprintf(stderr, "%s\n", world.logTail().constData());
            state.SkipWithError("no first frame on an empty home");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["first_frame_ms"] = median(times);
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
}

// The sidebar's entries, in their order; those the window offers are visited.
const QStringList entries{
    QStringLiteral("Задачи"),     QStringLiteral("Проекты"),   QStringLiteral("Планы"),
    QStringLiteral("Поручения"),  QStringLiteral("Напоминания"), QStringLiteral("Сообщения"),
    QStringLiteral("Звонки"),     QStringLiteral("Помощник"),  QStringLiteral("Сводка дня"),
    QStringLiteral("Разработчик"),
};
const QString settingsEntry = QStringLiteral("Настройки");

// Where the sidebar's entries are, read from the accessibility tree of a
// start of its own: the timed program runs without it, as most do.
QHash<QString, QRect> sidebarButtons()
{
    StartWorld probe({home(), true});
    const qint64 started = probe.start();
    if (!probe.waitMark(QStringLiteral("start"), started, markLimit))
        return {};
    return probe.buttons(entries + QStringList{settingsEntry});
}

void pageSwitches(benchmark::State &state)
{
    const QHash<QString, QRect> found = sidebarButtons();
    StartWorld world({home(), false});
    const qint64 started = world.start();
    if (!world.waitMark(QStringLiteral("start"), started, markLimit)) {
        state.SkipWithError("no frame of the main screen");
        return;
    }
    world.focusWindow();
    QList<QString> visits;
    for (const QString &e : entries)
        if (found.contains(e))
            visits << e;
    if (visits.size() < 2 || !found.contains(settingsEntry)) {
        state.SkipWithError("the sidebar's entries were not found");
        return;
    }
    // From the first page: each other one, the first again, the settings and back.
    visits.removeFirst();
    visits << entries.first() << settingsEntry;

    // The page's column, right of the sidebar (whose mascot moves on its own).
    const QRect column(found[settingsEntry].right() + 20, 0, 900, 780);
    const auto timed = [&](auto &&request) -> double {
        const qint64 before = monotonicNs();
        request();
        const auto mark = world.waitMark(QStringLiteral("page"), before, markLimit);
        // The next request waits for the page's transition to end.
        world.waitStill(column, 10s);
        return mark ? double(*mark - before) / 1e6 : -1;
    };
    double worst = 0, first = 0;
    bool firstRound = true;
    QMap<QString, double> worstOf;
    for (auto _ : state) {
        double round = 0;
        for (const QString &entry : visits) {
            const double ms = timed([&] { world.click(found[entry].center()); });
            if (ms < 0) {
                std::fprintf(stderr, "%s\n", world.logTail().constData());
                state.SkipWithError(qPrintable(QStringLiteral("no frame of the page ") + entry));
                return;
            }
            round = std::max(round, ms);
            worstOf[entry] = std::max(worstOf.value(entry), ms);
        }
        const double back = timed([&] { world.key("Escape"); });
        if (back < 0) {
            std::fprintf(stderr, "%s\n", world.logTail().constData());
            state.SkipWithError("no frame of the page after the settings");
            return;
        }
        round = std::max(round, back);
        worstOf[QStringLiteral("назад из настроек")] = std::max(worstOf.value(QStringLiteral("назад из настроек")), back);
        if (firstRound)
            first = round;
        firstRound = false;
        worst = std::max(worst, round);
        state.SetIterationTime(round / 1000);
    }
    for (auto it = worstOf.cbegin(); it != worstOf.cend(); ++it)
        std::printf("switch to %s: worst %.0f ms\n", qPrintable(it.key()), it.value());
    state.counters["switch_ms"] = worst;
    state.counters["first_round_ms"] = first;
}

} // namespace

BENCHMARK(startUp)->Name("Start/home10k")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(firstStart)->Name("Start/emptyHome")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(pageSwitches)->Name("Switch/home10k")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
