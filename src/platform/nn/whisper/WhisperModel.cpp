#include "platform/nn/whisper/WhisperModel.h"

#include "platform/nn/Error.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/Blas.h"
#include "platform/nn/whisper/WhisperAttention.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include <sys/mman.h>
#include <unistd.h>

namespace dunmar::nn {

namespace {

constexpr float kNormEps = 1e-5f;

std::size_t sz(long v) { return std::size_t(v); }

// The pages of weights that the int8 copy replaces, handed back to the
// system (read again only if touched: the embeddings' rows, a few a step).
// MADV_PAGEOUT keeps the contents whatever the memory is (mapped file or not).
void releasePages(const WeightMatrix &w)
{
#ifdef MADV_PAGEOUT
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(w.data);
    const std::size_t bytes = std::size_t(w.rows) * std::size_t(w.cols) * (w.dtype == DType::F32 ? 4 : 2);
    const std::uintptr_t first = (begin + page - 1) / page * page, last = (begin + bytes) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_PAGEOUT);
#else
    (void)w;
#endif
}

// Float32 weights whose every value is an fp16 (whisper-tiny, base and small
// are fp16 checkpoints published in float32) as that fp16: the same values
// in half the bytes a product reads. Null, leaving w as it is, otherwise.
std::shared_ptr<const std::vector<std::uint16_t>> asHalves(WeightMatrix &w)
{
    if (w.dtype != DType::F32)
        return nullptr;
    const std::size_t n = std::size_t(w.rows) * std::size_t(w.cols);
    const auto *values = static_cast<const float *>(w.data);
    auto halves = std::make_shared<std::vector<std::uint16_t>>(n);
    constexpr std::size_t kChunk = 4096;
    float back[kChunk];
    for (std::size_t at = 0; at < n; at += kChunk) {
        const std::size_t count = std::min(kChunk, n - at);
        floatToHalf(values + at, halves->data() + at, count);
        halfToFloat(halves->data() + at, back, count);
        if (std::memcmp(back, values + at, count * sizeof(float)) != 0)
            return nullptr;
    }
    releasePages(w);
    w = WeightMatrix{w.rows, w.cols, DType::F16, halves->data()};
    return halves;
}

} // namespace

WhisperProducts preferredProducts(const WhisperConfig &config)
{
    return config.dModel >= 512 ? WhisperProducts::Int8 : WhisperProducts::Float;
}

std::size_t WhisperModel::decoderBytesPerStep() const
{
    const auto bytes = [](const Linear &l) {
        const std::size_t bias = l.b.size() * sizeof(float);
        if (l.quantised())
            return l.q.panels.size() + l.q.scale.size() * sizeof(float) + l.q.offset.size() * sizeof(std::int32_t) + bias;
        return std::size_t(l.w.rows) * std::size_t(l.w.cols) * dtypeSize(l.w.dtype) + bias;
    };
    std::size_t n = bytes(m_logits);
    for (const Layer &l : m_decoder)
        for (const Linear *w : {&l.q, &l.k, &l.v, &l.o, &l.cq, &l.co, &l.fc1, &l.fc2})
            n += bytes(*w);
    return n;
}

std::unique_ptr<WhisperModel> WhisperModel::openFolder(const std::string &folder, WhisperProducts products)
{
    WhisperConfig config = WhisperConfig::fromFolder(folder);
    return std::make_unique<WhisperModel>(std::move(config), TensorStore::openFolder(folder), products);
}

WhisperModel::WhisperModel(WhisperConfig config, std::unique_ptr<TensorStore> tensors, WhisperProducts products)
    : m_config(std::move(config)), m_tensors(std::move(tensors)), m_products(products)
{
    if (!m_tensors)
        throw Error("whisper: no weights");
    load();
}

WhisperModel::~WhisperModel() = default;

ThreadPool &WhisperModel::pool() const
{
    return m_pool ? *m_pool : ThreadPool::shared();
}

const Tensor &WhisperModel::tensor(const std::string &name) const
{
    return m_tensors->get(m_prefix + name);
}

