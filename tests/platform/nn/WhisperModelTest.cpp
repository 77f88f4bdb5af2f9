#include "TinyWhisper.h"
#include "WhisperReference.h"

#include "platform/nn/Error.h"
#include "platform/nn/Spectrum.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/Tokenizer.h"
#include "platform/nn/whisper/PairTile.h"
#include "platform/nn/whisper/WhisperModel.h"
#include "support/RandomInput.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

std::vector<float> fixedSignal(std::size_t n)
{
    std::vector<float> s(n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / 16000;
        s[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * t) + 0.1 * std::sin(2 * std::numbers::pi * 1800 * t)) + noise(rng);
    }
    return s;
}

float maxDiff(const std::vector<float> &a, const std::vector<float> &b)
{
    EXPECT_EQ(a.size(), b.size());
    float m = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        m = std::max(m, std::abs(a[i] - b[i]));
    return m;
}

int argmax(const std::vector<float> &v)
{
    return int(std::max_element(v.begin(), v.end()) - v.begin());
}

struct TinyFolder
{
    QTemporaryDir dir;
    TinyWhisperSpec spec;
    std::string path() const { return dir.path().toStdString(); }
    explicit TinyFolder(std::uint32_t seed = 3)
    {
        spec.seed = seed;
        writeTinyWhisper(path(), spec);
    }
};

// Whether the encoder's products round their inputs to bf16 (where the
// processor multiplies bf16, or its steps are emulated).
bool encoderInBf16()
{
    return detail::pairForms() != nullptr;
}

std::vector<float> randomMel(const TinyWhisperSpec &spec, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> mel(std::size_t(spec.mels) * 2 * std::size_t(spec.sourcePositions));
    for (float &v : mel)
        v = u(rng);
    return mel;
}

} // namespace

TEST(SpeechFeatures, LogMelMatchesADirectTransform)
{
    const auto signal = fixedSignal(11200); // 0.7 s, the rest of the 1 s padded with zeros
    const auto fast = logMelFeatures(signal.data(), signal.size(), 128, 100);
    const auto slow = referenceLogMel(signal, 128, 100);
    EXPECT_LT(maxDiff(fast, slow), 2e-3f);
}

TEST(SpeechFeatures, AToneLightsItsOwnBand)
{
    // 1 kHz: band 42 spans 982–1030 Hz on the Slaney scale with 128 bands up to 8 kHz.
    std::vector<float> tone(16000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / 16000));
    const auto mel = logMelFeatures(tone.data(), tone.size(), 128, 100);
    int best = 0;
    for (int m = 1; m < 128; ++m)
        if (mel[std::size_t(m) * 100 + 50] > mel[std::size_t(best) * 100 + 50])
            best = m;
    EXPECT_EQ(best, 42);
    // The floor is 8 below the peak: (peak − 8 + 4) / 4 = peak/4 − 1.
    const float top = *std::max_element(mel.begin(), mel.end());
    const float bottom = *std::min_element(mel.begin(), mel.end());
    EXPECT_NEAR(top - bottom, 2.0f, 1e-4f);
}

TEST(SpeechFeatures, FiltersHaveUnitArea)
{
    // Each Slaney triangle is scaled by 2 / width: its area over frequency is 1.
    const auto f = melFilters(16000, 400, 128);
    ASSERT_EQ(f.size(), 128u * 201u);
    for (int m = 100; m < 128; ++m) { // narrower bands fall between the 40 Hz bins
        double area = 0;
        for (int k = 0; k < 201; ++k)
            area += f[std::size_t(m) * 201 + std::size_t(k)] * 40.0;
        EXPECT_NEAR(area, 1.0, 0.05) << "band " << m;
    }
}

