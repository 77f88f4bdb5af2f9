#include "ChatPeople.h"

#include "messenger/ChatCrypto.h"
#include "messenger/ChatKeyPins.h"

#include <QJsonDocument>

namespace dunmar::test {
namespace {

using Kind = ChatRoomKeys::Kind;
using H = TestBackend::ChatHostile;

// Two people with their own vaults write through the test back end; a
// third member of the room was never sealed for.
class ChatExchangeTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        a = person("a", '\x0a');
        b = person("b", '\x0b');
        c = person("c", '\x0c');
        readers = {a->account(), b->account()};
        room("dm", "direct", {a->account(), b->account(), c->account()});
        room("other", "direct", {a->account(), b->account()});
    }

    // Seals for the room's readers and sends; the kind of the key fetch.
    Kind send(ChatPerson &from, const QString &roomId, const QString &text)
    {
        from.speak();
        const ChatRoomKeys keys = keysFor(from, roomId, readers);
        if (keys.kind != Kind::Keys)
            return keys.kind;
        const auto envelope = ChatCrypto::sealChatMessage(text, {}, {}, {}, roomId, from.account(), keys.keys,
                                                          *from.vault.chatIdentity());
        EXPECT_TRUE(envelope);
        EXPECT_TRUE(settle(from.cloud->chatSend(roomId, envelope.value_or(QString()))));
        return keys.kind;
    }
    QStringList read(ChatPerson &who, const QString &roomId)
    {
        who.speak();
        const auto history = settle(who.cloud->chatHistory(roomId));
        EXPECT_TRUE(history);
        const auto shown = settle(decryptChatHistory(history.value_or(QList<cloud::ChatMessage>()), roomId, who.account()));
        QStringList texts;
        for (const auto &m : shown)
            texts << m.text;
        return texts;
    }
    QJsonObject outerOfLast(const QString &roomId)
    {
        const QString text = backend.roomMessages.value(roomId).last().toObject().value("text").toString();
        return QJsonDocument::fromJson(QByteArray::fromBase64(text.mid(5).toLatin1())).object();
    }

    std::unique_ptr<ChatPerson> a, b, c;
    QStringList readers;
};

TEST_F(ChatExchangeTest, TwoPeopleReadEachOtherAndAThirdReadsNothing)
{
    EXPECT_EQ(send(*b, "dm", "Привет! Смета готова?"), Kind::Missing) << "a has not published yet";
    EXPECT_EQ(send(*a, "dm", "Да, пришлю к обеду"), Kind::Keys);
    EXPECT_EQ(send(*b, "dm", "Привет! Смета готова?"), Kind::Missing) << "the missing mark holds 30 s";
    clock->advance(30'000);
    EXPECT_EQ(send(*b, "dm", "Привет! Смета готова?"), Kind::Keys);

    for (const QJsonValue &m : backend.roomMessages.value("dm")) {
        const QString stored = m.toObject().value("text").toString();
        EXPECT_TRUE(stored.startsWith("e2c1:"));
        const QByteArray outer = QByteArray::fromBase64(stored.mid(5).toLatin1());
        EXPECT_FALSE(outer.contains("Смета"));
        EXPECT_FALSE(QString::fromUtf8(outer).contains(QStringLiteral("обеду")));
    }
    const QStringList both{"Да, пришлю к обеду", "Привет! Смета готова?"};
    EXPECT_EQ(read(*a, "dm"), both);
    EXPECT_EQ(read(*b, "dm"), both);
    EXPECT_EQ(read(*c, "dm"), (QStringList{lockText, lockText}));
}

TEST_F(ChatExchangeTest, AHostileBackEndGainsNothing)
{
    ASSERT_EQ(send(*b, "dm", "ключ"), Kind::Missing);
    ASSERT_EQ(send(*a, "dm", "Первое"), Kind::Keys); // a pins b
    a->directory.reset();

    backend.chatHostile = H::ExtraReader;
    EXPECT_EQ(send(*a, "dm", "Только нам"), Kind::Keys);
    const QJsonObject boxes = outerOfLast("dm").value("k").toObject();
    QStringList expected{a->account(), b->account()};
    expected.sort();
    EXPECT_EQ(QStringList(boxes.keys()), expected);
    ChatCrypto::WrapKeys wraps;
    EXPECT_FALSE(ChatCrypto::openChatEnvelope(backend.roomMessages.value("dm").last().toObject().value("text").toString(),
                                              "dm", a->account(), "intruder", backend.hostileChatIdentity, wraps));

    a->directory.reset();
    backend.chatHostile = H::PinnedMissing;
    EXPECT_EQ(send(*a, "dm", "вниз до открытого"), Kind::Failed);

    a->directory.reset();
    backend.chatHostile = H::SwappedKey;
    EXPECT_EQ(send(*a, "dm", "чужой ключ"), Kind::Changed);
    EXPECT_EQ(loadChatKeyPins(&a->settings).pins.value(b->account()), b->pub());
    EXPECT_EQ(backend.roomMessages.value("dm").size(), 2) << "nothing more was sent";

    backend.chatHostile = H::Replay;
    EXPECT_EQ(read(*b, "dm"), (QStringList{"Первое", "Только нам", replayText}));

    backend.chatHostile = H::None;
    a->directory.reset();
    saveChatKeyPins({{{b->account(), b->pub()}}, {}}, &a->settings);
    ASSERT_EQ(send(*a, "other", "Из другой комнаты"), Kind::Keys);
    backend.chatHostile = H::OtherRoom;
    EXPECT_EQ(read(*b, "dm").last(), lockText);
}

} // namespace
} // namespace dunmar::test
