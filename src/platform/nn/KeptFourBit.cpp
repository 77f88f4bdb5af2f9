// The 4-bit form of a published float model kept beside it (FourBitFile.h):
// every product's codes, steps and biases, then the eight-bit head, in the
// order fourBitProducts gives.
#include "platform/nn/Model.h"

#include "platform/nn/Error.h"

#include <QFile>

#include <cstring>

namespace dunmar::nn {

namespace {

constexpr int kKeptGroup = 64;
constexpr int kKeptVersion = 1;

std::vector<float> keptNorm(const TensorStore &s, const std::string &name, int size)
{
    const Tensor &t = s.get(name);
    if (t.shape != std::vector<std::int64_t>{size})
        throw Error("tensor \"" + name + "\" has the wrong shape");
    std::vector<float> out(std::size_t(size), 0.0f);
    Linear l;
    l.rows = 1;
    l.cols = size;
    l.source = &t;
    l.rowToFloat(0, out.data());
    return out;
}

// The arrays of one 4-bit product: codes, steps, biases.
std::size_t keptGroups(const Linear &w) { return std::size_t(w.rows) * std::size_t(w.cols / kKeptGroup); }

} // namespace

FourBitSources Model::fourBitSources(const std::string &folder, const std::vector<int> &calibration) const
{
    FourBitSources s;
    s.made = "4-bit form " + std::to_string(kKeptVersion) + ", groups of " + std::to_string(kKeptGroup) + ", calibration "
             + std::to_string(calibration.size()) + " tokens "
             + std::to_string(checksumBytes(reinterpret_cast<const std::uint8_t *>(calibration.data()),
                                            calibration.size() * sizeof(int), nullptr));
    QFile config(QString::fromStdString(folder + "/config.json"));
    if (config.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = config.read(16 << 20);
        s.made += ", config " + std::to_string(checksumBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                             std::size_t(bytes.size()), nullptr));
    }
    s.files = m_store->paths();
    return s;
}

std::vector<Linear *> Model::fourBitProducts(std::vector<Layer> &layers)
{
    std::vector<Linear *> out;
    for (Layer &l : layers) {
        for (Linear *w : {&l.q, &l.k, &l.v, &l.o})
            out.push_back(w);
        if (l.moe)
            for (Expert &x : l.experts)
                for (Linear *w : {&x.gate, &x.up, &x.down})
                    out.push_back(w);
        else
            for (Linear *w : {&l.gate, &l.up, &l.down})
                out.push_back(w);
    }
    return out;
}

