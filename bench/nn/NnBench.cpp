// Speed and memory of the on-device runtime on models of the published
// shapes with random weights. The machine's read bandwidth and int8 peak are
// measured in the same run; decode is compared with bandwidth ÷ bytes per
// token, prefill with the int8 peak ÷ multiply-adds per token.
//
//   nn_bench                      the compact (1.7B) shape
//   NN_BENCH_SHAPES=all nn_bench  every variant's shape (needs ~9 GB of disk and memory)
//   NN_BENCH_SHAPES=compact,qwen30 nn_bench  the shapes of those names
//   NN_BENCH_DIR=…                where the generated models go (default: the temp folder)
#include "Peaks.h"
#include "ShapeModel.h"

#include "platform/nn/Model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace dunmar::nn;
using namespace dunmar::nn::bench;
namespace fs = std::filesystem;

namespace {

// 1 to 8 threads, then every physical core.
std::vector<int> threadCounts()
{
    std::vector<int> t{1, 2, 4, 8};
    if (ThreadPool::physicalCores() > 8)
        t.push_back(ThreadPool::physicalCores());
    return t;
}
const std::vector<int> kThreads = threadCounts();
constexpr int kPrompt = 512;
constexpr int kFirstTokenPrompt = 300;

std::vector<Shape> allShapes()
{
    std::vector<Shape> s;
    s.push_back({"compact (Qwen3 1.7B)", Family::Qwen3, 2048, 6144, 28, 16, 8, 128, 151936, true});
    s.push_back({"qwen8 (Qwen3 8B)", Family::Qwen3, 4096, 12288, 36, 32, 8, 128, 151936, false});
    s.push_back({"qwen14 (Qwen3 14B)", Family::Qwen3, 5120, 17408, 40, 40, 8, 128, 151936, false});
    Shape moe{"qwen30 (Qwen3 30B-A3B, 4 of 48 layers)", Family::Qwen3Moe, 2048, 6144, 4, 32, 4, 128, 151936, false, 128, 8, 768};
    moe.fullLayers = 48;
    s.push_back(moe);
    Shape yandex{"yandex (Llama 8B)", Family::Llama, 4096, 14336, 32, 32, 8, 128, 129024, false};
    yandex.ropeTheta = 500000;
    s.push_back(yandex);
    return s;
}

ThreadPool &pool()
{
    static ThreadPool p(16);
    return p;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::size_t residentBytes()
{
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmRSS:") {
            std::size_t kb = 0;
            f >> kb;
            return kb * 1024;
        }
        std::getline(f, key);
    }
    return 0;
}

struct Machine
{
    std::map<int, double> bandwidth; // bytes/s by threads
    std::map<int, double> int8;      // multiply-adds/s by threads
    double maxBandwidth() const { double m = 0; for (auto &[t, v] : bandwidth) m = std::max(m, v); return m; }
    double maxInt8() const { double m = 0; for (auto &[t, v] : int8) m = std::max(m, v); return m; }
    // The limits at one thread count (0 where not measured).
    double bandwidthAt(int t) const { return bandwidth.count(t) ? bandwidth.at(t) : 0; }
    double int8At(int t) const { return int8.count(t) ? int8.at(t) : 0; }
} machine;

struct Figures
{
    std::map<int, double> decode, prefill; // tok/s, scaled to the variant's layers
    std::map<int, double> decodeWaits;     // share of a step the caller waits on the pool
    std::map<int, double> firstToken300;   // s, whole model
    double decodeBytes = 0, prefillMacs = 0;
    double firstToken = 0;
    std::size_t rss = 0, files = 0, kv = 0;
};
std::map<std::string, Figures> results;

// The model of one shape at a time: generated on first use, removed when the next one comes.
struct Current
{
    Shape shape;
    fs::path folder;
    std::uint64_t fileBytes = 0;
    std::unique_ptr<Model> model;
    ~Current() { drop(); }
    void drop()
    {
        model.reset();
        if (!folder.empty())
            fs::remove_all(folder);
        folder.clear();
    }
} current;

Model &modelFor(const Shape &shape)
{
    if (current.model && current.shape.name == shape.name)
        return *current.model;
    current.drop();
    const char *base = std::getenv("NN_BENCH_DIR");
    current.folder = fs::path(base ? base : fs::temp_directory_path().string()) / ("nn-bench-" + std::to_string(::getpid()));
    fs::create_directories(current.folder);
    current.shape = shape;
    current.fileBytes = writeShapeModel(current.folder.string(), shape);
    current.model = Model::load(current.folder.string(), pool());
    return *current.model;
}

