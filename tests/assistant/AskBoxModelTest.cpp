#include "assistant/AskBoxModel.h"

#include "llm/Pending.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class AskBoxModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.setRunner([this](QString text) -> QCoro::Task<AssistantReply> {
            asked.append(text);
            Pending<AssistantReply> reply;
            pending.append(reply);
            co_return co_await reply;
        });
    }
    void answer(qsizetype which, const AssistantReply &reply)
    {
        pending[which].resolve(reply);
        ASSERT_TRUE(test::waitFor([&] { return box.answerText() == AskBoxModel::shown(reply) && !box.thinking(); }));
    }

    AskBoxModel box;
    QStringList asked;
    QList<Pending<AssistantReply>> pending;
};

TEST_F(AskBoxModelTest, BlankTextSendsNothing)
{
    box.setAsk(u("  \n  "));
    box.submitAsk();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(box.ask(), u("  \n  "));
    EXPECT_FALSE(box.thinking());
    EXPECT_FALSE(box.hasAnswer());
}

// The request goes trimmed; the field clears at once; the reply shows as its title and detail.
TEST_F(AskBoxModelTest, ARequestThinksThenShowsItsReply)
{
    box.setAsk(u("  что у меня завтра?  "));
    box.submitAsk();
    EXPECT_EQ(asked, (QStringList{u("что у меня завтра?")}));
    EXPECT_EQ(box.ask(), QString());
    EXPECT_TRUE(box.thinking());
    answer(0, AssistantReply::make(K::Done, u("Позвонить маме"), u("Напомню завтра, 10:00")));
    EXPECT_EQ(box.answerText(), u("Позвонить маме\nНапомню завтра, 10:00"));
    EXPECT_TRUE(box.hasAnswer());

    // A reply without detail has no trailing line; a choice shows as its title only.
    box.setAsk(u("свободен ли я?"));
    box.submitAsk();
    EXPECT_TRUE(box.thinking());
    EXPECT_TRUE(box.hasAnswer());
    auto choose = AssistantReply::make(K::Choose, u("Какую встречу отменить?"));
    choose.choices.append({u("a"), u("Встреча"), u("завтра"), false});
    answer(1, choose);
    EXPECT_EQ(box.answerText(), u("Какую встречу отменить?"));
}

// Return while thinking sends again; each reply replaces the answer and the first ends the thinking.
TEST_F(AskBoxModelTest, RepliesReplaceEachOtherAsTheyCome)
{
    box.setAsk(u("первый"));
    box.submitAsk();
    box.setAsk(u("второй"));
    box.submitAsk();
    EXPECT_EQ(asked, (QStringList{u("первый"), u("второй")}));
    answer(1, AssistantReply::make(K::Answer, u("два")));
    EXPECT_FALSE(box.thinking());
    answer(0, AssistantReply::make(K::Failed, u("один")));
    EXPECT_EQ(box.answerText(), u("один"));
}

} // namespace