bool Model::takeKeptForm(const std::shared_ptr<const FourBitFile> &file)
{
    if (!file)
        return false;
    const ModelConfig &c = m_config;
    const TensorStore &s = *m_store;
    const int H = c.hiddenSize, hd = c.headDim;
    std::vector<Layer> layers(std::size_t(c.layers));
    for (int i = 0; i < c.layers; ++i) {
        Layer &l = layers[std::size_t(i)];
        const std::string p = "model.layers." + std::to_string(i) + ".";
        l.inputNorm = keptNorm(s, p + "input_layernorm.weight", H);
        l.postNorm = keptNorm(s, p + "post_attention_layernorm.weight", H);
        l.q = Linear::mapped(s, p + "self_attn.q_proj", c.heads * hd, H);
        l.k = Linear::mapped(s, p + "self_attn.k_proj", c.kvHeads * hd, H);
        l.v = Linear::mapped(s, p + "self_attn.v_proj", c.kvHeads * hd, H);
        l.o = Linear::mapped(s, p + "self_attn.o_proj", H, c.heads * hd);
        if (c.family != Family::Llama) {
            l.qNorm = keptNorm(s, p + "self_attn.q_norm.weight", hd);
            l.kNorm = keptNorm(s, p + "self_attn.k_norm.weight", hd);
        }
        l.moe = c.isMoeLayer(i);
        if (l.moe) {
            l.router = Linear::load(s, c, p + "mlp.gate", c.experts, H);
            l.experts.resize(std::size_t(c.experts));
            for (int e = 0; e < c.experts; ++e) {
                Expert &x = l.experts[std::size_t(e)];
                x.gate = Linear::mapped(s, p + "mlp.switch_mlp.gate_proj", c.moeIntermediateSize, H, e);
                x.up = Linear::mapped(s, p + "mlp.switch_mlp.up_proj", c.moeIntermediateSize, H, e);
                x.down = Linear::mapped(s, p + "mlp.switch_mlp.down_proj", H, c.moeIntermediateSize, e);
            }
        } else {
            l.gate = Linear::mapped(s, p + "mlp.gate_proj", c.intermediateSize, H);
            l.up = Linear::mapped(s, p + "mlp.up_proj", c.intermediateSize, H);
            l.down = Linear::mapped(s, p + "mlp.down_proj", H, c.intermediateSize);
        }
    }
    Linear embed = Linear::mapped(s, "model.embed_tokens", c.vocabSize, H);
    Linear head = m_tied ? Linear() : Linear::mapped(s, "lm_head", c.vocabSize, H);
    const Linear &source = m_tied ? embed : head;
    // Every array where this model's shapes put it, else the file is another model's.
    const std::vector<Linear *> products = fourBitProducts(layers);
    if (file->count() != 3 * products.size() + 2 || H % kKeptGroup != 0)
        return false;
    for (std::size_t i = 0; i < products.size(); ++i) {
        const Linear &w = *products[i];
        if (w.cols % kKeptGroup != 0 || file->at(3 * i).bytes != std::size_t(w.rows) * std::size_t(w.cols) / 2
            || file->at(3 * i + 1).bytes != 2 * keptGroups(w) || file->at(3 * i + 2).bytes != 2 * keptGroups(w))
            return false;
    }
    const std::size_t headAt = 3 * products.size();
    if (file->at(headAt).bytes != std::size_t(source.rows) * std::size_t(H)
        || file->at(headAt + 1).bytes != std::size_t(source.rows) * std::size_t(H / kBlock) * sizeof(float))
        return false;
    for (std::size_t i = 0; i < products.size(); ++i) {
        Linear &w = *products[i];
        w.packed = true;
        w.q4 = {w.rows, w.cols, kKeptGroup, static_cast<const std::uint8_t *>(file->at(3 * i).data),
                static_cast<const std::uint16_t *>(file->at(3 * i + 1).data),
                static_cast<const std::uint16_t *>(file->at(3 * i + 2).data)};
        w.bytesRead = file->at(3 * i).bytes + file->at(3 * i + 1).bytes + file->at(3 * i + 2).bytes;
        w.source = nullptr;
        w.owned = file;
    }
    Linear eight;
    eight.rows = source.rows;
    eight.cols = H;
    eight.bias = source.bias;
    eight.q8 = {source.rows, H, static_cast<const std::int8_t *>(file->at(headAt).data),
                static_cast<const float *>(file->at(headAt + 1).data)};
    eight.bytesRead = file->at(headAt).bytes + file->at(headAt + 1).bytes;
    eight.source = source.source;
    eight.owned = file;
    m_layers = std::move(layers);
    m_embed = std::move(embed);
    m_head = std::move(head);
    m_eightBitHead = std::move(eight);
    return true;
}

bool Model::keepForm(const std::string &path, const FourBitSources &sources, const std::string &digests)
{
    std::vector<FourBitFile::Array> arrays;
    for (const Linear *w : fourBitProducts(m_layers)) {
        if (!w->packed || !w->owned || w->q4.groupSize != kKeptGroup)
            return false;
        arrays.push_back({w->q4.weights, std::size_t(w->rows) * std::size_t(w->cols) / 2});
        arrays.push_back({w->q4.scales, 2 * keptGroups(*w)});
        arrays.push_back({w->q4.biases, 2 * keptGroups(*w)});
    }
    const Linear &head = m_eightBitHead;
    if (!head.eightBit())
        return false;
    arrays.push_back({head.q8.weights, std::size_t(head.rows) * std::size_t(head.cols)});
    arrays.push_back({head.q8.steps, std::size_t(head.rows) * std::size_t(head.cols / kBlock) * sizeof(float)});
    return FourBitFile::write(path, sources, digests, arrays, m_pool);
}

std::size_t Model::ownedBytes() const
{
    std::size_t n = m_eightBitHead.eightBit() ? m_eightBitHead.bytesRead : 0;
    for (const Linear *w : {&m_embed, &m_head})
        n += w->dense.size() * sizeof(float);
    for (const Layer &l : m_layers) {
        for (const Linear *w : {&l.q, &l.k, &l.v, &l.o, &l.gate, &l.up, &l.down, &l.router})
            n += w->packed ? w->bytesRead : w->dense.size() * sizeof(float);
        for (const Expert &x : l.experts)
            for (const Linear *w : {&x.gate, &x.up, &x.down})
                n += w->packed ? w->bytesRead : w->dense.size() * sizeof(float);
    }
    return n;
}

} // namespace dunmar::nn
