#include "platform/nn/whisper/PairTile.h"

#include "platform/nn/Kernels.h"
#include "platform/nn/SafeTensors.h"

#include <atomic>
#include <string_view>

namespace dunmar::nn::detail {

std::uint32_t bf16Pair(float first, float second)
{
    return std::uint32_t(floatToBf16(first)) | std::uint32_t(floatToBf16(second)) << 16;
}

namespace {

void pairPanelPortable(const std::uint16_t *w, std::size_t ldw, int rows, int depth, std::uint32_t *panel)
{
    for (int q = 0; q < (depth + 1) / 2; ++q)
        for (int j = 0; j < 16; ++j) {
            const std::uint16_t *row = w + std::size_t(j) * ldw;
            const int at = 2 * q;
            panel[std::size_t(q) * 16 + std::size_t(j)] =
                j < rows ? bf16Pair(f16ToFloat(row[at]), at + 1 < depth ? f16ToFloat(row[at + 1]) : 0.0f) : 0u;
        }
}

float firstOf(std::uint32_t pair)
{
    return bf16ToFloat(std::uint16_t(pair & 0xffffu));
}

float secondOf(std::uint32_t pair)
{
    return bf16ToFloat(std::uint16_t(pair >> 16));
}

void pairTilePortable(int pairs, const std::uint32_t *a, const std::uint32_t *b, float *c, int ldc, bool add)
{
    float sum[6 * 16] = {};
    for (int i = 0; i < pairs; ++i, a += 6, b += 16)
        for (int r = 0; r < 6; ++r)
            for (int j = 0; j < 16; ++j)
                sum[r * 16 + j] += firstOf(a[r]) * firstOf(b[j]) + secondOf(a[r]) * secondOf(b[j]);
    for (int r = 0; r < 6; ++r)
        for (int j = 0; j < 16; ++j) {
            float &out = c[std::size_t(r) * std::size_t(ldc) + std::size_t(j)];
            out = (add ? out : 0.0f) + sum[r * 16 + j];
        }
}

std::atomic<const PairForms *> &chosen()
{
    static std::atomic<const PairForms *> forms{bf16Forms()};
    return forms;
}

} // namespace

const PairForms &portablePairForms()
{
    static const PairForms forms{"portable", pairPanelPortable, pairTilePortable};
    return forms;
}

const PairForms *bf16Forms()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bf16") && processorHasF16c()
                            && std::string_view(kernels().name) == "avx512vnni";
    return has ? &avx512Bf16Forms : nullptr;
}

const PairForms *pairForms()
{
    return chosen().load(std::memory_order_relaxed);
}

void usePairForms(const PairForms *forms)
{
    chosen().store(forms, std::memory_order_relaxed);
}

} // namespace dunmar::nn::detail
