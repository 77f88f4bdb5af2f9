#include "platform/nn/Model.h"

#include "platform/nn/Error.h"
#include "platform/nn/RmsNorm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <malloc.h>

namespace dunmar::nn {

namespace {

constexpr int kRowChunk = 64;
constexpr std::size_t kReusedBytes = std::size_t(2) << 30; // freed large arrays kept between layers, at most

void floatsInto(const Tensor &t, std::size_t offset, std::size_t count, float *out)
{
    const std::uint8_t *p = t.data;
    const auto halves = [&](auto widen) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t j = offset + i;
            out[i] = widen(std::uint16_t(p[2 * j] | (p[2 * j + 1] << 8)));
        }
    };
    switch (t.dtype) {
    case DType::BF16:
        halves([](std::uint16_t v) {
            const std::uint32_t bits = std::uint32_t(v) << 16;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        });
        break;
    case DType::F16: halves([](std::uint16_t v) { return f16ToFloat(v); }); break;
    case DType::F32: std::memcpy(out, p + 4 * offset, 4 * count); break;
    default: throw Error("tensor \"" + t.name + "\" has dtype " + dtypeName(t.dtype) + ", expected a float type");
    }
}

// A large tensor is read in pieces by the pool's threads (the file's pages
// come in as they read them).
template <class Floats = std::vector<float>>
Floats toFloat(const Tensor &t, std::size_t offset, std::size_t count, ThreadPool *pool = nullptr)
{
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    Floats out(count);
    if (!pool || count <= kPiece) {
        floatsInto(t, offset, count, out.data());
        return out;
    }
    if (t.dtype != DType::BF16 && t.dtype != DType::F16 && t.dtype != DType::F32)
        throw Error("tensor \"" + t.name + "\" has dtype " + dtypeName(t.dtype) + ", expected a float type");
    pool->parallelFor(int((count + kPiece - 1) / kPiece), [&](int i) {
        const std::size_t at = std::size_t(i) * kPiece;
        floatsInto(t, offset + at, std::min(kPiece, count - at), out.data() + at);
    });
    return out;
}

std::string shapeText(const std::vector<std::int64_t> &shape)
{
    std::string s = "[";
    for (std::size_t i = 0; i < shape.size(); ++i)
        s += (i ? ", " : "") + std::to_string(shape[i]);
    return s + "]";
}

void expectShape(const Tensor &t, const std::vector<std::int64_t> &shape)
{
    if (t.shape != shape)
        throw Error("tensor \"" + t.name + "\" has shape " + shapeText(t.shape) + ", expected " + shapeText(shape));
}

std::vector<float> loadVector(const TensorStore &store, const std::string &name, int size)
{
    const Tensor &t = store.get(name);
    expectShape(t, {size});
    return toFloat(t, 0, std::size_t(size));
}

} // namespace

// ---- Linear ---------------------------------------------------------------

Linear Linear::load(const TensorStore &store, const ModelConfig &config, const std::string &prefix,
                    int rows, int cols, int index, ThreadPool *pool)
{
    Linear l;
    l.rows = rows;
    l.cols = cols;
    const Tensor &w = store.get(prefix + ".weight");
    std::vector<std::int64_t> lead;
    if (index >= 0)
        lead.push_back(w.shape.empty() ? 0 : w.shape[0]);
    auto withLead = [&](std::vector<std::int64_t> s) {
        s.insert(s.begin(), lead.begin(), lead.end());
        return s;
    };
    if (index >= 0 && (w.shape.empty() || index >= w.shape[0]))
        throw Error("tensor \"" + w.name + "\" has no matrix " + std::to_string(index));
    const std::size_t matrix = std::size_t(rows) * std::size_t(cols);
    const Tensor *scales = store.find(prefix + ".scales");
    if (const Tensor *b = store.find(prefix + ".bias")) {
        expectShape(*b, withLead({rows}));
        l.bias = toFloat(*b, std::size_t(std::max(index, 0)) * std::size_t(rows), std::size_t(rows));
    }
    if (!scales) {
        expectShape(w, withLead({rows, cols}));
        l.sourceOffset = std::size_t(std::max(index, 0)) * matrix;
        l.dense = toFloat<LargeVector<float>>(w, l.sourceOffset, matrix, pool);
        l.source = &w;
        l.bytesRead = matrix * sizeof(float); // the products read the float copy
        const std::uint8_t *read = w.data + l.sourceOffset * dtypeSize(w.dtype);
        if (pool)
            letPagesGo(read, matrix * dtypeSize(w.dtype), *pool);
        else
            letPagesGo(read, matrix * dtypeSize(w.dtype));
        return l;
    }
    const Quantization qz = config.quantizationOf(prefix.substr(0, prefix.size()));
    if (qz.bits == 0)
        throw Error("tensor \"" + w.name + "\" is quantised but config.json has no quantization for it");
    const Tensor &biases = store.get(prefix + ".biases");
    if (w.dtype != DType::U32)
        throw Error("tensor \"" + w.name + "\" has dtype " + dtypeName(w.dtype) + ", expected U32 packed weights");
    if ((std::int64_t(cols) * qz.bits) % 32 != 0 || cols % qz.groupSize != 0)
        throw Error("tensor \"" + w.name + "\": " + std::to_string(cols) + " columns do not fit "
                    + std::to_string(qz.bits) + "-bit words and groups of " + std::to_string(qz.groupSize));
    const int words = cols * qz.bits / 32;
    const int groups = cols / qz.groupSize;
    expectShape(w, withLead({rows, words}));
    expectShape(*scales, withLead({rows, groups}));
    expectShape(biases, withLead({rows, groups}));
    const std::size_t e = std::size_t(std::max(index, 0));
    const std::size_t wordBytes = std::size_t(rows) * std::size_t(words) * 4;
    const std::size_t groupCount = std::size_t(rows) * std::size_t(groups);
    l.bytesRead = wordBytes + 2 * groupCount * dtypeSize(scales->dtype);
    if (qz.bits == 4 && qz.groupSize % kBlock == 0 && scales->dtype == DType::BF16 && biases.dtype == DType::BF16) {
        l.packed = true;
        l.q4.rows = rows;
        l.q4.cols = cols;
        l.q4.groupSize = qz.groupSize;
        l.q4.weights = w.data + e * wordBytes;
        l.q4.scales = reinterpret_cast<const std::uint16_t *>(scales->data) + e * groupCount;
        l.q4.biases = reinterpret_cast<const std::uint16_t *>(biases.data) + e * groupCount;
        return l;
    }
    // Other widths: value j of a row sits at bits [j·bits, (j+1)·bits) of the row's little-endian words.
    const std::vector<float> s = toFloat(*scales, e * groupCount, groupCount);
    const std::vector<float> b = toFloat(biases, e * groupCount, groupCount);
    l.dense.resize(matrix);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t *row = w.data + e * wordBytes + std::size_t(r) * std::size_t(words) * 4;
        for (int j = 0; j < cols; ++j) {
            std::uint32_t q = 0;
            for (int k = 0; k < qz.bits; ++k) {
                const std::size_t bit = std::size_t(j) * std::size_t(qz.bits) + std::size_t(k);
                q |= std::uint32_t((row[bit >> 3] >> (bit & 7)) & 1u) << k;
            }
            const std::size_t g = std::size_t(r) * std::size_t(groups) + std::size_t(j / qz.groupSize);
            l.dense[std::size_t(r) * std::size_t(cols) + std::size_t(j)] = s[g] * float(q) + b[g];
        }
    }
    return l;
}