TEST(WhisperEngine, EncoderAndDecoderFollowTheReference)
{
    TinyFolder folder;
    auto model = WhisperModel::openFolder(folder.path(), WhisperProducts::Float);
    WhisperReference ref(folder.path(), folder.spec);
    const auto mel = randomMel(folder.spec, 5);
    const auto encoded = model->encode(mel.data());
    const auto expected = ref.encode(mel, encoderInBf16());
    EXPECT_LT(maxDiff(encoded, expected), 2e-3f);

    // The cache: the prompt in one call, then one token at a time, against
    // the whole sequence recomputed each step.
    auto state = model->start(encoded);
    std::vector<int> tokens{kTwStart, kTwRu, kTwTranscribe, kTwNoTimestamps};
    auto logits = model->decode(*state, tokens);
    for (int token : std::vector<int>{'a', 256, 259, kTwTimeBegin + 3, 'z'}) {
        EXPECT_LT(maxDiff(logits, ref.logits(encoded, tokens)), 2e-3f) << "after " << tokens.size() << " tokens";
        tokens.push_back(token);
        logits = model->decode(*state, {token});
    }
    EXPECT_EQ(state->length, int(tokens.size()));
}

TEST(WhisperEngine, StepsDecodedTogetherGiveWhatEachGivesAlone)
{
    // Two windows' states, one taking a three-token prompt and the other one
    // token, in one batch and each on its own: the same logits, alignment rows
    // and cache lengths.
    TinyFolder folder;
    auto model = WhisperModel::openFolder(folder.path());
    const auto encodedA = model->encode(randomMel(folder.spec, 5).data());
    const auto encodedB = model->encode(randomMel(folder.spec, 6).data());
    struct Case { std::vector<int> a, b; };
    const Case cases[] = {
        {{kTwStart, kTwRu, kTwTranscribe}, {kTwStart}},
        {{'a'}, {kTwTimeBegin + 3}},
    };
    auto aloneA = model->start(encodedA), aloneB = model->start(encodedB);
    auto togetherA = model->start(encodedA), togetherB = model->start(encodedB);
    for (const Case &c : cases) {
        std::vector<float> rowsA, rowsB, rowsTogetherA, rowsTogetherB;
        const auto logitsA = model->decode(*aloneA, c.a, &rowsA);
        const auto logitsB = model->decode(*aloneB, c.b, &rowsB);
        WhisperModel::Step steps[] = {{togetherA.get(), c.a, &rowsTogetherA, {}}, {togetherB.get(), c.b, &rowsTogetherB, {}}};
        model->decodeSteps(steps);
        EXPECT_LT(maxDiff(steps[0].logits, logitsA), 1e-6f);
        EXPECT_LT(maxDiff(steps[1].logits, logitsB), 1e-6f);
        ASSERT_EQ(rowsTogetherA.size(), rowsA.size());
        ASSERT_EQ(rowsTogetherB.size(), rowsB.size());
        EXPECT_FALSE(rowsA.empty());
        EXPECT_LT(maxDiff(rowsTogetherA, rowsA), 1e-6f);
        EXPECT_LT(maxDiff(rowsTogetherB, rowsB), 1e-6f);
        EXPECT_EQ(togetherA->length, aloneA->length);
        EXPECT_EQ(togetherB->length, aloneB->length);
    }
    EXPECT_EQ(aloneA->length, 4);
    EXPECT_EQ(aloneB->length, 2);
}

TEST(WhisperEngine, GreedyTokensMatchTheReference)
{
    TinyFolder folder(9);
    auto model = WhisperModel::openFolder(folder.path());
    WhisperReference ref(folder.path(), folder.spec);
    const auto mel = randomMel(folder.spec, 8);
    const auto encoded = model->encode(mel.data());
    const auto refEncoded = ref.encode(mel, encoderInBf16());
    std::vector<int> mine{kTwStart, kTwEn, kTwTranscribe}, theirs = mine;
    auto state = model->start(encoded);
    auto logits = model->decode(*state, mine);
    for (int step = 0; step < 24; ++step) {
        const int next = argmax(logits);
        theirs.push_back(argmax(ref.logits(refEncoded, theirs)));
        mine.push_back(next);
        logits = model->decode(*state, {next});
    }
    EXPECT_EQ(mine, theirs);
}

