// Negotiation, peer connections and their health, and the microphone, with
// headless engines on the WebRTC stand-in.
#include "CallMeshFixture.h"

#include "calls/CallSecurityCode.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using dunmar::test::Mutator;
using dunmar::test::ReachCount;
using K = CallPhase::Kind;

// alice calls bob; both connected.
struct Pair {
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    QDateTime placedAt = Clock::instance().now();

    Pair()
    {
        net.place(a, "c1", {"alice", "bob"});
        b.m->accept();
        net.deliver();
    }
    void connect()
    {
        net.allConnect();
        net.deliver();
    }
};

TEST(CallNegotiation, ThreeEnginesMeshWhereTheSmallerAccountOffers)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    Node &c = net.add("carol", "dev-c");
    net.place(a, "g1", {"alice", "bob", "carol"});
    EXPECT_EQ(b.kind(), K::Incoming);
    EXPECT_EQ(c.kind(), K::Incoming);

    b.m->accept();
    net.deliver();
    EXPECT_EQ(a.kind(), K::Connecting);
    EXPECT_EQ(c.kind(), K::Incoming); // bob's join finds carol still ringing
    c.m->accept();
    net.deliver();

    // Who offers to whom: alice to both, bob to carol, carol to nobody.
    const auto offerers = [](const Node &n) {
        QStringList out;
        for (auto *p : n.m->peers())
            out << p->account() + (p->offerer ? ":offers" : ":answers");
        return out;
    };
    EXPECT_EQ(offerers(a), (QStringList{"bob:offers", "carol:offers"}));
    EXPECT_EQ(offerers(b), (QStringList{"alice:answers", "carol:offers"}));
    EXPECT_EQ(offerers(c), (QStringList{"alice:answers", "bob:answers"}));
    EXPECT_EQ(a.offers(), 2);
    EXPECT_EQ(b.offers(), 1);
    EXPECT_EQ(c.offers(), 0);
    EXPECT_EQ(net.payloads("alice", "offer").size(), 2);
    EXPECT_EQ(net.payloads("bob", "offer").size(), 1);
    EXPECT_EQ(net.payloads("carol", "answer").size(), 2);
    // Bob answered alice's join by no join of his own (alice offers), and
    // carol's by none either (bob offers): his only joins are those of answering.
    for (const auto &[to, data] : net.payloads("bob", "join"))
        EXPECT_FALSE(data.contains("to")) << qPrintable(to);

    // Every pair described both ways, each with the call's audio track.
    for (const Node *n : {&a, &b, &c}) {
        ASSERT_EQ(n->made.size(), 2u) << qPrintable(n->account);
        for (const auto &r : n->made) {
            EXPECT_TRUE(r->local && r->remote) << qPrintable(n->account);
            EXPECT_EQ(r->tracks, (QStringList{"a0", "v0"}));
            EXPECT_EQ(r->signaling, RtcSignalingState::Stable);
        }
    }
    // Each pair holds one code, the same on both sides; the group shows none.
    const auto fp = [](const Node &n) { return *sdpFingerprint(n.fingerprint); };
    EXPECT_EQ(a.peer("bob")->code(), callSecurityCode(fp(a), fp(b)));
    EXPECT_EQ(b.peer("alice")->code(), a.peer("bob")->code());
    EXPECT_EQ(c.peer("bob")->code(), b.peer("carol")->code());
    EXPECT_NE(a.peer("bob")->code(), a.peer("carol")->code());
    EXPECT_EQ(a.m->securityCode(), std::nullopt);

    net.allConnect();
    for (const Node *n : {&a, &b, &c}) {
        EXPECT_EQ(n->kind(), K::Active) << qPrintable(n->account);
        EXPECT_EQ(n->m->connectedPeers().size(), 2);
    }
}

