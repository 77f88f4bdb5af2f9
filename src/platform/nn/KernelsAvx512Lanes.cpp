// The AVX-512 VNNI set with sixteen rows in the lanes of a vector
// ("avx512lanes"): available where "avx512vnni" is and chosen by name
// (DUNMAR_NN_KERNELS), the runtime's first choice staying the other one.
// Everything but the 4-bit products is the AVX2 set's.
//
// Every (row, token) pair is one float chain over the row's blocks in order:
// the block's exact int32 total as a float times its weight scale × activation
// step, then the biases times the activation sums. Many tokens at once hold
// sixteen rows in the lanes: each vpdpbusd takes four values of a block of all
// sixteen rows against the same four of one token, so a block's totals come
// out row by row in the lanes, with nothing to add across lanes and one float
// step per block for sixteen pairs. One token alone streams each row as it
// lies, two blocks a vector, adds up each block's lanes and turns sixteen rows'
// totals so that the same chains run in the lanes. Both take the same steps for every pair, so
// they agree to the bit.
#include "platform/nn/Avx512Q4.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dunmar::nn {

namespace {

constexpr int kPrefetchAhead = 4096;

template <int imm>
inline __m512i pick32(__m512i a, __m512i b)
{
    return _mm512_castps_si512(_mm512_shuffle_ps(_mm512_castsi512_ps(a), _mm512_castsi512_ps(b), imm));
}

// out[c] lane r = in[r] lane c, sixteen by sixteen 32-bit values.
template <typename Row>
inline void transpose16(Row in, __m512 *out)
{
    __m512 t[16];
    __m512 u[16];
    for (int i = 0; i < 8; ++i) {
        const __m512 a = in(2 * i), b = in(2 * i + 1);
        t[2 * i] = _mm512_unpacklo_ps(a, b);
        t[2 * i + 1] = _mm512_unpackhi_ps(a, b);
    }
    // u[4g + k], 128-bit lane L: rows 4g .. 4g + 3 of column 4L + k.
    for (int g = 0; g < 4; ++g) {
        const __m512d a = _mm512_castps_pd(t[4 * g]), b = _mm512_castps_pd(t[4 * g + 1]);
        const __m512d c = _mm512_castps_pd(t[4 * g + 2]), d = _mm512_castps_pd(t[4 * g + 3]);
        u[4 * g] = _mm512_castpd_ps(_mm512_unpacklo_pd(a, c));
        u[4 * g + 1] = _mm512_castpd_ps(_mm512_unpackhi_pd(a, c));
        u[4 * g + 2] = _mm512_castpd_ps(_mm512_unpacklo_pd(b, d));
        u[4 * g + 3] = _mm512_castpd_ps(_mm512_unpackhi_pd(b, d));
    }
    for (int k = 0; k < 4; ++k) {
        const __m512 x = lanes128<0x88>(u[k], u[4 + k]), y = lanes128<0xDD>(u[k], u[4 + k]);
        const __m512 z = lanes128<0x88>(u[8 + k], u[12 + k]), w = lanes128<0xDD>(u[8 + k], u[12 + k]);
        out[k] = lanes128<0x88>(x, z);
        out[8 + k] = lanes128<0xDD>(x, z);
        out[4 + k] = lanes128<0x88>(y, w);
        out[12 + k] = lanes128<0xDD>(y, w);
    }
}

// The group values (scales or biases) of blocks b .. b + count, zero past count.
inline __m512 groupValues16(const std::uint16_t *groups, int b, int count, int blocksPerGroup)
{
    const __m256 lo = groupValues(groups, b, std::min(count, kChunk), blocksPerGroup);
    return joined(lo, count > kChunk ? groupValues(groups, b + kChunk, count - kChunk, blocksPerGroup) : _mm256_setzero_ps());
}

// The first count of out's sixteen lanes from v.
inline void storeLanes(float *out, __m512 v, int count)
{
    if (count == kLanes) {
        _mm512_storeu_ps(out, v);
        return;
    }
    alignas(64) float lanes[kLanes];
    _mm512_store_ps(lanes, v);
    std::memcpy(out, lanes, sizeof(float) * std::size_t(count));
}

struct Codes
{
    __m512i v;
};

// Blocks b and b + 1 of a row, packed from p (64 bytes), or b alone with zero
// after it where it is the row's last.
inline __m512i packedPair(const std::uint8_t *p, bool two)
{
    if (two)
        return _mm512_loadu_si512(p);
    return _mm512_inserti64x4(_mm512_setzero_si512(), _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), 0);
}

