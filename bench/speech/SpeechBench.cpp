// Speed of the Whisper engine on a model of the large-v3-turbo shape with
// random fp16 weights: the mel features of one 30 s window, the encoder on
// it and 224 decoder steps, at 1, 2, 4 and 8 threads. The machine's float
// peak (fused multiply-adds on every thread; this processor has no bf16
// instructions) is measured in the same run, and the summary prints the
// encoder's fraction of it and the real-time factor of a 10-minute recording.
//
//   WHISPER_BENCH_DIR=…   where the generated model goes (default: the temp folder; ~1.6 GB)
#include "FloatPeak.h"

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
namespace fs = std::filesystem;

namespace {

struct Shape
{
    int mels = 128, d = 1280, encoderLayers = 32, heads = 20, ffn = 5120, decoderLayers = 4, vocab = 51866;
    int source = 1500, target = 448;
};

// Multiply-adds × 2 of the encoder on one window: the two convolutions, the
// projections and products of attention, and the feed-forward layers.
double encoderFlops(const Shape &s)
{
    const double t = s.source, d = s.d;
    double f = 2.0 * (2 * t) * (s.mels * 3) * d + 2.0 * t * (3 * d) * d;
    f += s.encoderLayers * (2.0 * t * d * d * 4 + 2.0 * 2 * t * t * d + 2.0 * 2 * t * d * s.ffn);
    return f;
}

fs::path writeShapeModel(const Shape &s)
{
    const char *env = std::getenv("WHISPER_BENCH_DIR");
    const fs::path dir = fs::path(env ? env : fs::temp_directory_path().string()) / ("dunmar-whisper-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Entry { std::string name; std::vector<std::int64_t> shape; bool norm; };
    std::vector<Entry> entries;
    const auto add = [&](const std::string &n, std::vector<std::int64_t> shape, bool norm = false) { entries.push_back({n, shape, norm}); };
    const std::int64_t d = s.d;
    const auto linear = [&](const std::string &n, std::int64_t out, std::int64_t in, bool bias) {
        add(n + ".weight", {out, in});
        if (bias)
            add(n + ".bias", {out});
    };
    const auto norm = [&](const std::string &n) { add(n + ".weight", {d}, true); add(n + ".bias", {d}); };
    const auto attention = [&](const std::string &p) {
        linear(p + ".q_proj", d, d, true); linear(p + ".k_proj", d, d, false);
        linear(p + ".v_proj", d, d, true); linear(p + ".out_proj", d, d, true);
    };
    add("model.encoder.conv1.weight", {d, s.mels, 3}); add("model.encoder.conv1.bias", {d});
    add("model.encoder.conv2.weight", {d, d, 3}); add("model.encoder.conv2.bias", {d});
    add("model.encoder.embed_positions.weight", {s.source, d});
    for (int i = 0; i < s.encoderLayers; ++i) {
        const std::string p = "model.encoder.layers." + std::to_string(i) + ".";
        attention(p + "self_attn"); norm(p + "self_attn_layer_norm");
        linear(p + "fc1", s.ffn, d, true); linear(p + "fc2", d, s.ffn, true); norm(p + "final_layer_norm");
    }
    norm("model.encoder.layer_norm");
    add("model.decoder.embed_tokens.weight", {s.vocab, d});
    add("model.decoder.embed_positions.weight", {s.target, d});
    for (int i = 0; i < s.decoderLayers; ++i) {
        const std::string p = "model.decoder.layers." + std::to_string(i) + ".";
        attention(p + "self_attn"); norm(p + "self_attn_layer_norm");
        attention(p + "encoder_attn"); norm(p + "encoder_attn_layer_norm");
        linear(p + "fc1", s.ffn, d, true); linear(p + "fc2", d, s.ffn, true); norm(p + "final_layer_norm");
    }
    norm("model.decoder.layer_norm");

    std::string header = "{";
    std::size_t offset = 0;
    for (const auto &e : entries) {
        std::int64_t n = 1;
        for (auto x : e.shape)
            n *= x;
        std::string shape;
        for (auto x : e.shape)
            shape += (shape.empty() ? "" : ",") + std::to_string(x);
        header += (header.size() > 1 ? "," : "") + std::string("\"") + e.name + "\":{\"dtype\":\"F16\",\"shape\":[" + shape
                  + "],\"data_offsets\":[" + std::to_string(offset) + "," + std::to_string(offset + std::size_t(n) * 2) + "]}";
        offset += std::size_t(n) * 2;
    }
    header += "}";
    while (header.size() % 8)
        header += ' ';
    std::ofstream out(dir / "model.safetensors", std::ios::binary);
    const std::uint64_t length = header.size();
    out.write(reinterpret_cast<const char *>(&length), 8);
    out << header;
    // Small random values (fp16 of ±0.02), from one block repeated; norms at 1.
    std::mt19937 rng(1);
    std::normal_distribution<float> normal(0.0f, 0.02f);
    std::vector<std::uint16_t> block(1 << 20);
    for (auto &h : block) {
        const _Float16 v = static_cast<_Float16>(normal(rng));
        std::memcpy(&h, &v, 2);
    }
    std::vector<std::uint16_t> ones(static_cast<std::size_t>(d));
    const _Float16 one = 1;
    for (auto &h : ones)
        std::memcpy(&h, &one, 2);
    for (const auto &e : entries) {
        std::int64_t n = 1;
        for (auto x : e.shape)
            n *= x;
        if (e.norm) {
            out.write(reinterpret_cast<const char *>(ones.data()), std::streamsize(n * 2));
            continue;
        }
        std::size_t at = std::size_t(rng() % block.size());
        for (std::int64_t left = n; left > 0;) {
            const std::size_t take = std::min<std::size_t>(std::size_t(left), block.size() - at);
            out.write(reinterpret_cast<const char *>(block.data() + at), std::streamsize(take * 2));
            left -= std::int64_t(take);
            at = 0;
        }
    }
    std::ofstream(dir / "config.json")
        << "{\"model_type\":\"whisper\",\"num_mel_bins\":" << s.mels << ",\"d_model\":" << s.d
        << ",\"encoder_layers\":" << s.encoderLayers << ",\"encoder_attention_heads\":" << s.heads
        << ",\"encoder_ffn_dim\":" << s.ffn << ",\"decoder_layers\":" << s.decoderLayers
        << ",\"decoder_attention_heads\":" << s.heads << ",\"decoder_ffn_dim\":" << s.ffn << ",\"vocab_size\":" << s.vocab
        << ",\"max_source_positions\":" << s.source << ",\"max_target_positions\":" << s.target
        << ",\"decoder_start_token_id\":50258,\"eos_token_id\":50257,\"activation_function\":\"gelu\"}";
    return dir;
}

struct Bench
{
    Shape shape;
    fs::path dir;
    std::unique_ptr<WhisperModel> model;
    std::vector<float> samples, mel, encoded;
    std::map<int, double> encoderSeconds, decoderSeconds, peakFlops;
    double melSeconds = 0;

    static Bench &get()
    {
        static Bench b;
        return b;
    }
    WhisperModel &loaded()
    {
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
        if (!dir.empty())
            fs::remove_all(dir);
    }
};

void setThreads(int n)
{
    ThreadPool::shared().setThreads(n);
    setBlasThreads(n);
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

void BM_Encoder(benchmark::State &state)
{
    Bench &b = Bench::get();
    WhisperModel &m = b.loaded();
    const int threads = int(state.range(0));
    setThreads(threads);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.encoded = m.encode(b.mel.data());
        b.encoderSeconds[threads] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["Gflop/s"] = encoderFlops(b.shape) / b.encoderSeconds[threads] / 1e9;
}

void BM_Decoder224(benchmark::State &state)
{
    Bench &b = Bench::get();
    WhisperModel &m = b.loaded();
    const int threads = int(state.range(0));
    setThreads(threads);
    if (b.encoded.empty())
        b.encoded = m.encode(b.mel.data());
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto s = m.start(b.encoded);
        std::vector<float> logits = m.decode(*s, {50258, 50263, 50360});
        for (int step = 0; step < 224; ++step) {
            std::vector<float> rows;
            const int next = 220 + step % 1000; // a fixed walk: the weights are random
            logits = m.decode(*s, {next}, &rows);
        }
        b.decoderSeconds[threads] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ms/token"] = b.decoderSeconds[threads] / 224 * 1e3;
}

} // namespace

BENCHMARK(BM_Mel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloatPeak)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Encoder)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Decoder224)->Arg(8)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
        std::printf("%d threads: encoder %.2f s (%.0f Gflop/s, %.0f%% of the float peak %.0f Gflop/s), 224 decoder steps %.2f s, "
                    "10 min of audio %.0f s (real-time factor %.3f)\n",
                    threads, enc, flops / enc / 1e9, peak > 0 ? 100 * flops / enc / peak : 0.0, peak / 1e9, dec, total, total / 600);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.2f GB (the weights are mapped, counted once read)\n", double(usage.ru_maxrss) / (1024.0 * 1024.0));
    return 0;
}
