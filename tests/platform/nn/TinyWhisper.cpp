#include "TinyWhisper.h"

#include "SafeTensorsWriter.h"
#include "TinyTokenizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

namespace dunmar::nn::test {

namespace {

QJsonObject added(int id, const QString &content)
{
    return {{"id", id}, {"content", content}, {"single_word", false}, {"lstrip", false}, {"rstrip", false},
            {"normalized", false}, {"special", true}};
}

} // namespace

std::uint16_t floatToHalf(float v)
{
    const _Float16 h = static_cast<_Float16>(v);
    std::uint16_t out;
    std::memcpy(&out, &h, 2);
    return out;
}

std::string tinyWhisperTokenizerJson()
{
    QJsonObject vocab;
    for (int b = 0; b < 256; ++b)
        vocab.insert(byteChar(b), b);
    const QString G = byteChar(' ');
    vocab.insert(G + "t", 256);
    vocab.insert("he", 257);
    vocab.insert(G + "the", 258);
    const QString d0 = byteChar(0xd0), b4 = byteChar(0xb4);
    vocab.insert(d0 + b4, 259);
    QJsonArray merges{G + " t", "h e", G + "t he", d0 + " " + b4};
    QJsonObject model{{"type", "BPE"}, {"vocab", vocab}, {"merges", merges}, {"byte_fallback", false},
                      {"unk_token", QJsonValue()}};
    QJsonArray specials;
    const char *names[] = {"<|endoftext|>", "<|startoftranscript|>", "<|en|>", "<|ru|>", "<|translate|>",
                           "<|transcribe|>", "<|startoflm|>", "<|startofprev|>", "<|nospeech|>", "<|notimestamps|>"};
    for (int i = 0; i < 10; ++i)
        specials.append(added(kTwEndOfText + i, QString::fromLatin1(names[i])));
    for (int i = 0; i <= 50; ++i)
        specials.append(added(kTwTimeBegin + i, QString::asprintf("<|%.2f|>", i * 0.02)));
    QJsonObject byteLevel{{"type", "ByteLevel"}, {"add_prefix_space", false}, {"trim_offsets", true}, {"use_regex", true}};
    QJsonObject root{{"version", "1.0"}, {"added_tokens", specials}, {"normalizer", QJsonValue()},
                     {"pre_tokenizer", byteLevel}, {"decoder", byteLevel}, {"model", model}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

std::string tinyWhisperConfigJson(const TinyWhisperSpec &s)
{
    QJsonObject o{{"model_type", "whisper"}, {"num_mel_bins", s.mels}, {"d_model", s.width},
                  {"encoder_layers", s.encoderLayers}, {"encoder_attention_heads", s.heads},
                  {"encoder_ffn_dim", s.ffn}, {"decoder_layers", s.decoderLayers},
                  {"decoder_attention_heads", s.heads}, {"decoder_ffn_dim", s.ffn}, {"vocab_size", int(kTwVocab)},
                  {"max_source_positions", s.sourcePositions}, {"max_target_positions", s.targetPositions},
                  {"decoder_start_token_id", int(kTwStart)}, {"eos_token_id", int(kTwEndOfText)},
                  {"activation_function", "gelu"}, {"torch_dtype", "float16"}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

void writeTinyWhisper(const std::string &folder, const TinyWhisperSpec &s)
{
    std::mt19937 rng(s.seed);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    SafeTensorsWriter w;
    const auto add = [&](const std::string &name, std::vector<std::int64_t> shape, float spread, float centre = 0) {
        std::int64_t n = 1;
        for (auto d : shape)
            n *= d;
        std::vector<std::uint8_t> bytes(std::size_t(n) * 2);
        std::vector<float> wide(s.float32 ? std::size_t(n) : 0);
        for (std::int64_t i = 0; i < n; ++i) {
            const std::uint16_t h = floatToHalf(centre + spread * normal(rng));
            bytes[std::size_t(2 * i)] = std::uint8_t(h & 0xff);
            bytes[std::size_t(2 * i + 1)] = std::uint8_t(h >> 8);
            if (s.float32)
                wide[std::size_t(i)] = f16ToFloat(h);
        }
        if (!s.float32) {
            w.add(name, DType::F16, std::move(shape), std::move(bytes));
            return;
        }
        if (name == s.offHalf)
            wide[0] = std::nextafter(wide[0], 1e9f); // no longer an fp16
        w.addF32(name, std::move(shape), wide);
    };
    const std::int64_t d = s.width;
    const auto linear = [&](const std::string &name, std::int64_t out, std::int64_t in, bool bias) {
        add(name + ".weight", {out, in}, s.scale / std::sqrt(float(in) / 16));
        if (bias)
            add(name + ".bias", {out}, 0.05f);
    };
    const auto norm = [&](const std::string &name) {
        add(name + ".weight", {d}, 0.1f, 1.0f);
        add(name + ".bias", {d}, 0.05f);
    };
    add("model.encoder.conv1.weight", {d, s.mels, 3}, 0.1f);
    add("model.encoder.conv1.bias", {d}, 0.05f);
    add("model.encoder.conv2.weight", {d, d, 3}, 0.1f);
    add("model.encoder.conv2.bias", {d}, 0.05f);
    add("model.encoder.embed_positions.weight", {s.sourcePositions, d}, 0.2f);
    const auto attention = [&](const std::string &p) {
        linear(p + ".q_proj", d, d, true);
        linear(p + ".k_proj", d, d, false);
        linear(p + ".v_proj", d, d, true);
        linear(p + ".out_proj", d, d, true);
    };
    for (int i = 0; i < s.encoderLayers; ++i) {
        const std::string p = "model.encoder.layers." + std::to_string(i) + ".";
        attention(p + "self_attn");
        norm(p + "self_attn_layer_norm");
        linear(p + "fc1", s.ffn, d, true);
        linear(p + "fc2", d, s.ffn, true);
        norm(p + "final_layer_norm");
    }
    norm("model.encoder.layer_norm");
    add("model.decoder.embed_tokens.weight", {kTwVocab, d}, 0.5f);
    add("model.decoder.embed_positions.weight", {s.targetPositions, d}, 0.2f);
    for (int i = 0; i < s.decoderLayers; ++i) {
        const std::string p = "model.decoder.layers." + std::to_string(i) + ".";
        attention(p + "self_attn");
        norm(p + "self_attn_layer_norm");
        attention(p + "encoder_attn");
        norm(p + "encoder_attn_layer_norm");
        linear(p + "fc1", s.ffn, d, true);
        linear(p + "fc2", d, s.ffn, true);
        norm(p + "final_layer_norm");
    }
    norm("model.decoder.layer_norm");
    w.write(folder + "/model.safetensors");
    std::ofstream(folder + "/config.json") << tinyWhisperConfigJson(s);
    std::ofstream(folder + "/generation_config.json")
        << "{\"alignment_heads\":[[" << (s.decoderLayers - 1) << ",0],[" << (s.decoderLayers - 1) << ",2]]}";
    std::ofstream(folder + "/tokenizer.json") << tinyWhisperTokenizerJson();
}

} // namespace dunmar::nn::test
