#include "platform/nn/whisper/Int8Matmul.h"

#include "platform/nn/Error.h"
#include "platform/nn/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dunmar::nn {

namespace detail {

namespace {

void tileInt8Portable(int steps, const std::uint8_t *x, std::size_t ldx, const float *sx, std::size_t ldsx, int rows,
                      const std::int8_t *panel, const std::int32_t *offset, const float *ws, float *c, int ldc, bool add)
{
    for (int r = 0; r < rows; ++r) {
        float sum[16];
        for (int j = 0; j < 16; ++j)
            sum[j] = add ? c[r * ldc + j] : 0.0f;
        const std::uint8_t *a = x + std::size_t(r) * ldx;
        for (int b = 0; b * kInt8BlockSteps < steps; ++b) {
            std::int32_t block[16] = {};
            for (int s = b * kInt8BlockSteps; s < std::min(steps, (b + 1) * kInt8BlockSteps); ++s)
                for (int j = 0; j < 16; ++j)
                    for (int i = 0; i < 4; ++i)
                        block[j] += std::int32_t(a[4 * s + i]) * std::int32_t(panel[(std::size_t(s) * 16 + std::size_t(j)) * 4 + std::size_t(i)]);
            const float scale = sx[std::size_t(r) * ldsx + std::size_t(b)];
            for (int j = 0; j < 16; ++j)
                sum[j] = std::fma(float(block[j] - offset[b * 16 + j]), scale * ws[b * 16 + j], sum[j]);
        }
        for (int j = 0; j < 16; ++j)
            c[r * ldc + j] = sum[j];
    }
}

void quantizeInt8Portable(const float *in, int k, std::uint8_t *q, float *scales)
{
    for (int b0 = 0; b0 < k; b0 += kInt8Block) {
        const int b1 = std::min(k, b0 + kInt8Block);
        float top = 0;
        for (int i = b0; i < b1; ++i)
            top = std::max(top, std::fabs(in[i]));
        const float s = top > 0 ? top / 127.0f : 1.0f, inv = 1.0f / s;
        for (int i = b0; i < b1; ++i)
            q[i] = std::uint8_t(std::clamp(int(std::nearbyint(in[i] * inv)), -127, 127) + 128);
        scales[b0 / kInt8Block] = s;
    }
}

void finishInt8Portable(const float *c, int width, const float *bias, float *out, bool accumulate)
{
    for (int j = 0; j < width; ++j) {
        const float v = c[j] + (bias ? bias[j] : 0.0f);
        out[j] = accumulate ? out[j] + v : v;
    }
}

const Int8Forms kPortableInt8{"portable", tileInt8Portable, quantizeInt8Portable, finishInt8Portable};

std::atomic<const Int8Forms *> &chosenInt8()
{
    static std::atomic<const Int8Forms *> forms{nullptr};
    return forms;
}

} // namespace

const Int8Forms &portableInt8Forms()
{
    return kPortableInt8;
}

const Int8Forms *avx2Int8Forms()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &avx2Int8FormsTable : nullptr;
}

const Int8Forms *vnniInt8Forms()
{
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f")
                                  && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni");
    return supported ? &vnniInt8FormsTable : nullptr;
}

std::vector<const Int8Forms *> availableInt8Forms()
{
    std::vector<const Int8Forms *> sets;
    for (const Int8Forms *f : {vnniInt8Forms(), avx2Int8Forms()})
        if (f)
            sets.push_back(f);
    sets.push_back(&kPortableInt8);
    return sets;
}

const Int8Forms &int8Forms()
{
    if (const Int8Forms *f = chosenInt8().load(std::memory_order_relaxed))
        return *f;
    static const Int8Forms &byDefault = [] () -> const Int8Forms & {
        const std::vector<const Int8Forms *> sets = availableInt8Forms();
        if (const char *request = std::getenv("DUNMAR_NN_KERNELS"))
            for (const Int8Forms *f : sets)
                if (std::strcmp(f->name, request) == 0)
                    return *f;
        return *sets.front();
    }();
    return byDefault;
}

void useInt8Forms(const Int8Forms *forms)
{
    chosenInt8().store(forms, std::memory_order_relaxed);
}

} // namespace detail

namespace {

constexpr int kI8PanelRows = 16;   // outputs of a panel
constexpr int kI8TileRows = 4;     // activation rows of a tile
constexpr int kI8BlockPanels = 4;  // panels of a task of many rows (64 outputs)
constexpr int kI8GroupRows = 64;   // activation rows of such a task
constexpr int kI8SliceSteps = 256; // steps of 4 inputs per slice (1024 deep)
constexpr int kI8FewRows = 16;     // below this the weights are streamed

} // namespace