Linear Linear::mapped(const TensorStore &store, const std::string &prefix, int rows, int cols, int index)
{
    Linear l;
    l.rows = rows;
    l.cols = cols;
    const Tensor &w = store.get(prefix + ".weight");
    std::vector<std::int64_t> shape{rows, cols}, biasShape{rows};
    if (index >= 0) {
        if (w.shape.empty() || index >= w.shape[0])
            throw Error("tensor \"" + w.name + "\" has no matrix " + std::to_string(index));
        shape.insert(shape.begin(), w.shape[0]);
        biasShape.insert(biasShape.begin(), w.shape[0]);
    }
    expectShape(w, shape);
    if (w.dtype != DType::BF16 && w.dtype != DType::F16 && w.dtype != DType::F32)
        throw Error("tensor \"" + w.name + "\" has dtype " + dtypeName(w.dtype) + ", expected a float type");
    if (const Tensor *b = store.find(prefix + ".bias")) {
        expectShape(*b, biasShape);
        l.bias = toFloat(*b, std::size_t(std::max(index, 0)) * std::size_t(rows), std::size_t(rows));
    }
    l.source = &w;
    l.sourceOffset = std::size_t(std::max(index, 0)) * std::size_t(rows) * std::size_t(cols);
    l.bytesRead = std::size_t(rows) * std::size_t(cols) * dtypeSize(w.dtype);
    return l;
}

Linear Linear::fourBit(Linear dense, int groupSize, ThreadPool *pool, const InputFactor *inputs)
{
    if (dense.packed || dense.dense.empty() || groupSize <= 0 || groupSize > kMaxFourBitGroup || groupSize % kBlock != 0
        || dense.cols % groupSize != 0)
        return dense;
    struct Packed {
        LargeVector<std::uint8_t> weights;
        std::vector<std::uint16_t> scales, biases;
    };
    auto packed = std::make_shared<Packed>();
    const std::size_t rows = std::size_t(dense.rows), cols = std::size_t(dense.cols);
    const std::size_t groups = cols / std::size_t(groupSize);
    LargeVector<std::uint8_t> codes(rows * cols);
    LargeVector<FourBitGroup> forms(rows * groups);
    const auto forEachPiece = [&](std::size_t piece, const auto &f) {
        const int pieces = int((rows + piece - 1) / piece);
        auto run = [&](int p) {
            for (std::size_t r = std::size_t(p) * piece; r < std::min(rows, std::size_t(p + 1) * piece); ++r)
                f(r);
        };
        if (pool)
            pool->parallelFor(pieces, run);
        else
            for (int p = 0; p < pieces; ++p)
                run(p);
    };
    if (inputs && inputs->cols == dense.cols) {
        fitFourBitRows(dense.dense.data(), dense.rows, groupSize, *inputs, pool, codes.data(), forms.data());
    } else {
        forEachPiece(kRowChunk, [&](std::size_t r) {
            for (std::size_t g = 0; g < groups; ++g) {
                const std::size_t at = r * cols + g * std::size_t(groupSize);
                forms[r * groups + g] = fitFourBitGroup(dense.dense.data() + at, nullptr, groupSize, codes.data() + at);
            }
        });
    }
    packed->weights.resize(rows * cols / 2); // every byte written below
    packed->scales.resize(rows * groups);
    packed->biases.resize(rows * groups);
    forEachPiece(kRowChunk, [&](std::size_t r) {
        for (std::size_t g = 0; g < groups; ++g) {
            packed->scales[r * groups + g] = forms[r * groups + g].scale;
            packed->biases[r * groups + g] = forms[r * groups + g].bias;
        }
        const std::uint8_t *code = codes.data() + r * cols;
        for (std::size_t j = 0; j < cols; j += 2)
            packed->weights[(r * cols + j) / 2] = std::uint8_t(code[j] | code[j + 1] << 4);
    });
    Linear l;
    l.rows = dense.rows;
    l.cols = dense.cols;
    l.packed = true;
    l.bias = std::move(dense.bias);
    l.q4.rows = dense.rows;
    l.q4.cols = dense.cols;
    l.q4.groupSize = groupSize;
    l.q4.weights = packed->weights.data();
    l.q4.scales = packed->scales.data();
    l.q4.biases = packed->biases.data();
    l.bytesRead = packed->weights.size() + 2 * (packed->scales.size() + packed->biases.size());
    l.owned = std::move(packed);
    return l;
}

Linear Linear::eightBit(const Linear &dense, const Kernels &kernels, ThreadPool *pool)
{
    if (!dense.isDense() || dense.dense.empty() || dense.cols % kBlock != 0)
        return dense;
    struct Codes {
        std::vector<std::int8_t> weights;
        std::vector<float> steps;
    };
    auto codes = std::make_shared<Codes>();
    const std::size_t rows = std::size_t(dense.rows), cols = std::size_t(dense.cols), blocks = cols / kBlock;
    codes->weights.resize(rows * cols);
    codes->steps.resize(rows * blocks);
    const int pieces = int((rows + kRowChunk - 1) / kRowChunk);
    auto run = [&](int p) {
        std::vector<float> sums(blocks);
        for (std::size_t r = std::size_t(p) * kRowChunk; r < std::min(rows, std::size_t(p + 1) * kRowChunk); ++r)
            kernels.quantizeRow(dense.dense.data() + r * cols, dense.cols, codes->weights.data() + r * cols,
                                codes->steps.data() + r * blocks, sums.data());
    };
    if (pool)
        pool->parallelFor(pieces, run);
    else
        for (int p = 0; p < pieces; ++p)
            run(p);
    Linear l;
    l.rows = dense.rows;
    l.cols = dense.cols;
    l.bias = dense.bias;
    l.q8 = {dense.rows, dense.cols, codes->weights.data(), codes->steps.data()};
    l.bytesRead = codes->weights.size() + codes->steps.size() * sizeof(float);
    l.source = dense.source;
    l.sourceOffset = dense.sourceOffset;
    l.owned = std::move(codes);
    return l;
}

