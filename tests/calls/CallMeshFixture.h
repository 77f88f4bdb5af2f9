#pragma once
// Headless engines of several accounts on the WebRTC stand-in, joined by a
// wire that plays the back end's part: a ringing "call" rings the ticket's
// other members, a "signal" reaches every device of its "to", a "hangup"
// every other account.
#include "CallEngineFixture.h"
#include "RtcStandIn.h"

#include "calls/CallCamera.h"
#include "calls/CallTicket.h"

#include <list>

namespace dunmar::calls::test {

struct Node {
    QString account, device, fingerprint;
    std::shared_ptr<StandInAudio> audio = std::make_shared<StandInAudio>();
    std::vector<std::shared_ptr<StandInRecord>> made;
    std::map<QString, CallManager::Reply> replies;
    qint64 joinDelayMs = 0; // "callJoin" answers after this much virtual time
    QStringList gather;     // candidates each connection finds on its first local description
    // The engine's camera, when set before the call's media.
    std::function<std::unique_ptr<CallCamera>(std::shared_ptr<RtcVideoSource>)> camera;
    std::unique_ptr<CallManager> m;

    CallPhase::Kind kind() const { return m->phase().kind; }
    int offers() const
    {
        int n = 0;
        for (const auto &r : made)
            n += r->offers;
        return n;
    }
    CallPeer *peer(const QString &account) const { return m->peer(account); }
    // The record of the connection to that account's peer.
    StandInRecord *to(const QString &account) const
    {
        auto *p = m->peer(account);
        if (!p)
            return nullptr;
        return static_cast<StandInConnection *>(p->pc.get())->r.get();
    }
};

struct Mesh {
    std::list<Node> nodes;
    QList<std::pair<QString, QJsonObject>> wire; // (sending account, message), not yet delivered
    QList<std::pair<QString, QJsonObject>> sent; // everything ever sent
    std::function<void(CallManager::Env &)> tweakEnv; // applied to each engine's environment as it is added
    bool systemUI = false; // the engines added from now on act as the program's

    Node &add(const QString &account, const QString &device,
              QString fingerprint = QString())
    {
        Node &n = nodes.emplace_back();
        n.account = account;
        n.device = device;
        n.fingerprint = fingerprint.isNull()
                            ? QStringLiteral("a=fingerprint:sha-256 %1\r\n").arg(QString::fromLatin1(account.toLatin1().toHex()))
                            : fingerprint;
        n.replies["callJoin"] = {QJsonObject{}, 200};
        CallManager::Env env;
        env.account = [account] { return std::optional<QString>(account); };
        env.send = [this, account](const QJsonObject &message) {
            wire.append({account, message});
            sent.append({account, message});
        };
        env.connected = [] { return true; };
        env.systemUI = false;
        env.systemUI = systemUI;
        env.device = device;
        Node *self = &n;
        env.makeCamera = [self](std::shared_ptr<RtcVideoSource> source) -> std::unique_ptr<CallCamera> {
            return self->camera ? self->camera(std::move(source)) : nullptr;
        };
        env.request = [self](QString operation, QJsonObject) -> QCoro::Task<CallManager::Reply> {
            if (operation == QLatin1String("callJoin") && self->joinDelayMs)
                co_await sleepFor(self->joinDelayMs);
            co_return self->replies[operation];
        };
        if (tweakEnv)
            tweakEnv(env);
        n.m = std::make_unique<CallManager>(env, [self](const CallAudio::Source &) -> std::unique_ptr<RtcFactory> {
            return std::make_unique<StandInFactory>(self->audio, self->made, self->fingerprint, self->gather);
        });
        return n;
    }

    // `caller` places the call `id` to everyone in `members`.
    void place(Node &caller, const QString &id, const QStringList &members)
    {
        caller.replies["callStart"] = {QJsonObject{{"call", id},
                                                   {"ticket", ticketFor(id, members, Clock::instance().now())},
                                                   {"members", QJsonArray::fromStringList(members)}},
                                       200};
        caller.m->start(QStringLiteral("room-1"), QStringLiteral("Звонок"), false, int(members.size()));
        deliver();
    }

    // Hands on every message on the wire, including those the deliveries send.
    void deliver()
    {
        while (!wire.isEmpty()) {
            const auto [from, message] = wire.takeFirst();
            const auto type = message.value("type").toString();
            if (type == QLatin1String("call") && message.value("ring").toBool()) {
                const auto ticket = message.value("ticket").toString();
                const auto parsed = parseCallTicket(ticket);
                for (auto &n : nodes)
                    if (parsed && n.account != from && parsed->members.contains(n.account))
                        n.m->handleMessage({{"type", "ring"}, {"call", parsed->callID}, {"from", from}, {"ticket", ticket}});
            } else if (type == QLatin1String("signal")) {
                for (auto &n : nodes)
                    if (n.account == message.value("to").toString())
                        n.m->handleMessage({{"type", "signal"}, {"call", message.value("call")}, {"from", from},
                                            {"data", message.value("data")}});
            } else if (type == QLatin1String("hangup")) {
                for (auto &n : nodes)
                    if (n.account != from)
                        n.m->handleMessage({{"type", "hangup"}, {"call", message.value("call")}, {"from", from}});
            }
        }
    }

    // The payloads of one type that `from` sent, as (to account, data).
    QList<std::pair<QString, QJsonObject>> payloads(const QString &from, const QString &type) const
    {
        QList<std::pair<QString, QJsonObject>> out;
        for (const auto &[account, message] : sent) {
            const auto data = message.value("data").toObject();
            if (account == from && message.value("type") == QLatin1String("signal") && data.value("type") == type)
                out.append({message.value("to").toString(), data});
        }
        return out;
    }

    // Every connection of every engine reports the state.
    void allConnect()
    {
        for (auto &n : nodes)
            for (const auto &r : n.made)
                r->state(RtcIceState::Connected);
    }
};

} // namespace dunmar::calls::test
