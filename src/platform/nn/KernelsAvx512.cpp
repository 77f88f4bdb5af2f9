// AVX-512 VNNI kernels: the 4-bit products with vpdpbusd, 64 values of a block
// in one instruction. This file alone is compiled with the AVX-512 flags and
// only runs when the processor says it has F, BW, VL and VNNI; everything else
// of the set is the AVX2 one. Built with DUNMAR_NN_EMULATE_AVX512 for AVX2
// alone, the same steps run on SIMDe's forms of the intrinsics, as another set
// that only the tests use.
//
// A block's 16 int32 lanes are never added up on their own: they become floats,
// times the block's weight scale × activation step, added into 16 float lanes
// that are summed once at the end of the row. The biases times the activation
// sums go into the same lanes, sixteen blocks at a time. One row or many tokens at
// once, every (row, token) pair takes the same steps in the same order, so the
// single-row and the batched products agree to the bit.
#include "platform/nn/Avx512Q4.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dunmar::nn {

namespace {

constexpr int kPrefetchAhead = 4096;
constexpr int kStretch = kLanes; // blocks whose biases go into the sixteen lanes at once

// One packed block (32 bytes) as 64 unsigned values: the low nibbles in the
// lower half, the high nibbles in the upper, matching the activations' even
// and odd halves.
inline __m512i unpack(const std::uint8_t *p)
{
    const __m512i both = _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)));
    const __m512i shifts = _mm512_inserti64x4(_mm512_setzero_si512(), _mm256_set1_epi16(4), 1);
    return _mm512_and_si512(_mm512_srlv_epi16(both, shifts), _mm512_set1_epi8(0x0F));
}

inline __m512i blockDot(__m512i w, const std::int8_t *x)
{
    return _mm512_dpbusd_epi32(_mm512_setzero_si512(), w, _mm512_loadu_si512(x));
}

inline float hsum16(__m512 v)
{
    const __m256 hi = _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(v), 1));
    return hsum(_mm256_add_ps(_mm512_castps512_ps256(v), hi));
}

// acc += the block's lanes × its step (weight scale × activation step).
inline __m512 addBlock(__m512 acc, __m512i lanes, float step)
{
    return _mm512_fmadd_ps(toFloats(lanes), _mm512_set1_ps(step), acc);
}

// acc += bias × sum for the row's blocks, sixteen at a time, into the same
// lanes as the products; `bias(b, count)` gives the biases of blocks
// b .. b + count, zero past count.
template <typename Biases>
inline __m512 addBiases(__m512 acc, int blocks, const float *sums, Biases bias)
{
    for (int b = 0; b < blocks; b += kStretch) {
        const int count = std::min(kStretch, blocks - b);
        acc = _mm512_fmadd_ps(bias(b, count), floats16(sums + b, count), acc);
    }
    return acc;
}

// One row against one activation row. The steps of a stretch of blocks are
// made before its products read them, so no load waits on the store.
float rowDot(const Q4View &w, int r, QuantizedRow x)
{
    constexpr int kSteps = 128;
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    const RowGroups row = rowGroups(w, r);
    __m512 acc = _mm512_setzero_ps();
    alignas(32) float steps[kSteps];
    for (int s0 = 0; s0 < blocks; s0 += kSteps) {
        const int stretch = std::min(kSteps, blocks - s0);
        for (int h = 0; h < stretch; h += kChunk) {
            const int n = std::min(kChunk, stretch - h);
            _mm256_store_ps(steps + h, _mm256_mul_ps(groupValues(row.scales, s0 + h, n, bpg), floats8(x.d + s0 + h, n)));
        }
        for (int b = 0; b < stretch; b += kChunk) {
            const int count = std::min(kChunk, stretch - b);
            const std::uint8_t *p = row.weights + std::size_t(s0 + b) * 32;
            _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead + 64), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead + 128), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead + 192), _MM_HINT_T0);
            const std::int8_t *q = x.q + std::size_t(s0 + b) * kBlock;
            for (int j = 0; j < count; ++j)
                acc = addBlock(acc, blockDot(unpack(p + j * 32), q + j * kBlock), steps[b + j]);
        }
    }
    return hsum16(addBiases(acc, blocks, x.sums, [&](int b, int n) {
        const __m256 lo = groupValues(row.biases, b, std::min(n, kChunk), bpg);
        return joined(lo, n > kChunk ? groupValues(row.biases, b + kChunk, n - kChunk, bpg) : _mm256_setzero_ps());
    }));
}

void q4Rows(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    const std::size_t groups = std::size_t(w.groups());
    for (int r = rowBegin; r < rowEnd; ++r) {
        // The scales and biases of a row ahead, beside the weights' own prefetch.
        if (r + 2 < rowEnd)
            for (std::size_t i = 0; i < groups; i += 32) {
                _mm_prefetch(reinterpret_cast<const char *>(w.scales + std::size_t(r + 2) * groups + i), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char *>(w.biases + std::size_t(r + 2) * groups + i), _MM_HINT_T0);
            }
        out[r - rowBegin] = rowDot(w, r, x);
    }
}

