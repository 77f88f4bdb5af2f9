#pragma once

#include "platform/nn/Error.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dunmar::nn {

// A tokenizer.json that cannot encode a text within the tokeniser's bounds.
class TokenizerError : public Error
{
public:
    using Error::Error;
};

// A BPE tokeniser read from tokenizer.json: the normaliser, the
// pre-tokeniser (the Qwen split pattern, byte-level, digits, metaspace), merges,
// added and special tokens, and byte fallback where the file asks for it.
class Tokenizer
{
public:
    static std::unique_ptr<Tokenizer> fromFile(const std::string &path);                  // throws Error
    static std::unique_ptr<Tokenizer> fromJson(const std::string &json, const std::string &label);
    ~Tokenizer();

    struct Encoding
    {
        enum class Stop { Done, TooLong, Cancelled };
        std::vector<int> ids; // all of them when Done, else the ones made so far
        Stop stop = Stop::Done;
    };

    // What the normalisers and pre-tokenisers may make of a text: at most this
    // many times its bytes plus kGrowthSlackBytes, counted as it grows.
    static constexpr std::size_t kMaxGrowth = 32;
    static constexpr std::size_t kGrowthSlackBytes = 4096;

    // Special tokens written in the text (such as <|im_start|>) become their ids.
    // Both forms throw TokenizerError past the growth bound.
    std::vector<int> encode(const std::string &text) const;
    // Stops once the ids pass `maxTokens`, or when `cancel` is set (polled
    // while added tokens are matched, between steps and words, and while a
    // long word is merged).
    Encoding encode(const std::string &text, std::size_t maxTokens, const std::atomic<bool> *cancel = nullptr) const;
    std::string decode(const std::vector<int> &ids, bool skipSpecial = false) const;
    // The raw bytes of one token (for streaming: join, then cut at whole characters).
    std::string tokenBytes(int id) const;

    int vocabSize() const { return int(m_pieces.size()); }
    int idOf(const std::string &token) const; // -1 when unknown
    bool isSpecial(int id) const;

    // The pre-tokeniser pattern's pieces of `text` (for tests).
    static std::vector<std::string> splitQwen(const std::string &text);
    static std::vector<std::string> splitGpt2(const std::string &text);
    // Digits apart from the rest: each on its own, or each run of them.
    static std::vector<std::string> splitDigits(const std::string &text, bool individually);

private:
    Tokenizer() = default;
    struct Impl;
    struct Budget;
    Encoding::Stop encodeChunk(const std::string &text, std::vector<int> &out, std::size_t maxTokens,
                               const std::atomic<bool> *cancel, Budget &budget) const;
    // False when cancelled.
    bool bpe(const std::string &word, std::vector<int> &out, const std::atomic<bool> *cancel) const;

    std::vector<std::string> m_pieces;                 // id → token string
    std::unordered_map<std::string, int> m_vocab;
    std::unordered_map<std::uint64_t, std::pair<int, int>> m_merges; // pair → (rank, merged id)
    struct Added { std::string content; int id; bool special; bool lstrip, rstrip, normalized; };
    // The longest added token at byte `at` of `text`, or nullptr; `steps`
    // counts the bytes looked at.
    const Added *addedAt(const std::string &text, std::size_t at, std::size_t &steps) const;

    std::vector<Added> m_added; // in byte order of their contents
    bool m_addedFirst[256] = {}; // bytes an added token begins with
    std::vector<bool> m_special;
    std::unique_ptr<Impl> m_impl;
    mutable std::unordered_map<std::string, std::vector<int>> m_cache;
};

} // namespace dunmar::nn
