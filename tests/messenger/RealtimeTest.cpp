// The realtime channel against the test back end's TLS WebSocket server.
#include "RealtimeTestSupport.h"

#include "platform/Log.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrlQuery>

namespace dunmar::test {
namespace {

const QString kType = QStringLiteral("type");

QJsonObject frameOf(const QString &type, const QString &room)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("room"), room}};
}

// The diagnostics lines and Qt's own messages written while it lives.
class CapturedLines
{
public:
    CapturedLines()
    {
        platform::setLogSink([this](const QString &line) { log << line; });
        current = this;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { current->qt << message; });
    }
    ~CapturedLines()
    {
        qInstallMessageHandler(m_previous);
        platform::setLogSink({});
        current = nullptr;
    }
    QStringList log, qt;

private:
    static inline CapturedLines *current = nullptr;
    QtMessageHandler m_previous;
};

class RealtimeChannel : public RealtimeFixture
{
};

TEST_F(RealtimeChannel, ConnectsWithItsPassAndHearsTheRoomsEvents)
{
    twoInARoom();
    Realtime mine, theirs;
    QStringList seen;
    theirs.setSenderSeen([&](const QString &account) { seen << account; });
    QList<QJsonObject> atPeer, atMe;
    theirs.setListener(QStringLiteral("chat-") + room, [&](const QJsonObject &f) { atPeer << f; });
    mine.setListener(QStringLiteral("chat-") + room, [&](const QJsonObject &f) { atMe << f; });
    mine.start(cloud.get());
    theirs.start(other->cloud.get());
    ASSERT_TRUE(opened(mine, me));
    ASSERT_TRUE(opened(theirs, peer));
    EXPECT_TRUE(mine.connected());
    EXPECT_EQ(relay->admitted, 2);
    EXPECT_EQ(relay->refused, 0);

    const auto sent = settle(cloud->chatSend(room, QStringLiteral("Привет")));
    ASSERT_TRUE(sent);
    ASSERT_TRUE(settle(cloud->chatReact(room, sent->id, QStringLiteral("👍"))));
    ASSERT_TRUE(settle(cloud->chatDelete(room, sent->id)));
    ASSERT_TRUE(pump([&] { return atPeer.size() == 3; }));
    EXPECT_EQ(atPeer[0], (QJsonObject{{kType, "chat"}, {"room", room}, {"from", me}}));
    EXPECT_EQ(atPeer[1], (QJsonObject{{kType, "chatReact"}, {"room", room}, {"id", sent->id},
                                      {"reactions", QJsonObject{{me, "👍"}}}}));
    EXPECT_EQ(atPeer[2], (QJsonObject{{kType, "chatDelete"}, {"room", room}, {"id", sent->id}}));
    EXPECT_EQ(seen, QStringList{me});

    // The sender hears none of its own events: the first frame it gets is the peer's typing.
    theirs.sendTyping(room, {me});
    ASSERT_TRUE(pump([&] { return !atMe.isEmpty(); }));
    EXPECT_EQ(atMe[0].value(kType).toString(), QStringLiteral("typing"));
    EXPECT_EQ(atMe[0].value("from").toString(), peer);
}

TEST_F(RealtimeChannel, StartingAgainOnlyReplacesTheClient)
{
    twoInARoom();
    Realtime channel;
    channel.start(cloud.get());
    channel.start(other->cloud.get()); // before the loop took its first look
    ASSERT_TRUE(opened(channel, peer));
    EXPECT_EQ(relay->passes.size(), 1);
    EXPECT_EQ(relay->openSockets(me), 0);
}

