#include "TenMinutes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace dunmar::speech::bench {

namespace {

// The office sentences in each of the two voices, spoken once.
std::array<std::vector<std::vector<float>>, 2> spokenSentences()
{
    std::array<std::vector<std::vector<float>>, 2> clips;
    const QString voices[2] = {test::kMaleVoice[0], test::kFemaleVoice[0]};
    for (int v = 0; v < 2; ++v)
        for (const QString &s : test::officeSentences())
            if (auto clip = test::speak(voices[v], s))
                clips[std::size_t(v)].push_back(std::move(*clip));
    return clips;
}

} // namespace

const test::Conversation &tenMinutesOfTwoVoices()
{
    static const test::Conversation c = [] {
        test::Conversation out;
        const auto clips = spokenSentences();
        if (clips[0].empty() || clips[1].empty())
            return out;
        constexpr std::size_t total = 600 * 16000;
        out.samples.reserve(total + 16000 * 10);
        for (int turn = 0; out.samples.size() < total; ++turn) {
            const int speaker = turn % 2;
            const auto &clip = clips[std::size_t(speaker)][std::size_t(turn / 2 + turn * 3) % clips[speaker].size()];
            out.samples.insert(out.samples.end(), std::size_t(1600 + (turn * 977) % 6400), 0.f);
            const double start = double(out.samples.size()) / 16000;
            out.samples.insert(out.samples.end(), clip.begin(), clip.end());
            out.turns.push_back({start, double(out.samples.size()) / 16000, speaker});
        }
        return out;
    }();
    return c;
}

const test::Conversation &tenMinutesOfDialogue()
{
    static const test::Conversation c = [] {
        test::Conversation out;
        const auto clips = spokenSentences();
        if (clips[0].empty() || clips[1].empty())
            return out;
        std::uint32_t seed = 20261231;
        const auto uniform = [&seed](double low, double high) {
            seed = seed * 1664525u + 1013904223u;
            return low + (high - low) * double(seed >> 8) / double(1u << 24);
        };
        constexpr std::size_t rate = 16000, total = 600 * rate;
        out.samples.assign(rate / 2, 0.f);
        std::size_t end = out.samples.size(), next[2] = {0, 0};
        for (int turn = 0; end < total; ++turn) {
            const int speaker = turn % 2;
            // The turn's speech: sentences one after another, the last cut to the length drawn.
            const std::size_t length = std::size_t(uniform(2, 20) * rate);
            std::vector<float> speech;
            while (speech.size() < length) {
                if (!speech.empty())
                    speech.insert(speech.end(), rate / 5, 0.f);
                const auto &clip = clips[std::size_t(speaker)][next[speaker]++ % clips[speaker].size()];
                speech.insert(speech.end(), clip.begin(), clip.begin() + std::ptrdiff_t(std::min(clip.size(), length - std::min(length, speech.size()))));
            }
            const bool overlap = turn > 0 && uniform(0, 1) < 0.5;
            const std::size_t gap = std::size_t(uniform(overlap ? 0.0 : 0.1, overlap ? 0.5 : 0.6) * rate);
            const std::size_t start = overlap ? end - std::min(end, gap) : end + gap;
            if (out.samples.size() < start + speech.size())
                out.samples.resize(start + speech.size(), 0.f);
            for (std::size_t i = 0; i < speech.size(); ++i)
                out.samples[start + i] += speech[i];
            out.turns.push_back({double(start) / rate, double(start + speech.size()) / rate, speaker});
            end = start + speech.size();
        }
        return out;
    }();
    return c;
}

} // namespace dunmar::speech::bench
