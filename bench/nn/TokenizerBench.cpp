// The tokeniser on one long word: 80 000 random letters against a byte-level
// vocabulary whose merges join every two letters, then pairs of those; and on
// a prompt among a million added tokens.
#include "platform/nn/Tokenizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace dunmar::nn;

namespace {

std::unique_ptr<Tokenizer> letterPairTokenizer()
{
    // The byte-level alphabet: printable bytes stand for themselves, the others take 256 on.
    QJsonObject vocab;
    for (int b = 0, shifted = 256; b < 256; ++b) {
        const bool printable = (b >= '!' && b <= '~') || (b >= 0xa1 && b <= 0xac) || (b >= 0xae && b <= 0xff);
        vocab.insert(QString(QChar(char16_t(printable ? b : shifted++))), b);
    }
    QJsonArray merges;
    const auto merge = [&](const QString &a, const QString &b) {
        if (!vocab.contains(a + b))
            vocab.insert(a + b, int(vocab.size()));
        merges.append(QJsonArray{a, b});
    };
    std::vector<QString> pairs;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b) {
            merge(QString(QChar(a)), QString(QChar(b)));
            pairs.push_back(QString(QChar(a)) + QChar(b));
        }
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i)
        merge(pairs[rng() % pairs.size()], pairs[rng() % pairs.size()]);
    const QJsonObject model{{"type", "BPE"}, {"vocab", vocab}, {"merges", merges}};
    const QJsonObject root{{"model", model}, {"pre_tokenizer", QJsonObject{{"type", "ByteLevel"}}},
                           {"decoder", QJsonObject{{"type", "ByteLevel"}}}};
    return Tokenizer::fromJson(QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString(), "bench");
}

// Each round a word not seen before, so that the word cache never answers.
void BM_TokenizeOneWordOf80000Letters(benchmark::State &state)
{
    const auto tokenizer = letterPairTokenizer();
    std::mt19937 rng(11);
    std::size_t tokens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string word(80000, 'a');
        for (char &c : word)
            c = char('a' + rng() % 26);
        state.ResumeTiming();
        tokens = tokenizer->encode(word).size();
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(BM_TokenizeOneWordOf80000Letters)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 20 KB prompt against a million added tokens, a few of them in it.
void BM_PromptOf20KBAmongAMillionAddedTokens(benchmark::State &state)
{
    QJsonObject vocab;
    for (int b = 0, shifted = 256; b < 256; ++b) {
        const bool printable = (b >= '!' && b <= '~') || (b >= 0xa1 && b <= 0xac) || (b >= 0xae && b <= 0xff);
        vocab.insert(QString(QChar(char16_t(printable ? b : shifted++))), b);
    }
    constexpr int kAdded = 1000000;
    QJsonArray added;
    for (int i = 0; i < kAdded; ++i)
        added.append(QJsonObject{{"id", 256 + i}, {"content", QStringLiteral("<t%1>").arg(i)}});
    const QJsonObject root{{"model", QJsonObject{{"type", "BPE"}, {"vocab", vocab}, {"merges", QJsonArray{}}}},
                           {"added_tokens", added}, {"pre_tokenizer", QJsonObject{{"type", "ByteLevel"}}},
                           {"decoder", QJsonObject{{"type", "ByteLevel"}}}};
    const auto tokenizer = Tokenizer::fromJson(QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString(), "bench");
    std::mt19937 rng(13);
    std::string prompt;
    while (prompt.size() < 20000)
        prompt += (rng() % 8 == 0 ? "<t" + std::to_string(rng() % kAdded) + "> " : std::string("word <tag> "));
    std::size_t tokens = 0;
    for (auto _ : state) {
        tokens = tokenizer->encode(prompt).size();
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(BM_PromptOf20KBAmongAMillionAddedTokens)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
