// The language-model runtime on a published model fetched from the hub,
// against Hugging Face's transformers on the same weights in float32
// (scripts/nn-reference.sh, ctest's nn_reference_setup): the chat prompt's
// tokens, the next-token logits and 64 greedy tokens.
#include "platform/nn/LanguageModel.h"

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
