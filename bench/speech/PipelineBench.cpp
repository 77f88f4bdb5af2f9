// Ten minutes of two espeak-ng voices from a WAV file to words with their
// times and speakers, end to end: file transcription as the program runs it
// (windows of 120 s, loudness levelling, chunks by voice activity on two
// workers, temperature fallbacks, word times), the speaker separation of the
// file and the words' speakers and turns. BM_TenMinutesWithSpeakers runs a
// model of the large-v3-turbo shape with random fp16 weights (whose fallbacks
// set off every time); BM_TenMinutesPublished the published large-v3-turbo on
// the products the program opens it on, with the word error rate against the
// sentences spoken. The published model comes from
//   scripts/nn-reference.sh <build folder> speech-models
// which fetches it by name into <build>/models/.
//
//   WHISPER_BENCH_DIR=…   where the generated model and the recording go (default: the temp folder; ~1.6 GB)
#include "ShapeWhisper.h"
#include "TenMinutes.h"
#include "WordErrors.h"

#include "platform/media/WavFile.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "platform/nn/whisper/WhisperModel.h"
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

const char *const kPublishedTurbo = DUNMAR_BENCH_MODELS_DIR "/openai/whisper-large-v3-turbo";

struct Pipeline
{
    fs::path dir;
    std::unique_ptr<nn::WhisperEngine> engine, published;
    QString wav;
    double seconds = 0;

    static Pipeline &get()
    {
        static Pipeline p;
        return p;
    }
    // The published model, opened the first time it is asked for; null where it was not fetched.
    nn::WhisperEngine *publishedEngine()
    {
        if (!published && fs::exists(fs::path(kPublishedTurbo) / "model.safetensors"))
            published = nn::WhisperEngine::openFolder(kPublishedTurbo, nn::preferredProducts(nn::WhisperConfig::fromFolder(kPublishedTurbo)));
        return published.get();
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

// The words the ten minutes speak (the turns of tenMinutesOfTwoVoices).
QStringList spokenWords()
{
    const QStringList sentences = test::officeSentences();
    QString text;
    for (std::size_t turn = 0; turn < speech::bench::tenMinutesOfTwoVoices().turns.size(); ++turn)
        text += sentences[qsizetype((turn / 2 + turn * 3) % std::size_t(sentences.size()))] + QLatin1Char(' ');
    return bench::scoringWords(text);
}

void tenMinutes(benchmark::State &state, bool onPublished)
{
    Pipeline &p = Pipeline::get();
    if (!p.ready()) {
        state.SkipWithError("espeak-ng did not speak, or the recording could not be written");
        return;
    }
    nn::WhisperEngine *chosen = onPublished ? p.publishedEngine() : p.engine.get();
    if (!chosen) {
        state.SkipWithError("no published large-v3-turbo: run scripts/nn-reference.sh <build folder> speech-models");
        return;
    }
    nn::WhisperEngine &engine = *chosen;
    nn::ThreadPool::shared().setThreads(int(state.range(0)));
    qsizetype words = 0, turns = 0, spans = 0;
    double transcribeSeconds = 0, separateSeconds = 0;
    QList<speech::Word> heard;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        heard = speech::transcribeRecording(engine, {.path = p.wav, .duration = p.seconds});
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
    if (onPublished) {
        QString text;
        for (const speech::Word &w : heard)
            text += w.text + QLatin1Char(' ');
        const QStringList truth = spokenWords();
        state.counters["wer_pct"] = 100.0 * bench::wordEdits(truth, bench::scoringWords(text)) / double(truth.size());
    }
}

void BM_TenMinutesWithSpeakers(benchmark::State &state)
{
    tenMinutes(state, false);
}

void BM_TenMinutesPublished(benchmark::State &state)
{
    tenMinutes(state, true);
}
// One round each: ten minutes of audio take minutes on one thread.
BENCHMARK(BM_TenMinutesWithSpeakers)->Arg(8)->Arg(4)->Arg(16)->Arg(2)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenMinutesPublished)->Arg(8)->Arg(4)->Arg(16)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
