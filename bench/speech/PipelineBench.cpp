// Ten minutes of two espeak-ng voices from a WAV file to words with their
// times and speakers, end to end, on a model of the large-v3-turbo shape with
// random fp16 weights: file transcription as the program runs it (windows of
// 120 s, loudness levelling, chunks by voice activity on two workers, the
// temperature fallbacks that the random weights set off, word times), the
// speaker separation of the file and the words' speakers and turns.
//
//   WHISPER_BENCH_DIR=…   where the generated model and the recording go (default: the temp folder; ~1.6 GB)
#include "ShapeWhisper.h"
#include "TenMinutes.h"

#include "platform/media/WavFile.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "speech/SpeakerSeparator.h"
#include "speech/TurnBuilder.h"
#include "speech/WhisperTranscription.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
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
    double seconds = 0;

    static Pipeline &get()
    {
        static Pipeline p;
        return p;
    }
    bool ready()
    {
        if (engine)
            return true;
        const test::Conversation &c = speech::bench::tenMinutesOfTwoVoices();
        if (c.samples.empty())
            return false;
        dir = speech::bench::writeShapeModel(speech::bench::Shape{});
        engine = nn::WhisperEngine::openFolder(dir.string());
        wav = QString::fromStdString((dir / "ten-minutes.wav").string());
        QFile file(wav);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray pcm(qsizetype(c.samples.size() * 2), Qt::Uninitialized);
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            const auto v = qint16(std::clamp(c.samples[i], -1.0f, 1.0f) * 32767.0f);
            pcm[qsizetype(2 * i)] = char(v & 0xff);
            pcm[qsizetype(2 * i + 1)] = char((v >> 8) & 0xff);
        }
        file.write(wav::header(quint32(pcm.size())));
        file.write(pcm);
        seconds = c.seconds();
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
    nn::ThreadPool::shared().setThreads(int(state.range(0)));
    qsizetype words = 0, turns = 0, spans = 0;
    double transcribeSeconds = 0, separateSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QList<speech::Word> heard = speech::transcribeRecording(*p.engine, {.path = p.wav, .duration = p.seconds});
        const auto t1 = std::chrono::steady_clock::now();
        const QVector<float> samples = readWavSamples(p.wav);
        const QList<SpeakerSegment> voices = SpeakerSeparator::separate(samples.constData(), std::size_t(samples.size()));
        QList<SpeakerSpan> speakerSpans;
        for (const SpeakerSegment &s : voices)
            speakerSpans.append({double(s.start), double(s.end), s.speaker});
        const auto [built, order] = TurnBuilder::build(TurnBuilder::unifySentences(TurnBuilder::assignSpeakers(heard, speakerSpans)));
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(order.size());
        words = heard.size();
        turns = built.size();
        spans = voices.size();
        transcribeSeconds = std::chrono::duration<double>(t1 - t0).count();
        separateSeconds = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["audio_s"] = p.seconds;
    state.counters["transcribe_s"] = transcribeSeconds;
    state.counters["speakers_s"] = separateSeconds;
    state.counters["words"] = double(words);
    state.counters["speaker_spans"] = double(spans);
    state.counters["turns"] = double(turns);
}
// One round each: ten minutes of audio take minutes on one thread.
BENCHMARK(BM_TenMinutesWithSpeakers)->Arg(8)->Arg(4)->Arg(16)->Arg(2)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