TEST(CallNegotiation, JoinsBeforeTheMediaWaitAndGoInOrder)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &b = net.add("bob", "dev-b");
    b.joinDelayMs = 100;
    b.m->handleMessage({{"type", "ring"}, {"call", "g2"}, {"from", "alice"},
                        {"ticket", ticketFor("g2", {"alice", "bob", "carol"}, clock->now())}});
    // A join while ringing does nothing.
    b.m->handleMessage({{"type", "signal"}, {"call", "g2"}, {"from", "carol"}, {"data", QJsonObject{{"type", "join"}, {"device", "dev-c"}}}});
    b.m->accept();
    ASSERT_EQ(b.kind(), K::Connecting);
    const auto join = [&](const QString &from, const QString &device) {
        b.m->handleMessage({{"type", "signal"}, {"call", "g2"}, {"from", from}, {"data", QJsonObject{{"type", "join"}, {"device", device}}}});
    };
    join("carol", "dev-c");
    join("alice", "");      // no device: nothing
    join("alice", "dev-a");
    EXPECT_TRUE(b.m->peers().isEmpty());
    using Join = std::pair<QString, QString>;
    EXPECT_EQ(b.m->pendingJoins(), (QList<Join>{{"carol", "dev-c"}, {"alice", "dev-a"}}));
    EXPECT_TRUE(net.sent.isEmpty());

    clock->advance(100); // "callJoin" answers: the media exist
    ASSERT_TRUE(dunmar::test::waitFor([&] { return b.m->pendingJoins().isEmpty(); }));
    ASSERT_EQ(b.m->peers().size(), 1);
    EXPECT_EQ(b.m->peers()[0]->account(), "carol");
    EXPECT_TRUE(b.m->peers()[0]->offerer);
    // First the held joins in order: an offer to carol, a join back to alice's device.
    ASSERT_GE(net.sent.size(), 2);
    const auto first = net.sent[0].second, second = net.sent[1].second;
    EXPECT_EQ(first.value("to"), "carol");
    EXPECT_EQ(first.value("data").toObject().value("type"), "offer");
    EXPECT_EQ(first.value("data").toObject().value("to"), "dev-c");
    EXPECT_EQ(second, (QJsonObject{{"type", "signal"}, {"call", "g2"}, {"to", "alice"},
                                   {"data", QJsonObject{{"type", "join"}, {"device", "dev-b"}, {"to", "dev-a"}}}}));
    // A repeated join of the same device is not answered again.
    const auto before = net.payloads("bob", "join").size();
    join("alice", "dev-a");
    EXPECT_EQ(net.payloads("bob", "join").size(), before);
}

TEST(CallNegotiation, AnAccountAnsweringOnAnotherDeviceReplacesItsPeer)
{
    Pair p;
    auto *old = p.a.peer("bob");
    ASSERT_TRUE(old);
    auto *oldRecord = p.a.to("bob");
    p.a.m->handleMessage({{"type", "signal"}, {"call", "c1"}, {"from", "bob"}, {"data", QJsonObject{{"type", "join"}, {"device", "dev-b2"}}}});
    ASSERT_EQ(p.a.m->peers().size(), 1);
    EXPECT_EQ(p.a.m->peers()[0]->device(), "dev-b2");
    EXPECT_TRUE(oldRecord->closed);
    // An answer from the old device, or a second one, changes nothing.
    p.a.m->handleMessage({{"type", "signal"}, {"call", "c1"}, {"from", "bob"},
                          {"data", QJsonObject{{"type", "answer"}, {"device", "dev-b"}, {"sdp", "v=0"}}}});
    EXPECT_FALSE(p.a.to("bob")->remote);
}

TEST(CallNegotiation, CandidatesWaitForTheirDescriptions)
{
    Pair p;
    auto *toBob = p.a.to("bob");
    // Described: a new local candidate goes out at once, with this device's id.
    toBob->candidate("candidate:1 1 udp 1 127.0.0.1 5000 typ host", 0, "0");
    const auto ice = p.net.payloads("alice", "ice");
    ASSERT_EQ(ice.size(), 1);
    EXPECT_EQ(ice[0].second, (QJsonObject{{"type", "ice"}, {"device", "dev-a"}, {"to", "dev-b"},
                                          {"candidate", "candidate:1 1 udp 1 127.0.0.1 5000 typ host"},
                                          {"index", 0}, {"mid", "0"}}));
    p.net.deliver();
    EXPECT_EQ(p.b.to("alice")->added.size(), 1u);
    // One for another device of bob's account is not taken.
    p.b.m->handleMessage({{"type", "signal"}, {"call", "c1"}, {"from", "alice"},
                          {"data", QJsonObject{{"type", "ice"}, {"device", "dev-a2"}, {"candidate", "candidate:2"}}}});
    EXPECT_EQ(p.b.to("alice")->added.size(), 1u);
}

