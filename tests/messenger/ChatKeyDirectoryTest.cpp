#include "ChatPeople.h"

#include "messenger/ChatKeyPins.h"
#include "messenger/ChatSealDecision.h"
#include "platform/Log.h"
#include "platform/crypto/Crypto.h"

#include <QSignalSpy>

namespace dunmar::test {
namespace {

using Kind = ChatRoomKeys::Kind;

QString fixedPub(char fill)
{
    return QString::fromLatin1(crypto::x25519::publicKey(QByteArray(32, fill))->toBase64());
}

class ChatKeyDirectoryTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        a = person("a", '\x0a');
        b = person("b", '\x0b');
        room("r", "team", {a->account(), b->account()});
        settle(b->directory.publishOwnKey(b->cloud.get()));
        readers = {a->account(), b->account()};
    }
    ChatRoomKeys fetch() { return keysFor(*a, "r", readers); }
    void pinForA(const QMap<QString, QString> &pins, const QMap<QString, QString> &pending = {})
    {
        saveChatKeyPins({pins, pending}, &a->settings);
    }
    std::unique_ptr<ChatPerson> a, b;
    QStringList readers;
};

TEST_F(ChatKeyDirectoryTest, FirstContactPinsTheKeySilently)
{
    const ChatRoomKeys got = fetch();
    EXPECT_EQ(got.kind, Kind::Keys);
    EXPECT_EQ(got.keys, (QMap<QString, QString>{{a->account(), a->pub()}, {b->account(), b->pub()}}));
    EXPECT_EQ(loadChatKeyPins(&a->settings).pins.value(b->account()), b->pub());
    EXPECT_TRUE(loadChatKeyPins(&a->settings).pending.isEmpty());
    EXPECT_EQ(backend.chatKeys.value(a->account()), a->pub()) << "the own key was published first";
}

TEST_F(ChatKeyDirectoryTest, AChangedKeyWaitsForTrustThenSeals)
{
    pinForA({{b->account(), fixedPub('\x01')}});
    QSignalSpy trust(ChatKeyNotices::shared(), &ChatKeyNotices::keyTrustChanged);
    const ChatRoomKeys got = fetch();
    EXPECT_EQ(got.kind, Kind::Changed);
    EXPECT_EQ(got.changed, QStringList{b->account()});
    EXPECT_EQ(loadChatKeyPins(&a->settings).pins.value(b->account()), fixedPub('\x01'));
    EXPECT_EQ(loadChatKeyPins(&a->settings).pending.value(b->account()), b->pub());
    EXPECT_EQ(trust.count(), 1);

    trustChatKey(b->account(), &a->settings);
    const ChatRoomKeys after = fetch();
    EXPECT_EQ(after.kind, Kind::Keys);
    EXPECT_EQ(after.keys.value(b->account()), b->pub());
}

TEST_F(ChatKeyDirectoryTest, PendingFollowsTheLatestKeyAndAReturnedKeyStillWaits)
{
    pinForA({{b->account(), fixedPub('\x01')}}, {{b->account(), fixedPub('\x02')}});
    backend.chatKeys.insert(b->account(), fixedPub('\x03'));
    EXPECT_EQ(fetch().kind, Kind::Changed);
    EXPECT_EQ(loadChatKeyPins(&a->settings).pending.value(b->account()), fixedPub('\x03'));

    a->directory.forgetRoomKeys();
    backend.chatKeys.insert(b->account(), fixedPub('\x01')); // back to the pin
    EXPECT_EQ(fetch().changed, QStringList{b->account()});
}

