// The Whisper engine on a published model fetched from the hub, against
// Hugging Face's transformers on the same weights and clips
// (scripts/nn-reference.sh, ctest's nn_reference_setup): the encoder's
// output, and the greedy tokens with their time stamps.
#include "ReferenceClips.h"
#include "platform/nn/Spectrum.h"
#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/Int8Matmul.h"
#include "platform/nn/whisper/PairTile.h"
#include "platform/nn/whisper/WhisperEngine.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <random>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

std::string referenceFolder()
{
    if (const char *env = std::getenv("DUNMAR_NN_WHISPER_REFERENCE"))
        return env;
    return DUNMAR_NN_WHISPER_REFERENCE_DIR;
}

QJsonObject expected()
{
    QFile file(QString::fromStdString(referenceFolder() + "/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::vector<int> ids(const QJsonValue &v)
{
    std::vector<int> out;
    for (const QJsonValue &x : v.toArray())
        out.push_back(x.toInt());
    return out;
}

class WhisperPublished : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reference = expected();
        if (reference.isEmpty())
            FAIL() << "no reference in " << referenceFolder() << ": run scripts/nn-reference.sh <build folder>";
        // The float form, against the reference's float.
        engine = WhisperEngine::openFolder(reference.value("folder").toString().toStdString(), WhisperProducts::Float);
        std::cout << "model: " << reference.value("model").toString().toStdString() << "\n";
    }

    QJsonObject reference;
    std::unique_ptr<WhisperEngine> engine;
};

} // namespace

// In float throughout: where the processor has AVX-512 BF16 the encoder's
// products otherwise round their inputs to bf16, which moves the output of
// tiny's published weights by up to a quarter of its largest value (the
// portable bf16 forms give the same), far past this check's 1e-3. Their
// greedy tokens are held to the reference's in the test below.
TEST_F(WhisperPublished, TheEncoderAgreesWithTheReference)
{
    struct FloatProducts
    {
        const detail::PairForms *was = detail::pairForms();
        FloatProducts() { detail::usePairForms(nullptr); }
        ~FloatProducts() { detail::usePairForms(was); }
    } floatProducts;
    int compared = 0;
    for (const QJsonValue &v : reference.value("clips").toArray()) {
        const QJsonObject clip = v.toObject();
        if (!clip.contains("encoded"))
            continue;
        const std::string id = clip.value("id").toString().toStdString();
        const std::vector<float> samples = readReferenceWav(referenceFolder() + "/clips/" + id + ".wav");
        ASSERT_FALSE(samples.empty()) << id;
        QFile file(QString::fromStdString(referenceFolder() + "/encoded-" + id + ".f32"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        const QByteArray raw = file.readAll();
        std::vector<float> theirs(std::size_t(raw.size()) / sizeof(float));
        std::memcpy(theirs.data(), raw.constData(), theirs.size() * sizeof(float));

        const WhisperConfig &c = engine->model().config();
        const std::size_t count = std::min(samples.size(), engine->windowSamples());
        const std::vector<float> mel = logMelFeatures(samples.data(), count, c.melBins, c.melFrames());
        const std::vector<float> ours = engine->model().encode(mel.data());
        ASSERT_EQ(ours.size(), theirs.size()) << id;
        float largest = 0, worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            largest = std::max(largest, std::abs(theirs[i]));
            worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        }
        std::cout << id << ": largest " << largest << ", worst difference " << worst << "\n";
        EXPECT_LE(worst, 1e-3f * largest) << id;
        ++compared;
    }
    EXPECT_GE(compared, 4);
}

TEST_F(WhisperPublished, GreedyTokensAndTimesAgreeWithTheReference)
{
    const QJsonArray clips = reference.value("clips").toArray();
    ASSERT_EQ(clips.size(), 40);
    int same = 0;
    for (const QJsonValue &v : clips) {
        const QJsonObject clip = v.toObject();
        const std::string id = clip.value("id").toString().toStdString();
        const std::vector<float> samples = readReferenceWav(referenceFolder() + "/clips/" + id + ".wav");
        ASSERT_FALSE(samples.empty()) << id;
        const WhisperResult result
            = engine->decodeWindow(samples.data(), samples.size(), referenceGreedy(clip.value("language").toString().toStdString()));
        std::vector<int> ours;
        for (const WhisperSegment &s : result.segments)
            ours.insert(ours.end(), s.tokens.begin(), s.tokens.end());
        const std::vector<int> theirs = withoutPromptAndEnd(ids(clip.value("tokens")), engine->tokens().endOfText);
        if (ours == theirs)
            ++same;
        else
            std::cout << id << " differs:\n  ours   " << result.text << "\n  theirs "
                      << clip.value("heard").toString().toStdString() << "\n";
    }
    std::cout << same << " of " << clips.size() << " clips decode to the reference's tokens\n";
    EXPECT_GE(same, 38);
}

// The int8 products on the published weights, quantised as the engine does at
// load, in every int8 set this processor runs: the same bits as the portable
// set's, for a few rows (streamed) and many (tiled). The activations are the
// published token embeddings.
TEST_F(WhisperPublished, Int8ProductsOfEverySetAgreeWithThePortableOnes)
{
    const std::string folder = reference.value("folder").toString().toStdString();
    const auto store = TensorStore::openFolder(folder);
    const Tensor &embed = store->get("model.decoder.embed_tokens.weight");
    const int width = int(embed.dim(1)), vocab = int(embed.dim(0));
    const WeightMatrix tokens = WeightMatrix::of(embed, vocab, width);
    struct Product { const char *name; int rows, cols; };
    const Product products[] = {{"model.decoder.layers.0.self_attn.q_proj.weight", width, width},
                                {"model.encoder.layers.0.fc1.weight", 4 * width, width},
                                {"model.encoder.layers.0.fc2.weight", width, 4 * width}};
    ThreadPool pool(3);
    std::mt19937 rng(6);
    const std::vector<const detail::Int8Forms *> sets = detail::availableInt8Forms();
    int compared = 0;
    for (const Product &p : products) {
        const Int8Matrix w = Int8Matrix::of(WeightMatrix::of(store->get(p.name), p.rows, p.cols), pool);
        for (int m : {3, 70}) {
            std::vector<float> x(std::size_t(m) * std::size_t(p.cols)), row(static_cast<std::size_t>(width));
            for (std::size_t at = 0; at < x.size(); at += std::size_t(width)) {
                tokens.row(int(rng() % std::uint32_t(vocab)), row.data());
                std::copy(row.begin(), row.end(), x.begin() + std::ptrdiff_t(at));
            }
            std::vector<float> want(std::size_t(m) * std::size_t(p.rows)), got(want.size());
            detail::useInt8Forms(&detail::portableInt8Forms());
            Int8Product product{&w, nullptr, want.data(), false};
            linearInt8(x.data(), m, &product, 1, pool);
            for (const detail::Int8Forms *forms : sets) {
                if (forms == &detail::portableInt8Forms())
                    continue;
                detail::useInt8Forms(forms);
                product.y = got.data();
                linearInt8(x.data(), m, &product, 1, pool);
                EXPECT_EQ(got, want) << forms->name << " " << p.name << ", " << m << " rows";
                ++compared;
            }
            detail::useInt8Forms(nullptr);
        }
    }
    if (sets.size() < 2)
        GTEST_SKIP() << "only the portable int8 set runs on this processor";
    EXPECT_EQ(compared, 3 * 2 * int(sets.size() - 1));
}
