// "callStart", "callJoin" and the relay of the calls listener's frames on
// the test back end, with real realtime clients on loopback.
#include "messenger/RealtimeTestSupport.h"

#include "calls/CallMessage.h"
#include "calls/CallRequests.h"
#include "calls/CallSignalPayload.h"
#include "calls/CallTicket.h"

namespace dunmar::test {
namespace {

using calls::CallMessage;
using calls::CallSignalPayload;

class CallBackend : public RealtimeFixture
{
protected:
    // Every frame a channel's listener hears.
    struct Heard {
        Realtime channel;
        QList<QJsonObject> frames;
        Heard() { channel.setListener(QStringLiteral("calls"), [this](const QJsonObject &f) { frames << f; }); }
    };

    // The frames heard before an end mark pushed after `account`'s frame
    // reached the relay; the mark itself left out.
    QList<QJsonObject> heardUpTo(Heard &heard, const QString &account)
    {
        relay->push(account, QJsonObject{{"type", "end"}});
        EXPECT_TRUE(pump([&] { return !heard.frames.isEmpty() && heard.frames.last().value("type") == QLatin1String("end"); }));
        QList<QJsonObject> out = std::exchange(heard.frames, {});
        if (!out.isEmpty())
            out.removeLast();
        return out;
    }

    void sent(Realtime &channel, const QString &account, const QJsonObject &frame)
    {
        const qsizetype before = relay->received.size();
        channel.send(frame);
        ASSERT_TRUE(pump([&] { return relay->received.size() > before; }));
        EXPECT_EQ(relay->received.last().account, account);
    }

    calls::CallStartReply start(DunmarCloud &client, const QString &inRoom, const QString &own)
    {
        const auto result = settle(client.call(QStringLiteral("callStart"), calls::callStartBody(inRoom, false)));
        return calls::readCallStartReply(result.reply, result.status, own);
    }
};

TEST_F(CallBackend, ARingingCallReachesTheOtherMemberAndTheyTalk)
{
    twoInARoom();
    Heard mine, theirs;
    mine.channel.start(cloud.get());
    theirs.channel.start(other->cloud.get());
    ASSERT_TRUE(opened(mine.channel, me));
    ASSERT_TRUE(opened(theirs.channel, peer));

    const qint64 nowMs = clock->now().toMSecsSinceEpoch();
    const auto placed = start(*cloud, room, me);
    ASSERT_FALSE(placed.error) << placed.error->toStdString();
    EXPECT_EQ(placed.members, (QStringList{me, peer}));
    EXPECT_TRUE(placed.ice.isEmpty());
    const auto ticket = calls::parseCallTicket(placed.ticket);
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->callID, placed.call);
    EXPECT_EQ(ticket->room, room);
    EXPECT_EQ(ticket->members, (QStringList{me, peer}));
    EXPECT_NEAR(ticket->expiryMs, double(nowMs + 10'800'000), 60'000.0);

    sent(mine.channel, me, CallMessage::announce(placed.ticket, true, false).toJson());
    const QList<QJsonObject> rung = heardUpTo(theirs, peer);
    ASSERT_EQ(rung.size(), 1);
    const auto ring = CallMessage::fromJson(rung[0], std::nullopt, "dev-b");
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->type, CallMessage::Type::Ring);
    EXPECT_EQ(ring->call, placed.call);
    EXPECT_EQ(ring->from, me);
    EXPECT_EQ(ring->ticket, placed.ticket);
    EXPECT_EQ(ring->video, false);
    EXPECT_TRUE(heardUpTo(mine, me).isEmpty()); // the caller is not rung

    // The callee joins by the ticket; its own announcement rings nobody.
    const auto joinedResult = settle(other->cloud->call(QStringLiteral("callJoin"), calls::callJoinBody(placed.ticket)));
    const auto joined = calls::readCallJoinReply(joinedResult.reply, joinedResult.status);
    ASSERT_FALSE(joined.error);
    EXPECT_EQ(joined.members, (QStringList{me, peer}));
    EXPECT_EQ(joined.room, room);
    EXPECT_TRUE(joined.ice.isEmpty());
    sent(theirs.channel, peer, CallMessage::announce(placed.ticket, false, false).toJson());
    EXPECT_TRUE(heardUpTo(mine, me).isEmpty());

