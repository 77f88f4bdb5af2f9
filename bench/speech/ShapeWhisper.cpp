#include "ShapeWhisper.h"

#include "TinyTokenizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using dunmar::nn::test::byteChar;

namespace dunmar::speech::bench {

namespace {

// Ids 0–255 the bytes, 256–50 256 words of letters with a leading space, then
// <|endoftext|>, <|startoftranscript|>, 100 languages (en first, ru fifth),
// the task and control tokens and 1 501 times <|0.00|> … <|30.00|>.
void writeShapeTokenizer(const fs::path &dir)
{
    QJsonObject vocab;
    for (int b = 0; b < 256; ++b)
        vocab.insert(byteChar(b), b);
    const QString space = byteChar(' ');
    for (int id = 256; id < 50257; ++id) {
        QString word = space;
        for (int v = id - 256; ; v /= 26) {
            word += QChar(u'a' + v % 26);
            if (v < 26)
                break;
        }
        vocab.insert(word, id);
    }
    QJsonArray specials;
    int id = 50257;
    const auto special = [&](const QString &content) {
        specials.append(QJsonObject{{"id", id++}, {"content", content}, {"single_word", false}, {"lstrip", false},
                                    {"rstrip", false}, {"normalized", false}, {"special", true}});
    };
    special("<|endoftext|>");
    special("<|startoftranscript|>");
    const char *first[] = {"en", "zh", "de", "es", "ru"};
    for (int l = 0; l < 100; ++l)
        special(l < 5 ? QString("<|%1|>").arg(first[l]) : QString("<|l%1|>").arg(l));
    for (const char *name : {"<|translate|>", "<|transcribe|>", "<|startoflm|>", "<|startofprev|>", "<|nospeech|>", "<|notimestamps|>"})
        special(QString::fromLatin1(name));
    for (int t = 0; t <= 1500; ++t)
        special(QString::asprintf("<|%.2f|>", t * 0.02));
    const QJsonObject byteLevel{{"type", "ByteLevel"}, {"add_prefix_space", false}, {"trim_offsets", true}, {"use_regex", true}};
    const QJsonObject model{{"type", "BPE"}, {"vocab", vocab}, {"merges", QJsonArray()}, {"byte_fallback", false},
                            {"unk_token", QJsonValue()}};
    const QJsonObject root{{"version", "1.0"}, {"added_tokens", specials}, {"normalizer", QJsonValue()},
                           {"pre_tokenizer", byteLevel}, {"decoder", byteLevel}, {"model", model}};
    std::ofstream(dir / "tokenizer.json") << QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// Multiply-adds × 2 of the encoder on one window: the two convolutions, the
// projections and products of attention, and the feed-forward layers.
double encoderFlops(const Shape &s)
{
    const double t = s.source, d = s.d;
    double f = 2.0 * (2 * t) * (s.mels * 3) * d + 2.0 * t * (3 * d) * d;
    f += s.encoderLayers * (2.0 * t * d * d * 4 + 2.0 * 2 * t * t * d + 2.0 * 2 * t * d * s.ffn);
    return f;
}

fs::path writeShapeModel(const Shape &s)
{
    const char *env = std::getenv("WHISPER_BENCH_DIR");
    const fs::path dir = fs::path(env ? env : fs::temp_directory_path().string()) / ("dunmar-whisper-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeShapeTokenizer(dir);
    struct Entry { std::string name; std::vector<std::int64_t> shape; bool norm; };
    std::vector<Entry> entries;
    const auto add = [&](const std::string &n, std::vector<std::int64_t> shape, bool norm = false) { entries.push_back({n, shape, norm}); };
    const std::int64_t d = s.d;
    const auto linear = [&](const std::string &n, std::int64_t out, std::int64_t in, bool bias) {
        add(n + ".weight", {out, in});
        if (bias)
            add(n + ".bias", {out});
    };
    const auto norm = [&](const std::string &n) { add(n + ".weight", {d}, true); add(n + ".bias", {d}); };
    const auto attention = [&](const std::string &p) {
        linear(p + ".q_proj", d, d, true); linear(p + ".k_proj", d, d, false);
        linear(p + ".v_proj", d, d, true); linear(p + ".out_proj", d, d, true);
    };
    add("model.encoder.conv1.weight", {d, s.mels, 3}); add("model.encoder.conv1.bias", {d});
    add("model.encoder.conv2.weight", {d, d, 3}); add("model.encoder.conv2.bias", {d});
    add("model.encoder.embed_positions.weight", {s.source, d});
    for (int i = 0; i < s.encoderLayers; ++i) {
        const std::string p = "model.encoder.layers." + std::to_string(i) + ".";
        attention(p + "self_attn"); norm(p + "self_attn_layer_norm");
        linear(p + "fc1", s.ffn, d, true); linear(p + "fc2", d, s.ffn, true); norm(p + "final_layer_norm");
    }
    norm("model.encoder.layer_norm");
    add("model.decoder.embed_tokens.weight", {s.vocab, d});
    add("model.decoder.embed_positions.weight", {s.target, d});
    for (int i = 0; i < s.decoderLayers; ++i) {
        const std::string p = "model.decoder.layers." + std::to_string(i) + ".";
        attention(p + "self_attn"); norm(p + "self_attn_layer_norm");
        attention(p + "encoder_attn"); norm(p + "encoder_attn_layer_norm");
        linear(p + "fc1", s.ffn, d, true); linear(p + "fc2", d, s.ffn, true); norm(p + "final_layer_norm");
    }
    norm("model.decoder.layer_norm");

    std::string header = "{";
    std::size_t offset = 0;
    for (const auto &e : entries) {
        std::int64_t n = 1;
        for (auto x : e.shape)
            n *= x;
        std::string shape;
        for (auto x : e.shape)
            shape += (shape.empty() ? "" : ",") + std::to_string(x);
        header += (header.size() > 1 ? "," : "") + std::string("\"") + e.name + "\":{\"dtype\":\"F16\",\"shape\":[" + shape
                  + "],\"data_offsets\":[" + std::to_string(offset) + "," + std::to_string(offset + std::size_t(n) * 2) + "]}";
        offset += std::size_t(n) * 2;
    }
    header += "}";
    while (header.size() % 8)
        header += ' ';
    std::ofstream out(dir / "model.safetensors", std::ios::binary);
    const std::uint64_t length = header.size();
    out.write(reinterpret_cast<const char *>(&length), 8);
    out << header;
    // Small random values (fp16 of ±0.02), from one block repeated; norms at 1.
    std::mt19937 rng(1);
    std::normal_distribution<float> normal(0.0f, 0.02f);
    std::vector<std::uint16_t> block(1 << 20);
    for (auto &h : block) {
        const _Float16 v = static_cast<_Float16>(normal(rng));
        std::memcpy(&h, &v, 2);
    }
    std::vector<std::uint16_t> ones(static_cast<std::size_t>(d));
    const _Float16 one = 1;
    for (auto &h : ones)
        std::memcpy(&h, &one, 2);
    for (const auto &e : entries) {
        std::int64_t n = 1;
        for (auto x : e.shape)
            n *= x;
        if (e.norm) {
            out.write(reinterpret_cast<const char *>(ones.data()), std::streamsize(n * 2));
            continue;
        }
        std::size_t at = std::size_t(rng() % block.size());
        for (std::int64_t left = n; left > 0;) {
            const std::size_t take = std::min<std::size_t>(std::size_t(left), block.size() - at);
            out.write(reinterpret_cast<const char *>(block.data() + at), std::streamsize(take * 2));
            left -= std::int64_t(take);
            at = 0;
        }
    }
    std::ofstream(dir / "config.json")
        << "{\"model_type\":\"whisper\",\"num_mel_bins\":" << s.mels << ",\"d_model\":" << s.d
        << ",\"encoder_layers\":" << s.encoderLayers << ",\"encoder_attention_heads\":" << s.heads
        << ",\"encoder_ffn_dim\":" << s.ffn << ",\"decoder_layers\":" << s.decoderLayers
        << ",\"decoder_attention_heads\":" << s.heads << ",\"decoder_ffn_dim\":" << s.ffn << ",\"vocab_size\":" << s.vocab
        << ",\"max_source_positions\":" << s.source << ",\"max_target_positions\":" << s.target
        << ",\"decoder_start_token_id\":50258,\"eos_token_id\":50257,\"activation_function\":\"gelu\"}";
    // Six heads of the last two layers give the word times.
    std::ofstream(dir / "generation_config.json") << "{\"alignment_heads\":[[2,4],[2,11],[3,3],[3,6],[3,11],[3,14]]}";
    return dir;
}


} // namespace dunmar::speech::bench
