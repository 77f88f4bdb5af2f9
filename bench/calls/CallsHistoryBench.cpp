// The call history page's model over a full history of 300 entries: both
// cards, a filter switch, a new entry at the top.
#include "calls/CallEngineFixture.h"
#include "calls/CallLog.h"
#include "calls/views/CallsViewModel.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace dunmar::calls {
namespace {

using Outcome = CallLog::Outcome;

// A history of 300 calls over the last month, a tenth of them recorded with
// a meeting each.
struct HistoryPage {
    QTemporaryDir home;
    ScopedVirtualClock clock;
    SettingsSuite settings{QStringLiteral("bench"), QDir(home.path()).filePath(QStringLiteral("prefs.json"))};
    test::Engine engine;
    MeetingStore meetings{QDir(home.path()).filePath(QStringLiteral("meetings"))};
    std::unique_ptr<CallLog> log;
    CallsViewModel model;

    explicit HistoryPage(int entries)
    {
        const QTimeZone moscow("Europe/Moscow");
        clock->setTimeZone(moscow);
        clock->setNow(QDateTime(QDate(2027, 3, 18), QTime(12, 0), moscow));
        while (!meetings.isLoaded()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        std::mt19937 random(300);
        QList<CallLog::Entry> list;
        for (int i = 0; i < entries; ++i) {
            CallLog::Entry e;
            e.name = QStringLiteral("Собеседник %1").arg(i % 17);
            e.peers = {QStringLiteral("acc-%1").arg(i % 17)};
            e.outgoing = random() % 2;
            e.outcome = Outcome(random() % 5);
            e.duration = e.outcome == Outcome::Answered ? double(random() % 3600) : 0;
            e.startedAt = clock->now().addSecs(-qint64(i) * 8000);
            if (i % 10 == 0) {
                Meeting m;
                m.title = e.name;
                m.status = Meeting::Status::Ready;
                meetings.put(m);
                e.recorded = true;
                e.recordedMeetingID = m.id;
            }
            list << e;
        }
        const QString path = QDir(home.path()).filePath(QStringLiteral("calls.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(CallLog::encode(list));
        file.close();
        log = std::make_unique<CallLog>(path, &settings);
        model.setSettings(&settings);
        model.setMeetings(&meetings);
        model.setEngine(engine.m.get());
        model.setOwnAccount(QStringLiteral("acc-me"));
        model.setLog(log.get());
    }
};

// A phase change recomputes both cards (and the banner's state) only.
void BM_BothCardsOfThreeHundred(benchmark::State &state)
{
    HistoryPage page(300);
    bool ringing = false;
    for (auto _ : state) {
        ringing = !ringing;
        page.engine.m->setPhase({ringing ? CallPhase::Kind::Incoming : CallPhase::Kind::Idle, {}});
    }
    benchmark::DoNotOptimize(page.model.weekCard());
}
BENCHMARK(BM_BothCardsOfThreeHundred)->Unit(benchmark::kMicrosecond);

// All calls to the missed ones and back: sections, rows and cards anew.
void BM_FilterSwitchOfThreeHundred(benchmark::State &state)
{
    HistoryPage page(300);
    int filter = 0;
    for (auto _ : state) {
        filter = filter == 0 ? 1 : 0;
        page.model.setFilter(filter);
    }
    benchmark::DoNotOptimize(page.model.rows()->count());
}
BENCHMARK(BM_FilterSwitchOfThreeHundred)->Unit(benchmark::kMicrosecond);

// A missed call arrives on top of 299 (timed), then goes again (not timed).
void BM_NewEntryOnTopOfThreeHundred(benchmark::State &state)
{
    HistoryPage page(299);
    for (auto _ : state) {
        CallLog::Entry e;
        e.name = QStringLiteral("Новый");
        e.peers = {QStringLiteral("acc-new")};
        e.startedAt = page.clock->now();
        page.log->add(e);
        state.PauseTiming();
        page.log->remove(e.id);
        state.ResumeTiming();
    }
    page.log->flush();
    benchmark::DoNotOptimize(page.model.rows()->count());
}
BENCHMARK(BM_NewEntryOnTopOfThreeHundred)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dunmar::calls
