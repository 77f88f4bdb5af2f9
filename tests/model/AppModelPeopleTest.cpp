#include "model/AppModel.h"

#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

class AppModelPeopleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standard.setValue("onboarded", true);
        m = std::make_unique<AppModel>(&standard, &group);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> m;
};

TEST_F(AppModelPeopleTest, OwnsThePeopleStoreAndForwardsItsChanges)
{
    ASSERT_NE(m->people(), nullptr);
    EXPECT_EQ(m->people()->path(), QDir(home.path()).filePath("data/Dunmar/people.json"));
    QSignalSpy changed(m.get(), &AppModel::changed);
    m->people()->findOrAdd("Анна");
    m->people()->findOrAdd("Иван");
    EXPECT_EQ(m->knownNames(), QStringList({"Иван", "Анна"}));
    ASSERT_TRUE(test::waitFor([&] { return changed.count() >= 1; }));
}

TEST_F(AppModelPeopleTest, OpenChatNeedsAnAccount)
{
    Person p = m->people()->findOrAdd("Анна");
    m->setScreen(AppScreen::of(AppScreen::Kind::Settings));
    m->openChat(p);
    EXPECT_FALSE(m->chatTarget());
    EXPECT_EQ(m->screen().kind, AppScreen::Kind::Settings);

    p.account = QStringLiteral("acc-7");
    m->openChat(p);
    EXPECT_EQ(m->chatTarget(), (ChatTarget{"acc-7", QStringLiteral("Анна"), std::nullopt}));
    EXPECT_EQ(m->screen().kind, AppScreen::Kind::App);
    EXPECT_FALSE(m->nav()->chatOpen());
    clock->advance(500);
    EXPECT_TRUE(m->nav()->chatOpen());
    EXPECT_TRUE(m->takeChatTarget());
    EXPECT_FALSE(m->chatTarget());
}