TEST(WhisperEngine, AlignmentRowsAreAttentionOverTheWindow)
{
    TinyFolder folder;
    auto model = WhisperModel::openFolder(folder.path());
    ASSERT_EQ(model->config().alignmentHeads.size(), 2u);
    const auto mel = randomMel(folder.spec, 1);
    auto state = model->start(model->encode(mel.data()));
    std::vector<float> rows;
    model->decode(*state, {kTwStart, kTwRu, kTwTranscribe}, &rows);
    ASSERT_EQ(rows.size(), 3u * 2u * 50u);
    for (int r = 0; r < 6; ++r) {
        double sum = 0;
        for (int j = 0; j < 50; ++j)
            sum += rows[std::size_t(r) * 50 + std::size_t(j)];
        EXPECT_NEAR(sum, 1.0, 1e-4);
    }
}

// The published widths: tiny alone keeps its Russian only in float.
TEST(WhisperEngine, TheNarrowestModelRunsOnFloatProducts)
{
    const std::vector<std::pair<int, WhisperProducts>> cases = {
        {384, WhisperProducts::Float}, // whisper-tiny
        {512, WhisperProducts::Int8},  // whisper-base
        {768, WhisperProducts::Int8},  // whisper-small
        {1280, WhisperProducts::Int8}, // whisper-large-v3-turbo
    };
    for (const auto &[width, products] : cases) {
        WhisperConfig config;
        config.dModel = width;
        EXPECT_EQ(preferredProducts(config), products) << width;
    }
}

TEST(WhisperEngine, RefusesWhatDoesNotFit)
{
    TinyFolder folder;
    auto model = WhisperModel::openFolder(folder.path());
    const auto mel = randomMel(folder.spec, 1);
    auto state = model->start(model->encode(mel.data()));
    EXPECT_THROW(model->decode(*state, {kTwVocab}), Error);
    EXPECT_THROW(model->decode(*state, {}), Error);
    EXPECT_THROW(model->decode(*state, std::vector<int>(97, 'a')), Error);
    EXPECT_THROW(model->start(std::vector<float>(10)), Error);
}

TEST(WhisperEngine, TheTokeniserReadsTheWhisperLayout)
{
    auto tok = Tokenizer::fromJson(tinyWhisperTokenizerJson(), "tokenizer.json");
    EXPECT_EQ(tok->idOf("<|notimestamps|>"), kTwNoTimestamps);
    EXPECT_EQ(tok->idOf("<|0.04|>"), kTwTimeBegin + 2);
    EXPECT_EQ(tok->encode(" the д"), (std::vector<int>{258, ' ', 259}));
    EXPECT_EQ(tok->decode({258, kTwRu, 259}, true), " theд");
}

TEST(WhisperEngine, Gpt2SplitPattern)
{
    const std::vector<std::string> expected{" договор", ",", " спринт", ".", " 123", " it", "'s", " ", " ok", "!?", "\n"};
    EXPECT_EQ(Tokenizer::splitGpt2(" договор, спринт. 123 it's  ok!?\n"), expected);
}

TEST(WhisperEngine, DamagedConfigurationsFailCleanly)
{
    TinyFolder folder;
    const QJsonValue valid = QJsonDocument::fromJson(QByteArray::fromStdString(tinyWhisperConfigJson(folder.spec))).object();
    dunmar::test::Mutator mutator(41);
    dunmar::test::ReachCount reach;
    for (int i = 0; i < 150; ++i) {
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(2));
        const std::string text = QJsonDocument(damaged.toObject()).toJson().toStdString();
        std::ofstream(folder.path() + "/config.json") << text;
        bool loaded = false;
        try {
            auto model = WhisperModel::openFolder(folder.path());
            const auto &c = model->config();
            // A configuration that loads describes these very weights.
            EXPECT_EQ(c.dModel, folder.spec.width);
            EXPECT_EQ(c.sourcePositions, folder.spec.sourcePositions);
            EXPECT_LE(c.vocabSize, int(kTwVocab));
            loaded = true;
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()), "");
        }
        reach.count(loaded);
    }
    EXPECT_GE(reach.reached, 10);
    EXPECT_LE(reach.reached, 140);
}

