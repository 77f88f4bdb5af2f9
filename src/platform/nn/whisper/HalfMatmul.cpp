#include "platform/nn/whisper/HalfMatmul.h"

#include "platform/nn/Error.h"
#include "platform/nn/Kernels.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/Blas.h"
#include "platform/nn/whisper/PairTile.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace dunmar::nn {

namespace detail {
bool halfToFloatF16c(const std::uint16_t *in, float *out, std::size_t n);
bool dotHalfF16c(const std::uint16_t *w, const float *x, int n, float *out);
bool hasF16c();
bool tile6x16Avx2(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add);
bool panelHalfAvx2(const std::uint16_t *w, std::size_t ldw, int rows, int depth, float *panel);

void tile6x16Portable(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add)
{
    float sum[6 * 16] = {};
    for (int i = 0; i < k; ++i, a += 6, b += ldb)
        for (int r = 0; r < 6; ++r)
            for (int j = 0; j < 16; ++j)
                sum[r * 16 + j] += a[r] * b[j];
    for (int r = 0; r < 6; ++r)
        for (int j = 0; j < 16; ++j) {
            float &out = c[std::size_t(r) * std::size_t(ldc) + std::size_t(j)];
            out = (add ? out : 0.0f) + sum[r * 16 + j];
        }
}

void tile6x16(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add)
{
    if (!tile6x16Avx2(k, a, b, ldb, c, ldc, add))
        tile6x16Portable(k, a, b, ldb, c, ldc, add);
}

void panelHalfPortable(const std::uint16_t *w, std::size_t ldw, int rows, int depth, float *panel)
{
    for (int i = 0; i < depth; ++i)
        for (int j = 0; j < 16; ++j)
            panel[std::size_t(i) * 16 + std::size_t(j)] = j < rows ? f16ToFloat(w[std::size_t(j) * ldw + std::size_t(i)]) : 0.0f;
}
}

namespace {

constexpr int kTileRows = 6, kTileCols = 16, kTaskCols = 64, kDepth = 256, kGroupPanels = 48;
constexpr std::size_t kCachedRows = std::size_t(16) << 20;

float weightAt(const WeightMatrix &w, int r, int c)
{
    const std::size_t at = std::size_t(r) * std::size_t(w.cols) + std::size_t(c);
    switch (w.dtype) {
    case DType::F16:
        return f16ToFloat(static_cast<const std::uint16_t *>(w.data)[at]);
    case DType::BF16:
        return bf16ToFloat(static_cast<const std::uint16_t *>(w.data)[at]);
    default:
        return static_cast<const float *>(w.data)[at];
    }
}

// Weight rows r0 … r0 + rows − 1 (rows ≤ 16, the rest zero), columns
// [d0, d0 + depth), as depth steps of 16 values.
void weightPanel(const WeightMatrix &w, int r0, int rows, int d0, int depth, float *panel)
{
    if (w.dtype == DType::F16) {
        const auto *at = static_cast<const std::uint16_t *>(w.data) + std::size_t(r0) * std::size_t(w.cols) + std::size_t(d0);
        if (!detail::panelHalfAvx2(at, std::size_t(w.cols), rows, depth, panel))
            detail::panelHalfPortable(at, std::size_t(w.cols), rows, depth, panel);
        return;
    }
    for (int i = 0; i < depth; ++i)
        for (int j = 0; j < 16; ++j)
            panel[std::size_t(i) * 16 + std::size_t(j)] = j < rows ? weightAt(w, r0 + j, d0 + i) : 0.0f;
}

// The same panel as bf16 pairs, ⌈depth/2⌉ steps of 16.
void weightPairs(const WeightMatrix &w, const detail::PairForms &forms, int r0, int rows, int d0, int depth, std::uint32_t *panel)
{
    if (w.dtype == DType::F16) {
        forms.panelHalf(static_cast<const std::uint16_t *>(w.data) + std::size_t(r0) * std::size_t(w.cols) + std::size_t(d0),
                        std::size_t(w.cols), rows, depth, panel);
        return;
    }
    for (int q = 0; q < (depth + 1) / 2; ++q)
        for (int j = 0; j < 16; ++j) {
            const int at = d0 + 2 * q;
            panel[std::size_t(q) * 16 + std::size_t(j)] =
                j < rows ? detail::bf16Pair(weightAt(w, r0 + j, at), at + 1 < d0 + depth ? weightAt(w, r0 + j, at + 1) : 0.0f) : 0u;
        }
}

// Values on a 64-byte boundary, so the tile's loads never straddle a cache line.
template <typename T>
struct AlignedStore
{
    std::vector<T> storage;
    T *data = nullptr;
    T *reserve(std::size_t n)
    {
        constexpr std::size_t slack = 64 / sizeof(T);
        if (storage.size() < n + slack) {
            storage.assign(n + slack, T{});
            const auto at = reinterpret_cast<std::uintptr_t>(storage.data());
            data = storage.data() + ((64 - at % 64) % 64) / sizeof(T);
        }
        return data;
    }
};

} // namespace

