#include "people/UserCardModel.h"

#include "cloud/CloudTestSupport.h"
#include "cloud/DataVault.h"
#include "messenger/BlockList.h"
#include "messenger/ChatKeyPins.h"
#include "people/ProfileCache.h"
#include "people/ProfileLook.h"
#include "platform/crypto/Crypto.h"

namespace dunmar {
namespace {

class UserCardModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
        blocks.setCloud(cloud.get());
        card.setParts(&cache, &blocks, &vault, settings());
        card.setCloud(cloud.get());
    }
    void withIdentity(const QString &account)
    {
        keychain.write(DataVault::keychainService, account, crypto::randomBytes(32));
        settle(vault.loadKey(account));
        ASSERT_TRUE(vault.chatIdentity());
    }
    static QString peerKey() { return QString::fromLatin1(crypto::x25519::publicKey(crypto::x25519::generate())->toBase64()); }

    ProfileCache cache;
    BlockList blocks{settings()};
    DataVault vault{settings(), &keychain};
    UserCardModel card;
};

TEST_F(UserCardModelTest, DirectRoomId)
{
    EXPECT_EQ(UserCardModel::directRoomIdOf("b7", "a3"), QStringLiteral("dm:a3:b7"));
    EXPECT_EQ(UserCardModel::directRoomIdOf("a3", "b7"), QStringLiteral("dm:a3:b7"));
    // Code-point order: a letter beyond the basic plane sorts after every one inside it.
    const QString high = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(UserCardModel::directRoomIdOf(u"\uFF21"_qs, high), u"dm:\uFF21:"_qs + high);

    card.setAccount("acc-b");
    card.setRoomId("group-1");
    card.setRoomKind("group");
    EXPECT_EQ(card.directRoomId(), std::nullopt); // nobody signed in, no direct room
    const QString me = registered();
    EXPECT_EQ(card.directRoomId(), UserCardModel::directRoomIdOf(me, "acc-b"));
    card.setRoomId("room-77");
    card.setRoomKind("direct");
    EXPECT_EQ(card.directRoomId(), QStringLiteral("room-77"));
}

TEST_F(UserCardModelTest, TheOwnCardShowsOnlyTheHeaderAndAbout)
{
    const QString me = registered();
    withIdentity(me);
    saveChatKeyPins({{{me, peerKey()}}, {}}, settings());
    card.setAccount(me);
    EXPECT_TRUE(card.isSelf());
    EXPECT_FALSE(card.showsSafety());
    EXPECT_FALSE(card.showsReportBlock());
    EXPECT_EQ(card.directRoomId(), std::nullopt);
    // Another case of the same letters is someone else.
    card.setAccount(me.toUpper() == me ? me.toLower() : me.toUpper());
    EXPECT_FALSE(card.isSelf());
}

TEST_F(UserCardModelTest, NamesFallBackToTheOpenerThenToAWord)
{
    card.setAccount("acc-b");
    EXPECT_EQ(card.shownName(), QStringLiteral("Собеседник"));
    card.setName("Боря");
    EXPECT_EQ(card.shownName(), QStringLiteral("Боря"));
    registered();
    backend.accounts["acc-b"].card = QJsonObject{{"name", "Борис"}, {"nick", "boris"}, {"status", "в отпуске"},
                                                 {"online", true}, {"about", "Строю мосты"}};
    settle(cache.refresh("acc-b"));
    EXPECT_EQ(card.displayName(), QStringLiteral("Борис"));
    EXPECT_EQ(card.nickLine(), QStringLiteral("@boris"));
    EXPECT_EQ(card.presenceLine(), QStringLiteral("в сети"));
    EXPECT_EQ(card.about(), QStringLiteral("Строю мосты"));
}

