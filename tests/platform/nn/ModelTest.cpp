#include "Reference.h"
#include "SafeTensorsWriter.h"
#include "TinyModel.h"

#include "platform/nn/Error.h"
#include "platform/nn/LanguageModel.h"
#include "platform/nn/Model.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <thread>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

// Router logits closer than this may be ordered either way after rounding.
constexpr float kRouterTie = 0.1f;

int argmax(const float *v, int n)
{
    return int(std::max_element(v, v + n) - v);
}

using FamilyCase = TinyFamilyCase;

std::vector<FamilyCase> familyCases()
{
    return tinyFamilies();
}

class TinyFamily : public ::testing::TestWithParam<FamilyCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeTinyModel(folder(), GetParam().spec);
    }
    std::string folder() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
};

std::vector<int> promptTokens(int n, int vocab, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<int> t(static_cast<std::size_t>(n));
    for (auto &x : t)
        x = int(rng() % unsigned(vocab));
    return t;
}

// Greedy continuation: with the cache one token per step, or recomputed from
// scratch each step.
std::vector<int> greedy(Model &model, std::vector<int> tokens, int steps, bool useCache)
{
    const int V = model.config().vocabSize;
    std::vector<float> logits(static_cast<std::size_t>(V));
    KvCache cache;
    std::vector<int> out;
    model.forward(tokens.data(), int(tokens.size()), cache, logits.data());
    for (int i = 0; i < steps; ++i) {
        const int next = argmax(logits.data(), V);
        out.push_back(next);
        tokens.push_back(next);
        if (useCache) {
            model.forward(&next, 1, cache, logits.data());
        } else {
            KvCache fresh;
            model.forward(tokens.data(), int(tokens.size()), fresh, logits.data());
        }
    }
    return out;
}

} // namespace

TEST(Kernels, PackedWordLayoutOnAHandMadeFixture)
{
    // One row of 64 values: word w holds values 8w..8w+7, low bits first.
    // Words 0x76543210 and 0xfedcba98 give 0..15; the other six words are
    // 0x0000000f (value 15 then seven zeros). Scale 0.5, bias -1: value = q/2 - 1.
    QTemporaryDir dir;
    std::ofstream(dir.path().toStdString() + "/config.json") << "{}";
    SafeTensorsWriter w;
    std::vector<std::uint32_t> words = {0x76543210u, 0xfedcba98u, 0xfu, 0xfu, 0xfu, 0xfu, 0xfu, 0xfu};
    w.addU32("m.weight", {1, 8}, words);
    w.addBf16("m.scales", {1, 1}, {0.5f});
    w.addBf16("m.biases", {1, 1}, {-1.f});
    const std::string path = dir.path().toStdString() + "/model.safetensors";
    w.write(path);
    auto store = TensorStore::openFiles({path});
    ModelConfig config;
    config.quantization = {4, 64};
    const Linear l = Linear::load(*store, config, "m", 1, 64);
    ASSERT_TRUE(l.packed);
    std::vector<float> row(64);
    l.rowToFloat(0, row.data());
    EXPECT_EQ(row[0], -1.f);     // q 0
    EXPECT_EQ(row[1], -0.5f);    // q 1
    EXPECT_EQ(row[7], 2.5f);     // q 7, top nibble of word 0
    EXPECT_EQ(row[8], 3.f);      // q 8, low nibble of word 1
    EXPECT_EQ(row[15], 6.5f);    // q 15
    EXPECT_EQ(row[16], 6.5f);    // word 2: q 15 first
    EXPECT_EQ(row[17], -1.f);    // then zeros
    // The kernels: x = 127 at position j alone gives 127 × value j.
    for (const Kernels *k : availableKernels()) {
        for (int j : {0, 1, 7, 8, 15, 16, 63}) {
            std::vector<float> x(64, 0.f);
            x[std::size_t(j)] = 127.f;
            std::vector<std::int8_t> q(64);
            float d, s, out = 0;
            k->quantizeRow(x.data(), 64, q.data(), &d, &s);
            k->q4Rows(l.q4, 0, 1, {q.data(), &d, &s}, &out);
            EXPECT_FLOAT_EQ(out, 127.f * row[std::size_t(j)]) << k->name << " position " << j;
        }
    }
}