void halfToFloat(const std::uint16_t *in, float *out, std::size_t n)
{
    if (detail::halfToFloatF16c(in, out, n))
        return;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = f16ToFloat(in[i]);
}

WeightMatrix WeightMatrix::of(const Tensor &t, int rows, int cols)
{
    std::int64_t elements = 1;
    for (auto d : t.shape)
        elements *= d;
    if (t.shape.empty() || t.shape[0] != rows || elements != std::int64_t(rows) * cols)
        throw Error("tensor " + t.name + " does not have the shape the configuration gives");
    if (t.dtype != DType::F16 && t.dtype != DType::BF16 && t.dtype != DType::F32)
        throw Error("tensor " + t.name + " is " + dtypeName(t.dtype) + ", not a float type");
    return WeightMatrix{rows, cols, t.dtype, t.data};
}

void WeightMatrix::row(int r, float *out) const
{
    const std::size_t offset = std::size_t(r) * std::size_t(cols);
    switch (dtype) {
    case DType::F16:
        halfToFloat(static_cast<const std::uint16_t *>(data) + offset, out, std::size_t(cols));
        break;
    case DType::BF16: {
        const auto *p = static_cast<const std::uint16_t *>(data) + offset;
        for (int i = 0; i < cols; ++i)
            out[i] = bf16ToFloat(p[i]);
        break;
    }
    default:
        std::copy_n(static_cast<const float *>(data) + offset, cols, out);
    }
}

void packRows(const float *x, int m, int k, PackedRows &out, ThreadPool &pool, Inputs inputs)
{
    out.m = m;
    out.k = k;
    out.panels = (m + kTileRows - 1) / kTileRows;
    out.forms = inputs == Inputs::Bf16 ? detail::pairForms() : nullptr;
    if (out.forms) {
        const std::size_t steps = (std::size_t(k) + 1) / 2;
        out.pairStorage.resize(std::size_t(out.panels) * kTileRows * steps);
        out.pairs = out.pairStorage.data();
        out.data = nullptr;
        pool.parallelFor(out.panels, [&](int p) {
            std::uint32_t *panel = out.pairStorage.data() + std::size_t(p) * kTileRows * steps;
            for (int r = 0; r < kTileRows; ++r) {
                const int row = p * kTileRows + r;
                const float *in = x + std::size_t(row) * std::size_t(k);
                for (std::size_t i = 0; i < steps; ++i) {
                    const std::size_t at = 2 * i;
                    panel[i * kTileRows + std::size_t(r)] =
                        row < m ? detail::bf16Pair(in[at], at + 1 < std::size_t(k) ? in[at + 1] : 0.0f) : 0u;
                }
            }
        });
        return;
    }
    out.pairs = nullptr;
    const std::size_t n = std::size_t(out.panels) * kTileRows * std::size_t(k);
    if (out.storage.size() < n + 8)
        out.storage.assign(n + 8, 0.0f);
    const auto at = reinterpret_cast<std::uintptr_t>(out.storage.data());
    out.data = out.storage.data() + ((32 - at % 32) % 32) / sizeof(float);
    pool.parallelFor(out.panels, [&](int p) {
        float *panel = out.data + std::size_t(p) * kTileRows * std::size_t(k);
        for (int r = 0; r < kTileRows; ++r) {
            const int row = p * kTileRows + r;
            const float *in = x + std::size_t(row) * std::size_t(k);
            for (int i = 0; i < k; ++i)
                panel[std::size_t(i) * kTileRows + std::size_t(r)] = row < m ? in[i] : 0.0f;
        }
    });
}