void Linear::rowToFloat(int r, float *out) const
{
    if (!packed) {
        const std::size_t at = std::size_t(r) * std::size_t(cols);
        if (!dense.empty())
            std::memcpy(out, dense.data() + at, std::size_t(cols) * 4);
        else if (source)
            floatsInto(*source, sourceOffset + at, std::size_t(cols), out);
        else
            throw Error("a product of " + std::to_string(rows) + " rows has no float rows to read");
        return;
    }
    const std::uint8_t *p = q4.weights + std::size_t(r) * q4.rowBytes();
    const std::uint16_t *s = q4.scales + std::size_t(r) * std::size_t(q4.groups());
    const std::uint16_t *b = q4.biases + std::size_t(r) * std::size_t(q4.groups());
    for (int j = 0; j < cols; ++j) {
        const int q = (j & 1) ? (p[j / 2] >> 4) : (p[j / 2] & 15);
        out[j] = bf16ToFloat(s[j / q4.groupSize]) * float(q) + bf16ToFloat(b[j / q4.groupSize]);
    }
}

// ---- activations and cache -----------------------------------------------

void QuantizedActs::quantize(const float *x, int rows, int columns, ThreadPool &pool, const Kernels &k)
{
    cols = columns;
    n = rows;
    const int blocks = columns / kBlock;
    q.resize(std::size_t(rows) * std::size_t(columns));
    d.resize(std::size_t(rows) * std::size_t(blocks));
    sums.resize(d.size());
    source = x;
    if (columns % kBlock != 0)
        return; // only dense weights can take these
    pool.parallelFor(rows, [&](int t) {
        k.quantizeRow(x + std::size_t(t) * std::size_t(columns), columns, q.data() + std::size_t(t) * std::size_t(columns),
                      d.data() + std::size_t(t) * std::size_t(blocks), sums.data() + std::size_t(t) * std::size_t(blocks));
    });
}

QuantizedRow QuantizedActs::row(int t) const
{
    const std::size_t blocks = std::size_t(cols / kBlock);
    return {q.data() + std::size_t(t) * std::size_t(cols), d.data() + std::size_t(t) * blocks,
            sums.data() + std::size_t(t) * blocks};
}

std::size_t KvCache::bytes() const
{
    std::size_t n = 0;
    for (const auto &k : m_k)
        n += k.capacity() * sizeof(std::uint16_t);
    return 2 * n;
}

void KvCache::ensure(int layers, int heads, int headDim, int positions)
{
    if (int(m_k.size()) != layers || m_heads != heads || m_headDim != headDim) {
        m_k.assign(std::size_t(layers), {});
        m_v.assign(std::size_t(layers), {});
        m_heads = heads;
        m_headDim = headDim;
        m_capacity = 0;
        m_length = 0;
    }
    if (positions <= m_capacity)
        return;
    int capacity = std::max(256, m_capacity);
    while (capacity < positions)
        capacity *= 2;
    // Each head's stretch moves to its place in the longer layout.
    const std::size_t kept = std::size_t(m_length) * std::size_t(headDim);
    auto grow = [&](std::vector<std::uint16_t> &side) {
        std::vector<std::uint16_t> longer(std::size_t(capacity) * std::size_t(heads) * std::size_t(headDim));
        for (int h = 0; h < heads && kept; ++h)
            std::copy_n(side.data() + std::size_t(h) * std::size_t(m_capacity) * std::size_t(headDim), kept,
                        longer.data() + std::size_t(h) * std::size_t(capacity) * std::size_t(headDim));
        side = std::move(longer);
    };
    for (int l = 0; l < layers; ++l) {
        grow(m_k[std::size_t(l)]);
        grow(m_v[std::size_t(l)]);
    }
    m_capacity = capacity;
}

// ---- model ----------------------------------------------------------------

Model::Model(ModelConfig config, std::unique_ptr<TensorStore> store, ThreadPool &pool, const Kernels &kernels)
    : m_config(std::move(config)), m_store(std::move(store)), m_pool(pool), m_kernels(kernels)
{
}

Model::~Model() = default;

std::unique_ptr<Model> Model::load(const std::string &folder, ThreadPool &pool, const Kernels &kernels,
                                   LoadedWeights weights, const std::vector<int> &calibration)
{
    ModelConfig config = ModelConfig::fromFolder(folder);
    auto store = TensorStore::openFolder(folder);
    std::unique_ptr<Model> model(new Model(std::move(config), std::move(store), pool, kernels));
    try {
        model->loadWeights(weights, calibration, folder);
    } catch (const Error &e) {
        throw Error(folder + ": " + e.what());
    }
    return model;
}

void Model::setRotary()
{
    const ModelConfig &c = m_config;
    const int hd = c.headDim;
    m_invFreq.resize(std::size_t(hd / 2));
    const RopeScaling &rs = c.ropeScaling;
    for (int i = 0; i < hd / 2; ++i) {
        double f = std::pow(double(c.ropeTheta), -2.0 * i / hd);
        if (rs.type == "linear") {
            f /= rs.factor;
        } else if (rs.type == "llama3") {
            const double lowWave = rs.originalMaxPositions / rs.lowFreqFactor;
            const double highWave = rs.originalMaxPositions / rs.highFreqFactor;
            const double wave = 2 * M_PI / f;
            if (wave > lowWave) {
                f /= rs.factor;
            } else if (wave >= highWave) {
                const double smooth = (rs.originalMaxPositions / wave - rs.lowFreqFactor)
                                      / (rs.highFreqFactor - rs.lowFreqFactor);
                f = (1 - smooth) * f / rs.factor + smooth * f;
            }
        }
        m_invFreq[std::size_t(i)] = float(f);
    }
}

