#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace dunmar::test {

template<typename Span>
double diarisationError(const std::vector<Turn> &reference, const std::vector<Span> &hypothesis, double seconds)
{
    const int steps = int(std::ceil(seconds * 100));
    std::vector<int> ref(steps, -1), hyp(steps, -1);
    const auto paint = [steps](std::vector<int> &line, double start, double end, int speaker) {
        for (int i = std::max(0, int(std::lround(start * 100))); i < std::min(steps, int(std::lround(end * 100))); ++i)
            line[i] = speaker;
    };
    int refSpeakers = 0, hypSpeakers = 0;
    for (const Turn &t : reference) {
        paint(ref, t.start, t.end, t.speaker);
        refSpeakers = std::max(refSpeakers, t.speaker + 1);
    }
    for (const Span &s : hypothesis) {
        paint(hyp, double(s.start), double(s.end), s.speaker);
        hypSpeakers = std::max(hypSpeakers, s.speaker + 1);
    }
    // Overlap counts, then the mapping that fits best (every assignment of
    // hypothesis speakers to distinct reference speakers; few speakers here).
    std::map<std::pair<int, int>, int> together;
    int speech = 0, missed = 0, falseAlarm = 0;
    for (int i = 0; i < steps; ++i) {
        if (ref[i] >= 0)
            ++speech;
        if (ref[i] >= 0 && hyp[i] < 0)
            ++missed;
        if (ref[i] < 0 && hyp[i] >= 0)
            ++falseAlarm;
        if (ref[i] >= 0 && hyp[i] >= 0)
            ++together[{hyp[i], ref[i]}];
    }
    std::vector<int> order(std::max(refSpeakers, hypSpeakers));
    std::iota(order.begin(), order.end(), 0);
    int bestMatched = 0;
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
        int matched = 0;
        for (int h = 0; h < hypSpeakers; ++h) {
            const auto it = together.find({h, order[h]});
            if (it != together.end())
                matched += it->second;
        }
        bestMatched = std::max(bestMatched, matched);
    } while (std::next_permutation(order.begin(), order.end()));
    int both = 0;
    for (const auto &[key, n] : together)
        both += n;
    const int confused = both - bestMatched;
    return speech == 0 ? 0.0 : double(missed + falseAlarm + confused) / speech;
}

} // namespace dunmar::test
