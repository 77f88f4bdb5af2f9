// The published Whisper models on a minute of Russian speech, transcribed as
// the program transcribes a recording (transcribeRecording: windows of 120 s,
// levelling, voice activity, the program's decoding options): the time it
// takes at 4 threads, the memory the model takes, the word errors over that
// minute; and what each model hears of the voice note the journey
// voice_note_published speaks («Завтра в десять позвонить Ивану Петрову, …»),
// its word errors over eight starting offsets, the worst hearing in the row's label.
//
// The models come from the build's model cache, fetched by name:
//   scripts/nn-reference.sh <build folder> speech-models
// (<build>/models/openai/whisper-*; DUNMAR_WHISPER_MODELS_CACHE names another cache).
#include "WordErrors.h"

#include "TwoVoices.h"

#include "platform/media/WavFile.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "speech/WhisperTranscription.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

using namespace dunmar;

namespace {

const QString kNote = QStringLiteral("Завтра в десять позвонить Ивану Петрову, а в пятницу отправить отчёт Марине");
// How the journey speaks it (DUNMAR_NOTE_ESPEAK names other espeak-ng options).
constexpr const char *kNoteEspeak = "-s 110 -g 5";

QString cacheRoot()
{
    const QString given = qEnvironmentVariable("DUNMAR_WHISPER_MODELS_CACHE");
    return given.isEmpty() ? QStringLiteral(DUNMAR_WHISPER_MODELS_CACHE_DIR) : given;
}

// Sentences of the program's own domain, spoken in turn until a minute is full.
QStringList minuteSentences()
{
    return {QStringLiteral("Завтра в десять созвон с командой по проекту."),
            QStringLiteral("Позвонить Ивану Петрову насчёт договора."),
            QStringLiteral("Дедлайн по отчёту перенесли на пятницу."),
            QStringLiteral("Отправить смету клиенту до обеда."),
            QStringLiteral("Марина подготовит презентацию к среде."),
            QStringLiteral("Собрать команду на планёрку в понедельник в девять."),
            QStringLiteral("Напомнить Олегу про счёт на двадцать тысяч рублей."),
            QStringLiteral("Встреча с заказчиком в четверг в три часа.")};
}

struct Recording
{
    QTemporaryDir dir;
    QString path;
    double seconds = 0;
    QString text;
};

// The samples as a 16 kHz mono WAV file in `dir`.
bool writeWav(Recording &r, const std::vector<float> &samples, const QString &name)
{
    r.path = r.dir.filePath(name);
    QFile file(r.path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray pcm(qsizetype(samples.size() * 2), Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = qint16(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        pcm[qsizetype(2 * i)] = char(v & 0xff);
        pcm[qsizetype(2 * i + 1)] = char((v >> 8) & 0xff);
    }
    file.write(wav::header(quint32(pcm.size())));
    file.write(pcm);
    r.seconds = double(samples.size()) / 16000.0;
    return true;
}

const Recording *minute()
{
    static Recording r;
    static bool made = [] {
        const QStringList sentences = minuteSentences();
        std::vector<float> all;
        for (int i = 0; double(all.size()) / 16000.0 < 60; ++i) {
            const auto clip = test::speak(QStringLiteral("ru"), sentences[i % sentences.size()]);
            if (!clip)
                return false;
            all.insert(all.end(), clip->begin(), clip->end());
            all.insert(all.end(), 6400, 0.0f);
            r.text += sentences[i % sentences.size()] + QLatin1Char(' ');
        }
        return writeWav(r, all, QStringLiteral("minute.wav"));
    }();
    return made ? &r : nullptr;
}

// The note with `lead` samples of silence before it (the journey's recording
// starts a second or so before the sound, never at the same sample).
std::unique_ptr<Recording> note(int lead)
{
    auto r = std::make_unique<Recording>();
    const QString options = qEnvironmentVariable("DUNMAR_NOTE_ESPEAK", QString::fromLatin1(kNoteEspeak));
    auto clip = test::speak(QStringLiteral("ru"), kNote, options.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    if (!clip)
        return nullptr;
    clip->insert(clip->begin(), std::size_t(lead), 0.0f);
    clip->insert(clip->end(), 16000, 0.0f);
    r->text = kNote;
    return writeWav(*r, *clip, QStringLiteral("note.wav")) ? std::move(r) : nullptr;
}

QString heardText(const QList<speech::Word> &heard)
{
    QString text;
    for (const speech::Word &w : heard)
        text += w.text;
    return text.simplified();
}

void BM_Minute(benchmark::State &state, const QString &folder)
{
    const Recording *recording = minute();
    if (!recording) {
        state.SkipWithError("espeak-ng did not speak");
        return;
    }
    if (!QFile::exists(folder + QStringLiteral("/model.safetensors"))) {
        state.SkipWithError("no model: run scripts/nn-reference.sh <build folder> speech-models");
        return;
    }
    nn::ThreadPool::shared().setThreads(int(state.range(0)));
    const double before = bench::residentMegabytes();
    std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(folder.toStdString());
    QString heard;
    double busy = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        heard = heardText(speech::transcribeRecording(*engine, {recording->path, recording->seconds, {}, false}));
        busy = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(busy);
    }
    const QStringList truth = bench::scoringWords(recording->text);
    state.counters["audio_s"] = recording->seconds;
    state.counters["s_per_audio_min"] = busy / recording->seconds * 60;
    state.counters["wer_ru"] = 100.0 * bench::wordEdits(truth, bench::scoringWords(heard)) / double(truth.size());
    state.counters["model_MB"] = bench::residentMegabytes() - before;
}

// The note at eight offsets of its start, 1.5 s to 1.5 s + 35 ms in: the
// word errors at worst and on average, and the worst hearing in the label.
void BM_Note(benchmark::State &state, const QString &folder)
{
    if (!QFile::exists(folder + QStringLiteral("/model.safetensors"))) {
        state.SkipWithError("no model: run scripts/nn-reference.sh <build folder> speech-models");
        return;
    }
    nn::ThreadPool::shared().setThreads(int(state.range(0)));
    std::shared_ptr<nn::WhisperEngine> engine = nn::WhisperEngine::openFolder(folder.toStdString());
    const QStringList truth = bench::scoringWords(kNote);
    int worst = -1, total = 0, runs = 0;
    QString worstHeard;
    for (auto _ : state) {
        for (int lead = 24000; lead < 24000 + 8 * 80; lead += 80) {
            const std::unique_ptr<Recording> recording = note(lead);
            if (!recording) {
                state.SkipWithError("espeak-ng did not speak");
                return;
            }
            const QString heard = heardText(speech::transcribeRecording(*engine, {recording->path, recording->seconds, {}, false}));
            const int errors = bench::wordEdits(truth, bench::scoringWords(heard));
            total += errors;
            ++runs;
            if (errors > worst) {
                worst = errors;
                worstHeard = heard;
            }
        }
    }
    state.counters["worst_errors"] = worst;
    state.counters["mean_errors"] = double(total) / std::max(1, runs);
    state.counters["words"] = double(truth.size());
    state.SetLabel(worstHeard.toStdString());
}

const bool registered = [] {
    for (const char *name : {"whisper-tiny", "whisper-base", "whisper-small", "whisper-large-v3-turbo"}) {
        const QString folder = cacheRoot() + QStringLiteral("/openai/") + QLatin1String(name);
        benchmark::RegisterBenchmark((std::string("BM_Minute/") + name).c_str(), BM_Minute, folder)
            ->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
        benchmark::RegisterBenchmark((std::string("BM_Note/") + name).c_str(), BM_Note, folder)
            ->Arg(4)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
    return true;
}();

} // namespace
