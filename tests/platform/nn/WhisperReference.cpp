#include "WhisperReference.h"

#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dunmar::nn::test {

namespace {

float geluOf(float x) { return 0.5f * x * (1.0f + std::erf(x / std::sqrt(2.0f))); }

double melOf(double hz) { return hz < 1000 ? hz * 3 / 200 : 15 + 27 * std::log(hz / 1000) / std::log(6.4); }
double hzOf(double mel) { return mel < 15 ? mel * 200 / 3 : 1000 * std::pow(6.4, (mel - 15) / 27); }

} // namespace

WhisperReference::WhisperReference(const std::string &folder, const TinyWhisperSpec &spec) : m_spec(spec)
{
    auto store = TensorStore::openFolder(folder);
    for (const auto &[name, t] : store->all()) {
        std::vector<float> v(std::size_t(t.elements()));
        const auto *p = reinterpret_cast<const std::uint16_t *>(t.data);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = f16ToFloat(p[i]);
        m_w[name.substr(6)] = std::move(v); // without "model."
    }
}

std::vector<float> WhisperReference::lin(const std::vector<float> &x, int m, int in, const std::string &name, int out,
                                         bool bias, bool bf16) const
{
    const auto &W = w(name + ".weight");
    const auto round = [bf16](float v) { return bf16 ? bf16ToFloat(floatToBf16(v)) : v; };
    std::vector<float> y(std::size_t(m) * out);
    for (int i = 0; i < m; ++i)
        for (int o = 0; o < out; ++o) {
            double s = bias ? w(name + ".bias")[o] : 0.0;
            for (int j = 0; j < in; ++j)
                s += double(round(x[std::size_t(i) * in + j])) * round(W[std::size_t(o) * in + j]);
            y[std::size_t(i) * out + o] = float(s);
        }
    return y;
}

std::vector<float> WhisperReference::norm(const std::vector<float> &x, int m, const std::string &name) const
{
    const int d = m_spec.width;
    std::vector<float> y(x.size());
    for (int i = 0; i < m; ++i) {
        double mean = 0, var = 0;
        for (int j = 0; j < d; ++j)
            mean += x[std::size_t(i) * d + j];
        mean /= d;
        for (int j = 0; j < d; ++j)
            var += std::pow(x[std::size_t(i) * d + j] - mean, 2);
        var /= d;
        for (int j = 0; j < d; ++j)
            y[std::size_t(i) * d + j] = float((x[std::size_t(i) * d + j] - mean) / std::sqrt(var + 1e-5)
                                              * w(name + ".weight")[j] + w(name + ".bias")[j]);
    }
    return y;
}

std::vector<float> WhisperReference::attention(const std::vector<float> &q, int mq, const std::vector<float> &k,
                                               const std::vector<float> &v, int mk, bool causal) const
{
    const int d = m_spec.width, hd = d / m_spec.heads;
    std::vector<float> out(std::size_t(mq) * d);
    for (int h = 0; h < m_spec.heads; ++h)
        for (int i = 0; i < mq; ++i) {
            const int visible = causal ? i + 1 : mk;
            std::vector<double> s(static_cast<std::size_t>(visible));
            for (int j = 0; j < visible; ++j) {
                double dot = 0;
                for (int c = 0; c < hd; ++c)
                    dot += double(q[std::size_t(i) * d + h * hd + c]) * k[std::size_t(j) * d + h * hd + c];
                s[std::size_t(j)] = dot / std::sqrt(double(hd));
            }
            const double top = *std::max_element(s.begin(), s.end());
            double sum = 0;
            for (double &e : s)
                sum += (e = std::exp(e - top));
            for (int c = 0; c < hd; ++c) {
                double acc = 0;
                for (int j = 0; j < visible; ++j)
                    acc += s[std::size_t(j)] / sum * v[std::size_t(j) * d + h * hd + c];
                out[std::size_t(i) * d + h * hd + c] = float(acc);
            }
        }
    return out;
}

std::vector<float> WhisperReference::encode(const std::vector<float> &mel, bool bf16) const
{
    const int d = m_spec.width, frames = 2 * m_spec.sourcePositions, t = m_spec.sourcePositions, mels = m_spec.mels;
    std::vector<float> a(std::size_t(frames) * d);
    const auto &w1 = w("encoder.conv1.weight");
    for (int f = 0; f < frames; ++f)
        for (int o = 0; o < d; ++o) {
            double s = w("encoder.conv1.bias")[o];
            for (int c = 0; c < mels; ++c)
                for (int j = 0; j < 3; ++j) {
                    const int src = f + j - 1;
                    if (src >= 0 && src < frames)
                        s += double(w1[(std::size_t(o) * mels + c) * 3 + j]) * mel[std::size_t(c) * frames + src];
                }
            a[std::size_t(f) * d + o] = geluOf(float(s));
        }
    std::vector<float> x(std::size_t(t) * d);
    const auto &w2 = w("encoder.conv2.weight");
    for (int i = 0; i < t; ++i)
        for (int o = 0; o < d; ++o) {
            double s = w("encoder.conv2.bias")[o];
            for (int c = 0; c < d; ++c)
                for (int j = 0; j < 3; ++j) {
                    const int src = 2 * i + j - 1;
                    if (src >= 0 && src < frames)
                        s += double(w2[(std::size_t(o) * d + c) * 3 + j]) * a[std::size_t(src) * d + c];
                }
            x[std::size_t(i) * d + o] = geluOf(float(s)) + w("encoder.embed_positions.weight")[std::size_t(i) * d + o];
        }
    for (int l = 0; l < m_spec.encoderLayers; ++l) {
        const std::string p = "encoder.layers." + std::to_string(l) + ".";
        auto h = norm(x, t, p + "self_attn_layer_norm");
        auto att = attention(lin(h, t, d, p + "self_attn.q_proj", d, true, bf16), t, lin(h, t, d, p + "self_attn.k_proj", d, false, bf16),
                             lin(h, t, d, p + "self_attn.v_proj", d, true, bf16), t, false);
        auto o = lin(att, t, d, p + "self_attn.out_proj", d, true, bf16);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += o[i];
        h = norm(x, t, p + "final_layer_norm");
        auto f = lin(h, t, d, p + "fc1", m_spec.ffn, true, bf16);
        for (float &e : f)
            e = geluOf(e);
        o = lin(f, t, m_spec.ffn, p + "fc2", d, true, bf16);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += o[i];
    }
    return norm(x, t, "encoder.layer_norm");
}

