// Answering, declining and hanging up, and the other side's answers, headless.
#include "CallEngineFixture.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using K = CallPhase::Kind;

QJsonObject payload(const QString &type, const QString &device = QStringLiteral("dev-x"))
{
    return {{"type", type}, {"device", device}};
}

// A ring "c7" from bob to alice, with carol too when a group.
void ringFromBob(Engine &e, bool group = false)
{
    QStringList members{"bob", "alice"};
    if (group)
        members << "carol";
    e.ring("c7", "bob", ticketFor("c7", members, Clock::instance().now()));
    ASSERT_EQ(e.kind(), K::Incoming);
}

TEST(CallAnswer, AcceptJoinsAndTellsTheOthers)
{
    ScopedVirtualClock clock;
    Engine e;
    ringFromBob(e);
    const auto ticket = *e.m->ticket();
    e.replies["callJoin"] = {QJsonObject{{"members", QJsonArray{"bob", "alice"}}, {"room", "room-2"}}, 200};
    e.m->accept();
    EXPECT_EQ(e.kind(), K::Connecting);
    ASSERT_EQ(e.requests.size(), 1u);
    EXPECT_EQ(e.requests[0].first, "callJoin");
    EXPECT_EQ(e.requests[0].second, (QJsonObject{{"ticket", ticket}}));
    EXPECT_EQ(e.m->room(), QString("room-2"));
    EXPECT_EQ(e.sent, (QList<QJsonObject>{
                          QJsonObject{{"type", "call"}, {"ticket", ticket}, {"ring", false}, {"video", false}},
                          QJsonObject{{"type", "signal"}, {"call", "c7"}, {"to", "alice"}, {"data", payload("answered", "dev-a")}},
                          QJsonObject{{"type", "signal"}, {"call", "c7"}, {"to", "bob"}, {"data", payload("join", "dev-a")}},
                      }));
    // The missed timer no longer runs; the connect timer gives up after 25 s.
    clock->advance(24999);
    EXPECT_EQ(e.kind(), K::Connecting);
    clock->advance(1);
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Не удалось соединиться"));
    EXPECT_EQ(e.sent.last(), (QJsonObject{{"type", "hangup"}, {"call", "c7"}}));
}

TEST(CallAnswer, RefusedJoinEndsTheCall)
{
    ScopedVirtualClock clock;
    Engine e;
    ringFromBob(e);
    e.replies["callJoin"] = {QJsonObject{}, 410};
    e.m->accept();
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Звонок уже завершён"));
    EXPECT_TRUE(e.sent.isEmpty());
}

TEST(CallAnswer, AcceptOutsideARingDoesNothing)
{
    ScopedVirtualClock clock;
    Engine e;
    e.m->accept();
    e.placeToBob();
    e.m->accept();
    EXPECT_EQ(e.kind(), K::Outgoing);
    EXPECT_EQ(e.requests.size(), 1u);
}

TEST(CallAnswer, DecliningARing)
{
    ScopedVirtualClock clock;
    Engine one;
    ringFromBob(one);
    one.m->hangUp();
    EXPECT_EQ(one.m->phase(), CallPhase::ended("Отклонён"));
    EXPECT_EQ(one.sent, (QList<QJsonObject>{QJsonObject{{"type", "hangup"}, {"call", "c7"}}}));

    Engine group;
    ringFromBob(group, true);
    group.m->hangUpIfInCall();
    EXPECT_EQ(group.sentTypes(), (QStringList{"signal:decline", "signal:dismiss"}));
    EXPECT_EQ(group.sent[0].value("to"), "bob");
    EXPECT_EQ(group.sent[1].value("to"), "alice");
    group.sent.clear();
    group.m->hangUpIfInCall();
    EXPECT_TRUE(group.sent.isEmpty());
}

TEST(CallAnswer, HangupFromTheOtherSide)
{
    struct Case {
        const char *name;
        bool incoming;
        CallPhase::Kind phase;
        QString from, reason;
    };
    const std::vector<Case> cases = {
        {"caller withdrew", true, K::Incoming, "bob", "Пропущенный звонок"},
        {"other device declined", true, K::Incoming, "alice", "Отклонён"},
        {"callee refused", false, K::Outgoing, "bob", "Отклонён"},
        {"hung up while connecting", false, K::Connecting, "bob", "Звонок завершён"},
        {"hung up while active", false, K::Active, "bob", "Звонок завершён"},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        Engine e;
        if (c.incoming)
            ringFromBob(e);
        else
            e.placeToBob();
        e.m->setPhase({c.phase, {}});
        e.hangup(c.from);
        EXPECT_EQ(e.m->phase(), CallPhase::ended(c.reason)) << c.name;
    }
}

