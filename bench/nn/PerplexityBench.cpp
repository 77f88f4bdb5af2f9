// A published chat model's perplexity on a Russian and an English text of
// about 2 000 tokens, as published (bf16 read as float) and in the 4-bit form
// the runtime makes at load: how much the 4-bit form loses, and how long each
// form takes to load (the 4-bit one made, then read from the file it keeps).
// Beside it, the 4-bit form without calibration (each group's plain range).
//
// The model: the first of the Qwen3 models and the stand-in that
//   scripts/nn-reference.sh <build folder> chat-models
// fetched into <build>/models/ (DUNMAR_CHAT_MODEL names another folder).
#include "platform/nn/LanguageModel.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

using namespace dunmar::nn;

namespace {

std::string modelFolder()
{
    const QString given = qEnvironmentVariable("DUNMAR_CHAT_MODEL");
    if (!given.isEmpty())
        return given.toStdString();
    for (const char *repository : {"Qwen/Qwen3-0.6B", "Qwen/Qwen3-1.7B", "HuggingFaceTB/SmolLM2-135M-Instruct"}) {
        const QString folder = QStringLiteral(DUNMAR_BENCH_MODELS_DIR "/") + QLatin1String(repository);
        if (QDir(folder).exists(QStringLiteral("model.safetensors")))
            return folder.toStdString();
    }
    return {};
}

// Meeting notes of the program's own kind: sentences put together from who,
// what, what for, when and why, in a seeded order, until the tokeniser gives
// `tokens` of them.
std::vector<int> notes(const Tokenizer &tokenizer, bool russian, std::size_t tokens)
{
    const std::vector<QStringList> parts = russian
        ? std::vector<QStringList>{
              {QStringLiteral("Иван Петров"), QStringLiteral("Марина из отдела продаж"), QStringLiteral("Алексей"), QStringLiteral("Наша команда"),
               QStringLiteral("Ольга Смирнова"), QStringLiteral("Руководитель проекта"), QStringLiteral("Бухгалтерия"), QStringLiteral("Новый дизайнер")},
              {QStringLiteral("подготовит"), QStringLiteral("проверит"), QStringLiteral("отправит клиенту"), QStringLiteral("обсудит с юристами"),
               QStringLiteral("перенесёт"), QStringLiteral("согласует"), QStringLiteral("доделает"), QStringLiteral("разберёт")},
              {QStringLiteral("квартальный отчёт"), QStringLiteral("договор с поставщиком"), QStringLiteral("презентацию для инвесторов"),
               QStringLiteral("план запуска"), QStringLiteral("бюджет на рекламу"), QStringLiteral("макет сайта"), QStringLiteral("список задач"),
               QStringLiteral("счета за прошлый месяц")},
              {QStringLiteral("до пятницы"), QStringLiteral("завтра утром"), QStringLiteral("к пятнадцатому марта"), QStringLiteral("на следующей неделе"),
               QStringLiteral("сегодня после обеда"), QStringLiteral("до конца квартала"), QStringLiteral("в среду в десять"), QStringLiteral("как можно скорее")},
              {QStringLiteral("потому что клиент ждёт ответа"), QStringLiteral("так как сроки сдвинулись"), QStringLiteral("чтобы успеть к релизу"),
               QStringLiteral("иначе мы потеряем скидку"), QStringLiteral("по просьбе директора"), QStringLiteral("после вчерашнего созвона"),
               QStringLiteral("если данные придут вовремя"), QStringLiteral("и сообщит о результатах в общем чате")}}
        : std::vector<QStringList>{
              {QStringLiteral("John Smith"), QStringLiteral("Maria from sales"), QStringLiteral("Alex"), QStringLiteral("Our team"),
               QStringLiteral("Olga Green"), QStringLiteral("The project lead"), QStringLiteral("Accounting"), QStringLiteral("The new designer")},
              {QStringLiteral("will prepare"), QStringLiteral("will check"), QStringLiteral("will send the client"), QStringLiteral("will discuss with legal"),
               QStringLiteral("will move"), QStringLiteral("will agree on"), QStringLiteral("will finish"), QStringLiteral("will sort out")},
              {QStringLiteral("the quarterly report"), QStringLiteral("the supplier contract"), QStringLiteral("the investor slides"),
               QStringLiteral("the launch plan"), QStringLiteral("the advertising budget"), QStringLiteral("the site mock-up"), QStringLiteral("the task list"),
               QStringLiteral("last month's invoices")},
              {QStringLiteral("by Friday"), QStringLiteral("tomorrow morning"), QStringLiteral("by the fifteenth of March"), QStringLiteral("next week"),
               QStringLiteral("this afternoon"), QStringLiteral("before the end of the quarter"), QStringLiteral("on Wednesday at ten"), QStringLiteral("as soon as possible")},
              {QStringLiteral("because the client is waiting for an answer"), QStringLiteral("since the dates have moved"), QStringLiteral("to be ready for the release"),
               QStringLiteral("or we lose the discount"), QStringLiteral("as the director asked"), QStringLiteral("after yesterday's call"),
               QStringLiteral("if the data arrives in time"), QStringLiteral("and will report back in the team chat")}};
    std::uint32_t seed = russian ? 17 : 29;
    const auto pick = [&seed](const QStringList &list) {
        seed = seed * 1664525u + 1013904223u;
        return list[qsizetype((seed >> 8) % std::uint32_t(list.size()))];
    };
    std::string text;
    std::vector<int> ids;
    while (ids.size() < tokens) {
        for (int sentence = 0; sentence < 10; ++sentence)
            text += (pick(parts[0]) + QLatin1Char(' ') + pick(parts[1]) + QLatin1Char(' ') + pick(parts[2]) + QLatin1Char(' ')
                     + pick(parts[3]) + QStringLiteral(", ") + pick(parts[4]) + QStringLiteral(". ")).toStdString();
        ids = tokenizer.encode(text);
    }
    ids.resize(tokens);
    return ids;
}

// exp of the mean negative log-likelihood of each token after the ones before it.
double perplexity(Model &model, const std::vector<int> &ids)
{
    const int vocab = model.config().vocabSize;
    KvCache cache;
    std::vector<float> logits(std::size_t(vocab) * ids.size());
    model.forward(ids.data(), int(ids.size()), cache, logits.data(), true);
    double nll = 0;
    for (std::size_t t = 0; t + 1 < ids.size(); ++t) {
        const float *row = logits.data() + t * std::size_t(vocab);
        double top = row[0];
        for (int v = 1; v < vocab; ++v)
            top = std::max(top, double(row[v]));
        double sum = 0;
        for (int v = 0; v < vocab; ++v)
            sum += std::exp(double(row[v]) - top);
        nll -= double(row[ids[t + 1]]) - top - std::log(sum);
    }
    return std::exp(nll / double(ids.size() - 1));
}

void BM_Perplexity(benchmark::State &state, bool russian)
{
    const std::string folder = modelFolder();
    if (folder.empty()) {
        state.SkipWithError("no chat model: run scripts/nn-reference.sh <build folder> chat-models");
        return;
    }
    std::map<LoadedWeights, double> figures, loads;
    double plainFigure = 0, keptLoad = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        for (const LoadedWeights form : {LoadedWeights::AsPublished, LoadedWeights::FourBit}) {
            // The 4-bit form made, not read from the file a load before kept.
            if (form == LoadedWeights::FourBit)
                std::remove(fourBitFilePath(folder).c_str());
            auto start = std::chrono::steady_clock::now();
            auto lm = LanguageModel::load(folder, ThreadPool::shared(), form);
            loads[form] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (form == LoadedWeights::FourBit) {
                start = std::chrono::steady_clock::now();
                auto kept = LanguageModel::load(folder, ThreadPool::shared(), form);
                keptLoad = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            const std::vector<int> ids = notes(lm->tokenizer(), russian, 2000);
            count = ids.size();
            figures[form] = perplexity(lm->model(), ids);
            if (form == LoadedWeights::FourBit) {
                auto plain = Model::load(folder, ThreadPool::shared(), kernels(), LoadedWeights::FourBit);
                plainFigure = perplexity(*plain, ids);
            }
        }
    }
    state.SetLabel(QDir(QString::fromStdString(folder)).dirName().toStdString());
    state.counters["tokens"] = double(count);
    state.counters["ppl_published"] = figures[LoadedWeights::AsPublished];
    state.counters["ppl_4bit"] = figures[LoadedWeights::FourBit];
    state.counters["load_published_s"] = loads[LoadedWeights::AsPublished];
    state.counters["load_4bit_s"] = loads[LoadedWeights::FourBit];
    state.counters["load_4bit_kept_s"] = keptLoad;
    state.counters["ratio_4bit"] = figures[LoadedWeights::FourBit] / figures[LoadedWeights::AsPublished];
    state.counters["ratio_4bit_uncalibrated"] = plainFigure / figures[LoadedWeights::AsPublished];
}
BENCHMARK_CAPTURE(BM_Perplexity, russian, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Perplexity, english, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
