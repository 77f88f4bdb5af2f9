// One frame of a figure; dozens of mascots may animate at 30 frames a second.
#include "mascot/PetBody.h"
#include "mascot/PetPainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace dunmar;

static void paintFrames(benchmark::State &state, PetFrame frame)
{
    frame.size = double(state.range(0));
    QImage img(QSize(int(frame.size * 3), int(frame.size * 3)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double t = 100;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        frame.t = (t += 1.0 / 30);
        paintPet(p, frame);
    }
}

static void BM_PetIdle(benchmark::State &state)
{
    paintFrames(state, PetFrame{});
}
BENCHMARK(BM_PetIdle)->Arg(56)->Arg(96)->Arg(230);

static void BM_PetListening(benchmark::State &state)
{
    PetFrame f;
    f.mood = MascotMood::Listening;
    f.e = 5; // the dot is in
    paintFrames(state, f);
}
BENCHMARK(BM_PetListening)->Arg(96);

static void BM_PetOrbitThinking(benchmark::State &state)
{
    PetFrame f;
    f.config = PetConfig::forStyle(MascotStyle::Orbit, {});
    f.mood = MascotMood::Thinking;
    paintFrames(state, f);
}
BENCHMARK(BM_PetOrbitThinking)->Arg(96)->Arg(230);

static void BM_StrictListening(benchmark::State &state)
{
    StrictFrame f;
    f.mood = MascotMood::Listening;
    f.size = double(state.range(0));
    QImage img(QSize(int(f.size * 2), int(f.size * 2)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double t = 100;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        f.t = (t += 1.0 / 30);
        paintStrict(p, f);
    }
}
BENCHMARK(BM_StrictListening)->Arg(96);

static void BM_GlowImageUncached(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        body::clearGlowCache();
        benchmark::DoNotOptimize(body::glowImage(PetConfig::Form::Capsule, QColor(145, 132, 217), 100 + (++n % 2)));
    }
}
BENCHMARK(BM_GlowImageUncached);
