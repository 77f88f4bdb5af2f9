// The bridge's hot paths: writing captured audio, drawing the mascot, keys.
//   capture: a 50 ms block of 16 kHz audio under 500 µs (1 % of one core);
//   mascot: one frame at 30 fps under 4 ms;
//   keys: one raw key event to its action under 1 ms.
#include "CaptureTrack.h"
#include "HotkeyLogic.h"
#include "PetPainter.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace dunmar::bridge;

static void BM_CaptureBlock(benchmark::State &state)
{
    QTemporaryDir dir;
    double now = 0;
    CaptureTrack track([&now] { return now; });
    track.begin((dir.path() + QStringLiteral("/b.wav")).toStdString(), true);
    std::vector<int16_t> block(800, 1200);
    for (auto _ : state) {
        now += 0.05;
        track.add(block.data(), int64_t(block.size()));
    }
    track.end();
}
BENCHMARK(BM_CaptureBlock);

static void BM_MascotFrame(benchmark::State &state)
{
    static const char *moods[] = {"idle", "listening", "thinking", "recording", "done", "love"};
    PetLook look;
    look.form = QStringLiteral("round");
    look.eyes = QStringLiteral("pill");
    PetPainter painter;
    painter.setState(look, QString::fromLatin1(moods[state.range(0)]), false);
    // The panel's mascot at twice the size, as on a high-density screen.
    QImage image(300, 240, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(2, 2);
        painter.paint(p, QSizeF(150, 120), t);
        t += 1.0 / 30;
    }
    state.SetLabel(moods[state.range(0)]);
}
BENCHMARK(BM_MascotFrame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

static void BM_HotkeyEvent(benchmark::State &state)
{
    int summons = 0;
    HotkeyLogic logic({[&] { ++summons; }, nullptr, nullptr, nullptr});
    double t = 0;
    for (auto _ : state) {
        logic.evdevKey(126, true, false, t);
        logic.evdevKey(126, false, false, t += 0.05);
        t += 0.05;
    }
    benchmark::DoNotOptimize(summons);
}
BENCHMARK(BM_HotkeyEvent);
