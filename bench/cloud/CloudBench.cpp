// The per-try cost of a signed request, and reading a long chat history.
#include "cloud/CloudRecords.h"
#include "platform/crypto/Crypto.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

static void BM_SignEnvelope(benchmark::State &state)
{
    const QByteArray key = dunmar::crypto::ed25519::generate();
    const QByteArray body(state.range(0), 'x');
    for (auto _ : state) {
        const QByteArray digest = dunmar::crypto::sha256(body).toHex();
        benchmark::DoNotOptimize(dunmar::crypto::ed25519::sign(key, "1765875600000." + digest));
    }
}
BENCHMARK(BM_SignEnvelope)->Arg(256)->Arg(64 * 1024);

static void BM_ReadChatHistory(benchmark::State &state)
{
    QJsonArray messages;
    for (int i = 0; i < state.range(0); ++i)
        messages.append(QJsonObject{{"id", QString::number(i)},
                                    {"at", "2025-03-01T09:30:00.000Z"},
                                    {"sender", "acc-1"},
                                    {"text", "сообщение"},
                                    {"reactions", QJsonObject{{"acc-2", "👍"}}}});
    for (auto _ : state)
        benchmark::DoNotOptimize(dunmar::cloud::chatMessageList(messages));
}
BENCHMARK(BM_ReadChatHistory)->Arg(500);
