#include "platform/nn/FourBitFeedback.h"

#include "platform/nn/CheckedRange.h"
#include "platform/nn/SafeTensors.h"
#include "platform/nn/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dunmar::nn {

namespace {

constexpr double kOffDiagonal = 0.5;
constexpr double kDamping = 0.01;
constexpr double kSilentColumn = 0.001; // of the mean square, the least weight a column's error gets in its group's fit
// One past the last column of column i's span, of C columns.
inline std::size_t spanEnd(std::size_t i, std::size_t C)
{
    return std::min(C, (i / kFeedbackSpan + 1) * kFeedbackSpan);
}

constexpr int kBlock = 128;       // columns of the factor taken together
constexpr int kRowsTogether = 16; // rows a thread fits together, in tiles of four over the feedback

void forEach(ThreadPool *pool, int count, auto &&f)
{
    if (pool)
        pool->parallelFor(count, f);
    else
        for (int i = 0; i < count; ++i)
            f(i);
}

// The sums below run in the same lanes on every processor; the AVX2 form
// only does each lane's products in one rounding (FMA) where plain ones take two.
#define DUNMAR_FIT_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))

typedef float Floats8 __attribute__((vector_size(32)));
typedef double Doubles4 __attribute__((vector_size(32)));

template <class V, class T>
inline V loadLanes(const T *p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

DUNMAR_FIT_CLONES double dot(const double *a, const double *b, int n)
{
    Doubles4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        s0 += loadLanes<Doubles4>(a + i) * loadLanes<Doubles4>(b + i);
        s1 += loadLanes<Doubles4>(a + i + 4) * loadLanes<Doubles4>(b + i + 4);
        s2 += loadLanes<Doubles4>(a + i + 8) * loadLanes<Doubles4>(b + i + 8);
        s3 += loadLanes<Doubles4>(a + i + 12) * loadLanes<Doubles4>(b + i + 12);
    }
    const Doubles4 s = (s0 + s1) + (s2 + s3);
    double t = (s[0] + s[1]) + (s[2] + s[3]);
    for (; i < n; ++i)
        t += a[i] * b[i];
    return t;
}

// out[r][c] = Σ over k < b of rows[r][k] · cols[c][k], for four rows and three
// columns of a factor's panel (twelve sums in flight, enough to hide the FMA's
// latency): the lanes add every fourth k, then pairwise.
constexpr int kPanelCols = 3;

DUNMAR_FIT_CLONES void panelTile(const double *const rows[4], const double *const cols[kPanelCols], int b,
                                 double out[4][kPanelCols])
{
    Doubles4 acc[4][kPanelCols] = {};
    int k = 0;
    for (; k + 4 <= b; k += 4) {
        Doubles4 c[kPanelCols];
        for (int j = 0; j < kPanelCols; ++j)
            c[j] = loadLanes<Doubles4>(cols[j] + k);
        for (int r = 0; r < 4; ++r) {
            const Doubles4 x = loadLanes<Doubles4>(rows[r] + k);
            for (int j = 0; j < kPanelCols; ++j)
                acc[r][j] += x * c[j];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < kPanelCols; ++c) {
            const Doubles4 s = acc[r][c];
            double t = (s[0] + s[1]) + (s[2] + s[3]);
            for (int i = k; i < b; ++i)
                t += rows[r][i] * cols[c][i];
            out[r][c] = t;
        }
}

// out[r][c] = Σ over i < depth of e[r][i] · a[i][c], for R rows r (e's rows
// may repeat: `rows` says where each is) and the 16 columns c of a. Six rows
// keep twelve sums in flight, enough to hide the latency of AVX2's FMA.
template <int R>
DUNMAR_FIT_CLONES void owedTile(const float *const rows[R], const float *a, std::size_t lda, int depth, float out[R][16])
{
    Floats8 s[R][2] = {};
    for (int i = 0; i < depth; ++i) {
        const Floats8 a0 = loadLanes<Floats8>(a + std::size_t(i) * lda), a1 = loadLanes<Floats8>(a + std::size_t(i) * lda + 8);
        for (int r = 0; r < R; ++r) {
            const float e = rows[r][i];
            s[r][0] += e * a0;
            s[r][1] += e * a1;
        }
    }
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < 8; ++c) {
            out[r][c] = s[r][0][c];
            out[r][8 + c] = s[r][1][c];
        }
}

typedef float Floats16 __attribute__((vector_size(64)));
typedef float UnalignedFloats16 __attribute__((vector_size(64), aligned(4), may_alias));

// The same sums for eight rows and 32 columns, in AVX-512's registers: each
// (row, column) still adds its products one by one in the same order, so the
// sums are those of the tile above.
__attribute__((target("arch=x86-64-v4"))) void owedTileWide(const float *const rows[8], const float *a, std::size_t lda,
                                                            int depth, float out[8][32])
{
    Floats16 s[8][2] = {};
    for (int i = 0; i < depth; ++i) {
        const Floats16 a0 = loadLanes<Floats16>(a + std::size_t(i) * lda), a1 = loadLanes<Floats16>(a + std::size_t(i) * lda + 16);
        for (int r = 0; r < 8; ++r) {
            const float e = rows[r][i];
            s[r][0] += e * a0;
            s[r][1] += e * a1;
        }
    }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c) {
            out[r][c] = s[r][0][c];
            out[r][16 + c] = s[r][1][c];
        }
}