void Model::loadWeights(LoadedWeights weights, const std::vector<int> &calibration, const std::string &folder)
{
    const ModelConfig &c = m_config;
    const TensorStore &s = *m_store;
    const int H = c.hiddenSize, hd = c.headDim;
    // A published float model's calibrated 4-bit form is kept beside it once made.
    const bool keep = weights == LoadedWeights::FourBit && c.quantization.bits == 0 && !calibration.empty()
                      && !folder.empty();
    if (keep)
        expectShape(s.get("model.embed_tokens.weight"), {c.vocabSize, H});
    else
        m_embed = Linear::load(s, c, "model.embed_tokens", c.vocabSize, H, -1, &m_pool);
    m_tied = !s.find("lm_head.weight");
    if (m_tied && !c.tiedEmbeddings)
        throw Error("missing tensor \"lm_head.weight\" (config.json says the head is not tied)");
    if (!m_tied && !keep)
        m_head = Linear::load(s, c, "lm_head", c.vocabSize, H, -1, &m_pool);
    m_finalNorm = loadVector(s, "model.norm.weight", H);
    // Rotary frequencies, with the configured scaling (the calibration below runs layers).
    setRotary();
    FourBitSources sources;
    std::string digests;
    if (keep) {
        sources = fourBitSources(folder, calibration);
        if (takeKeptForm(FourBitFile::open(fourBitFilePath(folder), sources, m_pool))) {
            m_fourBitFromFile = true;
            s.letPagesGo();
            return;
        }
        digests = sources.digests(m_pool);
        m_embed = Linear::load(s, c, "model.embed_tokens", c.vocabSize, H, -1, &m_pool);
        if (!m_tied)
            m_head = Linear::load(s, c, "lm_head", c.vocabSize, H, -1, &m_pool);
    }
    m_layers.resize(std::size_t(c.layers));
    // Published float weights only: a quantised model has no float products to weigh.
    Calibration calibrated;
    if (weights == LoadedWeights::FourBit && !calibration.empty() && c.quantization.bits == 0)
        startCalibration(calibration, calibrated);
    // Each layer asks for the same large arrays as the one before it.
    auto reuse = std::make_unique<LargePagesReuse>(kReusedBytes);
    for (int i = 0; i < c.layers; ++i) {
        Layer &l = m_layers[std::size_t(i)];
        const std::string p = "model.layers." + std::to_string(i) + ".";
        l.inputNorm = loadVector(s, p + "input_layernorm.weight", H);
        l.postNorm = loadVector(s, p + "post_attention_layernorm.weight", H);
        l.q = Linear::load(s, c, p + "self_attn.q_proj", c.heads * hd, H, -1, &m_pool);
        l.k = Linear::load(s, c, p + "self_attn.k_proj", c.kvHeads * hd, H, -1, &m_pool);
        l.v = Linear::load(s, c, p + "self_attn.v_proj", c.kvHeads * hd, H, -1, &m_pool);
        l.o = Linear::load(s, c, p + "self_attn.o_proj", H, c.heads * hd, -1, &m_pool);
        if (c.family != Family::Llama) {
            l.qNorm = loadVector(s, p + "self_attn.q_norm.weight", hd);
            l.kNorm = loadVector(s, p + "self_attn.k_norm.weight", hd);
        }
        l.moe = c.isMoeLayer(i);
        if (l.moe) {
            l.router = Linear::load(s, c, p + "mlp.gate", c.experts, H);
            l.experts.resize(std::size_t(c.experts));
            for (int e = 0; e < c.experts; ++e) {
                Expert &x = l.experts[std::size_t(e)];
                x.gate = Linear::load(s, c, p + "mlp.switch_mlp.gate_proj", c.moeIntermediateSize, H, e, &m_pool);
                x.up = Linear::load(s, c, p + "mlp.switch_mlp.up_proj", c.moeIntermediateSize, H, e, &m_pool);
                x.down = Linear::load(s, c, p + "mlp.switch_mlp.down_proj", H, c.moeIntermediateSize, e, &m_pool);
            }
        } else {
            l.gate = Linear::load(s, c, p + "mlp.gate_proj", c.intermediateSize, H, -1, &m_pool);
            l.up = Linear::load(s, c, p + "mlp.up_proj", c.intermediateSize, H, -1, &m_pool);
            l.down = Linear::load(s, c, p + "mlp.down_proj", H, c.intermediateSize, -1, &m_pool);
        }
        if (weights == LoadedWeights::FourBit) {
            if (!calibrated.tokens.empty())
                calibrateLayer(i, calibrated);
            // One factor for the products of one input, made when the first of them is.
            std::map<const InputMoments::Sum *, std::shared_ptr<const InputFactor>> factors;
            const auto factor = [&](const Linear &w) -> const InputFactor * {
                const auto it = calibrated.moments.find(&w);
                if (it == calibrated.moments.end())
                    return nullptr;
                std::shared_ptr<const InputFactor> &made = factors[it->second.get()];
                if (!made)
                    made = InputFactor::of(it->second->xx.data(), w.cols, &m_pool);
                return made.get();
            };
            for (Linear *w : {&l.q, &l.k, &l.v, &l.o, &l.gate, &l.up, &l.down})
                *w = Linear::fourBit(std::move(*w), 64, &m_pool, factor(*w));
            for (Expert &x : l.experts)
                for (Linear *w : {&x.gate, &x.up, &x.down})
                    *w = Linear::fourBit(std::move(*w), 64, &m_pool, factor(*w));
            calibrated.moments.clear();
        }
    }
    reuse.reset();
    // The head reads a byte a weight; the embeddings' rows come from the file.
    const Linear &head = m_tied ? m_embed : m_head;
    if (weights == LoadedWeights::FourBit && head.isDense() && !head.dense.empty() && head.cols % kBlock == 0) {
        m_eightBitHead = Linear::eightBit(head, m_kernels, &m_pool);
        for (Linear *w : {&m_embed, &m_head})
            if (w->source) {
                LargeVector<float>().swap(w->dense);
                w->bytesRead = std::size_t(w->rows) * std::size_t(w->cols) * dtypeSize(w->source->dtype);
            }
    }
    // Kept, the form is read from its file as later loads read it, and what
    // the making held is handed back.
    if (keep && keepForm(fourBitFilePath(folder), sources, digests))
        takeKeptForm(FourBitFile::open(fourBitFilePath(folder), sources, m_pool));
    // A float model's 4-bit form lives in memory of its own; a quantised one's
    // products read the file's pages.
    if (weights == LoadedWeights::FourBit && c.quantization.bits == 0)
        s.letPagesGo();
    ::malloc_trim(0);
}

