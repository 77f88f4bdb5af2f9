#include "platform/nn/whisper/HalfMatmul.h"

#include "platform/nn/Error.h"
#include "platform/nn/Kernels.h"
#include "platform/nn/ThreadPool.h"

#include <cblas.h>

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" void openblas_set_num_threads(int);

namespace dunmar::nn {

namespace detail {
bool halfToFloatF16c(const std::uint16_t *in, float *out, std::size_t n);
bool dotHalfF16c(const std::uint16_t *w, const float *x, int n, float *out);
bool hasF16c();
bool tile6x16Avx2(int k, const float *a, const float *b, float *c);

void tile6x16Portable(int k, const float *a, const float *b, float *c)
{
    std::fill_n(c, 6 * 16, 0.0f);
    for (int i = 0; i < k; ++i, a += 6, b += 16)
        for (int r = 0; r < 6; ++r)
            for (int j = 0; j < 16; ++j)
                c[r * 16 + j] += a[r] * b[j];
}
}

namespace {

constexpr int kTileRows = 6, kTileCols = 16, kTaskCols = 64, kDepth = 256, kGroupPanels = 48;

void tile6x16(int k, const float *a, const float *b, float *c)
{
    if (!detail::tile6x16Avx2(k, a, b, c))
        detail::tile6x16Portable(k, a, b, c);
}

// Floats on a 32-byte boundary, so the tile's loads never straddle a cache line.
struct AlignedFloats
{
    std::vector<float> storage;
    float *data = nullptr;
    float *reserve(std::size_t n)
    {
        if (storage.size() < n + 8) {
            storage.assign(n + 8, 0.0f);
            const auto at = reinterpret_cast<std::uintptr_t>(storage.data());
            data = storage.data() + ((32 - at % 32) % 32) / sizeof(float);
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

void setBlasThreads(int threads)
{
    (void)threads; // the pool spreads the work; each BLAS call runs on the thread that makes it
    openblas_set_num_threads(1);
}

void linearTiled(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool)
{
    const int n = w.rows, k = w.cols;
    const int panels = (m + kTileRows - 1) / kTileRows;
    // x in panels of 6 rows, each k steps of 6 values (rows past m are zero).
    static thread_local AlignedFloats packedStore; // the calling thread's; the pool only reads it
    float *packed = packedStore.reserve(std::size_t(panels) * kTileRows * std::size_t(k));
    pool.parallelFor(panels, [&](int p) {
        float *out = packed + std::size_t(p) * kTileRows * std::size_t(k);
        for (int r = 0; r < kTileRows; ++r) {
            const int row = p * kTileRows + r;
            const float *in = x + std::size_t(row) * std::size_t(k);
            for (int i = 0; i < k; ++i)
                out[std::size_t(i) * kTileRows + std::size_t(r)] = row < m ? in[i] : 0.0f;
        }
    });
    const int colBlocks = (n + kTaskCols - 1) / kTaskCols;
    // Enough tasks for every thread several times over, each keeping at
    // least 16 panels of rows so its converted weights serve many of them,
    // and at most kGroupPanels.
    const int wanted = pool.threads() * 4;
    const int groups = std::max((panels + kGroupPanels - 1) / kGroupPanels,
                                std::clamp((wanted + colBlocks - 1) / colBlocks, 1, std::max(1, panels / 16)));
    const int panelsPerGroup = (panels + groups - 1) / groups;
    pool.parallelFor(colBlocks * groups, [&](int task) {
        const int block = task / groups, group = task % groups;
        const int p0 = group * panelsPerGroup, p1 = std::min(panels, p0 + panelsPerGroup);
        const int c0 = block * kTaskCols, cols = std::min(kTaskCols, n - c0);
        const int tiles = (cols + kTileCols - 1) / kTileCols;
        // The block's weights as floats, per 16 outputs k steps of 16 values.
        static thread_local AlignedFloats weightStore;
        static thread_local std::vector<float> weightRows;
        float *b = weightStore.reserve(std::size_t(tiles) * std::size_t(k) * kTileCols);
        weightRows.resize(std::size_t(k) * kTileCols);
        for (int t = 0; t < tiles; ++t) {
            // 16 rows converted whole, then laid out step by step.
            for (int j = 0; j < kTileCols; ++j) {
                float *r = weightRows.data() + std::size_t(j) * std::size_t(k);
                if (t * kTileCols + j < cols)
                    w.row(c0 + t * kTileCols + j, r);
                else
                    std::fill_n(r, k, 0.0f);
            }
            float *panel = b + std::size_t(t) * std::size_t(k) * kTileCols;
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < kTileCols; ++j)
                    panel[std::size_t(i) * kTileCols + std::size_t(j)] = weightRows[std::size_t(j) * std::size_t(k) + std::size_t(i)];
        }
        // Depth in slices of kDepth: a slice of 16 outputs' weights (16 KB)
        // stays in the first-level cache while the group's panels of rows
        // (at most kGroupPanels, kept in the second level) pass over it.
        float tile[kTileRows * kTileCols];
        for (int d0 = 0; d0 < k; d0 += kDepth) {
            const int depth = std::min(kDepth, k - d0);
            for (int t = 0; t < tiles; ++t) {
                const float *slice = b + (std::size_t(t) * std::size_t(k) + std::size_t(d0)) * kTileCols;
                const int col = c0 + t * kTileCols, width = std::min(kTileCols, n - col);
                for (int p = p0; p < p1; ++p) {
                    const float *a = packed + std::size_t(p) * kTileRows * std::size_t(k) + std::size_t(d0) * kTileRows;
                    const int rows = std::min(kTileRows, m - p * kTileRows);
                    tile6x16(depth, a, slice, tile);
                    for (int r = 0; r < rows; ++r) {
                        float *out = y + std::size_t(p * kTileRows + r) * std::size_t(n) + std::size_t(col);
                        const float *in = tile + r * kTileCols;
                        if (d0 == 0)
                            for (int j = 0; j < width; ++j)
                                out[j] = in[j] + (bias.empty() ? 0.0f : bias[std::size_t(col + j)]);
                        else
                            for (int j = 0; j < width; ++j)
                                out[j] += in[j];
                    }
                }
            }
        }
    });
}

void linearBlas(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool)
{
    static const bool serialBlas = (openblas_set_num_threads(1), true);
    (void)serialBlas;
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
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, m, r1 - r0, k, 1.0f, x, k, wf, k, 0.0f, y + r0, n);
        if (!bias.empty())
            for (int i = 0; i < m; ++i)
                for (int j = r0; j < r1; ++j)
                    y[std::size_t(i) * std::size_t(n) + std::size_t(j)] += bias[std::size_t(j)];
    });
}

void linear(const float *x, int m, const WeightMatrix &w, const std::vector<float> &bias, float *y, ThreadPool &pool)
{
    const int n = w.rows, k = w.cols;
    if (m >= 16) {
        linearTiled(x, m, w, bias, y, pool);
        return;
    }
    const Kernels &kern = kernels();
    constexpr int kBlockRows = 32;
    const bool fused = w.dtype == DType::F16 && detail::hasF16c();
    pool.parallelFor((n + kBlockRows - 1) / kBlockRows, [&](int b) {
        if (fused) {
            // fp16 rows dotted as they are read: one pass over the weights.
            for (int r = b * kBlockRows; r < std::min(n, (b + 1) * kBlockRows); ++r) {
                const auto *row = static_cast<const std::uint16_t *>(w.data) + std::size_t(r) * std::size_t(k);
                const float add = bias.empty() ? 0.0f : bias[std::size_t(r)];
                for (int i = 0; i < m; ++i) {
                    float v;
                    detail::dotHalfF16c(row, x + std::size_t(i) * std::size_t(k), k, &v);
                    y[std::size_t(i) * std::size_t(n) + std::size_t(r)] = v + add;
                }
            }
            return;
        }
        std::vector<float> buf(static_cast<std::size_t>(k));
        for (int r = b * kBlockRows; r < std::min(n, (b + 1) * kBlockRows); ++r) {
            w.row(r, buf.data());
            const float add = bias.empty() ? 0.0f : bias[std::size_t(r)];
            for (int i = 0; i < m; ++i)
                y[std::size_t(i) * std::size_t(n) + std::size_t(r)] = kern.dot(x + std::size_t(i) * std::size_t(k), buf.data(), k) + add;
        }
    });
}

} // namespace dunmar::nn
