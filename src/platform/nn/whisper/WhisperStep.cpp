// A decoder step of one token per decoding as one job on the pool. Each
// layer is six phases, each a list of items the threads claim, a few at a
// time, from one counter: the self-attention projections (panels of 16
// outputs of q, k and v), the output projection, the cross-attention query,
// its output projection, fc1 and fc2; then the logits. A thread starts on a
// phase once every item of the one before is done, normalising (and, on int8
// products, quantising) its own copy of the rows first (a few thousand values). Attention needs no phase of
// its own: the thread that finishes the last panel of a head's q, k and v
// (or of its cross-attention query) attends with that head there and then.
// A thread the system holds up keeps no one waiting unless it holds an item.
#include "platform/nn/whisper/WhisperModel.h"

#include "platform/nn/Kernels.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperAttention.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WHISPER_STEP_PAUSE() _mm_pause()
#else
#define WHISPER_STEP_PAUSE() std::this_thread::yield()
#endif

namespace dunmar::nn {

namespace {

constexpr int kStepPanel = 16;   // outputs of an item (an int8 panel, or 16 float rows)
constexpr int kMaxStepRows = 8;  // decodings stepped together at most
constexpr int kPhasesPerLayer = 6;

std::size_t zs(long v) { return std::size_t(v); }

void normRows(const float *x, int m, int d, const std::vector<float> &g, const std::vector<float> &b, float *y)
{
    for (int i = 0; i < m; ++i) {
        const float *r = x + zs(i) * zs(d);
        float *o = y + zs(i) * zs(d);
        double mean = 0, var = 0;
        for (int j = 0; j < d; ++j)
            mean += r[j];
        mean /= d;
        for (int j = 0; j < d; ++j)
            var += (r[j] - mean) * (r[j] - mean);
        const float inv = float(1.0 / std::sqrt(var / d + 1e-5));
        for (int j = 0; j < d; ++j)
            o[j] = (r[j] - float(mean)) * inv * g[zs(j)] + b[zs(j)];
    }
}

// A phase's items are split into one contiguous stretch a thread, each on a
// cache line of its own: a thread takes its own from the front, then the
// rest of the others' from their back, and counts what it did as done once.
// With one shared counter to claim from and one to count on, each a line
// passed from core to core for every item, the claims cost more than the
// products of whisper-tiny's narrow layers.
struct alignas(64) Stretch
{
    std::atomic<std::uint64_t> range{0}; // [begin, end) as begin << 32 | end
};

struct Phase
{
    alignas(64) std::atomic<int> done{0};
    int items = 0;
    Stretch *stretches = nullptr; // one a thread
};

int takeFront(Stretch &s)
{
    std::uint64_t v = s.range.load(std::memory_order_relaxed);
    while ((v >> 32) < (v & 0xffffffffu))
        if (s.range.compare_exchange_weak(v, v + (std::uint64_t(1) << 32), std::memory_order_relaxed))
            return int(v >> 32);
    return -1;
}

int takeBack(Stretch &s)
{
    std::uint64_t v = s.range.load(std::memory_order_relaxed);
    while ((v >> 32) < (v & 0xffffffffu))
        if (s.range.compare_exchange_weak(v, v - 1, std::memory_order_relaxed))
            return int((v & 0xffffffffu) - 1);
    return -1;
}

void waitFor(const Phase &p)
{
    for (int spin = 0; p.done.load(std::memory_order_acquire) < p.items; ++spin) {
        if (spin < 4000)
            WHISPER_STEP_PAUSE();
        else
            std::this_thread::yield();
    }
}

} // namespace

bool WhisperModel::decodeStepsInOneJob(std::span<Step> steps) const
{
    const WhisperConfig &c = m_config;
    const int d = c.dModel, t = c.sourcePositions, heads = c.decoderHeads, ffnWidth = c.decoderFfn, vocab = c.vocabSize;
    const int rows = int(steps.size()), layers = int(m_decoder.size());
    const bool int8 = m_products == WhisperProducts::Int8;
    if (rows > kMaxStepRows || heads <= 0 || d % heads != 0 || (d / heads) % kStepPanel != 0)
        return false;
    if (int8) {
        if (!m_logits.quantised())
            return false;
        for (const Layer &l : m_decoder)
            for (const Linear *p : {&l.q, &l.k, &l.v, &l.o, &l.cq, &l.co, &l.fc1, &l.fc2})
                if (!p->quantised())
                    return false;
    }
    const int hd = d / heads, headPanels = hd / kStepPanel, dPanels = d / kStepPanel;
    const int ffnPanels = (ffnWidth + kStepPanel - 1) / kStepPanel, vocabPanels = (vocab + kStepPanel - 1) / kStepPanel;

    std::vector<float> x(zs(rows) * zs(d)), q(x.size()), kNew(x.size()), vNew(x.size()), att(x.size());
    std::vector<float> ffn(zs(rows) * zs(ffnWidth)), logits(zs(rows) * zs(vocab));
    for (int s = 0; s < rows; ++s) {
        float *row = x.data() + zs(s) * zs(d);
        m_embed.row(steps[zs(s)].tokens.front(), row);
        const float *pos = m_decoderPositions.data() + zs(steps[zs(s)].state->length) * zs(d);
        for (int j = 0; j < d; ++j)
            row[j] += pos[j];
    }
    // kept[step][layer]: the alignment heads' rows of that layer.
    std::vector<std::vector<std::vector<float>>> kept(zs(rows), std::vector<std::vector<float>>(zs(layers)));
    std::vector<AttentionInput> cross(zs(rows) * zs(layers));
    for (int s = 0; s < rows; ++s)
        for (int li = 0; li < layers; ++li) {
            const bool keep = steps[zs(s)].alignment && !m_alignmentByLayer[zs(li)].empty();
            AttentionInput &in = cross[zs(s) * zs(layers) + zs(li)];
            in = {.q = q.data() + zs(s) * zs(d), .mq = 1, .mk = t, .d = d, .heads = heads,
                  .keepHeads = keep ? &m_alignmentByLayer[zs(li)] : nullptr, .kept = keep ? &kept[zs(s)][zs(li)] : nullptr};
            prepareKept(in);
        }

    const int phaseCount = layers * kPhasesPerLayer + 1, owners = pool().threads();
    const auto phases = std::make_unique<Phase[]>(zs(phaseCount));
    const auto stretches = std::make_unique<Stretch[]>(zs(phaseCount) * zs(owners));
    for (int p = 0; p < phaseCount; ++p) {
        const int kind = p == phaseCount - 1 ? kPhasesPerLayer : p % kPhasesPerLayer;
        Phase &phase = phases[zs(p)];
        phase.items = kind == 0 ? 3 * dPanels : kind == 4 ? ffnPanels : kind == kPhasesPerLayer ? vocabPanels : dPanels;
        phase.stretches = stretches.get() + zs(p) * zs(owners);
        for (int o = 0; o < owners; ++o) {
            const std::uint64_t begin = std::uint64_t(phase.items) * std::uint64_t(o) / std::uint64_t(owners);
            const std::uint64_t end = std::uint64_t(phase.items) * std::uint64_t(o + 1) / std::uint64_t(owners);
            phase.stretches[o].range.store(begin << 32 | end, std::memory_order_relaxed);
        }
    }
    // Panels finished per (layer, head): of q, k and v; of the cross query.
    const auto selfHeads = std::make_unique<std::atomic<int>[]>(zs(layers) * zs(heads));
    const auto crossHeads = std::make_unique<std::atomic<int>[]>(zs(layers) * zs(heads));
    for (int i = 0; i < layers * heads; ++i) {
        selfHeads[zs(i)].store(0, std::memory_order_relaxed);
        crossHeads[zs(i)].store(0, std::memory_order_relaxed);
    }
    const Kernels &kern = kernels();
    const float scale = 1.0f / std::sqrt(float(hd));

    // Head h of every step's new token over its self-attention cache.
    const auto selfAttend = [&](int li, int h) {
        std::vector<float> scores;
        for (int s = 0; s < rows; ++s) {
            State &state = *steps[zs(s)].state;
            const int length = state.length;
            float *kc = state.selfK[zs(li)].data(), *vc = state.selfV[zs(li)].data();
            const std::size_t at = zs(s) * zs(d) + zs(h * hd);
            std::copy_n(kNew.data() + at, hd, kc + zs(length) * zs(d) + zs(h * hd));
            std::copy_n(vNew.data() + at, hd, vc + zs(length) * zs(d) + zs(h * hd));
            scores.resize(zs(length) + 1);
            for (int j = 0; j <= length; ++j)
                scores[zs(j)] = scale * kern.dot(q.data() + at, kc + zs(j) * zs(d) + zs(h * hd), hd);
            softmaxInPlace(scores.data(), length + 1);
            float *out = att.data() + at;
            std::fill_n(out, hd, 0.0f);
            for (int j = 0; j <= length; ++j)
                kern.axpy(scores[zs(j)], vc + zs(j) * zs(d) + zs(h * hd), out, hd);
        }
    };

    auto worker = [&](int who) {
        static thread_local Int8Rows quantised;
        static thread_local std::vector<float> normed;
        const float *in = nullptr; // the phase's rows, on float products
        // Outputs [16 · panel, 16 · panel + 16) of one product for every step.
        const auto productPanel = [&](const Linear &lin, float *y, bool accumulate, int panel) {
            if (int8) {
                int8Panel(quantised, 0, rows, {&lin.q, &lin.b, y, accumulate}, panel);
                return;
            }
            const int r0 = panel * kStepPanel;
            linearRowRange(in, rows, {&lin.w, &lin.b, y, accumulate}, r0, std::min(lin.w.rows, r0 + kStepPanel));
        };
        for (int p = 0; p < phaseCount; ++p) {
            Phase &phase = phases[zs(p)];
            const bool last = p == phaseCount - 1;
            const int li = p / kPhasesPerLayer, kind = last ? kPhasesPerLayer : p % kPhasesPerLayer;
            const Layer *l = last ? nullptr : &m_decoder[zs(li)];
            bool ready = false;
            int did = 0;
            const auto run = [&](int i) {
                    if (!ready) {
                        // Every item of the phase before is done: its rows are final.
                        const Norm *norm = last ? &m_decoderNorm : kind == 0 ? &l->attnNorm : kind == 2 ? &l->crossNorm
                                                                     : kind == 4 ? &l->ffnNorm : nullptr;
                        if (norm) {
                            normed.resize(x.size());
                            normRows(x.data(), rows, d, norm->g, norm->b, normed.data());
                            in = normed.data();
                        } else {
                            in = kind == 5 ? ffn.data() : att.data();
                        }
                        if (int8)
                            quantizeRows(in, rows, kind == 5 ? ffnWidth : d, quantised);
                        ready = true;
                    }
                    switch (kind) {
                    case 0: {
                        // A head's panels of q, k and v side by side, so that a stretch holds whole heads.
                        const int within = i % (3 * headPanels), which = within / headPanels;
                        const int panel = i / (3 * headPanels) * headPanels + within % headPanels;
                        const Linear &lin = which == 0 ? l->q : which == 1 ? l->k : l->v;
                        float *y = which == 0 ? q.data() : which == 1 ? kNew.data() : vNew.data();
                        productPanel(lin, y, false, panel);
                        const int h = panel / headPanels;
                        if (selfHeads[zs(li) * zs(heads) + zs(h)].fetch_add(1, std::memory_order_acq_rel) + 1 == 3 * headPanels)
                            selfAttend(li, h);
                        break;
                    }
                    case 1:
                        productPanel(l->o, x.data(), true, i);
                        break;
                    case 2: {
                        productPanel(l->cq, q.data(), false, i);
                        const int h = i / headPanels;
                        if (crossHeads[zs(li) * zs(heads) + zs(h)].fetch_add(1, std::memory_order_acq_rel) + 1 == headPanels)
                            for (int s = 0; s < rows; ++s) {
                                const State &state = *steps[zs(s)].state;
                                attentionHalfHead(cross[zs(s) * zs(layers) + zs(li)], state.crossK[zs(li)]->data(),
                                                  state.crossV[zs(li)]->data(), att.data() + zs(s) * zs(d), h, 0);
                            }
                        break;
                    }
                    case 3:
                        productPanel(l->co, x.data(), true, i);
                        break;
                    case 4: {
                        productPanel(l->fc1, ffn.data(), false, i);
                        const int c0 = i * kStepPanel, width = std::min(kStepPanel, ffnWidth - c0);
                        for (int s = 0; s < rows; ++s)
                            geluInPlace(ffn.data() + zs(s) * zs(ffnWidth) + zs(c0), zs(width));
                        break;
                    }
                    case 5:
                        productPanel(l->fc2, x.data(), true, i);
                        break;
                    default:
                        productPanel(m_logits, logits.data(), false, i);
                    }
                    ++did;
            };
            for (int i; (i = takeFront(phase.stretches[who])) >= 0;)
                run(i);
            for (int k = 1; k < owners; ++k)
                for (int i; (i = takeBack(phase.stretches[(who + k) % owners])) >= 0;)
                    run(i);
            if (did > 0)
                phase.done.fetch_add(did, std::memory_order_release);
            waitFor(phase);
        }
    };
    ThreadPool &threads = pool();
    threads.parallelFor(owners, worker);

    for (int s = 0; s < rows; ++s) {
        Step &step = steps[zs(s)];
        step.state->length += 1;
        appendAlignment(step, kept[zs(s)]);
        step.logits.assign(logits.begin() + std::ptrdiff_t(zs(s) * zs(vocab)), logits.begin() + std::ptrdiff_t(zs(s + 1) * zs(vocab)));
    }
    return true;
}

} // namespace dunmar::nn
