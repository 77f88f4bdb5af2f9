#include "TinyModel.h"

#include "SafeTensorsWriter.h"

#include <cmath>
#include <fstream>
#include <random>

namespace dunmar::nn::test {

namespace {

class Generator
{
public:
    explicit Generator(const TinySpec &spec) : m_spec(spec), m_rng(spec.seed) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }

    // A stacked [count, rows, cols] (count 0: [rows, cols]) quantised matrix.
    void quantised(SafeTensorsWriter &w, const std::string &prefix, int rows, int cols, int count = 0, int bits = 4,
                   float gain = 1)
    {
        const int n = std::max(count, 1);
        if (m_spec.published) {
            const float spread = 1.7f / std::sqrt(float(cols)) * gain;
            std::vector<float> v(std::size_t(n) * std::size_t(rows) * std::size_t(cols));
            for (auto &x : v)
                x = uniform(-spread, spread);
            std::vector<std::int64_t> shape{rows, cols};
            if (count > 0)
                shape.insert(shape.begin(), count);
            w.addBf16(prefix + ".weight", shape, v);
            return;
        }
        const int gs = m_spec.groupSize;
        const int wordsPerRow = cols * bits / 32;
        std::vector<std::uint32_t> words(std::size_t(n) * std::size_t(rows) * std::size_t(wordsPerRow), 0);
        std::vector<float> scales, biases;
        const float spread = 1.f / std::sqrt(float(cols)) / float((1 << bits) - 1) * 3.4f * gain;
        for (int m = 0; m < n; ++m) {
            for (int r = 0; r < rows; ++r) {
                std::uint32_t *row = &words[(std::size_t(m) * std::size_t(rows) + std::size_t(r)) * std::size_t(wordsPerRow)];
                for (int j = 0; j < cols; ++j) {
                    const std::uint32_t q = m_rng() & ((1u << bits) - 1);
                    const std::size_t bit = std::size_t(j) * std::size_t(bits);
                    row[bit / 32] |= q << (bit % 32);
                }
                for (int g = 0; g < cols / gs; ++g) {
                    const float s = spread * uniform(0.5f, 1.5f);
                    scales.push_back(s);
                    biases.push_back(-s * float((1 << bits) - 1) / 2 + uniform(-0.5f, 0.5f) * s);
                }
            }
        }
        std::vector<std::int64_t> lead;
        if (count > 0)
            lead.push_back(count);
        auto shape = [&](std::int64_t last) {
            auto s = lead;
            s.push_back(rows);
            s.push_back(last);
            return s;
        };
        w.addU32(prefix + ".weight", shape(wordsPerRow), words);
        w.addBf16(prefix + ".scales", shape(cols / gs), scales);
        w.addBf16(prefix + ".biases", shape(cols / gs), biases);
    }

    // A [rows, cols] bf16 matrix of the quantised ones' spread.
    void dense(SafeTensorsWriter &w, const std::string &name, int rows, int cols)
    {
        const float spread = 1.7f / std::sqrt(float(cols));
        std::vector<float> v(std::size_t(rows) * std::size_t(cols));
        for (auto &x : v)
            x = uniform(-spread, spread);
        w.addBf16(name, {rows, cols}, v);
    }

    // The embeddings or the head: quantised, or bf16 with floatEmbeddings.
    void table(SafeTensorsWriter &w, const std::string &prefix, int rows, int cols)
    {
        if (m_spec.floatEmbeddings || m_spec.published)
            dense(w, prefix + ".weight", rows, cols);
        else
            quantised(w, prefix, rows, cols);
    }

    void norm(SafeTensorsWriter &w, const std::string &name, int n)
    {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (auto &x : v)
            x = uniform(0.8f, 1.2f);
        w.addBf16(name, {n}, v);
    }

private:
    const TinySpec &m_spec;
    std::mt19937 m_rng;
};

} // namespace

std::string configJson(const TinySpec &s)
{
    std::string j = "{";
    auto add = [&](const std::string &k, const std::string &v) { j += (j.size() > 1 ? "," : "") + ("\"" + k + "\":" + v); };
    const char *type = s.family == Family::Qwen3 ? "qwen3" : s.family == Family::Qwen3Moe ? "qwen3_moe" : "llama";
    const char *arch = s.family == Family::Qwen3 ? "Qwen3ForCausalLM" : s.family == Family::Qwen3Moe ? "Qwen3MoeForCausalLM" : "LlamaForCausalLM";
    add("architectures", std::string("[\"") + arch + "\"]");
    add("model_type", std::string("\"") + type + "\"");
    add("hidden_size", std::to_string(s.hidden));
    add("intermediate_size", std::to_string(s.intermediate));
    add("num_hidden_layers", std::to_string(s.layers));
    add("num_attention_heads", std::to_string(s.heads));
    add("num_key_value_heads", std::to_string(s.kvHeads));
    add("head_dim", std::to_string(s.headDim));
    add("vocab_size", std::to_string(s.vocab));
    add("rms_norm_eps", "1e-06");
    add("rope_theta", std::to_string(s.ropeTheta));
    add("tie_word_embeddings", s.tied ? "true" : "false");
    add("max_position_embeddings", std::to_string(s.maxPositions));
    add("eos_token_id", "[2, 3]");
    add("bos_token_id", "1");
    if (!s.ropeScaling.empty())
        add("rope_scaling", s.ropeScaling);
    if (s.family == Family::Qwen3Moe) {
        add("num_experts", std::to_string(s.experts));
        add("num_experts_per_tok", std::to_string(s.expertsPerToken));
        add("moe_intermediate_size", std::to_string(s.moeIntermediate));
        add("norm_topk_prob", "true");
        add("decoder_sparse_step", "1");
        add("mlp_only_layers", "[]");
    }
    std::string q = "{\"group_size\":" + std::to_string(s.groupSize) + ",\"bits\":4";
    if (s.family == Family::Qwen3Moe && s.routerBits != 4)
        for (int l = 0; l < s.layers; ++l)
            q += ",\"model.layers." + std::to_string(l) + ".mlp.gate\":{\"group_size\":" + std::to_string(s.groupSize)
                 + ",\"bits\":" + std::to_string(s.routerBits) + "}";
    if (!s.published)
        add("quantization", q + "}");
    return j + "}";
}