std::vector<float> WhisperModel::floats(const std::string &name, std::int64_t count) const
{
    const Tensor &t = tensor(name);
    if (t.elements() != count)
        throw Error("tensor " + t.name + " does not have the size the configuration gives");
    const WeightMatrix w = WeightMatrix::of(t, int(t.shape[0]), int(count / std::max<std::int64_t>(1, t.shape[0])));
    std::vector<float> out(sz(long(count)));
    for (int r = 0; r < w.rows; ++r)
        w.row(r, out.data() + sz(r) * sz(w.cols));
    return out;
}

WhisperModel::Linear WhisperModel::linearAt(const std::string &name, int out, int in, bool bias) const
{
    Linear l{WeightMatrix::of(tensor(name + ".weight"), out, in), {}, {}, {}};
    if (bias)
        l.b = floats(name + ".bias", out);
    if (m_products == WhisperProducts::Int8 && Int8Matrix::fits(l.w)) {
        l.q = Int8Matrix::of(l.w, pool());
        releasePages(l.w);
    } else if (m_products == WhisperProducts::Float) {
        l.halves = asHalves(l.w);
    }
    return l;
}

bool WhisperModel::inInt8(std::initializer_list<Out> outs) const
{
    return m_products == WhisperProducts::Int8 && std::all_of(outs.begin(), outs.end(), [](const Out &o) { return o.l->quantised(); });
}

void WhisperModel::product(const Int8Rows &rows, std::initializer_list<Out> outs) const
{
    std::vector<Int8Product> products;
    for (const Out &o : outs)
        products.push_back({&o.l->q, &o.l->b, o.y, o.accumulate});
    linearInt8(rows, products.data(), int(products.size()), pool());
}

void WhisperModel::product(const float *x, int m, std::initializer_list<Out> outs, Inputs inputs) const
{
    if (inInt8(outs)) {
        std::vector<Int8Product> products;
        for (const Out &o : outs)
            products.push_back({&o.l->q, &o.l->b, o.y, o.accumulate});
        linearInt8(x, m, products.data(), int(products.size()), pool());
        return;
    }
    std::vector<Product> products;
    for (const Out &o : outs)
        products.push_back({&o.l->w, &o.l->b, o.y, o.accumulate});
    linearMany(x, m, products.data(), int(products.size()), pool(), inputs);
}

WhisperModel::Norm WhisperModel::normAt(const std::string &name) const
{
    return {floats(name + ".weight", m_config.dModel), floats(name + ".bias", m_config.dModel)};
}

void WhisperModel::load()
{
    loadBlas();
    const WhisperConfig &c = m_config;
    m_prefix = m_tensors->find("model.encoder.conv1.weight") ? "model." : "";
    const int d = c.dModel;
    m_conv1 = linearAt("encoder.conv1", d, c.melBins * 3, true);
    m_conv2 = linearAt("encoder.conv2", d, d * 3, true);
    m_encoderPositions = floats("encoder.embed_positions.weight", std::int64_t(c.sourcePositions) * d);
    m_decoderPositions = floats("decoder.embed_positions.weight", std::int64_t(c.targetPositions) * d);
    m_embed = WeightMatrix::of(tensor("decoder.embed_tokens.weight"), c.vocabSize, d);
    if (m_products == WhisperProducts::Int8 && Int8Matrix::fits(m_embed)) {
        m_logits.q = Int8Matrix::of(m_embed, pool());
        releasePages(m_embed);
    } else if (m_products == WhisperProducts::Float) {
        m_logits.halves = asHalves(m_embed);
    }
    m_logits.w = m_embed;
    // What encoder and decoder layers share: self-attention and the feed-forward block.
    auto selfAttentionLayer = [&](const std::string &p, int ffn) {
        Layer l;
        l.attnNorm = normAt(p + "self_attn_layer_norm");
        l.q = linearAt(p + "self_attn.q_proj", d, d, true);
        l.k = linearAt(p + "self_attn.k_proj", d, d, false);
        l.v = linearAt(p + "self_attn.v_proj", d, d, true);
        l.o = linearAt(p + "self_attn.out_proj", d, d, true);
        l.ffnNorm = normAt(p + "final_layer_norm");
        l.fc1 = linearAt(p + "fc1", ffn, d, true);
        l.fc2 = linearAt(p + "fc2", d, ffn, true);
        return l;
    };
    for (int i = 0; i < c.encoderLayers; ++i)
        m_encoder.push_back(selfAttentionLayer("encoder.layers." + std::to_string(i) + ".", c.encoderFfn));
    m_encoderNorm = normAt("encoder.layer_norm");
    for (int i = 0; i < c.decoderLayers; ++i) {
        const std::string p = "decoder.layers." + std::to_string(i) + ".";
        Layer l = selfAttentionLayer(p, c.decoderFfn);
        l.crossNorm = normAt(p + "encoder_attn_layer_norm");
        l.cq = linearAt(p + "encoder_attn.q_proj", d, d, true);
        l.ck = linearAt(p + "encoder_attn.k_proj", d, d, false);
        l.cv = linearAt(p + "encoder_attn.v_proj", d, d, true);
        l.co = linearAt(p + "encoder_attn.out_proj", d, d, true);
        m_decoder.push_back(std::move(l));
    }
    m_decoderNorm = normAt("decoder.layer_norm");
    m_alignmentByLayer.assign(sz(c.decoderLayers), {});
    for (const auto &[layer, head] : c.alignmentHeads)
        m_alignmentByLayer[sz(layer)].push_back(head);
}

