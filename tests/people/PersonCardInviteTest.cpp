#include "PeopleTestSupport.h"

#include "CloudTestSupport.h"
#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "people/PersonCardModel.h"
#include "people/PersonInvites.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// The card's invitation against the test back end on loopback.
class PersonCardInviteTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        clock->setNow(QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()));
        people = std::make_unique<PeopleStore>(QDir(home.path()).filePath("people.json"));
        anna = test::person(QString::fromUtf8("Анна Петрова"));
        people->insertFront(anna);
    }

    std::unique_ptr<PersonCardModel> openCard()
    {
        auto card = std::make_unique<PersonCardModel>();
        card->setNav(&nav);
        card->setCloud(cloud.get());
        card->setStore(people.get());
        card->setPersonId(anna.id.toString());
        return card;
    }

    bool until(const std::function<bool()> &done)
    {
        return test::waitFor([&] {
            clock->advance(100);
            return done();
        });
    }

    Navigation nav;
    std::unique_ptr<PeopleStore> people;
    Person anna;
};

} // namespace

TEST_F(PersonCardInviteTest, ASharedInvitationIsRememberedACancelledOneIsNot)
{
    auto card = openCard();
    QSignalSpy offered(card.get(), &PersonCardModel::shareInvite);
    EXPECT_EQ(card->inviteTitle(), QString::fromUtf8("Пригласить"));

    card->invite();
    EXPECT_TRUE(card->inviting());
    card->invite(); // one invitation at a time
    ASSERT_TRUE(until([&] { return offered.count() > 0; }));
    EXPECT_EQ(offered.count(), 1);
    const QString text = offered.first().at(0).toString();
    const QString code = offered.first().at(1).toString();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Анна, привет!"))) << text.toStdString();
    EXPECT_FALSE(code.isEmpty());
    EXPECT_TRUE(card->inviting()); // until the share sheet closes

    card->inviteShared(code, false); // cancelled: nothing remembered
    EXPECT_FALSE(card->inviting());
    EXPECT_FALSE(PersonInvites().lastSent(anna.id));

    card->invite();
    ASSERT_TRUE(until([&] { return offered.count() > 1; }));
    const QString second = offered.last().at(1).toString();
    card->inviteShared(second, true);
    EXPECT_EQ(PersonInvites().lastSent(anna.id), clock->now());
    EXPECT_EQ(card->inviteTitle(), QString::fromUtf8("Ещё раз"));
    EXPECT_TRUE(card->linkExplanation().startsWith(QString::fromUtf8("Приглашение отправлено 1 июня 2026")));
}

TEST_F(PersonCardInviteTest, AnAcceptedInvitationLinksTheDossierWhenTheCardOpens)
{
    registered();
    const auto link = settle(requestInvite(cloud.get(), &nav));
    ASSERT_TRUE(link);
    PersonInvites().add(link->code, anna.id);

    MemoryKeychain otherKeys;
    SettingsSuite otherSettings(QStringLiteral("other"), home.path() + QStringLiteral("/other.json"));
    otherSettings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
    DunmarCloud acquaintance(&otherSettings, &otherKeys);
    acquaintance.setSslConfiguration(backend.clientConfiguration());
    settle(acquaintance.chatAccept(link->code));
    ASSERT_TRUE(acquaintance.account());

    auto card = openCard();
    EXPECT_FALSE(card->linked());
    ASSERT_TRUE(until([&] { return card->linked(); }));
    EXPECT_EQ(people->findByID(anna.id)->account, acquaintance.account());
    EXPECT_TRUE(card->tiles().isEmpty()); // in-app calls and chat are not here yet
}

TEST_F(PersonCardInviteTest, WithoutAPendingInvitationTheCardAsksTheBackEndNothing)
{
    registered();
    auto card = openCard();
    for (int i = 0; i < 20; ++i)
        clock->advance(100);
    EXPECT_EQ(backend.count(QStringLiteral("chatInviteStatus")), 0);
}
