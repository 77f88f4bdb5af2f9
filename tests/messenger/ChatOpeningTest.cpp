#include "ChatPeople.h"

#include "messenger/ChatCache.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatKeyPins.h"
#include "messenger/ChatReplayGuard.h"
#include "platform/crypto/Crypto.h"

namespace dunmar::test {
namespace {

class ChatOpeningTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        a = person("a", '\x0a');
        b = person("b", '\x0b');
        keys = {{a->account(), a->pub()}, {b->account(), b->pub()}};
        b->speak();
        ChatCache::shared()->setCloud(b->cloud.get());
        ChatCache::shared()->setVault(&b->vault);
    }
    void TearDown() override
    {
        ChatCache::shared()->setCloud(nullptr);
        ChatCache::shared()->setVault(nullptr);
        ChatFixture::TearDown();
    }
    // A message a sealed for a and b in room "r".
    cloud::ChatMessage fromA(const QString &id, const QString &text, const QMap<QString, QString> &extras = {},
                             std::optional<QByteArray> fileKey = {})
    {
        cloud::ChatMessage m;
        m.id = id;
        m.at = clock->now();
        m.sender = a->account();
        m.text = *ChatCrypto::sealChatMessage(text, fileKey, fileKey ? std::optional<QString>("real.jpg") : std::nullopt,
                                              extras, "r", a->account(), keys, *a->vault.chatIdentity());
        if (fileKey) {
            m.attach = cloud::Attach{};
            m.attach->kind = "photo";
            m.attach->name = "file.bin";
        }
        return m;
    }
    cloud::ChatMessage shown(const cloud::ChatMessage &m, bool reveal = false)
    {
        return decryptChatMessage(m, "r", b->account(), reveal);
    }
    std::unique_ptr<ChatPerson> a, b;
    QMap<QString, QString> keys;
};

TEST_F(ChatOpeningTest, AFirstMessageOpensAndPinsItsSender)
{
    const auto m = shown(fromA("1", "Привет! Смета готова?", {{"ri", "0"}, {"rt", "Смета"}, {"rs", "x"}}));
    EXPECT_EQ(m.text, "Привет! Смета готова?");
    EXPECT_TRUE(m.sealed);
    EXPECT_FALSE(m.unverified);
    EXPECT_EQ(m.reply, (cloud::ChatReply{"0", "Смета", "x"}));
    EXPECT_EQ(loadChatKeyPins(&b->settings).pins.value(a->account()), a->pub());
    EXPECT_TRUE(isRoomEncrypted("r"));
}

TEST_F(ChatOpeningTest, AnUnverifiedSenderShowsOnlyTheWarningUntilRevealed)
{
    const QString otherPub = QString::fromLatin1(crypto::x25519::publicKey(QByteArray(32, '\x01'))->toBase64());
    saveChatKeyPins({{{a->account(), otherPub}}, {}}, &b->settings);
    const QByteArray fileKey(32, '\x09');
    const auto message = fromA("1", "Секрет", {{"fw", "Борис"}}, fileKey);

    const auto hidden = shown(message);
    EXPECT_EQ(hidden.text, unverifiedText);
    EXPECT_TRUE(hidden.unverified);
    EXPECT_FALSE(hidden.forwarded);
    ASSERT_TRUE(hidden.attach);
    EXPECT_FALSE(hidden.attach->secret);
    EXPECT_EQ(hidden.attach->name, "file.bin");
    // The envelope's key waits for trust: the room refuses to seal.
    const ChatKeyPins pins = loadChatKeyPins(&b->settings);
    EXPECT_EQ(pins.pins.value(a->account()), otherPub);
    EXPECT_EQ(pins.pending.value(a->account()), a->pub());
    room("r", "direct", {a->account(), b->account()});
    settle(a->directory.publishOwnKey(a->cloud.get()));
    EXPECT_EQ(keysFor(*b, "r", {a->account(), b->account()}).changed, QStringList{a->account()});

    const auto revealed = shown(message, true);
    EXPECT_EQ(revealed.text, unverifiedText + "\nСекрет");
    EXPECT_TRUE(revealed.unverified);
    EXPECT_EQ(revealed.forwarded, "Борис");
    EXPECT_EQ(revealed.attach->secret, fileKey);
    EXPECT_EQ(revealed.attach->name, "real.jpg");
}

