#pragma once

#include "platform/nn/ChatTemplate.h"
#include "platform/nn/Model.h"
#include "platform/nn/Tokenizer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dunmar::nn {

struct GenerateOptions
{
    int maxTokens = 256;
    float temperature = 0;   // 0: greedy
    float topP = 1;          // 1: no nucleus cut
    std::uint64_t seed = 0;
};

struct GenerateResult
{
    enum class Stop { EndToken, MaxTokens, Cancelled, Callback };
    std::string text;
    std::vector<int> tokens;
    Stop stop = Stop::MaxTokens;
    int promptRead = 0; // the prompt's tokens read anew (the rest were kept from the generation before)
};

// Picks the next token: the largest logit at temperature 0, else a draw from
// softmax(logits / temperature) cut to the smallest set whose mass reaches topP.
int sampleToken(std::vector<float> &logits, float temperature, float topP, std::mt19937_64 &rng);

// A model folder loaded whole: network, tokeniser, chat template, end tokens.
// One generation at a time per object.
class LanguageModel
{
public:
    static std::unique_ptr<LanguageModel> load(const std::string &folder, ThreadPool &pool = ThreadPool::shared(),
                                               LoadedWeights weights = LoadedWeights::AsPublished);

    Model &model() { return *m_model; }
    const Tokenizer &tokenizer() const { return *m_tokenizer; }
    const ChatTemplate &chatTemplate() const { return m_template; }
    const std::vector<int> &endTokens() const { return m_endTokens; }

    // The chat as tokens. Throws Error when they would take more than the
    // model's positions; gives no tokens when `cancel` is set before they are made.
    std::vector<int> prompt(const std::vector<ChatMessage> &messages, bool enableThinking = false,
                            const std::atomic<bool> *cancel = nullptr) const;

    // Streams the text as it grows (whole characters only): onChunk returns
    // false to stop. `cancel` is polled before the prompt is read, between its
    // pieces of 128 tokens and before every token. The keys and values of the
    // last generation are kept: a prompt that begins as it did (the same
    // system text) is read from where the two part.
    GenerateResult generate(const std::vector<int> &prompt, const GenerateOptions &options,
                            const std::function<bool(std::string_view chunk)> &onChunk = {},
                            const std::atomic<bool> *cancel = nullptr);

private:
    std::unique_ptr<Model> m_model;
    std::unique_ptr<Tokenizer> m_tokenizer;
    ChatTemplate m_template;
    std::vector<int> m_endTokens;
    KvCache m_cache;            // what the last generation read and wrote
    std::vector<int> m_cached;  // its tokens, position by position
};

} // namespace dunmar::nn