void WhisperModel::layerNorm(const float *x, int m, const Norm &n, float *y, Int8Rows *quantised) const
{
    const int d = m_config.dModel;
    if (quantised)
        shapeRows(m, d, *quantised);
    pool().parallelFor(m, [&](int i) {
        const float *r = x + sz(i) * sz(d);
        float *o = y + sz(i) * sz(d);
        // Sums in double, in eight lanes (independent chains the loops vectorise).
        constexpr int kLanes = 8;
        const int whole = d / kLanes * kLanes;
        double lanes[kLanes] = {};
        for (int j = 0; j < whole; j += kLanes)
            for (int l = 0; l < kLanes; ++l)
                lanes[l] += r[j + l];
        double mean = 0;
        for (int j = whole; j < d; ++j)
            mean += r[j];
        for (double l : lanes)
            mean += l;
        mean /= d;
        std::fill_n(lanes, kLanes, 0.0);
        for (int j = 0; j < whole; j += kLanes)
            for (int l = 0; l < kLanes; ++l)
                lanes[l] += (r[j + l] - mean) * (r[j + l] - mean);
        double var = 0;
        for (int j = whole; j < d; ++j)
            var += (r[j] - mean) * (r[j] - mean);
        for (double l : lanes)
            var += l;
        const float inv = float(1.0 / std::sqrt(var / d + kNormEps)), centre = float(mean);
        const float *g = n.g.data(), *b = n.b.data();
        for (int j = 0; j < d; ++j)
            o[j] = (r[j] - centre) * inv * g[j] + b[j];
        if (quantised)
            quantizeRow(o, i, *quantised);
    });
}

void WhisperModel::gelu(float *x, std::size_t n) const
{
    constexpr std::size_t kChunk = 16384;
    pool().parallelFor(int((n + kChunk - 1) / kChunk), [&](int c) {
        const std::size_t end = std::min(n, (sz(c) + 1) * kChunk);
        geluInPlace(x + sz(c) * kChunk, end - sz(c) * kChunk);
    });
}

void WhisperModel::geluQuantised(float *x, int m, int k, Int8Rows &out) const
{
    constexpr int kChunk = 4;
    shapeRows(m, k, out);
    pool().parallelFor((m + kChunk - 1) / kChunk, [&](int c) {
        for (int r = c * kChunk; r < std::min(m, (c + 1) * kChunk); ++r) {
            float *row = x + sz(r) * sz(k);
            geluInPlace(row, sz(k));
            quantizeRow(row, r, out);
        }
    });
}

