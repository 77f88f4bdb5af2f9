// Choosing the next line when the said list is full: the mascot's day asks on
// the main thread, between two frames.
#include "mascot/MascotJokeWriter.h"

#include "platform/SettingsSuite.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

using Kind = MascotJokeWriter::Kind;

// 3 000 said lines and a stock of 200 items a kind, all of them said, so that
// every item is looked at before the built-in list answers.
struct FullMemory
{
    QTemporaryDir dir;
    SettingsSuite settings{QStringLiteral("bench"), QDir(dir.path()).filePath(QStringLiteral("bench.json"))};
    MascotJokeWriter writer{&settings};

    FullMemory()
    {
        writer.setEnglish(false);
        QStringList said;
        QStringList solo;
        QStringList friends;
        for (int i = 0; i < MascotJokeWriter::maxStockItems; ++i) {
            solo << QStringLiteral("Облачная шутка номер %1, сказанная давно").arg(i);
            friends << QStringLiteral("a|Реплика гостя %1\nb|Ответ хозяина %1").arg(i);
            said << MascotJokeWriter::normalized(solo.last()) << MascotJokeWriter::normalized(QStringLiteral("Реплика гостя %1").arg(i));
        }
        for (int i = int(said.size()); i < MascotJokeWriter::maxSaid; ++i)
            said << MascotJokeWriter::normalized(QStringLiteral("Давняя строка номер %1").arg(i));
        settings.setValue(writer.saidKey(), said);
        settings.setValue(writer.stockKey(), QVariantMap{{QStringLiteral("solo"), solo}, {QStringLiteral("friends"), friends}});
    }
};

} // namespace

static void BM_NextLineAfterThreeThousandSaid(benchmark::State &state)
{
    FullMemory memory;
    const QStringList builtIns = MascotJokeWriter::soloLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(memory.writer.nextLine(Kind::solo, builtIns));
    state.counters["said"] = double(memory.writer.saidLines().size());
}
BENCHMARK(BM_NextLineAfterThreeThousandSaid)->Unit(benchmark::kMicrosecond);

static void BM_NextDialogueAfterThreeThousandSaid(benchmark::State &state)
{
    FullMemory memory;
    const auto builtIns = MascotJokeWriter::friendsDialogues();
    for (auto _ : state)
        benchmark::DoNotOptimize(memory.writer.nextDialogue(Kind::friends, builtIns));
}
BENCHMARK(BM_NextDialogueAfterThreeThousandSaid)->Unit(benchmark::kMicrosecond);
