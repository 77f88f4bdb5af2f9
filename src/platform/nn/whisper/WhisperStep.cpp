// A decoder step of one token per decoding as one job on the pool. Each
// layer is six phases, each a list of items the threads share out: the
// self-attention projections (panels of 16 outputs of q, k and v), the output
// projection, the cross-attention query, its output projection, fc1 and fc2;
// then the logits. A thread starts on a phase once every item of the one
// before is done, normalising (and, on int8 products, quantising) its own
// copy of the rows first (a few thousand values). Attention is worked out by
// the thread that finishes the last panel of a head's q, k and v (or of its
// cross-attention query), there and then, or, with fewer heads than threads,
// in two phases more of its own (see below).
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
constexpr int kSelfPartKeys = 64;   // keys of a part of self-attention
constexpr int kCrossPartKeys = 256; // and of cross-attention

std::size_t zs(long v) { return std::size_t(v); }

enum class Kind { Qkv, SelfAttend, Out, CrossQuery, CrossAttend, CrossOut, Fc1, Fc2, Logits };

// A part of attention: head `head` of step `step`'s token over keys [j0, j1).
struct Part
{
    int step = 0, head = 0, j0 = 0, j1 = 0;
};
// Every (step, head)'s parts in order: e = step × heads + head has
// list[first[e]] … list[first[e + 1] − 1].
struct Parts
{
    std::vector<Part> list;
    std::vector<int> first;
};

template <class Keys>
Parts partsOf(std::span<WhisperModel::Step> steps, int heads, int partKeys, Keys keys)
{
    Parts parts;
    for (int s = 0; s < int(steps.size()); ++s) {
        const int n = keys(steps[zs(s)]);
        for (int h = 0; h < heads; ++h) {
            parts.first.push_back(int(parts.list.size()));
            for (int j0 = 0; j0 < n; j0 += partKeys)
                parts.list.push_back({s, h, j0, std::min(n, j0 + partKeys)});
        }
    }
    parts.first.push_back(int(parts.list.size()));
    return parts;
}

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
// cache line of its own (ThreadPool::Stretch): a thread takes its own from
// the front, then the rest of the others' from their back, and counts what it
// did as done once. With one shared counter to claim from and one to count
// on, each a line passed from core to core for every item, the claims cost
// more than the products of whisper-tiny's narrow layers.
using Stretch = ThreadPool::Stretch;