double layerScale(const Shape &s, int layersRun)
{
    return double(s.fullLayers ? s.fullLayers : s.layers) / layersRun;
}

// Per decode step of the variant: a reduced shape's layers are uniform, so the
// variant reads the non-layer bytes plus its own count of layers.
double variantDecodeBytes(const Shape &s, Model &m)
{
    m.setLayerLimit(0);
    const double all = double(m.decodeBytesPerToken());
    if (!s.fullLayers)
        return all;
    m.setLayerLimit(1);
    const double one = double(m.decodeBytesPerToken());
    m.setLayerLimit(0);
    const double perLayer = (all - one) / (s.layers - 1);
    return one - perLayer + perLayer * s.fullLayers;
}

void decodeBench(benchmark::State &state, Shape shape, int threads)
{
    Model &m = modelFor(shape);
    m.setLayerLimit(0);
    pool().setThreads(threads);
    const int V = m.config().vocabSize;
    std::vector<float> logits(static_cast<std::size_t>(V));
    KvCache cache;
    std::vector<int> prompt(16);
    for (int i = 0; i < 16; ++i)
        prompt[std::size_t(i)] = (i * 7919) % V;
    m.forward(prompt.data(), 16, cache, logits.data());
    int token = 1;
    double elapsed = 0;
    std::int64_t steps = 0;
    const std::uint64_t waitedBefore = pool().waitedNanoseconds(), jobsBefore = pool().jobs();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        m.forward(&token, 1, cache, logits.data());
        const auto t1 = std::chrono::steady_clock::now();
        elapsed += seconds(t0, t1);
        ++steps;
        token = int(std::max_element(logits.begin(), logits.end()) - logits.begin());
    }
    const double waits = double(pool().waitedNanoseconds() - waitedBefore) / 1e9 / elapsed;
    // A reduced shape runs fewer layers: its time per token scales with the bytes it reads.
    const double bytes = double(m.decodeBytesPerToken());
    const double variantBytes = variantDecodeBytes(shape, m);
    const double tokS = double(steps) / elapsed * bytes / variantBytes;
    Figures &f = results[shape.name];
    f.decode[threads] = tokS;
    f.decodeWaits[threads] = waits;
    f.decodeBytes = variantBytes;
    state.counters["pool_wait"] = waits;
    // The threads' meeting points per token.
    state.counters["jobs_per_token"] = double(pool().jobs() - jobsBefore) / double(std::max<std::int64_t>(steps, 1));
    state.counters["tok/s"] = tokS;
    state.counters["GB/s"] = tokS * variantBytes / 1e9;
    if (threads == 8 && !f.rss) {
        f.rss = residentBytes();
        f.files = current.fileBytes;
        f.kv = cache.bytes();
        state.counters["rss_GiB"] = double(f.rss) / double(1 << 30);
    }
    state.counters["of_bw_limit"] = machine.maxBandwidth() > 0 ? tokS * variantBytes / machine.maxBandwidth() : 0;
    // Against the read bandwidth of as many threads.
    state.counters["of_bw_same_threads"] = machine.bandwidthAt(threads) > 0 ? tokS * variantBytes / machine.bandwidthAt(threads) : 0;
}

void prefillBench(benchmark::State &state, Shape shape, int threads)
{
    Model &m = modelFor(shape);
    pool().setThreads(threads);
    // Prefill cost is the same in every layer: a few layers are timed and the
    // time scaled to the variant's count.
    const int run = std::min(shape.layers, 4);
    m.setLayerLimit(run);
    const int V = m.config().vocabSize;
    std::vector<float> logits(static_cast<std::size_t>(V));
    std::vector<int> prompt(kPrompt);
    std::mt19937 rng(1);
    for (int &t : prompt)
        t = int(rng() % unsigned(V));
    double elapsed = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        KvCache cache;
        const auto t0 = std::chrono::steady_clock::now();
        m.forward(prompt.data(), kPrompt, cache, logits.data());
        elapsed += seconds(t0, std::chrono::steady_clock::now());
        ++runs;
    }
    m.setLayerLimit(0);
    const double perPrompt = elapsed / double(runs) * layerScale(shape, run);
    const double tokS = kPrompt / perPrompt;
    const double macs = m.macsPerToken(false) / m.config().layers * (shape.fullLayers ? shape.fullLayers : shape.layers);
    Figures &f = results[shape.name];
    f.prefill[threads] = tokS;
    f.prefillMacs = macs;
    state.counters["tok/s"] = tokS;
    state.counters["of_int8_limit"] = machine.maxInt8() > 0 ? tokS * macs / machine.maxInt8() : 0;
    state.counters["of_int8_same_threads"] = machine.int8At(threads) > 0 ? tokS * macs / machine.int8At(threads) : 0;
}

