#include "Reference.h"

#include "platform/nn/ModelConfig.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>

namespace dunmar::nn::test {

namespace {

using Matrix = std::vector<float>; // rows × cols, row-major

float readFloat(const Tensor &t, std::size_t i)
{
    std::uint16_t h;
    std::memcpy(&h, t.data + 2 * i, 2);
    return t.dtype == DType::BF16 ? bf16ToFloat(h) : f16ToFloat(h);
}

struct Reader
{
    const TensorStore &store;
    const ModelConfig &config;

    // value = scale × q + bias, q the `bits`-wide field j of the row's 32-bit words.
    Matrix matrix(const std::string &prefix, int rows, int cols, int index = 0)
    {
        const Tensor &w = store.get(prefix + ".weight");
        const Tensor &s = store.get(prefix + ".scales");
        const Tensor &b = store.get(prefix + ".biases");
        const Quantization q = config.quantizationOf(prefix);
        const int words = cols * q.bits / 32, groups = cols / q.groupSize;
        Matrix m(std::size_t(rows) * std::size_t(cols));
        for (int r = 0; r < rows; ++r) {
            const std::size_t row = std::size_t(index) * std::size_t(rows) + std::size_t(r);
            for (int j = 0; j < cols; ++j) {
                std::uint32_t word;
                std::memcpy(&word, w.data + 4 * (row * std::size_t(words) + std::size_t(j * q.bits / 32)), 4);
                const std::uint32_t v = (word >> ((j * q.bits) % 32)) & ((1u << q.bits) - 1);
                const std::size_t g = row * std::size_t(groups) + std::size_t(j / q.groupSize);
                m[std::size_t(r) * std::size_t(cols) + std::size_t(j)] = readFloat(s, g) * float(v) + readFloat(b, g);
            }
        }
        return m;
    }

