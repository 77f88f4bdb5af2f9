#pragma once
// Two engines of one call in this process, alice (a) and bob (b): the
// environment each is made with, and the wire that hands what one sends to
// the other as the back end would.
#include "calls/CallEngineFixture.h"

#include <QJsonArray>
#include <QTimer>

#include <memory>

namespace dunmar::calls::bench {

struct BenchCallWire {
    std::unique_ptr<CallManager> a, b;
    QString call;

    CallManager::Env env(const QString &account, const QString &device, CallAudio &audio)
    {
        CallManager::Env e;
        e.account = [account] { return std::optional<QString>(account); };
        const QString ticket = test::ticketFor(call, {"alice", "bob"}, Clock::instance().now());
        e.request = [this, ticket](QString operation, QJsonObject) -> QCoro::Task<CallManager::Reply> {
            if (operation == QLatin1String("callStart"))
                co_return CallManager::Reply{QJsonObject{{"call", call}, {"ticket", ticket},
                                                         {"members", QJsonArray{"alice", "bob"}}},
                                             200};
            co_return CallManager::Reply{QJsonObject{}, 200};
        };
        e.send = [this, account](const QJsonObject &message) {
            QTimer::singleShot(0, [this, account, message] { route(account, message); });
        };
        e.connected = [] { return true; };
        e.audio = audio.source();
        e.systemUI = false;
        e.device = device;
        return e;
    }

    // What the back end would hand on to the other account.
    void route(const QString &from, const QJsonObject &message)
    {
        CallManager *to = from == QLatin1String("alice") ? b.get() : a.get();
        if (!to)
            return;
        const auto type = message.value("type").toString();
        if (type == QLatin1String("call") && message.value("ring").toBool())
            to->handleMessage({{"type", "ring"}, {"call", call}, {"from", from}, {"ticket", message.value("ticket")}});
        else if (type == QLatin1String("signal"))
            to->handleMessage({{"type", "signal"}, {"call", call}, {"from", from}, {"data", message.value("data")}});
        else if (type == QLatin1String("hangup"))
            to->handleMessage({{"type", "hangup"}, {"call", call}, {"from", from}});
    }
};

} // namespace dunmar::calls::bench
