#include "platform/nn/FourBitFit.h"

#include "platform/nn/FourBitLanes.h"

#include "platform/nn/Kernels.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace dunmar::nn {

namespace {

using LanesFit = void (*)(const float *, const float *, int, FourBitGroup *, std::uint8_t *);

__attribute__((target("arch=x86-64-v4"))) void fitLanesAvx512(const float *w, const float *h, int n,
                                                               FourBitGroup *forms, std::uint8_t *codes)
{
    fitLanes<16>(w, h, n, forms, codes);
}

void fitLanesPortable(const float *w, const float *h, int n, FourBitGroup *forms, std::uint8_t *codes)
{
    fitLanes<8>(w, h, n, forms, codes);
}

// The form of the fit for a kernel set: its instruction set where the processor has it.
LanesFit lanesFitFor(const Kernels &set)
{
    const std::string_view name = set.name;
    if (name == "avx512vnni" && __builtin_cpu_supports("x86-64-v4"))
        return fitLanesAvx512;
    if ((name == "avx512vnni" || name == "avx2") && __builtin_cpu_supports("x86-64-v3"))
        return fitFourBitLanesAvx2;
    return fitLanesPortable;
}

LanesFit chosenLanesFit()
{
    static const LanesFit chosen = lanesFitFor(kernels());
    return chosen;
}

} // namespace

void fitFourBitLanes(const float *weights, const float *importance, int n, FourBitGroup *forms,
                     std::uint8_t *laneCodes)
{
    if (n > 0)
        chosenLanesFit()(weights, importance, n, forms, laneCodes);
}

void fitFourBitLanes(const Kernels &set, const float *weights, const float *importance, int n, FourBitGroup *forms,
                     std::uint8_t *laneCodes)
{
    if (n > 0)
        lanesFitFor(set)(weights, importance, n, forms, laneCodes);
}

void fitFourBitGroups(const float *w, std::size_t stride, const float *importance, int n, int count,
                      std::uint8_t *codes, std::size_t codeStride, FourBitGroup *forms)
{
    for (; count > kLanes; count -= kLanes) {
        fitFourBitGroups(w, stride, importance, n, kLanes, codes, codeStride, forms);
        w += kLanes * stride;
        codes += kLanes * codeStride;
        forms += kLanes;
    }
    if (count <= 0 || n <= 0)
        return;
    thread_local std::vector<float> lanes;
    thread_local std::vector<std::uint8_t> laneCodes;
    lanes.assign(std::size_t(n) * kLanes, 0.0f);
    laneCodes.resize(lanes.size());
    for (int g = 0; g < count; ++g)
        for (int j = 0; j < n; ++j)
            lanes[std::size_t(j) * kLanes + std::size_t(g)] = w[std::size_t(g) * stride + std::size_t(j)];
    std::array<FourBitGroup, kLanes> fitted;
    chosenLanesFit()(lanes.data(), importance, n, fitted.data(), laneCodes.data());
    for (int g = 0; g < count; ++g) {
        forms[g] = fitted[std::size_t(g)];
        std::uint8_t *out = codes + std::size_t(g) * codeStride;
        for (int j = 0; j < n; ++j)
            out[j] = laneCodes[std::size_t(j) * kLanes + std::size_t(g)];
    }
}

FourBitGroup fitFourBitGroup(const float *w, const float *importance, int n, std::uint8_t *codes)
{
    FourBitGroup form;
    fitFourBitGroups(w, std::size_t(n), importance, n, 1, codes, std::size_t(n), &form);
    return form;
}

} // namespace dunmar::nn