const Linear &Model::head() const
{
    if (m_eightBitHead.eightBit())
        return m_eightBitHead;
    return m_tied ? m_embed : m_head;
}

// ---- calibration of the 4-bit form ------------------------------------------

void Model::InputMoments::add(const std::vector<const Linear *> &products, const float *rows, int n, ThreadPool &pool)
{
    const std::size_t cols = std::size_t(products.front()->cols);
    std::shared_ptr<Sum> &first = sums[products.front()];
    if (!first) {
        first = std::make_shared<Sum>();
        zeroedLarge(first->xx, cols * cols, &pool);
    }
    for (const Linear *w : products)
        sums[w] = first;
    addSecondMoments(rows, n, int(cols), first->xx.data(), &pool);
    first->count += std::size_t(n);
}

void Model::startCalibration(const std::vector<int> &tokens, Calibration &calibration)
{
    const ModelConfig &c = m_config;
    const std::size_t H = std::size_t(c.hiddenSize);
    for (const int t : tokens)
        if (t < 0 || t >= c.vocabSize)
            throw Error("calibration token " + std::to_string(t) + " outside the vocabulary");
    calibration.tokens = tokens;
    calibration.hidden.resize(tokens.size() * H);
    for (std::size_t t = 0; t < tokens.size(); ++t)
        m_embed.rowToFloat(tokens[t], &calibration.hidden[t * H]);
    calibration.cache.ensure(c.layers, c.kvHeads, c.headDim, int(tokens.size()));
}

// Runs the calibration tokens through layer `li`, its weights still as loaded,
// and keeps the second moments of the inputs each of its products met.
void Model::calibrateLayer(int li, Calibration &calibration)
{
    constexpr int kChunk = 128;
    const std::size_t H = std::size_t(m_config.hiddenSize);
    const int n = int(calibration.tokens.size());
    InputMoments moments;
    m_moments = &moments;
    struct Unset { InputMoments *&p; ~Unset() { p = nullptr; } } unset{m_moments};
    for (int s = 0; s < n; s += kChunk) {
        const int m = std::min(kChunk, n - s);
        ensureScratch(m);
        float *hidden = calibration.hidden.data() + std::size_t(s) * H;
        std::copy(hidden, hidden + std::size_t(m) * H, m_x.begin());
        runLayer(li, m, s, calibration.cache);
        std::copy(m_x.begin(), m_x.begin() + std::ptrdiff_t(std::size_t(m) * H), hidden);
    }
    for (const auto &[w, sum] : moments.sums)
        if (sum->count) {
            divideSecondMoments(sum->xx.data(), w->cols, double(sum->count), &m_pool);
            sum->count = 0;
        }
    calibration.moments = std::move(moments.sums);
}

void Model::matmul(const Linear &w, const QuantizedActs &x, float *out)
{
    matmuls({{&w, out}}, x);
}

// Several products of one input in one hand-out of work: fewer meeting points
// of the threads per layer. One token's products go in pieces of a few rows,
// handed out as one contiguous stretch of pieces per thread, so that each
// thread streams its own stretch of the weights.
void Model::matmuls(std::initializer_list<std::pair<const Linear *, float *>> products, const QuantizedActs &x)
{
    constexpr int kDecodePiece = 16;
    const int n = x.n;
    bool stretches = n == 1;
    m_products.clear();
    if (m_moments) {
        std::vector<const Linear *> dense;
        for (const auto &[w, out] : products)
            if (w->isDense())
                dense.push_back(w);
        if (!dense.empty())
            m_moments->add(dense, x.source, n, m_pool);
    }
    for (const auto &[w, out] : products) {
        const bool streamed = w->packed || w->eightBit();
        // Prompt pieces shrink (to 16 rows) until each thread has about four: 32 pieces of 64
        // rows left 15 threads a third round for two of them.
        int per = kRowChunk;
        while (per > 16 && w->rows < 4 * m_pool.threads() * per)
            per /= 2;
        if (streamed && n == 1)
            per = kDecodePiece;
        stretches = stretches && streamed;
        for (int r0 = 0; r0 < w->rows; r0 += per)
            m_products.push_back({w, out, r0, std::min(w->rows, r0 + per)});
    }
    auto piece = [&](int i) {
        const Product &t = m_products[std::size_t(i)];
        const Linear &w = *t.w;
        if (w.eightBit()) {
            for (int k = 0; k < n; ++k)
                m_kernels.q8Rows(w.q8, t.r0, t.r1, x.row(k), t.out + std::size_t(k) * std::size_t(w.rows) + std::size_t(t.r0));
        } else if (!w.packed) {
            m_kernels.denseRows(w.dense.data(), w.cols, t.r0, t.r1, n, x.source, t.out, std::size_t(w.rows));
        } else if (n == 1) {
            m_kernels.q4Rows(w.q4, t.r0, t.r1, x.row(0), t.out + t.r0);
        } else {
            m_kernels.q4RowsBatch(w.q4, t.r0, t.r1, n, x.q.data(), x.d.data(), x.sums.data(), t.out, std::size_t(w.rows));
        }
    };
    if (stretches)
        m_pool.parallelStretches(int(m_products.size()), piece);
    else
        m_pool.parallelFor(int(m_products.size()), piece);
    for (const auto &[w, out] : products)
        if (!w->bias.empty())
            for (int k = 0; k < n; ++k)
                for (int r = 0; r < w->rows; ++r)
                    out[std::size_t(k) * std::size_t(w->rows) + std::size_t(r)] += w->bias[std::size_t(r)];
}

void Model::ensureScratch(int n)
{
    const ModelConfig &c = m_config;
    const std::size_t N = std::size_t(n);
    const int inter = std::max(c.intermediateSize, c.moeIntermediateSize * std::max(1, c.expertsPerToken));
    m_x.resize(N * std::size_t(c.hiddenSize));
    m_h.resize(N * std::size_t(c.hiddenSize));
    m_out.resize(N * std::size_t(std::max(c.hiddenSize, c.experts)));
    m_qb.resize(N * std::size_t(c.heads * c.headDim));
    m_kb.resize(N * std::size_t(c.kvHeads * c.headDim));
    m_vb.resize(N * std::size_t(c.kvHeads * c.headDim));
    m_attn.resize(N * std::size_t(c.heads * c.headDim));
    m_rotary.resize(N * std::size_t(c.headDim));
    m_g.resize(N * std::size_t(inter));
    m_u.resize(N * std::size_t(inter));
}

