#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dunmar::nn {

class ThreadPool;

// Multi-head attention of mq queries over mk keys and values, rows of width
// d = heads × head width; out is mq × d. With causal, query i sees keys up to
// offset + i. With keepHeads, kept gets for each query the softmax rows of
// those heads (mq × keepHeads × mk).
struct AttentionInput
{
    const float *q = nullptr;
    int mq = 0, mk = 0, d = 0, heads = 0;
    bool causal = false;
    int offset = 0;
    const std::vector<int> *keepHeads = nullptr;
    std::vector<float> *kept = nullptr;
};

// Over float keys and values, in tasks of one head × a block of queries.
void attention(const AttentionInput &in, const float *k, const float *v, float *out, ThreadPool &pool);
// Over fp16 keys and values (the cross-attention cache) laid out head by
// head (heads × mk × head width), one head × one query a task.
void attentionHalf(const AttentionInput &in, const std::uint16_t *k, const std::uint16_t *v, float *out, ThreadPool &pool);

// One task of attentionHalf, head h of query i (for callers that split the
// work themselves); in.kept, when given, sized first by prepareKept.
void attentionHalfHead(const AttentionInput &in, const std::uint16_t *k, const std::uint16_t *v, float *out, int h, int i);
void prepareKept(const AttentionInput &in);

// Attention split by keys: head h of query i over the keys [j0, j1) alone.
// out (a head wide) = Σ e^(s_j − top) · v_j, with top the largest score and
// sum = Σ e^(s_j − top); where in.kept keeps h, its row gets the e^(s_j − top)
// at [j0, j1). mergeStretches makes the head's output of such parts.
struct KeyStretch
{
    float top = 0, sum = 0;
};
KeyStretch attentionHalfStretch(const AttentionInput &in, const std::uint16_t *k, const std::uint16_t *v, int h, int i,
                                int j0, int j1, float *out);
// out (hd wide) = the softmax-weighted sum of `count` parts (part c's
// unnormalised sum at acc + c · hd); returns the factor of each part's
// exponentials (e^(top_c − top) / sum) in scales, for its kept rows.
void mergeStretches(const KeyStretch *parts, const float *acc, int count, int hd, float *out, float *scales = nullptr);

// r[0..n) = e^(r − top), top their largest; returns top and the sum.
KeyStretch expShifted(float *r, int n);

// r[0..n) = softmax(r) in place (the vector exponential where the processor has it).
void softmaxInPlace(float *r, int n);

// x[0..n) = x·Φ(x), the Gaussian error linear unit, in place.
void geluInPlace(float *x, std::size_t n);

// rows × d floats to fp16 head by head: out is heads × rows × (d / heads).
void toHeadsHalf(const float *in, int rows, int d, int heads, std::uint16_t *out);

// float to fp16 (round to nearest even) for n values.
void floatToHalf(const float *in, std::uint16_t *out, std::size_t n);

} // namespace dunmar::nn