TEST(CallNegotiation, CandidatesFoundBeforeTheOfferWentOutFollowIt)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    a.gather = {"candidate:1 1 udp 9 127.0.0.1 5001 typ host", "candidate:2 1 udp 8 127.0.0.1 5002 typ host"};
    net.place(a, "c1", {"alice", "bob"});
    b.m->accept();
    net.deliver();
    QStringList order;
    for (const auto &[from, message] : net.sent) {
        const auto data = message.value("data").toObject();
        if (from == "alice" && message.value("type") == "signal")
            order << data.value("type").toString() + " " + data.value("candidate").toString();
    }
    EXPECT_EQ(order.mid(0, 3), (QStringList{"offer ", "ice candidate:1 1 udp 9 127.0.0.1 5001 typ host",
                                            "ice candidate:2 1 udp 8 127.0.0.1 5002 typ host"}));
    const auto ice = net.payloads("alice", "ice");
    ASSERT_EQ(ice.size(), 2);
    EXPECT_EQ(ice[0].second.value("device"), "dev-a");
    EXPECT_EQ(ice[0].second.value("to"), "dev-b");
    // Bob has the offer by then, so both are added at once, in order.
    ASSERT_EQ(b.to("alice")->added.size(), 2u);
    EXPECT_EQ(b.to("alice")->added[0].candidate, "candidate:1 1 udp 9 127.0.0.1 5001 typ host");
    EXPECT_EQ(b.to("alice")->added[1].mlineIndex, 0);
}

TEST(CallNegotiation, TheFirstConnectionMakesTheCallActive)
{
    Pair p;
    EXPECT_EQ(p.a.kind(), K::Connecting);
    p.clock->advance(5000);
    p.a.to("bob")->state(RtcIceState::Checking);
    EXPECT_EQ(p.a.kind(), K::Connecting);
    p.a.to("bob")->state(RtcIceState::Completed);
    EXPECT_EQ(p.a.kind(), K::Active);
    EXPECT_EQ(p.a.m->startedAt(), p.placedAt.addMSecs(5000));
    EXPECT_TRUE(p.a.peer("bob")->connected());
    EXPECT_EQ(p.b.kind(), K::Connecting);
    p.b.to("alice")->state(RtcIceState::Connected);
    EXPECT_EQ(p.b.kind(), K::Active);
    // Neither the caller's ring timer nor the answering side's connect timer ends it.
    p.clock->advance(CallManager::ringMs);
    EXPECT_EQ(p.a.kind(), K::Active);
    EXPECT_EQ(p.b.kind(), K::Active);
    EXPECT_TRUE(p.a.m->securityCode());
    EXPECT_EQ(p.b.m->securityCode(), p.a.m->securityCode());
}

TEST(CallNegotiation, ADisconnectionRestartsAfterThreeSecondsFromTheOfferingSide)
{
    Pair p;
    p.connect();
    auto *toBob = p.a.to("bob");
    const int offers = toBob->offers;
    toBob->state(RtcIceState::Disconnected);
    EXPECT_TRUE(p.a.peer("bob")->reconnecting());
    EXPECT_TRUE(p.a.m->reconnecting());
    p.clock->advance(2999);
    EXPECT_EQ(toBob->offers, offers);
    p.clock->advance(1);
    EXPECT_EQ(toBob->offers, offers + 1);
    EXPECT_EQ(toBob->restarts, 1);
    p.net.deliver();
    // The restart offer reaches bob's existing peer and is answered.
    EXPECT_EQ(p.b.made.size(), 1u);
    EXPECT_EQ(p.net.payloads("bob", "answer").size(), 2);
    toBob->state(RtcIceState::Connected);
    EXPECT_FALSE(p.a.peer("bob")->reconnecting());
    EXPECT_FALSE(p.a.peer("bob")->lostAt);
    EXPECT_FALSE(p.a.m->reconnecting());
}

TEST(CallNegotiation, TheAnsweringSideAsksForARestart)
{
    Pair p;
    p.connect();
    auto *toAlice = p.b.to("alice");
    // Back within three seconds: nothing is asked.
    toAlice->state(RtcIceState::Disconnected);
    p.clock->advance(2000);
    toAlice->state(RtcIceState::Connected);
    p.clock->advance(2000);
    EXPECT_TRUE(p.net.payloads("bob", "restart").isEmpty());
    // Failed: asked at once; alice offers anew.
    const int offers = p.a.to("bob")->offers;
    toAlice->state(RtcIceState::Failed);
    const auto restart = p.net.payloads("bob", "restart");
    ASSERT_EQ(restart.size(), 1);
    EXPECT_EQ(restart[0].second, (QJsonObject{{"type", "restart"}, {"device", "dev-b"}, {"to", "dev-a"}}));
    p.net.deliver();
    EXPECT_EQ(p.a.to("bob")->offers, offers + 1);
    // Alice ignores a restart from bob only when she does not offer: bob
    // ignores hers.
    p.b.m->handleMessage({{"type", "signal"}, {"call", "c1"}, {"from", "alice"},
                          {"data", QJsonObject{{"type", "restart"}, {"device", "dev-a"}}}});
    EXPECT_EQ(p.b.offers(), 0);
}