// One activation row laid out for blocks two at a time: for the pair (2p,
// 2p + 1), the first 32 values of both (against the low nibbles of their 64
// packed bytes), then the last 32 of both; zero past the blocks.
void pairedActivations(const std::int8_t *q, int blocks, std::vector<Codes> &out)
{
    const int pairs = (blocks + 1) / 2;
    out.resize(std::size_t(pairs) * 2);
    for (int p = 0; p < pairs; ++p) {
        const __m512i a = _mm512_loadu_si512(q + std::size_t(2 * p) * kBlock);
        const __m512i b = 2 * p + 1 < blocks ? _mm512_loadu_si512(q + std::size_t(2 * p + 1) * kBlock) : _mm512_setzero_si512();
        out[std::size_t(2 * p)].v = pick128<0x44>(a, b);
        out[std::size_t(2 * p) + 1].v = pick128<0xEE>(a, b);
    }
}

// One row's blocks b0 .. b0 + n (packed from p) against their paired
// activations x: the blocks' totals in lanes 0 .. n.
template <bool full>
inline __m512i stretchTotals(const std::uint8_t *p, const Codes *x, int n)
{
    const __m512i low = _mm512_set1_epi8(0x0F);
    // Two blocks a vector: lanes 0-7 sum the first block's values, 8-15 the second's.
    __m512i v[kLanes / 2];
    for (int j = 0; j < kLanes / 2; ++j) {
        if (!full && 2 * j >= n) {
            v[j] = _mm512_setzero_si512();
            continue;
        }
        const __m512i packed = packedPair(p + j * 64, full || 2 * j + 1 < n);
        const __m512i lo = _mm512_and_si512(packed, low), hi = _mm512_and_si512(_mm512_srli_epi16(packed, 4), low);
        v[j] = _mm512_dpbusd_epi32(_mm512_dpbusd_epi32(_mm512_setzero_si512(), lo, x[2 * j].v), hi, x[2 * j + 1].v);
    }
    // Halves of pairs of vectors added: in g[k], 128-bit lane L sums block 4k + L.
    __m512i g[4], e[2];
    for (int k = 0; k < 4; ++k)
        g[k] = _mm512_add_epi32(pick128<0x88>(v[2 * k], v[2 * k + 1]), pick128<0xDD>(v[2 * k], v[2 * k + 1]));
    for (int k = 0; k < 2; ++k)
        e[k] = _mm512_add_epi32(pick32<0x44>(g[2 * k], g[2 * k + 1]), pick32<0xEE>(g[2 * k], g[2 * k + 1]));
    // Lane 4L + i now holds block L + 4i: put block j in lane j.
    const __m512i t = _mm512_add_epi32(pick32<0x88>(e[0], e[1]), pick32<0xDD>(e[0], e[1]));
    return _mm512_permutexvar_epi32(_mm512_set_epi32(15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0), t);
}

struct Floats
{
    __m512 v;
};

// What one token's product keeps of sixteen rows, stretch by stretch, row by row.
struct Stripe
{
    std::vector<Floats> totals, steps, biases;
};

