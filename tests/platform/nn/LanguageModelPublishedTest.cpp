// The language-model runtime on a published model fetched from the hub,
// against Hugging Face's transformers on the same weights in float32
// (scripts/nn-reference.sh, ctest's nn_reference_setup): the chat prompt's
// tokens, the next-token logits and 64 greedy tokens.
#include "platform/nn/LanguageModel.h"
#include "platform/nn/Model.h"
#include "platform/nn/ModelConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

using namespace dunmar::nn;

namespace {

std::string referenceFolder()
{
    if (const char *env = std::getenv("DUNMAR_NN_LLM_REFERENCE"))
        return env;
    return DUNMAR_NN_LLM_REFERENCE_DIR;
}

std::vector<int> ids(const QJsonValue &v)
{
    std::vector<int> out;
    for (const QJsonValue &x : v.toArray())
        out.push_back(x.toInt());
    return out;
}

std::vector<float> floats(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = file.readAll();
    std::vector<float> out(std::size_t(raw.size()) / sizeof(float));
    std::memcpy(out.data(), raw.constData(), out.size() * sizeof(float));
    return out;
}

} // namespace

TEST(LanguageModelPublished, PromptsLogitsAndGreedyTokensAgreeWithTheReference)
{
    QFile file(QString::fromStdString(referenceFolder() + "/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        FAIL() << "no reference in " << referenceFolder() << ": run scripts/nn-reference.sh <build folder>";
    const QJsonObject reference = QJsonDocument::fromJson(file.readAll()).object();
    std::cout << "model: " << reference.value("model").toString().toStdString() << "\n";
    auto lm = LanguageModel::load(reference.value("folder").toString().toStdString());
    const QJsonArray prompts = reference.value("prompts").toArray();
    ASSERT_EQ(prompts.size(), 20);
    int sameTokens = 0;
    for (int n = 0; n < prompts.size(); ++n) {
        const QJsonObject p = prompts.at(n).toObject();
        std::vector<ChatMessage> messages;
        for (const QJsonValue &m : p.value("messages").toArray())
            messages.push_back({m.toObject().value("role").toString().toStdString(),
                                m.toObject().value("content").toString().toStdString()});
        const std::vector<int> prompt = ids(p.value("ids"));
        EXPECT_EQ(lm->prompt(messages), prompt) << n;

        const std::vector<float> theirs = floats(referenceFolder() + "/logits-" + std::to_string(n) + ".f32");
        ASSERT_EQ(int(theirs.size()), lm->model().config().vocabSize) << n;
        KvCache cache;
        std::vector<float> ours(theirs.size());
        lm->model().forward(prompt.data(), int(prompt.size()), cache, ours.data());
        const auto [low, high] = std::minmax_element(theirs.begin(), theirs.end());
        const float spread = *high - *low;
        float worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        EXPECT_LE(worst, 1e-3f * spread) << n << ": spread " << spread;

        GenerateOptions options;
        options.maxTokens = 64;
        const GenerateResult result = lm->generate(prompt, options);
        std::vector<int> generated = result.tokens;
        std::vector<int> expected = ids(p.value("generated"));
        // The reference keeps the end token it stopped at.
        if (!expected.empty() && std::count(lm->endTokens().begin(), lm->endTokens().end(), expected.back()))
            expected.pop_back();
        if (generated == expected)
            ++sameTokens;
        else
            std::cout << n << " differs: ours " << result.text << "\n";
        std::cout << n << ": worst logit difference " << worst << " of a spread of " << spread << "\n";
    }
    EXPECT_EQ(sameTokens, 20);
}

// The 4-bit form of the published weights as the runtime makes it at load,
// multiplied by every kernel set this processor runs: the same as the
// portable set's, for one token and for a tile of them. The activations are
// the published embeddings of a few tokens.
TEST(LanguageModelPublished, FourBitProductsOfEverySetAgreeWithThePortableOnes)
{
    QFile file(QString::fromStdString(referenceFolder() + "/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        FAIL() << "no reference in " << referenceFolder() << ": run scripts/nn-reference.sh <build folder>";
    const std::string folder = QJsonDocument::fromJson(file.readAll()).object().value("folder").toString().toStdString();
    const auto store = TensorStore::openFolder(folder);
    const ModelConfig config = ModelConfig::fromFolder(folder);
    const int H = config.hiddenSize, hd = config.headDim;
    const Linear embed = Linear::load(*store, config, "model.embed_tokens", config.vocabSize, H);
    struct Product { const char *name; int rows, cols; };
    const Product products[] = {{"model.layers.0.self_attn.q_proj", config.heads * hd, H},
                                {"model.layers.0.mlp.up_proj", config.intermediateSize, H},
                                {"model.layers.0.mlp.down_proj", H, config.intermediateSize}};
    const int tokens = 17; // a tile of sixteen and one more
    std::mt19937 rng(5);
    const std::vector<const Kernels *> sets = availableKernels();
    int compared = 0, setsCompared = 0;
    for (const Product &p : products) {
        const Linear w = Linear::fourBit(Linear::load(*store, config, p.name, p.rows, p.cols));
        ASSERT_TRUE(w.packed) << p.name;
        // Embedding rows laid end to end, as wide as the product's input.
        std::vector<float> x(std::size_t(tokens) * std::size_t(p.cols)), row(static_cast<std::size_t>(H));
        for (std::size_t at = 0; at < x.size(); at += std::size_t(H)) {
            embed.rowToFloat(int(rng() % std::uint32_t(config.vocabSize)), row.data());
            std::copy(row.begin(), row.begin() + std::ptrdiff_t(std::min(x.size() - at, row.size())), x.begin() + std::ptrdiff_t(at));
        }
        const int blocks = p.cols / kBlock;
        std::vector<std::int8_t> q(x.size());
        std::vector<float> d(std::size_t(tokens) * std::size_t(blocks)), sums(d.size());
        for (int t = 0; t < tokens; ++t)
            portableKernels().quantizeRow(&x[std::size_t(t) * std::size_t(p.cols)], p.cols, &q[std::size_t(t) * std::size_t(p.cols)],
                                          &d[std::size_t(t) * std::size_t(blocks)], &sums[std::size_t(t) * std::size_t(blocks)]);
        std::vector<float> plain(std::size_t(tokens) * std::size_t(p.rows));
        portableKernels().q4RowsBatch(w.q4, 0, p.rows, tokens, q.data(), d.data(), sums.data(), plain.data(), std::size_t(p.rows));
        for (const Kernels *set : sets) {
            if (set == &portableKernels())
                continue;
            std::vector<float> tile(plain.size()), one(static_cast<std::size_t>(p.rows));
            set->q4RowsBatch(w.q4, 0, p.rows, tokens, q.data(), d.data(), sums.data(), tile.data(), std::size_t(p.rows));
            set->q4Rows(w.q4, 0, p.rows, {q.data(), d.data(), sums.data()}, one.data());
            for (int t = 0; t < tokens; ++t)
                for (int r = 0; r < p.rows; ++r) {
                    const float want = plain[std::size_t(t) * std::size_t(p.rows) + std::size_t(r)];
                    const float got = tile[std::size_t(t) * std::size_t(p.rows) + std::size_t(r)];
                    // Each block's integer total is exact; the float sums of the blocks may go in another order.
                    ASSERT_NEAR(got, want, 1e-5f * float(blocks) * (1 + std::abs(want)))
                        << set->name << " " << p.name << " token " << t << " row " << r;
                    if (t == 0) {
                        ASSERT_EQ(one[std::size_t(r)], got) << set->name << " " << p.name << " row " << r;
                    }
                    ++compared;
                }
            ++setsCompared;
        }
    }
    if (sets.size() < 2)
        GTEST_SKIP() << "only the portable set runs on this processor";
    EXPECT_EQ(setsCompared, 3 * int(sets.size() - 1));
    EXPECT_EQ(compared, tokens * (config.heads * hd + config.intermediateSize + H) * int(sets.size() - 1));
}

// exp of the mean negative log-likelihood of each token after the ones before it.
static double perplexity(Model &model, const std::vector<int> &ids)
{
    const int vocab = model.config().vocabSize;
    KvCache cache;
    std::vector<float> logits(std::size_t(vocab) * ids.size());
    model.forward(ids.data(), int(ids.size()), cache, logits.data(), true);
    double nll = 0;
    for (std::size_t t = 0; t + 1 < ids.size(); ++t) {
        const float *row = logits.data() + t * std::size_t(vocab);
        const double top = *std::max_element(row, row + vocab);
        double sum = 0;
        for (int v = 0; v < vocab; ++v)
            sum += std::exp(double(row[v]) - top);
        nll -= double(row[ids[t + 1]]) - top - std::log(sum);
    }
    return std::exp(nll / double(ids.size() - 1));
}

// The 4-bit form made at load is calibrated on the runtime's own text: on
// another text it loses less perplexity than the plain range of each group.
TEST(LanguageModelPublished, TheCalibratedFourBitFormLosesLessThanThePlainOne)
{
    QFile file(QString::fromStdString(referenceFolder() + "/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        FAIL() << "no reference in " << referenceFolder() << ": run scripts/nn-reference.sh <build folder>";
    const std::string folder = QJsonDocument::fromJson(file.readAll()).object().value("folder").toString().toStdString();
    const std::string text =
        "Сегодня на планёрке решили перенести запуск рассылки на вторник. Анна проверит тексты писем, "
        "Павел настроит список адресов, а Кирилл посчитает, сколько стоит реклама в соцсетях. "
        "Отчёт о продажах за март готов, но цифры по регионам ещё сверяют. "
        "The team agreed to move the newsletter launch to Tuesday. Anna will proofread the emails, "
        "Paul will set up the mailing list, and the March sales report still needs the regional figures checked.";
    auto calibrated = LanguageModel::load(folder, ThreadPool::shared(), LoadedWeights::FourBit);
    const std::vector<int> ids = calibrated->tokenizer().encode(text);
    ASSERT_GE(ids.size(), 100u);
    auto published = Model::load(folder, ThreadPool::shared(), kernels(), LoadedWeights::AsPublished);
    auto plain = Model::load(folder, ThreadPool::shared(), kernels(), LoadedWeights::FourBit);
    const double reference = perplexity(*published, ids);
    const double calibratedLoss = perplexity(calibrated->model(), ids) / reference;
    const double plainLoss = perplexity(*plain, ids) / reference;
    std::cout << "perplexity " << reference << ", 4-bit calibrated ×" << calibratedLoss << ", plain ×" << plainLoss << "\n";
    EXPECT_LT(calibratedLoss, plainLoss);
    EXPECT_GT(calibratedLoss, 0.9);
}