// The whole model, a 512-token prompt, logits of the last token; then resident memory.
void firstTokenBench(benchmark::State &state, Shape shape)
{
    Model &m = modelFor(shape);
    m.setLayerLimit(0);
    pool().setThreads(8);
    const int V = m.config().vocabSize;
    std::vector<float> logits(static_cast<std::size_t>(V));
    std::vector<int> prompt(kPrompt);
    for (int i = 0; i < kPrompt; ++i)
        prompt[std::size_t(i)] = (i * 104729) % V;
    double elapsed = 0;
    std::int64_t runs = 0;
    std::size_t kv = 0, rss = 0;
    for (auto _ : state) {
        KvCache cache;
        const auto t0 = std::chrono::steady_clock::now();
        m.forward(prompt.data(), kPrompt, cache, logits.data());
        elapsed += seconds(t0, std::chrono::steady_clock::now());
        ++runs;
        kv = cache.bytes();
        rss = residentBytes();
    }
    Figures &f = results[shape.name];
    f.firstToken = elapsed / double(runs);
    f.rss = rss;  // with the cache of a 512-token prompt
    f.files = current.fileBytes;
    f.kv = kv;
    state.counters["first_token_s"] = f.firstToken;
    state.counters["rss_GiB"] = double(rss) / double(1 << 30);
    state.counters["files+kv_GiB"] = double(f.files + kv) / double(1 << 30);
    state.counters["rss_of_files_kv"] = double(rss) / double(f.files + kv);
}

// The whole model, a 300-token prompt, logits of the last token.
void firstToken300Bench(benchmark::State &state, Shape shape, int threads)
{
    Model &m = modelFor(shape);
    m.setLayerLimit(0);
    pool().setThreads(threads);
    std::vector<float> logits(static_cast<std::size_t>(m.config().vocabSize));
    std::vector<int> prompt(kFirstTokenPrompt);
    for (int i = 0; i < kFirstTokenPrompt; ++i)
        prompt[std::size_t(i)] = (i * 104729) % m.config().vocabSize;
    double elapsed = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        KvCache cache;
        const auto t0 = std::chrono::steady_clock::now();
        m.forward(prompt.data(), kFirstTokenPrompt, cache, logits.data());
        elapsed += seconds(t0, std::chrono::steady_clock::now());
        ++runs;
    }
    results[shape.name].firstToken300[threads] = elapsed / double(runs);
    state.counters["first_token_s"] = elapsed / double(runs);
}

void bandwidthBench(benchmark::State &state, int threads)
{
    const std::size_t bytes = std::size_t(1) << 30;
    auto *buffer = static_cast<std::uint8_t *>(std::aligned_alloc(64, bytes));
    std::memset(buffer, 1, bytes);
    pool().setThreads(threads);
    const int chunks = threads * 16;
    const std::size_t per = bytes / std::size_t(chunks);
    double elapsed = 0;
    std::int64_t passes = 0;
    std::vector<std::uint64_t> sink(static_cast<std::size_t>(chunks));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pool().parallelFor(chunks, [&](int c) { sink[std::size_t(c)] = readAll(buffer + std::size_t(c) * per, per); });
        elapsed += seconds(t0, std::chrono::steady_clock::now());
        ++passes;
    }
    benchmark::DoNotOptimize(sink.data());
    std::free(buffer);
    machine.bandwidth[threads] = double(bytes) * double(passes) / elapsed;
    state.counters["GB/s"] = machine.bandwidth[threads] / 1e9;
}

void int8Bench(benchmark::State &state, int threads)
{
    pool().setThreads(threads);
    const std::int64_t rounds = 20'000'000;
    double elapsed = 0;
    std::int64_t passes = 0;
    std::vector<std::uint64_t> sink(static_cast<std::size_t>(threads));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        pool().parallelFor(threads, [&](int i) { sink[std::size_t(i)] = int8Loop(rounds); });
        elapsed += seconds(t0, std::chrono::steady_clock::now());
        ++passes;
    }
    benchmark::DoNotOptimize(sink.data());
    machine.int8[threads] = double(rounds) * kMacsPerInt8Round * threads * double(passes) / elapsed;
    state.counters["GMAC/s"] = machine.int8[threads] / 1e9;
}