std::vector<float> WhisperModel::encode(const float *mel) const
{
    const WhisperConfig &c = m_config;
    const int d = c.dModel, frames = c.melFrames(), t = c.sourcePositions, bins = c.melBins;
    // conv1 (kernel 3, padding 1) as a product over the unfolded input.
    std::vector<float> cols(sz(frames) * sz(bins) * 3);
    pool().parallelFor(frames, [&](int f) {
        float *row = cols.data() + sz(f) * sz(bins) * 3;
        for (int ch = 0; ch < bins; ++ch)
            for (int j = 0; j < 3; ++j) {
                const int src = f + j - 1;
                row[ch * 3 + j] = (src < 0 || src >= frames) ? 0.0f : mel[sz(ch) * sz(frames) + sz(src)];
            }
    });
    std::vector<float> a(sz(frames) * sz(d));
    product(cols.data(), frames, {{&m_conv1, a.data()}});
    gelu(a.data(), a.size());
    // conv2 (kernel 3, stride 2, padding 1).
    cols.assign(sz(t) * sz(d) * 3, 0.0f);
    pool().parallelFor(t, [&](int i) {
        float *row = cols.data() + sz(i) * sz(d) * 3;
        for (int j = 0; j < 3; ++j) {
            const int src = 2 * i + j - 1;
            if (src < 0 || src >= frames)
                continue;
            const float *in = a.data() + sz(src) * sz(d);
            for (int ch = 0; ch < d; ++ch)
                row[ch * 3 + j] = in[ch];
        }
    });
    std::vector<float> x(sz(t) * sz(d));
    product(cols.data(), t, {{&m_conv2, x.data()}});
    cols = {};
    a = {};
    gelu(x.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += m_encoderPositions[i];

    std::vector<float> h(x.size()), q(x.size()), k(x.size()), v(x.size()), att(x.size());
    std::vector<float> ffn(sz(t) * sz(c.encoderFfn));
    // Int8 products take their rows quantised in the pass that makes them
    // (the layer norms, the GELU).
    Int8Rows rows;
    for (const Layer &l : m_encoder) {
        const std::initializer_list<Out> qkv = {{&l.q, q.data()}, {&l.k, k.data()}, {&l.v, v.data()}};
        if (inInt8(qkv)) {
            layerNorm(x.data(), t, l.attnNorm, h.data(), &rows);
            product(rows, qkv);
        } else {
            layerNorm(x.data(), t, l.attnNorm, h.data());
            product(h.data(), t, qkv, Inputs::Bf16);
        }
        attention({.q = q.data(), .mq = t, .mk = t, .d = d, .heads = c.encoderHeads}, k.data(), v.data(), att.data(), pool());
        product(att.data(), t, {{&l.o, x.data(), true}}, Inputs::Bf16); // the residual added in the product
        const std::initializer_list<Out> fc1 = {{&l.fc1, ffn.data()}}, fc2 = {{&l.fc2, x.data(), true}};
        if (inInt8(fc1)) {
            layerNorm(x.data(), t, l.ffnNorm, h.data(), &rows);
            product(rows, fc1);
        } else {
            layerNorm(x.data(), t, l.ffnNorm, h.data());
            product(h.data(), t, fc1, Inputs::Bf16);
        }
        if (inInt8(fc2)) {
            geluQuantised(ffn.data(), t, c.encoderFfn, rows);
            product(rows, fc2);
        } else {
            gelu(ffn.data(), ffn.size());
            product(ffn.data(), t, fc2, Inputs::Bf16);
        }
    }
    layerNorm(x.data(), t, m_encoderNorm, h.data());
    return h;
}

std::unique_ptr<WhisperModel::State> WhisperModel::start(const std::vector<float> &encoded) const
{
    const WhisperConfig &c = m_config;
    const int d = c.dModel, t = c.sourcePositions;
    if (encoded.size() != sz(t) * sz(d))
        throw Error("whisper: the encoder states do not match the model");
    auto s = std::make_unique<State>();
    // Every layer's keys and values from the encoder states packed (or
    // quantised) once.
    PackedRows packed;
    Int8Rows quantised;
    if (m_products == WhisperProducts::Int8)
        quantizeRows(encoded.data(), t, d, quantised, pool());
    else
        packRows(encoded.data(), t, d, packed, pool());
    std::vector<float> keys(encoded.size()), values(encoded.size());
    const auto half = [&](const std::vector<float> &product) {
        auto out = std::make_shared<std::vector<std::uint16_t>>(product.size());
        toHeadsHalf(product.data(), t, d, c.decoderHeads, out->data());
        return std::shared_ptr<const std::vector<std::uint16_t>>(std::move(out));
    };
    for (const Layer &l : m_decoder) {
        if (m_products == WhisperProducts::Int8 && l.ck.quantised() && l.cv.quantised()) {
            const Int8Product kv[] = {{&l.ck.q, &l.ck.b, keys.data()}, {&l.cv.q, &l.cv.b, values.data()}};
            linearInt8(quantised, kv, 2, pool());
        } else {
            if (!packed.m)
                packRows(encoded.data(), t, d, packed, pool());
            const Product kv[] = {{&l.ck.w, &l.ck.b, keys.data()}, {&l.cv.w, &l.cv.b, values.data()}};
            linearPacked(packed, kv, 2, pool());
        }
        s->crossK.push_back(half(keys));
        s->crossV.push_back(half(values));
        s->selfK.emplace_back(sz(c.targetPositions) * sz(d));
        s->selfV.emplace_back(sz(c.targetPositions) * sz(d));
    }
    return s;
}

std::vector<float> WhisperModel::decode(State &state, const std::vector<int> &tokens, std::vector<float> *alignment) const
{
    if (tokens.size() == 1 && m_batcher.seated() > 0)
        return m_batcher.decode(*this, state, tokens.front(), alignment);
    Step step{&state, tokens, alignment, {}};
    decodeSteps({&step, 1});
    return std::move(step.logits);
}

void WhisperModel::decodeSteps(std::span<Step> steps) const
{
    const WhisperConfig &c = m_config;
    const int d = c.dModel, t = c.sourcePositions;
    // Every step's tokens are rows of one matrix: the products read each
    // weight once for all of them; attention runs per step over its own cache.
    std::vector<int> first(steps.size() + 1, 0);
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const Step &step = steps[s];
        const int m = int(step.tokens.size());
        if (m == 0)
            throw Error("whisper: nothing to decode");
        if (step.state->length + m > c.targetPositions)
            throw Error("whisper: the token sequence is longer than the decoder takes");
        for (int token : step.tokens)
            if (token < 0 || token >= c.vocabSize)
                throw Error("whisper: a token lies outside the vocabulary");
        first[s + 1] = first[s] + m;
    }
    const int rows = first.back();
    if (rows == int(steps.size()) && decodeStepsInOneJob(steps))
        return;
    std::vector<float> x(sz(rows) * sz(d));
    for (std::size_t s = 0; s < steps.size(); ++s)
        for (int i = 0; i < int(steps[s].tokens.size()); ++i) {
            float *row = x.data() + sz(first[s] + i) * sz(d);
            m_embed.row(steps[s].tokens[sz(i)], row);
            const float *pos = m_decoderPositions.data() + sz(steps[s].state->length + i) * sz(d);
            for (int j = 0; j < d; ++j)
                row[j] += pos[j];
        }
    std::vector<float> h(x.size()), q(x.size()), kNew(x.size()), vNew(x.size()), att(x.size()), ffn(sz(rows) * sz(c.decoderFfn));
    // kept[step][layer]: the alignment heads' rows of that layer.
    std::vector<std::vector<std::vector<float>>> kept(steps.size(), std::vector<std::vector<float>>(m_decoder.size()));
    for (std::size_t li = 0; li < m_decoder.size(); ++li) {
        const Layer &l = m_decoder[li];
        layerNorm(x.data(), rows, l.attnNorm, h.data());
        product(h.data(), rows, {{&l.q, q.data()}, {&l.k, kNew.data()}, {&l.v, vNew.data()}});
        for (std::size_t s = 0; s < steps.size(); ++s) {
            State &state = *steps[s].state;
            const int m = int(steps[s].tokens.size());
            float *kc = state.selfK[li].data(), *vc = state.selfV[li].data();
            std::copy_n(kNew.data() + sz(first[s]) * sz(d), sz(m) * sz(d), kc + sz(state.length) * sz(d));
            std::copy_n(vNew.data() + sz(first[s]) * sz(d), sz(m) * sz(d), vc + sz(state.length) * sz(d));
            attention({.q = q.data() + sz(first[s]) * sz(d), .mq = m, .mk = state.length + m, .d = d, .heads = c.decoderHeads,
                       .causal = true, .offset = state.length},
                      kc, vc, att.data() + sz(first[s]) * sz(d), pool());
        }
        product(att.data(), rows, {{&l.o, h.data()}});
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += h[i];
        layerNorm(x.data(), rows, l.crossNorm, h.data());
        product(h.data(), rows, {{&l.cq, q.data()}});
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const State &state = *steps[s].state;
            const bool keep = steps[s].alignment && !m_alignmentByLayer[li].empty();
            attentionHalf({.q = q.data() + sz(first[s]) * sz(d), .mq = int(steps[s].tokens.size()), .mk = t, .d = d,
                           .heads = c.decoderHeads, .keepHeads = keep ? &m_alignmentByLayer[li] : nullptr,
                           .kept = keep ? &kept[s][li] : nullptr},
                          state.crossK[li]->data(), state.crossV[li]->data(), att.data() + sz(first[s]) * sz(d), pool());
        }
        product(att.data(), rows, {{&l.co, h.data()}});
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += h[i];
        layerNorm(x.data(), rows, l.ffnNorm, h.data());
        product(h.data(), rows, {{&l.fc1, ffn.data()}});
        gelu(ffn.data(), ffn.size());
        product(ffn.data(), rows, {{&l.fc2, h.data()}});
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] += h[i];
    }
    for (std::size_t s = 0; s < steps.size(); ++s) {
        Step &step = steps[s];
        const int m = int(step.tokens.size());
        step.state->length += m;
        appendAlignment(step, kept[s]);
    }
    // The logits after each step's last token, all in one product.
    std::vector<float> last(steps.size() * sz(d));
    for (std::size_t s = 0; s < steps.size(); ++s)
        layerNorm(x.data() + sz(first[s + 1] - 1) * sz(d), 1, m_decoderNorm, last.data() + s * sz(d));
    std::vector<float> logits(steps.size() * sz(c.vocabSize));
    product(last.data(), int(steps.size()), {{&m_logits, logits.data()}});
    for (std::size_t s = 0; s < steps.size(); ++s)
        steps[s].logits.assign(logits.begin() + std::ptrdiff_t(s * sz(c.vocabSize)),
                               logits.begin() + std::ptrdiff_t((s + 1) * sz(c.vocabSize)));
}

