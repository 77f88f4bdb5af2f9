// What the assistant chat tells the mascots' stage, in virtual time.
#include "assistant/ChatStageFeed.h"

#include "assistant/ChatModel.h"
#include "kit/Navigation.h"
#include "llm/Pending.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;
using namespace dunmar::assistant;

namespace {

class ChatStageFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc()));
        t0 = clock->now();
        life.setWriter(&writer);
        stage.setLife(&life);
        stage.setWriter(&writer);
        chat.setNav(&nav);
        chat.setRunner([this](QString, QList<std::pair<QString, QString>>) -> QCoro::Task<AssistantReply> {
            co_return co_await reply;
        });
        feed = std::make_unique<ChatStageFeed>();
        feed->setStage(&stage);
        feed->setChat(&chat);
    }
    void TearDown() override { feed.reset(); }
    qint64 idleMs() { return stage.lastActivity().msecsTo(clock->now()); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite{QStringLiteral("feed"), home.path() + QStringLiteral("/feed.json")};
    MascotJokeWriter writer{&suite};
    MascotLife life{&suite};
    MascotStage stage;
    Navigation nav;
    ChatModel chat;
    Pending<AssistantReply> reply;
    std::unique_ptr<ChatStageFeed> feed;
    QDateTime t0;
};

TEST_F(ChatStageFeedTest, ComingOnScreenStartsThePagesSceneFromAQuietStart)
{
    clock->advance(5000);
    stage.setBusy(true);
    feed->appear();
    EXPECT_EQ(stage.lastActivity(), clock->now());
    EXPECT_FALSE(stage.busy());
    EXPECT_TRUE(stage.scenePlaying());
    // Idle for 42 s: the two mascots talk.
    clock->advance(42'000);
    EXPECT_TRUE(stage.talking());
    EXPECT_EQ(stage.speaker(), MascotStage::assistant);
}

TEST_F(ChatStageFeedTest, TypingHushesAndMarksTheUserBusy)
{
    feed->appear();
    clock->advance(42'000);
    ASSERT_TRUE(stage.talking());
    chat.setText(QStringLiteral("Что у меня"));
    EXPECT_FALSE(stage.talking());
    EXPECT_TRUE(stage.busy());
    EXPECT_EQ(idleMs(), 0);
    clock->advance(3000);
    chat.setText(QString());
    EXPECT_FALSE(stage.busy());
    EXPECT_EQ(idleMs(), 0);
    clock->advance(100'000);
    EXPECT_FALSE(stage.talking()); // the dialogue was spent
    EXPECT_TRUE(stage.talkedThisLaunch());
}

TEST_F(ChatStageFeedTest, AWorkingAssistantIsBusyAndItsMessagesCountAsActivity)
{
    feed->appear();
    clock->advance(10'000);
    chat.send(QStringLiteral("Что сегодня?"));
    EXPECT_TRUE(chat.thinking());
    EXPECT_TRUE(stage.busy());
    EXPECT_EQ(idleMs(), 0);
    clock->advance(60'000);
    EXPECT_FALSE(stage.talking());
    reply.resolve(AssistantReply::make(AssistantReply::Kind::Answer, QStringLiteral("Встреч нет.")));
    ASSERT_TRUE(test::waitFor([&] { return !chat.thinking(); }));
    EXPECT_FALSE(stage.busy());
    EXPECT_EQ(idleMs(), 0);
}

TEST_F(ChatStageFeedTest, GoingStopsTheSceneAndHushes)
{
    feed->appear();
    clock->advance(42'000);
    ASSERT_TRUE(stage.talking());
    feed.reset();
    EXPECT_FALSE(stage.talking());
    EXPECT_FALSE(stage.scenePlaying());
    // Input changes after the chat went tell the stage nothing.
    const QDateTime last = stage.lastActivity();
    clock->advance(1000);
    chat.setText(QStringLiteral("x"));
    EXPECT_EQ(stage.lastActivity(), last);
}

} // namespace
