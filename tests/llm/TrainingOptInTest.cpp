#include "llm/TrainingOptIn.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;

TEST(TrainingWords, ExamplesByCount)
{
    struct Case { qint64 n; bool english; const char *word; };
    const Case cases[] = {
        {1, false, "пример"}, {2, false, "примера"}, {5, false, "примеров"}, {11, false, "примеров"},
        {21, false, "пример"}, {112, false, "примеров"}, {24, false, "примера"}, {1, true, "пример"}, {2, true, "примеров"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(training::examplesWord(c.n, c.english), QString::fromUtf8(c.word)) << c.n;
    EXPECT_EQ(training::thanksLine(true, 3, false), QStringLiteral("От вас — 3 примера. Спасибо!"));
    EXPECT_TRUE(training::thanksLine(true, 0, false).isEmpty());
    EXPECT_TRUE(training::thanksLine(false, 3, false).isEmpty());
}

TEST(TrainingWords, Statistics)
{
    EXPECT_EQ(training::statsCount(120, 3000), QStringLiteral("120 из 3000"));
    EXPECT_DOUBLE_EQ(training::statsBar(1500, 3000), 0.5);
    EXPECT_DOUBLE_EQ(training::statsBar(5, 0), 1.0); // a goal of 0 counts as 1
    EXPECT_DOUBLE_EQ(training::statsBar(9000, 3000), 1.0);
    EXPECT_TRUE(training::statsNote(120, 3000).contains("наберётся 3000"));
    EXPECT_TRUE(training::statsNote(3000, 3000).startsWith(QStringLiteral("Примеров достаточно")));
}

class TrainingAskTest : public ::testing::Test
{
protected:
    TrainingAskState::Inputs inputs(bool mascot)
    {
        return {&settings, [this] { return enabled; }, [this](bool on) { enabled = on; }, mascot, false,
                [this] { ++answers; }};
    }
    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    bool enabled = false;
    int answers = 0;
};

TEST_F(TrainingAskTest, JoinThanksAndClosesAfterNineTenths)
{
    TrainingAskState ask(inputs(true));
    EXPECT_EQ(ask.mood(), "surprised");
    EXPECT_EQ(ask.title(), QStringLiteral("Помоги мне стать умнее"));
    EXPECT_EQ(ask.joinCaption(), QStringLiteral("Помогу"));
    ask.join();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(settings.boolValue("trainAsked"), true);
    EXPECT_EQ(ask.mood(), "love");
    EXPECT_EQ(ask.title(), QStringLiteral("Спасибо! Буду стараться"));
    EXPECT_EQ(ask.joinCaption(), QStringLiteral("Уже участвуете — спасибо"));
    EXPECT_FALSE(ask.joinEnabled());
    EXPECT_FALSE(ask.declineShown());
    clock->advance(899);
    EXPECT_EQ(answers, 0);
    clock->advance(1);
    EXPECT_EQ(answers, 1);
}

TEST_F(TrainingAskTest, DeclineClosesAtOnceAndPlainLook)
{
    TrainingAskState ask(inputs(false));
    EXPECT_EQ(ask.title(), QStringLiteral("Улучшение модели"));
    EXPECT_EQ(ask.joinCaption(), QStringLiteral("Участвовать"));
    ask.decline();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(settings.boolValue("trainAsked"), true);
    EXPECT_EQ(ask.mood(), "idle");
    EXPECT_EQ(ask.title(), QStringLiteral("Улучшение модели"));

    TrainingAskState again(inputs(false));
    again.join();
    EXPECT_EQ(again.title(), QStringLiteral("Спасибо"));
}
