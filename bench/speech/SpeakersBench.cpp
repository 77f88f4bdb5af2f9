// Speaker separation of a ten-minute recording of two espeak-ng voices in
// alternating turns (goal: under 5 s), with the diarisation error it reaches.
#include "speech/SpeakerSeparator.h"

#include "TenMinutes.h"

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

// The separation of one conversation, with how far it is from the turns.
void separate(benchmark::State &state, const test::Conversation &c)
{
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
    double overlapped = 0;
    for (std::size_t i = 1; i < c.turns.size(); ++i)
        overlapped += std::max(0.0, c.turns[i - 1].end - c.turns[i].start);
    state.counters["audio_s"] = c.seconds();
    state.counters["turns"] = double(c.turns.size());
    state.counters["overlap_s"] = overlapped;
    state.counters["speakers"] = speakers;
    state.counters["error_pct"] = 100 * test::diarisationError(c.turns, std::vector<SpeakerSegment>(segments.begin(), segments.end()), c.seconds());
}

void BM_SeparateTenMinutes(benchmark::State &state)
{
    separate(state, speech::bench::tenMinutesOfTwoVoices());
}
BENCHMARK(BM_SeparateTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The dialogue with turns of 2 to 20 s and overlaps of up to 0.5 s.
void BM_SeparateTenMinutesOfDialogue(benchmark::State &state)
{
    separate(state, speech::bench::tenMinutesOfDialogue());
}
BENCHMARK(BM_SeparateTenMinutesOfDialogue)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