void Model::rotaryTable(int pos, float *cs) const
{
    const int half = m_config.headDim / 2;
    for (int i = 0; i < half; ++i) {
        const float a = float(pos) * m_invFreq[std::size_t(i)];
        cs[i] = std::cos(a);
        cs[half + i] = std::sin(a);
    }
}

// The head's norm (Qwen3), then its rotary position.
void Model::rotateHead(float *x, const std::vector<float> &norm, const float *cs) const
{
    const int hd = m_config.headDim, half = hd / 2;
    if (!norm.empty())
        rmsNorm(x, norm.data(), hd, m_config.rmsNormEps, x);
    for (int i = 0; i < half; ++i) {
        const float x0 = x[i], x1 = x[i + half];
        const float co = cs[i], si = cs[half + i];
        x[i] = x0 * co - x1 * si;
        x[i + half] = x1 * co + x0 * si;
    }
}

void Model::attention(int li, int n, int start, KvCache &cache)
{
    const ModelConfig &c = m_config;
    const Layer &l = m_layers[std::size_t(li)];
    const int hd = c.headDim;
    const int qw = c.heads * hd, kw = c.kvHeads * hd;
    // Per-head norms (Qwen3) and rotary positions; keys and values go into the cache as half floats.
    m_pool.parallelFor(n, [&](int t) {
        const int pos = start + t;
        float *cs = &m_rotary[std::size_t(t) * std::size_t(hd)];
        rotaryTable(pos, cs);
        for (int h = 0; h < c.heads; ++h)
            rotateHead(&m_qb[std::size_t(t) * std::size_t(qw) + std::size_t(h * hd)], l.qNorm, cs);
        for (int h = 0; h < c.kvHeads; ++h)
            rotateHead(&m_kb[std::size_t(t) * std::size_t(kw) + std::size_t(h * hd)], l.kNorm, cs);
        for (int h = 0; h < c.kvHeads; ++h) {
            const std::size_t at = std::size_t(t) * std::size_t(kw) + std::size_t(h * hd);
            m_kernels.toHalf(&m_kb[at], cache.keys(li, h, pos), hd);
            m_kernels.toHalf(&m_vb[at], cache.values(li, h, pos), hd);
        }
    });
    constexpr int kTileTokens = 16;
    const int tiles = (n + kTileTokens - 1) / kTileTokens;
    m_pool.parallelFor(tiles * c.kvHeads, [&](int task) {
        // The last tiles see the longest context: they go first.
        const int t0 = (tiles - 1 - task / c.kvHeads) * kTileTokens;
        attendTile(li, start, t0, std::min(n, t0 + kTileTokens), task % c.kvHeads, cache);
    });
}

// Tiles of up to 16 tokens × the query heads of one key-value head: a block
// of keys and values is read from the cache once for the whole tile, each
// query then meeting the block from the cache's nearest level (the kernels
// take eight keys at a time, and hold a query's output in registers over the
// block's values). Keys go in blocks with a running maximum and sum per query
// (the softmax taken as it goes), so the scores of a tile stay small at any
// context length. One token alone or in a tile, a query takes the same steps.
void Model::attendTile(int li, int start, int t0, int t1, int kvh, KvCache &cache)
{
    const ModelConfig &c = m_config;
    const int hd = c.headDim;
    const int qw = c.heads * hd;
    constexpr int kKeys = 128;
    const float scale = 1.f / std::sqrt(float(hd));
    const int group = c.heads / c.kvHeads;
    const std::uint16_t *K = cache.keys(li, kvh, 0);
    const std::uint16_t *V = cache.values(li, kvh, 0);
    const int rows = (t1 - t0) * group;
    thread_local std::vector<float> scores, maxima, sums;
    if (scores.size() < std::size_t(rows) * kKeys)
        scores.resize(std::size_t(rows) * kKeys);
    if (maxima.size() < std::size_t(rows)) {
        maxima.resize(std::size_t(rows));
        sums.resize(std::size_t(rows));
    }
    auto query = [&](int r) { return std::size_t(t0 + r / group) * std::size_t(qw) + std::size_t((kvh * group + r % group) * hd); };
    auto lastOf = [&](int r) { return start + t0 + r / group; }; // causal: positions 0..last
    for (int r = 0; r < rows; ++r) {
        std::fill_n(&m_attn[query(r)], hd, 0.f);
        maxima[std::size_t(r)] = -INFINITY;
        sums[std::size_t(r)] = 0;
    }
    const int end = start + t1; // one past the last position any query of the tile sees
    for (int p0 = 0; p0 < end; p0 += kKeys) {
        const int p1 = std::min(end, p0 + kKeys);
        const std::uint16_t *keys = K + std::size_t(p0) * std::size_t(hd);
        for (int r = 0; r < rows; ++r) {
            const int last = std::min(p1 - 1, lastOf(r));
            if (last < p0)
                continue;
            float *sc = &scores[std::size_t(r) * kKeys];
            m_kernels.dotsHalf(&m_qb[query(r)], keys, std::size_t(hd), last - p0 + 1, hd, sc);
            for (int p = 0; p <= last - p0; ++p)
                sc[p] *= scale;
        }
        for (int r = 0; r < rows; ++r) {
            const int last = std::min(p1 - 1, lastOf(r));
            if (last < p0)
                continue;
            float *sc = &scores[std::size_t(r) * kKeys];
            float top = maxima[std::size_t(r)];
            for (int p = p0; p <= last; ++p)
                top = std::max(top, sc[p - p0]);
            if (top > maxima[std::size_t(r)]) {
                const float shrink = std::exp(maxima[std::size_t(r)] - top);
                float *out = &m_attn[query(r)];
                for (int i = 0; i < hd; ++i)
                    out[i] *= shrink;
                sums[std::size_t(r)] *= shrink;
                maxima[std::size_t(r)] = top;
            }
            sums[std::size_t(r)] += m_kernels.expShifted(sc, last - p0 + 1, top);
        }
        const std::uint16_t *values = V + std::size_t(p0) * std::size_t(hd);
        for (int r = 0; r < rows; ++r) {
            const int last = std::min(p1 - 1, lastOf(r));
            if (last >= p0)
                m_kernels.mixHalf(&scores[std::size_t(r) * kKeys], values, std::size_t(hd), last - p0 + 1, hd, &m_attn[query(r)]);
        }
    }
    for (int r = 0; r < rows; ++r) {
        const float inv = 1.f / sums[std::size_t(r)];
        float *out = &m_attn[query(r)];
        for (int i = 0; i < hd; ++i)
            out[i] *= inv;
    }
}

