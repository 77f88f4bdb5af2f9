#include "TinyModel.h"
#include "TinyTokenizer.h"

#include "platform/nn/LanguageModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

std::string longSystemText()
{
    std::string s;
    for (int i = 0; i < 40; ++i)
        s += "the rules of the game, then the plans " + std::to_string(i) + ". ";
    return s;
}

} // namespace

// Requests that share the system text read only what follows it, and each
// gives the greedy tokens of a model that reads it from scratch: after a
// longer request, a shorter one, the same one twice, another system text, and
// after a generation its caller stopped at its first piece of text.
TEST(PromptPrefix, RequestsSharingTheSystemTextGiveTheTokensOfAReadFromScratch)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    TinySpec spec;
    spec.family = Family::Llama;
    writeTinyModel(root, spec);
    writeTinyTokenizer(root);
    ThreadPool pool(3);
    auto kept = LanguageModel::load(root, pool);
    GenerateOptions options;
    options.maxTokens = 12;
    const std::string system = longSystemText();
    struct Case
    {
        const char *name;
        std::string system, user;
        bool stoppedBefore; // a generation on another system text, stopped at once, comes first
        bool sharesSystem;
    };
    const std::vector<Case> cases = {
        {"first", system, "the plan for today, then the plan for tomorrow", false, false},
        {"shorter", system, "the plan", false, true},
        {"the same again", system, "the plan", false, true},
        {"another system text", "then the other rules", "the plan", false, false},
        {"after a stopped one", system, "the rules, then the plan", true, false},
        {"the first again", system, "the plan for today, then the plan for tomorrow", false, true},
    };
    const std::size_t systemTokens = kept->prompt({{"system", system}, {"user", ""}}).size();
    ASSERT_GT(systemTokens, 300u); // past two of the prompt's pieces of 128
    // The prompt's tokens kept from before are those it shares with the last
    // prompt, and at most as many more as the last generation's tokens.
    const auto common = [](const std::vector<int> &a, const std::vector<int> &b) {
        std::size_t n = 0;
        while (n < a.size() && n + 1 < b.size() && a[n] == b[n])
            ++n;
        return n;
    };
    std::vector<int> lastPrompt, lastWithTokens;
    int compared = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stoppedBefore) {
            lastPrompt = kept->prompt({{"system", "x" + system}, {"user", c.user}});
            const GenerateResult stopped = kept->generate(lastPrompt, options, [](std::string_view) { return false; });
            EXPECT_EQ(stopped.stop, GenerateResult::Stop::Callback);
            lastWithTokens = lastPrompt;
            lastWithTokens.insert(lastWithTokens.end(), stopped.tokens.begin(), stopped.tokens.end());
        }
        const std::vector<int> prompt = kept->prompt({{"system", c.system}, {"user", c.user}});
        const GenerateResult reused = kept->generate(prompt, options);
        auto fresh = LanguageModel::load(root, pool);
        const GenerateResult scratch = fresh->generate(prompt, options);
        ASSERT_FALSE(scratch.tokens.empty());
        EXPECT_EQ(reused.tokens, scratch.tokens);
        EXPECT_EQ(reused.text, scratch.text);
        EXPECT_EQ(scratch.promptRead, int(prompt.size()));
        EXPECT_LE(reused.promptRead, int(prompt.size() - common(lastPrompt, prompt)));
        EXPECT_GE(reused.promptRead, int(prompt.size() - common(lastWithTokens, prompt)));
        if (c.sharesSystem) {
            EXPECT_LT(std::size_t(reused.promptRead), prompt.size() - systemTokens + 64);
        }
        lastPrompt = prompt;
        lastWithTokens = prompt;
        lastWithTokens.insert(lastWithTokens.end(), reused.tokens.begin(), reused.tokens.end());
        ++compared;
    }
    EXPECT_EQ(compared, 6);
}
