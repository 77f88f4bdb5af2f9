#include "speech/SpeakerSeparator.h"

#include "speech/SpeakerFeatures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace dunmar {

using speech::SpeakerFrames;

namespace {

constexpr double kFrameSeconds = double(SpeakerFrames::kHop) / SpeakerFrames::kRate;
constexpr int kGapFrames = 20;          // pauses under 0.2 s stay inside the stretch
constexpr float kSilentPeakDb = -60.f;  // frames this quiet are never speech
constexpr float kPitchWeight = 6.f;     // one octave weighs as much as six cepstral units
constexpr double kSteadySeconds = 1.0;  // the shortest piece that takes part in the clustering

float percentile(std::vector<float> values, double p)
{
    if (values.empty())
        return 0;
    const std::size_t k = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
    return values[k];
}

// Runs of speech frames, as [first, last) frame indices.
std::vector<std::pair<std::size_t, std::size_t>> speechRuns(const SpeakerFrames &frames, double minActive)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (frames.count == 0)
        return runs;
    // The speech level from the frames above silence, so that a long
    // recording with little speech in it keeps that speech.
    std::vector<float> audible;
    for (float level : frames.levelDb)
        if (level > kSilentPeakDb)
            audible.push_back(level);
    if (audible.empty())
        return runs;
    const float floor = percentile(frames.levelDb, 0.10);
    const float peak = percentile(std::move(audible), 0.97);
    const float threshold = std::max({floor + 0.3f * (peak - floor), peak - 45.f, kSilentPeakDb});
    std::size_t f = 0;
    while (f < frames.count) {
        if (frames.levelDb[f] <= threshold) {
            ++f;
            continue;
        }
        const std::size_t first = f;
        std::size_t last = f + 1; // one past the last loud frame
        std::size_t quiet = 0;
        for (++f; f < frames.count; ++f) {
            if (frames.levelDb[f] > threshold) {
                last = f + 1;
                quiet = 0;
            } else if (++quiet > std::size_t(kGapFrames)) {
                break;
            }
        }
        if (double(last - first) * kFrameSeconds >= minActive)
            runs.emplace_back(first, last);
    }
    return runs;
}

std::vector<float> voicePrint(const SpeakerFrames &frames, std::size_t first, std::size_t last, float fallbackPitch)
{
    std::vector<float> print(SpeakerFrames::kCepstra + 1, 0.f);
    const std::size_t n = last - first;
    for (std::size_t f = first; f < last; ++f) {
        const float *c = frames.cepstrum(f);
        for (int i = 0; i < SpeakerFrames::kCepstra; ++i)
            print[i] += c[i] / float(n);
    }
    std::vector<float> voiced;
    for (std::size_t f = first; f < last; ++f)
        if (frames.pitch[f] > 0)
            voiced.push_back(frames.pitch[f]);
    const float pitch = voiced.size() >= 5 ? percentile(voiced, 0.5) : fallbackPitch;
    print[SpeakerFrames::kCepstra] = pitch * kPitchWeight;
    return print;
}

double distance(const std::vector<float> &a, const std::vector<float> &b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - b[i];
        sum += d * d;
    }
    return std::sqrt(sum / double(a.size()));
}

} // namespace

