// One token's layer with four meeting points of the threads: the query, key
// and value products with each key-value head's attention; the output product
// with the residual; the gate and up products with the activation and its
// quantisation; the down product with the residual. What a product's rows
// feed is done by the thread that completes them (counted per head or per
// block of 64), so no step waits for a hand-out of its own. Every value takes
// the same steps as on the general path, to the bit.
#include "platform/nn/Model.h"

#include "platform/nn/RmsNorm.h"

#include <algorithm>

namespace dunmar::nn {

namespace {

constexpr int kPiece = 16; // rows of a product per piece of work

constexpr int piecesOf(int rows)
{
    return (rows + kPiece - 1) / kPiece;
}

inline void addBias(const Linear &w, int r0, int r1, float *out)
{
    if (!w.bias.empty())
        for (int r = r0; r < r1; ++r)
            out[r] += w.bias[std::size_t(r)];
}

} // namespace

bool Model::decodeLayer(int li, int start, KvCache &cache)
{
    const ModelConfig &c = m_config;
    const Layer &l = m_layers[std::size_t(li)];
    if (!l.q.packed || !l.k.packed || !l.v.packed || !l.o.packed)
        return false;
    const bool denseMlp = !l.moe && l.gate.packed && l.up.packed && l.down.packed;
    const int H = c.hiddenSize, hd = c.headDim, group = c.heads / c.kvHeads;
    const int inter = denseMlp ? l.gate.rows : 0;
    const std::size_t counters = std::size_t(std::max(c.kvHeads, inter / kBlock + 1));
    if (m_decodeCountsSize < counters) {
        m_decodeCounts = std::make_unique<std::atomic<int>[]>(counters);
        m_decodeCountsSize = counters;
    }
    std::atomic<int> *count = m_decodeCounts.get();
    auto reset = [&](int n) {
        for (int i = 0; i < n; ++i)
            count[i].store(0, std::memory_order_relaxed);
    };
    // The pieces of the query, key and value rows are the same for every layer
    // and token: listed once, by head.
    std::vector<DecodePiece> &pieces = m_decodePieces;
    const int qRows = group * hd;
    const int perHead = piecesOf(qRows) + 2 * piecesOf(hd);
    if (pieces.size() != std::size_t(c.kvHeads) * std::size_t(perHead)) {
        pieces.clear();
        for (int h = 0; h < c.kvHeads; ++h)
            for (int product = 0; product < 3; ++product) {
                const int rows = product == 0 ? qRows : hd;
                for (int r = 0; r < rows; r += kPiece)
                    pieces.push_back({product, h * rows + r, h * rows + std::min(rows, r + kPiece), h});
            }
    }
    const Linear *const headProducts[3] = {&l.q, &l.k, &l.v};
    float *const headOuts[3] = {m_qb.data(), m_kb.data(), m_vb.data()};

    rmsNorm(m_x.data(), l.inputNorm.data(), H, c.rmsNormEps, m_h.data());
    m_acts.quantize(m_h.data(), 1, H, m_pool, m_kernels);
    const QuantizedRow x = m_acts.row(0);

    // Queries, keys and values, a key-value head's rows side by side; the
    // thread that completes a head's rows rotates them, writes the cache and
    // runs the head's attention (the general path gives each head one task
    // too, after a meeting point of its own).
    const int pos = start;
    rotaryTable(pos, m_rotary.data());
    reset(c.kvHeads);
    m_pool.parallelStretches(int(pieces.size()), [&](int i) {
        const DecodePiece &p = pieces[std::size_t(i)];
        const Linear &w = *headProducts[p.product];
        float *out = headOuts[p.product];
        m_kernels.q4Rows(w.q4, p.r0, p.r1, x, out + p.r0);
        addBias(w, p.r0, p.r1, out);
        if (count[p.head].fetch_add(1, std::memory_order_acq_rel) + 1 != perHead)
            return;
        const int h = p.head;
        for (int g = 0; g < group; ++g)
            rotateHead(&m_qb[std::size_t((h * group + g) * hd)], l.qNorm, m_rotary.data());
        rotateHead(&m_kb[std::size_t(h * hd)], l.kNorm, m_rotary.data());
        m_kernels.toHalf(&m_kb[std::size_t(h * hd)], cache.keys(li, h, pos), hd);
        m_kernels.toHalf(&m_vb[std::size_t(h * hd)], cache.values(li, h, pos), hd);
        attendTile(li, start, 0, 1, h, cache);
    });

    // The output product, each piece adding its rows into the residual.
    m_acts.quantize(m_attn.data(), 1, c.heads * hd, m_pool, m_kernels);
    auto residual = [&](const Linear &w, QuantizedRow in) {
        return [&, in](int i) {
            const int r0 = i * kPiece, r1 = std::min(w.rows, r0 + kPiece);
            float *out = m_out.data();
            m_kernels.q4Rows(w.q4, r0, r1, in, out + r0);
            addBias(w, r0, r1, out);
            for (int r = r0; r < r1; ++r)
                m_x[std::size_t(r)] += out[r];
        };
    };
    m_pool.parallelStretches(piecesOf(l.o.rows), residual(l.o, m_acts.row(0)));

    rmsNorm(m_x.data(), l.postNorm.data(), H, c.rmsNormEps, m_h.data());
    m_acts.quantize(m_h.data(), 1, H, m_pool, m_kernels);
    if (!denseMlp) {
        if (l.moe)
            moe(l, 1);
        else
            mlp(l, 1);
        for (int i = 0; i < H; ++i)
            m_x[std::size_t(i)] += m_out[std::size_t(i)];
        return true;
    }

    // Gate and up rows together, then the activation; the thread that
    // completes a block of 64 quantises it for the down product.
    QuantizedActs &mid = m_acts2;
    mid.cols = inter;
    mid.n = 1;
    mid.q.resize(std::size_t(inter));
    mid.d.resize(std::size_t(inter / kBlock));
    mid.sums.resize(mid.d.size());
    mid.source = m_g.data();
    reset(inter / kBlock);
    const QuantizedRow normed = m_acts.row(0);
    m_pool.parallelStretches(piecesOf(inter), [&](int i) {
        const int r0 = i * kPiece, r1 = std::min(inter, r0 + kPiece);
        m_kernels.q4Rows(l.gate.q4, r0, r1, normed, m_g.data() + r0);
        m_kernels.q4Rows(l.up.q4, r0, r1, normed, m_u.data() + r0);
        addBias(l.gate, r0, r1, m_g.data());
        addBias(l.up, r0, r1, m_u.data());
        m_kernels.siluMul(m_g.data() + r0, m_u.data() + r0, r1 - r0);
        const int b = r0 / kBlock;
        const int need = (std::min(inter, (b + 1) * kBlock) - b * kBlock + kPiece - 1) / kPiece;
        if (count[b].fetch_add(1, std::memory_order_acq_rel) + 1 == need)
            m_kernels.quantizeRow(m_g.data() + std::size_t(b) * kBlock, kBlock, mid.q.data() + std::size_t(b) * kBlock,
                                  mid.d.data() + b, mid.sums.data() + b);
    });

    m_pool.parallelStretches(piecesOf(l.down.rows), residual(l.down, mid.row(0)));
    return true;
}

} // namespace dunmar::nn
