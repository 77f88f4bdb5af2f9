// Sealing one text for a room of twenty and opening a room's history of
// 10 000 envelopes from three senders, as the background batch does, and
// the whole opening with the main thread's longest stretch.
#include "StretchProbe.h"
#include "cloud/DataVault.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatOpening.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "platform/crypto/Crypto.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>

#include <qcorotask.h>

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

template <class Done>
void spinUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// decryptChatHistory of 10 000 envelopes new to the run: the batch on the
// worker pool, the display forms in slices; `longest_stretch_ms` is the
// main thread's longest stretch meanwhile.
void BM_HistoryDisplayForms(benchmark::State &state)
{
    QTemporaryDir home;
    SettingsSuite settings(QStringLiteral("bench"), home.filePath(QStringLiteral("settings.json")));
    MemoryKeychain keys;
    DataVault vault(&settings, &keys);
    const QString me = QStringLiteral("reader");
    keys.write(DataVault::keychainService, me, QByteArray(32, 'r'));
    bool loaded = false;
    auto load = [&]() -> QCoro::Task<> {
        co_await vault.loadKey(me);
        loaded = true;
    };
    load();
    spinUntil([&] { return loaded; });
    const auto identity = vault.chatIdentity();
    if (!identity) {
        state.SkipWithError("no identity");
        return;
    }
    setChatOpeningSources(&vault, &settings);

    QMap<QString, QString> readers{{me, publicKey(*identity)}};
    for (int s = 0; s < 3; ++s)
        readers.insert(QStringLiteral("sender-%1").arg(s), publicKey(privateKey(s)));
    QList<cloud::ChatMessage> messages;
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < 10'000; ++i) {
        cloud::ChatMessage m;
        m.id = QString::number(i);
        m.at = start.addSecs(i);
        m.sender = QStringLiteral("sender-%1").arg(i % 3);
        m.text = *ChatCrypto::sealChatMessage(QStringLiteral("Сообщение №%1").arg(i), {}, {}, {},
                                              QStringLiteral("room"), m.sender, readers, privateKey(i % 3));
        messages.append(m);
    }

    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetChatCrypto();
        state.ResumeTiming();
        bool done = false;
        int shown = 0;
        auto open = [&]() -> QCoro::Task<> {
            const auto out = co_await decryptChatHistory(messages, QStringLiteral("room"), me);
            shown = out.size();
            done = true;
        };
        bench::StretchProbe probe;
        open();
        spinUntil([&] { return done; });
        longest = std::max(longest, probe.longestMs());
        if (shown != messages.size())
            state.SkipWithError("not every message was shown");
    }
    state.counters["longest_stretch_ms"] = longest;
    setChatOpeningSources(nullptr, nullptr);
}
BENCHMARK(BM_HistoryDisplayForms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