TEST(WhisperEngine, DamagedWeightFilesFailCleanly)
{
    // The fp16 weights on int8 products, and float32 ones on float products
    // (where the loader checks every value for an fp16 to hold it as).
    for (const bool float32 : {false, true}) {
        SCOPED_TRACE(float32 ? "float32 weights, float products" : "fp16 weights, int8 products");
        TinyFolder folder;
        if (float32) {
            folder.spec.float32 = true;
            writeTinyWhisper(folder.path(), folder.spec);
        }
        const std::string file = folder.path() + "/model.safetensors";
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray valid = f.readAll();
        f.close();
        const quint64 headerLength = quint64(quint8(valid[0])) | quint64(quint8(valid[1])) << 8;
        dunmar::test::Mutator mutator(42);
        dunmar::test::ReachCount reach;
        const auto mel = randomMel(folder.spec, 2);
        for (int i = 0; i < 120; ++i) {
            // Damage the header (where the reader must hold) most of the time.
            QByteArray damaged = mutator.chance(70) ? mutator.mutateBytes(valid.left(int(8 + headerLength))) + valid.mid(int(8 + headerLength))
                                                    : mutator.mutateBytes(valid);
            QFile out(QString::fromStdString(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(damaged);
            out.close();
            bool ran = false;
            try {
                auto model = WhisperModel::openFolder(folder.path(), float32 ? WhisperProducts::Float : WhisperProducts::Int8);
                auto state = model->start(model->encode(mel.data()));
                const auto logits = model->decode(*state, {kTwStart});
                EXPECT_EQ(logits.size(), std::size_t(kTwVocab));
                ran = true;
            } catch (const Error &) {
            }
            reach.count(ran);
        }
        EXPECT_GE(reach.reached, 10);
        EXPECT_LT(reach.reached, 120);
    }
}

TEST(WhisperEngine, OneJobStepsFollowTheLayerByLayerDecoder)
{
    // Heads 16 wide, so that one-token steps run as one job on the pool:
    // tokens one at a time against the same tokens in one layer-by-layer pass
    // (only the rounding of the int8 rows, or the order of the sums, may
    // differ), and two decodings stepped together against each alone (the
    // same to the bit). 300 encoder positions and 70 tokens make attention
    // of several parts; six threads, more than the four heads, spread them
    // over the threads, to the same bit as three.
    QTemporaryDir dir;
    TinyWhisperSpec spec;
    spec.width = 64;
    spec.seed = 11;
    spec.sourcePositions = 300;
    writeTinyWhisper(dir.path().toStdString(), spec);
    std::vector<int> tokens = {kTwStart, kTwEn, kTwTranscribe};
    for (int i = 0; i < 66; ++i)
        tokens.push_back('a' + i % 26);
    tokens.push_back(kTwTimeBegin + 2);
    // An int8 row rounded a step apart (1/127 of its largest value) moves logits
    // of about 10 by up to a percent over the 70 tokens.
    struct Case { WhisperProducts products; int threads; float logits; };
    std::vector<float> threeThreads, threeThreadsRows;
    for (const Case &c : {Case{WhisperProducts::Int8, 3, 0.1f}, Case{WhisperProducts::Int8, 6, 0.1f},
                          Case{WhisperProducts::Float, 3, 1e-4f}, Case{WhisperProducts::Float, 6, 1e-4f}}) {
        SCOPED_TRACE(testing::Message() << (c.products == WhisperProducts::Int8 ? "int8" : "float") << ", threads " << c.threads);
        auto model = WhisperModel::openFolder(dir.path().toStdString(), c.products);
        ThreadPool pool(c.threads);
        model->setPool(&pool);
        const auto encoded = model->encode(randomMel(spec, 7).data());
        auto whole = model->start(encoded), single = model->start(encoded);
        std::vector<float> wholeRows, singleRows;
        const auto wholeLogits = model->decode(*whole, tokens, &wholeRows);
        std::vector<float> singleLogits;
        for (int token : tokens) {
            const std::uint64_t jobs = pool.jobs();
            singleLogits = model->decode(*single, {token}, &singleRows);
            EXPECT_EQ(pool.jobs() - jobs, 1u); // one hand-over to the pool a step
        }
        EXPECT_EQ(single->length, whole->length);
        EXPECT_LT(maxDiff(singleLogits, wholeLogits), c.logits);
        ASSERT_EQ(singleRows.size(), wholeRows.size());
        EXPECT_LT(maxDiff(singleRows, wholeRows), 2e-3f);
        if (c.threads == 3) {
            threeThreads = singleLogits;
            threeThreadsRows = singleRows;
        } else {
            EXPECT_EQ(singleLogits, threeThreads);
            EXPECT_EQ(singleRows, threeThreadsRows);
        }

        auto other = model->start(model->encode(randomMel(spec, 8).data()));
        auto otherAlone = std::make_unique<WhisperModel::State>(*other), singleAlone = std::make_unique<WhisperModel::State>(*single);
        std::vector<float> rowsA, rowsB, rowsTogetherA, rowsTogetherB;
        const auto aloneA = model->decode(*singleAlone, {'b'}, &rowsA);
        const auto aloneB = model->decode(*otherAlone, {kTwStart}, &rowsB);
        WhisperModel::Step steps[] = {{single.get(), {'b'}, &rowsTogetherA, {}}, {other.get(), {kTwStart}, &rowsTogetherB, {}}};
        model->decodeSteps(steps);
        EXPECT_EQ(steps[0].logits, aloneA);
        EXPECT_EQ(steps[1].logits, aloneB);
        EXPECT_EQ(rowsTogetherA, rowsA);
        EXPECT_EQ(rowsTogetherB, rowsB);
        EXPECT_FALSE(rowsA.empty());
        EXPECT_EQ(single->length, singleAlone->length);
    }
}

TEST(WhisperModel, FloatThirtyTwoWeightsThatAreAllHalvesAreReadAsHalves)
{
    // whisper-tiny publishes fp16 values in float32: the float products read
    // them as fp16, the same values in half the bytes. A tensor with one value
    // no fp16 holds stays in float32.
    TinyWhisperSpec spec;
    spec.width = 64;
    spec.seed = 5;
    QTemporaryDir half, wide, offHalf;
    writeTinyWhisper(half.path().toStdString(), spec);
    spec.float32 = true;
    writeTinyWhisper(wide.path().toStdString(), spec);
    spec.offHalf = "model.decoder.layers.0.fc1.weight";
    writeTinyWhisper(offHalf.path().toStdString(), spec);
    ThreadPool pool(2);
    const auto open = [&](const QTemporaryDir &dir) {
        auto model = WhisperModel::openFolder(dir.path().toStdString(), WhisperProducts::Float);
        model->setPool(&pool);
        return model;
    };
    const auto fromHalf = open(half), fromWide = open(wide), fromOffHalf = open(offHalf);
    EXPECT_EQ(fromWide->decoderBytesPerStep(), fromHalf->decoderBytesPerStep());
    EXPECT_EQ(fromOffHalf->decoderBytesPerStep(), fromHalf->decoderBytesPerStep() + std::size_t(spec.ffn) * std::size_t(spec.width) * 2);

    const auto mel = randomMel(spec, 3);
    const auto encoded = fromHalf->encode(mel.data());
    EXPECT_EQ(fromWide->encode(mel.data()), encoded);
    const std::vector<int> prompt = {kTwStart, kTwEn, kTwTranscribe};
    auto a = fromHalf->start(encoded), b = fromWide->start(encoded), c = fromOffHalf->start(encoded);
    const auto logits = fromHalf->decode(*a, prompt);
    EXPECT_EQ(fromWide->decode(*b, prompt), logits);
    EXPECT_LT(maxDiff(fromOffHalf->decode(*c, prompt), logits), 1e-3f);
    EXPECT_EQ(fromWide->decode(*b, {'a'}), fromHalf->decode(*a, {'a'}));
}