bool hasWideTile()
{
    static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
                             && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    return wide;
}

typedef int Ints16 __attribute__((vector_size(64)));
constexpr int kLanes = 16; // the rows a thread fits together, one to a lane
static_assert(kLanes == kRowsTogether && kLanes == kMaxFourBitGroups);

// acc[k] (a row to a lane) += e · a[k] for k < count.
DUNMAR_FIT_CLONES void addRowsTimes(float *acc, const float *e, const float *a, int count)
{
    const Floats16 errors = loadLanes<Floats16>(e);
    for (int k = 0; k < count; ++k) {
        Floats16 v = loadLanes<Floats16>(acc + std::size_t(k) * kLanes);
        v += errors * a[k];
        std::memcpy(acc + std::size_t(k) * kLanes, &v, sizeof v);
    }
}

// acc[k] += e0 · a0[k], then e1 · a1[k], … e3 · a3[k], for k < count: the
// errors of four columns (16 lanes each, 16 floats apart) added in their
// order, as four calls of addRowsTimes would, with one load and store of acc.
DUNMAR_FIT_CLONES void addRowsTimes4(float *acc, const float *e, const float *const a[4], int count)
{
    const Floats16 e0 = loadLanes<Floats16>(e), e1 = loadLanes<Floats16>(e + kLanes),
                   e2 = loadLanes<Floats16>(e + 2 * kLanes), e3 = loadLanes<Floats16>(e + 3 * kLanes);
    for (int k = 0; k < count; ++k) {
        Floats16 v = loadLanes<Floats16>(acc + std::size_t(k) * kLanes);
        v += e0 * a[0][k];
        v += e1 * a[1][k];
        v += e2 * a[2][k];
        v += e3 * a[3][k];
        std::memcpy(acc + std::size_t(k) * kLanes, &v, sizeof v);
    }
}

