#include "platform/nn/whisper/WhisperAttention.h"

#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/Blas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dunmar::nn {

namespace detail {
bool expShiftAvx2(float *r, int n, float top, float *sum);
bool rowMaxAvx2(const float *r, int n, float *top);
bool geluAvx2(float *x, std::size_t n);
bool columnsExpAvx2(float *s, int rows, int width, int ld, float *sums);
void tile6x16(int k, const float *a, const float *b, int ldb, float *c, int ldc, bool add);

void columnsExpPortable(float *s, int rows, int width, int ld, float *sums)
{
    for (int c = 0; c < width; ++c) {
        float top = s[c];
        for (int r = 1; r < rows; ++r)
            top = std::max(top, s[std::size_t(r) * std::size_t(ld) + std::size_t(c)]);
        float sum = 0;
        for (int r = 0; r < rows; ++r) {
            float &at = s[std::size_t(r) * std::size_t(ld) + std::size_t(c)];
            at = std::exp(at - top);
            sum += at;
        }
        sums[c] = sum;
    }
}

void geluPortable(float *x, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.5f * x[i] * (1.0f + std::erf(x[i] * float(M_SQRT1_2)));
}
bool scoresHalfAvx2(const std::uint16_t *keys, int n, int hd, const float *q, float scale, float *scores);
bool weightedHalfAvx2(const std::uint16_t *values, int n, int hd, const float *p, float *out);

void scoresHalfPortable(const std::uint16_t *keys, int n, int hd, const float *q, float scale, float *scores)
{
    for (int j = 0; j < n; ++j) {
        float dot = 0;
        for (int c = 0; c < hd; ++c)
            dot += f16ToFloat(keys[std::size_t(j) * std::size_t(hd) + std::size_t(c)]) * q[c];
        scores[j] = scale * dot;
    }
}

void weightedHalfPortable(const std::uint16_t *values, int n, int hd, const float *p, float *out)
{
    std::fill_n(out, hd, 0.0f);
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < hd; ++c)
            out[c] += p[j] * f16ToFloat(values[std::size_t(j) * std::size_t(hd) + std::size_t(c)]);
}
bool floatToHalfF16c(const float *in, std::uint16_t *out, std::size_t n);

void expShiftPortable(float *r, int n, float top, float *sum)
{
    float total = 0;
    for (int j = 0; j < n; ++j) {
        r[j] = std::exp(r[j] - top);
        total += r[j];
    }
    *sum = total;
}

void rowMaxPortable(const float *r, int n, float *top)
{
    *top = *std::max_element(r, r + n);
}
}

namespace {

constexpr int kQueryBlock = 128;

std::size_t sz(long v) { return std::size_t(v); }

void keepRows(const AttentionInput &in, int h, int i0, int rows, const float *scores, int stride)
{
    if (!in.kept || !in.keepHeads)
        return;
    const auto it = std::find(in.keepHeads->begin(), in.keepHeads->end(), h);
    if (it == in.keepHeads->end())
        return;
    const std::size_t a = std::size_t(it - in.keepHeads->begin()), heads = in.keepHeads->size();
    for (int i = 0; i < rows; ++i) {
        float *to = in.kept->data() + ((sz(i0 + i)) * heads + a) * sz(in.mk);
        std::copy_n(scores + sz(i) * sz(stride), stride, to);
        std::fill(to + stride, to + in.mk, 0.0f);
    }
}

bool keeps(const AttentionInput &in, int h)
{
    return in.kept && in.keepHeads && std::find(in.keepHeads->begin(), in.keepHeads->end(), h) != in.keepHeads->end();
}


// r[0..n) = e^(r − its largest), returning their sum.
float expRow(float *r, int n)
{
    return expShifted(r, n).sum;
}

} // namespace

void prepareKept(const AttentionInput &in)
{
    if (in.kept)
        in.kept->assign(sz(in.mq) * (in.keepHeads ? in.keepHeads->size() : 0) * sz(in.mk), 0.0f);
}