TEST_F(ChatKeyDirectoryTest, MissingMarksAndFreshKeysSpareTheBackEnd)
{
    ChatPerson *c = nullptr;
    auto carol = person("c", '\x0c'); // never publishes
    c = carol.get();
    room("m", "group", {a->account(), c->account()});
    const QStringList both{a->account(), c->account()};
    EXPECT_EQ(keysFor(*a, "m", both).kind, Kind::Missing);
    const int asked = backend.count("chatKeys");
    clock->advance(29'999);
    EXPECT_EQ(keysFor(*a, "m", both).kind, Kind::Missing);
    EXPECT_EQ(backend.count("chatKeys"), asked);
    clock->advance(1);
    EXPECT_EQ(keysFor(*a, "m", both).kind, Kind::Missing);
    EXPECT_EQ(backend.count("chatKeys"), asked + 1);

    EXPECT_EQ(fetch().kind, Kind::Keys);
    const int fetched = backend.count("chatKeys");
    clock->advance(599'999);
    EXPECT_EQ(fetch().kind, Kind::Keys);
    EXPECT_EQ(backend.count("chatKeys"), fetched);
    clock->advance(1);
    EXPECT_EQ(fetch().kind, Kind::Keys);
    EXPECT_EQ(backend.count("chatKeys"), fetched + 1);
    EXPECT_EQ(backend.count("chatKeySet"), 2) << "a and b published once each";
}

TEST_F(ChatKeyDirectoryTest, RepliesTheDirectoryJudges)
{
    const QString me = a->account(), peer = b->account();
    const struct {
        const char *what;
        QJsonObject reply;
        Kind kind;
    } cases[] = {
        {"only the own account missing", QJsonObject{{"keys", QJsonObject{{peer, fixedPub('\x05')}}}, {"missing", QJsonArray{me}}}, Kind::Keys},
        {"a malformed member key", QJsonObject{{"keys", QJsonObject{{peer, "AAAA"}}}, {"missing", QJsonArray{}}}, Kind::Failed},
        {"keys not an object", QJsonObject{{"keys", QJsonArray{}}, {"missing", QJsonArray{}}}, Kind::Failed},
        {"no missing list", QJsonObject{{"keys", QJsonObject{}}}, Kind::Failed},
        {"an empty reply", QJsonObject{}, Kind::Failed},
        {"a missing entry that is not text", QJsonObject{{"keys", QJsonObject{{peer, fixedPub('\x05')}}}, {"missing", QJsonArray{7}}}, Kind::Keys},
    };
    for (const auto &c : cases) {
        a->directory.reset();
        forgetChatKeys(&a->settings);
        const QJsonObject reply = c.reply;
        backend.handle("chatKeys", TestBackend::Access::Account, [reply](const BackendCall &) { return BackendReply::ok(reply); });
        const ChatRoomKeys got = fetch();
        EXPECT_EQ(got.kind, c.kind) << c.what;
        if (c.kind == Kind::Failed)
            EXPECT_TRUE(loadChatKeyPins(&a->settings).pins.isEmpty()) << c.what;
    }
    backend.handle("chatKeys", TestBackend::Access::Account,
                   [](const BackendCall &) { return BackendReply::error(500, "down", "Сбой"); });
    a->directory.reset();
    EXPECT_EQ(fetch().kind, Kind::Failed);
}

TEST_F(ChatKeyDirectoryTest, KeysOfAccountsTheRoomDoesNotNameAreDropped)
{
    QStringList lines;
    platform::setLogSink([&lines](const QString &line) { lines << line; });
    backend.chatHostile = TestBackend::ChatHostile::ExtraReader;
    const ChatRoomKeys got = fetch();
    platform::setLogSink({});
    EXPECT_EQ(got.kind, Kind::Keys);
    EXPECT_EQ(QStringList(got.keys.keys()), (QStringList{a->account(), b->account()}));
    EXPECT_FALSE(loadChatKeyPins(&a->settings).pins.contains("intruder"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains("intruder"));
}

TEST_F(ChatKeyDirectoryTest, APinnedMemberReportedWithoutAKeyFails)
{
    backend.chatHostile = TestBackend::ChatHostile::PinnedMissing;
    EXPECT_EQ(fetch().kind, Kind::Missing) << "never seen before: an older client";
    a->directory.reset();
    pinForA({{b->account(), b->pub()}});
    EXPECT_EQ(fetch().kind, Kind::Failed);
}

TEST_F(ChatKeyDirectoryTest, ARoomThatNamesNoReadersFailsWithoutAsking)
{
    EXPECT_EQ(keysFor(*a, "r", {}).kind, Kind::Failed);
    EXPECT_EQ(keysFor(*a, "r", {a->account()}).kind, Kind::Failed);
    EXPECT_EQ(backend.count("chatKeys"), 0);
}

TEST(ChatRoomReaders, TheRoomRecordNamesTheReaders)
{
    cloud::ChatRoom direct;
    direct.kind = "direct";
    direct.account = "bob";
    cloud::ChatRoom group;
    group.kind = "group";
    group.members = QStringList{"me", "zoe", "bob", "bob"};
    cloud::ChatRoom team; // "team"
    cloud::ChatRoom bare;
    bare.kind = "direct";
    cloud::ChatRoom other;
    other.kind = "support";
    const struct {
        const char *what;
        cloud::ChatRoom room;
        QStringList team, readers;
    } cases[] = {
        {"direct: the account and me", direct, {"x"}, {"bob", "me"}},
        {"group: its members", group, {}, {"bob", "me", "zoe"}},
        {"team: the given team", team, {"kim", "me", "ann"}, {"ann", "kim", "me"}},
        {"team without members", team, {}, {}},
        {"direct without its account", bare, {"x"}, {}},
        {"a kind without readers", other, {"x"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chatRoomReaders(c.room, c.team, "me"), c.readers) << c.what;
}

TEST(ChatKeyPinsMigration, TheLegacyListBecomesPendingOnce)
{
    ScopedHome home;
    SettingsSuite suite("legacy", home.path() + "/legacy.json");
    suite.setValue(ChatKeyPins::pinsKey, QVariantMap{{"x", "X"}});
    suite.setValue(ChatKeyPins::legacyChangedKey, QVariantList{"x", "y"});
    const ChatKeyPins keys = loadChatKeyPins(&suite);
    EXPECT_EQ(keys.pending, (QMap<QString, QString>{{"x", "X"}}));
    EXPECT_FALSE(suite.contains(ChatKeyPins::legacyChangedKey));
    EXPECT_EQ(suite.mapValue(ChatKeyPins::pendingKey), (QVariantMap{{"x", "X"}}));
}

TEST(ChatKeyPinsObserve, TrustOnFirstUse)
{
    ChatKeyPins keys{{{"known", "K"}, {"waiting", "W"}}, {{"waiting", "W2"}}};
    EXPECT_EQ(observeChatKey("new", "N", keys), ChatKeySeen::Pinned);
    EXPECT_EQ(keys.pins.value("new"), "N");
    EXPECT_EQ(observeChatKey("known", "K", keys), ChatKeySeen::Known);
    EXPECT_EQ(observeChatKey("waiting", "W", keys), ChatKeySeen::Changed);
    EXPECT_EQ(observeChatKey("known", "K2", keys), ChatKeySeen::Changed);
    EXPECT_EQ(keys.pins.value("known"), "K");
    EXPECT_EQ(keys.pending.value("known"), "K2");
}

TEST_F(ChatKeyDirectoryTest, TheSealDecision)
{
    const QString plainRoom = "plain";
    room(plainRoom, "group", {a->account(), "ghost"});
    const QStringList ghostReaders{a->account(), "ghost"};
    QStringList notices;
    const ChatNotice notice = [&notices](const QString &icon, const QString &text) {
        EXPECT_EQ(icon, chatSealNoticeIcon);
        notices << text;
    };
    const auto decide = [&](const QString &id, const QStringList &who, bool mustSeal) {
        notices.clear();
        // The shared directory acts for a.
        ChatKeyDirectory::shared()->setVault(&a->vault);
        ChatKeyDirectory::shared()->setSettings(&a->settings);
        a->speak();
        return settle(reportChatSealFailure(id, who, a->cloud.get(), mustSeal, notice));
    };
    using D = ChatSealDecision::Kind;
    const QString oldVersion = "У собеседника ещё нет ключа шифрования — откройте переписку, чтобы решить, как отправить";
    const QString failed = "Не получилось зашифровать — сообщение не ушло. Повторите";

    EXPECT_EQ(decide("r", readers, false).kind, D::SealWith);
    EXPECT_TRUE(notices.isEmpty());

    EXPECT_EQ(decide(plainRoom, ghostReaders, false).kind, D::Refused);
    EXPECT_EQ(notices, QStringList{oldVersion});
    ChatKeyDirectory::shared()->allowPlain(plainRoom);
    clock->advance(30'000);
    EXPECT_EQ(decide(plainRoom, ghostReaders, false).kind, D::SendPlain);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(decide(plainRoom, ghostReaders, true).kind, D::Refused);
    EXPECT_EQ(notices, QStringList{failed});
    markRoomEncrypted(plainRoom, clock->now());
    EXPECT_EQ(decide(plainRoom, ghostReaders, false).kind, D::Refused);
    EXPECT_EQ(notices, QStringList{failed});

    ChatKeyDirectory::shared()->reset();
    saveChatKeyPins({{{b->account(), fixedPub('\x01')}}, {}}, &a->settings);
    ChatKeyDirectory::shared()->allowPlain("r");
    EXPECT_EQ(decide("r", readers, false).kind, D::Refused);
    EXPECT_EQ(notices, QStringList{"Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло"});

    EXPECT_EQ(decide("r", {}, false).kind, D::Refused);
    EXPECT_EQ(notices, QStringList{failed});
    ChatKeyDirectory::shared()->setVault(nullptr);
    ChatKeyDirectory::shared()->setSettings(nullptr);
}

TEST(ChatSealDecision, DecisionTable)
{
    using K = ChatRoomKeys::Kind;
    using D = ChatSealDecision::Kind;
    struct Case {
        K keys;
        bool sealed, allowed, mustSeal;
        D kind;
        const char *notice;
    };
    const Case cases[] = {
        {K::Keys, false, false, false, D::SealWith, nullptr},
        {K::Keys, true, true, false, D::SealWith, nullptr},
        {K::Changed, false, true, false, D::Refused, chatKeyChangedRefusal},
        {K::Failed, false, true, false, D::Refused, chatSealFailedRefusal},
        {K::Missing, false, true, false, D::SendPlain, nullptr},
        {K::Missing, true, true, false, D::Refused, chatSealFailedRefusal},
        {K::Missing, false, true, true, D::Refused, chatSealFailedRefusal},
        {K::Missing, false, false, false, D::Refused, chatOldClientRefusal},
    };
    for (const Case &c : cases) {
        ChatRoomKeys keys;
        keys.kind = c.keys;
        const ChatSealDecision d = chatSealDecision(keys, c.sealed, c.allowed, c.mustSeal);
        EXPECT_EQ(d.kind, c.kind) << int(c.keys) << c.sealed << c.allowed << c.mustSeal;
        EXPECT_EQ(QString::fromUtf8(d.refusal ? d.refusal : ""), QString::fromUtf8(c.notice ? c.notice : ""));
    }
}

} // namespace
} // namespace dunmar::test