void Model::mlp(const Layer &l, int n)
{
    const int inter = l.gate.rows;
    matmuls({{&l.gate, m_g.data()}, {&l.up, m_u.data()}}, m_acts);
    m_pool.parallelFor(n, [&](int t) {
        m_kernels.siluMul(&m_g[std::size_t(t) * std::size_t(inter)], &m_u[std::size_t(t) * std::size_t(inter)], inter);
    });
    m_acts2.quantize(m_g.data(), n, inter, m_pool, m_kernels);
    matmul(l.down, m_acts2, m_out.data());
}

void Model::moe(const Layer &l, int n)
{
    const ModelConfig &c = m_config;
    const int H = c.hiddenSize, E = c.experts, K = c.expertsPerToken, inter = c.moeIntermediateSize;
    MoeScratch &m = m_moe; // kept between calls: no allocation per token once grown
    m.router.resize(std::size_t(n) * std::size_t(E));
    matmul(l.router, m_acts, m.router.data());
    // Softmax over all experts, the top k kept (renormalised when the config says so).
    m.chosen.resize(std::size_t(n) * std::size_t(K));
    m.tokensOf.resize(std::size_t(E));
    for (auto &t : m.tokensOf)
        t.clear();
    m.order.resize(std::size_t(E));
    for (int t = 0; t < n; ++t) {
        float *r = &m.router[std::size_t(t) * std::size_t(E)];
        const float top = *std::max_element(r, r + E);
        float sum = 0;
        for (int e = 0; e < E; ++e)
            sum += (r[e] = std::exp(r[e] - top));
        std::iota(m.order.begin(), m.order.end(), 0);
        std::partial_sort(m.order.begin(), m.order.begin() + K, m.order.end(), [&](int a, int b) {
            return r[a] > r[b] || (r[a] == r[b] && a < b);
        });
        float kept = 0;
        for (int i = 0; i < K; ++i)
            kept += r[m.order[std::size_t(i)]] / sum;
        for (int i = 0; i < K; ++i) {
            const int e = m.order[std::size_t(i)];
            float w = r[e] / sum;
            if (c.normTopKProb)
                w /= kept;
            m.chosen[std::size_t(t) * std::size_t(K) + std::size_t(i)] = {e, w};
            m.tokensOf[std::size_t(e)].push_back(t);
        }
    }
    // Grouped by expert: the rows of each expert's tokens side by side.
    m.slots.clear();
    int rows = 0;
    for (int e = 0; e < E; ++e) {
        if (!m.tokensOf[std::size_t(e)].empty()) {
            m.slots.push_back({e, rows, int(m.tokensOf[std::size_t(e)].size())});
            rows += int(m.tokensOf[std::size_t(e)].size());
        }
    }
    m.rowToken.resize(std::size_t(rows));
    for (const MoeSlot &s : m.slots)
        for (int i = 0; i < s.count; ++i)
            m.rowToken[std::size_t(s.offset + i)] = m.tokensOf[std::size_t(s.expert)][std::size_t(i)];
    m.gathered.resize(std::size_t(rows) * std::size_t(H));
    for (int r = 0; r < rows; ++r)
        std::memcpy(&m.gathered[std::size_t(r) * std::size_t(H)], &m_h[std::size_t(m.rowToken[std::size_t(r)]) * std::size_t(H)], std::size_t(H) * 4);
    m.in.quantize(m.gathered.data(), rows, H, m_pool, m_kernels);
    m.g.resize(std::size_t(rows) * std::size_t(inter));
    m.u.resize(m.g.size());
    m.down.resize(std::size_t(rows) * std::size_t(H));
    auto runTasks = [&](int outRows, int parts, auto &&body) {
        m.tasks.clear();
        const int chunk = m.slots.size() > 1 ? 32 : 16;
        for (int si = 0; si < int(m.slots.size()); ++si)
            for (int r0 = 0; r0 < outRows; r0 += chunk)
                for (int which = 0; which < parts; ++which)
                    m.tasks.push_back({si, r0, std::min(outRows, r0 + chunk), which});
        m_pool.parallelFor(int(m.tasks.size()), [&](int i) { body(m.tasks[std::size_t(i)]); });
    };
    auto product = [&](const Linear &w, const QuantizedActs &x, const MoeSlot &s, int r0, int r1, float *out, int stride) {
        if (!w.packed) {
            for (int t = 0; t < s.count; ++t)
                for (int r = r0; r < r1; ++r)
                    out[std::size_t(s.offset + t) * std::size_t(stride) + std::size_t(r)] = m_kernels.dot(
                        w.dense.data() + std::size_t(r) * std::size_t(w.cols),
                        x.source + std::size_t(s.offset + t) * std::size_t(w.cols), w.cols);
        } else if (s.count == 1) {
            m_kernels.q4Rows(w.q4, r0, r1, x.row(s.offset), out + std::size_t(s.offset) * std::size_t(stride) + r0);
        } else {
            const std::size_t blocks = std::size_t(w.cols / kBlock);
            m_kernels.q4RowsBatch(w.q4, r0, r1, s.count, x.q.data() + std::size_t(s.offset) * std::size_t(w.cols),
                                  x.d.data() + std::size_t(s.offset) * blocks, x.sums.data() + std::size_t(s.offset) * blocks,
                                  out + std::size_t(s.offset) * std::size_t(stride), std::size_t(stride));
        }
    };
    runTasks(inter, 2, [&](const MoeTask &t) {
        const MoeSlot &s = m.slots[std::size_t(t.slot)];
        const Expert &x = l.experts[std::size_t(s.expert)];
        product(t.which == 0 ? x.gate : x.up, m.in, s, t.r0, t.r1, t.which == 0 ? m.g.data() : m.u.data(), inter);
    });
    m_pool.parallelFor(rows, [&](int r) {
        m_kernels.siluMul(&m.g[std::size_t(r) * std::size_t(inter)], &m.u[std::size_t(r) * std::size_t(inter)], inter);
    });
    m.mid.quantize(m.g.data(), rows, inter, m_pool, m_kernels);
    runTasks(H, 1, [&](const MoeTask &t) {
        const MoeSlot &s = m.slots[std::size_t(t.slot)];
        product(l.experts[std::size_t(s.expert)].down, m.mid, s, t.r0, t.r1, m.down.data(), H);
    });
    std::fill(m_out.begin(), m_out.begin() + std::ptrdiff_t(n) * H, 0.f);
    for (const MoeSlot &s : m.slots) {
        for (int i = 0; i < s.count; ++i) {
            const int t = m.rowToken[std::size_t(s.offset + i)];
            float w = 0;
            for (int k = 0; k < K; ++k)
                if (m.chosen[std::size_t(t) * std::size_t(K) + std::size_t(k)].first == s.expert)
                    w = m.chosen[std::size_t(t) * std::size_t(K) + std::size_t(k)].second;
            m_kernels.axpy(w, &m.down[std::size_t(s.offset + i) * std::size_t(H)], &m_out[std::size_t(t) * std::size_t(H)], H);
        }
    }
}