void softmaxInPlace(float *r, int n)
{
    const float inv = 1.0f / expRow(r, n);
    for (int j = 0; j < n; ++j)
        r[j] *= inv;
}

void geluInPlace(float *x, std::size_t n)
{
    if (!detail::geluAvx2(x, n))
        detail::geluPortable(x, n);
}

void floatToHalf(const float *in, std::uint16_t *out, std::size_t n)
{
    if (detail::floatToHalfF16c(in, out, n))
        return;
    for (std::size_t i = 0; i < n; ++i) {
        const _Float16 h = static_cast<_Float16>(in[i]);
        std::memcpy(out + i, &h, 2);
    }
}

namespace {

// Attention without a mask or kept rows in the product tiles. Each head's
// queries (16 a step, scaled), keys (6 a step) and values (6 columns a step)
// are packed once; a task of one head × 32 queries works out the scores
// turned, keys down and queries across, so that each query's softmax runs
// down a column of vectors and the scores serve the values' product as they
// lie, then writes its 32 rows of output divided by their sums.
void attentionTiled(const AttentionInput &in, const float *k, const float *v, float *out, ThreadPool &pool)
{
    constexpr int kQueries = 32;
    const int d = in.d, heads = in.heads, hd = d / heads, mq = in.mq, mk = in.mk;
    const float scale = 1.0f / std::sqrt(float(hd));
    const int qPanels = (mq + 15) / 16, kPanels = (mk + 5) / 6, vPanels = (hd + 5) / 6;
    const std::size_t qSize = sz(qPanels) * 16 * sz(hd), kSize = sz(kPanels) * 6 * sz(hd), vSize = sz(vPanels) * 6 * sz(mk);
    static thread_local std::vector<float> packed; // the calling thread's; the pool only reads it
    packed.resize(sz(heads) * (qSize + kSize + vSize));
    float *const base = packed.data(); // the tasks run on other threads, each with its own `packed`
    const auto qOf = [&](int h) { return base + sz(h) * (qSize + kSize + vSize); };
    const auto kOf = [&](int h) { return qOf(h) + qSize; };
    const auto vOf = [&](int h) { return kOf(h) + kSize; };
    // Each head's queries, keys and values packed as three tasks, row by row
    // as they lie (the padding rows and columns zero).
    pool.parallelFor(heads * 3, [&](int task) {
        const int h = task / 3, what = task % 3;
        if (what == 0) {
            float *qp = qOf(h);
            std::fill_n(qp, qSize, 0.0f);
            for (int i = 0; i < mq; ++i)
                for (int c = 0; c < hd; ++c)
                    qp[(sz(i / 16) * sz(hd) + sz(c)) * 16 + sz(i % 16)] = scale * in.q[sz(i) * sz(d) + sz(h * hd + c)];
        } else if (what == 1) {
            float *kp = kOf(h);
            std::fill_n(kp, kSize, 0.0f);
            for (int j = 0; j < mk; ++j)
                for (int c = 0; c < hd; ++c)
                    kp[(sz(j / 6) * sz(hd) + sz(c)) * 6 + sz(j % 6)] = k[sz(j) * sz(d) + sz(h * hd + c)];
        } else {
            float *vp = vOf(h);
            std::fill_n(vp, vSize, 0.0f);
            for (int j = 0; j < mk; ++j)
                for (int c = 0; c < hd; ++c)
                    vp[(sz(c / 6) * sz(mk) + sz(j)) * 6 + sz(c % 6)] = v[sz(j) * sz(d) + sz(h * hd + c)];
        }
    });
    const int blocks = (mq + kQueries - 1) / kQueries;
    pool.parallelFor(heads * blocks, [&](int task) {
        const int h = task / blocks, i0 = (task % blocks) * kQueries;
        const int panels = std::min(kQueries / 16, qPanels - i0 / 16), width = panels * 16;
        static thread_local std::vector<float> scores, turned;
        scores.resize(sz(kPanels) * 6 * sz(width));
        turned.resize(sz(vPanels) * 6 * sz(width));
        float sums[kQueries];
        const float *qp = qOf(h) + sz(i0 / 16) * sz(hd) * 16, *kp = kOf(h), *vp = vOf(h);
        for (int j = 0; j < kPanels; ++j)
            for (int p = 0; p < panels; ++p)
                detail::tile6x16(hd, kp + sz(j) * sz(hd) * 6, qp + sz(p) * sz(hd) * 16, 16, scores.data() + sz(j) * 6 * sz(width) + sz(p) * 16,
                                 width, false);
        if (!detail::columnsExpAvx2(scores.data(), mk, width, width, sums))
            detail::columnsExpPortable(scores.data(), mk, width, width, sums);
        for (int c = 0; c < vPanels; ++c)
            for (int p = 0; p < panels; ++p)
                detail::tile6x16(mk, vp + sz(c) * sz(mk) * 6, scores.data() + sz(p) * 16, width, turned.data() + sz(c) * 6 * sz(width) + sz(p) * 16,
                                 width, false);
        for (int i = 0; i < std::min(width, mq - i0); ++i) {
            float *o = out + sz(i0 + i) * sz(d) + sz(h * hd);
            const float inv = 1.0f / sums[i];
            for (int c = 0; c < hd; ++c)
                o[c] = turned[sz(c) * sz(width) + sz(i)] * inv;
        }
    });
}

} // namespace

