// One tick of the mascot's clock over a busy day: it runs on the main thread
// every 30 s.
#include "mascot/LifeHooks.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/Pointer.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;

// 1 000 tasks (a third of them overdue), 200 events all further than ten
// minutes ahead, 3 000 lines said before; every tick walks the events, counts
// the overdue tasks and tells a joke.
static void BM_LifeTick(benchmark::State &state)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 19), QTime(11, 0), QTimeZone::utc()));
    QTemporaryDir dir;
    SettingsSuite suite(QStringLiteral("life"), dir.filePath(QStringLiteral("life.json")));
    QStringList said;
    for (int i = 0; i < 3000; ++i)
        said << QStringLiteral("сказанная строка номер %1").arg(i);
    suite.setValue(QStringLiteral("jokesSaid"), said);
    suite.setValue(MascotLife::coffeeDayKey, clock->now().date().startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());

    QList<std::optional<QDateTime>> dues;
    for (int i = 0; i < 1000; ++i)
        dues << (i % 3 == 0 ? std::optional(clock->now().addDays(-1 - i % 7))
                            : i % 3 == 1 ? std::optional(clock->now().addDays(1)) : std::nullopt);
    QList<LifeEvent> events;
    for (int i = 0; i < 200; ++i)
        events << LifeEvent{QString::number(i), QStringLiteral("Встреча %1").arg(i), clock->now().addSecs(900 + 600 * i)};

    MascotJokeWriter writer(&suite);
    Pointer pointer;
    MascotLife life(&suite);
    life.setWriter(&writer);
    life.setPointer(&pointer);
    LifeHooks hooks;
    hooks.foreground = [] { return false; };
    hooks.overdueTasks = [&](const QDateTime &today) {
        int n = 0;
        for (const auto &due : dues)
            if (due && *due < today)
                ++n;
        return n;
    };
    hooks.upcomingEvents = [&] { return events; };
    life.setHooks(hooks);
    // The day's greetings are behind us.
    const QDateTime today = clock->now().date().startOfDay(QTimeZone::utc());
    for (const char *name : {"burning", "dayoff", "late"})
        life.onceToday(QString::fromLatin1(name), today);

    for (auto _ : state) {
        life.dismiss();
        suite.remove(MascotLife::jokeCountKey);
        life.setNextJoke(clock->now());
        pointer.noteMove();
        life.tick();
    }
    state.SetLabel(life.lineText().isEmpty() ? "silent" : "joke");
}
BENCHMARK(BM_LifeTick)->Unit(benchmark::kMicrosecond);