void printSummary()
{
    const double bw = machine.maxBandwidth(), peak = machine.maxInt8();
    std::printf("\nMachine: read bandwidth %.1f GB/s, int8 peak %.0f GMAC/s (vpmaddubsw), %d threads at most\n",
                bw / 1e9, peak / 1e9, ThreadPool::physicalCores());
    std::printf("  threads  read GB/s  int8 GMAC/s\n");
    for (int t : kThreads)
        std::printf("  %7d  %9.1f  %11.0f\n", t, machine.bandwidthAt(t) / 1e9, machine.int8At(t) / 1e9);
    for (const Shape &s : allShapes()) {
        auto it = results.find(s.name);
        if (it == results.end())
            continue;
        const Figures &f = it->second;
        std::printf("\n%s: %.2f GB per decode step, %.2f GMAC per prompt token\n", s.name.c_str(), f.decodeBytes / 1e9, f.prefillMacs / 1e9);
        std::printf("  threads  decode tok/s  of bw limit (same threads)  pool waits  prefill tok/s  of int8 limit (same threads)"
                    "  first token (300) s\n");
        for (int t : kThreads) {
            const double d = f.decode.count(t) ? f.decode.at(t) : 0, p = f.prefill.count(t) ? f.prefill.at(t) : 0;
            const double w = f.decodeWaits.count(t) ? f.decodeWaits.at(t) : 0;
            const double ft = f.firstToken300.count(t) ? f.firstToken300.at(t) : 0;
            const double bwt = machine.bandwidthAt(t), peakt = machine.int8At(t);
            std::printf("  %7d  %12.2f  %10.0f%% (%4.0f%%)        %9.0f%%  %13.1f  %12.0f%% (%4.0f%%)         %18.2f\n", t, d,
                        bw > 0 ? 100 * d * f.decodeBytes / bw : 0, bwt > 0 ? 100 * d * f.decodeBytes / bwt : 0, 100 * w, p,
                        peak > 0 ? 100 * p * f.prefillMacs / peak : 0, peakt > 0 ? 100 * p * f.prefillMacs / peakt : 0, ft);
        }
        if (f.rss)
            std::printf("  resident %.3f GiB; files %.3f GiB + KV cache %.3f GiB = %.3f GiB (%+.1f%%)\n",
                        double(f.rss) / (1 << 30), double(f.files) / (1 << 30), double(f.kv) / (1 << 30),
                        double(f.files + f.kv) / (1 << 30), 100.0 * (double(f.rss) / double(f.files + f.kv) - 1));
        if (f.firstToken > 0)
            std::printf("  first token of a 512-token prompt, whole model, 8 threads: %.2f s\n", f.firstToken);
    }
    std::printf("\nKernel set: %s\n", kernels().name);
    std::printf("Goals: decode >= 85%% of the read bandwidth of as many threads at 4, 8 and all cores; prefill >= 35%% of the\n"
                "int8 peak of as many threads; resident <= files + KV + 5%%; first token of a 300-token prompt (1.7B) < 0.6 s\n"
                "at 8 threads.\n");
}

} // namespace

int main(int argc, char **argv)
{
    for (int t : kThreads)
        benchmark::RegisterBenchmark(("ReadBandwidth/threads:" + std::to_string(t)).c_str(), bandwidthBench, t)
            ->Iterations(4)->Unit(benchmark::kMillisecond);
    for (int t : kThreads)
        benchmark::RegisterBenchmark(("Int8Peak/threads:" + std::to_string(t)).c_str(), int8Bench, t)
            ->Iterations(2)->Unit(benchmark::kMillisecond);
    const char *which = std::getenv("NN_BENCH_SHAPES");
    const std::string named = "," + std::string(which ? which : "compact") + ",";
    for (const Shape &s : allShapes()) {
        const std::string tag = s.name.substr(0, s.name.find(' '));
        if (named != ",all," && named.find("," + tag + ",") == std::string::npos)
            continue;
        const bool big = s.hidden >= 4096;
        for (int t : kThreads)
            benchmark::RegisterBenchmark(("Decode/" + tag + "/threads:" + std::to_string(t)).c_str(), decodeBench, s, t)
                ->Iterations(big ? 6 : 16)->Unit(benchmark::kMillisecond);
        for (int t : kThreads)
            benchmark::RegisterBenchmark(("Prefill512/" + tag + "/threads:" + std::to_string(t)).c_str(), prefillBench, s, t)
                ->Iterations(1)->Unit(benchmark::kMillisecond);
        if (tag == "compact") {
            benchmark::RegisterBenchmark(("FirstToken512/" + tag + "/threads:8").c_str(), firstTokenBench, s)
                ->Iterations(1)->Unit(benchmark::kMillisecond);
            for (int t : kThreads)
                benchmark::RegisterBenchmark(("FirstToken300/" + tag + "/threads:" + std::to_string(t)).c_str(), firstToken300Bench, s, t)
                    ->Iterations(1)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.drop();
    printSummary();
    return 0;
}