void linearPacked(const PackedRows &x, const Product *products, int count, ThreadPool &pool)
{
    const int m = x.m, k = x.k, panels = x.panels;
    std::vector<int> firstBlock(std::size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        if (products[i].w->cols != k)
            throw Error("a product's weights do not take the rows' width");
        firstBlock[std::size_t(i) + 1] = firstBlock[std::size_t(i)] + (products[i].w->rows + kTaskCols - 1) / kTaskCols;
    }
    const int colBlocks = firstBlock.back();
    if (colBlocks == 0 || m == 0)
        return;
    // Enough tasks for every thread several times over, each keeping at
    // least 16 panels of rows so its converted weights serve many of them,
    // and at most kGroupPanels.
    const int wanted = pool.threads() * 4;
    const int groups = std::max((panels + kGroupPanels - 1) / kGroupPanels,
                                std::clamp((wanted + colBlocks - 1) / colBlocks, 1, std::max(1, panels / 16)));
    const int panelsPerGroup = (panels + groups - 1) / groups;
    // Neighbouring tasks share a block of weights, or, when the rows are too
    // many to stay in the last-level cache, a group of rows.
    const bool byGroup = std::size_t(panels) * kTileRows * std::size_t(k) * sizeof(float) > kCachedRows;
    pool.parallelFor(colBlocks * groups, [&](int task) {
        const int block = byGroup ? task % colBlocks : task / groups, group = byGroup ? task / colBlocks : task % groups;
        const auto which = std::upper_bound(firstBlock.begin(), firstBlock.end(), block) - firstBlock.begin() - 1;
        const Product &product = products[which];
        const WeightMatrix &w = *product.w;
        const int n = w.rows;
        const int p0 = group * panelsPerGroup, p1 = std::min(panels, p0 + panelsPerGroup);
        if (p0 >= p1)
            return;
        const int c0 = (block - firstBlock[std::size_t(which)]) * kTaskCols, cols = std::min(kTaskCols, n - c0);
        const int tiles = (cols + kTileCols - 1) / kTileCols;
        const detail::PairForms *forms = x.forms;
        static thread_local AlignedStore<float> weightStore;
        static thread_local AlignedStore<std::uint32_t> pairStore;
        float *b = forms ? nullptr : weightStore.reserve(std::size_t(tiles) * kDepth * kTileCols);
        std::uint32_t *bp = forms ? pairStore.reserve(std::size_t(tiles) * kDepth / 2 * kTileCols) : nullptr;
        const std::size_t steps = (std::size_t(k) + 1) / 2; // of a panel of pairs
        float edge[kTileRows * kTileCols];
        // Depth in slices of kDepth: a slice of 16 outputs' weights (16 KB)
        // stays in the first-level cache while the group's panels of rows
        // (at most kGroupPanels, kept in the second level) pass over it.
        for (int d0 = 0; d0 < k; d0 += kDepth) {
            const int depth = std::min(kDepth, k - d0);
            for (int t = 0; t < tiles; ++t) {
                const int r0 = c0 + t * kTileCols, rows = std::min(kTileCols, cols - t * kTileCols);
                if (forms)
                    weightPairs(w, *forms, r0, rows, d0, depth, bp + std::size_t(t) * kDepth / 2 * kTileCols);
                else
                    weightPanel(w, r0, rows, d0, depth, b + std::size_t(t) * kDepth * kTileCols);
            }
            for (int t = 0; t < tiles; ++t) {
                const int col = c0 + t * kTileCols, width = std::min(kTileCols, n - col);
                for (int p = p0; p < p1; ++p) {
                    const int rows = std::min(kTileRows, m - p * kTileRows);
                    float *out = product.y + std::size_t(p * kTileRows) * std::size_t(n) + std::size_t(col);
                    const bool add = d0 > 0 || product.accumulate;
                    const auto tile = [&](float *c, int ldc, bool into) {
                        if (forms)
                            forms->tile((depth + 1) / 2, x.pairs + std::size_t(p) * kTileRows * steps + std::size_t(d0 / 2) * kTileRows,
                                        bp + std::size_t(t) * kDepth / 2 * kTileCols, c, ldc, into);
                        else
                            detail::tile6x16(depth, x.data + std::size_t(p) * kTileRows * std::size_t(k) + std::size_t(d0) * kTileRows,
                                             b + std::size_t(t) * kDepth * kTileCols, kTileCols, c, ldc, into);
                    };
                    if (rows == kTileRows && width == kTileCols) {
                        tile(out, n, add);
                        continue;
                    }
                    tile(edge, kTileCols, false);
                    for (int r = 0; r < rows; ++r)
                        for (int j = 0; j < width; ++j) {
                            float &o = out[std::size_t(r) * std::size_t(n) + std::size_t(j)];
                            o = (add ? o : 0.0f) + edge[r * kTileCols + j];
                        }
                }
            }
        }
        if (product.bias && !product.bias->empty()) {
            const float *bias = product.bias->data() + c0;
            for (int row = p0 * kTileRows; row < std::min(m, p1 * kTileRows); ++row) {
                float *out = product.y + std::size_t(row) * std::size_t(n) + std::size_t(c0);
                for (int j = 0; j < cols; ++j)
                    out[j] += bias[j];
            }
        }
    });
}

void linearTiled(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool)
{
    const Product product{&w, &bias, y};
    static thread_local PackedRows packed; // the calling thread's; the pool only reads it
    packRows(x, m, w.cols, packed, pool);
    linearPacked(packed, &product, 1, pool);
}

namespace {
void linearRows(const float *x, int m, const Product *products, int count, ThreadPool &pool);
}