Int8Matrix Int8Matrix::of(const WeightMatrix &w, ThreadPool &pool)
{
    if (!fits(w))
        throw Error("int8 products take weights of a width that is a multiple of 4");
    Int8Matrix out;
    out.rows = w.rows;
    out.cols = w.cols;
    out.blocks = (w.cols + kInt8Block - 1) / kInt8Block;
    const int blocks = (w.rows + kI8PanelRows - 1) / kI8PanelRows;
    const std::size_t steps = std::size_t(w.cols) / 4;
    out.panels.assign(std::size_t(blocks) * steps * 64, 0);
    out.scale.assign(std::size_t(blocks) * std::size_t(out.blocks) * kI8PanelRows, 1.0f);
    out.offset.assign(std::size_t(blocks) * std::size_t(out.blocks) * kI8PanelRows, 0);
    pool.parallelFor(blocks, [&](int b) {
        std::vector<float> row(std::size_t(w.cols));
        std::int8_t *panel = out.panels.data() + std::size_t(b) * steps * 64;
        for (int j = 0; j < kI8PanelRows; ++j) {
            const int r = b * kI8PanelRows + j;
            if (r >= w.rows)
                break;
            w.row(r, row.data());
            std::int32_t *offsets = out.offset.data() + std::size_t(b) * std::size_t(out.blocks) * kI8PanelRows;
            float *scales = out.scale.data() + std::size_t(b) * std::size_t(out.blocks) * kI8PanelRows;
            for (int c0 = 0; c0 < w.cols; c0 += kInt8Block) {
                const int c1 = std::min(w.cols, c0 + kInt8Block);
                float top = 0;
                for (int i = c0; i < c1; ++i)
                    top = std::max(top, std::fabs(row[std::size_t(i)]));
                const float scale = top > 0 ? top / 63.0f : 1.0f, inv = 1.0f / scale;
                std::int32_t sum = 0;
                for (int i = c0; i < c1; ++i) {
                    const int q = std::clamp(int(std::nearbyint(row[std::size_t(i)] * inv)), -63, 63);
                    panel[(std::size_t(i / 4) * kI8PanelRows + std::size_t(j)) * 4 + std::size_t(i % 4)] = std::int8_t(q);
                    sum += q;
                }
                scales[std::size_t(c0 / kInt8Block) * kI8PanelRows + std::size_t(j)] = scale;
                offsets[std::size_t(c0 / kInt8Block) * kI8PanelRows + std::size_t(j)] = 128 * sum;
            }
        }
    });
    return out;
}

namespace {

} // namespace

void shapeRows(int m, int k, Int8Rows &out)
{
    out.m = m;
    out.k = k;
    out.blocks = (k + kInt8Block - 1) / kInt8Block;
    out.q.resize(std::size_t(m) * std::size_t(k));
    out.scale.resize(std::size_t(m) * std::size_t(out.blocks));
}

void quantizeRow(const float *x, int r, Int8Rows &out)
{
    detail::int8Forms().quantize(x, out.k, out.q.data() + std::size_t(r) * std::size_t(out.k),
                                 out.scale.data() + std::size_t(r) * std::size_t(out.blocks));
}

void quantizeRows(const float *x, int m, int k, Int8Rows &out)
{
    const detail::Int8Forms &forms = detail::int8Forms();
    out.m = m;
    out.k = k;
    out.blocks = (k + kInt8Block - 1) / kInt8Block;
    out.q.resize(std::size_t(m) * std::size_t(k));
    out.scale.resize(std::size_t(m) * std::size_t(out.blocks));
    for (int r = 0; r < m; ++r)
        forms.quantize(x + std::size_t(r) * std::size_t(k), k, out.q.data() + std::size_t(r) * std::size_t(k),
                       out.scale.data() + std::size_t(r) * std::size_t(out.blocks));
}

void quantizeRows(const float *x, int m, int k, Int8Rows &out, ThreadPool &pool)
{
    const detail::Int8Forms &forms = detail::int8Forms();
    out.m = m;
    out.k = k;
    out.blocks = (k + kInt8Block - 1) / kInt8Block;
    out.q.resize(std::size_t(m) * std::size_t(k));
    out.scale.resize(std::size_t(m) * std::size_t(out.blocks));
    constexpr int kChunk = 16;
    pool.parallelFor((m + kChunk - 1) / kChunk, [&](int c) {
        for (int r = c * kChunk; r < std::min(m, (c + 1) * kChunk); ++r)
            forms.quantize(x + std::size_t(r) * std::size_t(k), k, out.q.data() + std::size_t(r) * std::size_t(k),
                           out.scale.data() + std::size_t(r) * std::size_t(out.blocks));
    });
}

namespace {

// Sums of rows [r0, r1) × one panel's outputs (acc, (r1 − r0) × 16) to y.
void finishInt8(int r0, int r1, const Int8Product &p, int block, const float *acc)
{
    const Int8Matrix &w = *p.w;
    const int c0 = block * kI8PanelRows, width = std::min(kI8PanelRows, w.rows - c0);
    const float *bias = p.bias && !p.bias->empty() ? p.bias->data() + c0 : nullptr;
    const detail::Int8Forms &forms = detail::int8Forms();
    for (int r = r0; r < r1; ++r)
        forms.finish(acc + std::size_t(r - r0) * kI8PanelRows, width, bias,
                     p.y + std::size_t(r) * std::size_t(w.rows) + std::size_t(c0), p.accumulate);
}

} // namespace

