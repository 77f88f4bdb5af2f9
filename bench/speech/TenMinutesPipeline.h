#pragma once

// The ten minutes of two voices through the program's pipeline, for the
// pipeline benches: file transcription, speaker separation, turns.
#include <QString>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace dunmar::nn {
class WhisperEngine;
}

namespace dunmar::speech::bench {

// tenMinutesOfTwoVoices as a 16 kHz WAV file in `dir`: its path, or empty
// where espeak-ng did not speak or the file could not be written.
QString writeTenMinutesWav(const std::filesystem::path &dir);

// Each round transcribes `wav` as the program's English app does, separates its speakers and
// builds the turns; the counters give the seconds of each part and what came
// out, and with `scoreWords` the word error rate against the sentences spoken.
void runTenMinutes(benchmark::State &state, nn::WhisperEngine &engine, const QString &wav, bool scoreWords);

} // namespace dunmar::speech::bench
