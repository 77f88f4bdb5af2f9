// The lane fit built for AVX2 (without FMA, as the other forms: the same bits).
#include "platform/nn/FourBitLanes.h"

namespace dunmar::nn {

void fitFourBitLanesAvx2(const float *w, const float *h, int n, FourBitGroup *forms, std::uint8_t *codes)
{
    fitLanes<8>(w, h, n, forms, codes);
}

} // namespace dunmar::nn