TEST_F(RealtimeChannel, TypingMarksLastFiveSecondsOfVirtualTime)
{
    twoInARoom();
    Realtime mine, theirs;
    QSignalSpy changed(&mine, &Realtime::typingChanged);
    QList<QJsonObject> frames;
    mine.setListener(QStringLiteral("chat-home"), [&](const QJsonObject &f) { frames << f; });
    mine.start(cloud.get());
    theirs.start(other->cloud.get());
    ASSERT_TRUE(opened(mine, me));
    ASSERT_TRUE(opened(theirs, peer));

    theirs.sendTyping(room, {me});
    ASSERT_TRUE(pump([&] { return !frames.isEmpty(); }));
    EXPECT_EQ(frames[0], (QJsonObject{{kType, "typing"}, {"room", room}, {"to", me}, {"from", peer}}));
    EXPECT_TRUE(mine.isTyping(room));
    EXPECT_FALSE(mine.isTyping(QStringLiteral("dm-other")));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), room);

    clock->advance(4999);
    EXPECT_TRUE(mine.isTyping(room));
    clock->advance(1);
    EXPECT_FALSE(mine.isTyping(room));
    EXPECT_EQ(changed.size(), 2); // the mark's end is told too
}

TEST_F(RealtimeChannel, TypingGoesOncePerRecipientAtMostEveryThreeSeconds)
{
    twoInARoom();
    // Two more members, so one typing frame goes to each of three.
    QJsonArray members{me, peer};
    QStringList to{peer};
    for (const QString &name : {QStringLiteral("third"), QStringLiteral("fourth")}) {
        SecondClient extra(backend, folder.path(), name);
        settleWith(extra.cloud->registerDevice(), [this] { clock->advance(100); });
        members.append(*extra.cloud->account());
        to << *extra.cloud->account();
    }
    backend.rooms[room].insert(QStringLiteral("members"), members);

    Realtime channel;
    // Not connected: nothing goes, and the room's last time stays unset.
    channel.sendTyping(room, to);
    channel.start(cloud.get());
    ASSERT_TRUE(opened(channel, me));

    // A probe after each step shows that everything sent before it arrived.
    int probes = 0;
    auto typingFrames = [&] {
        channel.send(QJsonObject{{kType, "probe"}});
        ++probes;
        EXPECT_TRUE(pump([&] {
            return std::count_if(relay->received.begin(), relay->received.end(), [](const RealtimeRelay::Received &r) {
                       return r.frame.value(kType).toString() == QLatin1String("probe");
                   }) == probes;
        }));
        QList<QJsonObject> typing;
        for (const auto &r : relay->received)
            if (r.frame.value(kType).toString() == QLatin1String("typing"))
                typing << r.frame;
        return typing;
    };

    channel.sendTyping(room, to);
    auto typing = typingFrames();
    ASSERT_EQ(typing.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(typing[i], (QJsonObject{{kType, "typing"}, {"room", room}, {"to", to[i]}}));

    clock->advance(3000); // exactly 3 s is still too soon
    channel.sendTyping(room, to);
    EXPECT_EQ(typingFrames().size(), 3);
    channel.sendTyping(QStringLiteral("dm-two"), {peer}); // another room has its own time
    EXPECT_EQ(typingFrames().size(), 4);
    clock->advance(1);
    channel.sendTyping(room, to);
    EXPECT_EQ(typingFrames().size(), 7);
}

TEST_F(RealtimeChannel, ListenersByName)
{
    twoInARoom();
    Realtime channel;
    QStringList calls;
    channel.setListener(QStringLiteral("calls"), [&](const QJsonObject &f) { calls << QStringLiteral("calls:") + f.value(kType).toString(); });
    channel.setListener(QStringLiteral("chat-home"), [&](const QJsonObject &) { calls << QStringLiteral("old home"); });
    channel.setListener(QStringLiteral("chat-home"), [&](const QJsonObject &f) {
        calls << QStringLiteral("home:") + f.value(kType).toString();
        // Added during a frame: it hears from the next frame on.
        channel.setListener(QStringLiteral("chat-") + room, [&](const QJsonObject &g) {
            calls << QStringLiteral("room:") + g.value(kType).toString();
        });
    });
    EXPECT_TRUE(channel.hasListener(QStringLiteral("calls")));
    channel.start(cloud.get());
    ASSERT_TRUE(opened(channel, me));

    relay->push(me, frameOf(QStringLiteral("ring"), room));
    ASSERT_TRUE(pump([&] { return calls.size() == 2; }));
    calls.sort();
    EXPECT_EQ(calls, (QStringList{"calls:ring", "home:ring"}));

    calls.clear();
    channel.setListener(QStringLiteral("calls"), {});
    EXPECT_FALSE(channel.hasListener(QStringLiteral("calls")));
    relay->push(me, frameOf(QStringLiteral("chat"), room));
    ASSERT_TRUE(pump([&] { return calls.size() == 2; }));
    calls.sort();
    EXPECT_EQ(calls, (QStringList{"home:chat", "room:chat"}));
}

TEST_F(RealtimeChannel, UnreadableFramesAreSkipped)
{
    twoInARoom();
    Realtime channel;
    QList<QJsonObject> frames;
    channel.setListener(QStringLiteral("chat-home"), [&](const QJsonObject &f) { frames << f; });
    channel.start(cloud.get());
    ASSERT_TRUE(opened(channel, me));

    relay->garbage = true; // unreadable frames before each pushed one
    relay->push(me, frameOf(QStringLiteral("chat"), room));
    relay->garbage = false;
    relay->sendRaw(me, QByteArrayLiteral("{\"type\":\"typing\"}"), true); // data frames read the same
    relay->sendRaw(me, QByteArrayLiteral("[\"typing\"]"), true);
    relay->push(me, frameOf(QStringLiteral("last"), room));
    ASSERT_TRUE(pump([&] { return frames.size() == 3; }));
    EXPECT_EQ(frames[0], frameOf(QStringLiteral("chat"), room));
    EXPECT_EQ(frames[1], (QJsonObject{{kType, "typing"}})); // no room: no mark, still heard
    EXPECT_EQ(frames[2], frameOf(QStringLiteral("last"), room));
    EXPECT_FALSE(channel.isTyping(QString()));
    EXPECT_TRUE(channel.connected());
}

// A burst is handled a slice at a time: other events run before its end.
TEST_F(RealtimeChannel, ABurstLeavesRoomForOtherWork)
{
    twoInARoom();
    Realtime channel;
    int handled = 0;
    int handledWhenOtherWorkRan = -1;
    channel.setListener(QStringLiteral("chat-home"), [&](const QJsonObject &) {
        if (++handled == 1)
            QMetaObject::invokeMethod(&channel, [&] { handledWhenOtherWorkRan = handled; }, Qt::QueuedConnection);
        QElapsedTimer busy; // a listener that takes its time
        busy.start();
        while (busy.elapsed() < 2) {
        }
    });
    channel.start(cloud.get());
    ASSERT_TRUE(opened(channel, me));
    for (int i = 0; i < 20; ++i)
        relay->push(me, frameOf(QStringLiteral("chat"), room));
    ASSERT_TRUE(pump([&] { return handled == 20; }));
    EXPECT_GE(handledWhenOtherWorkRan, 1);
    EXPECT_LT(handledWhenOtherWorkRan, 20);
}

TEST_F(RealtimeChannel, ADroppedSocketReconnects)
{
    twoInARoom();
    Realtime channel;
    channel.start(cloud.get());
    ASSERT_TRUE(opened(channel, me));
    relay->dropAll();
    ASSERT_TRUE(pump([&] { return !channel.connected(); }));
    EXPECT_EQ(nextWaitSeconds(channel), 3);
    ASSERT_TRUE(opened(channel, me));
    EXPECT_EQ(relay->admitted, 2);
    EXPECT_EQ(relay->passes.size(), 2);
}

// The faults of the pass: each waits the first pass back-off; a refused
// address writes its line, naming the host and never the pass.
TEST_F(RealtimeChannel, FaultsOfThePass)
{
    struct Case {
        const char *name;
        bool RealtimeRelay::*fault;
        bool lineWritten;
    };
    const Case cases[] = {{"refused pass", &RealtimeRelay::refusePass, false},
                          {"foreign host", &RealtimeRelay::foreignHost, true},
                          {"plain ws", &RealtimeRelay::plainScheme, true}};
    CapturedLines lines; // the pass must be in neither
    twoInARoom();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = lines.log.size();
        relay->*(c.fault) = true;
        Realtime channel;
        channel.start(cloud.get());
        EXPECT_EQ(nextWaitSeconds(channel), 30);
        EXPECT_FALSE(channel.connected());
        const QStringList refused = lines.log.mid(before).filter(QStringLiteral("мгновенная связь: адрес сервера не принят"));
        EXPECT_EQ(refused.size(), c.lineWritten ? 1 : 0);
        if (c.lineWritten) {
            EXPECT_TRUE(refused[0].contains(c.fault == &RealtimeRelay::foreignHost ? "realtime.example.org" : "127.0.0.1"))
                << refused[0].toStdString();
        }
        relay->*(c.fault) = false;
        // The next try connects.
        ASSERT_TRUE(opened(channel, me));
    }
    EXPECT_EQ(relay->refused, 0);
    EXPECT_EQ(relay->passes.size(), 5); // two refused addresses, three connections
    for (const QString &line : lines.log + lines.qt)
        for (const QString &pass : relay->passes)
            EXPECT_FALSE(line.contains(pass)) << line.toStdString();
}

