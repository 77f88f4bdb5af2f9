#include "FixtureWhisper.h"

#include "SafeTensorsWriter.h"
#include "TinyTokenizer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace dunmar::nn::test {

namespace {

constexpr int kMels = 128;
constexpr int kSourcePositions = 1500; // 30 s windows
constexpr int kTargetPositions = 448;
constexpr int kTimestamps = 1501;      // <|0.00|> … <|30.00|>
constexpr float kEmbed = 8;            // a chain token's embedding
constexpr float kGain = 10;            // how far a unit moves the state to its next token
constexpr float kUnitOut = 12;         // a unit's activation on its own token

const char *const kSpecials[] = {"<|endoftext|>", "<|startoftranscript|>", "<|en|>", "<|ru|>", "<|translate|>",
                                 "<|transcribe|>", "<|startoflm|>", "<|startofprev|>", "<|nospeech|>",
                                 "<|notimestamps|>"};
enum Special { kEnd, kStart, kEn, kRu, kTranslate, kTranscribe, kStartOfLm, kPrev, kNoSpeech, kNoTimestamps, kSpecialCount };

// The sentence as byte strings, one or two per word (leading space included),
// no string twice, so that each token has one successor.
std::vector<std::string> spell(const std::string &sentence)
{
    std::vector<std::string> pieces;
    std::set<std::string> used;
    std::size_t at = 0;
    while (at < sentence.size()) {
        const std::size_t end = std::min(sentence.find(' ', at), sentence.size());
        if (end > at) {
            const std::string word = " " + sentence.substr(at, end - at);
            if (!used.count(word)) {
                pieces.push_back(word);
                used.insert(word);
            } else {
                bool spelt = false;
                for (std::size_t k = 1; k < word.size() && !spelt; ++k) {
                    const std::string a = word.substr(0, k), b = word.substr(k);
                    if (a != b && !used.count(a) && !used.count(b)) {
                        pieces.push_back(a);
                        pieces.push_back(b);
                        used.insert(a);
                        used.insert(b);
                        spelt = true;
                    }
                }
                if (!spelt)
                    throw std::invalid_argument("the fixture cannot spell \"" + word + "\" once more");
            }
        }
        at = end + 1;
    }
    if (pieces.empty())
        throw std::invalid_argument("the fixture sentence is empty");
    return pieces;
}

QString byteString(const std::string &bytes)
{
    QString out;
    for (unsigned char c : bytes)
        out += byteChar(c);
    return out;
}

std::vector<std::uint8_t> halves(const std::vector<float> &values)
{
    std::vector<std::uint8_t> bytes(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const _Float16 h = static_cast<_Float16>(values[i]);
        std::memcpy(bytes.data() + 2 * i, &h, 2);
    }
    return bytes;
}

QJsonObject special(int id, const QString &content)
{
    return {{"id", id}, {"content", content}, {"single_word", false}, {"lstrip", false}, {"rstrip", false},
            {"normalized", false}, {"special", true}};
}

} // namespace