// A group's codes with the feedback within it, for sixteen rows in lanes: each
// column's weights (moved, w: a column to 16 lanes) move by what the errors of
// the columns before it owe (owed, zero on entry), then get their codes, and
// their errors are added to what the columns after them owe: at once within
// the column's four, and for the columns past them four columns together.
// within is the group's own block of the feedback, a row to each column.
// Each lane does what fourBitCode and a plain sum over the errors in column
// order do.
void codesWithinGroup(const float *moved, const float *w, const Floats16 &step, const Floats16 &bias,
                      const Floats16 &perStep, const float *within, int G, float *owed, Ints16 *codes, float *errors)
{
    const std::size_t S = std::size_t(G);
    for (int j0 = 0; j0 < G; j0 += 4) {
        const int j1 = std::min(G, j0 + 4);
        for (int j = j0; j < j1; ++j) {
            const std::size_t at = std::size_t(j) * kLanes;
            const Floats16 value = loadLanes<Floats16>(moved + at) + loadLanes<Floats16>(owed + at);
            const Floats16 steps = (value - bias) * perStep;
            const Floats16 clipped = steps < 15.0f ? steps : Floats16{} + 15.0f;
            const Floats16 counted = steps > 0.0f ? clipped : Floats16{};
            const Ints16 code = __builtin_convertvector(counted + 0.5f, Ints16);
            codes[j] = code;
            const Floats16 scaled = step * __builtin_convertvector(code, Floats16);
            const Floats16 e = loadLanes<Floats16>(w + at) - (scaled + bias);
            std::memcpy(errors + at, &e, sizeof e);
            addRowsTimes(owed + at + kLanes, errors + at, within + std::size_t(j) * S + std::size_t(j) + 1, j1 - j - 1);
        }
        if (j1 == G)
            break;
        // Short of the last column, the four are whole.
        const std::size_t past = std::size_t(j1);
        const float *rows[4];
        for (int r = 0; r < 4; ++r)
            rows[r] = within + std::size_t(j0 + r) * S + past;
        addRowsTimes4(owed + past * kLanes, errors + std::size_t(j0) * kLanes, rows, G - j1);
    }
}

// Rows (stride apart, n of them, G long) into lanes: lanes[j][r] = rows[r][j].
// Kept apart from the fit's loop so that its sizes are locals here: the byte
// stores of the codes would otherwise make the compiler reload them each time.
void rowsToLanes(const float *rows, std::size_t stride, int n, std::size_t G, float *lanes)
{
    for (int r = 0; r < n; ++r) {
        const float *row = rows + std::size_t(r) * stride;
        for (std::size_t j = 0; j < G; ++j)
            lanes[j * kLanes + std::size_t(r)] = row[j];
    }
}

// The lanes' codes and errors back into rows, stride apart.
void lanesToRows(const Ints16 *codes, const float *errors, int n, std::size_t G, std::uint8_t *codeRows,
                 float *errorRows, std::size_t stride)
{
    for (int r = 0; r < n; ++r) {
        std::uint8_t *codeRow = codeRows + std::size_t(r) * stride;
        float *errorRow = errorRows + std::size_t(r) * stride;
        for (std::size_t j = 0; j < G; ++j) {
            codeRow[j] = std::uint8_t(codes[j][r]);
            errorRow[j] = errors[j * kLanes + std::size_t(r)];
        }
    }
}

void laneCodesToRows(const std::uint8_t *codes, int n, std::size_t G, std::uint8_t *codeRows, std::size_t stride)
{
    for (int r = 0; r < n; ++r) {
        std::uint8_t *codeRow = codeRows + std::size_t(r) * stride;
        for (std::size_t j = 0; j < G; ++j)
            codeRow[j] = codes[j * kLanes + std::size_t(r)];
    }
}

