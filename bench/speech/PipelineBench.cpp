// Ten minutes of two espeak-ng voices from a WAV file to words with their
// times and speakers, end to end, on a model of the large-v3-turbo shape with
// random fp16 weights: file transcription as the program runs it (windows of
// 120 s, loudness levelling, chunks by voice activity on two workers, the
// temperature fallbacks that the random weights set off, word times), the
// speaker separation of the file and the words' speakers and turns.
// speech_pipeline_published_bench runs the same on the published model.
//
//   WHISPER_BENCH_DIR=…   where the generated model and the recording go (default: the temp folder; ~1.6 GB)
#include "ShapeWhisper.h"
#include "TenMinutesPipeline.h"

#include "platform/nn/whisper/WhisperEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace dunmar;
namespace fs = std::filesystem;

namespace {

struct Pipeline
{
    fs::path dir;
    std::unique_ptr<nn::WhisperEngine> engine;
    QString wav;

    static Pipeline &get()
    {
        static Pipeline p;
        return p;
    }
    bool ready()
    {
        if (engine)
            return true;
        dir = speech::bench::writeShapeModel(speech::bench::Shape{});
        wav = speech::bench::writeTenMinutesWav(dir);
        if (wav.isEmpty())
            return false;
        engine = nn::WhisperEngine::openFolder(dir.string());
        return true;
    }
    ~Pipeline()
    {
        engine.reset();
        if (!dir.empty())
            fs::remove_all(dir);
    }
};

void BM_TenMinutesWithSpeakers(benchmark::State &state)
{
    Pipeline &p = Pipeline::get();
    if (!p.ready()) {
        state.SkipWithError("espeak-ng did not speak, or the recording could not be written");
        return;
    }
    speech::bench::runTenMinutes(state, *p.engine, p.wav, false);
}
// One round each: ten minutes of audio take minutes on one thread.
BENCHMARK(BM_TenMinutesWithSpeakers)->Arg(8)->Arg(4)->Arg(16)->Arg(2)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
