#include "speech/LiveText.h"
#include "speech/TranscriptCleanup.h"
#include "speech/TurnBuilder.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace dunmar;

namespace {

const QStringList kWords{QStringLiteral("завтра"), QStringLiteral("созвон"), QStringLiteral("с"), QStringLiteral("клиентом"),
                         QStringLiteral("ну"), QStringLiteral("отчёт"), QStringLiteral("к"), QStringLiteral("пятнице."),
                         QStringLiteral("вот"), QStringLiteral("проверить"), QStringLiteral("цифры,"), QStringLiteral("да")};

// A two-hour meeting: 20 000 words, 3 000 speaker spans of three voices.
void turnPasses(benchmark::State &state)
{
    std::mt19937 random(7);
    QList<TurnBuilder::Word> words;
    const double length = 7200;
    for (int i = 0; i < 20000; ++i) {
        const double start = length * i / 20000.0;
        words.append({u' ' + kWords[random() % kWords.size()], start, start + 0.3, std::nullopt});
    }
    QList<SpeakerSpan> spans;
    for (int i = 0; i < 3000; ++i) {
        const double start = length * i / 3000.0;
        spans.append({start, start + length / 3000.0, int(random() % 3)});
    }
    for (auto _ : state) {
        auto assigned = TurnBuilder::unifySentences(TurnBuilder::assignSpeakers(words, spans));
        auto turns = TurnBuilder::build(assigned).first;
        turns = TurnBuilder::dropMinorSpeakers(TurnBuilder::smooth(turns), 3);
        benchmark::DoNotOptimize(turns);
    }
}
BENCHMARK(turnPasses)->Unit(benchmark::kMillisecond);

// A note of 6 000 words.
void cleanLongNote(benchmark::State &state)
{
    std::mt19937 random(11);
    QStringList text;
    for (int i = 0; i < 6000; ++i)
        text.append(kWords[random() % kWords.size()]);
    const QString note = text.join(u' ');
    for (auto _ : state)
        benchmark::DoNotOptimize(cleanTranscript(note, russianFillers(), true));
}
BENCHMARK(cleanLongNote)->Unit(benchmark::kMillisecond);

// The live text of 3 000 tokens grown by one word.
void liveTextGrowsByOne(benchmark::State &state)
{
    std::mt19937 random(13);
    QStringList words;
    for (int i = 0; i < 3000; ++i)
        words.append(kWords[random() % kWords.size()]);
    const QString before = words.join(u' ');
    const QString after = before + QStringLiteral(" ещё");
    LiveText text;
    text.fillers = russianFillers();
    bool grown = false;
    text.update(before, 0);
    for (auto _ : state) {
        text.update(grown ? before : after, 1);
        grown = !grown;
        benchmark::DoNotOptimize(text.tokens.size());
    }
}
BENCHMARK(liveTextGrowsByOne)->Unit(benchmark::kMicrosecond);

} // namespace