// The lower Cholesky factor of the n × n matrix `a` (row-major, only its
// lower triangle read), in place, in blocks of kBlock columns: the block's
// own factor, then the rows below it, then what the block takes from the
// rest. False when the matrix is not positive definite.
bool cholesky(LargeVector<double> &a, int n, ThreadPool *pool)
{
    const std::size_t N = std::size_t(n);
    std::vector<double> panel;
    for (int k0 = 0; k0 < n; k0 += kBlock) {
        const int k1 = std::min(n, k0 + kBlock), b = k1 - k0;
        for (int j = k0; j < k1; ++j) {
            double *rj = a.data() + std::size_t(j) * N;
            const double d = rj[j] - dot(rj + k0, rj + k0, j - k0);
            if (!(d > 0))
                return false;
            rj[j] = std::sqrt(d);
            for (int i = j + 1; i < k1; ++i) {
                double *ri = a.data() + std::size_t(i) * N;
                ri[j] = (ri[j] - dot(ri + k0, rj + k0, j - k0)) / rj[j];
            }
        }
        if (k1 == n)
            break;
        // Rows below: solve against the block's factor.
        const int below = n - k1;
        forEach(pool, (below + 31) / 32, [&](int piece) {
            for (int i = k1 + piece * 32; i < std::min(n, k1 + piece * 32 + 32); ++i) {
                double *ri = a.data() + std::size_t(i) * N;
                for (int j = k0; j < k1; ++j) {
                    const double *rj = a.data() + std::size_t(j) * N;
                    ri[j] = (ri[j] - dot(ri + k0, rj + k0, j - k0)) / rj[j];
                }
            }
        });
        // The block's columns of every row below, contiguous, then the rest's update.
        panel.resize(std::size_t(below) * std::size_t(b));
        for (int i = k1; i < n; ++i)
            std::copy_n(a.data() + std::size_t(i) * N + std::size_t(k0), b, panel.data() + std::size_t(i - k1) * std::size_t(b));
        // In tiles of four rows by three columns of the lower triangle.
        const auto panelRow = [&](int i) { return panel.data() + std::size_t(std::min(i, n - 1) - k1) * std::size_t(b); };
        forEach(pool, (below + 15) / 16, [&](int piece) {
            const int p1 = std::min(n, k1 + piece * 16 + 16);
            for (int i0 = k1 + piece * 16; i0 < p1; i0 += 4) {
                const double *rows[4] = {panelRow(i0), panelRow(i0 + 1), panelRow(i0 + 2), panelRow(i0 + 3)};
                const int last = std::min(p1, i0 + 4) - 1;
                for (int j = k1; j <= last; j += kPanelCols) {
                    const double *cols[kPanelCols] = {panelRow(j), panelRow(j + 1), panelRow(j + 2)};
                    double out[4][kPanelCols];
                    panelTile(rows, cols, b, out);
                    for (int r = 0; r < 4 && i0 + r <= last; ++r)
                        for (int c = 0; c < kPanelCols && j + c <= i0 + r; ++c)
                            a[std::size_t(i0 + r) * N + std::size_t(j + c)] -= out[r][c];
                }
            }
        });
    }
    return true;
}

// Rows i0…i1 of the sum, from column i0 to the end of their span.
// The float sums of a piece of sixteen rows, sixteen columns at a time in
// AVX-512's registers over every token: each sum still adds its products
// token by token, as the plain loop below does.
__attribute__((target("arch=x86-64-v4"))) DUNMAR_RANGE_CHECKED void momentSumsWide(const float *rows, int n, std::size_t C,
                                                                                  int i0, std::size_t width, float *sums)
{
    for (std::size_t j = 0; j < width; j += 16) {
        Floats16 acc[16] = {};
        for (int t = 0; t < n; ++t) {
            const float *x = rows + std::size_t(t) * C + std::size_t(i0);
            const Floats16 xj = *reinterpret_cast<const UnalignedFloats16 *>(x + j);
            for (int i = 0; i < 16; ++i)
                acc[i] += x[i] * xj;
        }
        for (int i = 0; i < 16; ++i)
            std::memcpy(sums + std::size_t(i) * width + j, &acc[i], sizeof acc[i]);
    }
}

