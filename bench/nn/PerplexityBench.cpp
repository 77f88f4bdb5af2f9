// A published chat model's perplexity on a Russian and an English text of
// about 2 000 tokens, as published (bf16 read as float) and in the 4-bit form
// the runtime makes at load: how much the 4-bit form loses.
//
// The model: the first of the Qwen3 models and the stand-in that
//   scripts/nn-reference.sh <build folder> chat-models
// fetched into <build>/models/ (DUNMAR_CHAT_MODEL names another folder).
#include "platform/nn/LanguageModel.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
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

// Meeting notes of the program's own kind, in a seeded order, until the
// tokeniser gives `tokens` of them.
std::vector<int> notes(const Tokenizer &tokenizer, bool russian, std::size_t tokens)
{
    const QStringList people = russian
        ? QStringList{QStringLiteral("Иван Петров"), QStringLiteral("Марина Соколова"), QStringLiteral("Алексей Орлов"), QStringLiteral("Ольга Смирнова")}
        : QStringList{QStringLiteral("John Smith"), QStringLiteral("Maria Lopez"), QStringLiteral("Alex Brown"), QStringLiteral("Olga Green")};
    const QStringList days = russian
        ? QStringList{QStringLiteral("в понедельник"), QStringLiteral("во вторник"), QStringLiteral("в среду"), QStringLiteral("в четверг"), QStringLiteral("в пятницу")}
        : QStringList{QStringLiteral("on Monday"), QStringLiteral("on Tuesday"), QStringLiteral("on Wednesday"), QStringLiteral("on Thursday"), QStringLiteral("on Friday")};
    const QStringList lines = russian
        ? QStringList{QStringLiteral("%1 подготовит отчёт по продажам %2."),
                      QStringLiteral("На встрече решили перенести запуск проекта, потому что %1 ещё не получил данные."),
                      QStringLiteral("Созвон с клиентом назначен %2 в десять утра, ведёт %1."),
                      QStringLiteral("Бюджет на следующий квартал нужно согласовать с финансовым отделом до конца месяца."),
                      QStringLiteral("%1 напомнил, что дедлайн по договору истекает %2, и попросил не затягивать."),
                      QStringLiteral("Команда обсудила, какие задачи можно отложить, а какие надо закончить на этой неделе."),
                      QStringLiteral("Решение: %1 отвечает за презентацию, а дизайн макета берёт на себя второй отдел."),
                      QStringLiteral("После обеда %1 проверит письма от поставщиков и ответит на срочные вопросы."),
                      QStringLiteral("Следующая встреча %2, на ней посмотрим, что получилось с тестами.")}
        : QStringList{QStringLiteral("%1 will prepare the sales report %2."),
                      QStringLiteral("At the meeting we agreed to move the launch, because %1 has not received the data yet."),
                      QStringLiteral("The call with the client is set for ten in the morning %2, led by %1."),
                      QStringLiteral("The budget for the next quarter has to be agreed with finance before the end of the month."),
                      QStringLiteral("%1 reminded us that the contract deadline runs out %2 and asked us not to wait."),
                      QStringLiteral("The team discussed which tasks can wait and which must be finished this week."),
                      QStringLiteral("Decision: %1 owns the slides, and the second team takes on the layout."),
                      QStringLiteral("After lunch %1 will go through the suppliers' mail and answer the urgent questions."),
                      QStringLiteral("The next meeting is %2, where we will see how the tests went.")};
    std::uint32_t seed = russian ? 17 : 29;
    const auto next = [&seed](qsizetype n) {
        seed = seed * 1664525u + 1013904223u;
        return qsizetype((seed >> 8) % std::uint32_t(n));
    };
    std::string text;
    std::vector<int> ids;
    while (ids.size() < tokens) {
        text += lines[next(lines.size())].arg(people[next(people.size())], days[next(days.size())]).toStdString() + " ";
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
    std::map<LoadedWeights, double> figures;
    std::size_t count = 0;
    for (auto _ : state) {
        for (const LoadedWeights form : {LoadedWeights::AsPublished, LoadedWeights::FourBit}) {
            auto lm = LanguageModel::load(folder, ThreadPool::shared(), form);
            const std::vector<int> ids = notes(lm->tokenizer(), russian, 2000);
            count = ids.size();
            figures[form] = perplexity(lm->model(), ids);
        }
    }
    state.SetLabel(QDir(QString::fromStdString(folder)).dirName().toStdString());
    state.counters["tokens"] = double(count);
    state.counters["ppl_published"] = figures[LoadedWeights::AsPublished];
    state.counters["ppl_4bit"] = figures[LoadedWeights::FourBit];
    state.counters["ratio_4bit"] = figures[LoadedWeights::FourBit] / figures[LoadedWeights::AsPublished];
}
BENCHMARK_CAPTURE(BM_Perplexity, russian, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Perplexity, english, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
