#include "FuzzTargets.h"

#include "platform/nn/Error.h"
#include "platform/nn/Tokenizer.h"

#include <string>

namespace dunmar::fuzz {

namespace {

// Special tokens, Cyrillic, digits, an emoji, line breaks and broken UTF-8.
const char *const kTexts[] = {
    "",
    "<|im_start|>user\nab abc пр\n<|im_end|>",
    "  ab\t\r\n\n12345 ,.;!? \xF0\x9F\x98\x80 <|im_end|><|im_start|>",
    "\xFF\xFE a\xC3 \xE2\x82 \xD0",
};

} // namespace

// A tokenizer.json: a tokeniser that loads gives ids inside its vocabulary,
// decodes any ids it gave, and a token limit only cuts the same ids short.
int tokenizerJson(const std::uint8_t *data, std::size_t size)
{
    std::unique_ptr<nn::Tokenizer> t;
    try {
        t = nn::Tokenizer::fromJson(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
    } catch (const nn::Error &) {
        return 0;
    }
    FUZZ_CHECK(t->vocabSize() > 0);
    for (const char *text : kTexts) {
        const std::vector<int> ids = t->encode(text);
        for (int id : ids) {
            FUZZ_CHECK(id >= 0 && id < t->vocabSize());
            t->tokenBytes(id);
        }
        t->decode(ids);
        t->decode(ids, true);
        const nn::Tokenizer::Encoding cut = t->encode(text, 3);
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
