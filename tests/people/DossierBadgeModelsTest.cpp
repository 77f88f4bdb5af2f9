#include "PeopleTestSupport.h"

#include "people/DossierBadgeModels.h"
#include "people/PeopleStore.h"

#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct BadgeFixture : ::testing::Test {
    test::ScopedHome home;
    ScopedVirtualClock clock;
    PeopleStore store{home.path() + QStringLiteral("/people.json")};
    Person anna = test::person(QStringLiteral("Анна Петрова"));

    void SetUp() override
    {
        clock->setNow(test::at(2026, 6, 10, 12));
        store.insertFront(anna);
    }
};

} // namespace

TEST_F(BadgeFixture, StatusFollowsTheStoreAndTheCachedNick)
{
    DunmarStatusModel badge;
    badge.setStore(&store);
    badge.setCompact(false);
    badge.setPersonId(anna.id.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(badge.found());
    EXPECT_FALSE(badge.linked());
    EXPECT_EQ(badge.text(), QStringLiteral("не в Дунмаре · пригласить"));
    EXPECT_EQ(badge.nickText(), QString());
    EXPECT_DOUBLE_EQ(badge.fontSize(), 12.5);

    QSignalSpy redrawn(&badge, &DossierWatch::lookChanged);
    store.linkAccount(anna.id, QStringLiteral("acc-anna"));
    EXPECT_GE(redrawn.count(), 1);
    EXPECT_TRUE(badge.linked());
    EXPECT_EQ(badge.text(), QStringLiteral("в Дунмаре"));
    EXPECT_EQ(badge.nickText(), QString());

    // A profile card arriving in the cache brings its nick without any action.
    badge.setCachedNick(QStringLiteral("anna_p"));
    EXPECT_EQ(badge.nickText(), QStringLiteral("· @anna_p"));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("в Дунмаре · @anna_p"));

    badge.setCompact(true);
    EXPECT_DOUBLE_EQ(badge.fontSize(), 11.5);
}

TEST_F(BadgeFixture, AnUnknownOrRemovedDossierShowsNothingOfAnother)
{
    DunmarStatusModel badge;
    badge.setStore(&store);
    badge.setPersonId(QStringLiteral("not-an-id"));
    EXPECT_FALSE(badge.found());
    EXPECT_FALSE(badge.linked());

    DossierAvatarModel avatar;
    avatar.setStore(&store);
    avatar.setPersonId(anna.id.toString());
    EXPECT_TRUE(avatar.found());
    EXPECT_EQ(avatar.initials(), QStringLiteral("АП"));
    store.remove(anna.id);
    EXPECT_FALSE(avatar.found());
    EXPECT_FALSE(avatar.dueDot());
}

TEST_F(BadgeFixture, DueDotAppearsAtTheMidnightItsDayBegins)
{
    anna.followUp = test::at(2026, 6, 11, 15); // tomorrow afternoon
    store.update(anna);
    DossierAvatarModel avatar;
    avatar.setSize(60);
    avatar.setStore(&store);
    avatar.setPersonId(anna.id.toString());
    EXPECT_FALSE(avatar.dueDot());
    EXPECT_FALSE(avatar.appBadge());

    clock->advance(12LL * 3600 * 1000 - 1000); // 23:59:59: not yet
    EXPECT_FALSE(avatar.dueDot());
    clock->advance(2000); // 00:00:01 on the 11th
    EXPECT_TRUE(avatar.dueDot());
    EXPECT_DOUBLE_EQ(avatar.dotSize(), 14.4);
    EXPECT_DOUBLE_EQ(avatar.badgeSymbolSize(), 9.0);

    store.linkAccount(anna.id, QString()); // an empty account still draws the badge
    EXPECT_TRUE(avatar.accountAvatar());
    EXPECT_TRUE(avatar.appBadge());
    EXPECT_TRUE(avatar.dueDot());
}
