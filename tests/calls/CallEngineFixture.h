#pragma once
// A headless engine of "alice" on device "dev-a", with a scripted back end
// and every sent message kept.
#include "calls/CallManager.h"
#include "calls/rtc/Rtc.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dunmar::calls::test {

inline QString ticketFor(const QString &call, const QStringList &members, const QDateTime &issued,
                         std::optional<QString> room = QStringLiteral("room-1"))
{
    QJsonObject head{{"c", call}, {"m", QJsonArray::fromStringList(members)},
                     {"e", double(issued.toMSecsSinceEpoch() + 10800LL * 1000)}};
    if (room)
        head["r"] = *room;
    const auto json = QJsonDocument(head).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig");
}

struct LogLines {
    QStringList lines;
    LogLines()
    {
        platform::setLogSink([this](const QString &l) { lines << l; });
    }
    ~LogLines() { platform::setLogSink({}); }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const auto &l : lines)
            n += l.startsWith(prefix);
        return n;
    }
};

struct Engine {
    QList<QJsonObject> sent;
    QList<std::pair<QString, QJsonObject>> requests;
    std::map<QString, CallManager::Reply> replies;
    QStringList blockedAccounts;
    std::unique_ptr<CallManager> m;

    QString nextCall = QStringLiteral("c1");

    explicit Engine(bool systemUI = false)
    {
        CallManager::Env env;
        env.account = [] { return std::optional<QString>(QStringLiteral("alice")); };
        env.send = [this](const QJsonObject &message) { sent << message; };
        env.connected = [] { return true; };
        env.systemUI = systemUI;
        env.device = QStringLiteral("dev-a");
        env.blocked = [this](const QString &account) { return blockedAccounts.contains(account); };
        env.request = [this](QString operation, QJsonObject body) -> QCoro::Task<CallManager::Reply> {
            requests.emplace_back(operation, body);
            co_return replies[operation];
        };
        m = std::make_unique<CallManager>(env, [](const CallAudio::Source &) { return std::unique_ptr<RtcFactory>(); });
    }
    CallPhase::Kind kind() const { return m->phase().kind; }
    QStringList sentTypes() const
    {
        QStringList out;
        for (const auto &s : sent) {
            auto t = s.value("type").toString();
            if (t == "signal")
                t += ":" + s.value("data").toObject().value("type").toString();
            out << t;
        }
        return out;
    }
    // An incoming ring through the channel.
    void ring(const QString &call, const QString &from, const QString &ticket, bool video = false)
    {
        m->handleMessage({{"type", "ring"}, {"call", call}, {"from", from}, {"ticket", ticket}, {"video", video}});
    }
    void signal(const QString &from, const QJsonObject &data)
    {
        m->handleMessage({{"type", "signal"}, {"call", m->callIDText()}, {"from", from}, {"data", data}});
    }
    void hangup(const QString &from)
    {
        m->handleMessage({{"type", "hangup"}, {"call", m->callIDText()}, {"from", from}});
    }
    // An outgoing call to bob that "callStart" placed as `nextCall`; `count` as the room tells.
    void placeToBob(QStringList members = {"alice", "bob"}, int count = 0)
    {
        replies["callStart"] = {QJsonObject{{"call", nextCall},
                                            {"ticket", "t1"},
                                            {"members", QJsonArray::fromStringList(members)}},
                                200};
        m->start("room-1", "Bob", false, count ? count : int(members.size()));
    }
};

} // namespace dunmar::calls::test