void attention(const AttentionInput &in, const float *k, const float *v, float *out, ThreadPool &pool)
{
    const int d = in.d, hd = d / in.heads;
    const float scale = 1.0f / std::sqrt(float(hd));
    if (!in.causal && !in.kept && in.mq >= 16 && in.mk >= 1) {
        attentionTiled(in, k, v, out, pool);
        return;
    }
    prepareKept(in);
    const int blocks = (in.mq + kQueryBlock - 1) / kQueryBlock;
    // Neighbouring tasks share a head, so its keys and values stay in cache.
    pool.parallelFor(in.heads * blocks, [&](int task) {
        const int h = task / blocks, i0 = (task % blocks) * kQueryBlock;
        const int rows = std::min(kQueryBlock, in.mq - i0);
        // Under the causal mask the block's last query sees the most keys.
        const int width = in.causal ? std::min(in.mk, in.offset + i0 + rows) : in.mk;
        static thread_local std::vector<float> scores;
        scores.resize(sz(rows) * sz(width));
        sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, rows, width, hd, scale, in.q + sz(i0) * sz(d) + sz(h * hd), d,
                    k + h * hd, d, 0.0f, scores.data(), width);
        // The rows' exponentials; their sums divide the output rows, or the
        // rows themselves where they are kept.
        const bool keeping = keeps(in, h);
        static thread_local std::vector<float> inverse;
        inverse.resize(sz(rows));
        for (int i = 0; i < rows; ++i) {
            float *r = scores.data() + sz(i) * sz(width);
            const int visible = in.causal ? std::min(width, in.offset + i0 + i + 1) : width;
            inverse[sz(i)] = 1.0f / expRow(r, visible);
            std::fill(r + visible, r + width, 0.0f);
            if (keeping)
                for (int j = 0; j < visible; ++j)
                    r[j] *= inverse[sz(i)];
        }
        keepRows(in, h, i0, rows, scores.data(), width);
        float *o = out + sz(i0) * sz(d) + sz(h * hd);
        sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, rows, hd, width, 1.0f, scores.data(), width, v + h * hd, d, 0.0f, o, d);
        if (!keeping)
            for (int i = 0; i < rows; ++i)
                for (int c = 0; c < hd; ++c)
                    o[sz(i) * sz(d) + sz(c)] *= inverse[sz(i)];
    });
}

void toHeadsHalf(const float *in, int rows, int d, int heads, std::uint16_t *out)
{
    const int hd = d / heads;
    for (int h = 0; h < heads; ++h)
        for (int j = 0; j < rows; ++j)
            floatToHalf(in + sz(j) * sz(d) + sz(h * hd), out + (sz(h) * sz(rows) + sz(j)) * sz(hd), sz(hd));
}