    std::vector<float> vector(const std::string &name)
    {
        const Tensor &t = store.get(name);
        std::vector<float> v(std::size_t(t.elements()));
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = readFloat(t, i);
        return v;
    }
};

std::vector<float> apply(const Matrix &m, int rows, int cols, const std::vector<float> &x)
{
    std::vector<float> y(std::size_t(rows), 0.f);
    for (int r = 0; r < rows; ++r) {
        double s = 0;
        for (int c = 0; c < cols; ++c)
            s += double(m[std::size_t(r) * std::size_t(cols) + std::size_t(c)]) * x[std::size_t(c)];
        y[std::size_t(r)] = float(s);
    }
    return y;
}

std::vector<float> norm(const std::vector<float> &x, const std::vector<float> &w, float eps, std::size_t from = 0, std::size_t n = 0)
{
    if (n == 0)
        n = x.size();
    std::vector<float> y(x);
    double ss = 0;
    for (std::size_t i = 0; i < n; ++i)
        ss += double(x[from + i]) * x[from + i];
    const double inv = 1.0 / std::sqrt(ss / double(n) + eps);
    for (std::size_t i = 0; i < n; ++i)
        y[from + i] = float(x[from + i] * inv * w[i]);
    return y;
}

float silu(float x)
{
    return x / (1.f + std::exp(-x));
}

} // namespace

std::vector<float> referenceLogits(const std::string &folder, const std::vector<int> &tokens,
                                   std::vector<float> *routerMargins)
{
    if (routerMargins)
        routerMargins->assign(tokens.size(), INFINITY);
    const ModelConfig c = ModelConfig::fromFolder(folder);
    auto store = TensorStore::openFolder(folder);
    Reader rd{*store, c};
    const int H = c.hiddenSize, hd = c.headDim, n = int(tokens.size());
    const int qw = c.heads * hd, kw = c.kvHeads * hd;
    const Matrix embed = rd.matrix("model.embed_tokens", c.vocabSize, H);
    std::vector<std::vector<float>> x(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t)
        x[std::size_t(t)].assign(embed.begin() + std::ptrdiff_t(tokens[std::size_t(t)]) * H,
                                 embed.begin() + std::ptrdiff_t(tokens[std::size_t(t)] + 1) * H);
    // Rotary frequencies (the llama3 rule for scaled ones).
    std::vector<double> freq(static_cast<std::size_t>(hd / 2));
    for (int i = 0; i < hd / 2; ++i) {
        double f = std::pow(double(c.ropeTheta), -2.0 * i / hd);
        const RopeScaling &s = c.ropeScaling;
        if (s.type == "linear")
            f /= s.factor;
        if (s.type == "llama3") {
            const double wave = 2 * M_PI / f;
            if (wave > s.originalMaxPositions / s.lowFreqFactor) {
                f /= s.factor;
            } else if (wave >= s.originalMaxPositions / s.highFreqFactor) {
                const double k = (s.originalMaxPositions / wave - s.lowFreqFactor) / (s.highFreqFactor - s.lowFreqFactor);
                f = (1 - k) * f / s.factor + k * f;
            }
        }
        freq[std::size_t(i)] = f;
    }
    auto rope = [&](std::vector<float> &v, int heads, int pos) {
        for (int h = 0; h < heads; ++h) {
            float *p = &v[std::size_t(h * hd)];
            for (int i = 0; i < hd / 2; ++i) {
                const double a = pos * freq[std::size_t(i)];
                const float x0 = p[i], x1 = p[i + hd / 2];
                p[i] = float(x0 * std::cos(a) - x1 * std::sin(a));
                p[i + hd / 2] = float(x1 * std::cos(a) + x0 * std::sin(a));
            }
        }
    };
    for (int l = 0; l < c.layers; ++l) {
        const std::string p = "model.layers." + std::to_string(l) + ".";
        const auto inNorm = rd.vector(p + "input_layernorm.weight");
        const auto postNorm = rd.vector(p + "post_attention_layernorm.weight");
        const Matrix wq = rd.matrix(p + "self_attn.q_proj", qw, H), wk = rd.matrix(p + "self_attn.k_proj", kw, H);
        const Matrix wv = rd.matrix(p + "self_attn.v_proj", kw, H), wo = rd.matrix(p + "self_attn.o_proj", H, qw);
        std::vector<std::vector<float>> q(static_cast<std::size_t>(n)), k(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
        for (int t = 0; t < n; ++t) {
            const auto h = norm(x[std::size_t(t)], inNorm, c.rmsNormEps);
            q[std::size_t(t)] = apply(wq, qw, H, h);
            k[std::size_t(t)] = apply(wk, kw, H, h);
            v[std::size_t(t)] = apply(wv, kw, H, h);
            if (c.family != Family::Llama) {
                const auto qn = rd.vector(p + "self_attn.q_norm.weight"), kn = rd.vector(p + "self_attn.k_norm.weight");
                for (int hh = 0; hh < c.heads; ++hh)
                    q[std::size_t(t)] = norm(q[std::size_t(t)], qn, c.rmsNormEps, std::size_t(hh * hd), std::size_t(hd));
                for (int hh = 0; hh < c.kvHeads; ++hh)
                    k[std::size_t(t)] = norm(k[std::size_t(t)], kn, c.rmsNormEps, std::size_t(hh * hd), std::size_t(hd));
            }
            rope(q[std::size_t(t)], c.heads, t);
            rope(k[std::size_t(t)], c.kvHeads, t);
        }
        for (int t = 0; t < n; ++t) {
            std::vector<float> attn(std::size_t(qw), 0.f);
            for (int h = 0; h < c.heads; ++h) {
                const int kvh = h / (c.heads / c.kvHeads);
                std::vector<double> w(static_cast<std::size_t>(t + 1));
                for (int s = 0; s <= t; ++s) {
                    double d = 0;
                    for (int i = 0; i < hd; ++i)
                        d += double(q[std::size_t(t)][std::size_t(h * hd + i)]) * k[std::size_t(s)][std::size_t(kvh * hd + i)];
                    w[std::size_t(s)] = d / std::sqrt(double(hd));
                }
                const double m = *std::max_element(w.begin(), w.end());
                double total = 0;
                for (auto &e : w)
                    total += (e = std::exp(e - m));
                for (int s = 0; s <= t; ++s)
                    for (int i = 0; i < hd; ++i)
                        attn[std::size_t(h * hd + i)] += float(w[std::size_t(s)] / total) * v[std::size_t(s)][std::size_t(kvh * hd + i)];
            }
            const auto o = apply(wo, H, qw, attn);
            for (int i = 0; i < H; ++i)
                x[std::size_t(t)][std::size_t(i)] += o[std::size_t(i)];
        }
        auto ffn = [&](const Matrix &g, const Matrix &u, const Matrix &d, int inter, const std::vector<float> &h) {
            auto a = apply(g, inter, H, h);
            const auto b = apply(u, inter, H, h);
            for (int i = 0; i < inter; ++i)
                a[std::size_t(i)] = silu(a[std::size_t(i)]) * b[std::size_t(i)];
            return apply(d, H, inter, a);
        };
        if (c.isMoeLayer(l)) {
            const Matrix router = rd.matrix(p + "mlp.gate", c.experts, H);
            std::vector<Matrix> g, u, d;
            for (int e = 0; e < c.experts; ++e) {
                g.push_back(rd.matrix(p + "mlp.switch_mlp.gate_proj", c.moeIntermediateSize, H, e));
                u.push_back(rd.matrix(p + "mlp.switch_mlp.up_proj", c.moeIntermediateSize, H, e));
                d.push_back(rd.matrix(p + "mlp.switch_mlp.down_proj", H, c.moeIntermediateSize, e));
            }
            for (int t = 0; t < n; ++t) {
                const auto h = norm(x[std::size_t(t)], postNorm, c.rmsNormEps);
                auto r = apply(router, c.experts, H, h);
                if (routerMargins) {
                    std::vector<float> sorted = r;
                    std::sort(sorted.begin(), sorted.end(), std::greater<float>());
                    const float gap = sorted[std::size_t(c.expertsPerToken - 1)] - sorted[std::size_t(c.expertsPerToken)];
                    (*routerMargins)[std::size_t(t)] = std::min((*routerMargins)[std::size_t(t)], gap);
                }
                const float m = *std::max_element(r.begin(), r.end());
                double total = 0;
                for (auto &e : r)
                    total += (e = std::exp(e - m));
                std::vector<int> order(static_cast<std::size_t>(c.experts));
                std::iota(order.begin(), order.end(), 0);
                std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r[std::size_t(a)] > r[std::size_t(b)]; });
                double kept = 0;
                for (int i = 0; i < c.expertsPerToken; ++i)
                    kept += r[std::size_t(order[std::size_t(i)])] / total;
                for (int i = 0; i < c.expertsPerToken; ++i) {
                    const int e = order[std::size_t(i)];
                    const double w = r[std::size_t(e)] / total / (c.normTopKProb ? kept : 1.0);
                    const auto y = ffn(g[std::size_t(e)], u[std::size_t(e)], d[std::size_t(e)], c.moeIntermediateSize, h);
                    for (int j = 0; j < H; ++j)
                        x[std::size_t(t)][std::size_t(j)] += float(w * y[std::size_t(j)]);
                }
            }
        } else {
            const Matrix g = rd.matrix(p + "mlp.gate_proj", c.intermediateSize, H);
            const Matrix u = rd.matrix(p + "mlp.up_proj", c.intermediateSize, H);
            const Matrix d = rd.matrix(p + "mlp.down_proj", H, c.intermediateSize);
            for (int t = 0; t < n; ++t) {
                const auto y = ffn(g, u, d, c.intermediateSize, norm(x[std::size_t(t)], postNorm, c.rmsNormEps));
                for (int j = 0; j < H; ++j)
                    x[std::size_t(t)][std::size_t(j)] += y[std::size_t(j)];
            }
        }
    }
    const auto finalNorm = rd.vector("model.norm.weight");
    const Matrix head = store->find("lm_head.weight") ? rd.matrix("lm_head", c.vocabSize, H) : embed;
    std::vector<float> out;
    for (int t = 0; t < n; ++t) {
        const auto y = apply(head, c.vocabSize, H, norm(x[std::size_t(t)], finalNorm, c.rmsNormEps));
        out.insert(out.end(), y.begin(), y.end());
    }
    return out;
}

} // namespace dunmar::nn::test
