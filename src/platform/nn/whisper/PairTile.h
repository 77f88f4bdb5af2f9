#pragma once

#include <cstddef>
#include <cstdint>

// Products over bf16 pairs. One uint32 holds two neighbouring values of a row
// (the first in the low half), each rounded to the nearest bf16 (floatToBf16);
// a pair of a row meets the same pair of a weight row in one float lane.
namespace dunmar::nn::detail {

std::uint32_t bf16Pair(float first, float second);

struct PairForms
{
    const char *name;
    // panel (⌈depth/2⌉ steps of 16 pairs) = the fp16 rows w + j·ldw, j < rows
    // (≤ 16; the rest zero), columns [0, depth); an odd depth's last pair
    // ends in zero.
    void (*panelHalf)(const std::uint16_t *w, std::size_t ldw, int rows, int depth, std::uint32_t *panel);
    // c (6 rows of 16, row r at c + r·ldc) = Σ over `pairs` steps of a (6
    // rows' pairs) and b (16 outputs' pairs), added to what c holds when add
    // is set.
    void (*tile)(int pairs, const std::uint32_t *a, const std::uint32_t *b, float *c, int ldc, bool add);
};

const PairForms &portablePairForms();
// The AVX-512 BF16 forms (TileBf16.cpp), to be used only as bf16Forms() gives them.
extern const PairForms avx512Bf16Forms;
// The AVX-512 BF16 forms: null unless the processor has AVX-512 F and BF16
// and the runtime's chosen kernel set is the AVX-512 one.
const PairForms *bf16Forms();
// The forms the products of Inputs::Bf16 use: null means they stay in float.
const PairForms *pairForms();
// Sets the forms pairForms() gives (the tests run other forms so).
void usePairForms(const PairForms *forms);

} // namespace dunmar::nn::detail
