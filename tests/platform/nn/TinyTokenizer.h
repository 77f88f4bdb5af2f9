#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace dunmar::nn::test {

// The byte-level alphabet: printable bytes stand for themselves, the others
// take the code points from 256 on, in byte order.
QString byteChar(int b);

// A byte-level BPE tokeniser in the published layout, small enough to work out
// by hand: ids 0–255 are the 256 byte characters in byte order, then merges
// (ids 256…), then the added tokens <|endoftext|>, <|im_start|>, <|im_end|>.
// Merges in rank order: "Ġ t" → 256 ("Ġt"), "h e" → 257, "Ġt he" → 258 ("Ġthe"),
// "Ð ¿" → 259 ("п" in UTF-8), "Ð ¸" → 260 ("и").
std::string tinyTokenizerJson();
constexpr int kTinyEndOfText = 300, kTinyImStart = 301, kTinyImEnd = 302;

// The same layout with other merges, in rank order (a, b and a + b in byte
// characters): a merged piece not yet in the vocabulary takes the next id from
// 256 on; the added tokens follow the vocabulary.
std::string byteLevelTokenizerJson(const std::vector<std::pair<QString, QString>> &merges);

// A sentencepiece-style one: metaspace, byte fallback, merges "▁ a" and "▁a b".
std::string tinyMetaspaceTokenizerJson();

// tokenizer_config.json with a ChatML template that knows enable_thinking.
std::string tinyTokenizerConfigJson();

void writeTinyTokenizer(const std::string &folder);

} // namespace dunmar::nn::test