std::vector<int> SpeakerSeparator::cluster(const std::vector<std::vector<float>> &prints,
                                           const SeparationOptions &options)
{
    const std::size_t n = prints.size();
    std::vector<int> labels(n, 0);
    if (n == 0)
        return labels;

    // Average linkage over a full distance matrix; each live cluster keeps its
    // nearest neighbour so a merge costs O(n) but for the rows it disturbs.
    std::vector<double> d(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            d[i * n + j] = d[j * n + i] = distance(prints[i], prints[j]);
    std::vector<int> size(n, 1);
    std::vector<bool> alive(n, true);
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<std::size_t> nearest(n, 0);
    std::vector<double> nearestD(n, std::numeric_limits<double>::infinity());
    const auto refresh = [&](std::size_t i) {
        nearestD[i] = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && alive[j] && d[i * n + j] < nearestD[i]) {
                nearestD[i] = d[i * n + j];
                nearest[i] = j;
            }
    };
    for (std::size_t i = 0; i < n; ++i)
        refresh(i);

    const bool counted = options.speakerCount && *options.speakerCount > 0;
    const int wanted = counted ? *options.speakerCount : 1;
    const double threshold = options.clusterDistanceThreshold.value_or(SeparationOptions::kThreshold);
    std::size_t clusters = n;
    const auto merge = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!alive[k] || k == a || k == b)
                continue;
            const double merged = (d[a * n + k] * size[a] + d[b * n + k] * size[b]) / (size[a] + size[b]);
            d[a * n + k] = d[k * n + a] = merged;
        }
        alive[b] = false;
        parent[b] = a;
        size[a] += size[b];
        --clusters;
        for (std::size_t k = 0; k < n; ++k) {
            if (!alive[k])
                continue;
            if (k == a || nearest[k] == a || nearest[k] == b)
                refresh(k);
            else if (d[k * n + a] < nearestD[k]) {
                nearestD[k] = d[k * n + a];
                nearest[k] = a;
            }
        }
    };
    const auto closestPair = [&](auto &&allowed) {
        std::size_t best = n;
        for (std::size_t i = 0; i < n; ++i)
            if (alive[i] && nearestD[i] < std::numeric_limits<double>::infinity() && allowed(i)
                && (best == n || nearestD[i] < nearestD[best]))
                best = i;
        return best;
    };
    const auto all = [](std::size_t) { return true; };
    while (clusters > std::size_t(wanted)) {
        const std::size_t i = closestPair(all);
        if (i == n)
            break;
        if (!counted && nearestD[i] > threshold)
            break;
        merge(std::min(i, nearest[i]), std::max(i, nearest[i]));
    }

    // Small clusters join their nearest cluster that is large enough.
    if (options.minClusterSize && *options.minClusterSize > 1) {
        const int minSize = *options.minClusterSize;
        for (;;) {
            std::size_t small = n;
            for (std::size_t i = 0; i < n; ++i)
                if (alive[i] && size[i] < minSize && (small == n || size[i] < size[small]))
                    small = i;
            if (small == n)
                break;
            std::size_t target = n;
            for (std::size_t j = 0; j < n; ++j)
                if (j != small && alive[j] && size[j] >= minSize
                    && (target == n || d[small * n + j] < d[small * n + target]))
                    target = j;
            if (target == n)
                break; // nothing is large enough: keep them as they are
            merge(std::min(small, target), std::max(small, target));
        }
    }

    // Labels by order of first appearance.
    std::vector<int> number(n, -1);
    int next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t root = i;
        while (parent[root] != root)
            root = parent[root];
        if (number[root] < 0)
            number[root] = next++;
        labels[i] = number[root];
    }
    return labels;
}

