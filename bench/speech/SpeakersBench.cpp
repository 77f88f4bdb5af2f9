// Speaker separation of a ten-minute recording of two espeak-ng voices in
// alternating turns (goal: under 5 s), with the diarisation error it reaches.
#include "speech/SpeakerSeparator.h"

#include "TwoVoices.h"

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

// Ten sentences per voice, spoken once and laid out turn after turn, with
// pauses of 0.1 to 0.5 s, until ten minutes are filled.
const test::Conversation &tenMinutes()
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

void BM_SeparateTenMinutes(benchmark::State &state)
{
    const test::Conversation &c = tenMinutes();
    if (c.samples.empty()) {
        state.SkipWithError("espeak-ng did not speak");
        return;
    }
    QList<SpeakerSegment> segments;
    for (auto _ : state) {
        segments = SpeakerSeparator::separate(c.samples.data(), c.samples.size());
        benchmark::DoNotOptimize(segments.data());
    }
    int speakers = 0;
    for (const SpeakerSegment &s : segments)
        speakers = std::max(speakers, s.speaker + 1);
    state.counters["audio_s"] = c.seconds();
    state.counters["speakers"] = speakers;
    state.counters["error_pct"] = 100 * test::diarisationError(c.turns, std::vector<SpeakerSegment>(segments.begin(), segments.end()), c.seconds());
}
BENCHMARK(BM_SeparateTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
