// Seeded random frames from the realtime server: whatever arrives, only JSON
// objects reach the listeners, marks and sender look-ups follow their keys.
#include "RealtimeTestSupport.h"

#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace dunmar::test {
namespace {

class RealtimeRandom : public RealtimeFixture
{
};

TEST_F(RealtimeRandom, MutatedFramesFromTheServer)
{
    twoInARoom();
    Realtime channel;
    QList<QJsonObject> heard;
    QStringList senders;
    channel.setListener(QStringLiteral("chat-home"), [&](const QJsonObject &f) { heard << f; });
    channel.setSenderSeen([&](const QString &account) { senders << account; });
    channel.start(cloud.get());
    ASSERT_TRUE(opened(channel, me));

    const QList<QJsonObject> valid{
        {{"type", "typing"}, {"room", room}, {"to", me}, {"from", peer}},
        {{"type", "chat"}, {"room", room}, {"from", peer}},
        {{"type", "chatDelete"}, {"room", room}, {"id", "m1"}},
        {{"type", "chatReact"}, {"room", room}, {"id", "m1"}, {"reactions", QJsonObject{{peer, "👍"}}}},
        {{"type", "ring"}, {"call", "c1"}, {"from", peer}, {"video", false}},
    };
    Mutator mutator(20261220);
    QList<QJsonObject> expected;
    QStringList expectedSenders;
    QSet<QString> typingRooms;
    ReachCount reach;
    for (int i = 0; i < 400; ++i) {
        const QJsonObject base = valid[mutator.below(int(valid.size()))];
        QByteArray bytes = QJsonDocument(mutator.mutate(base, 3).toObject()).toJson(QJsonDocument::Compact);
        if (mutator.chance(20))
            bytes = mutator.mutateBytes(bytes);
        if (mutator.chance(5))
            bytes = mutator.hostileString().toUtf8();
        const bool binary = mutator.chance(30);
        // A text frame travels as UTF-8 text: what arrives is that text's bytes.
        const QByteArray arrives = binary ? bytes : QString::fromUtf8(bytes).toUtf8();
        relay->sendRaw(me, bytes, binary);

        const QJsonDocument doc = QJsonDocument::fromJson(arrives);
        reach.count(doc.isObject());
        if (!doc.isObject())
            continue;
        const QJsonObject frame = doc.object();
        expected << frame;
        if (frame.value("from").isString())
            expectedSenders << frame.value("from").toString();
        if (frame.value("type").toString() == QLatin1String("typing") && frame.value("room").isString())
            typingRooms.insert(frame.value("room").toString());
    }
    relay->push(me, QJsonObject{{"type", "end"}});
    ASSERT_TRUE(pump([&] { return !heard.isEmpty() && heard.last().value("type") == QLatin1String("end"); }));
    heard.removeLast();

    EXPECT_EQ(reach.tried, 400);
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
    ASSERT_EQ(heard.size(), reach.reached);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(senders, expectedSenders);
    EXPECT_FALSE(typingRooms.isEmpty());
    for (const QString &id : typingRooms)
        EXPECT_TRUE(channel.isTyping(id)) << id.toStdString();
    EXPECT_TRUE(channel.connected());
}

} // namespace
} // namespace dunmar::test

namespace dunmar::test {
namespace {

// Seeded random passes: an address is built only as wss to an allowed host,
// with the port and path of "url" and the one query item "t", the pass itself.
TEST(RealtimeRandomPass, AddressesFromMutatedUrls)
{
    const QStringList valid{QStringLiteral("wss://rt.dunmar.app/rt"), QStringLiteral("wss://rt2.dunmar.app:8443/a/b?x=1"),
                            QStringLiteral("wss://127.0.0.1:4433/rt")};
    for (const QString &url : valid)
        ASSERT_TRUE(Realtime::socketAddress(QUrl(url), QStringLiteral("p"), true)) << url.toStdString();
    Mutator mutator(1305);
    ReachCount reach;
    for (int i = 0; i < 600; ++i) {
        QString text = valid[mutator.below(int(valid.size()))];
        switch (mutator.below(4)) {
        case 0:
            text = QString::fromUtf8(mutator.mutateBytes(text.toUtf8()));
            break;
        case 1:
            text.insert(mutator.below(int(text.size())), mutator.randomString(6));
            break;
        case 2:
            text = text.toUpper();
            break;
        default:
            break;
        }
        const QString pass = mutator.chance(20) ? mutator.hostileString() : mutator.randomString(32);
        const bool loopback = mutator.chance(50);
        const QUrl url(text, QUrl::StrictMode);
        const auto address = Realtime::socketAddress(url, pass, loopback);
        reach.count(address.has_value());
        if (!address)
            continue;
        EXPECT_EQ(address->scheme(), QStringLiteral("wss"));
        const QString host = address->host();
        EXPECT_TRUE(Realtime::allowedHosts().contains(host) || (loopback && host == QStringLiteral("127.0.0.1")))
            << host.toStdString();
        EXPECT_EQ(address->port(), url.port());
        EXPECT_EQ(address->path(), url.path());
        const QUrlQuery query(*address);
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded), pass);
    }
    EXPECT_EQ(reach.tried, 600);
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar::test