struct Phase
{
    alignas(64) std::atomic<int> done{0};
    int items = 0;
    Stretch *stretches = nullptr; // one a thread
};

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

    // Attention runs in parts of a fixed number of keys, merged afterwards,
    // so that its sums do not hang on the threads or on the steps stepped
    // together. With fewer heads than threads, the parts are a phase of their
    // own spread over the threads (merged by each thread as it starts on the
    // output projection); otherwise the thread that finishes a head's last
    // query panel works through the head's parts there and then.
    const int owners = pool().threads();
    const bool split = heads < owners;
    const Parts selfParts = partsOf(steps, heads, kSelfPartKeys, [](const Step &step) { return step.state->length + 1; });
    const Parts crossParts = partsOf(steps, heads, kCrossPartKeys, [t](const Step &) { return t; });
    const int selfCount = int(selfParts.list.size()), crossCount = int(crossParts.list.size());
    std::vector<Kind> plan;
    for (int li = 0; li < layers; ++li)
        for (Kind k : {Kind::Qkv, Kind::SelfAttend, Kind::Out, Kind::CrossQuery, Kind::CrossAttend, Kind::CrossOut, Kind::Fc1, Kind::Fc2})
            if (split || (k != Kind::SelfAttend && k != Kind::CrossAttend))
                plan.push_back(k);
    plan.push_back(Kind::Logits);
    const int phaseCount = int(plan.size()), perLayer = (phaseCount - 1) / layers;
    const auto phases = std::make_unique<Phase[]>(zs(phaseCount));
    const auto stretches = std::make_unique<Stretch[]>(zs(phaseCount) * zs(owners));
    for (int p = 0; p < phaseCount; ++p) {
        Phase &phase = phases[zs(p)];
        switch (plan[zs(p)]) {
        case Kind::Qkv: phase.items = 3 * dPanels; break;
        case Kind::SelfAttend: phase.items = selfCount; break;
        case Kind::CrossAttend: phase.items = crossCount; break;
        case Kind::Fc1: phase.items = ffnPanels; break;
        case Kind::Logits: phase.items = vocabPanels; break;
        default: phase.items = dPanels;
        }
        phase.stretches = stretches.get() + zs(p) * zs(owners);
        ThreadPool::shareOut(phase.stretches, owners, phase.items);
    }
    // Panels finished per (layer, head): of q, k and v; of the cross query.
    const auto selfHeads = std::make_unique<std::atomic<int>[]>(zs(layers) * zs(heads));
    const auto crossHeads = std::make_unique<std::atomic<int>[]>(zs(layers) * zs(heads));
    for (int i = 0; i < layers * heads; ++i) {
        selfHeads[zs(i)].store(0, std::memory_order_relaxed);
        crossHeads[zs(i)].store(0, std::memory_order_relaxed);
    }
    // Each part's top and sum, and its head-wide unnormalised output; the
    // self-attention's reused layer after layer, the cross-attention's per layer.
    std::vector<KeyStretch> selfTops(zs(selfCount)), crossTops(zs(layers) * zs(crossCount));
    std::vector<float> selfSums(selfTops.size() * zs(hd)), crossSums(crossTops.size() * zs(hd));
    const Kernels &kern = kernels();
    const float scale = 1.0f / std::sqrt(float(hd));

    // The new token's keys (or values) of one panel of columns into every step's cache.
    const auto cacheColumns = [&](int li, const std::vector<float> &from, bool values, int c0) {
        for (int s = 0; s < rows; ++s) {
            State &state = *steps[zs(s)].state;
            float *cache = (values ? state.selfV : state.selfK)[zs(li)].data();
            std::copy_n(from.data() + zs(s) * zs(d) + zs(c0), kStepPanel, cache + zs(state.length) * zs(d) + zs(c0));
        }
    };
    // Self-attention part i (of its step's new token over its cache).
    const auto selfPart = [&](int li, int i) {
        static thread_local std::vector<float> scores;
        const Part &part = selfParts.list[zs(i)];
        const State &state = *steps[zs(part.step)].state;
        const float *kc = state.selfK[zs(li)].data() + zs(part.head * hd), *vc = state.selfV[zs(li)].data() + zs(part.head * hd);
        const float *query = q.data() + zs(part.step) * zs(d) + zs(part.head * hd);
        float *out = selfSums.data() + zs(i) * zs(hd);
        scores.resize(zs(part.j1 - part.j0));
        for (int j = part.j0; j < part.j1; ++j)
            scores[zs(j - part.j0)] = scale * kern.dot(query, kc + zs(j) * zs(d), hd);
        selfTops[zs(i)] = expShifted(scores.data(), part.j1 - part.j0);
        std::fill_n(out, hd, 0.0f);
        for (int j = part.j0; j < part.j1; ++j)
            kern.axpy(scores[zs(j - part.j0)], vc + zs(j) * zs(d), out, hd);
    };
    // Cross-attention part i of layer li.
    const auto crossPart = [&](int li, int i) {
        const Part &part = crossParts.list[zs(i)];
        const State &state = *steps[zs(part.step)].state;
        const std::size_t at = zs(li) * zs(crossCount) + zs(i);
        crossTops[at] = attentionHalfStretch(cross[zs(part.step) * zs(layers) + zs(li)], state.crossK[zs(li)]->data(),
                                             state.crossV[zs(li)]->data(), part.head, 0, part.j0, part.j1, crossSums.data() + at * zs(hd));
    };
    // Head e % heads of step e / heads merged from its parts (self- or
    // cross-attention of layer li) into out (rows × d).
    const auto mergeHead = [&](bool self, int li, int e, float *out) {
        const Parts &parts = self ? selfParts : crossParts;
        const std::size_t first = (self ? 0 : zs(li) * zs(crossCount)) + zs(parts.first[zs(e)]);
        mergeStretches((self ? selfTops : crossTops).data() + first, (self ? selfSums : crossSums).data() + first * zs(hd),
                       parts.first[zs(e) + 1] - parts.first[zs(e)], hd, out + zs(e / heads) * zs(d) + zs(e % heads) * zs(hd));
    };
    // The kept rows of head e's cross-attention in layer li hold each part's
    // exponentials: scaled to the head's softmax.
    const auto scaleKept = [&](int li, int e) {
        const AttentionInput &in = cross[zs(e / heads) * zs(layers) + zs(li)];
        if (!in.kept || !in.keepHeads)
            return;
        const auto kept = std::find(in.keepHeads->begin(), in.keepHeads->end(), e % heads);
        if (kept == in.keepHeads->end())
            return;
        const int first = crossParts.first[zs(e)], count = crossParts.first[zs(e) + 1] - first;
        static thread_local std::vector<float> scales;
        scales.resize(zs(count));
        mergeStretches(crossTops.data() + zs(li) * zs(crossCount) + zs(first), nullptr, count, 0, nullptr, scales.data());
        float *row = in.kept->data() + zs(kept - in.keepHeads->begin()) * zs(t);
        for (int c = 0; c < count; ++c) {
            const Part &part = crossParts.list[zs(first + c)];
            for (int j = part.j0; j < part.j1; ++j)
                row[j] *= scales[c];
        }
    };
    // Head h of every step, its parts one after another, by the thread that
    // finished the head's query panels.
    const auto attendHead = [&](bool self, int li, int h) {
        const Parts &parts = self ? selfParts : crossParts;
        for (int s = 0; s < rows; ++s) {
            const int e = s * heads + h;
            for (int part = parts.first[zs(e)]; part < parts.first[zs(e) + 1]; ++part)
                self ? selfPart(li, part) : crossPart(li, part);
            mergeHead(self, li, e, att.data());
            if (!self)
                scaleKept(li, e);
        }
    };

    auto worker = [&](int who) {
        static thread_local Int8Rows quantised;
        static thread_local std::vector<float> normed, merged;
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
            const Kind kind = plan[zs(p)];
            const int li = p / perLayer;
            const Layer *l = kind == Kind::Logits ? nullptr : &m_decoder[zs(li)];
            bool ready = false;
            int did = 0;
            // The phase's input rows: the residual normalised, or the outputs of the phase before.
            const auto prepare = [&] {
                const Norm *norm = kind == Kind::Logits ? &m_decoderNorm : kind == Kind::Qkv ? &l->attnNorm
                                 : kind == Kind::CrossQuery ? &l->crossNorm : kind == Kind::Fc1 ? &l->ffnNorm : nullptr;
                if (norm) {
                    normed.resize(x.size());
                    normRows(x.data(), rows, d, norm->g, norm->b, normed.data());
                    in = normed.data();
                } else if (kind == Kind::Fc2) {
                    in = ffn.data();
                } else if (split && (kind == Kind::Out || kind == Kind::CrossOut)) {
                    const bool self = kind == Kind::Out;
                    merged.resize(x.size());
                    for (int e = 0; e < rows * heads; ++e)
                        mergeHead(self, li, e, merged.data());
                    in = merged.data();
                } else {
                    in = att.data();
                }
                if (int8 && kind != Kind::SelfAttend && kind != Kind::CrossAttend)
                    quantizeRows(in, rows, kind == Kind::Fc2 ? ffnWidth : d, quantised);
            };
            const auto run = [&](int i) {
                if (!ready) {
                    // Every item of the phase before is done: its rows are final.
                    prepare();
                    ready = true;
                }
                switch (kind) {
                case Kind::Qkv: {
                    // A head's panels of q, k and v side by side, so that a stretch holds whole heads.
                    const int within = i % (3 * headPanels), which = within / headPanels;
                    const int panel = i / (3 * headPanels) * headPanels + within % headPanels;
                    const Linear &lin = which == 0 ? l->q : which == 1 ? l->k : l->v;
                    std::vector<float> &y = which == 0 ? q : which == 1 ? kNew : vNew;
                    productPanel(lin, y.data(), false, panel);
                    if (which > 0)
                        cacheColumns(li, y, which == 2, panel * kStepPanel);
                    const int h = panel / headPanels;
                    if (!split && selfHeads[zs(li) * zs(heads) + zs(h)].fetch_add(1, std::memory_order_acq_rel) + 1 == 3 * headPanels)
                        attendHead(true, li, h);
                    break;
                }
                case Kind::SelfAttend:
                    selfPart(li, i);
                    break;
                case Kind::Out:
                    productPanel(l->o, x.data(), true, i);
                    break;
                case Kind::CrossQuery: {
                    productPanel(l->cq, q.data(), false, i);
                    const int h = i / headPanels;
                    if (!split && crossHeads[zs(li) * zs(heads) + zs(h)].fetch_add(1, std::memory_order_acq_rel) + 1 == headPanels)
                        attendHead(false, li, h);
                    break;
                }
                case Kind::CrossAttend:
                    crossPart(li, i);
                    break;
                case Kind::CrossOut:
                    productPanel(l->co, x.data(), true, i);
                    break;
                case Kind::Fc1: {
                    productPanel(l->fc1, ffn.data(), false, i);
                    const int c0 = i * kStepPanel, width = std::min(kStepPanel, ffnWidth - c0);
                    for (int s = 0; s < rows; ++s)
                        geluInPlace(ffn.data() + zs(s) * zs(ffnWidth) + zs(c0), zs(width));
                    break;
                }
                case Kind::Fc2:
                    productPanel(l->fc2, x.data(), true, i);
                    break;
                case Kind::Logits:
                    productPanel(m_logits, logits.data(), false, i);
                }
                ++did;
            };
            ThreadPool::workThrough(phase.stretches, owners, who, run);
            if (did > 0)
                phase.done.fetch_add(did, std::memory_order_release);
            waitFor(phase);
        }
    };
    ThreadPool &threads = pool();
    threads.parallelFor(owners, worker);
    if (split)
        for (int li = 0; li < layers; ++li)
            for (int e = 0; e < rows * heads; ++e)
                scaleKept(li, e);

    for (int s = 0; s < rows; ++s) {
        Step &step = steps[zs(s)];
        step.state->length += 1;
        appendAlignment(step, kept[zs(s)]);
        step.logits.assign(logits.begin() + std::ptrdiff_t(zs(s) * zs(vocab)), logits.begin() + std::ptrdiff_t(zs(s + 1) * zs(vocab)));
    }
    return true;
}

} // namespace dunmar::nn
