// The transcript of a 60-second voice message on the fixture speech model:
// the decoding and the engine run on a worker; `longest_stretch_ms` is the
// main thread's longest stretch without turning its event loop meanwhile,
// `busiest_stretch_ms` the most processor time it spent in one.
#include "StretchProbe.h"
#include "chatmedia/VoiceTranscribe.h"
#include "platform/SettingsSuite.h"
#include "platform/media/M4aWriter.h"
#include "speech/SpeechModels.h"

#include "FixtureWhisper.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace dunmar;

namespace {

void BM_SixtySecondTranscript(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("DUNMAR_HOME", home.path().toUtf8());
    const QString folder = SpeechModels::whisperModelFolder();
    QDir().mkpath(folder);
    nn::test::writeFixtureWhisper(folder.toStdString());
    QFile(folder + QLatin1Char('/') + QLatin1String(SpeechModels::kMarker)).open(QIODevice::WriteOnly);
    SettingsSuite suite(QStringLiteral("voice-text-bench"), home.filePath(QStringLiteral("suite.json")));
    SpeechModels models(&suite, nullptr, nullptr);

    // Speech-like bursts: a second of a 440 Hz tone, half a second of quiet.
    const QString voice = home.filePath(QStringLiteral("voice.m4a"));
    {
        M4aWriter writer(voice);
        std::vector<float> samples(std::size_t(60 * M4aWriter::inputRate));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const bool loud = (i % 24000) < 16000;
            samples[i] = loud ? float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / M4aWriter::inputRate)) : 0.f;
        }
        writer.append(samples.data(), qsizetype(samples.size()));
        writer.finish();
    }

    double longest = 0, busiest = 0;
    for (auto _ : state) {
        std::optional<std::optional<QString>> text;
        bench::StretchProbe probe;
        auto run = [&]() -> QCoro::Task<> {
            text = co_await chatmedia::transcribeVoiceMessage(voice, &models, {{}, {}, true, false});
        };
        auto running = run();
        while (!text)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, probe.longestMs());
        busiest = std::max(busiest, probe.busiestMs());
        if (!*text)
            state.SkipWithError("no transcript");
    }
    state.counters["longest_stretch_ms"] = longest;
    state.counters["busiest_stretch_ms"] = busiest;
}
BENCHMARK(BM_SixtySecondTranscript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