    // A signal carries its sender.
    CallSignalPayload join = CallSignalPayload::of(CallSignalPayload::join);
    join.device = "dev-b";
    sent(theirs.channel, peer, CallMessage::signal(placed.call, me, join.toJson()).toJson());
    const QList<QJsonObject> signals = heardUpTo(mine, me);
    ASSERT_EQ(signals.size(), 1);
    const auto signal = CallMessage::fromJson(signals[0], placed.call, "dev-a");
    ASSERT_TRUE(signal);
    EXPECT_EQ(signal->from, peer);
    EXPECT_EQ(CallSignalPayload::fromJson(signal->data), join);

    // A forged "from" is replaced by the sending account.
    QJsonObject forged = CallMessage::signal(placed.call, me, join.toJson()).toJson();
    forged.insert("from", "someone-else");
    sent(theirs.channel, peer, forged);
    const QList<QJsonObject> relayed = heardUpTo(mine, me);
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0].value("from").toString(), peer);

    sent(mine.channel, me, CallMessage::hangup(placed.call).toJson());
    const QList<QJsonObject> ended = heardUpTo(theirs, peer);
    ASSERT_EQ(ended.size(), 1);
    const auto hangup = CallMessage::fromJson(ended[0], placed.call, "dev-b");
    ASSERT_TRUE(hangup);
    EXPECT_EQ(hangup->type, CallMessage::Type::Hangup);
    EXPECT_EQ(hangup->from, me);
    EXPECT_TRUE(heardUpTo(mine, me).isEmpty());
}

TEST_F(CallBackend, InAGroupASignalReachesOnlyItsToAndAHangupEveryOtherMember)
{
    twoInARoom();
    SecondClient third(backend, folder.path(), QStringLiteral("third"));
    settleWith(third.cloud->registerDevice(), [this] { clock->advance(100); });
    const QString thirdAccount = third.cloud->account().value_or(QString());
    ASSERT_FALSE(thirdAccount.isEmpty());
    const QString group = QStringLiteral("grp-one");
    backend.rooms.insert(group, QJsonObject{{"kind", "group"}, {"members", QJsonArray{me, peer, thirdAccount}}});

    Heard mine, theirs, thirds;
    mine.channel.start(cloud.get());
    theirs.channel.start(other->cloud.get());
    thirds.channel.start(third.cloud.get());
    ASSERT_TRUE(opened(mine.channel, me));
    ASSERT_TRUE(opened(theirs.channel, peer));
    ASSERT_TRUE(opened(thirds.channel, thirdAccount));

    const auto placed = start(*cloud, group, me);
    ASSERT_FALSE(placed.error);
    ASSERT_EQ(placed.members.size(), 3);
    EXPECT_EQ(placed.members.first(), me);

    // Only the caller's ring rings, and it rings both others.
    sent(theirs.channel, peer, CallMessage::announce(placed.ticket, true).toJson());
    EXPECT_TRUE(heardUpTo(mine, me).isEmpty());
    EXPECT_TRUE(heardUpTo(thirds, thirdAccount).isEmpty());
    sent(mine.channel, me, CallMessage::announce(placed.ticket, true, true).toJson());
    for (Heard *h : {&theirs, &thirds}) {
        const QList<QJsonObject> rung = heardUpTo(*h, h == &theirs ? peer : thirdAccount);
        ASSERT_EQ(rung.size(), 1);
        EXPECT_EQ(rung[0].value("type").toString(), "ring");
        EXPECT_EQ(rung[0].value("video"), QJsonValue(true));
    }

    CallSignalPayload offer = CallSignalPayload::description(CallSignalPayload::offer, "v=0", "dev-b");
    offer.device = "dev-a";
    sent(mine.channel, me, CallMessage::signal(placed.call, peer, offer.toJson()).toJson());
    EXPECT_EQ(heardUpTo(theirs, peer).size(), 1);
    EXPECT_TRUE(heardUpTo(thirds, thirdAccount).isEmpty());
    EXPECT_TRUE(heardUpTo(mine, me).isEmpty());

    sent(theirs.channel, peer, CallMessage::hangup(placed.call).toJson());
    for (Heard *h : {&mine, &thirds}) {
        const QList<QJsonObject> ended = heardUpTo(*h, h == &mine ? me : thirdAccount);
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended[0], (QJsonObject{{"type", "hangup"}, {"call", placed.call}, {"from", peer}}));
    }
    EXPECT_TRUE(heardUpTo(theirs, peer).isEmpty());
}