TEST(Kernels, FastKernelsAgreeWithPortableOnes)
{
    const Kernels *fast = avx2Kernels();
    if (!fast)
        GTEST_SKIP() << "this processor has no AVX2/FMA";
    std::mt19937 rng(5);
    const int rows = 37, cols = 320, tokens = 7, gs = 64;
    std::vector<std::uint8_t> wb(std::size_t(rows) * cols / 2);
    for (auto &b : wb)
        b = std::uint8_t(rng());
    std::vector<std::uint16_t> sc(std::size_t(rows) * cols / gs), bi(sc.size());
    for (std::size_t i = 0; i < sc.size(); ++i) {
        sc[i] = floatToBf16(0.01f + float(rng() % 100) / 5000.f);
        bi[i] = floatToBf16(-float(rng() % 100) / 1000.f);
    }
    Q4View v{rows, cols, gs, wb.data(), sc.data(), bi.data()};
    std::vector<float> x(std::size_t(tokens) * cols);
    for (auto &e : x)
        e = std::normal_distribution<float>()(rng);
    std::vector<std::int8_t> q(x.size());
    std::vector<float> d(std::size_t(tokens) * cols / 64), s(d.size());
    for (int t = 0; t < tokens; ++t)
        portableKernels().quantizeRow(&x[std::size_t(t) * cols], cols, &q[std::size_t(t) * cols], &d[std::size_t(t) * 5], &s[std::size_t(t) * 5]);
    std::vector<float> a(std::size_t(tokens) * rows), b(a.size()), one(static_cast<std::size_t>(rows));
    portableKernels().q4RowsBatch(v, 0, rows, tokens, q.data(), d.data(), s.data(), a.data(), rows);
    fast->q4RowsBatch(v, 0, rows, tokens, q.data(), d.data(), s.data(), b.data(), rows);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f * (1 + std::fabs(a[i])));
    // One row at a time gives exactly what the batch gives.
    for (int t = 0; t < tokens; ++t) {
        fast->q4Rows(v, 0, rows, {&q[std::size_t(t) * cols], &d[std::size_t(t) * 5], &s[std::size_t(t) * 5]}, one.data());
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(one[std::size_t(r)], b[std::size_t(t) * rows + std::size_t(r)]);
    }
    EXPECT_NEAR(fast->dot(x.data(), x.data() + 3, 37), portableKernels().dot(x.data(), x.data() + 3, 37), 1e-4f);
}

TEST_P(TinyFamily, LogitsMatchTheFloatReferenceAtEveryPosition)
{
    ThreadPool pool(3);
    auto model = Model::load(folder(), pool);
    const int V = model->config().vocabSize;
    const auto tokens = promptTokens(140, V, 7); // longer than one prefill chunk
    std::vector<float> margins;
    const auto expected = referenceLogits(folder(), tokens, &margins);
    std::vector<float> all(tokens.size() * std::size_t(V));
    KvCache cache;
    model->forward(tokens.data(), int(tokens.size()), cache, all.data(), true);
    EXPECT_EQ(cache.length(), 140);
    // Tolerance: int8 activations cost about 1 % of the logits' spread on
    // average and at most 5 % anywhere.
    double spread = 0;
    for (float e : expected)
        spread = std::max(spread, double(std::fabs(e)));
    const double tolerance = 0.05 * spread;
    double worst = 0, sum = 0;
    int checked = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        // A position where two experts nearly tie may route otherwise; not a fault.
        if (margins[t] < kRouterTie)
            continue;
        ++checked;
        for (int v = 0; v < V; ++v) {
            const std::size_t i = t * std::size_t(V) + std::size_t(v);
            worst = std::max(worst, double(std::fabs(all[i] - expected[i])));
            sum += std::fabs(all[i] - expected[i]);
        }
    }
    EXPECT_LT(sum / checked / V, 0.01 * spread);
    EXPECT_GE(checked, 80);
    EXPECT_LT(worst, tolerance) << "spread " << spread;
    EXPECT_GT(spread, 0.5);
    // Token by token through the cache gives the same logits as the whole prompt at once.
    KvCache stepwise;
    std::vector<float> step(static_cast<std::size_t>(V));
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        model->forward(&tokens[t], 1, stepwise, step.data());
        for (int v = 0; v < V; ++v)
            ASSERT_FLOAT_EQ(step[std::size_t(v)], all[t * std::size_t(V) + std::size_t(v)]) << "position " << t;
    }
}