constexpr int kTileRows = 4;
constexpr int kTileTokens = 4;
constexpr int kPrefetchTiles = 3; // tiles of rows ahead that the first panel asks for
constexpr std::size_t kPanelBytes = 256 * 1024; // activations a panel of tokens keeps near

struct Codes
{
    __m512i v;
};

struct Floats16
{
    alignas(64) float v[16];
};

// A tile of rows unpacked once for many tokens: each block's 64 values of every
// row side by side, the scales as floats (a row's four side by side), the
// biases as floats row by row, zero past the blocks.
struct RowTile
{
    int blocks = 0;
    int biasStride = 0;
    std::vector<Codes> codes; // block, row
    std::vector<float> scales;
    std::vector<float> biases;
    std::vector<Floats16> steps; // the token tile's steps: block, then token, row

    void make(const Q4View &w, int r0, int count)
    {
        blocks = w.cols / kBlock;
        biasStride = (blocks + kStretch - 1) / kStretch * kStretch;
        const int bpg = w.groupSize / kBlock;
        codes.resize(std::size_t(blocks) * kTileRows);
        scales.assign(std::size_t(blocks) * kTileRows, 0.f);
        biases.assign(std::size_t(biasStride) * kTileRows, 0.f);
        steps.resize(std::size_t(blocks));
        Codes *c = codes.data();
        float *sc = scales.data(), *bi = biases.data();
        RowGroups rows[kTileRows];
        for (int i = 0; i < count; ++i)
            rows[i] = rowGroups(w, r0 + i);
        // Block by block, the tile's rows side by side: the stores run on in
        // one stream beside the rows' loads.
        for (int b = 0; b < blocks; ++b)
            for (int i = 0; i < count; ++i)
                c[std::size_t(b) * kTileRows + std::size_t(i)].v = unpack(rows[i].weights + std::size_t(b) * 32);
        for (int i = 0; i < count; ++i)
            for (int g = 0, b = 0; b < blocks; ++g) {
                const float scale = widen(rows[i].scales[g]), bias = widen(rows[i].biases[g]);
                for (int k = 0; k < bpg; ++k, ++b) {
                    sc[std::size_t(b) * kTileRows + std::size_t(i)] = scale;
                    bi[std::size_t(i) * std::size_t(biasStride) + std::size_t(b)] = bias;
                }
            }
    }
};

