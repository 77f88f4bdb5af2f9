#pragma once

#include <string>
#include <vector>

namespace dunmar::nn::test {

// A plain float32 forward pass, written apart from the runtime: every weight
// dequantised at load, naive loops, no cache. Gives the logits of every
// position (tokens × vocab). For mixtures of experts, `routerMargins` gets per
// position the smallest gap between the last chosen and the first unchosen
// router logit over all layers: where it is tiny, rounding may pick another expert.
std::vector<float> referenceLogits(const std::string &folder, const std::vector<int> &tokens,
                                   std::vector<float> *routerMargins = nullptr);

} // namespace dunmar::nn::test