void linearMany(const float *x, int m, const Product *products, int count, ThreadPool &pool, Inputs inputs)
{
    if (m < 16) {
        linearRows(x, m, products, count, pool);
        return;
    }
    static thread_local PackedRows packed;
    packRows(x, m, count > 0 ? products[0].w->cols : 0, packed, pool, inputs);
    linearPacked(packed, products, count, pool);
}

void linearBlas(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool)
{
    const int n = w.rows, k = w.cols;
    // Column blocks of the output, one BLAS product each on the pool's threads,
    // over a float copy of that block of weights made by the same thread.
    const int parts = std::max(1, pool.threads() * 2);
    const int rowsPerBlock = std::max(16, ((n + parts - 1) / parts + 15) / 16 * 16);
    const int blocks = (n + rowsPerBlock - 1) / rowsPerBlock;
    pool.parallelFor(blocks, [&](int b) {
        const int r0 = b * rowsPerBlock, r1 = std::min(n, r0 + rowsPerBlock);
        const float *wf = static_cast<const float *>(w.data) + std::size_t(r0) * std::size_t(k);
        static thread_local std::vector<float> scratch;
        if (w.dtype != DType::F32) {
            scratch.resize(std::size_t(r1 - r0) * std::size_t(k));
            for (int r = r0; r < r1; ++r)
                w.row(r, scratch.data() + std::size_t(r - r0) * std::size_t(k));
            wf = scratch.data();
        }
        sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, m, r1 - r0, k, 1.0f, x, k, wf, k, 0.0f, y + r0, n);
        if (!bias.empty())
            for (int i = 0; i < m; ++i)
                for (int j = r0; j < r1; ++j)
                    y[std::size_t(i) * std::size_t(n) + std::size_t(j)] += bias[std::size_t(j)];
    });
}

void linearRowRange(const float *x, int m, const Product &product, int r0, int r1)
{
    const WeightMatrix &w = *product.w;
    const int n = w.rows, k = w.cols;
    const bool biased = product.bias && !product.bias->empty();
    const auto store = [&](int i, int r, float v) {
        float &out = product.y[std::size_t(i) * std::size_t(n) + std::size_t(r)];
        out = (product.accumulate ? out : 0.0f) + v + (biased ? (*product.bias)[std::size_t(r)] : 0.0f);
    };
    if (w.dtype == DType::F16 && detail::hasF16c()) {
        // fp16 rows dotted as they are read: one pass over the weights.
        for (int r = r0; r < r1; ++r) {
            const auto *row = static_cast<const std::uint16_t *>(w.data) + std::size_t(r) * std::size_t(k);
            for (int i = 0; i < m; ++i) {
                float v;
                detail::dotHalfF16c(row, x + std::size_t(i) * std::size_t(k), k, &v);
                store(i, r, v);
            }
        }
        return;
    }
    const Kernels &kern = kernels();
    if (w.dtype == DType::F32) {
        // Float rows as published: dotted in place, no copy.
        for (int r = r0; r < r1; ++r) {
            const float *row = static_cast<const float *>(w.data) + std::size_t(r) * std::size_t(k);
            for (int i = 0; i < m; ++i)
                store(i, r, kern.dot(x + std::size_t(i) * std::size_t(k), row, k));
        }
        return;
    }
    static thread_local std::vector<float> buf;
    buf.resize(std::size_t(k));
    for (int r = r0; r < r1; ++r) {
        w.row(r, buf.data());
        for (int i = 0; i < m; ++i)
            store(i, r, kern.dot(x + std::size_t(i) * std::size_t(k), buf.data(), k));
    }
}

namespace {

// A few rows against several products in one pass over the pool: blocks of
// 32 weight rows, each dotted with every row of x as it is read, handed out as
// one contiguous stretch of blocks per thread so that each streams its own
// part of the weights (a decoding step reads them all and little else).
void linearRows(const float *x, int m, const Product *products, int count, ThreadPool &pool)
{
    constexpr int kBlockRows = 32;
    std::vector<int> firstBlock(std::size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i)
        firstBlock[std::size_t(i) + 1] = firstBlock[std::size_t(i)] + (products[i].w->rows + kBlockRows - 1) / kBlockRows;
    pool.parallelStretches(firstBlock.back(), [&](int block) {
        const auto which = std::upper_bound(firstBlock.begin(), firstBlock.end(), block) - firstBlock.begin() - 1;
        const Product &product = products[which];
        const int r0 = (block - firstBlock[std::size_t(which)]) * kBlockRows;
        linearRowRange(x, m, product, r0, std::min(product.w->rows, r0 + kBlockRows));
    });
}

} // namespace

void linear(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool)
{
    if (m >= 16) {
        linearTiled(x, m, w, bias, y, pool);
        return;
    }
    const Product product{&w, &bias, y};
    linearRows(x, m, &product, 1, pool);
}

} // namespace dunmar::nn