// Rows r0 .. r0 + count (at most sixteen) against one activation row; rows
// up to end are the caller's, for the scales' prefetch.
void stripeRows(const Q4View &w, int r0, int count, int end, QuantizedRow x, const Codes *paired, float *out)
{
    thread_local Stripe s;
    const int blocks = w.cols / kBlock;
    const int bpg = w.groupSize / kBlock;
    const int stretches = (blocks + kLanes - 1) / kLanes;
    const std::size_t size = std::size_t(stretches) * kLanes;
    s.totals.resize(size);
    s.steps.resize(size);
    s.biases.resize(size);
    const std::size_t groups = std::size_t(w.groups());
    for (int i = 0; i < kLanes; ++i) {
        if (i >= count) {
            for (int k = 0; k < stretches; ++k)
                s.totals[std::size_t(k) * kLanes + std::size_t(i)].v = s.steps[std::size_t(k) * kLanes + std::size_t(i)].v
                    = s.biases[std::size_t(k) * kLanes + std::size_t(i)].v = _mm512_setzero_ps();
            continue;
        }
        const int r = r0 + i;
        // The scales and biases of a row ahead, beside the weights' own prefetch.
        if (r + 2 < end)
            for (std::size_t g = 0; g < groups; g += 32) {
                _mm_prefetch(reinterpret_cast<const char *>(w.scales + std::size_t(r + 2) * groups + g), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char *>(w.biases + std::size_t(r + 2) * groups + g), _MM_HINT_T0);
            }
        const RowGroups row = rowGroups(w, r);
        for (int k = 0; k < stretches; ++k) {
            const int b0 = k * kLanes, n = std::min(kLanes, blocks - b0);
            const std::uint8_t *p = row.weights + std::size_t(b0) * 32;
            for (int line = 0; line < kLanes * 32; line += 64)
                _mm_prefetch(reinterpret_cast<const char *>(p + kPrefetchAhead + line), _MM_HINT_T0);
            const Codes *q = paired + b0; // two vectors a pair
            const __m512i t = n == kLanes ? stretchTotals<true>(p, q, n) : stretchTotals<false>(p, q, n);
            const std::size_t at = std::size_t(k) * kLanes + std::size_t(i);
            s.totals[at].v = toFloats(t);
            s.steps[at].v = _mm512_mul_ps(groupValues16(row.scales, b0, n, bpg), floats16(x.d + b0, n));
            s.biases[at].v = groupValues16(row.biases, b0, n, bpg);
        }
    }
    __m512 acc = _mm512_setzero_ps();
    __m512 a[kLanes], b[kLanes];
    for (int k = 0; k < stretches; ++k) {
        const int n = std::min(kLanes, blocks - k * kLanes);
        transpose16([&, at = std::size_t(k) * kLanes](int r) { return s.totals[at + std::size_t(r)].v; }, a);
        transpose16([&, at = std::size_t(k) * kLanes](int r) { return s.steps[at + std::size_t(r)].v; }, b);
        for (int j = 0; j < n; ++j)
            acc = _mm512_fmadd_ps(a[j], b[j], acc);
    }
    for (int k = 0; k < stretches; ++k) {
        const int b0 = k * kLanes, n = std::min(kLanes, blocks - b0);
        transpose16([&, at = std::size_t(k) * kLanes](int r) { return s.biases[at + std::size_t(r)].v; }, a);
        for (int j = 0; j < n; ++j)
            acc = _mm512_fmadd_ps(a[j], _mm512_set1_ps(x.sums[b0 + j]), acc);
    }
    storeLanes(out, acc, count);
}

void q4Rows(const Q4View &w, int rowBegin, int rowEnd, QuantizedRow x, float *out)
{
    thread_local std::vector<Codes> paired;
    pairedActivations(x.q, w.cols / kBlock, paired);
    for (int r = rowBegin; r < rowEnd; r += kLanes)
        stripeRows(w, r, std::min(kLanes, rowEnd - r), rowEnd, x, paired.data(), out + (r - rowBegin));
}

constexpr int kTileVectors = 2; // vectors of sixteen rows a tile holds
constexpr int kTileRows = kTileVectors * kLanes;
constexpr int kTileTokens = 4;

