// The AVX-512 VNNI form of the int8 tile (Int8Matmul.h): per step of 4 inputs,
// each row's 4 u8 values broadcast against the panel's two vectors of 8
// outputs × 4 int8 weights in one vpdpbusd each (256-bit, AVX-512 VL), the
// blocks scaled into float as the AVX2 form does. This
// file alone is compiled with those flags, and none of it runs unless the
// processor has them (vnniInt8Forms()).
#include "platform/nn/Avx512.h"
#include "platform/nn/whisper/Int8Matmul.h"

#include <algorithm>
#include <cstring>

namespace dunmar::nn::detail {

namespace {

template <int R>
void tileRows(int steps, const std::uint8_t *x, std::size_t ldx, const float *sx, std::size_t ldsx, const std::int8_t *panel,
              const std::int32_t *offset, const float *ws, float *c, int ldc, bool add)
{
    __m256 sum[R][2];
    for (int r = 0; r < R; ++r)
        for (int h = 0; h < 2; ++h)
            sum[r][h] = add ? _mm256_loadu_ps(c + r * ldc + 8 * h) : _mm256_setzero_ps();
    for (int b = 0, s0 = 0; s0 < steps; ++b, s0 += kInt8BlockSteps) {
        const int s1 = std::min(steps, s0 + kInt8BlockSteps);
        __m256i acc[R][2];
        for (int r = 0; r < R; ++r)
            acc[r][0] = acc[r][1] = _mm256_setzero_si256();
        for (int s = s0; s < s1; ++s) {
            const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(panel + std::size_t(s) * 64));
            const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(panel + std::size_t(s) * 64 + 32));
            for (int r = 0; r < R; ++r) {
                std::int32_t four;
                std::memcpy(&four, x + std::size_t(r) * ldx + std::size_t(s) * 4, 4);
                const __m256i a = _mm256_set1_epi32(four);
                acc[r][0] = _mm256_dpbusd_epi32(acc[r][0], a, b0);
                acc[r][1] = _mm256_dpbusd_epi32(acc[r][1], a, b1);
            }
        }
        const __m256i o0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(offset + b * 16));
        const __m256i o1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(offset + b * 16 + 8));
        const __m256 w0 = _mm256_loadu_ps(ws + b * 16), w1 = _mm256_loadu_ps(ws + b * 16 + 8);
        for (int r = 0; r < R; ++r) {
            const __m256 scale = _mm256_broadcast_ss(sx + std::size_t(r) * ldsx + std::size_t(b));
            sum[r][0] = _mm256_fmadd_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(acc[r][0], o0)), _mm256_mul_ps(scale, w0), sum[r][0]);
            sum[r][1] = _mm256_fmadd_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(acc[r][1], o1)), _mm256_mul_ps(scale, w1), sum[r][1]);
        }
    }
    for (int r = 0; r < R; ++r)
        for (int h = 0; h < 2; ++h)
            _mm256_storeu_ps(c + r * ldc + 8 * h, sum[r][h]);
}

void tile(int steps, const std::uint8_t *x, std::size_t ldx, const float *sx, std::size_t ldsx, int rows, const std::int8_t *panel,
          const std::int32_t *offset, const float *ws, float *c, int ldc, bool add)
{
    switch (rows) {
    case 1: tileRows<1>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    case 2: tileRows<2>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    case 3: tileRows<3>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    default: tileRows<4>(steps, x, ldx, sx, ldsx, panel, offset, ws, c, ldc, add); break;
    }
}

} // namespace

#ifdef DUNMAR_NN_EMULATE_AVX512
// The same steps through SIMDe, for the tests on processors without the units.
extern const Int8Forms emulatedVnniInt8Forms;
const Int8Forms emulatedVnniInt8Forms{"avx512vnni-emulated", tile, quantizeInt8Avx2, finishInt8Avx2};
#else
const Int8Forms vnniInt8FormsTable{"avx512vnni", tile, quantizeInt8Avx2, finishInt8Avx2};
#endif

} // namespace dunmar::nn::detail
