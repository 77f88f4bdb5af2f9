// The meeting store with 1 000 one-hour meetings (load, one change), the
// splitting of a two-hour transcript and the level meter's cost per buffer.
#include "BenchMeetings.h"
#include "meetings/InputLevel.h"
#include "meetings/MeetingPlan.h"
#include "meetings/MeetingStore.h"
#include "platform/JsonCoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace dunmar;

namespace {

// One hour: a remark every 6 s, about 15 words each.
Meeting hourMeeting(int n)
{
    Meeting m = bench::remarksMeeting(
        n, QStringLiteral("Совещание %1").arg(n), 600, QStringLiteral("Голос 2"),
        QStringLiteral("Значит так, по сайту нужно поправить форму заказа и проверить оплату до пятницы, %1"),
        [](int i) {
            PlanTask t;
            t.title = QStringLiteral("Задача %1").arg(i);
            return t;
        });
    m.summary = QStringLiteral("Обсудили сайт, оплату и отчёт.");
    return m;
}

struct Folder {
    QTemporaryDir dir;
    Folder()
    {
        for (int i = 0; i < 1000; ++i) {
            const Meeting m = hourMeeting(i);
            QFile f(dir.path() + "/" + json::fromUuid(m.id) + ".json");
            f.open(QIODevice::WriteOnly);
            f.write(m.toFileBytes());
        }
    }
};

Folder &folder()
{
    static Folder f;
    return f;
}

void BM_StoreLoad(benchmark::State &state)
{
    const QString path = folder().dir.path();
    for (auto _ : state) {
        auto loaded = MeetingStore::readAll(path, QDateTime::currentDateTimeUtc());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

void BM_StoreChange(benchmark::State &state)
{
    MeetingStore store(folder().dir.path());
    while (!store.isLoaded())
        QCoreApplication::processEvents();
    const QUuid id = store.meetings()[500].id;
    for (auto _ : state)
        store.togglePinned(id);
}
BENCHMARK(BM_StoreChange)->Unit(benchmark::kMillisecond);

void BM_TwoHourTranscriptPieces(benchmark::State &state)
{
    QList<Turn> turns;
    for (int i = 0; i < 1200; ++i)
        turns << Turn{i, i % 3, i * 6.0, i * 6.0 + 5.5,
                      QStringLiteral("ну вот значит надо бы до пятницы поправить форму заказа на сайте и проверить оплату"),
                      std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(MeetingPlan::transcriptChunks(turns, 4000));
}
BENCHMARK(BM_TwoHourTranscriptPieces)->Unit(benchmark::kMillisecond);

// One 4096-frame buffer at 48 kHz stereo: conversion and level. A buffer is
// 85 ms of sound, so 1 % of a core is 0.85 ms.
void BM_LevelMeterBuffer(benchmark::State &state)
{
    QAudioFormat f;
    f.setSampleRate(48000);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::Int16);
    SampleConverter converter(f);
    InputLevel level;
    std::vector<qint16> frames(2 * 4096);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = qint16(8000 * std::sin(double(i) * 0.01));
    for (auto _ : state) {
        const auto out = converter.convert(reinterpret_cast<const char *>(frames.data()), qsizetype(frames.size() * 2));
        benchmark::DoNotOptimize(level.feed(out.constData(), out.size()));
    }
}
BENCHMARK(BM_LevelMeterBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("DUNMAR_HOME", QFile::encodeName(QDir::tempPath() + "/dunmar-meetings-bench"));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
