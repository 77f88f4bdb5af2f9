// Picking a 99 MB file in a room: the copy into the scratch folder runs on a
// worker, the main thread only moves the pending bubble's progress;
// `longest_stretch_ms` is the main thread's longest stretch meanwhile.
#include "StretchProbe.h"
#include "chat/ChatRoomModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace dunmar;

namespace {

void BM_PickNinetyNineMegabyteFile(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("DUNMAR_HOME", home.path().toUtf8());
    const QString picked = home.filePath(QStringLiteral("Отчёт.mov"));
    {
        QFile f(picked);
        f.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'v');
        for (qint64 left = 99'000'000; left > 0; left -= block.size())
            f.write(block.constData(), std::min<qint64>(left, block.size()));
    }
    ChatRoomModel room;
    ChatRoomServices services;
    services.roomSealed = [](const QString &) { return true; };
    room.setServices(services);
    cloud::ChatRoom r;
    r.id = QStringLiteral("room");
    room.setRoom(r);
    bool done = false;
    ChatRoomModel::AttachmentRoad road;
    road.send = [&done](chatmedia::PendingSend, QString, QStringList, QString, QPointer<DunmarCloud>,
                        ChatNotice) -> QCoro::Task<std::optional<cloud::ChatMessage>> {
        done = true;
        co_return std::nullopt;
    };
    road.removeTemporary = [](const QString &path) { QFile::remove(path); };
    room.setAttachmentRoad(std::move(road));

    double longest = 0;
    for (auto _ : state) {
        done = false;
        bench::StretchProbe probe;
        room.pickedFile(QUrl::fromLocalFile(picked));
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, probe.longestMs());
        state.PauseTiming();
        if (room.pending().entries().size() != 1)
            state.SkipWithError("the file was not queued");
        room.deletePending(room.pending().entries().first().id.toString(QUuid::WithoutBraces));
        state.ResumeTiming();
    }
    state.counters["longest_stretch_ms"] = longest;
}
BENCHMARK(BM_PickNinetyNineMegabyteFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