// From a factor of 1: pass failures wait 30 s doubling to 300 s, short
// connections 3 s doubling to 30 s.
TEST_F(RealtimeChannel, BackOffTables)
{
    struct Case {
        const char *name;
        bool RealtimeRelay::*fault;
        QList<int> waits;
        int admitted;
    };
    const Case cases[] = {{"pass refused", &RealtimeRelay::refusePass, {30, 60, 120, 240, 300, 300}, 0},
                          {"short connections", &RealtimeRelay::dropOnOpen, {3, 6, 12, 24, 30, 30}, 6}};
    twoInARoom();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        relay->admitted = 0;
        relay->*(c.fault) = true;
        Realtime channel;
        channel.start(cloud.get());
        QList<int> waits;
        for (qsizetype i = 0; i < c.waits.size(); ++i)
            waits << nextWaitSeconds(channel);
        relay->*(c.fault) = false;
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(relay->admitted, c.admitted);
    }
}

// A connection of exactly 30 s is short; one past it starts afresh.
TEST_F(RealtimeChannel, TheLifetimeOfAConnectionSetsTheWait)
{
    struct Case {
        qint64 lifetimeMs;
        int waitSeconds;
    };
    const Case cases[] = {{0, 3}, {0, 6}, {30'001, 1}, {30'000, 3}, {30'000, 6}};
    twoInARoom();
    Realtime channel;
    channel.start(cloud.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lifetimeMs);
        ASSERT_TRUE(opened(channel, me));
        clock->advance(c.lifetimeMs);
        relay->dropAll();
        EXPECT_EQ(nextWaitSeconds(channel), c.waitSeconds);
    }
}

// The factor is shared: a pass failure after short connections starts higher.
TEST_F(RealtimeChannel, PassFailuresAfterShortConnectionsStartFromTheRaisedFactor)
{
    twoInARoom();
    relay->dropOnOpen = true;
    Realtime channel;
    channel.start(cloud.get());
    QList<int> waits;
    waits << nextWaitSeconds(channel) << nextWaitSeconds(channel);
    relay->dropOnOpen = false;
    relay->refusePass = true; // the pass asked for at the end of that wait
    waits << nextWaitSeconds(channel) << nextWaitSeconds(channel);
    EXPECT_EQ(waits, (QList<int>{3, 6, 120, 240}));
}

TEST_F(RealtimeChannel, WithoutAnAccountItLooksAgainEveryFiveSeconds)
{
    Realtime channel;
    channel.start(cloud.get());
    ASSERT_TRUE(pump([&] { return channel.waiting(); }));
    clock->advance(10'000); // two looks, each finding no account
    EXPECT_TRUE(channel.waiting());
    // The account becomes known in the middle of a wait, without time passing.
    settleWith(cloud->registerDevice(), [] {});
    me = cloud->account().value_or(QString());
    ASSERT_FALSE(me.isEmpty());
    clock->advance(4999);
    EXPECT_TRUE(channel.waiting());
    EXPECT_EQ(backend.count(QStringLiteral("rtPass")), 0);
    clock->advance(1); // the next look, 5 s after the last
    EXPECT_FALSE(channel.waiting());
    ASSERT_TRUE(opened(channel, me));
    // The factor stayed at 1: a short connection then waits 3 s.
    relay->dropAll();
    EXPECT_EQ(nextWaitSeconds(channel), 3);
}

// Replies that give no usable pass wait the same, silently.
TEST_F(RealtimeChannel, UnusableReplies)
{
    const QJsonObject replies[] = {
        {},
        {{"url", "wss://127.0.0.1:1/rt"}},
        {{"token", "abc"}},
        {{"url", 5}, {"token", "abc"}},
        {{"url", "wss://127.0.0.1:1/rt"}, {"token", 5}},
        {{"url", "wss://[::1/rt"}, {"token", "abc"}},
    };
    CapturedLines lines;
    twoInARoom();
    for (const QJsonObject &reply : replies) {
        SCOPED_TRACE(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
        backend.handle(QStringLiteral("rtPass"), TestBackend::Access::Account,
                       [reply](const BackendCall &) { return BackendReply::ok(reply); });
        Realtime channel;
        channel.start(cloud.get());
        EXPECT_EQ(nextWaitSeconds(channel), 30);
        EXPECT_FALSE(channel.connected());
    }
    EXPECT_TRUE(lines.log.filter(QStringLiteral("мгновенная связь")).isEmpty()) << lines.log.join('\n').toStdString();
}

TEST(RealtimeAddress, FromTheUrlAndThePass)
{
    struct Case {
        const char *url;
        bool loopback;
        const char *address; // empty: refused
    };
    const Case cases[] = {
        {"wss://rt.dunmar.app/rt", false, "wss://rt.dunmar.app/rt?t=tok"},
        {"wss://rt2.dunmar.app:8443/a/b?x=1&t=old#f", false, "wss://rt2.dunmar.app:8443/a/b?t=tok"},
        {"WSS://RT.DUNMAR.APP/rt", false, "wss://rt.dunmar.app/rt?t=tok"},
        {"ws://rt.dunmar.app/rt", false, ""},
        {"https://rt.dunmar.app/rt", false, ""},
        {"wss://evil.example/rt", false, ""},
        {"wss://rt.dunmar.app.evil.example/rt", false, ""},
        {"wss:///rt", true, ""},
        {"wss://127.0.0.1:4000/rt", false, ""},
        {"wss://127.0.0.1:4000/rt", true, "wss://127.0.0.1:4000/rt?t=tok"},
        {"wss://localhost:4000/rt", true, ""},
        {"ws://127.0.0.1:4000/rt", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const auto address = Realtime::socketAddress(QUrl(QString::fromUtf8(c.url)), QStringLiteral("tok"), c.loopback);
        EXPECT_EQ(address ? address->toString() : QString(), QString::fromUtf8(c.address));
    }
    // A pass with the query's own characters comes back whole.
    const QString pass = QStringLiteral("a&b=c+d e/%");
    const auto address = Realtime::socketAddress(QUrl(QStringLiteral("wss://rt.dunmar.app/")), pass, false);
    ASSERT_TRUE(address);
    const QUrlQuery query(*address);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded), pass);
}

} // namespace
} // namespace dunmar::test