void Model::forward(const int *tokens, int n, KvCache &cache, float *logits, bool allLogits)
{
    const ModelConfig &c = m_config;
    for (int t = 0; t < n; ++t)
        if (tokens[t] < 0 || tokens[t] >= c.vocabSize)
            throw Error("token " + std::to_string(tokens[t]) + " outside the vocabulary");
    // Long prompts go in chunks: the scratch stays small, the cache carries the
    // context, made long enough for all of them at once.
    cache.ensure(c.layers, c.kvHeads, c.headDim, cache.length() + n);
    constexpr int kChunk = 128;
    for (int s = 0; s < n; s += kChunk) {
        const int m = std::min(kChunk, n - s);
        float *out = allLogits ? logits + std::size_t(s) * std::size_t(c.vocabSize) : (s + m == n ? logits : nullptr);
        run(tokens + s, m, cache, out, allLogits);
    }
}

void Model::run(const int *tokens, int n, KvCache &cache, float *logits, bool allLogits)
{
    const ModelConfig &c = m_config;
    const int H = c.hiddenSize;
    const int start = cache.length(); // forward made the cache long enough
    ensureScratch(n);
    m_pool.parallelFor(n, [&](int t) { m_embed.rowToFloat(tokens[t], &m_x[std::size_t(t) * std::size_t(H)]); });
    const int layers = m_layerLimit > 0 ? std::min(m_layerLimit, c.layers) : c.layers;
    for (int li = 0; li < layers; ++li)
        if (n > 1 || !decodeLayer(li, start, cache))
            runLayer(li, n, start, cache);
    cache.m_length = start + n;
    if (!logits)
        return;
    const int first = allLogits ? 0 : n - 1;
    const int count = n - first;
    for (int t = 0; t < count; ++t)
        rmsNorm(&m_x[std::size_t(first + t) * std::size_t(H)], m_finalNorm.data(), H, c.rmsNormEps, &m_h[std::size_t(t) * std::size_t(H)]);
    m_acts.quantize(m_h.data(), count, H, m_pool, m_kernels);
    matmul(head(), m_acts, logits);
}

// Layer li over the n rows of m_x at positions start…, in place.
void Model::runLayer(int li, int n, int start, KvCache &cache)
{
    const ModelConfig &c = m_config;
    const int H = c.hiddenSize;
    const Layer &l = m_layers[std::size_t(li)];
    m_pool.parallelFor(n, [&](int t) {
        rmsNorm(&m_x[std::size_t(t) * std::size_t(H)], l.inputNorm.data(), H, c.rmsNormEps, &m_h[std::size_t(t) * std::size_t(H)]);
    });
    m_acts.quantize(m_h.data(), n, H, m_pool, m_kernels);
    matmuls({{&l.q, m_qb.data()}, {&l.k, m_kb.data()}, {&l.v, m_vb.data()}}, m_acts);
    attention(li, n, start, cache);
    m_acts.quantize(m_attn.data(), n, c.heads * c.headDim, m_pool, m_kernels);
    matmul(l.o, m_acts, m_out.data());
    auto addOut = [&](int t) {
        float *x = &m_x[std::size_t(t) * std::size_t(H)];
        const float *out = &m_out[std::size_t(t) * std::size_t(H)];
        for (int i = 0; i < H; ++i)
            x[i] += out[i];
    };
    m_pool.parallelFor(n, [&](int t) {
        addOut(t);
        rmsNorm(&m_x[std::size_t(t) * std::size_t(H)], l.postNorm.data(), H, c.rmsNormEps, &m_h[std::size_t(t) * std::size_t(H)]);
    });
    m_acts.quantize(m_h.data(), n, H, m_pool, m_kernels);
    if (l.moe)
        moe(l, n);
    else
        mlp(l, n);
    m_pool.parallelFor(n, addOut);
}

std::size_t Model::decodeBytesPerToken() const
{
    const ModelConfig &c = m_config;
    std::size_t n = head().bytesRead;
    n += m_embed.bytesRead / std::size_t(c.vocabSize);
    const std::size_t layers = m_layerLimit > 0 ? std::min<std::size_t>(std::size_t(m_layerLimit), m_layers.size()) : m_layers.size();
    for (std::size_t i = 0; i < layers; ++i) {
        const Layer &l = m_layers[i];
        n += l.q.bytesRead + l.k.bytesRead + l.v.bytesRead + l.o.bytesRead;
        if (l.moe) {
            n += l.router.bytesRead;
            const Expert &x = l.experts.front();
            n += std::size_t(c.expertsPerToken) * (x.gate.bytesRead + x.up.bytesRead + x.down.bytesRead);
        } else {
            n += l.gate.bytesRead + l.up.bytesRead + l.down.bytesRead;
        }
    }
    return n;
}

double Model::macsPerToken(bool withHead) const
{
    const ModelConfig &c = m_config;
    double n = withHead ? double(c.vocabSize) * c.hiddenSize : 0;
    for (const Layer &l : m_layers) {
        n += double(l.q.rows) * l.q.cols + double(l.k.rows) * l.k.cols + double(l.v.rows) * l.v.cols + double(l.o.rows) * l.o.cols;
        if (l.moe)
            n += double(c.experts) * c.hiddenSize + 3.0 * c.expertsPerToken * c.moeIntermediateSize * c.hiddenSize;
        else
            n += 3.0 * c.intermediateSize * c.hiddenSize;
    }
    return n;
}

std::size_t Model::mappedBytes() const
{
    return m_store->mappedBytes();
}

} // namespace dunmar::nn
