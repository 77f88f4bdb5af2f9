// A circle's cover: a 20-second 720 × 720 circle that stays dark, so every
// candidate is decoded, off the main thread and back.
#include "TestCircleVideo.h"
#include "chatmedia/VideoCover.h"

#include <QTemporaryDir>
#include <qcorotask.h>

#include <benchmark/benchmark.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

void BM_CoverOfADarkCircle(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dark.mp4"));
    test::TestCircle circle;
    circle.seconds = 20;
    circle.greyAt = [](double) { return 12; };
    circle.stripes = 8;
    if (!test::writeTestCircle(path.toStdString(), circle)) {
        state.SkipWithError("no circle");
        return;
    }
    for (auto _ : state) {
        clearVideoCovers();
        const auto cover = QCoro::waitFor(videoCoverFrame(path, 20));
        if (!cover)
            state.SkipWithError("no cover");
        benchmark::DoNotOptimize(cover);
    }
}
BENCHMARK(BM_CoverOfADarkCircle)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