TEST(CallAnswer, BusyAndDeclineFromTheCallees)
{
    struct Case {
        const char *name;
        QStringList members;
        QStringList refusals; // "<account>:<type>"
        std::optional<QString> reason;
    };
    const std::vector<Case> cases = {
        {"one-to-one busy", {"alice", "bob"}, {"bob:busy"}, QString("Занято")},
        {"one-to-one decline", {"alice", "bob"}, {"bob:decline"}, QString("Отклонён")},
        {"group, all busy", {"alice", "bob", "carol"}, {"bob:busy", "carol:busy"}, QString("Отклонён")},
        {"group, one declined", {"alice", "bob", "carol"}, {"bob:decline"}, std::nullopt},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        Engine e;
        e.placeToBob(c.members);
        e.sent.clear();
        for (const auto &r : c.refusals)
            e.signal(r.section(':', 0, 0), payload(r.section(':', 1)));
        if (c.reason) {
            EXPECT_EQ(e.m->phase(), CallPhase::ended(*c.reason)) << c.name;
            EXPECT_EQ(e.sentTypes(), QStringList{"hangup"}) << c.name;
        } else {
            EXPECT_EQ(e.kind(), K::Outgoing) << c.name;
        }
    }
}

TEST(CallAnswer, AnotherDeviceOfTheUserAnswers)
{
    struct Case {
        QString type, device, reason;
    };
    const std::vector<Case> cases = {
        {"answered", "dev-b", "Принят на другом устройстве"},
        {"dismiss", "dev-b", "Отклонён"},
        {"answered", "dev-a", ""},
        {"dismiss", "dev-a", ""},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        Engine e;
        ringFromBob(e);
        e.signal("alice", payload(c.type, c.device));
        if (c.reason.isEmpty())
            EXPECT_EQ(e.kind(), K::Incoming) << qPrintable(c.type);
        else
            EXPECT_EQ(e.m->phase(), CallPhase::ended(c.reason)) << qPrintable(c.type);
    }
}

TEST(CallAnswer, OnlyMembersActOnSignalsAndHangups)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    ringFromBob(e);
    e.signal("mallory", payload("dismiss"));
    e.hangup("mallory");
    e.signal("alice", payload("leave", "dev-b"));
    EXPECT_EQ(e.kind(), K::Incoming);
    EXPECT_EQ(log.count("звонок: сигнал"), 2);
    EXPECT_EQ(log.count("звонок: отбой"), 1);

    Engine out;
    out.placeToBob();
    log.lines.clear();
    out.signal("mallory", payload("busy"));
    out.hangup("mallory");
    EXPECT_EQ(out.kind(), K::Outgoing);
    EXPECT_EQ(log.lines.size(), 2);
}

TEST(CallAnswer, HangingUpAGroupCallWithTwoConnectedPeersLeaves)
{
    for (int connected : {1, 2}) {
        ScopedVirtualClock clock;
        Engine e;
        e.placeToBob({"alice", "bob", "carol"});
        e.m->setPhase({K::Active, {}});
        for (const auto &[account, device] : {std::pair{"bob", "dev-b"}, std::pair{"carol", "dev-c"}}) {
            auto *peer = new CallPeer(account, device, account);
            peer->setConnected(e.m->peers().size() < connected);
            e.m->addPeer(peer);
        }
        e.sent.clear();
        e.m->hangUp();
        EXPECT_EQ(e.m->phase(), CallPhase::ended("Звонок завершён"));
        if (connected == 2)
            EXPECT_EQ(e.sentTypes(), (QStringList{"signal:leave", "signal:leave"}));
        else
            EXPECT_EQ(e.sentTypes(), QStringList{"hangup"});
    }
}

TEST(CallAnswer, LastPeerLeavingEndsTheCall)
{
    ScopedVirtualClock clock;
    Engine e;
    e.placeToBob({"alice", "bob", "carol"});
    e.m->setPhase({K::Active, {}});
    e.m->addPeer(new CallPeer("bob", "dev-b", "Bob"));
    e.m->addPeer(new CallPeer("carol", "dev-c", "Carol"));
    e.signal("bob", payload("leave"));
    EXPECT_EQ(e.kind(), K::Active);
    EXPECT_EQ(e.m->peers().size(), 1);
    e.signal("carol", payload("leave"));
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Звонок завершён"));
}

TEST(CallAnswer, PeerMediaAndRecordingFlags)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e;
    e.placeToBob();
    e.m->setPhase({K::Active, {}});
    auto *bob = new CallPeer("bob", "dev-b", "Борис");
    e.m->addPeer(bob);
    e.signal("bob", {{"type", "media"}, {"device", "dev-b"}, {"video", true}, {"muted", true}, {"screen", false}});
    EXPECT_TRUE(bob->videoOn());
    EXPECT_TRUE(bob->muted());
    EXPECT_FALSE(bob->screen());
    e.signal("bob", {{"type", "recording"}, {"device", "dev-b"}, {"on", true}});
    e.signal("bob", {{"type", "recording"}, {"device", "dev-b"}, {"on", true}});
    EXPECT_TRUE(bob->recording());
    EXPECT_EQ(log.count("звонок: Борис записывает звонок для разбора"), 1);
    e.signal("bob", {{"type", "recording"}, {"device", "dev-b"}, {"on", "yes"}});
    EXPECT_FALSE(bob->recording());
}

} // namespace
} // namespace dunmar::calls