TEST_F(ChatOpeningTest, OurOwnOlderKeyNeverBlocksOurSending)
{
    const QString olderPub = QString::fromLatin1(crypto::x25519::publicKey(QByteArray(32, '\x01'))->toBase64());
    saveChatKeyPins({{{b->account(), olderPub}}, {}}, &b->settings);
    cloud::ChatMessage own;
    own.id = "9";
    own.at = clock->now();
    own.sender = b->account();
    own.text = *ChatCrypto::sealChatMessage("своё", {}, {}, {}, "r", b->account(), keys, *b->vault.chatIdentity());
    EXPECT_TRUE(shown(own).unverified);
    EXPECT_FALSE(isChatKeyPending(b->account(), &b->settings));
}

TEST_F(ChatOpeningTest, TheSameRecordAgainIsNoReplayButANewIdIs)
{
    const auto m = fromA("1", "Один раз");
    EXPECT_EQ(shown(m).text, "Один раз");
    EXPECT_EQ(shown(m).text, "Один раз");
    auto again = m;
    again.id = "2";
    again.attach = cloud::Attach{};
    const auto replay = shown(again);
    EXPECT_EQ(replay.text, replayText);
    EXPECT_FALSE(replay.attach);
}

TEST_F(ChatOpeningTest, TheGuardOutlivesARestartAndOlderCachesStillRead)
{
    const auto m = fromA("1", "Смета");
    auto replayed = m;
    replayed.id = "replay-1";
    // An older cache: no guard item yet; the history still shows.
    EXPECT_EQ(settle(decryptChatHistory({m}, "r", b->account())).value(0).text, "Смета");
    const QString guardFile = ChatCache::folder() + "/" + ChatCache::fileName(b->account(), "guard|r");
    QCoreApplication::sendPostedEvents(); // the guard goes to the cache once the history is shown
    clock->advance(ChatCache::saveDelayMs - 1);
    EXPECT_FALSE(QFileInfo::exists(guardFile));
    clock->advance(1);
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(guardFile); }));

    forgetChatOpeningRun();
    ChatCache::shared()->forgetMemory();
    const auto after = settle(decryptChatHistory({replayed}, "r", b->account()));
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].text, replayText);
}

TEST_F(ChatOpeningTest, PlainMessagesInAnEncryptedRoom)
{
    const QDateTime since = QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc());
    markRoomEncrypted("r", since);
    markRoomEncrypted("r", since.addDays(1)); // only ever moves earlier
    EXPECT_EQ(chatEncryptedSince("r"), since);

    cloud::Attach file;
    file.name = "смета.pdf";
    file.secret = QByteArray(32, '\x02');
    const auto plain = [&](const QString &text, qint64 offsetSecs, const QString &ref, bool attach) {
        cloud::ChatMessage m;
        m.id = "p";
        m.at = since.addSecs(offsetSecs);
        m.sender = a->account();
        m.text = text;
        m.ref = ref;
        if (attach)
            m.attach = file;
        return shown(m);
    };
    EXPECT_EQ(plain("Привет", -1, "", false).text, "Привет");
    EXPECT_EQ(plain("Привет", 0, "", false).text, plainWarning + "\nПривет");
    const auto withFile = plain("", 0, "", true);
    EXPECT_EQ(withFile.text, "");
    EXPECT_EQ(withFile.attach->name, plainWarning + " · смета.pdf");
    EXPECT_FALSE(withFile.attach->secret);
    EXPECT_EQ(plain("x", -10, "re:", false).reply, (cloud::ChatReply{"", "", ""}));
    EXPECT_EQ(plain("x", -10, "fw:Борис", false).forwarded, "Борис");
}