std::vector<SpeakerSeparator::FrameRun> SpeakerSeparator::joinShortRuns(std::vector<FrameRun> runs)
{
    const auto length = [&](std::size_t i) { return runs[i].last - runs[i].first; };
    for (;;) {
        std::size_t shortest = runs.size();
        for (std::size_t i = 0; i < runs.size(); ++i)
            if (length(i) < kShortestTurnFrames && (shortest == runs.size() || length(i) < length(shortest)))
                shortest = i;
        if (shortest == runs.size() || runs.size() == 1)
            break;
        const std::size_t into = shortest == 0 ? 1 : shortest - 1;
        runs[into].first = std::min(runs[into].first, runs[shortest].first);
        runs[into].last = std::max(runs[into].last, runs[shortest].last);
        runs.erase(runs.begin() + std::ptrdiff_t(shortest));
        for (std::size_t i = 1; i < runs.size();) {
            if (runs[i].speaker == runs[i - 1].speaker) {
                runs[i - 1].last = runs[i].last;
                runs.erase(runs.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    }
    return runs;
}

QList<SpeakerSegment> SpeakerSeparator::separate(const float *samples, std::size_t count,
                                                 const SeparationOptions &options, const std::atomic_bool *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    const SpeakerFrames frames = speech::speakerFrames(samples, count);
    if (cancelled())
        return {};
    const double minActive = std::max(0.0, options.minActiveOffset.value_or(SeparationOptions::kMinActive));
    const auto runs = speechRuns(frames, minActive);

    std::vector<float> voiced;
    for (const auto &[first, last] : runs)
        for (std::size_t f = first; f < last; ++f)
            if (frames.pitch[f] > 0)
                voiced.push_back(frames.pitch[f]);
    const float fallbackPitch = voiced.empty() ? 0.f : percentile(voiced, 0.5);

    struct Piece { std::size_t first, last; };
    std::vector<Piece> pieces;
    std::vector<std::vector<float>> prints;
    const double pieceFrames = kPieceSeconds / kFrameSeconds;
    for (const auto &[first, last] : runs) {
        const std::size_t length = last - first;
        const std::size_t parts = std::max<std::size_t>(1, std::size_t(std::lround(double(length) / pieceFrames)));
        for (std::size_t p = 0; p < parts; ++p) {
            const std::size_t a = first + length * p / parts;
            const std::size_t b = first + length * (p + 1) / parts;
            pieces.push_back({a, b});
            prints.push_back(voicePrint(frames, a, b, fallbackPitch));
        }
    }
    if (cancelled())
        return {};
    // Pieces under a second give unsteady prints: they take no part in the
    // clustering and join the nearest voice afterwards.
    std::vector<std::vector<float>> steady;
    std::vector<std::size_t> steadyIndex;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (double(pieces[i].last - pieces[i].first) * kFrameSeconds >= kSteadySeconds) {
            steady.push_back(prints[i]);
            steadyIndex.push_back(i);
        }
    std::vector<int> labels;
    if (steady.empty() || steady.size() == pieces.size()) {
        labels = cluster(prints, options);
    } else {
        const std::vector<int> steadyLabels = cluster(steady, options);
        const int voices = 1 + *std::max_element(steadyLabels.begin(), steadyLabels.end());
        labels.assign(pieces.size(), -1);
        for (std::size_t k = 0; k < steadyIndex.size(); ++k)
            labels[steadyIndex[k]] = steadyLabels[k];
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (labels[i] >= 0)
                continue;
            std::vector<double> sum(std::size_t(voices), 0.0), n(std::size_t(voices), 0.0);
            for (std::size_t k = 0; k < steady.size(); ++k) {
                sum[std::size_t(steadyLabels[k])] += distance(prints[i], steady[k]);
                n[std::size_t(steadyLabels[k])] += 1;
            }
            int best = 0;
            for (int v = 1; v < voices; ++v)
                if (sum[std::size_t(v)] / n[std::size_t(v)] < sum[std::size_t(best)] / n[std::size_t(best)])
                    best = v;
            labels[i] = best;
        }
        // Numbered again by first appearance.
        std::vector<int> number(std::size_t(voices), -1);
        int next = 0;
        for (int &label : labels) {
            if (number[std::size_t(label)] < 0)
                number[std::size_t(label)] = next++;
            label = number[std::size_t(label)];
        }
    }

    // Where a stretch holds more than one voice, the change is placed again
    // at 0.05 s steps: each step goes to the nearer voice of the stretch by
    // the print of the 0.6 s around it, and runs under 0.5 s join the one before.
    const std::size_t dims = SpeakerFrames::kCepstra + 1;
    std::vector<std::vector<double>> centroids;
    std::vector<double> weights;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t label = std::size_t(labels[i]);
        if (label >= centroids.size()) {
            centroids.resize(label + 1, std::vector<double>(dims, 0.0));
            weights.resize(label + 1, 0.0);
        }
        const double w = double(pieces[i].last - pieces[i].first);
        for (std::size_t k = 0; k < dims; ++k)
            centroids[label][k] += w * prints[i][k];
        weights[label] += w;
    }
    for (std::size_t c = 0; c < centroids.size(); ++c)
        for (double &v : centroids[c])
            v /= std::max(1.0, weights[c]);
    // Prefix sums of the cepstra and of the voiced pitch.
    std::vector<double> cepSum((frames.count + 1) * SpeakerFrames::kCepstra, 0.0);
    std::vector<double> pitchSum(frames.count + 1, 0.0), voicedCount(frames.count + 1, 0.0);
    for (std::size_t f = 0; f < frames.count; ++f) {
        for (int k = 0; k < SpeakerFrames::kCepstra; ++k)
            cepSum[(f + 1) * SpeakerFrames::kCepstra + k] = cepSum[f * SpeakerFrames::kCepstra + k] + frames.cepstrum(f)[k];
        const bool isVoiced = frames.pitch[f] > 0;
        pitchSum[f + 1] = pitchSum[f] + (isVoiced ? frames.pitch[f] : 0.f);
        voicedCount[f + 1] = voicedCount[f] + (isVoiced ? 1 : 0);
    }
    constexpr std::size_t kStep = 5, kReach = 30;

    using Run = FrameRun;
    std::vector<Run> runsOut;
    std::size_t p = 0;
    for (const auto &[first, last] : runs) {
        std::vector<int> voices;
        const std::size_t firstPiece = p;
        while (p < pieces.size() && pieces[p].first < last) {
            if (std::find(voices.begin(), voices.end(), labels[p]) == voices.end())
                voices.push_back(labels[p]);
            ++p;
        }
        if (voices.size() < 2) {
            runsOut.push_back({first, last, labels[firstPiece]});
            continue;
        }
        std::vector<Run> local;
        for (std::size_t t = first; t < last; t += kStep) {
            const std::size_t a = t > first + kReach ? t - kReach : first;
            const std::size_t b = std::min(last, t + kReach);
            const double n = double(b - a);
            const double voicedN = voicedCount[b] - voicedCount[a];
            int best = voices.front();
            double bestD = std::numeric_limits<double>::infinity();
            for (int v : voices) {
                const auto &c = centroids[std::size_t(v)];
                double sum = 0;
                for (int k = 0; k < SpeakerFrames::kCepstra; ++k) {
                    const double mean = (cepSum[b * SpeakerFrames::kCepstra + k] - cepSum[a * SpeakerFrames::kCepstra + k]) / n;
                    sum += (mean - c[std::size_t(k)]) * (mean - c[std::size_t(k)]);
                }
                if (voicedN >= 5) {
                    const double pitch = (pitchSum[b] - pitchSum[a]) / voicedN * kPitchWeight;
                    sum += (pitch - c.back()) * (pitch - c.back());
                }
                if (sum < bestD) {
                    bestD = sum;
                    best = v;
                }
            }
            const std::size_t end = std::min(last, t + kStep);
            if (!local.empty() && local.back().speaker == best)
                local.back().last = end;
            else
                local.push_back({t, end, best});
        }
        local = joinShortRuns(std::move(local));
        runsOut.insert(runsOut.end(), local.begin(), local.end());
    }

    QList<SpeakerSegment> out;
    // Frame t is centred on t × 10 ms and reaches 12.5 ms either side.
    const double half = double(SpeakerFrames::kFrame) / 2 / SpeakerFrames::kRate;
    const double duration = double(count) / SpeakerFrames::kRate;
    for (const Run &run : runsOut) {
        const float start = float(std::max(0.0, double(run.first) * kFrameSeconds - half));
        const float end = float(std::min(duration, double(run.last - 1) * kFrameSeconds + half));
        if (!out.isEmpty() && out.back().speaker == run.speaker && start <= out.back().end + 1e-4f) {
            out.back().end = std::max(out.back().end, end);
            continue;
        }
        SpeakerSegment segment{start, end, run.speaker};
        if (!out.isEmpty() && segment.start < out.back().end)
            segment.start = out.back().end;
        if (segment.end > segment.start)
            out.push_back(segment);
    }
    return out;
}

} // namespace dunmar