void int8Panel(const Int8Rows &x, int r0, int r1, const Int8Product &p, int block)
{
    const detail::Int8Forms &forms = detail::int8Forms();
    const int steps = x.k / 4;
    float acc[kI8FewRows * kI8PanelRows];
    for (int a = r0; a < r1; a += kI8FewRows) {
        const int b = std::min(r1, a + kI8FewRows);
        for (int t = a; t < b; t += kI8TileRows)
            forms.tile(steps, x.q.data() + std::size_t(t) * std::size_t(x.k), std::size_t(x.k),
                       x.scale.data() + std::size_t(t) * std::size_t(x.blocks), std::size_t(x.blocks), std::min(kI8TileRows, b - t),
                       p.w->panel(block), p.w->offsets(block), p.w->scales(block), acc + std::size_t(t - a) * kI8PanelRows, kI8PanelRows, false);
        finishInt8(a, b, p, block, acc);
    }
}

void linearInt8(const Int8Rows &x, const Int8Product *products, int count, ThreadPool &pool)
{
    const int m = x.m, k = x.k;
    std::vector<int> firstPanel(std::size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        if (products[i].w->cols != k)
            throw Error("a product's weights do not take the rows' width");
        firstPanel[std::size_t(i) + 1] = firstPanel[std::size_t(i)] + (products[i].w->rows + kI8PanelRows - 1) / kI8PanelRows;
    }
    const int panels = firstPanel.back();
    if (panels == 0 || m == 0)
        return;
    const auto productOf = [&](int panel) {
        return std::size_t(std::upper_bound(firstPanel.begin(), firstPanel.end(), panel) - firstPanel.begin() - 1);
    };
    if (m < kI8FewRows) {
        pool.parallelStretches(panels, [&](int panel) {
            const std::size_t which = productOf(panel);
            int8Panel(x, 0, m, products[which], panel - firstPanel[which]);
        });
        return;
    }
    // Tasks of up to kI8BlockPanels panels of one product × a group of rows;
    // neighbouring tasks share their weights.
    std::vector<std::pair<int, int>> blocks; // (first panel, panels)
    for (int i = 0; i < count; ++i)
        for (int p = firstPanel[std::size_t(i)]; p < firstPanel[std::size_t(i) + 1]; p += kI8BlockPanels)
            blocks.emplace_back(p, std::min(kI8BlockPanels, firstPanel[std::size_t(i) + 1] - p));
    const int groups = (m + kI8GroupRows - 1) / kI8GroupRows, steps = k / 4;
    const detail::Int8Forms &forms = detail::int8Forms();
    pool.parallelFor(int(blocks.size()) * groups, [&](int task) {
        const auto [p0, np] = blocks[std::size_t(task / groups)];
        const int g = task % groups, r0 = g * kI8GroupRows, r1 = std::min(m, r0 + kI8GroupRows), rows = r1 - r0;
        const std::size_t which = productOf(p0);
        const Int8Product &product = products[which];
        alignas(64) float acc[kI8BlockPanels][kI8GroupRows * kI8PanelRows];
        const int b0 = p0 - firstPanel[which];
        for (int s0 = 0; s0 < steps; s0 += kI8SliceSteps) {
            const int depth = std::min(kI8SliceSteps, steps - s0), block0 = s0 / kInt8BlockSteps;
            for (int b = 0; b < np; ++b) {
                const std::int8_t *panel = product.w->panel(b0 + b) + std::size_t(s0) * 64;
                const std::int32_t *offsets = product.w->offsets(b0 + b) + std::size_t(block0) * kI8PanelRows;
                const float *scales = product.w->scales(b0 + b) + std::size_t(block0) * kI8PanelRows;
                for (int t = 0; t < rows; t += kI8TileRows)
                    forms.tile(depth, x.q.data() + std::size_t(r0 + t) * std::size_t(k) + std::size_t(s0) * 4, std::size_t(k),
                               x.scale.data() + std::size_t(r0 + t) * std::size_t(x.blocks) + std::size_t(block0), std::size_t(x.blocks),
                               std::min(kI8TileRows, rows - t), panel, offsets, scales, acc[b] + std::size_t(t) * kI8PanelRows, kI8PanelRows, s0 > 0);
            }
        }
        for (int b = 0; b < np; ++b)
            finishInt8(r0, r1, product, b0 + b, acc[b]);
    });
}

void linearInt8(const float *x, int m, const Int8Product *products, int count, ThreadPool &pool)
{
    if (count == 0)
        return;
    static thread_local Int8Rows rows; // the calling thread's; the pool only reads it
    if (m < kI8FewRows)
        quantizeRows(x, m, products[0].w->cols, rows);
    else
        quantizeRows(x, m, products[0].w->cols, rows, pool);
    linearInt8(rows, products, count, pool);
}

} // namespace dunmar::nn