TEST_F(ChatOpeningTest, DeletedAndUnreadableEnvelopes)
{
    auto deleted = fromA("1", "Удалю");
    deleted.ref = "deleted";
    deleted.attach = cloud::Attach{};
    const auto gone = shown(deleted);
    EXPECT_EQ(gone.text, "");
    EXPECT_FALSE(gone.attach);
    EXPECT_FALSE(isRoomEncrypted("r")) << "a deleted envelope marks nothing";

    auto elsewhere = fromA("2", "Не сюда");
    EXPECT_EQ(decryptChatMessage(elsewhere, "other-room", b->account()).text, lockText);
    auto c = person("c", '\x0c');
    EXPECT_EQ(decryptChatMessage(elsewhere, "r", c->account()).text, lockText) << "no box for c";
}

TEST_F(ChatOpeningTest, AfterTheResetEnvelopesOpenAgainAndStoredPinsStillApply)
{
    const auto m = fromA("1", "До сброса");
    EXPECT_EQ(shown(m).text, "До сброса");
    resetChatCrypto();
    b->speak();
    EXPECT_EQ(shown(m).text, "До сброса");
    saveChatKeyPins({{{a->account(), b->pub()}}, {}}, &b->settings);
    resetChatCrypto();
    b->speak();
    auto next = m;
    EXPECT_TRUE(shown(next).unverified);
}

TEST_F(ChatOpeningTest, AHistoryOpensInOrderWithTheBatch)
{
    QList<cloud::ChatMessage> history;
    for (int i = 0; i < 5; ++i)
        history << fromA(QString::number(i), QStringLiteral("№%1").arg(i));
    cloud::ChatMessage plainOne;
    plainOne.id = "plain";
    plainOne.at = clock->now().addSecs(-3600);
    plainOne.text = "старое";
    history.insert(2, plainOne);
    const auto out = settle(decryptChatHistory(history, "r", b->account()));
    QStringList texts;
    for (const auto &m : out)
        texts << m.text;
    EXPECT_EQ(texts, (QStringList{"№0", "№1", "старое", "№2", "№3", "№4"}));
}

TEST(ChatReplayGuardTest, KeepsTheNewestTwoThousandAndReadsBackWhatItWrote)
{
    ChatReplayGuard guard;
    for (int n = 0; n <= 2000; ++n)
        guard.remember(QStringLiteral("i%1").arg(n), QStringLiteral("s%1").arg(n));
    EXPECT_EQ(guard.size(), 2000);
    EXPECT_FALSE(guard.serverIdOf("i0"));
    EXPECT_EQ(guard.serverIdOf("i2000"), "s2000");
    guard.remember("i5", "other"); // the first server id stays
    EXPECT_EQ(guard.serverIdOf("i5"), "s5");

    const ChatReplayGuard back = ChatReplayGuard::fromBytes(guard.toBytes());
    EXPECT_EQ(back.size(), 2000);
    EXPECT_EQ(back.serverIdOf("i1"), "s1");
    EXPECT_EQ(ChatReplayGuard::fromBytes("not json").size(), 0);
    EXPECT_EQ(ChatReplayGuard::fromBytes(R"([["a","b"],["c"],[1,"d"],"e"])").size(), 1);

    ChatReplayGuard now;
    now.remember("new", "n1");
    ChatReplayGuard stored;
    stored.remember("old", "o1");
    stored.remember("new", "o2");
    now.takeOlder(stored);
    EXPECT_EQ(now.serverIdOf("old"), "o1");
    EXPECT_EQ(now.serverIdOf("new"), "n1");
    EXPECT_EQ(now.toBytes(), QByteArray(R"([["old","o1"],["new","n1"]])"));
}

} // namespace
} // namespace dunmar::test