void writeTinyModel(const std::string &folder, const TinySpec &s)
{
    std::ofstream(folder + "/config.json") << configJson(s);
    Generator gen(s);
    SafeTensorsWriter first, second;
    const int q = s.heads * s.headDim, kv = s.kvHeads * s.headDim;
    gen.table(first, "model.embed_tokens", s.vocab, s.hidden);
    for (int l = 0; l < s.layers; ++l) {
        SafeTensorsWriter &w = (s.sharded && l >= s.layers / 2) ? second : first;
        const std::string p = "model.layers." + std::to_string(l) + ".";
        gen.norm(w, p + "input_layernorm.weight", s.hidden);
        gen.norm(w, p + "post_attention_layernorm.weight", s.hidden);
        gen.quantised(w, p + "self_attn.q_proj", q, s.hidden);
        gen.quantised(w, p + "self_attn.k_proj", kv, s.hidden);
        gen.quantised(w, p + "self_attn.v_proj", kv, s.hidden);
        gen.quantised(w, p + "self_attn.o_proj", s.hidden, q);
        if (s.family != Family::Llama) {
            gen.norm(w, p + "self_attn.q_norm.weight", s.headDim);
            gen.norm(w, p + "self_attn.k_norm.weight", s.headDim);
        }
        if (s.family == Family::Qwen3Moe) {
            gen.quantised(w, p + "mlp.gate", s.experts, s.hidden, 0, s.routerBits);
            gen.quantised(w, p + "mlp.switch_mlp.gate_proj", s.moeIntermediate, s.hidden, s.experts);
            gen.quantised(w, p + "mlp.switch_mlp.up_proj", s.moeIntermediate, s.hidden, s.experts);
            gen.quantised(w, p + "mlp.switch_mlp.down_proj", s.hidden, s.moeIntermediate, s.experts);
        } else {
            gen.quantised(w, p + "mlp.gate_proj", s.intermediate, s.hidden);
            gen.quantised(w, p + "mlp.up_proj", s.intermediate, s.hidden);
            gen.quantised(w, p + "mlp.down_proj", s.hidden, s.intermediate);
        }
    }
    SafeTensorsWriter &last = s.sharded ? second : first;
    gen.norm(last, "model.norm.weight", s.hidden);
    if (!s.tied)
        gen.table(last, "lm_head", s.vocab, s.hidden);
    if (!s.sharded) {
        first.write(folder + "/model.safetensors");
        return;
    }
    first.write(folder + "/model-00001-of-00002.safetensors");
    second.write(folder + "/model-00002-of-00002.safetensors");
    std::string index = "{\"metadata\":{},\"weight_map\":{";
    bool comma = false;
    for (auto [w, file] : {std::pair{&first, "model-00001-of-00002.safetensors"}, std::pair{&second, "model-00002-of-00002.safetensors"}}) {
        const std::string header = w->header();
        // Tensor names are the keys at depth one of the header.
        std::size_t pos = 0;
        int depth = 0;
        for (std::size_t i = 0; i < header.size(); ++i) {
            const char c = header[i];
            if (c == '{') ++depth;
            else if (c == '}') --depth;
            else if (c == '"' && depth == 1) {
                pos = header.find('"', i + 1);
                const std::string name = header.substr(i + 1, pos - i - 1);
                if (name != "__metadata__") {
                    index += std::string(comma ? "," : "") + "\"" + name + "\":\"" + file + "\"";
                    comma = true;
                }
                i = pos;
            }
        }
    }
    std::ofstream(folder + "/model.safetensors.index.json") << index << "}}";
}

std::vector<TinyFamilyCase> tinyFamilies()
{
    TinySpec qwen;
    qwen.seed = 11;
    TinySpec llama;
    llama.family = Family::Llama;
    llama.tied = false;
    llama.ropeTheta = 500000;
    llama.ropeScaling = R"({"rope_type":"llama3","factor":8.0,"low_freq_factor":1.0,"high_freq_factor":4.0,"original_max_position_embeddings":64})";
    llama.sharded = true;
    llama.layers = 3;
    llama.seed = 12;
    TinySpec moe;
    moe.family = Family::Qwen3Moe;
    moe.tied = false;
    moe.experts = 8;
    moe.expertsPerToken = 2;
    moe.moeIntermediate = 64;
    moe.intermediate = 0;
    moe.routerBits = 8;
    moe.seed = 13;
    return {{"qwen3", qwen}, {"llama", llama}, {"qwen3_moe", moe}};
}

} // namespace dunmar::nn::test