TEST_F(CallBackend, EveryDeviceOfAnAccountHearsAndEachKeepsWhatNamesIt)
{
    twoInARoom();
    auto secondDevice = makeClient(); // the same settings and keys: the same account
    settle(secondDevice->registerDevice());
    ASSERT_EQ(secondDevice->account(), me);
    Heard phone, desk, theirs;
    phone.channel.start(cloud.get());
    desk.channel.start(secondDevice.get());
    theirs.channel.start(other->cloud.get());
    const auto bothOpen = [&] { return phone.channel.isOpen() && desk.channel.isOpen() && relay->openSockets(me) == 2; };
    for (int i = 0; i < 120 && !bothOpen(); ++i) {
        waitFor(bothOpen, 200);
        clock->advance(1000);
    }
    ASSERT_TRUE(bothOpen()) << phone.channel.isOpen() << desk.channel.isOpen() << relay->openSockets(me)
                            << " passes " << relay->passes.size() << " admitted " << relay->admitted << " refused "
                            << relay->refused << " rtPass " << backend.count("rtPass");
    ASSERT_TRUE(opened(theirs.channel, peer));

    // The peer rings both devices of the account.
    const auto placed = start(*other->cloud, room, peer);
    ASSERT_FALSE(placed.error);
    sent(theirs.channel, peer, CallMessage::announce(placed.ticket, true, false).toJson());
    const QList<QJsonObject> heard = heardUpTo(phone, me);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].value("type").toString(), "ring");
    ASSERT_TRUE(pump([&] { return !desk.frames.isEmpty(); }));
    EXPECT_EQ(std::exchange(desk.frames, {})[0].value("type").toString(), "ring");

    // A signal to the account reaches both devices; only the one it names reads it.
    CallSignalPayload offer = CallSignalPayload::description(CallSignalPayload::offer, "v=0", "dev-desk");
    offer.device = "dev-b";
    sent(theirs.channel, peer, CallMessage::signal(placed.call, me, offer.toJson()).toJson());
    const QList<QJsonObject> atPhone = heardUpTo(phone, me);
    ASSERT_EQ(atPhone.size(), 1);
    ASSERT_TRUE(pump([&] { return !desk.frames.isEmpty(); }));
    const QList<QJsonObject> atDesk = std::exchange(desk.frames, {});
    EXPECT_FALSE(CallMessage::fromJson(atPhone[0], placed.call, "dev-phone"));
    const auto read = CallMessage::fromJson(atDesk[0], placed.call, "dev-desk");
    ASSERT_TRUE(read);
    EXPECT_EQ(CallSignalPayload::fromJson(read->data), offer);

    // "answered" to the own account reaches the other device, not the sender.
    CallSignalPayload answered = CallSignalPayload::of(CallSignalPayload::answered);
    answered.device = "dev-desk";
    sent(desk.channel, me, CallMessage::signal(placed.call, me, answered.toJson()).toJson());
    const QList<QJsonObject> told = heardUpTo(phone, me);
    ASSERT_EQ(told.size(), 1);
    const auto other = CallMessage::fromJson(told[0], placed.call, "dev-phone");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->from, me);
    EXPECT_EQ(CallSignalPayload::fromJson(other->data), answered);
    relay->push(me, QJsonObject{{"type", "end"}});
    ASSERT_TRUE(pump([&] { return !desk.frames.isEmpty(); }));
    const QList<QJsonObject> onlyTheMark{QJsonObject{{"type", "end"}}};
    EXPECT_EQ(desk.frames, onlyTheMark);
}

TEST_F(CallBackend, StartAndJoinOnlyForMembers)
{
    twoInARoom();
    SecondClient outsider(backend, folder.path(), QStringLiteral("outsider"));
    settleWith(outsider.cloud->registerDevice(), [this] { clock->advance(100); });
    const QString outsiderAccount = outsider.cloud->account().value_or(QString());

    // The generic call keeps no failure body, so the reason is the fallback.
    const auto notMine = start(*outsider.cloud, room, outsiderAccount);
    EXPECT_EQ(notMine.error, QStringLiteral("Звонок не начался"));
    EXPECT_EQ(backend.received.last().status, 404);
    EXPECT_TRUE(start(*cloud, QStringLiteral("dm-none"), me).error);

    const auto placed = start(*cloud, room, me);
    ASSERT_FALSE(placed.error);
    const auto foreign = settle(outsider.cloud->call(QStringLiteral("callJoin"), calls::callJoinBody(placed.ticket)));
    EXPECT_EQ(calls::readCallJoinReply(foreign.reply, foreign.status).error, QStringLiteral("Звонок уже завершён"));
    const auto unknown = settle(other->cloud->call(QStringLiteral("callJoin"), calls::callJoinBody(placed.ticket + "x")));
    EXPECT_TRUE(calls::readCallJoinReply(unknown.reply, unknown.status).error);
}

} // namespace
} // namespace dunmar::test
