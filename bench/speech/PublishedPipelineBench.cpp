// Ten minutes of two espeak-ng voices from a WAV file to words with their
// times and speakers, end to end, on the published large-v3-turbo with the
// products the program opens it on, and the word error rate against the
// sentences spoken (speech_pipeline_bench runs the same on random weights).
// The model comes from
//   scripts/nn-reference.sh <build folder> speech-models
// which fetches it by name into <build>/models/.
#include "TenMinutesPipeline.h"

#include "platform/nn/whisper/WhisperEngine.h"
#include "platform/nn/whisper/WhisperModel.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace dunmar;
namespace fs = std::filesystem;

namespace {

const char *const kTurbo = DUNMAR_BENCH_MODELS_DIR "/openai/whisper-large-v3-turbo";

struct Pipeline
{
    QTemporaryDir dir;
    std::unique_ptr<nn::WhisperEngine> engine;
    QString wav;
    QString failure;

    static Pipeline &get()
    {
        static Pipeline p;
        return p;
    }
    bool ready()
    {
        if (engine)
            return true;
        if (!fs::exists(fs::path(kTurbo) / "model.safetensors")) {
            failure = QStringLiteral("no published large-v3-turbo: run scripts/nn-reference.sh <build folder> speech-models");
            return false;
        }
        wav = speech::bench::writeTenMinutesWav(dir.path().toStdString());
        if (wav.isEmpty()) {
            failure = QStringLiteral("espeak-ng did not speak, or the recording could not be written");
            return false;
        }
        engine = nn::WhisperEngine::openFolder(kTurbo, nn::preferredProducts(nn::WhisperConfig::fromFolder(kTurbo)));
        return true;
    }
};

void BM_TenMinutesPublished(benchmark::State &state)
{
    Pipeline &p = Pipeline::get();
    if (!p.ready()) {
        state.SkipWithError(p.failure.toStdString().c_str());
        return;
    }
    speech::bench::runTenMinutes(state, *p.engine, p.wav, true);
}
// One round each: ten minutes of audio take minutes.
BENCHMARK(BM_TenMinutesPublished)->Arg(8)->Arg(4)->Arg(16)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
