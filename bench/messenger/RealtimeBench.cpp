// A burst of 1 000 frames from the realtime server: the longest stretch the
// main thread is busy while the channel takes them, and the handling per
// frame. The server runs on a thread of its own, so only the client's work
// is on the main thread.
#include "backend/RealtimeRelay.h"
#include "backend/TestBackend.h"
#include "cloud/DunmarCloud.h"
#include "messenger/Realtime.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include "StretchProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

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

// The test back end on its own thread.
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
    // Runs fn on the back end's thread and waits for it.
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
    QString me;

    bool up()
    {
        server.start();
        server.ready.acquire();
        if (!server.backend)
            return false;
        QUrl url;
        QByteArray pem;
        server.onServer([&](test::TestBackend &b) {
            url = b.url();
            pem = b.authorityPem();
        });
        QFile file(folder.filePath(QStringLiteral("ca.pem")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(pem);
        file.close();
        qputenv("DUNMAR_CLOUD_CA", QFile::encodeName(file.fileName()));
        settings = std::make_unique<SettingsSuite>(QStringLiteral("bench"), folder.filePath(QStringLiteral("s.json")));
        settings->setValue(DunmarCloud::rootUrlKey, url.toString());
        cloud = std::make_unique<DunmarCloud>(settings.get(), &keys);
        bool registered = false;
        QCoro::connect(cloud->registerDevice(), cloud.get(), [&] { registered = true; });
        if (!runUntil([&] { return registered; }, 20'000) || !cloud->account())
            return false;
        me = *cloud->account();
        server.onServer([&](test::TestBackend &b) {
            b.rooms.insert(QStringLiteral("dm-1"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("direct")},
                                                               {QStringLiteral("members"), QJsonArray{me}}});
        });
        return true;
    }
    ~World()
    {
        cloud.reset();
        server.quit();
        server.wait();
        qunsetenv("DUNMAR_CLOUD_CA");
    }
};

QList<QJsonObject> burst(int count)
{
    QList<QJsonObject> frames;
    for (int i = 0; i < count; ++i) {
        const QString room = QStringLiteral("dm-%1").arg(i % 20);
        switch (i % 4) {
        case 0:
            frames << QJsonObject{{"type", "typing"}, {"room", room}, {"from", QStringLiteral("peer-%1").arg(i % 7)}};
            break;
        case 1:
            frames << QJsonObject{{"type", "chat"}, {"room", room}, {"from", QStringLiteral("peer-%1").arg(i % 7)}};
            break;
        case 2:
            frames << QJsonObject{{"type", "chatReact"}, {"room", room}, {"id", QStringLiteral("m%1").arg(i)},
                                  {"reactions", QJsonObject{{"a", "👍"}, {"b", "🔥"}}}};
            break;
        default:
            frames << QJsonObject{{"type", "signal"}, {"call", "c1"}, {"sdp", QString(600, QLatin1Char('x'))}};
        }
    }
    return frames;
}

void BM_BurstOfThousandFrames(benchmark::State &state)
{
    World world;
    if (!world.up()) {
        state.SkipWithError("the test back end did not come up");
        return;
    }
    Realtime channel;
    int heard = 0;
    // What the screens register: the calls engine, the chat list and an open room.
    channel.setListener(QStringLiteral("calls"), [&](const QJsonObject &) { ++heard; });
    channel.setListener(QStringLiteral("chat-home"), [](const QJsonObject &f) { benchmark::DoNotOptimize(f.size()); });
    channel.setListener(QStringLiteral("chat-dm-1"), [](const QJsonObject &f) { benchmark::DoNotOptimize(f.size()); });
    channel.setSenderSeen([](const QString &account) { benchmark::DoNotOptimize(account.size()); });
    channel.start(world.cloud.get());
    if (!runUntil([&] { return channel.isOpen(); }, 20'000)) {
        state.SkipWithError("the channel did not open");
        return;
    }
    // The server has admitted the socket once a frame pushed to the account arrives.
    world.server.onServer([&](test::TestBackend &b) { b.realtime->push(world.me, QJsonObject{{"type", "hello"}}); });
    if (!runUntil([&] { return heard == 1; }, 20'000)) {
        state.SkipWithError("no frame came through");
        return;
    }
    const QList<QJsonObject> frames = burst(1000);
    double longest = 0, wallMs = 0, cpuMs = 0;
    for (auto _ : state) {
        heard = 0;
        const double cpuBefore = StretchProbe::threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        StretchProbe probe;
        QMetaObject::invokeMethod(
            world.server.backend,
            [&world, &frames] {
                for (const QJsonObject &f : frames)
                    world.server.backend->realtime->push(world.me, f);
            },
            Qt::QueuedConnection);
        if (!runUntil([&] { return heard == int(frames.size()); }, 60'000)) {
            state.SkipWithError("the burst did not arrive whole");
            return;
        }
        wallMs += wall.nsecsElapsed() / 1e6;
        cpuMs += StretchProbe::threadCpuMs() - cpuBefore;
        longest = std::max(longest, probe.longestMs());
    }
    state.counters["longest_stretch_ms"] = longest;
    state.counters["wall_ms"] = wallMs / double(state.iterations());
    // Everything the main thread did per frame: TLS, the socket's framing and the channel.
    state.counters["main_cpu_us_per_frame"] = cpuMs * 1000.0 / double(state.iterations() * frames.size());
}
BENCHMARK(BM_BurstOfThousandFrames)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading one frame's bytes.
void BM_ReadFrame(benchmark::State &state)
{
    const QList<QJsonObject> frames = burst(1000);
    QList<QByteArray> bytes;
    for (const QJsonObject &f : frames)
        bytes << QJsonDocument(f).toJson(QJsonDocument::Compact);
    qsizetype i = 0;
    for (auto _ : state) {
        const auto frame = Realtime::readFrame(bytes[i++ % bytes.size()]);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadFrame)->Unit(benchmark::kMicrosecond);

} // namespace