void WhisperModel::appendAlignment(Step &step, const std::vector<std::vector<float>> &kept) const
{
    if (!step.alignment)
        return;
    const int t = m_config.sourcePositions;
    std::vector<std::size_t> seen(m_decoder.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> order; // (layer, index within the layer's heads)
    for (const auto &[layer, head] : m_config.alignmentHeads) {
        (void)head;
        order.emplace_back(sz(layer), seen[sz(layer)]++);
    }
    for (int i = 0; i < int(step.tokens.size()); ++i)
        for (const auto &[layer, idx] : order) {
            const std::size_t heads = m_alignmentByLayer[layer].size();
            const float *row = kept[layer].data() + (sz(i) * heads + idx) * sz(t);
            step.alignment->insert(step.alignment->end(), row, row + t);
        }
}

WhisperModel::BatchSeat::BatchSeat(const WhisperModel &model) : m_batcher(&model.m_batcher)
{
    std::lock_guard lock(m_batcher->mutex);
    ++m_batcher->seats;
}

WhisperModel::BatchSeat::~BatchSeat()
{
    std::lock_guard lock(m_batcher->mutex);
    --m_batcher->seats;
    m_batcher->changed.notify_all();
}

int WhisperModel::Batcher::seated() const
{
    std::lock_guard lock(mutex);
    return seats;
}

std::vector<float> WhisperModel::Batcher::decode(const WhisperModel &model, State &state, int token, std::vector<float> *alignment)
{
    // The first caller to find every seated decoding waiting runs them all as
    // one batch; the others wait for their logits.
    Request request{Step{&state, {token}, alignment, {}}, false, nullptr};
    std::unique_lock lock(mutex);
    queue.push_back(&request);
    changed.notify_all();
    while (!request.done) {
        if (!leading && int(queue.size()) >= seats) {
            leading = true;
            std::vector<Request *> batch;
            batch.swap(queue);
            lock.unlock();
            std::vector<Step> steps;
            for (Request *r : batch)
                steps.push_back(std::move(r->step));
            std::exception_ptr failure;
            try {
                model.decodeSteps(steps);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            for (std::size_t i = 0; i < batch.size(); ++i) {
                batch[i]->step = std::move(steps[i]);
                batch[i]->failure = failure;
                batch[i]->done = true;
            }
            leading = false;
            changed.notify_all();
            continue;
        }
        changed.wait(lock);
    }
    if (request.failure)
        std::rethrow_exception(request.failure);
    return std::move(request.step.logits);
}

} // namespace dunmar::nn
