// Speed of the Whisper engine on a model of the large-v3-turbo shape with
// random fp16 weights: the mel features of one 30 s window, the encoder on
// it with the cross-attention keys and values (real time; the encoder alone
// as encode_s) and 224 decoder steps, at 1, 2, 4, 8 and 15 threads, with the
// engine's int8 products and (the …Float rows) the float ones, and the
// feed-forward products in our float and int8 tiles against OpenBLAS. The machine's float
// peak (fused multiply-adds on every thread; this processor has no bf16
// instructions) is measured in the same run, and the summary prints the
// encoder's fraction of it and an estimate for a 10-minute recording.
//
//   WHISPER_BENCH_DIR=…   where the generated model goes (default: the temp folder; ~1.6 GB)
#include "FloatPeak.h"
#include "ShapeWhisper.h"

#include "platform/nn/Spectrum.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace dunmar::nn;
using dunmar::speech::bench::Shape;
using dunmar::speech::bench::encoderFlops;
using dunmar::speech::bench::writeShapeModel;
namespace fs = std::filesystem;

namespace {

struct Bench
{
    Shape shape;
    fs::path dir;
    std::unique_ptr<WhisperModel> model, floatModel;
    std::vector<float> samples, mel, encoded;
    std::map<int, double> encoderSeconds, decoderSeconds, peakFlops, bf16Flops;
    double melSeconds = 0;

    static Bench &get()
    {
        static Bench b;
        return b;
    }
    // The int8 products (the engine's) or the float ones.
    WhisperModel &loaded(WhisperProducts products = WhisperProducts::Int8)
    {
        if (products == WhisperProducts::Float) {
            loaded();
            if (!floatModel)
                floatModel = WhisperModel::openFolder(dir.string(), WhisperProducts::Float);
            return *floatModel;
        }
        if (!model) {
            dir = writeShapeModel(shape);
            model = WhisperModel::openFolder(dir.string());
            samples.resize(480000);
            std::mt19937 rng(2);
            std::normal_distribution<float> n(0.0f, 0.1f);
            for (float &v : samples)
                v = n(rng);
            mel = logMelFeatures(samples.data(), samples.size(), shape.mels, 3000);
        }
        return *model;
    }
    ~Bench()
    {
        model.reset();
        floatModel.reset();
        if (!dir.empty())
            fs::remove_all(dir);
    }
};

void setThreads(int n)
{
    ThreadPool::shared().setThreads(n);
}

void BM_Mel(benchmark::State &state)
{
    Bench &b = Bench::get();
    std::vector<float> samples(480000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.1 * std::sin(double(i) * 0.05));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(logMelFeatures(samples.data(), samples.size(), 128, 3000));
        b.melSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

void BM_FloatPeak(benchmark::State &state)
{
    const int threads = int(state.range(0));
    constexpr std::int64_t rounds = 50'000'000;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        std::vector<float> keep(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] { keep[std::size_t(t)] = dunmar::speech::bench::fmaLoop(rounds); });
        for (auto &t : pool)
            t.join();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(keep.data());
        Bench::get().peakFlops[threads] = double(rounds) * dunmar::speech::bench::kFlopsPerFmaRound * threads / s;
    }
    state.counters["Gflop/s"] = Bench::get().peakFlops[threads] / 1e9;
}

void BM_Bf16Peak(benchmark::State &state)
{
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bf16")) {
        state.SkipWithError("no AVX-512 BF16 on this processor");
        return;
    }
    const int threads = int(state.range(0));
    constexpr std::int64_t rounds = 25'000'000;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        std::vector<float> keep(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] { keep[std::size_t(t)] = dunmar::speech::bench::bf16Loop(rounds); });
        for (auto &t : pool)
            t.join();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(keep.data());
        Bench::get().bf16Flops[threads] = double(rounds) * dunmar::speech::bench::kFlopsPerBf16Round * threads / s;
    }
    state.counters["Gflop/s"] = Bench::get().bf16Flops[threads] / 1e9;
}

void BM_Encoder(benchmark::State &state, WhisperProducts products)
{
    Bench &b = Bench::get();
    WhisperModel &m = b.loaded(products);
    const int threads = int(state.range(0));
    setThreads(threads);
    double crossSeconds = 0, seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.encoded = m.encode(b.mel.data());
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(m.start(b.encoded));
        seconds = std::chrono::duration<double>(t1 - t0).count();
        crossSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    }
    if (products == WhisperProducts::Int8)
        b.encoderSeconds[threads] = seconds;
    state.counters["encode_s"] = seconds;
    state.counters["cross_kv_s"] = crossSeconds;
    state.counters["Gflop/s"] = encoderFlops(b.shape) / seconds / 1e9;
}