void attentionHalf(const AttentionInput &in, const std::uint16_t *k, const std::uint16_t *v, float *out, ThreadPool &pool)
{
    prepareKept(in);
    pool.parallelFor(in.heads * in.mq, [&](int task) { attentionHalfHead(in, k, v, out, task % in.heads, task / in.heads); });
}

KeyStretch expShifted(float *r, int n)
{
    KeyStretch out;
    if (n <= 0)
        return out;
    if (!detail::rowMaxAvx2(r, n, &out.top))
        detail::rowMaxPortable(r, n, &out.top);
    if (!detail::expShiftAvx2(r, n, out.top, &out.sum))
        detail::expShiftPortable(r, n, out.top, &out.sum);
    return out;
}

KeyStretch attentionHalfStretch(const AttentionInput &in, const std::uint16_t *k, const std::uint16_t *v, int h, int i,
                                int j0, int j1, float *out)
{
    const int d = in.d, hd = d / in.heads, mk = in.mk, n = j1 - j0;
    const float scale = 1.0f / std::sqrt(float(hd));
    const float *q = in.q + sz(i) * sz(d) + sz(h * hd);
    const std::uint16_t *keys = k + (sz(h) * sz(mk) + sz(j0)) * sz(hd), *values = v + (sz(h) * sz(mk) + sz(j0)) * sz(hd);
    static thread_local std::vector<float> scores;
    scores.resize(sz(n));
    if (!detail::scoresHalfAvx2(keys, n, hd, q, scale, scores.data()))
        detail::scoresHalfPortable(keys, n, hd, q, scale, scores.data());
    const KeyStretch part = expShifted(scores.data(), n);
    if (keeps(in, h)) {
        const auto a = sz(std::find(in.keepHeads->begin(), in.keepHeads->end(), h) - in.keepHeads->begin());
        std::copy_n(scores.data(), n, in.kept->data() + (sz(i) * in.keepHeads->size() + a) * sz(mk) + sz(j0));
    }
    if (!detail::weightedHalfAvx2(values, n, hd, scores.data(), out))
        detail::weightedHalfPortable(values, n, hd, scores.data(), out);
    return part;
}

void mergeStretches(const KeyStretch *parts, const float *acc, int count, int hd, float *out, float *scales)
{
    float top = parts[0].top;
    for (int c = 1; c < count; ++c)
        top = std::max(top, parts[c].top);
    float sum = 0;
    for (int c = 0; c < count; ++c)
        sum += parts[c].sum * std::exp(parts[c].top - top);
    if (hd > 0)
        std::fill_n(out, hd, 0.0f);
    for (int c = 0; c < count; ++c) {
        const float f = std::exp(parts[c].top - top) / sum;
        if (scales)
            scales[c] = f;
        for (int j = 0; j < hd; ++j)
            out[j] += f * acc[sz(c) * sz(hd) + sz(j)];
    }
}

void attentionHalfHead(const AttentionInput &in, const std::uint16_t *k, const std::uint16_t *v, float *out, int h, int i)
{
    const int d = in.d, hd = d / in.heads, mk = in.mk;
    const float scale = 1.0f / std::sqrt(float(hd));
    {
        const float *q = in.q + sz(i) * sz(d) + sz(h * hd);
        // The head's keys and values lie together, read front to back.
        const std::uint16_t *keys = k + sz(h) * sz(mk) * sz(hd), *values = v + sz(h) * sz(mk) * sz(hd);
        static thread_local std::vector<float> scores;
        scores.resize(sz(mk));
        if (!detail::scoresHalfAvx2(keys, mk, hd, q, scale, scores.data()))
            detail::scoresHalfPortable(keys, mk, hd, q, scale, scores.data());
        softmaxInPlace(scores.data(), mk);
        keepRows(in, h, i, 1, scores.data(), mk);
        float *o = out + sz(i) * sz(d) + sz(h * hd);
        if (!detail::weightedHalfAvx2(values, mk, hd, scores.data(), o))
            detail::weightedHalfPortable(values, mk, hd, scores.data(), o);
    }
}

} // namespace dunmar::nn
