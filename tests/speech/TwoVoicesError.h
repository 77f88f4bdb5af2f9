#pragma once

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdint>
#include <map>
#include <numeric>

namespace dunmar::test {

// The diarisation error rate on a 10 ms grid: per step, the larger of the
// reference's and the hypothesis's speaker counts less the speakers both
// name, summed and divided by the reference's speaker time, under the
// mapping of hypothesis to reference speakers that fits best. Reference
// turns may overlap (two speakers at once); hypothesis spans count one
// speaker a step, the later span where two cover it.
template<typename Span>
double diarisationError(const std::vector<Turn> &reference, const std::vector<Span> &hypothesis, double seconds)
{
    const int steps = int(std::ceil(seconds * 100));
    const auto first = [](double t) { return std::max(0, int(std::lround(t * 100))); };
    std::vector<std::uint32_t> ref(std::size_t(std::max(steps, 0)), 0);
    std::vector<int> hyp(std::size_t(std::max(steps, 0)), -1);
    int refSpeakers = 0, hypSpeakers = 0;
    for (const Turn &t : reference) {
        for (int i = first(t.start); i < std::min(steps, int(std::lround(t.end * 100))); ++i)
            ref[std::size_t(i)] |= 1u << t.speaker;
        refSpeakers = std::max(refSpeakers, t.speaker + 1);
    }
    for (const Span &s : hypothesis) {
        for (int i = first(double(s.start)); i < std::min(steps, int(std::lround(double(s.end) * 100))); ++i)
            hyp[std::size_t(i)] = s.speaker;
        hypSpeakers = std::max(hypSpeakers, s.speaker + 1);
    }
    // Steps where a hypothesis speaker and a reference speaker both speak,
    // then the mapping that fits best (every assignment of hypothesis
    // speakers to distinct reference speakers; few speakers here).
    std::map<std::pair<int, int>, int> together;
    long speech = 0, scored = 0;
    for (int i = 0; i < steps; ++i) {
        const int nRef = std::popcount(ref[std::size_t(i)]);
        const int nHyp = hyp[std::size_t(i)] >= 0 ? 1 : 0;
        speech += nRef;
        scored += std::max(nRef, nHyp);
        if (nHyp)
            for (int r = 0; r < refSpeakers; ++r)
                if (ref[std::size_t(i)] & (1u << r))
                    ++together[{hyp[std::size_t(i)], r}];
    }
    std::vector<int> order(std::size_t(std::max(refSpeakers, hypSpeakers)));
    std::iota(order.begin(), order.end(), 0);
    long bestMatched = 0;
    if (order.size() > 8) { // too many to try them all: greedy, largest overlaps first
        std::vector<std::pair<int, std::pair<int, int>>> pairs;
        for (const auto &[key, n] : together)
            pairs.push_back({n, key});
        std::sort(pairs.rbegin(), pairs.rend());
        std::map<int, bool> usedH, usedR;
        for (const auto &[n, key] : pairs)
            if (!usedH[key.first] && !usedR[key.second]) {
                usedH[key.first] = usedR[key.second] = true;
                bestMatched += n;
            }
        order.clear();
    }
    if (!order.empty()) do {
        long matched = 0;
        for (int h = 0; h < hypSpeakers; ++h) {
            const auto it = together.find({h, order[std::size_t(h)]});
            if (it != together.end())
                matched += it->second;
        }
        bestMatched = std::max(bestMatched, matched);
    } while (std::next_permutation(order.begin(), order.end()));
    return speech == 0 ? 0.0 : double(scored - bestMatched) / double(speech);
}

} // namespace dunmar::test
