// Sealing one text for a room of twenty and opening a room's history of
// 10 000 envelopes from three senders, as the background batch does.
#include "messenger/ChatCrypto.h"
#include "platform/crypto/Crypto.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QMap>

using namespace dunmar;

namespace {

QByteArray privateKey(int n)
{
    QByteArray key(32, char(n + 1));
    key[0] = char(n * 7 + 3);
    return key;
}

QString publicKey(const QByteArray &priv)
{
    return QString::fromLatin1(crypto::x25519::publicKey(priv)->toBase64());
}

void BM_SealForTwentyMembers(benchmark::State &state)
{
    QMap<QString, QString> keys;
    for (int n = 0; n < 20; ++n)
        keys.insert(QStringLiteral("member-%1").arg(n), publicKey(privateKey(n)));
    const QByteArray me = privateKey(0);
    for (auto _ : state) {
        const auto envelope = ChatCrypto::sealChatMessage(QStringLiteral("Да, пришлю смету к обеду"), {}, {}, {},
                                                          QStringLiteral("room"), QStringLiteral("member-0"), keys, me);
        benchmark::DoNotOptimize(envelope);
    }
}
BENCHMARK(BM_SealForTwentyMembers)->Unit(benchmark::kMillisecond);

struct History {
    QList<std::pair<QString, QString>> envelopes; // sender, text
    QByteArray reader = privateKey(9);
};

const History &history()
{
    static const History h = [] {
        History out;
        QMap<QString, QString> keys;
        keys.insert(QStringLiteral("reader"), publicKey(out.reader));
        for (int s = 0; s < 3; ++s)
            keys.insert(QStringLiteral("sender-%1").arg(s), publicKey(privateKey(s)));
        for (int i = 0; i < 10'000; ++i) {
            const int s = i % 3;
            const QString sender = QStringLiteral("sender-%1").arg(s);
            out.envelopes.append({sender, *ChatCrypto::sealChatMessage(QStringLiteral("Сообщение №%1").arg(i), {}, {},
                                                                      {}, QStringLiteral("room"), sender, keys,
                                                                      privateKey(s))});
        }
        return out;
    }();
    return h;
}

// One batch: every envelope opened against a fresh copy of the wrap keys,
// so each sender costs one key agreement.
void BM_OpenHistoryBatch(benchmark::State &state)
{
    const History &h = history();
    for (auto _ : state) {
        ChatCrypto::WrapKeys wraps;
        int opened = 0;
        for (const auto &[sender, text] : h.envelopes)
            opened += ChatCrypto::openChatEnvelope(text, QStringLiteral("room"), sender, QStringLiteral("reader"),
                                                   h.reader, wraps)
                          .has_value();
        if (opened != h.envelopes.size())
            state.SkipWithError("an envelope did not open");
    }
}
BENCHMARK(BM_OpenHistoryBatch)->Unit(benchmark::kMillisecond);

} // namespace
