// Text recognition of pictures on one thread, and the line building after it.
#include "assistant/ScreenshotText.h"

#include "ocr/TestPictures.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

ocr::RecognitionOptions worker()
{
    ocr::RecognitionOptions options;
    options.worker = QStringLiteral(DUNMAR_OCR_WORKER);
    return options;
}

void recognise(benchmark::State &state, const QImage &picture)
{
    const auto options = worker();
    for (auto _ : state) {
        auto future = screenshot::recognizeText(picture, 1, std::make_shared<std::atomic_bool>(false), options);
        future.waitForFinished();
        benchmark::DoNotOptimize(future.result());
    }
}

// Goal: under 0.5 s.
void BM_RecognisePhoneChat(benchmark::State &state)
{
    recognise(state, test::chatPicture(false, {1170, 2532}).image);
}
BENCHMARK(BM_RecognisePhoneChat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Goal: under 2.5 s.
void BM_RecogniseFullPage(benchmark::State &state)
{
    recognise(state, test::documentPicture({2880, 1800}).image);
}
BENCHMARK(BM_RecogniseFullPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Goal: under 1 ms for 2 000 fragments.
void BM_AssembleLines(benchmark::State &state)
{
    QRandomGenerator rng(7);
    QList<screenshot::Piece> pieces;
    for (int i = 0; i < 2000; ++i)
        pieces.append({QStringLiteral("слово"), QRectF(rng.generateDouble() * 0.8, rng.generateDouble() * 0.95, 0.1, 0.02)});
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot::assembleLines(pieces));
}
BENCHMARK(BM_AssembleLines)->Unit(benchmark::kMicrosecond);

} // namespace
