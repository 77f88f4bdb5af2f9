// DUNMAR_TEST_PAIR_FORMS=emulated runs the whole program with the encoder's
// products on the emulated AVX-512 BF16 forms, as a processor with those
// units runs them.
#include "EmulatedPairForms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

class EmulatedPairForms : public ::testing::Environment
{
public:
    void SetUp() override { dunmar::nn::detail::usePairForms(&dunmar::nn::detail::emulatedBf16Forms()); }
};

const bool chosen = [] {
    const char *want = std::getenv("DUNMAR_TEST_PAIR_FORMS");
    if (want && std::string_view(want) == "emulated")
        ::testing::AddGlobalTestEnvironment(new EmulatedPairForms);
    return true;
}();

} // namespace
