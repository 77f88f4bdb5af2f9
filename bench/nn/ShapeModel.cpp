#include "ShapeModel.h"

#include "platform/nn/SafeTensors.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace dunmar::nn::bench {

namespace {

struct Entry
{
    std::string name;
    const char *dtype;
    std::vector<std::int64_t> shape;
    std::uint64_t bytes;
    enum Fill { Words, Scale, Bias, One } fill;
};

void quantised(std::vector<Entry> &out, const std::string &prefix, std::int64_t rows, std::int64_t cols, std::int64_t count = 0)
{
    auto shape = [&](std::int64_t last) {
        std::vector<std::int64_t> s;
        if (count)
            s.push_back(count);
        s.push_back(rows);
        s.push_back(last);
        return s;
    };
    const std::uint64_t n = std::uint64_t(count ? count : 1) * std::uint64_t(rows);
    out.push_back({prefix + ".weight", "U32", shape(cols / 8), n * std::uint64_t(cols) / 2, Entry::Words});
    out.push_back({prefix + ".scales", "BF16", shape(cols / 64), n * std::uint64_t(cols / 64) * 2, Entry::Scale});
    out.push_back({prefix + ".biases", "BF16", shape(cols / 64), n * std::uint64_t(cols / 64) * 2, Entry::Bias});
}

void norm(std::vector<Entry> &out, const std::string &name, std::int64_t n)
{
    out.push_back({name, "BF16", {n}, std::uint64_t(n) * 2, Entry::One});
}

} // namespace

std::uint64_t writeShapeModel(const std::string &folder, const Shape &s)
{
    const char *type = s.family == Family::Qwen3 ? "qwen3" : s.family == Family::Qwen3Moe ? "qwen3_moe" : "llama";
    {
        std::ofstream c(folder + "/config.json");
        c << "{\"model_type\":\"" << type << "\",\"hidden_size\":" << s.hidden << ",\"intermediate_size\":" << s.intermediate
          << ",\"num_hidden_layers\":" << s.layers << ",\"num_attention_heads\":" << s.heads
          << ",\"num_key_value_heads\":" << s.kvHeads << ",\"head_dim\":" << s.headDim << ",\"vocab_size\":" << s.vocab
          << ",\"rms_norm_eps\":1e-6,\"rope_theta\":" << s.ropeTheta << ",\"tie_word_embeddings\":" << (s.tied ? "true" : "false")
          << ",\"eos_token_id\":[1]";
        if (s.family == Family::Qwen3Moe)
            c << ",\"num_experts\":" << s.experts << ",\"num_experts_per_tok\":" << s.expertsPerToken
              << ",\"moe_intermediate_size\":" << s.moeIntermediate << ",\"norm_topk_prob\":true";
        c << ",\"quantization\":{\"group_size\":64,\"bits\":4}}";
    }
    std::vector<Entry> entries;
    const std::int64_t H = s.hidden, q = std::int64_t(s.heads) * s.headDim, kv = std::int64_t(s.kvHeads) * s.headDim;
    quantised(entries, "model.embed_tokens", s.vocab, H);
    for (int l = 0; l < s.layers; ++l) {
        const std::string p = "model.layers." + std::to_string(l) + ".";
        norm(entries, p + "input_layernorm.weight", H);
        norm(entries, p + "post_attention_layernorm.weight", H);
        quantised(entries, p + "self_attn.q_proj", q, H);
        quantised(entries, p + "self_attn.k_proj", kv, H);
        quantised(entries, p + "self_attn.v_proj", kv, H);
        quantised(entries, p + "self_attn.o_proj", H, q);
        if (s.family != Family::Llama) {
            norm(entries, p + "self_attn.q_norm.weight", s.headDim);
            norm(entries, p + "self_attn.k_norm.weight", s.headDim);
        }
        if (s.family == Family::Qwen3Moe) {
            quantised(entries, p + "mlp.gate", s.experts, H);
            quantised(entries, p + "mlp.switch_mlp.gate_proj", s.moeIntermediate, H, s.experts);
            quantised(entries, p + "mlp.switch_mlp.up_proj", s.moeIntermediate, H, s.experts);
            quantised(entries, p + "mlp.switch_mlp.down_proj", H, s.moeIntermediate, s.experts);
        } else {
            quantised(entries, p + "mlp.gate_proj", s.intermediate, H);
            quantised(entries, p + "mlp.up_proj", s.intermediate, H);
            quantised(entries, p + "mlp.down_proj", H, s.intermediate);
        }
    }
    norm(entries, "model.norm.weight", H);
    if (!s.tied)
        quantised(entries, "lm_head", s.vocab, H);

    std::string header = "{";
    std::uint64_t offset = 0;
    for (const Entry &e : entries) {
        header += (header.size() > 1 ? "," : "") + ("\"" + e.name + "\":{\"dtype\":\"" + e.dtype + "\",\"shape\":[");
        for (std::size_t i = 0; i < e.shape.size(); ++i)
            header += (i ? "," : "") + std::to_string(e.shape[i]);
        header += "],\"data_offsets\":[" + std::to_string(offset) + "," + std::to_string(offset + e.bytes) + "]}";
        offset += e.bytes;
    }
    header += "}";
    while ((header.size() + 8) % 8)
        header += ' ';
    std::FILE *f = std::fopen((folder + "/model.safetensors").c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write into " + folder);
    const std::uint64_t n = header.size();
    std::fwrite(&n, 8, 1, f);
    std::fwrite(header.data(), 1, header.size(), f);
    std::vector<std::uint8_t> buffer(1 << 22);
    std::uint64_t rng = 0x9e3779b97f4a7c15ull;
    for (const Entry &e : entries) {
        for (std::uint64_t done = 0; done < e.bytes;) {
            const std::size_t chunk = std::size_t(std::min<std::uint64_t>(buffer.size(), e.bytes - done));
            if (e.fill == Entry::Words) {
                for (std::size_t i = 0; i + 8 <= chunk; i += 8) {
                    rng ^= rng << 13; rng ^= rng >> 7; rng ^= rng << 17;
                    std::memcpy(&buffer[i], &rng, 8);
                }
            } else {
                const float v = e.fill == Entry::Scale ? 0.002f : e.fill == Entry::Bias ? -0.015f : 1.f;
                const std::uint16_t b = floatToBf16(v);
                for (std::size_t i = 0; i + 2 <= chunk; i += 2)
                    std::memcpy(&buffer[i], &b, 2);
            }
            std::fwrite(buffer.data(), 1, chunk, f);
            done += chunk;
        }
    }
    const bool ok = std::fflush(f) == 0;
    std::fclose(f);
    if (!ok)
        throw std::runtime_error("cannot write the weights into " + folder + " (disk full?)");
    return 8 + n + offset;
}

} // namespace dunmar::nn::bench
