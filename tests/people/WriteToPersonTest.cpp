#include "people/NickFindModel.h"
#include "people/UserCardModel.h"

#include "CloudTestSupport.h"
#include "SecondClient.h"
#include "cloud/DataVault.h"
#include "kit/Navigation.h"
#include "messenger/BlockList.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

namespace dunmar {
namespace {

// "Написать" of the nickname search against the test back end.
class NickFindWriteTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        me = registered();
        other = std::make_unique<test::SecondClient>(backend, home.path());
        settle(other->cloud->registerDevice());
        boris = other->cloud->accountText();
        settle(other->cloud->setProfileName(QStringLiteral("Борис")));
        settle(other->cloud->setNick(QStringLiteral("boris")));
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
        find.setCloud(cloud.get());
        find.setStore(people.get());
        find.setNav(&nav);
        nav.setOpenPerson(QUuid::createUuid());
        nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
        find.setText(QStringLiteral("boris"));
        find.search();
        ASSERT_TRUE(test::waitFor([&] { return !find.searching(); }));
        ASSERT_TRUE(find.hasFound());
    }

    QString me, boris;
    std::unique_ptr<test::SecondClient> other;
    std::unique_ptr<PeopleStore> people;
    Navigation nav;
    NickFindModel find;
};

TEST_F(NickFindWriteTest, OpensTheDirectRoomHalfASecondAfterTheSheetCloses)
{
    QSignalSpy closed(&find, &NickFindModel::dismiss);
    find.startChat();
    EXPECT_TRUE(find.working());
    ASSERT_TRUE(test::waitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(find.working());
    EXPECT_EQ(nav.chatRoomToOpen, QStringLiteral("dm-%1-%2").arg(me, boris));
    EXPECT_TRUE(nav.openPerson().isNull());
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    // Linked without a word.
    EXPECT_FALSE(nav.notice().shown());
    ASSERT_TRUE(people->findByAccount(boris));
    EXPECT_EQ(people->findByAccount(boris)->nick, QStringLiteral("boris"));
    EXPECT_FALSE(nav.chatOpen());
    clock->advance(499);
    EXPECT_FALSE(nav.chatOpen());
    clock->advance(1);
    EXPECT_TRUE(nav.chatOpen());
}

TEST_F(NickFindWriteTest, NoRoomKeepsTheSheetWithTheErrorAndLinksNothing)
{
    QSignalSpy closed(&find, &NickFindModel::dismiss);
    backend.failNext(403, 10, QJsonObject{{"error", "Нельзя написать"}});
    find.startChat();
    ASSERT_TRUE(test::waitFor([&] { return !find.working(); }, 20'000));
    EXPECT_FALSE(find.message().isEmpty());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(nav.chatRoomToOpen.isEmpty());
    EXPECT_FALSE(people->findByAccount(boris));
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::Settings));
}

class UserCardWriteTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
        blocks.setCloud(cloud.get());
        card.setParts(&cache, &blocks, &vault, settings());
        card.setCloud(cloud.get());
        card.setNav(&nav);
        card.setOffered([](const QString &view) { return view == QLatin1String("desk.messages"); });
        card.setAccount(QStringLiteral("acc-b"));
        card.setName(QStringLiteral("Борис"));
    }

    ProfileCache cache;
    BlockList blocks{settings()};
    DataVault vault{settings(), &keychain};
    Navigation nav;
    UserCardModel card;
};

TEST_F(UserCardWriteTest, WriteClosesTheCardAndBringsUpTheRoom)
{
    // Signed out there is no room to write in.
    EXPECT_FALSE(card.canWrite());
    const QString me = registered();
    EXPECT_TRUE(card.offersChat());
    EXPECT_FALSE(card.offersAssign());
    EXPECT_TRUE(card.showsActions());
    EXPECT_TRUE(card.canWrite());

    nav.setScreen(AppScreen::of(AppScreen::Kind::Settings));
    QSignalSpy closed(&card, &UserCardModel::dismiss);
    QSignalSpy handedOver(&card, &UserCardModel::handedOver);
    card.openChat();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(handedOver.count(), 1);
    EXPECT_EQ(nav.chatRoomToOpen, UserCardModel::directRoomIdOf(me, QStringLiteral("acc-b")));
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
    clock->advance(349);
    EXPECT_FALSE(nav.chatOpen());
    clock->advance(1);
    EXPECT_TRUE(nav.chatOpen());
}

TEST_F(UserCardWriteTest, InsideTheConversationWriteOnlyCloses)
{
    registered();
    card.setInChat(true);
    QSignalSpy closed(&card, &UserCardModel::dismiss);
    QSignalSpy handedOver(&card, &UserCardModel::handedOver);
    card.openChat();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(handedOver.count(), 0);
    EXPECT_TRUE(nav.chatRoomToOpen.isEmpty());
    clock->advance(1000);
    EXPECT_FALSE(nav.chatOpen());
}

} // namespace
} // namespace dunmar