TEST(CallNegotiation, APeerLostForThirtySecondsIsDroppedAndTheCallEnds)
{
    Pair p; // the watchdog checks every 2 s from the peer's creation at 0
    p.connect();
    p.clock->advance(5000);
    p.b.to("alice")->state(RtcIceState::Disconnected); // lost at 5 s; bob waits for alice's restart
    // Checks at 34 s (29 s lost) keep it, at 36 s (31 s lost) drop it.
    p.clock->advance(28999);
    EXPECT_EQ(p.b.m->peers().size(), 1);
    EXPECT_EQ(p.b.kind(), K::Active);
    p.net.wire.clear();
    p.clock->advance(2001);
    EXPECT_TRUE(p.b.m->peers().isEmpty());
    EXPECT_EQ(p.b.m->phase(), CallPhase::ended("Связь потеряна"));
    EXPECT_EQ(p.net.wire.last().second, (QJsonObject{{"type", "hangup"}, {"call", "c1"}}));
}

TEST(CallNegotiation, AnEngineGoneRightAfterAHangUpTakesItsConnectionsAlong)
{
    Pair p;
    p.connect();
    p.a.m->hangUp();
    ASSERT_TRUE(p.a.m->peers().isEmpty());
    ASSERT_FALSE(p.a.made.empty());
    p.a.m.reset(); // before any deferred deletion could run
    for (const auto &record : p.a.made)
        EXPECT_EQ(record.use_count(), 1) << "a connection outlived its engine and factory";
}

TEST(CallNegotiation, APeerThatNeverConnectsIsDroppedWithoutEndingAConnectingCall)
{
    Pair p;
    p.clock->advance(31999);
    EXPECT_EQ(p.a.m->peers().size(), 1);
    p.clock->advance(1); // 32 s: the first check over 30 s
    EXPECT_TRUE(p.a.m->peers().isEmpty());
    EXPECT_EQ(p.a.kind(), K::Connecting);
    EXPECT_TRUE(p.a.made[0]->closed);
}

TEST(CallNegotiation, MutingSilencesTheTrackAndTellsThePeer)
{
    Pair p;
    p.connect();
    p.a.m->setMuted(true);
    EXPECT_TRUE(p.a.m->muted());
    EXPECT_FALSE(p.a.to("bob")->audioEnabled);
    const auto media = p.net.payloads("alice", "media");
    ASSERT_FALSE(media.isEmpty());
    EXPECT_EQ(media.last().second, (QJsonObject{{"type", "media"}, {"device", "dev-a"}, {"to", "dev-b"},
                                                {"video", false}, {"muted", true}, {"screen", false}}));
    EXPECT_FALSE(p.b.peer("alice")->muted());
    p.net.deliver();
    EXPECT_TRUE(p.b.peer("alice")->muted());

    p.a.m->setMuted(false);
    p.net.deliver();
    EXPECT_TRUE(p.a.to("bob")->audioEnabled);
    EXPECT_FALSE(p.b.peer("alice")->muted());
}

TEST(CallNegotiation, APeerMadeWhileMutedStartsSilent)
{
    ScopedVirtualClock clock;
    Mesh net;
    Node &a = net.add("alice", "dev-a");
    Node &b = net.add("bob", "dev-b");
    net.place(a, "c1", {"alice", "bob"});
    a.m->setMuted(true);
    b.m->accept();
    net.deliver();
    ASSERT_TRUE(a.to("bob"));
    EXPECT_FALSE(a.to("bob")->audioEnabled);
    EXPECT_TRUE(b.peer("alice")->muted()); // told after the negotiation
}

// No code from a description that states no fingerprint or an empty one.
TEST(CallNegotiation, ACodeOnlyFromTwoRealFingerprints)
{
    const struct {
        const char *name;
        QString alice;
        bool code;
    } cases[] = {
        {"stated", "a=fingerprint:sha-256 AB:CD\r\n", true},
        {"lower case and blanks", "a=fingerprint:  sha-256 ab:cd \t\r\n", true},
        {"absent", "", false},
        {"empty", "a=fingerprint:\r\n", false},
        {"blank", "a=fingerprint: \t\r\n", false},
    };
    for (const auto &c : cases) {
        ScopedVirtualClock clock;
        Mesh net;
        Node &a = net.add("alice", "dev-a", c.alice);
        Node &b = net.add("bob", "dev-b", "a=fingerprint:sha-256 EF:01\r\n");
        net.place(a, "c1", {"alice", "bob"});
        b.m->accept();
        net.deliver();
        net.allConnect();
        ASSERT_EQ(a.kind(), K::Active) << c.name;
        EXPECT_EQ(a.m->securityCode().has_value(), c.code) << c.name;
        EXPECT_EQ(b.m->securityCode(), a.m->securityCode()) << c.name;
        if (c.code)
            EXPECT_EQ(a.m->securityCode(), callSecurityCode("SHA-256 AB:CD", "SHA-256 EF:01")) << c.name;
    }
}