void writeFixtureWhisper(const std::string &folder, const std::string &sentence)
{
    const std::vector<std::string> pieces = spell(sentence);

    // Token ids: the 256 byte characters, the sentence's longer pieces, the
    // special tokens, the timestamps.
    std::map<std::string, int> pieceIds;
    QJsonObject vocab;
    for (int b = 0; b < 256; ++b)
        vocab.insert(byteChar(b), b);
    int next = 256;
    std::vector<int> chain; // the sentence's tokens in order
    for (const std::string &p : pieces) {
        if (p.size() == 1) {
            chain.push_back(static_cast<unsigned char>(p[0]));
            continue;
        }
        if (!pieceIds.count(p)) {
            pieceIds[p] = next;
            vocab.insert(byteString(p), next++);
        }
        chain.push_back(pieceIds[p]);
    }
    const int specialBase = next;
    const auto sp = [&](Special s) { return specialBase + int(s); };
    const int timeBase = specialBase + kSpecialCount;
    const int vocabSize = timeBase + kTimestamps;

    QJsonArray added;
    for (int i = 0; i < kSpecialCount; ++i)
        added.append(special(specialBase + i, QString::fromLatin1(kSpecials[i])));
    for (int i = 0; i < kTimestamps; ++i)
        added.append(special(timeBase + i, QString::asprintf("<|%.2f|>", i * 0.02)));
    const QJsonObject byteLevel{{"type", "ByteLevel"}, {"add_prefix_space", false}, {"trim_offsets", true},
                                {"use_regex", true}};
    const QJsonObject model{{"type", "BPE"}, {"vocab", vocab}, {"merges", QJsonArray()}, {"byte_fallback", false},
                            {"unk_token", QJsonValue()}};
    const QJsonObject tokenizer{{"version", "1.0"}, {"added_tokens", added}, {"normalizer", QJsonValue()},
                                {"pre_tokenizer", byteLevel}, {"decoder", byteLevel}, {"model", model}};

    // One dimension per token of the chain and for each source token, plus
    // "a time" and the ramp that makes later times score higher.
    const int chainLength = int(chain.size());
    int dims = 0;
    const int dTime = dims++, dRamp = dims++, dEnd = dims++, dFirstTime = dims++, dTranscribe = dims++,
              dTranslate = dims++, dNoTimestamps = dims++;
    std::vector<int> dWord;
    for (int i = 0; i < chainLength; ++i)
        dWord.push_back(dims++);
    const int width = std::max(32, (dims + 7) / 8 * 8);

    std::vector<float> embed(std::size_t(vocabSize) * std::size_t(width), 0.0f);
    const auto setEmbed = [&](int token, int dim, float v) { embed[std::size_t(token) * std::size_t(width) + std::size_t(dim)] = v; };
    for (int i = 0; i < chainLength; ++i)
        setEmbed(chain[std::size_t(i)], dWord[std::size_t(i)], kEmbed);
    setEmbed(sp(kEnd), dEnd, kEmbed);
    setEmbed(sp(kTranscribe), dTranscribe, kEmbed);
    setEmbed(sp(kTranslate), dTranslate, kEmbed);
    setEmbed(sp(kNoTimestamps), dNoTimestamps, kEmbed);
    setEmbed(timeBase, dFirstTime, kEmbed);
    for (int j = 1; j < kTimestamps; ++j) {
        setEmbed(timeBase + j, dTime, kEmbed);
        setEmbed(timeBase + j, dRamp, float(j)); // whole numbers up to 1500: exact in fp16
    }

    // The feed-forward units: each fires on its tokens (the layer-normed
    // embedding reads about √(width − 1) on the token's own dimension) and
    // writes where the next token points.
    struct Unit { std::vector<int> from; std::vector<std::pair<int, float>> to; };
    std::vector<Unit> units;
    units.push_back({{dTranscribe, dTranslate}, {{dFirstTime, kGain}}});
    units.push_back({{dFirstTime, dNoTimestamps}, {{dWord[0], kGain}}});
    for (int i = 0; i + 1 < chainLength; ++i)
        units.push_back({{dWord[std::size_t(i)]}, {{dWord[std::size_t(i + 1)], kGain}}});
    // After the last word a time, the latest allowed (the ramp), else the end.
    units.push_back({{dWord.back()}, {{dTime, kGain}, {dRamp, kGain}, {dEnd, kGain / 2}}});
    // After any later time the end; the ramp turned down so no time follows.
    units.push_back({{dTime, dRamp}, {{dEnd, 2000}, {dRamp, -1000}}});
    const int ffn = int(units.size());
    const float threshold = 0.5f * std::sqrt(float(width - 1));
    const float sharp = kUnitOut / threshold;
    std::vector<float> fc1(std::size_t(ffn) * std::size_t(width), 0.0f), fc1b(std::size_t(ffn), -sharp * threshold);
    std::vector<float> fc2(std::size_t(width) * std::size_t(ffn), 0.0f);
    for (int u = 0; u < ffn; ++u) {
        for (int d : units[std::size_t(u)].from)
            fc1[std::size_t(u) * std::size_t(width) + std::size_t(d)] = sharp;
        for (const auto &[d, v] : units[std::size_t(u)].to)
            fc2[std::size_t(d) * std::size_t(ffn) + std::size_t(u)] = v;
    }

    SafeTensorsWriter w;
    const auto put = [&](const std::string &name, std::vector<std::int64_t> shape, const std::vector<float> &values) {
        w.add(name, DType::F16, std::move(shape), halves(values));
    };
    const auto zeros = [&](const std::string &name, std::vector<std::int64_t> shape) {
        std::int64_t n = 1;
        for (auto s : shape)
            n *= s;
        put(name, std::move(shape), std::vector<float>(std::size_t(n), 0.0f));
    };
    const std::int64_t d = width;
    const auto norm = [&](const std::string &name) {
        put(name + ".weight", {d}, std::vector<float>(std::size_t(d), 1.0f));
        zeros(name + ".bias", {d});
    };
    const auto attention = [&](const std::string &p) {
        zeros(p + ".q_proj.weight", {d, d});
        zeros(p + ".q_proj.bias", {d});
        zeros(p + ".k_proj.weight", {d, d});
        zeros(p + ".v_proj.weight", {d, d});
        zeros(p + ".v_proj.bias", {d});
        zeros(p + ".out_proj.weight", {d, d});
        zeros(p + ".out_proj.bias", {d});
    };
    zeros("model.encoder.conv1.weight", {d, kMels, 3});
    zeros("model.encoder.conv1.bias", {d});
    zeros("model.encoder.conv2.weight", {d, d, 3});
    zeros("model.encoder.conv2.bias", {d});
    zeros("model.encoder.embed_positions.weight", {kSourcePositions, d});
    attention("model.encoder.layers.0.self_attn");
    norm("model.encoder.layers.0.self_attn_layer_norm");
    zeros("model.encoder.layers.0.fc1.weight", {1, d});
    zeros("model.encoder.layers.0.fc1.bias", {1});
    zeros("model.encoder.layers.0.fc2.weight", {d, 1});
    zeros("model.encoder.layers.0.fc2.bias", {d});
    norm("model.encoder.layers.0.final_layer_norm");
    norm("model.encoder.layer_norm");
    put("model.decoder.embed_tokens.weight", {vocabSize, d}, embed);
    zeros("model.decoder.embed_positions.weight", {kTargetPositions, d});
    attention("model.decoder.layers.0.self_attn");
    norm("model.decoder.layers.0.self_attn_layer_norm");
    attention("model.decoder.layers.0.encoder_attn");
    norm("model.decoder.layers.0.encoder_attn_layer_norm");
    put("model.decoder.layers.0.fc1.weight", {ffn, d}, fc1);
    put("model.decoder.layers.0.fc1.bias", {ffn}, fc1b);
    put("model.decoder.layers.0.fc2.weight", {d, ffn}, fc2);
    zeros("model.decoder.layers.0.fc2.bias", {d});
    norm("model.decoder.layers.0.final_layer_norm");
    norm("model.decoder.layer_norm");

    const QJsonObject config{{"model_type", "whisper"}, {"num_mel_bins", kMels}, {"d_model", width},
                             {"encoder_layers", 1}, {"encoder_attention_heads", 1}, {"encoder_ffn_dim", 1},
                             {"decoder_layers", 1}, {"decoder_attention_heads", 1}, {"decoder_ffn_dim", ffn},
                             {"vocab_size", vocabSize}, {"max_source_positions", kSourcePositions},
                             {"max_target_positions", kTargetPositions}, {"decoder_start_token_id", sp(kStart)},
                             {"eos_token_id", sp(kEnd)}, {"activation_function", "gelu"},
                             {"torch_dtype", "float16"}};

    if (!QDir().mkpath(QString::fromStdString(folder)))
        throw std::runtime_error("cannot make " + folder);
    w.write(folder + "/model.safetensors");
    std::ofstream(folder + "/config.json") << QJsonDocument(config).toJson(QJsonDocument::Compact).toStdString();
    std::ofstream(folder + "/tokenizer.json") << QJsonDocument(tokenizer).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace dunmar::nn::test