TEST_F(UserCardModelTest, BreakAndHours)
{
    registered();
    clock->setTimeZone(QTimeZone::utc());
    // Wednesday 16 December 2026, 09:00 UTC.
    const QDateTime until = clock->now().addSecs(15 * 60);
    backend.accounts["acc-b"].card = QJsonObject{
        {"away", QJsonObject{{"reason", "coffee"}, {"until", double(until.toMSecsSinceEpoch())}}},
        {"schedule", QJsonObject{{"d", QJsonArray{2, 3, 4, 5, 6}}, {"s", 1320}, {"e", 360}, {"tz", "UTC"}}}};
    card.setAccount("acc-b");
    settle(cache.refresh("acc-b"));
    EXPECT_EQ(card.breakLine(), QStringLiteral("На перерыве · вернётся в 9:15"));
    // A night shift from 22:00 to 6:00: at 9:00 outside the hours.
    EXPECT_EQ(card.hoursChip(), QStringLiteral("Не в рабочее время"));
    EXPECT_EQ(card.hoursChipSymbol(), QStringLiteral("moon.zzz"));
    clock->advance(16 * 60 * 1000);
    EXPECT_EQ(card.breakLine(), QString());
}

TEST(AtWork, Rule)
{
    const struct {
        int start, end, minute;
        bool at;
    } cases[] = {
        {540, 1080, 539, false}, {540, 1080, 540, true}, {540, 1080, 1079, true}, {540, 1080, 1080, false},
        {1320, 360, 1320, true}, {1320, 360, 1439, true}, {1320, 360, 0, true},  {1320, 360, 359, true},
        {1320, 360, 360, false}, {1320, 360, 700, false}, {600, 600, 600, false}, {600, 600, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(profile::atWork(c.start, c.end, c.minute), c.at) << c.start << "-" << c.end << " at " << c.minute;
}

TEST_F(UserCardModelTest, SafetyCardFollowsThePins)
{
    const QString me = registered();
    card.setAccount("acc-b");
    EXPECT_FALSE(card.showsSafety()); // no identity yet
    withIdentity(me);
    EXPECT_FALSE(card.showsSafety()); // no key of the peer
    saveChatKeyPins({{{"acc-b", QStringLiteral("***not base64***")}}, {}}, settings());
    EXPECT_FALSE(card.showsSafety());

    const QString oldKey = peerKey(), newKey = peerKey();
    saveChatKeyPins({{{"acc-b", oldKey}}, {{"acc-b", newKey}}}, settings());
    ASSERT_TRUE(card.showsSafety());
    EXPECT_TRUE(card.keyChanged());
    const QString digits = card.safetyDigits();
    const auto own = crypto::x25519::publicKey(*vault.chatIdentity());
    EXPECT_EQ(digits, SafetyCode::groupDigits(
                          SafetyCode::compute(*own, QByteArray::fromBase64(newKey.toLatin1())).digits));
    EXPECT_EQ(card.safetyIcons().split(' ').size(), 8);
    EXPECT_TRUE(card.safetyExplanation().startsWith(QStringLiteral("Ключ собеседника сменился")));

    card.trustNewKey();
    EXPECT_EQ(card.codeTick(), 1);
    EXPECT_FALSE(card.keyChanged());
    EXPECT_EQ(card.safetyDigits(), digits);
    EXPECT_TRUE(card.safetyExplanation().startsWith(QStringLiteral("Сравните код")));
    EXPECT_EQ(loadChatKeyPins(settings()).pins.value("acc-b"), newKey);
}

TEST_F(UserCardModelTest, TheBlockRowAsksFirstAndUnblocksAtOnce)
{
    registered();
    card.setAccount("acc-b");
    backend.accounts["acc-b"];
    card.toggleBlock();
    EXPECT_TRUE(card.blockDialog()->isOpen());
    EXPECT_EQ(card.blockDialog()->title(), QStringLiteral("Заблокировать «Собеседник»?"));
    EXPECT_EQ(backend.count("block"), 0);
    EXPECT_TRUE(settle(card.blockDialog()->block("acc-b", card.shownName())));
    EXPECT_TRUE(card.blocked());
    EXPECT_EQ(card.blockTitle(), QStringLiteral("Разблокировать"));

    card.blockDialog()->cancel();
    card.toggleBlock();
    EXPECT_FALSE(card.blockDialog()->isOpen());
    QElapsedTimer real;
    real.start();
    while (card.blocked() && real.elapsed() < 20'000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_FALSE(card.blocked());
    EXPECT_EQ(card.blockTitle(), QStringLiteral("Заблокировать"));
}

} // namespace
} // namespace dunmar