// The same sums in AVX2's registers, four rows × sixteen columns at a time
// over every token. Built without FMA: each product and each addition is
// rounded as in the plain loop, token by token, so the sums keep its bits.
__attribute__((target("avx2"))) DUNMAR_RANGE_CHECKED void momentSumsAvx2(const float *rows, int n, std::size_t C, int i0,
                                                                         int count, std::size_t width, float *sums)
{
    for (int i = 0; i < count; i += 4)
        for (std::size_t j = 0; j < width; j += 16) {
            Floats8 acc[4][2] = {};
            for (int t = 0; t < n; ++t) {
                const float *x = rows + std::size_t(t) * C + std::size_t(i0);
                Floats8 a, b; // copied in place: loadLanes, built for the default target, returns these otherwise
                std::memcpy(&a, x + j, sizeof a);
                std::memcpy(&b, x + j + 8, sizeof b);
                for (int r = 0; r < 4; ++r) {
                    const float xi = x[i + r];
                    acc[r][0] += xi * a;
                    acc[r][1] += xi * b;
                }
            }
            for (int r = 0; r < 4; ++r)
                std::memcpy(sums + std::size_t(i + r) * width + j, acc[r], sizeof acc[r]);
        }
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

DUNMAR_RANGE_CHECKED void addMomentsPiece(const float *rows, int n, std::size_t C, int i0, int i1, double *xx)
{
    const std::size_t end = spanEnd(std::size_t(i0), C);
    const std::size_t width = end - std::size_t(i0);
    std::vector<float> sums(std::size_t(i1 - i0) * width, 0.0f);
    const bool wide = hasWideTile() && i1 - i0 == 16 && width % 16 == 0;
    const bool tiled = !wide && hasAvx2() && (i1 - i0) % 4 == 0 && width % 16 == 0;
    if (wide)
        momentSumsWide(rows, n, C, i0, width, sums.data());
    else if (tiled)
        momentSumsAvx2(rows, n, C, i0, i1 - i0, width, sums.data());
    for (int t = 0; !wide && !tiled && t < n; ++t) {
        const float *x = rows + std::size_t(t) * C + i0;
        for (int i = 0; i < i1 - i0; ++i) {
            float *out = sums.data() + std::size_t(i) * width;
            const float xi = x[i];
            for (std::size_t j = 0; j < width; ++j)
                out[j] += xi * x[j];
        }
    }
    for (int i = i0; i < i1; ++i) {
        const float *sum = sums.data() + std::size_t(i - i0) * width;
        double *row = xx + std::size_t(i) * C;
        for (std::size_t j = std::size_t(i); j < end; ++j)
            row[j] += double(sum[j - std::size_t(i0)]);
    }
}

} // namespace

std::shared_ptr<const InputFactor> InputFactor::of(const double *moments, int cols, ThreadPool *pool)
{
    auto out = std::make_shared<InputFactor>();
    out->cols = cols;
    const std::size_t N = std::size_t(cols);
    double mean = 0;
    for (std::size_t j = 0; j < N; ++j)
        mean += moments[j * N + j];
    mean /= double(std::max(1, cols));
    for (std::size_t j = 0; j < N; ++j)
        out->weight.push_back(float(moments[j * N + j] + kSilentColumn * mean));
    if (!(mean > 0))
        return out;
    // Span by span: H = R Rᵀ with R upper is the lower factor of H with its
    // order reversed: L of JHJ, R = JLJ. Then A + I = R with each column
    // divided by its diagonal.
    LargeVector<float> feedback;
    zeroedLarge(feedback, N * N, pool);
    LargeVector<double> reversed;
    for (std::size_t b0 = 0; b0 < N; b0 += kFeedbackSpan) {
        const std::size_t W = std::min<std::size_t>(kFeedbackSpan, N - b0);
        reversed.resize(W * W);
        forEach(pool, int(W), [&](int row) {
            const std::size_t i = std::size_t(row), ri = b0 + W - 1 - i;
            for (std::size_t j = 0; j < i; ++j)
                reversed[i * W + j] = kOffDiagonal * moments[ri * N + b0 + W - 1 - j];
            reversed[i * W + i] = moments[ri * N + ri] + kDamping * mean;
            std::fill(reversed.begin() + std::ptrdiff_t(i * W + i + 1), reversed.begin() + std::ptrdiff_t((i + 1) * W), 0.0);
        });
        if (!cholesky(reversed, int(W), pool))
            return out;
        // A[i][k] = R[i][k] / R[k][k] for i < k, with R[i][k] = L[W−1−i][W−1−k] within the span.
        forEach(pool, int(W), [&](int i) {
            const std::size_t I = std::size_t(i), ri = W - 1 - I;
            for (std::size_t k = I + 1; k < W; ++k) {
                const std::size_t rk = W - 1 - k;
                feedback[(b0 + I) * N + b0 + k] = float(reversed[ri * W + rk] / reversed[rk * W + rk]);
            }
        });
    }
    out->feedback = std::move(feedback);
    return out;
}

