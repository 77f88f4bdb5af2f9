// What the on-device model's layers cost over the runtime, on a model of the
// compact variant's shape (Qwen3 1.7B, random 4-bit weights from bench/nn's
// generator) with the small test tokeniser: the first token of a 512-token
// prompt and the decode speed, straight through nn::LanguageModel and through
// LocalModel::complete (chat template, worker thread, streaming, hand-back to the
// main thread). Both figures and the layers' share are printed at the end;
// the goal is under 5 % for each.
//
//   LLM_BENCH_DIR=…   where the generated model goes (default: the temp folder; ~1 GB)
#include "ShapeModel.h"
#include "TinyTokenizer.h"
#include "llm/LiteCatalogue.h"
#include "llm/LocalModel.h"
#include "platform/SettingsSuite.h"
#include "platform/hub/ModelHub.h"
#include "platform/nn/LanguageModel.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <qcorotask.h>

#include <chrono>
#include <cstdio>

using namespace dunmar;

namespace {

constexpr int kPrompt = 512;
constexpr int kDecode = 64;
const std::string kSystem = "s";

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

struct Figures {
    double firstToken = 0; // s
    double decode = 0;     // tokens/s
};

struct Fixture {
    QTemporaryDir home{qEnvironmentVariable("LLM_BENCH_DIR", QDir::tempPath()) + "/llm-bench-XXXXXX"};
    std::unique_ptr<SettingsSuite> settings;
    std::unique_ptr<ModelHub> hub;
    std::unique_ptr<LocalModel> localModel;
    std::unique_ptr<nn::LanguageModel> direct;
    QString user;
    int decodeTokens = 0; // what greedy decoding gives after the first token, at most kDecode
    Figures runtime, layers;

    Fixture()
    {
        qputenv("DUNMAR_HOME", QFile::encodeName(home.path()));
        const QString folder = lite::folder(LiteVariant::Compact);
        QDir().mkpath(folder);
        nn::bench::Shape shape{"compact (Qwen3 1.7B)", nn::Family::Qwen3, 2048, 6144, 28, 16, 8, 128, 151936, true};
        nn::bench::writeShapeModel(folder.toStdString(), shape);
        nn::test::writeTinyTokenizer(folder.toStdString());
        QVariantMap files;
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            it.next();
            files.insert(it.fileName(), it.fileInfo().size());
        }
        settings = std::make_unique<SettingsSuite>("bench", home.path() + "/bench.json");
        settings->setValue(lite::filesKey(LiteVariant::Compact), files);
        settings->setValue(lite::completeKey(LiteVariant::Compact), true);
        hub = std::make_unique<ModelHub>();
        LocalModel::Options options;
        options.memoryGiB = [] { return 64.0; };
        options.resumePending = false;
        localModel = std::make_unique<LocalModel>(settings.get(), hub.get(), options);
        localModel->setVariant(LiteVariant::Compact);
        direct = nn::LanguageModel::load(folder.toStdString());
        // " the" is one token of the test tokeniser: grow the user text to a 512-token prompt.
        while (int(direct->prompt({{"system", kSystem}, {"user", user.toStdString()}}, false).size()) < kPrompt)
            user += QStringLiteral(" the");
        QCoro::waitFor(localModel->load());
        nn::GenerateOptions o;
        o.maxTokens = 1 + kDecode;
        decodeTokens = int(direct->generate(prompt(), o, [](std::string_view) { return true; }).tokens.size()) - 1;
    }

    ~Fixture()
    {
        std::printf("\nCompact shape (Qwen3 1.7B), a %d-token prompt, %d decoded tokens:\n", kPrompt, decodeTokens);
        std::printf("                 first token   decode\n");
        std::printf("  runtime        %8.1f ms   %6.2f tok/s\n", runtime.firstToken * 1e3, runtime.decode);
        std::printf("  through LocalModel %6.1f ms   %6.2f tok/s\n", layers.firstToken * 1e3, layers.decode);
        // A machine so slow that LocalModel's deadline (30 s + 0.15 s a token) cuts the
        // answers gives no figure worth comparing.
        if (runtime.decode <= 0 || layers.decode <= 0 || layers.firstToken > 30)
            std::printf("  no comparison: the answers were cut by the deadline or the machine is too busy\n");
        else if (runtime.firstToken > 0)
            std::printf("  the layers cost %+.1f %% on the first token and %+.1f %% on decode (goal: under 5 %%)\n",
                        100 * (layers.firstToken / runtime.firstToken - 1), 100 * (runtime.decode / layers.decode - 1));
    }

    std::vector<int> prompt() const { return direct->prompt({{"system", kSystem}, {"user", user.toStdString()}}, false); }
    // The system text with a number of its own in front: the runtime keeps the
    // last request's keys and values, and each timed request is read whole.
    std::string freshSystem() { return std::to_string(++requests) + ". " + kSystem; }
    int requests = 0;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Each iteration: one answer of 1 token (the first token's time), then one of
// 1 + kDecode tokens; the difference is the decode time.
template<typename Run>
Figures measure(benchmark::State &state, Run run)
{
    double first = 0, decode = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run(1);
        const auto t1 = std::chrono::steady_clock::now();
        run(1 + kDecode);
        const auto t2 = std::chrono::steady_clock::now();
        first += seconds(t0, t1);
        decode += seconds(t1, t2) - seconds(t0, t1);
        ++n;
    }
    Figures f{first / double(n), double(fixture().decodeTokens) * double(n) / decode};
    state.counters["first_token_ms"] = f.firstToken * 1e3;
    state.counters["decode_tok/s"] = f.decode;
    return f;
}

void Runtime(benchmark::State &state)
{
    Fixture &f = fixture();
    f.runtime = measure(state, [&](int maxTokens) {
        nn::GenerateOptions options;
        options.maxTokens = maxTokens;
        std::string text;
        const auto prompt = f.direct->prompt({{"system", f.freshSystem()}, {"user", f.user.toStdString()}}, false); // the tokenising is part of the request
        f.direct->generate(prompt, options, [&](std::string_view c) { return text.append(c), true; });
        benchmark::DoNotOptimize(text);
    });
}

void ThroughLocalModel(benchmark::State &state)
{
    Fixture &f = fixture();
    f.layers = measure(state, [&](int maxTokens) {
        const auto answer = QCoro::waitFor(f.localModel->complete(QString::fromStdString(f.freshSystem()), f.user, maxTokens, 0));
        benchmark::DoNotOptimize(answer);
    });
}

} // namespace

BENCHMARK(Runtime)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ThroughLocalModel)->Unit(benchmark::kMillisecond)->Iterations(2);