TEST(CallNegotiation, WithoutTheLibraryNoPeerIsMadeAndTheCallTimesOut)
{
    ScopedVirtualClock clock;
    LogLines log;
    Engine e; // its factory maker gives none
    e.replies["callJoin"] = {QJsonObject{}, 200};
    e.ring("c7", "bob", ticketFor("c7", {"bob", "alice"}, clock->now()));
    e.m->accept();
    e.signal("bob", {{"type", "offer"}, {"device", "dev-b"}, {"sdp", "v=0"}});
    e.signal("bob", {{"type", "join"}, {"device", "dev-b"}});
    EXPECT_TRUE(e.m->peers().isEmpty());
    EXPECT_EQ(log.count("звонок: WebRTC недоступен"), 1);
    clock->advance(CallManager::connectMs);
    EXPECT_EQ(e.m->phase(), CallPhase::ended("Не удалось соединиться"));
}

// Seeded damage to the signal payloads of a live call: whatever comes, the
// call stays active with bob's one peer, and only well-formed negotiation
// reaches the connection.
TEST(CallNegotiation, RandomSignalPayloadsLeaveTheCallStanding)
{
    Pair p;
    p.connect();
    p.net.wire.clear();
    const QList<QJsonObject> valid{
        {{"type", "offer"}, {"device", "dev-b"}, {"to", "dev-a"}, {"sdp", "v=0\r\na=fingerprint:sha-256 AA\r\n"}},
        {{"type", "answer"}, {"device", "dev-b"}, {"to", "dev-a"}, {"sdp", "v=0\r\n"}},
        {{"type", "ice"}, {"device", "dev-b"}, {"to", "dev-a"}, {"candidate", "candidate:1"}, {"index", 0}, {"mid", "0"}},
        {{"type", "restart"}, {"device", "dev-b"}, {"to", "dev-a"}},
        {{"type", "media"}, {"device", "dev-b"}, {"to", "dev-a"}, {"video", false}, {"muted", true}, {"screen", false}},
        {{"type", "join"}, {"device", "dev-b"}},
    };
    Mutator mutator(2026122107);
    ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        const QJsonObject data = mutator.mutate(valid[mutator.below(int(valid.size()))], 2).toObject();
        auto *record = p.a.to("bob");
        ASSERT_TRUE(record) << i;
        // Candidates taken: added to the connection, or held for its remote description.
        const auto taken = [&] { return p.a.to("bob")->added.size() + p.a.peer("bob")->pendingIce.size(); };
        const auto before = taken();
        const auto sdp = [](const StandInRecord *r) { return r->remote ? r->remote->sdp : QString(); };
        const auto remote = sdp(record);
        const auto payload = CallSignalPayload::fromJson(data);
        p.a.m->handleSignal(data, "bob");
        p.net.wire.clear();
        ASSERT_EQ(p.a.m->peers().size(), 1) << i;
        EXPECT_EQ(p.a.kind(), K::Active) << i;
        auto *now = p.a.to("bob");
        const bool sameDevice = payload && payload->device == "dev-b";
        // Only a well-formed candidate from bob's device was taken; only an
        // offer or a join from another device replaced the peer.
        if (now == record) {
            const bool candidate = payload && payload->type == "ice" && sameDevice;
            EXPECT_EQ(taken(), before + (candidate ? 1 : 0)) << i;
            if (!(payload && (payload->type == "offer" || payload->type == "answer")))
                EXPECT_EQ(sdp(now), remote) << i;
        } else {
            EXPECT_TRUE(payload && (payload->type == "offer" || payload->type == "join") && !sameDevice) << i;
        }
        reach.count(payload.has_value() && !payload->type.isEmpty() && sameDevice);
        // Keep the pair as it was for the next input.
        if (now != record || p.a.m->peers()[0]->device() != "dev-b") {
            p.a.m->handleMessage({{"type", "signal"}, {"call", "c1"}, {"from", "bob"},
                                  {"data", QJsonObject{{"type", "join"}, {"device", "dev-b"}}}});
            p.net.wire.clear();
            p.a.to("bob")->state(RtcIceState::Connected);
        }
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_TRUE(reach.atLeast(20)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar::calls
