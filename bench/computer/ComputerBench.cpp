// The computer link's poll: a status reply of 500 jobs and 20 computers,
// every text sealed, read off the main thread and merged into the link; the
// longest stretch the main thread is held meanwhile (the client's own reading
// of the reply included). And the sealing of one task. The back end runs on
// a thread of its own, so only the program's work is on the main thread.
#include "backend/TestBackend.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "computer/ComputerLink.h"
#include "computer/TaskEnvelope.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include "StretchProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

using namespace dunmar;
using dunmar::bench::StretchProbe;

bool runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class BackendThread : public QThread
{
public:
    void run() override
    {
        test::TestBackend server;
        if (server.start())
            backend = &server;
        ready.release();
        exec();
        backend = nullptr;
    }
    void onServer(const std::function<void(test::TestBackend &)> &fn)
    {
        QMetaObject::invokeMethod(backend, [this, fn] { fn(*backend); }, Qt::BlockingQueuedConnection);
    }
    test::TestBackend *backend = nullptr;
    QSemaphore ready;
};

struct World {
    QTemporaryDir folder;
    BackendThread server;
    std::unique_ptr<SettingsSuite> settings;
    MemoryKeychain keys;
    std::unique_ptr<DunmarCloud> cloud;
    std::unique_ptr<DataVault> vault;

    bool run(QCoro::Task<> task)
    {
        bool done = false;
        QCoro::connect(std::move(task), cloud.get(), [&] { done = true; });
        return runUntil([&] { return done; }, 20'000);
    }

    QString failure;

    bool up(int computers, int jobs)
    {
        failure = QStringLiteral("the back end did not start");
        server.start();
        server.ready.acquire();
        if (!server.backend)
            return false;
        QUrl url;
        QSslConfiguration tls;
        server.onServer([&](test::TestBackend &b) {
            url = b.url();
            tls = b.clientConfiguration();
        });
        settings = std::make_unique<SettingsSuite>(QStringLiteral("bench"), folder.filePath(QStringLiteral("s.json")));
        settings->setValue(DunmarCloud::rootUrlKey, url.toString());
        cloud = std::make_unique<DunmarCloud>(settings.get(), &keys);
        cloud->setSslConfiguration(tls);
        vault = std::make_unique<DataVault>(settings.get(), &keys);
        failure = QStringLiteral("no account");
        if (!run(cloud->registerDevice()) || !cloud->account())
            return false;
        failure = QStringLiteral("no agent key");
        if (!run(vault->refresh(*cloud)) || !vault->developerKey())
            return false;
        const auto key = vault->developerKey();
        const QString at = QStringLiteral("2026-03-01T09:30:00.000Z");
        test::TestBackend::Agents agents;
        for (int c = 0; c < computers; ++c)
            agents.computers << QJsonObject{
                {"id", QStringLiteral("pc-%1").arg(c)},
                {"name", DataVault::sealTextWith(key, QStringLiteral("Компьютер %1").arg(c))},
                {"host", QStringLiteral("host-%1.local|arm64|node 20|e2e").arg(c)},
                {"online", c % 2 == 0},
                {"seen", at},
                {"folders", DataVault::sealTextWith(key, QStringLiteral(R"(["/Users/me/app","/Users/me/site"])"))}};
        for (int j = 0; j < jobs; ++j) {
            const QString task = computer::taskJson(QStringLiteral("Почини тесты в модуле %1 и пришли отчёт").arg(j),
                                                    QStringLiteral("/Users/me/app"), QUuid::createUuid(),
                                                    QDateTime::currentDateTimeUtc());
            agents.jobs << QJsonObject{
                {"id", QStringLiteral("job-%1").arg(j)},
                {"at", at},
                {"text", DataVault::sealTextWith(key, task)},
                {"status", "done"},
                {"result", DataVault::sealTextWith(key, QString(400, QChar(u'ж')))},
                {"computer", QStringLiteral("pc-%1").arg(j % computers)}};
        }
        const QString account = *cloud->account();
        server.onServer([&](test::TestBackend &b) { b.agents.insert(account, agents); });
        return true;
    }
    ~World()
    {
        cloud.reset();
        server.quit();
        server.wait();
    }
};

// One poll of a fresh link (everything assigned) or of a link that already
// holds the same (nothing announced): its wall time and the longest stretch.
void BM_PollFiveHundredJobs(benchmark::State &state)
{
    const bool fresh = state.range(0) == 1;
    World world;
    if (!world.up(20, 500)) {
        state.SkipWithError(world.failure.toStdString().c_str());
        return;
    }
    computer::ComputerLink kept(world.vault.get(), world.settings.get());
    world.run(kept.refresh(*world.cloud));
    double longestMs = 0, busiestMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto link = std::make_unique<computer::ComputerLink>(world.vault.get(), world.settings.get());
        computer::ComputerLink &polled = fresh ? *link : kept;
        state.ResumeTiming();
        std::optional<StretchProbe> probe(std::in_place);
        if (!world.run(polled.refresh(*world.cloud)))
            state.SkipWithError("the poll did not end");
        longestMs = std::max(longestMs, probe->longestMs());
        busiestMs = std::max(busiestMs, probe->busiestMs());
        probe.reset();
        if (polled.jobs().size() != 500 || polled.computers().size() != 20)
            state.SkipWithError("the poll did not read every job and computer");
    }
    state.counters["longest_stretch_ms"] = longestMs;
    state.counters["busiest_stretch_cpu_ms"] = busiestMs;
    state.SetLabel(fresh ? "fresh link" : "nothing new");
}
BENCHMARK(BM_PollFiveHundredJobs)->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading itself, as the worker thread does it.
void BM_ReadFiveHundredJobs(benchmark::State &state)
{
    const QByteArray key(32, '\x05');
    const QString at = QStringLiteral("2026-03-01T09:30:00.000Z");
    QJsonArray computers, jobs;
    for (int c = 0; c < 20; ++c)
        computers << QJsonObject{{"id", QStringLiteral("pc-%1").arg(c)},
                                 {"name", DataVault::sealTextWith(key, QStringLiteral("Компьютер %1").arg(c))},
                                 {"host", QStringLiteral("h|a|b|e2e")},
                                 {"folders", DataVault::sealTextWith(key, QStringLiteral(R"(["/a"])"))}};
    for (int j = 0; j < 500; ++j)
        jobs << QJsonObject{{"id", QStringLiteral("job-%1").arg(j)},
                            {"at", at},
                            {"text", DataVault::sealTextWith(key, QStringLiteral(R"({"text":"Задача","dir":"/a"})"))},
                            {"result", DataVault::sealTextWith(key, QString(400, QChar(u'ж')))},
                            {"computer", QStringLiteral("pc-%1").arg(j % 20)}};
    const QJsonObject reply{{"computers", computers}, {"jobs", jobs}};
    const computer::Opener opener{key};
    for (auto _ : state)
        benchmark::DoNotOptimize(computer::readStatus(reply, opener, QDateTime::currentDateTimeUtc()));
}
BENCHMARK(BM_ReadFiveHundredJobs)->Unit(benchmark::kMillisecond);

void BM_SealTask(benchmark::State &state)
{
    const QByteArray key(32, '\x05');
    const QString text = QStringLiteral("Почини падающие тесты в модуле оплаты и пришли короткий отчёт о том, что было не так");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(computer::sealTask(key, text, QStringLiteral("/Users/me/app"), now));
}
BENCHMARK(BM_SealTask)->Unit(benchmark::kMicrosecond);

} // namespace