TEST_P(TinyFamily, GreedyOutputIsTheSameWithAndWithoutCacheAndAtAnyThreadCount)
{
    ThreadPool pool(1);
    auto model = Model::load(folder(), pool);
    const int V = model->config().vocabSize;
    const auto prompt = promptTokens(9, V, 3);
    const auto cached1 = greedy(*model, prompt, 64, true);
    const auto fresh1 = greedy(*model, prompt, 64, false);
    pool.setThreads(8);
    const auto cached8 = greedy(*model, prompt, 64, true);
    const auto fresh8 = greedy(*model, prompt, 64, false);
    EXPECT_EQ(cached1, fresh1);
    EXPECT_EQ(cached1, cached8);
    EXPECT_EQ(cached1, fresh8);
    // The reference agrees at every step whose top two logits are clearly apart.
    std::vector<int> all = prompt;
    all.insert(all.end(), cached1.begin(), cached1.end() - 1);
    std::vector<float> margins;
    const auto ref = referenceLogits(folder(), all, &margins);
    int compared = 0;
    for (std::size_t i = 0; i < cached1.size(); ++i) {
        const float *row = &ref[(prompt.size() - 1 + i) * std::size_t(V)];
        std::vector<float> sorted(row, row + V);
        std::partial_sort(sorted.begin(), sorted.begin() + 2, sorted.end(), std::greater<float>());
        if (sorted[0] - sorted[1] > 0.05f * std::fabs(sorted[0]) && margins[prompt.size() - 1 + i] >= kRouterTie) {
            EXPECT_EQ(argmax(row, V), cached1[i]) << "step " << i;
            ++compared;
        }
    }
    EXPECT_GE(compared, 16);
}

INSTANTIATE_TEST_SUITE_P(Families, TinyFamily, ::testing::ValuesIn(familyCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Model, MissingShortOrForeignFilesGiveClearErrors)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    TinySpec spec;
    writeTinyModel(root, spec);
    auto errorOf = [&]() -> std::string {
        try {
            ThreadPool pool(1);
            Model::load(root, pool);
        } catch (const Error &e) {
            return e.what();
        }
        return {};
    };
    EXPECT_EQ(errorOf(), "");
    // Cut short.
    const std::string weights = root + "/model.safetensors";
    std::ifstream in(weights, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::ofstream(weights, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    EXPECT_NE(errorOf().find(weights + ": tensor \""), std::string::npos) << errorOf();
    EXPECT_NE(errorOf().find("lies outside the data"), std::string::npos) << errorOf();
    // Another architecture's config.
    writeTinyModel(root, spec);
    std::ofstream(root + "/config.json") << R"({"model_type":"mamba","hidden_size":128})";
    EXPECT_NE(errorOf().find("config.json: model_type \"mamba\" is not one this runtime runs"), std::string::npos);
    // A config whose shapes do not match the weights.
    spec.hidden = 192;
    std::ofstream(root + "/config.json") << configJson(spec);
    EXPECT_NE(errorOf().find("\"model.embed_tokens.weight\" has shape [320, 16], expected [320, 24]"), std::string::npos) << errorOf();
    // Missing files.
    std::remove((root + "/config.json").c_str());
    EXPECT_NE(errorOf().find("config.json: missing"), std::string::npos);
}

TEST(ThreadPool, EveryIndexOnceAndCallersOnTwoThreadsTakeTurns)
{
    ThreadPool pool(4);
    auto caller = [&pool](std::vector<int> &hits) {
        for (int round = 0; round < 200; ++round)
            pool.parallelFor(int(hits.size()), [&](int i) { ++hits[std::size_t(i)]; });
    };
    std::vector<int> a(97, 0), b(64, 0);
    std::thread first(caller, std::ref(a)), second(caller, std::ref(b));
    first.join();
    second.join();
    EXPECT_EQ(a, std::vector<int>(97, 200));
    EXPECT_EQ(b, std::vector<int>(64, 200));
    pool.setThreads(2);
    std::vector<int> c(10, 0);
    pool.parallelFor(10, [&](int i) { c[std::size_t(i)] += i; });
    EXPECT_EQ(c[9], 9);
    EXPECT_EQ(pool.threads(), 2);
}

TEST(Kernels, DotAndAxpyAtEveryBlockEdge)
{
    // a = 1..n, b = 1: the dot is n(n+1)/2; y = 100 + i gains 2·(i + 1). Whole
    // numbers this small are exact in float, so every kernel must hit them.
    for (const Kernels *k : availableKernels()) {
        for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 63, 64, 65}) {
            std::vector<float> a(std::size_t(n) + 16), ones(std::size_t(n) + 16, 1.f);
            for (std::size_t i = 0; i < a.size(); ++i)
                a[i] = float(i + 1);
            EXPECT_EQ(k->dot(a.data(), ones.data(), n), float(n * (n + 1) / 2)) << k->name << " n " << n;
            std::vector<float> y(std::size_t(n) + 16);
            for (std::size_t i = 0; i < y.size(); ++i)
                y[i] = float(100 + i);
            k->axpy(2.f, a.data(), y.data(), n);
            for (std::size_t i = 0; i < y.size(); ++i) {
                const float expected = i < std::size_t(n) ? float(100 + i + 2 * (i + 1)) : float(100 + i);
                ASSERT_EQ(y[i], expected) << k->name << " n " << n << " at " << i; // nothing past n moves
            }
        }
    }
}