void addSecondMoments(const float *rows, int n, int cols, double *xx, ThreadPool *pool)
{
    // Sixteen rows of the sum at a time (a piece never crosses a span), in float over the given rows, then into the double sum.
    // The sum is symmetric: only its upper triangle is kept.
    constexpr int kPiece = 16;
    const std::size_t C = std::size_t(cols);
    checkRange(rows, std::size_t(n) * C * sizeof(float));
    checkRange(xx, C * C * sizeof(double));
    forEach(pool, (cols + kPiece - 1) / kPiece, [&](int piece) {
        addMomentsPiece(rows, n, C, piece * kPiece, std::min(cols, piece * kPiece + kPiece), xx);
    });
}

void divideSecondMoments(double *xx, int cols, double by, ThreadPool *pool)
{
    const std::size_t C = std::size_t(cols);
    checkRange(xx, C * C * sizeof(double));
    forEach(pool, cols, [&](int i) {
        const std::size_t I = std::size_t(i), end = spanEnd(I, C);
        for (std::size_t j = I; j < end; ++j)
            xx[I * C + j] /= by;
    });
}

void fitFourBitRows(const float *w, int rows, int groupSize, const InputFactor &inputs, ThreadPool *pool,
                    std::uint8_t *codes, FourBitGroup *forms)
{
    const int cols = inputs.cols;
    const std::size_t C = std::size_t(cols), G = std::size_t(groupSize), groups = C / G;
    const bool feedback = !inputs.feedback.empty() && G % 16 == 0;
    const bool wide = hasWideTile() && G % 32 == 0; // the feedback owed in tiles of 8 × 32
    // Each group's own block of the feedback, a row to each column: within[g0 + i][j] = A[g0 + i][g0 + j];
    // and what the columns before a group owe it, a row of the group's columns
    // to each: owing[start(g) + i·G + j] = A[i][g0 + j] for i < g0.
    LargeVector<float> within, owing;
    zeroedLarge(within, feedback ? C * G : 0, pool);
    zeroedLarge(owing, feedback ? C * (C - G) / 2 : 0, pool);
    const auto start = [&](std::size_t g) { return G * G * g * (g - 1) / 2; };
    if (feedback)
        forEach(pool, int(groups), [&](int g) {
            const std::size_t g0 = std::size_t(g) * G;
            for (std::size_t i = g0; i < g0 + G; ++i)
                for (std::size_t k = i + 1; k < g0 + G; ++k)
                    within[i * G + (k - g0)] = inputs.feedback[i * C + k];
        });
    // The first column of the span of column k.
    const auto spanStart = [](std::size_t k) { return k / kFeedbackSpan * kFeedbackSpan; };
    if (feedback)
        forEach(pool, int(groups), [&](int g) {
            const std::size_t g0 = std::size_t(g) * G;
            for (std::size_t i = spanStart(g0); i < g0; ++i)
                std::copy_n(inputs.feedback.data() + i * C + g0, G, owing.data() + start(std::size_t(g)) + i * G);
        });
    forEach(pool, (rows + kRowsTogether - 1) / kRowsTogether, [&](int chunk) {
        const int r0 = chunk * kRowsTogether, n = std::min(rows, r0 + kRowsTogether) - r0;
        std::vector<float> errors(std::size_t(n) * C, 0.0f), moved(std::size_t(n) * G);
        std::vector<float> lanesMoved(G * kLanes, 0.0f), lanesW(feedback ? lanesMoved.size() : 0, 0.0f),
            lanesOwed(lanesW.size()), lanesErrors(lanesW.size());
        std::vector<Ints16> lanesCodes(feedback ? G : 0);
        std::vector<std::uint8_t> fittedCodes(feedback ? 0 : lanesMoved.size());
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t g0 = g * G;
            for (int r = 0; r < n; ++r)
                std::copy_n(w + std::size_t(r0 + r) * C + g0, G, moved.begin() + std::ptrdiff_t(std::size_t(r) * G));
            // The group's weights moved by the errors of the groups before it in its span.
            const std::size_t s0 = spanStart(g0);
            for (int t = 0; feedback && wide && g0 > s0 && t < n; t += 8) {
                const float *tile[8];
                for (int r = 0; r < 8; ++r)
                    tile[r] = errors.data() + std::size_t(std::min(n - 1, t + r)) * C + s0;
                for (std::size_t c = 0; c < G; c += 32) {
                    float owed[8][32];
                    owedTileWide(tile, owing.data() + start(g) + s0 * G + c, G, int(g0 - s0), owed);
                    for (int r = 0; r < std::min(8, n - t); ++r)
                        for (std::size_t k = 0; k < 32; ++k)
                            moved[std::size_t(t + r) * G + c + k] += owed[r][k];
                }
            }
            // Rows in tiles of six, the last of four (a row past n repeats the last).
            for (int t = 0; feedback && !wide && g0 > s0 && t < n;) {
                const int R = n - t > 4 ? 6 : 4;
                const float *tile[6];
                for (int r = 0; r < R; ++r)
                    tile[r] = errors.data() + std::size_t(std::min(n - 1, t + r)) * C + s0;
                for (std::size_t c = 0; c < G; c += 16) {
                    float owed[6][16];
                    const float *a = owing.data() + start(g) + s0 * G + c;
                    if (R == 6)
                        owedTile<6>(tile, a, G, int(g0 - s0), owed);
                    else
                        owedTile<4>(tile, a, G, int(g0 - s0), owed);
                    for (int r = 0; r < std::min(R, n - t); ++r)
                        for (std::size_t k = 0; k < 16; ++k)
                            moved[std::size_t(t + r) * G + c + k] += owed[r][k];
                }
                t += R;
            }
            // The rows in lanes, the lanes past n staying 0.
            rowsToLanes(moved.data(), G, n, G, lanesMoved.data());
            FourBitGroup fitted[kRowsTogether];
            fitFourBitLanes(lanesMoved.data(), inputs.weight.data() + g0, groupSize, fitted,
                            feedback ? nullptr : fittedCodes.data());
            Floats16 step = {}, bias = {}, perStep = {};
            for (int r = 0; r < n; ++r) {
                forms[std::size_t(r0 + r) * groups + g] = fitted[r];
                step[r] = bf16ToFloat(fitted[r].scale);
                bias[r] = bf16ToFloat(fitted[r].bias);
                perStep[r] = step[r] > 0 ? 1.0f / step[r] : 0.0f;
            }
            if (!feedback) {
                laneCodesToRows(fittedCodes.data(), n, G, codes + std::size_t(r0) * C + g0, C);
                continue;
            }
            // Within the group, each weight moved by the errors before it in the group too.
            rowsToLanes(w + std::size_t(r0) * C + g0, C, n, G, lanesW.data());
            std::fill(lanesOwed.begin(), lanesOwed.end(), 0.0f);
            codesWithinGroup(lanesMoved.data(), lanesW.data(), step, bias, perStep, within.data() + g0 * G, int(G),
                             lanesOwed.data(), lanesCodes.data(), lanesErrors.data());
            lanesToRows(lanesCodes.data(), lanesErrors.data(), n, G, codes + std::size_t(r0) * C + g0, errors.data() + g0, C);
        }
    });
}

} // namespace dunmar::nn
