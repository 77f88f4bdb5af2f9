#include "TenMinutes.h"

namespace dunmar::speech::bench {

const test::Conversation &tenMinutesOfTwoVoices()
{
    static const test::Conversation c = [] {
        test::Conversation out;
        const QStringList sentences = test::officeSentences();
        std::vector<std::vector<float>> clips[2];
        const QString voices[2] = {test::kMaleVoice[0], test::kFemaleVoice[0]};
        for (int v = 0; v < 2; ++v)
            for (const QString &s : sentences)
                if (auto clip = test::speak(voices[v], s))
                    clips[v].push_back(std::move(*clip));
        if (clips[0].empty() || clips[1].empty())
            return out;
        constexpr std::size_t total = 600 * 16000;
        out.samples.reserve(total + 16000 * 10);
        for (int turn = 0; out.samples.size() < total; ++turn) {
            const int speaker = turn % 2;
            const auto &clip = clips[speaker][std::size_t(turn / 2 + turn * 3) % clips[speaker].size()];
            out.samples.insert(out.samples.end(), std::size_t(1600 + (turn * 977) % 6400), 0.f);
            const double start = double(out.samples.size()) / 16000;
            out.samples.insert(out.samples.end(), clip.begin(), clip.end());
            out.turns.push_back({start, double(out.samples.size()) / 16000, speaker});
        }
        return out;
    }();
    return c;
}

} // namespace dunmar::speech::bench