// R rows of the tile × T tokens from t0: acc in registers over the whole row.
// panelSteps: the activation steps of tokens t0 .. t0 + 4, block by block
// (panelStride apart), zero past T.
template <int R, int T>
void tokenTile(RowTile &rt, int r0, int t0, const std::int8_t *q, const float *panelSteps, int panelStride,
               const float *sums, float *out, std::size_t outStride)
{
    const int blocks = rt.blocks;
    const std::size_t cols = std::size_t(blocks) * kBlock;
    // Lane 4t + i: row i's scale × token t's step.
    const __m512i spread = _mm512_set_epi32(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    float *steps = &rt.steps[0].v[0];
    for (int b = 0; b < blocks; ++b) {
        const __m512 sc = _mm512_broadcast_f32x4(_mm_loadu_ps(&rt.scales[std::size_t(b) * kTileRows]));
        const __m512 dv = _mm512_permutexvar_ps(spread, _mm512_castps128_ps512(_mm_loadu_ps(panelSteps + std::size_t(b) * std::size_t(panelStride))));
        _mm512_store_ps(steps + std::size_t(b) * 16, _mm512_mul_ps(sc, dv));
    }
    __m512 acc[R][T];
    for (int i = 0; i < R; ++i)
        for (int t = 0; t < T; ++t)
            acc[i][t] = _mm512_setzero_ps();
    const Codes *codes = rt.codes.data();
    for (int b = 0; b < blocks; ++b) {
        __m512i wv[R];
        for (int i = 0; i < R; ++i)
            wv[i] = codes[std::size_t(b) * kTileRows + std::size_t(i)].v;
        const float *st = steps + std::size_t(b) * 16;
        for (int t = 0; t < T; ++t) {
            const __m512i xv = _mm512_loadu_si512(q + std::size_t(t0 + t) * cols + std::size_t(b) * kBlock);
            for (int i = 0; i < R; ++i)
                acc[i][t] = addBlock(acc[i][t], _mm512_dpbusd_epi32(_mm512_setzero_si512(), wv[i], xv), st[t * kTileRows + i]);
        }
    }
    for (int i = 0; i < R; ++i) {
        const float *bias = rt.biases.data() + std::size_t(i) * std::size_t(rt.biasStride);
        for (int t = 0; t < T; ++t)
            acc[i][t] = addBiases(acc[i][t], blocks, sums + std::size_t(t0 + t) * std::size_t(blocks),
                                  [&](int b, int) { return _mm512_loadu_ps(bias + b); });
    }
    // The sixteen sums at once, each in the order hsum16 adds one: lane
    // 4t + i of the result is row i's sum for token t.
    __m512 v[16];
    for (int i = 0; i < kTileRows; ++i)
        for (int t = 0; t < kTileTokens; ++t)
            v[4 * i + t] = i < R && t < T ? acc[i][t] : _mm512_setzero_ps();
    __m512 h[8], g[4], e[2];
    for (int k = 0; k < 8; ++k) // lanes i and i + 8
        h[k] = _mm512_add_ps(lanes128<0x44>(v[2 * k], v[2 * k + 1]), lanes128<0xEE>(v[2 * k], v[2 * k + 1]));
    for (int k = 0; k < 4; ++k) // i and i + 4
        g[k] = _mm512_add_ps(lanes128<0x88>(h[2 * k], h[2 * k + 1]), lanes128<0xDD>(h[2 * k], h[2 * k + 1]));
    for (int k = 0; k < 2; ++k) // i and i + 2
        e[k] = _mm512_add_ps(_mm512_shuffle_ps(g[2 * k], g[2 * k + 1], 0x44), _mm512_shuffle_ps(g[2 * k], g[2 * k + 1], 0xEE));
    // i and i + 1
    const __m512 sums16 = _mm512_add_ps(_mm512_shuffle_ps(e[0], e[1], 0x88), _mm512_shuffle_ps(e[0], e[1], 0xDD));
    alignas(64) float lanes[16];
    _mm512_store_ps(lanes, sums16);
    for (int t = 0; t < T; ++t) {
        float *o = out + std::size_t(t0 + t) * outStride + std::size_t(r0);
        if (R == kTileRows)
            std::memcpy(o, lanes + 4 * t, sizeof(float) * kTileRows);
        else
            for (int i = 0; i < R; ++i)
                o[i] = lanes[4 * t + i];
    }
}

template <int R>
void tokenTiles(RowTile &rt, int r0, int t0, int t1, const std::int8_t *q, const float *panelSteps, int panelStride,
                const float *sums, float *out, std::size_t outStride)
{
    int t = t0;
    for (; t + kTileTokens <= t1; t += kTileTokens)
        tokenTile<R, kTileTokens>(rt, r0, t, q, panelSteps + (t - t0), panelStride, sums, out, outStride);
    const float *tail = panelSteps + (t - t0);
    switch (t1 - t) {
    case 3: tokenTile<R, 3>(rt, r0, t, q, tail, panelStride, sums, out, outStride); break;
    case 2: tokenTile<R, 2>(rt, r0, t, q, tail, panelStride, sums, out, outStride); break;
    case 1: tokenTile<R, 1>(rt, r0, t, q, tail, panelStride, sums, out, outStride); break;
    default: break;
    }
}

void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    thread_local RowTile rt;
    thread_local std::vector<float> panelSteps;
    const int blocks = w.cols / kBlock;
    const int panel = std::max(16, int(kPanelBytes / std::size_t(std::max(w.cols, 1))) / kTileTokens * kTileTokens);
    for (int p0 = 0; p0 < tokens; p0 += panel) {
        const int p1 = std::min(tokens, p0 + panel);
        // The panel's steps block by block, each block's tokens side by side.
        const int stride = (p1 - p0 + kTileTokens - 1) / kTileTokens * kTileTokens;
        panelSteps.assign(std::size_t(blocks) * std::size_t(stride), 0.f);
        for (int t = p0; t < p1; ++t)
            for (int b = 0; b < blocks; ++b)
                panelSteps[std::size_t(b) * std::size_t(stride) + std::size_t(t - p0)] = d[std::size_t(t) * std::size_t(blocks) + std::size_t(b)];
        if (p0 == 0)
            prefetchRows<_MM_HINT_T0>(w, rowBegin, std::min(rowEnd, rowBegin + kPrefetchTiles * kTileRows));
        for (int r = rowBegin; r < rowEnd; r += kTileRows) {
            const int count = std::min(kTileRows, rowEnd - r);
            // The rows three tiles on, on their way while this one works.
            if (p0 == 0)
                prefetchRows<_MM_HINT_T0>(w, r + kPrefetchTiles * kTileRows, std::min(rowEnd, r + (kPrefetchTiles + 1) * kTileRows));
            rt.make(w, r, count);
            const float *ps = panelSteps.data();
            switch (count) {
            case 4: tokenTiles<4>(rt, r, p0, p1, q, ps, stride, sums, out, outStride); break;
            case 3: tokenTiles<3>(rt, r, p0, p1, q, ps, stride, sums, out, outStride); break;
            case 2: tokenTiles<2>(rt, r, p0, p1, q, ps, stride, sums, out, outStride); break;
            default: tokenTiles<1>(rt, r, p0, p1, q, ps, stride, sums, out, outStride); break;
            }
        }
    }
}

} // namespace

#ifdef DUNMAR_NN_EMULATE_AVX512
// Declared in the tests: the runtime never picks this set.
const Kernels *emulatedAvx512Kernels()
{
    return avx512Set<q4Rows, q4RowsBatch>("avx512vnni-emulated");
}
#else
__attribute__((target("no-avx512f"))) const Kernels *avx512Kernels()
{
    return avx512Set<q4Rows, q4RowsBatch>("avx512vnni");
}
#endif

} // namespace dunmar::nn