// A tile of rows turned once for many tokens: for each block and each four of
// its values, those four of every row of a vector side by side; the scales and
// biases as floats, a vector's rows side by side; zero past the rows.
struct RowTile
{
    int blocks = 0;
    std::vector<Codes> codes; // block, four values, vector
    std::vector<Floats> scales; // block, vector
    std::vector<Floats> biases;

    void make(const Q4View &w, int r0, int count)
    {
        blocks = w.cols / kBlock;
        const int bpg = w.groupSize / kBlock;
        const int vectors = (count + kLanes - 1) / kLanes;
        codes.resize(std::size_t(blocks) * kLanes * kTileVectors);
        scales.resize(std::size_t(blocks) * kTileVectors);
        biases.resize(scales.size());
        const __m512i low = _mm512_set1_epi8(0x0F);
        for (int v = 0; v < vectors; ++v) {
            const int rows = std::min(kLanes, count - v * kLanes);
            // Two blocks (64 bytes) of sixteen rows at a time, turned so that
            // packed word m of every row lies in one vector: its low nibbles are
            // values 4m .. 4m + 3 of the block, its high ones 32 + 4m ...
            for (int b = 0; b < blocks; b += 2) {
                const bool two = b + 1 < blocks;
                __m512 in[kLanes], t[kLanes];
                for (int i = 0; i < kLanes; ++i) {
                    if (i >= rows) {
                        in[i] = _mm512_setzero_ps();
                        continue;
                    }
                    const std::uint8_t *p = w.weights + std::size_t(r0 + v * kLanes + i) * w.rowBytes() + std::size_t(b) * 32;
                    in[i] = _mm512_castsi512_ps(packedPair(p, two));
                }
                transpose16([&](int r) { return in[r]; }, t);
                for (int h = 0; h < (two ? 2 : 1); ++h)
                    for (int m = 0; m < 8; ++m) {
                        const __m512i packed = _mm512_castps_si512(t[8 * h + m]);
                        Codes *c = codes.data() + std::size_t(b + h) * kLanes * kTileVectors;
                        c[std::size_t(m) * kTileVectors + std::size_t(v)].v = _mm512_and_si512(packed, low);
                        c[std::size_t(8 + m) * kTileVectors + std::size_t(v)].v = _mm512_and_si512(_mm512_srli_epi32(packed, 4), low);
                    }
            }
            alignas(64) float sc[kLanes], bi[kLanes];
            for (int b = 0; b < blocks; ++b) {
                for (int i = 0; i < kLanes; ++i) {
                    const std::size_t at = std::size_t(r0 + v * kLanes + i) * std::size_t(w.groups()) + std::size_t(b / bpg);
                    sc[i] = i < rows ? widen(w.scales[at]) : 0.f;
                    bi[i] = i < rows ? widen(w.biases[at]) : 0.f;
                }
                scales[std::size_t(b) * kTileVectors + std::size_t(v)].v = _mm512_load_ps(sc);
                biases[std::size_t(b) * kTileVectors + std::size_t(v)].v = _mm512_load_ps(bi);
            }
        }
    }
};