TEST(Kernels, BatchRowsMatchSingleRowsAtTileEdges)
{
    // Rows go in blocks of 32 and pairs, tokens in tiles: ranges that start and
    // end just either side of those edges give, row by row, what one row at a
    // time gives, and write nothing outside their rows.
    std::mt19937 rng(9);
    const int rows = 70, cols = 128, gs = 64;
    std::vector<std::uint8_t> wb(std::size_t(rows) * cols / 2);
    for (auto &b : wb)
        b = std::uint8_t(rng());
    std::vector<std::uint16_t> sc(std::size_t(rows) * cols / gs), bi(sc.size());
    for (std::size_t i = 0; i < sc.size(); ++i) {
        sc[i] = floatToBf16(0.01f + float(rng() % 100) / 5000.f);
        bi[i] = floatToBf16(-float(rng() % 100) / 1000.f);
    }
    const Q4View v{rows, cols, gs, wb.data(), sc.data(), bi.data()};
    const int maxTokens = 9, blocks = cols / kBlock;
    std::vector<float> x(std::size_t(maxTokens) * cols);
    for (auto &e : x)
        e = std::normal_distribution<float>()(rng);
    std::vector<std::int8_t> q(x.size());
    std::vector<float> d(std::size_t(maxTokens) * blocks), s(d.size());
    for (int t = 0; t < maxTokens; ++t)
        portableKernels().quantizeRow(&x[std::size_t(t) * cols], cols, &q[std::size_t(t) * cols],
                                      &d[std::size_t(t) * blocks], &s[std::size_t(t) * blocks]);
    struct Case { int begin, end, tokens; };
    const Case cases[] = {{0, 31, 3}, {0, 32, 4}, {0, 33, 5}, {1, 65, 8}, {3, 8, 1}, {30, 34, 9}, {0, 70, 7}, {64, 70, 4}};
    int compared = 0;
    for (const Kernels *k : availableKernels()) {
        for (const Case &c : cases) {
            const float sentinel = -12345.f;
            std::vector<float> batch(std::size_t(c.tokens) * rows, sentinel);
            k->q4RowsBatch(v, c.begin, c.end, c.tokens, q.data(), d.data(), s.data(), batch.data(), rows);
            for (int t = 0; t < c.tokens; ++t) {
                std::vector<float> one(std::size_t(c.end - c.begin));
                k->q4Rows(v, c.begin, c.end, {&q[std::size_t(t) * cols], &d[std::size_t(t) * blocks], &s[std::size_t(t) * blocks]},
                          one.data());
                for (int r = 0; r < rows; ++r) {
                    const float got = batch[std::size_t(t) * rows + std::size_t(r)];
                    if (r < c.begin || r >= c.end) {
                        EXPECT_EQ(got, sentinel) << k->name << " rows " << c.begin << "–" << c.end << " wrote row " << r;
                    } else {
                        EXPECT_NEAR(got, one[std::size_t(r - c.begin)], 1e-5f * (1 + std::fabs(got)))
                            << k->name << " rows " << c.begin << "–" << c.end << " token " << t << " row " << r;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GE(compared, 1000);
}

TEST(Sampling, FrequenciesFollowTheSoftmaxAtTheTemperature)
{
    // Logits −2, 0, −3, −1. At T = 1 the weights e^(l − 0) are e^−2, 1, e^−3, e^−1
    // over a total of 1.5530: 0.0871, 0.6439, 0.0321, 0.2369. At T = 0.5 they are
    // e^−4, 1, e^−6, e^−2 over 1.1561: 0.0158, 0.8650, 0.0021, 0.1171.
    const std::vector<float> logits{-2.f, 0.f, -3.f, -1.f};
    struct Case { float temperature; std::array<double, 4> p; };
    const Case cases[] = {
        {1.0f, {0.0871, 0.6439, 0.0321, 0.2369}},
        {0.5f, {0.0158, 0.8650, 0.0021, 0.1171}},
    };
    constexpr int kDraws = 20000;
    std::mt19937_64 rng(21);
    for (const Case &c : cases) {
        std::array<int, 4> seen{};
        for (int i = 0; i < kDraws; ++i) {
            auto l = logits;
            ++seen[std::size_t(sampleToken(l, c.temperature, 1.f, rng))];
        }
        for (std::size_t t = 0; t < 4; ++t)
            EXPECT_NEAR(double(seen[t]) / kDraws, c.p[t], 0.012) << "T " << c.temperature << " token " << t;
    }
}

TEST(Sampling, TopPKeepsTheSmallestSetThatReachesTheMass)
{
    // The same logits: by weight the order is tokens 1, 3, 0, 2; at T = 1 their
    // running mass is 0.6439, 0.8808, 0.9679, 1; at T = 0.5 it is 0.8650, 0.9820,
    // 0.9979, 1. A cut just under a running mass keeps that many tokens, just
    // over it one more; the kept ones share the draw by their weights.
    const std::vector<float> logits{-2.f, 0.f, -3.f, -1.f};
    struct Case { float temperature; float topP; std::array<double, 4> p; };
    const Case cases[] = {
        {1.0f, 0.64f, {0, 1, 0, 0}},
        {1.0f, 0.65f, {0, 0.7311, 0, 0.2689}},          // 1 and e^−1 over 1.3679
        {1.0f, 0.88f, {0, 0.7311, 0, 0.2689}},
        {1.0f, 0.89f, {0.0900, 0.6652, 0, 0.2447}},     // over 1.5032
        {1.0f, 0.96f, {0.0900, 0.6652, 0, 0.2447}},
        {1.0f, 0.97f, {0.0871, 0.6439, 0.0321, 0.2369}},
        {0.5f, 0.86f, {0, 1, 0, 0}},
        {0.5f, 0.87f, {0, 0.8808, 0, 0.1192}},          // 1 and e^−2 over 1.1353
        {0.5f, 0.98f, {0, 0.8808, 0, 0.1192}},
        {0.5f, 0.99f, {0.0159, 0.8668, 0, 0.1173}},     // over 1.1537
    };
    constexpr int kDraws = 20000;
    std::mt19937_64 rng(22);
    for (const Case &c : cases) {
        std::array<int, 4> seen{};
        for (int i = 0; i < kDraws; ++i) {
            auto l = logits;
            ++seen[std::size_t(sampleToken(l, c.temperature, c.topP, rng))];
        }
        for (std::size_t t = 0; t < 4; ++t) {
            if (c.p[t] == 0)
                EXPECT_EQ(seen[t], 0) << "T " << c.temperature << " top-p " << c.topP << " token " << t << " is cut";
            else
                EXPECT_NEAR(double(seen[t]) / kDraws, c.p[t], 0.012) << "T " << c.temperature << " top-p " << c.topP << " token " << t;
        }
    }
}

TEST_P(TinyFamily, PromptsEitherSideOfAChunkAndOfTheCacheGrowthGiveTheStepwiseLogits)
{
    // Prompts go through the network 128 tokens at a time and the cache first
    // holds 256 positions, then doubles: lengths just either side of those edges
    // give, at their last position, the logits of feeding the tokens one by one.
    ThreadPool pool(2);
    auto model = Model::load(folder(), pool);
    const int V = model->config().vocabSize;
    const auto tokens = promptTokens(258, V, 17);
    std::vector<std::vector<float>> stepwise;
    // The stepwise cache never grows under them: an earlier, longer prompt
    // left it room for all, and a clear keeps that room.
    KvCache one;
    {
        std::vector<float> logits(static_cast<std::size_t>(V));
        model->forward(promptTokens(300, V, 5).data(), 300, one, logits.data());
        one.clear();
    }
    for (int t : tokens) {
        std::vector<float> logits(static_cast<std::size_t>(V));
        model->forward(&t, 1, one, logits.data());
        stepwise.push_back(std::move(logits));
    }
    for (int n : {127, 128, 129, 255, 256, 257}) {
        KvCache cache;
        std::vector<float> logits(static_cast<std::size_t>(V));
        model->forward(tokens.data(), n, cache, logits.data());
        EXPECT_EQ(cache.length(), n);
        for (int v = 0; v < V; ++v)
            ASSERT_FLOAT_EQ(logits[std::size_t(v)], stepwise[std::size_t(n - 1)][std::size_t(v)]) << "prompt of " << n << ", logit " << v;
        // One more token through this cache: at 256 it has to grow, keeping what it holds.
        const std::size_t before = cache.bytes();
        model->forward(&tokens[std::size_t(n)], 1, cache, logits.data());
        EXPECT_EQ(cache.length(), n + 1);
        EXPECT_EQ(cache.bytes(), n + 1 > 256 && n <= 256 ? 2 * before : before) << "after a prompt of " << n;
        for (int v = 0; v < V; ++v)
            ASSERT_FLOAT_EQ(logits[std::size_t(v)], stepwise[std::size_t(n)][std::size_t(v)]) << "token after " << n << ", logit " << v;
    }
    // Every position's logits at once, across two chunk edges.
    KvCache all;
    std::vector<float> rows(std::size_t(257) * std::size_t(V));
    model->forward(tokens.data(), 257, all, rows.data(), true);
    for (std::size_t t : {0u, 127u, 128u, 255u, 256u})
        for (int v = 0; v < V; ++v)
            ASSERT_FLOAT_EQ(rows[t * std::size_t(V) + std::size_t(v)], stepwise[t][std::size_t(v)]) << "position " << t;
}

TEST(Sampling, TopPThatTheMassMeetsExactlyKeepsNoMore)
{
    // Four equal logits: each token weighs a quarter, exactly. A cut of k/4 is
    // reached by k tokens, so k of them can come; a cut a little above needs one more.
    const std::vector<float> logits(4, 0.f);
    struct Case { float topP; std::size_t kept; };
    const Case cases[] = {{0.25f, 1}, {0.26f, 2}, {0.5f, 2}, {0.51f, 3}, {0.75f, 3}, {0.76f, 4}, {1.0f, 4}};
    std::mt19937_64 rng(23);
    for (const Case &c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            auto l = logits;
            seen.insert(sampleToken(l, 1.f, c.topP, rng));
        }
        EXPECT_EQ(seen.size(), c.kept) << "top-p " << c.topP;
    }
}

// The 4-bit form made at load: each group of 64 columns holds its values as
// scale × q + bias with q in 0…15, within half a step of the float ones (and
// the bf16 rounding of the two); a flat group is its one value; columns that
// do not divide into groups stay as they were.
TEST(Model, FourBitFormAtLoadKeepsEveryValueWithinHalfAStep)
{
    Linear dense;
    dense.rows = 3;
    dense.cols = 128;
    dense.dense.resize(3 * 128);
    std::uint32_t x = 7;
    for (float &v : dense.dense) {
        x = x * 1664525u + 1013904223u;
        v = float(int(x >> 8) % 2001 - 1000) / 250.0f;
    }
    std::fill(dense.dense.begin() + 128, dense.dense.begin() + 192, 0.75f); // row 1, group 0: flat
    dense.bias = {1, 2, 3};
    const Linear packed = Linear::fourBit(dense);
    ASSERT_TRUE(packed.packed);
    EXPECT_EQ(packed.bias, dense.bias);
    EXPECT_EQ(packed.bytesRead, 3u * 64 + (6 + 6) * sizeof(std::uint16_t)); // the codes, the scales and biases
    std::vector<float> row(128);
    int checked = 0;
    for (int r = 0; r < 3; ++r) {
        packed.rowToFloat(r, row.data());
        for (int g = 0; g < 2; ++g) {
            const float *w = dense.dense.data() + r * 128 + g * 64;
            const auto [low, high] = std::minmax_element(w, w + 64);
            const float step = (*high - *low) / 15.0f;
            for (int j = 0; j < 64; ++j, ++checked)
                EXPECT_NEAR(row[std::size_t(g * 64 + j)], w[j], step * 0.5f * 1.02f + std::abs(*low) / 128.0f + 1e-6f)
                    << r << "," << g * 64 + j;
        }
    }
    EXPECT_EQ(checked, 3 * 128);
    EXPECT_EQ(row.size(), 128u);
    packed.rowToFloat(1, row.data());
    for (int j = 0; j < 64; ++j)
        EXPECT_EQ(row[std::size_t(j)], 0.75f); // exact in bf16

    Linear odd;
    odd.rows = 1;
    odd.cols = 96;
    odd.dense.assign(96, 1.0f);
    EXPECT_FALSE(Linear::fourBit(odd).packed);
}

// Made on a pool (rows in several pieces, the last one short), the 4-bit form
// is the same to the byte as made on one thread, and the portable kernel reads
// its codes, scales and biases as the values they stand for: each row's product
// with a row of activations is the float one within the activations' int8 steps.
TEST(Model, FourBitFormOnThePoolIsTheSameAndTheKernelReadsItsValues)
{
    constexpr int rows = 130, cols = 128;
    Linear dense;
    dense.rows = rows;
    dense.cols = cols;
    dense.dense.resize(std::size_t(rows) * cols);
    std::mt19937 rng(5);
    std::normal_distribution<float> normal(0.f, 0.05f);
    for (float &v : dense.dense)
        v = normal(rng);
    ThreadPool pool(3);
    const Linear one = Linear::fourBit(dense);
    const Linear shared = Linear::fourBit(dense, 64, &pool);
    ASSERT_TRUE(one.packed && shared.packed);
    EXPECT_TRUE(std::equal(one.q4.weights, one.q4.weights + std::size_t(rows) * one.q4.rowBytes(), shared.q4.weights));
    EXPECT_TRUE(std::equal(one.q4.scales, one.q4.scales + rows * 2, shared.q4.scales));
    EXPECT_TRUE(std::equal(one.q4.biases, one.q4.biases + rows * 2, shared.q4.biases));

    std::vector<float> x(cols);
    for (float &v : x)
        v = normal(rng) * 20.f;
    std::vector<std::int8_t> q(cols);
    float d[2], sums[2];
    portableKernels().quantizeRow(x.data(), cols, q.data(), d, sums);
    std::vector<float> out(rows);
    portableKernels().q4Rows(shared.q4, 0, rows, {q.data(), d, sums}, out.data());
    std::vector<float> w(cols);
    int checked = 0;
    for (int r = 0; r < rows; ++r, ++checked) {
        shared.rowToFloat(r, w.data());
        double exact = 0, slack = 0;
        for (int j = 0; j < cols; ++j) {
            exact += double(w[std::size_t(j)]) * x[std::size_t(j)];
            slack += std::abs(w[std::size_t(j)]) * d[j / 64] * 0.5;
        }
        EXPECT_NEAR(out[std::size_t(r)], exact, slack * 1.01 + 1e-5) << "row " << r;
    }
    EXPECT_EQ(checked, rows);
}

// The eight-bit form: per block of 64 columns a step of the block's largest
// magnitude over 127 and every value within half a step of it; the same bytes
// made on a pool; columns that do not divide into blocks stay as they were.
TEST(Model, EightBitFormKeepsEveryValueWithinHalfAStep)
{
    constexpr int rows = 70, cols = 192;
    Linear dense;
    dense.rows = rows;
    dense.cols = cols;
    dense.dense.resize(std::size_t(rows) * cols);
    std::mt19937 rng(9);
    std::normal_distribution<float> normal(0.f, 0.05f);
    for (float &v : dense.dense)
        v = normal(rng);
    std::fill(dense.dense.begin() + cols, dense.dense.begin() + cols + 64, 0.f); // row 1, block 0: zero
    ThreadPool pool(3);
    const Linear one = Linear::eightBit(dense, portableKernels());
    const Linear shared = Linear::eightBit(dense, portableKernels(), &pool);
    ASSERT_TRUE(one.eightBit() && shared.eightBit());
    EXPECT_FALSE(one.isDense());
    EXPECT_EQ(one.bytesRead, std::size_t(rows) * cols + std::size_t(rows) * 3 * sizeof(float));
    EXPECT_TRUE(std::equal(one.q8.weights, one.q8.weights + rows * cols, shared.q8.weights));
    EXPECT_TRUE(std::equal(one.q8.steps, one.q8.steps + rows * 3, shared.q8.steps));
    int checked = 0;
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b < 3; ++b) {
            const float *w = dense.dense.data() + r * cols + b * 64;
            float largest = 0;
            for (int j = 0; j < 64; ++j)
                largest = std::max(largest, std::fabs(w[j]));
            const float step = one.q8.steps[r * 3 + b];
            EXPECT_FLOAT_EQ(step, largest / 127.f);
            const std::int8_t *q = one.q8.weights + r * cols + b * 64;
            // Even columns first, then odd ones, as the activations lie.
            for (int j = 0; j < 64; ++j, ++checked) {
                const int code = j % 2 ? q[32 + j / 2] : q[j / 2];
                EXPECT_LE(std::abs(code), 127);
                EXPECT_LE(std::fabs(float(code) * step - w[j]), step * 0.5f * 1.0001f) << r << "," << b * 64 + j;
            }
        }
    EXPECT_EQ(checked, rows * cols);
    EXPECT_EQ(one.q8.steps[3], 0.f);
    Linear odd;
    odd.rows = 1;
    odd.cols = 96;
    odd.dense.assign(96, 1.0f);
    EXPECT_TRUE(Linear::eightBit(odd, portableKernels()).isDense());
}

// A model whose embeddings and head are published in bf16, loaded in the
// 4-bit form: the head reads a byte a weight (its products within the int8
// steps of the published one), the embeddings' rows still come from the file
// as they are, and token by token gives the whole prompt's logits.
TEST(Model, TheFourBitFormsHeadIsEightBitAndItsEmbeddingsAreThePublishedOnes)
{
    int families = 0;
    for (TinyFamilyCase c : tinyFamilies()) {
        SCOPED_TRACE(c.name);
        c.spec.floatEmbeddings = true;
        QTemporaryDir dir;
        writeTinyModel(dir.path().toStdString(), c.spec);
        ThreadPool pool(3);
        auto published = Model::load(dir.path().toStdString(), pool, kernels(), LoadedWeights::AsPublished);
        auto fourBit = Model::load(dir.path().toStdString(), pool, kernels(), LoadedWeights::FourBit);
        const int V = c.spec.vocab, H = c.spec.hidden;
        // As published, the head and the embeddings' row are read from their float32 copies; in the
        // 4-bit form the head's rows are a byte each and a float step per block of 64, and the
        // embeddings' row is the published bf16 one.
        const std::size_t published32 = std::size_t(V) * std::size_t(H) * 4 + std::size_t(H) * 4;
        const std::size_t fourBitHead = std::size_t(V) * std::size_t(H) + std::size_t(V) * std::size_t(H / 64) * 4 + std::size_t(H) * 2;
        EXPECT_EQ(published->decodeBytesPerToken() - fourBit->decodeBytesPerToken(), published32 - fourBitHead);
        const auto tokens = promptTokens(140, V, 3);
        std::vector<float> expected(tokens.size() * std::size_t(V)), all(expected.size());
        KvCache a, b;
        published->forward(tokens.data(), int(tokens.size()), a, expected.data(), true);
        fourBit->forward(tokens.data(), int(tokens.size()), b, all.data(), true);
        double spread = 0, worst = 0, sum = 0;
        for (float e : expected)
            spread = std::max(spread, double(std::fabs(e)));
        for (std::size_t i = 0; i < all.size(); ++i) {
            worst = std::max(worst, double(std::fabs(all[i] - expected[i])));
            sum += std::fabs(all[i] - expected[i]);
        }
        // Eight bits on both sides of a dot of 128: far below the int8 activations' 1 % elsewhere.
        EXPECT_LT(sum / double(all.size()), 0.003 * spread);
        EXPECT_LT(worst, 0.02 * spread) << "spread " << spread;
        EXPECT_GT(spread, 0.5);
        KvCache stepwise;
        std::vector<float> step(static_cast<std::size_t>(V));
        for (std::size_t t = 0; t < 20; ++t) {
            fourBit->forward(&tokens[t], 1, stepwise, step.data());
            for (int v = 0; v < V; ++v)
                ASSERT_FLOAT_EQ(step[std::size_t(v)], all[t * std::size_t(V) + std::size_t(v)]) << "position " << t;
        }
        ++families;
    }
    EXPECT_EQ(families, 3);
}