void BM_Decoder224(benchmark::State &state, WhisperProducts products)
{
    Bench &b = Bench::get();
    WhisperModel &m = b.loaded(products);
    const int threads = int(state.range(0));
    setThreads(threads);
    if (b.encoded.empty())
        b.encoded = m.encode(b.mel.data());
    const std::uint64_t jobs = ThreadPool::shared().jobs();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto s = m.start(b.encoded);
        std::vector<float> logits = m.decode(*s, {50258, 50263, 50360});
        for (int step = 0; step < 224; ++step) {
            std::vector<float> rows;
            const int next = 220 + step % 1000; // a fixed walk: the weights are random
            logits = m.decode(*s, {next}, &rows);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (products == WhisperProducts::Int8)
        b.decoderSeconds[threads] = seconds;
    state.counters["ms/token"] = seconds / 224 * 1e3;
    // Hand-overs to the pool per step (the cross keys and values included).
    state.counters["pool_jobs/token"] = double(ThreadPool::shared().jobs() - jobs) / 225;
}

// One product of the encoder's feed-forward block on a window (1500 rows),
// fc1 (1280 → 5120) or fc2 (5120 → 1280), on random fp16 weights: our float
// tiles (tiled 1) against OpenBLAS (0) over the same converted weights, and
// our int8 product (2; the rows quantised in the timing, the weights before).
void BM_Product(benchmark::State &state)
{
    const bool tiled = state.range(0) == 1, int8 = state.range(0) == 2;
    const int k = state.range(1) == 1 ? 1280 : 5120, n = state.range(1) == 1 ? 5120 : 1280, m = 1500;
    const int threads = int(state.range(2));
    setThreads(threads);
    std::mt19937 rng(3);
    std::normal_distribution<float> normal(0.0f, 0.02f);
    std::vector<std::uint16_t> weights(std::size_t(n) * std::size_t(k));
    for (auto &h : weights) {
        const _Float16 v = static_cast<_Float16>(normal(rng));
        std::memcpy(&h, &v, 2);
    }
    std::vector<float> x(std::size_t(m) * std::size_t(k)), y(std::size_t(m) * std::size_t(n)), bias(std::size_t(n), 0.01f);
    for (float &v : x)
        v = normal(rng) * 50;
    const WeightMatrix w{n, k, DType::F16, weights.data()};
    ThreadPool &pool = ThreadPool::shared();
    const Int8Matrix quantised = int8 ? Int8Matrix::of(w, pool) : Int8Matrix{};
    const Int8Product product{&quantised, &bias, y.data()};
    for (auto _ : state) {
        if (int8)
            linearInt8(x.data(), m, &product, 1, pool);
        else if (tiled)
            linearTiled(x.data(), m, w, bias, y.data(), pool);
        else
            linearBlas(x.data(), m, w, bias, y.data(), pool);
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["Gflop/s"] = benchmark::Counter(2.0 * m * n * k / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_Product)->ArgNames({"tiled", "fc", "threads"})
    ->ArgsProduct({{0, 1, 2}, {1, 2}, {1, 2, 4, 8, 15}})->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Mel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloatPeak)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Bf16Peak)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
// The engine's int8 products, then the float ones.
BENCHMARK_CAPTURE(BM_Encoder, , WhisperProducts::Int8)->Name("BM_Encoder")->Arg(8)->Arg(4)->Arg(15)->Arg(2)->Arg(1)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Decoder224, , WhisperProducts::Int8)->Name("BM_Decoder224")->Arg(8)->Arg(4)->Arg(15)->Arg(2)->Arg(1)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Encoder, , WhisperProducts::Float)->Name("BM_EncoderFloat")->Arg(8)->Arg(4)->Arg(15)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_Decoder224, , WhisperProducts::Float)->Name("BM_Decoder224Float")->Arg(8)->Arg(4)->Arg(15)->Arg(1)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Bench &b = Bench::get();
    const double flops = encoderFlops(b.shape);
    std::printf("\nencoder on one window: %.2f Tflop; mel of 30 s: %.1f ms\n", flops / 1e12, b.melSeconds * 1e3);
    // 10 minutes = 20 windows of 30 s, each with its mel, its encoder and a full 224-token decode (the worst case).
    for (const auto &[threads, enc] : b.encoderSeconds) {
        const double peak = b.peakFlops.count(threads) ? b.peakFlops[threads] : 0;
        const double dec = b.decoderSeconds.count(threads) ? b.decoderSeconds[threads] : 0;
        const double total = 20 * (b.melSeconds + enc + dec);
        std::printf("%d threads: encoder %.2f s (%.0f Gflop/s, %.0f%% of the float peak %.0f Gflop/s", threads, enc, flops / enc / 1e9,
                    peak > 0 ? 100 * flops / enc / peak : 0.0, peak / 1e9);
        if (b.bf16Flops.count(threads))
            std::printf(", %.0f%% of the bf16 peak %.0f Gflop/s", 100 * flops / enc / b.bf16Flops[threads], b.bf16Flops[threads] / 1e9);
        else
            std::printf(", no bf16 peak: the processor has no AVX-512 BF16");
        std::printf("), 224 decoder steps %.2f s, 10 min of audio %.0f s (real-time factor %.3f)\n", dec, total, total / 600);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.2f GB (the weights are mapped, counted once read)\n", double(usage.ru_maxrss) / (1024.0 * 1024.0));
    return 0;
}
