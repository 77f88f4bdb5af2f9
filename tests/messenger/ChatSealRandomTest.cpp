#include "ChatPeople.h"

#include "messenger/ChatCacheRecords.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatKeyPins.h"
#include "support/RandomInput.h"

#include <QJsonDocument>

namespace dunmar::test {
namespace {

using Kind = ChatRoomKeys::Kind;

QByteArray outerJson(const QString &envelope)
{
    return QByteArray::fromBase64(envelope.mid(5).toLatin1());
}

QString envelopeOf(const QByteArray &json)
{
    return QStringLiteral("e2c1:") + QString::fromLatin1(json.toBase64());
}

// Damaged envelopes never open into anything but their own text, and an
// envelope whose boxes were touched never opens at all.
TEST(ChatSealRandom, DamagedEnvelopesOpenIntoTheirTextOrNothing)
{
    const QByteArray me(32, '\x21'), peer(32, '\x22');
    const QString mePub = QString::fromLatin1(crypto::x25519::publicKey(me)->toBase64());
    const QString peerPub = QString::fromLatin1(crypto::x25519::publicKey(peer)->toBase64());
    const QString valid = *ChatCrypto::sealChatMessage("Смета к обеду", QByteArray(32, '\x05'), QString("a.pdf"),
                                                       {{"ri", "1"}}, "room", "me", {{"me", mePub}, {"peer", peerPub}}, me);
    const QJsonObject outer = QJsonDocument::fromJson(outerJson(valid)).object();

    Mutator mutator(1301);
    ReachCount reach;
    int opened = 0;
    for (int round = 0; round < 600; ++round) {
        QString damaged;
        if (mutator.chance(50)) {
            const QJsonValue json = mutator.mutate(outer, 1 + mutator.below(3));
            damaged = envelopeOf(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
        } else {
            damaged = envelopeOf(mutator.mutateBytes(outerJson(valid)));
        }
        ChatCrypto::WrapKeys wraps;
        const auto core = ChatCrypto::openChatEnvelope(damaged, "room", "me", "peer", peer, wraps);
        const QJsonObject seen = QJsonDocument::fromJson(outerJson(damaged)).object();
        const bool boxesKept = seen.value("c") == outer.value("c")
                               && seen.value("k").toObject().value("peer") == outer.value("k").toObject().value("peer")
                               && seen.value("p") == outer.value("p");
        reach.count(!seen.isEmpty());
        if (core) {
            ++opened;
            EXPECT_TRUE(boxesKept) << round;
            EXPECT_EQ(core->text, "Смета к обеду") << round;
            EXPECT_EQ(core->senderPub, mePub) << round;
        }
    }
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
    EXPECT_GT(opened, 0) << "some damage (to \"v\" or another room's box) leaves the envelope readable";
}

// Damaged cache records either do not read or read into a record that
// writes back to the same bytes' meaning.
TEST(ChatSealRandom, DamagedCacheRecordsReadWholeOrNotAtAll)
{
    cloud::ChatMessage m;
    m.id = "1";
    m.at = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    m.sender = "bob";
    m.text = "Привет";
    m.ref = "re:0";
    m.attach = cloud::Attach{"photo", "k", "a.jpg", 1.5, 10, 20, 30, QByteArray(32, '\x01')};
    m.reply = cloud::ChatReply{"0", "т", "me"};
    m.forwarded = "Борис";
    m.reactions = {{"bob", "👍"}};
    const QJsonValue messages = QJsonDocument::fromJson(chatcache::encodeMessages({m, m})).array();
    cloud::ChatRoom room;
    room.id = "r";
    room.title = "t";
    room.members = QStringList{"a"};
    room.lastAt = m.at;
    const QJsonValue rooms = QJsonDocument::fromJson(chatcache::encodeRooms({{room}, {{"a", "А"}}, "me"})).object();

    Mutator mutator(1302);
    ReachCount reach;
    for (int round = 0; round < 600; ++round) {
        const bool ofRooms = round % 2 == 1;
        const QJsonValue damaged = mutator.mutate(ofRooms ? rooms : messages, 1 + mutator.below(3));
        const QByteArray bytes = damaged.isArray() ? QJsonDocument(damaged.toArray()).toJson()
                                                   : QJsonDocument(damaged.toObject()).toJson();
        if (ofRooms) {
            const auto read = chatcache::decodeRooms(bytes);
            reach.count(bool(read));
            if (read)
                EXPECT_EQ(chatcache::decodeRooms(chatcache::encodeRooms(*read)), read) << round;
        } else {
            const auto read = chatcache::decodeMessages(bytes);
            reach.count(bool(read));
            if (read)
                EXPECT_EQ(chatcache::decodeMessages(chatcache::encodeMessages(*read)), read) << round;
        }
    }
    EXPECT_TRUE(reach.atLeast(10)) << reach.reached << " of " << reach.tried;
}

class ChatSealRandomBackEnd : public ChatFixture
{
};

// Damaged "chatKeys" replies give one of the four results, and keys only
// for the room's readers, the own one being our own key.
TEST_F(ChatSealRandomBackEnd, DamagedKeyRepliesNeverSealForStrangers)
{
    auto a = person("a", '\x0a');
    room("r", "group", {a->account(), "bob", "zoe"});
    const QStringList readers{a->account(), "bob"};
    const QJsonObject valid{{"keys", QJsonObject{{"bob", QString::fromLatin1(crypto::x25519::publicKey(QByteArray(32, '\x03'))->toBase64())},
                                                 {"zoe", QString::fromLatin1(crypto::x25519::publicKey(QByteArray(32, '\x04'))->toBase64())},
                                                 {a->account(), "bm90IG15IGtleQ=="}}},
                            {"missing", QJsonArray{}}};
    Mutator mutator(1303);
    ReachCount reach;
    QJsonObject reply;
    backend.handle("chatKeys", TestBackend::Access::Account, [&reply](const BackendCall &) { return BackendReply::ok(reply); });
    for (int round = 0; round < 120; ++round) {
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(2));
        reply = damaged.toObject();
        a->directory.reset();
        forgetChatKeys(&a->settings);
        const ChatRoomKeys got = keysFor(*a, "r", readers);
        reach.count(got.kind == Kind::Keys);
        if (got.kind == Kind::Keys) {
            EXPECT_EQ(got.keys.value(a->account()), a->pub()) << round;
            for (const QString &account : got.keys.keys())
                EXPECT_TRUE(readers.contains(account)) << round;
        }
    }
    EXPECT_TRUE(reach.atLeast(10)) << reach.reached << " of " << reach.tried;
}

// Damaged history replies: every message that decodes gets a display form,
// in order; damaged envelopes show the lock text, never a stranger's text.
TEST_F(ChatSealRandomBackEnd, DamagedHistoriesShowEveryMessageInOrder)
{
    auto a = person("a", '\x0a');
    auto b = person("b", '\x0b');
    b->speak();
    const QMap<QString, QString> keys{{a->account(), a->pub()}, {b->account(), b->pub()}};
    QJsonArray valid;
    for (int n = 0; n < 4; ++n)
        valid.append(QJsonObject{{"id", QString::number(n)},
                                 {"at", "2026-12-01T09:00:0" + QString::number(n) + ".000Z"},
                                 {"sender", a->account()},
                                 {"text", *ChatCrypto::sealChatMessage(QStringLiteral("№%1").arg(n), {}, {}, {}, "r",
                                                                      a->account(), keys, *a->vault.chatIdentity())}});
    valid.append(QJsonObject{{"id", "p"}, {"at", "2026-12-01T09:00:09.000Z"}, {"sender", a->account()}, {"text", "просто"}});
    ASSERT_EQ(cloud::chatMessageList(valid)->size(), 5);

    Mutator mutator(1304);
    ReachCount reach;
    for (int round = 0; round < 200; ++round) {
        const auto messages = cloud::chatMessageList(mutator.mutate(valid, 1 + mutator.below(3)));
        reach.count(messages && !messages->isEmpty());
        if (!messages)
            continue;
        const auto shown = settle(decryptChatHistory(*messages, "r", b->account()));
        ASSERT_EQ(shown.size(), messages->size()) << round;
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].id, messages->at(i).id) << round;
            if (messages->at(i).ref == "deleted")
                continue;
            const QString text = shown[i].text;
            EXPECT_TRUE(!messages->at(i).text.startsWith("e2c1:") || text.startsWith("№") || text.startsWith("🔒")
                        || text.startsWith("↩︎") || text.isEmpty())
                << round << " " << text.toStdString();
        }
    }
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar::test
