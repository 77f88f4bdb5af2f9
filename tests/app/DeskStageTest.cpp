// The desk page tells the mascots' stage whose scene plays.
#include "app/DeskStage.h"

#include "kit/Navigation.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class DeskStageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc()));
        life.setWriter(&writer);
        stage.setLife(&life);
        stage.setWriter(&writer);
        // Of the Bob dialogues only the first is left, which Bob opens.
        QVariantList used;
        for (int i = 1; i < int(MascotJokeWriter::bobDialogues().size()); ++i)
            used << i;
        suite.setValue(writer.positionsKey(QStringLiteral("bob")), used);
    }
    void show(AppDesk::Kind kind) { nav.setDesk(AppDesk::of(kind)); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite{QStringLiteral("desk"), home.path() + QStringLiteral("/desk.json")};
    MascotJokeWriter writer{&suite};
    MascotLife life{&suite};
    MascotStage stage;
    Navigation nav;
    int asked = 0;
    DeskStage desk{&nav, &stage, [this] {
                       ++asked;
                       return std::pair<int, int>{10, 7};
                   }};
};

TEST_F(DeskStageTest, EveryPageNamesItsOwner)
{
    struct Case
    {
        AppDesk::Kind page;
        QString owner;
    };
    const QList<Case> cases{
        {AppDesk::Kind::Briefing, QStringLiteral("briefing")}, {AppDesk::Kind::Assistant, QStringLiteral("assistant")},
        {AppDesk::Kind::Messages, QString()},                  {AppDesk::Kind::Calls, QString()},
        {AppDesk::Kind::Assistant, QStringLiteral("assistant")}, {AppDesk::Kind::Tab, QString()},
    };
    for (const Case &c : cases) {
        show(c.page);
        EXPECT_EQ(stage.pageOwnerText(), c.owner) << int(c.page);
    }
}

// The messages page remarks on the chat list's counts 1.2 s after it opens.
TEST_F(DeskStageTest, TheMessagesPageRemarksOnTheChatList)
{
    show(AppDesk::Kind::Messages);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stage.scenePlaying());
    clock->advance(1200);
    EXPECT_TRUE(stage.talking());
    EXPECT_EQ(stage.speaker(), MascotStage::messages);
    EXPECT_EQ(stage.remarked(), QSet<QString>{QStringLiteral("unread")});
}

TEST_F(DeskStageTest, AnotherPageStopsTheSceneAndHushes)
{
    show(AppDesk::Kind::Briefing);
    EXPECT_TRUE(stage.scenePlaying());
    clock->advance(10'000);
    ASSERT_TRUE(stage.talking());
    EXPECT_EQ(stage.speaker(), MascotStage::bob);
    show(AppDesk::Kind::Tab);
    EXPECT_FALSE(stage.talking());
    EXPECT_FALSE(stage.scenePlaying());
}

// The assistant page leaves the running scene to the assistant chat.
TEST_F(DeskStageTest, TheAssistantPageLeavesTheSceneToTheChat)
{
    show(AppDesk::Kind::Briefing);
    clock->advance(10'000);
    ASSERT_TRUE(stage.talking());
    show(AppDesk::Kind::Assistant);
    EXPECT_TRUE(stage.talking());
    EXPECT_TRUE(stage.scenePlaying());
}

} // namespace
