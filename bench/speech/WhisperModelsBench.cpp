// The Whisper engine on the published models beside Hugging Face's
// transformers on the same weights: word error rates on the 40 spoken clips
// of the engines' tests, per language, ours and the reference's; how many
// clips decode to the reference's very tokens; on how many the live text
// that streaming recognition confirms by the end reads as the one-shot
// transcript of the same file; the time to transcribe a minute of audio at 4
// and 8 threads; the memory the model takes. Each model in the float form
// (against the reference) and in the engine's int8 form (its word error rate
// beside the float one's too, wer_vs_float_pts).
//
// The clips and the reference's answers come from
//   scripts/nn-reference.sh <build folder> speech-models
// which fetches each model by name and writes <build>/nn-whisper-models/<name>/.
#include "WordErrors.h"

#include "ReferenceClips.h"
#include "platform/nn/ThreadPool.h"
#include "platform/nn/whisper/WhisperEngine.h"
#include "speech/WhisperLive.h"
#include "speech/WhisperTranscription.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace dunmar::nn;
using namespace dunmar::nn::test;

namespace {

QString referenceRoot()
{
    const QString given = qEnvironmentVariable("DUNMAR_WHISPER_MODELS_REFERENCE");
    return given.isEmpty() ? QStringLiteral(DUNMAR_WHISPER_MODELS_REFERENCE_DIR) : given;
}

QString joined(const QList<dunmar::speech::Word> &words)
{
    QString text;
    for (const dunmar::speech::Word &w : words)
        text += w.text;
    return text.simplified();
}

// The file as a recording feeds live recognition (blocks of 100 ms, a pass
// after every second of them, as the program's clock runs them), against
// the program's transcription of the same file.
bool liveReadsAsOneShot(const std::shared_ptr<WhisperEngine> &engine, const QString &wav, bool english)
{
    using namespace dunmar::speech;
    const SampleReader read = wavSampleReader();
    const QVector<float> samples = read(wav, 60, 0);
    const QString oneShot = joined(transcribeRecording(*engine, {wav, double(samples.size()) / 16000, {}, english}, read));
    WhisperLive live(engine, whisperOptions(*engine, {}, english));
    live.start();
    constexpr qsizetype block = 1600;
    for (qsizetype at = 0; at < samples.size(); at += block) {
        live.feed(samples.constData() + at, std::min(block, samples.size() - at));
        if ((at / block) % 10 == 9)
            live.passNow();
    }
    live.finish();
    return joined(live.confirmed()) == oneShot;
}

// Per model and language, the float form's word error rate, for the int8 rows after it.
std::map<QString, std::map<QString, double>> &floatErrorRates()
{
    static std::map<QString, std::map<QString, double>> rates;
    return rates;
}

void BM_Clips(benchmark::State &state, const QString &folder, WhisperProducts products)
{
    QFile file(folder + QStringLiteral("/expected.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no reference: run scripts/nn-reference.sh <build folder> speech-models");
        return;
    }
    const QJsonObject reference = QJsonDocument::fromJson(file.readAll()).object();
    const int threads = int(state.range(0));
    ThreadPool::shared().setThreads(threads);
    const double before = dunmar::bench::residentMegabytes();
    const auto l0 = std::chrono::steady_clock::now();
    std::shared_ptr<WhisperEngine> engine;
    try {
        engine = WhisperEngine::openFolder(reference.value(QStringLiteral("folder")).toString().toStdString(), products);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    const double loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l0).count();

    std::map<QString, int> ourEdits, theirEdits, spoken;
    int sameTokens = 0, clips = 0, liveSame = 0;
    double audio = 0, busy = 0;
    for (auto _ : state) {
        ourEdits.clear();
        theirEdits.clear();
        spoken.clear();
        sameTokens = clips = liveSame = 0;
        audio = busy = 0;
        for (const QJsonValue &v : reference.value(QStringLiteral("clips")).toArray()) {
            const QJsonObject clip = v.toObject();
            const QString language = clip.value(QStringLiteral("language")).toString();
            const QString wav = folder + QStringLiteral("/clips/") + clip.value(QStringLiteral("id")).toString() + QStringLiteral(".wav");
            const std::vector<float> samples = readReferenceWav(wav.toStdString());
            const WhisperOptions o = referenceGreedy(language.toStdString());
            const auto t0 = std::chrono::steady_clock::now();
            const WhisperResult result = engine->decodeWindow(samples.data(), samples.size(), o);
            busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            audio += double(samples.size()) / 16000.0;
            std::vector<int> ours, theirs;
            for (const WhisperSegment &s : result.segments)
                ours.insert(ours.end(), s.tokens.begin(), s.tokens.end());
            for (const QJsonValue &t : clip.value(QStringLiteral("tokens")).toArray())
                theirs.push_back(t.toInt());
            sameTokens += ours == withoutPromptAndEnd(theirs, engine->tokens().endOfText) ? 1 : 0;
            const QStringList truth = dunmar::bench::scoringWords(clip.value(QStringLiteral("text")).toString());
            spoken[language] += int(truth.size());
            ourEdits[language] += dunmar::bench::wordEdits(truth, dunmar::bench::scoringWords(QString::fromStdString(result.text)));
            theirEdits[language] += dunmar::bench::wordEdits(truth, dunmar::bench::scoringWords(clip.value(QStringLiteral("heard")).toString()));
            // Live text on one row a model: its passes re-read the window many times over.
            if (threads == 8)
                liveSame += liveReadsAsOneShot(engine, wav, language == QLatin1String("en")) ? 1 : 0;
            ++clips;
        }
    }
    double gap = -100, gapToFloat = -100;
    for (const auto &[language, n] : spoken) {
        const double ours = 100.0 * ourEdits[language] / std::max(1, n);
        const double theirs = 100.0 * theirEdits[language] / std::max(1, n);
        state.counters["wer_" + language.toStdString()] = ours;
        state.counters["ref_wer_" + language.toStdString()] = theirs;
        gap = std::max(gap, ours - theirs);
        if (products == WhisperProducts::Float)
            floatErrorRates()[folder][language] = ours;
        else if (floatErrorRates()[folder].count(language))
            gapToFloat = std::max(gapToFloat, ours - floatErrorRates()[folder][language]);
    }
    state.counters["wer_gap_pts"] = gap;
    // The int8 products' word error rate above the float ones', in the worst language.
    if (products == WhisperProducts::Int8 && gapToFloat > -100)
        state.counters["wer_vs_float_pts"] = gapToFloat;
    state.counters["same_tokens"] = sameTokens;
    if (threads == 8)
        state.counters["live_as_one_shot"] = liveSame;
    state.counters["clips"] = clips;
    state.counters["s_per_audio_min"] = audio > 0 ? busy / audio * 60 : 0;
    state.counters["load_s"] = loadSeconds;
    state.counters["model_MB"] = dunmar::bench::residentMegabytes() - before;
}

const bool registered = [] {
    for (const char *name : {"whisper-tiny", "whisper-base", "whisper-small", "whisper-large-v3-turbo"}) {
        const QString folder = referenceRoot() + QLatin1Char('/') + QLatin1String(name);
        // The float products against the reference, then the engine's int8 ones against both.
        benchmark::RegisterBenchmark((std::string("BM_Clips/") + name).c_str(), BM_Clips, folder, WhisperProducts::Float)
            ->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_ClipsInt8/") + name).c_str(), BM_Clips, folder, WhisperProducts::Int8)
            ->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
    return true;
}();

} // namespace
