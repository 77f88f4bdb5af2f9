#pragma once

#include "platform/nn/FourBitFit.h"
#include "platform/nn/LargePages.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dunmar::nn {

class ThreadPool;

// The moments, and so the feedback, are kept within spans of this many
// columns: a product's columns meet the errors of those before them in their
// own span only. Its Cholesky factor then costs cols × span² / 6, not cols³ / 6
// (for an 8 192-wide product, 1.4 G multiply-adds instead of 92 G). Spans of
// 2 048 lose a little less (1.012× the published weights' perplexity in
// Russian against 1.024×) for a first load half as long again.
constexpr int kFeedbackSpan = 1024;

// What fitting a product's weights needs of the inputs it met, from their
// second moments (cols × cols, the mean of x xᵀ). A short calibration text
// has fewer tokens than a product has columns, so the moments' off-diagonal
// part is known only roughly: it counts half, and the diagonal is raised by
// a hundredth of its mean. Of what is left, H = (A + I) D (A + I)ᵀ with A
// strictly upper triangular.
struct InputFactor
{
    int cols = 0;
    std::vector<float> weight;   // each column's mean square, plus a thousandth of their mean
    LargeVector<float> feedback; // A, cols × cols, row-major; empty: none
    // The factor of `moments` (their upper triangle in each span); without
    // feedback where they are not positive definite.
    static std::shared_ptr<const InputFactor> of(const double *moments, int cols, ThreadPool *pool);
};

// xx (cols × cols) += Σ over the n rows of x xᵀ, for the pairs of columns
// (i, j ≥ i) in one span: the upper triangle, which is all the factor reads
// (the rest of xx is left as it is).
void addSecondMoments(const float *rows, int n, int cols, double *xx, ThreadPool *pool);
// Those same entries of xx divided by `by`.
void divideSecondMoments(double *xx, int cols, double by, ThreadPool *pool);

// The 4-bit form of a rows × inputs.cols matrix fitted column by column, each
// weight first moved by the rounding errors of the columns before it (weight
// minus its 4-bit value) through the factor's feedback, so that the
// product's error on inputs like those is least rather than each weight's own.
// A group's step and bias come from fitFourBitGroup, weighed by the columns'
// mean squares, on its weights as the errors of the groups before it have
// moved them. Writes one code a byte (rows × cols) and a form per group
// (rows × cols / groupSize); cols must divide into groups, and groups of
// other than a multiple of 16 get no feedback.
void fitFourBitRows(const float *w, int rows, int groupSize, const InputFactor &inputs, ThreadPool *pool,
                    std::uint8_t *codes, FourBitGroup *forms);

} // namespace dunmar::nn