std::vector<float> WhisperReference::logits(const std::vector<float> &enc, const std::vector<int> &tokens) const
{
    const int d = m_spec.width, m = int(tokens.size()), t = m_spec.sourcePositions;
    std::vector<float> x(std::size_t(m) * d);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < d; ++j)
            x[std::size_t(i) * d + j] = w("decoder.embed_tokens.weight")[std::size_t(tokens[std::size_t(i)]) * d + j]
                                        + w("decoder.embed_positions.weight")[std::size_t(i) * d + j];
    for (int l = 0; l < m_spec.decoderLayers; ++l) {
        const std::string p = "decoder.layers." + std::to_string(l) + ".";
        auto h = norm(x, m, p + "self_attn_layer_norm");
        auto att = attention(lin(h, m, d, p + "self_attn.q_proj", d, true), m, lin(h, m, d, p + "self_attn.k_proj", d, false),
                             lin(h, m, d, p + "self_attn.v_proj", d, true), m, true);
        auto o = lin(att, m, d, p + "self_attn.out_proj", d, true);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += o[i];
        h = norm(x, m, p + "encoder_attn_layer_norm");
        att = attention(lin(h, m, d, p + "encoder_attn.q_proj", d, true), m, lin(enc, t, d, p + "encoder_attn.k_proj", d, false),
                        lin(enc, t, d, p + "encoder_attn.v_proj", d, true), t, false);
        o = lin(att, m, d, p + "encoder_attn.out_proj", d, true);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += o[i];
        h = norm(x, m, p + "final_layer_norm");
        auto f = lin(h, m, d, p + "fc1", m_spec.ffn, true);
        for (float &e : f)
            e = geluOf(e);
        o = lin(f, m, m_spec.ffn, p + "fc2", d, true);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += o[i];
    }
    const auto last = norm(std::vector<float>(x.end() - d, x.end()), 1, "decoder.layer_norm");
    return lin(last, 1, d, "decoder.embed_tokens", kTwVocab, false);
}

std::vector<float> referenceLogMel(const std::vector<float> &samples, int mels, int frames)
{
    const int nFft = 400, hop = 160, bins = 201;
    std::vector<double> signal(std::size_t(frames) * hop, 0.0);
    for (std::size_t i = 0; i < std::min(signal.size(), samples.size()); ++i)
        signal[i] = samples[i];
    const long n = long(signal.size());
    // Slaney filters: edges evenly spaced in mel, each triangle of area-normalised height.
    std::vector<double> edge(std::size_t(mels) + 2);
    for (int i = 0; i < mels + 2; ++i)
        edge[std::size_t(i)] = hzOf(melOf(8000) * i / (mels + 1));
    std::vector<double> out(std::size_t(mels) * frames);
    double peak = -1e300;
    for (int t = 0; t < frames; ++t) {
        std::vector<double> power(bins);
        for (int k = 0; k < bins; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < nFft; ++j) {
                long idx = long(t) * hop - nFft / 2 + j;
                if (idx < 0)
                    idx = -idx;
                if (idx >= n)
                    idx = 2 * (n - 1) - idx;
                const double x = signal[std::size_t(idx)] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / nFft));
                re += x * std::cos(2 * std::numbers::pi * k * j / nFft);
                im -= x * std::sin(2 * std::numbers::pi * k * j / nFft);
            }
            power[std::size_t(k)] = re * re + im * im;
        }
        for (int m = 0; m < mels; ++m) {
            double s = 0;
            for (int k = 0; k < bins; ++k) {
                const double f = k * 40.0; // 16000 / 400 Hz per bin
                const double lo = edge[std::size_t(m)], mid = edge[std::size_t(m) + 1], hi = edge[std::size_t(m) + 2];
                double weight = 0;
                if (f > lo && f <= mid)
                    weight = (f - lo) / (mid - lo);
                else if (f > mid && f < hi)
                    weight = (hi - f) / (hi - mid);
                s += weight * 2 / (hi - lo) * power[std::size_t(k)];
            }
            const double v = std::log10(std::max(s, 1e-10));
            out[std::size_t(m) * frames + t] = v;
            peak = std::max(peak, v);
        }
    }
    std::vector<float> r(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        r[i] = float((std::max(out[i], peak - 8) + 4) / 4);
    return r;
}

} // namespace dunmar::nn::test
