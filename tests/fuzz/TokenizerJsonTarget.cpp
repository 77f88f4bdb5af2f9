#include "FuzzTargets.h"

#include "platform/nn/Error.h"
#include "platform/nn/Tokenizer.h"

#include <atomic>
#include <optional>
#include <string>

namespace dunmar::fuzz {

namespace {

// Special tokens, Cyrillic, digits, an emoji, line breaks and broken UTF-8.
const char *const kTexts[] = {
    "",
    "<|im_start|>user\nab abc пр\n<|im_end|>",
    "  ab\t\r\n\n12345 ,.;!? \xF0\x9F\x98\x80 <|im_end|><|im_start|>",
    "\xFF\xFE a\xC3 \xE2\x82 \xD0",
    "<a1><a22>x<a333> <a4444<a49><|im_end|>",
};

// Encodes, or refuses past the growth bound with words that say so.
std::optional<nn::Tokenizer::Encoding> encoded(const nn::Tokenizer &t, const char *text, std::size_t limit)
{
    try {
        return t.encode(text, limit);
    } catch (const nn::TokenizerError &e) {
        FUZZ_CHECK(std::string(e.what()).find("times as long") != std::string::npos);
        return std::nullopt;
    }
}

} // namespace

// A tokenizer.json: a tokeniser that loads gives ids inside its vocabulary or
// refuses a text that its steps would grow past the bound, decodes any ids it
// gave, gives none once cancelled, and a token limit only cuts the same ids short.
int tokenizerJson(const std::uint8_t *data, std::size_t size)
{
    std::unique_ptr<nn::Tokenizer> t;
    try {
        t = nn::Tokenizer::fromJson(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
    } catch (const nn::Error &) {
        return 0;
    }
    FUZZ_CHECK(t->vocabSize() > 0);
    const std::atomic<bool> cancel{true};
    for (const char *text : kTexts) {
        const auto whole = encoded(*t, text, std::size_t(-1));
        if (!whole)
            continue;
        FUZZ_CHECK(whole->stop == nn::Tokenizer::Encoding::Stop::Done);
        const std::vector<int> &ids = whole->ids;
        for (int id : ids) {
            FUZZ_CHECK(id >= 0 && id < t->vocabSize());
            t->tokenBytes(id);
        }
        t->decode(ids);
        t->decode(ids, true);
        const nn::Tokenizer::Encoding cancelled = t->encode(text, std::size_t(-1), &cancel);
        FUZZ_CHECK(cancelled.stop == nn::Tokenizer::Encoding::Stop::Cancelled && cancelled.ids.empty());
        const auto cutShort = encoded(*t, text, 3); // a prefix of the work that was within the bound
        FUZZ_CHECK(cutShort.has_value());
        const nn::Tokenizer::Encoding &cut = *cutShort;
        if (cut.stop == nn::Tokenizer::Encoding::Stop::Done) {
            FUZZ_CHECK(cut.ids == ids);
        } else {
            FUZZ_CHECK(cut.stop == nn::Tokenizer::Encoding::Stop::TooLong);
            FUZZ_CHECK(cut.ids.size() > 3 && cut.ids.size() <= ids.size());
            FUZZ_CHECK(std::equal(cut.ids.begin(), cut.ids.end(), ids.begin()));
        }
    }
    // Ids the vocabulary lacks decode to nothing rather than fail.
    t->decode({-1, t->vocabSize(), t->vocabSize() + 1000});
    return 1;
}

} // namespace dunmar::fuzz