// V vectors of the tile's rows × T tokens from t0, each pair's chain in a lane.
template <int V, int T>
void tokenTile(const RowTile &rt, int r0, int count, int t0, const std::int8_t *q, const float *d, const float *sums,
               float *out, std::size_t outStride)
{
    const int blocks = rt.blocks;
    const std::size_t cols = std::size_t(blocks) * kBlock;
    __m512 acc[V][T];
    for (int v = 0; v < V; ++v)
        for (int t = 0; t < T; ++t)
            acc[v][t] = _mm512_setzero_ps();
    for (int b = 0; b < blocks; ++b) {
        const Codes *c = rt.codes.data() + std::size_t(b) * kLanes * kTileVectors;
        const std::int8_t *x = q + std::size_t(t0) * cols + std::size_t(b) * kBlock;
        __m512i sum[V][T];
        for (int v = 0; v < V; ++v)
            for (int t = 0; t < T; ++t)
                sum[v][t] = _mm512_setzero_si512();
#pragma GCC unroll 16
        for (int k = 0; k < kLanes; ++k) {
            __m512i wv[V];
            for (int v = 0; v < V; ++v)
                wv[v] = c[std::size_t(k) * kTileVectors + std::size_t(v)].v;
            for (int t = 0; t < T; ++t) {
                std::int32_t four;
                std::memcpy(&four, x + std::size_t(t) * cols + std::size_t(k) * 4, sizeof four);
                const __m512i xv = _mm512_set1_epi32(four);
                for (int v = 0; v < V; ++v)
                    sum[v][t] = _mm512_dpbusd_epi32(sum[v][t], wv[v], xv);
            }
        }
        for (int v = 0; v < V; ++v) {
            const __m512 sc = rt.scales[std::size_t(b) * kTileVectors + std::size_t(v)].v;
            for (int t = 0; t < T; ++t) {
                const __m512 step = _mm512_mul_ps(sc, _mm512_set1_ps(d[std::size_t(t0 + t) * std::size_t(blocks) + std::size_t(b)]));
                acc[v][t] = _mm512_fmadd_ps(toFloats(sum[v][t]), step, acc[v][t]);
            }
        }
    }
    for (int b = 0; b < blocks; ++b)
        for (int v = 0; v < V; ++v) {
            const __m512 bias = rt.biases[std::size_t(b) * kTileVectors + std::size_t(v)].v;
            for (int t = 0; t < T; ++t)
                acc[v][t] = _mm512_fmadd_ps(bias, _mm512_set1_ps(sums[std::size_t(t0 + t) * std::size_t(blocks) + std::size_t(b)]), acc[v][t]);
        }
    for (int v = 0; v < V; ++v)
        for (int t = 0; t < T; ++t)
            storeLanes(out + std::size_t(t0 + t) * outStride + std::size_t(r0 + v * kLanes), acc[v][t],
                       std::min(kLanes, count - v * kLanes));
}

template <int V>
void tokenTiles(const RowTile &rt, int r0, int count, int tokens, const std::int8_t *q, const float *d, const float *sums,
                float *out, std::size_t outStride)
{
    int t = 0;
    for (; t + kTileTokens <= tokens; t += kTileTokens)
        tokenTile<V, kTileTokens>(rt, r0, count, t, q, d, sums, out, outStride);
    switch (tokens - t) {
    case 3: tokenTile<V, 3>(rt, r0, count, t, q, d, sums, out, outStride); break;
    case 2: tokenTile<V, 2>(rt, r0, count, t, q, d, sums, out, outStride); break;
    case 1: tokenTile<V, 1>(rt, r0, count, t, q, d, sums, out, outStride); break;
    default: break;
    }
}

void q4RowsBatch(const Q4View &w, int rowBegin, int rowEnd, int tokens, const std::int8_t *q,
                 const float *d, const float *sums, float *out, std::size_t outStride)
{
    thread_local RowTile rt;
    for (int r = rowBegin; r < rowEnd; r += kTileRows) {
        const int count = std::min(kTileRows, rowEnd - r);
        // The next tile's rows on their way while this one works.
        prefetchRows<_MM_HINT_T1>(w, r + kTileRows, std::min(rowEnd, r + 2 * kTileRows));
        rt.make(w, r, count);
        if (count > kLanes)
            tokenTiles<2>(rt, r, count, tokens, q, d, sums, out, outStride);
        else
            tokenTiles<1>(rt, r, count, tokens, q, d, sums, out, outStride);
    }
}

} // namespace

#ifdef DUNMAR_NN_EMULATE_AVX512
// Declared in the tests: the runtime never picks this set.
const Kernels *emulatedAvx512LanesKernels()
{
    return avx512Set<q4Rows, q4RowsBatch>("avx512lanes-emulated");
}
#else
__attribute__((target("no-avx512f"))) const Kernels *avx512LanesKernels()
{
    return avx512Set<q4Rows, q4RowsBatch>("avx512lanes");
}
#endif

} // namespace dunmar::nn
