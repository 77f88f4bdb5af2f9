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

// The shown reply's undo runs once; the answer says whether it undid.
TEST_F(AskBoxModelTest, TheReplysUndoRunsOnce)
{
    struct Case {
        bool undoes;
        const char *said;
    };
    const Case cases[] = {{true, "Отменил"}, {false, "Не получилось отменить"}};
    for (qsizetype i = 0; i < 2; ++i) {
        int runs = 0;
        auto done = AssistantReply::make(K::Done, u("Перенесена: Встреча"), u("пятница, 13 марта, 15:00"));
        done.undo = [&runs, undoes = cases[i].undoes] {
            ++runs;
            return undoes;
        };
        box.setAsk(u("перенеси встречу"));
        box.submitAsk();
        answer(i, done);
        EXPECT_TRUE(box.hasUndo());
        box.undo();
        box.undo();
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(box.hasUndo());
        EXPECT_EQ(box.answerText(), u(cases[i].said));
    }
    // An answer or a failure brings no undo, even when one came with it.
    auto failed = AssistantReply::failed(u("Не нашёл такую встречу"));
    failed.undo = [] { return true; };
    box.setAsk(u("ещё"));
    box.submitAsk();
    answer(2, failed);
    EXPECT_FALSE(box.hasUndo());
}

// A choice is offered: rows ticked as the reply says, confirmed with the ticked ones.
TEST_F(AskBoxModelTest, AChoiceIsTickedAndConfirmed)
{
    QStringList applied;
    auto choose = AssistantReply::make(K::Choose, u("Какую встречу перенести?"));
    choose.confirm = u("Перенести");
    choose.choices = {{u("a"), u("Встреча"), u("четверг"), false}, {u("b"), u("Планёрка"), u("вторник"), true}};
    choose.apply = [&applied](const QStringList &ids) {
        applied = ids;
        return u("Перенесено встреч: %1").arg(ids.size());
    };
    box.setAsk(u("перенеси встречу"));
    box.submitAsk();
    answer(0, choose);
    const QVariantList rows = box.choices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap(), (QVariantMap{{"id", "a"}, {"title", u("Встреча")}, {"detail", u("четверг")}, {"picked", false}}));
    EXPECT_EQ(rows[1].toMap().value("picked"), true);
    EXPECT_EQ(box.confirm(), u("Перенести"));
    EXPECT_TRUE(box.canConfirm());
    box.toggleChoice(u("b"));
    EXPECT_FALSE(box.canConfirm());
    box.applyChoices();
    EXPECT_TRUE(applied.isEmpty());
    box.toggleChoice(u("no-such-row"));
    EXPECT_FALSE(box.canConfirm());
    box.toggleChoice(u("a"));
    box.applyChoices();
    EXPECT_EQ(applied, (QStringList{u("a")}));
    EXPECT_EQ(box.answerText(), u("Перенесено встреч: 1"));
    EXPECT_TRUE(box.choices().isEmpty());
    EXPECT_EQ(box.confirm(), QString());

    // A new reply drops a choice still open.
    box.setAsk(u("перенеси встречу"));
    box.submitAsk();
    answer(1, choose);
    EXPECT_EQ(box.choices().size(), 2);
    box.setAsk(u("что у меня завтра?"));
    box.submitAsk();
    answer(2, AssistantReply::make(K::Answer, u("Ничего")));
    EXPECT_TRUE(box.choices().isEmpty());
    EXPECT_FALSE(box.canConfirm());
}

} // namespace
