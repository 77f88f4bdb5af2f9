#include "assistant/ChatModel.h"

#include "kit/Navigation.h"
#include "llm/Pending.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::assistant;
using K = AssistantReply::Kind;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class ChatModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chat.setNav(&nav);
        chat.setRunner([this](QString text, QList<std::pair<QString, QString>> earlier) -> QCoro::Task<AssistantReply> {
            asked.append(text);
            histories.append(earlier);
            Pending<AssistantReply> reply;
            pending.append(reply);
            co_return co_await reply;
        });
    }
    // Answers the oldest open request and lets the chat take the reply.
    void answer(const AssistantReply &reply)
    {
        ASSERT_FALSE(pending.isEmpty());
        pending.takeFirst().resolve(reply);
        ASSERT_TRUE(test::waitFor([&] { return !chat.thinking(); }));
    }

    Navigation nav;
    ChatModel chat;
    QStringList asked;
    QList<QList<std::pair<QString, QString>>> histories;
    QList<Pending<AssistantReply>> pending;
};

TEST_F(ChatModelTest, BlankAndBusyRequestsChangeNothing)
{
    chat.setText(u("черновик"));
    chat.send(u("  \n "));
    EXPECT_EQ(chat.count(), 0);
    EXPECT_EQ(chat.text(), u("черновик"));
    chat.send(chat.suggestions().at(1));
    EXPECT_EQ(chat.text(), QString());
    EXPECT_TRUE(chat.thinking());
    chat.setText(u("ещё"));
    chat.send(u("ещё"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(chat.text(), u("ещё"));
    answer(AssistantReply::make(K::Answer, u("Напоминаний нет.")));
    ASSERT_EQ(chat.count(), 2);
    EXPECT_TRUE(chat.messages()[0].mine);
    EXPECT_FALSE(chat.messages()[1].icon);
}

TEST_F(ChatModelTest, UndoRunsOnceAndSaysWhetherItUndid)
{
    int undone = 0;
    chat.send(u("напомни завтра в 10 позвонить маме"));
    auto done = AssistantReply::make(K::Done, u("Позвонить маме"), u("Напомню завтра"));
    done.icon = u("bell.badge");
    done.undo = [&] { ++undone; return true; };
    answer(done);
    const QString id = chat.messages()[1].id.toString();
    EXPECT_TRUE(chat.data(chat.index(1), ChatModel::UndoRole).toBool());
    chat.undo(id);
    chat.undo(id);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(chat.data(chat.index(1), ChatModel::UndoRole).toBool());
    ASSERT_EQ(chat.count(), 3);
    EXPECT_EQ(chat.messages()[2].text, u("Отменил"));
    EXPECT_EQ(chat.messages()[2].icon, u("arrow.uturn.backward"));

    chat.send(u("задача"));
    auto gone = AssistantReply::make(K::Done, u("Задача"));
    gone.undo = [] { return false; };
    answer(gone);
    chat.undo(chat.messages()[4].id.toString());
    EXPECT_EQ(chat.messages().last().text, u("Не получилось отменить"));
    EXPECT_TRUE(chat.messages().last().failed);
}

TEST_F(ChatModelTest, ChoicesAreTickedAndConfirmed)
{
    chat.send(u("отметь молоко"));
    auto choose = AssistantReply::make(K::Choose, u("Какие задачи отметить сделанными?"));
    choose.confirm = u("Отметить");
    choose.choices = {{u("a"), u("Молоко"), QString(), true}, {u("b"), u("Хлеб"), QString(), false}};
    QStringList applied;
    choose.apply = [&](const QStringList &ids) {
        applied = ids;
        return u("Сделано: %1").arg(ids.size());
    };
    answer(choose);
    const QString id = chat.messages()[1].id.toString();
    EXPECT_EQ(chat.picked(chat.messages()[1].id), (QSet<QString>{u("a")}));
    EXPECT_TRUE(chat.data(chat.index(1), ChatModel::CanConfirmRole).toBool());
    chat.toggleChoice(id, u("a"));
    EXPECT_FALSE(chat.data(chat.index(1), ChatModel::CanConfirmRole).toBool());
    chat.applyChoices(id);
    EXPECT_TRUE(applied.isEmpty());
    chat.toggleChoice(id, u("b"));
    chat.applyChoices(id);
    EXPECT_EQ(applied, (QStringList{u("b")}));
    EXPECT_FALSE(chat.messages()[1].choice);
    EXPECT_EQ(chat.messages()[1].text, u("Какие задачи отметить сделанными?"));
    EXPECT_EQ(chat.messages().last().text, u("Сделано: 1"));
    EXPECT_EQ(chat.messages().last().icon, u("checkmark.circle"));
}

TEST_F(ChatModelTest, LeftRepliesCloseAndTheHistoryKeepsSixPairs)
{
    nav.setAskOpen(true);
    chat.send(u("запиши совещание"));
    answer(AssistantReply::make(K::Left, u("Записываю совещание")));
    EXPECT_FALSE(nav.askOpen());
    EXPECT_EQ(chat.count(), 1);
    for (int i = 0; i < 8; ++i) {
        chat.send(QString("q%1").arg(i));
        answer(AssistantReply::make(K::Answer, QString("a%1").arg(i)));
    }
    chat.send(u("последний"));
    const auto &history = histories.last();
    ASSERT_EQ(history.size(), 6);
    EXPECT_EQ(history.first(), (std::pair<QString, QString>{u("q2"), u("a2")}));
    EXPECT_EQ(history.last(), (std::pair<QString, QString>{u("q7"), u("a7")}));
    answer(AssistantReply::failed(u("Не понял")));
    EXPECT_EQ(chat.messages().last().icon, u("exclamationmark.triangle"));
    EXPECT_TRUE(chat.messages().last().failed);
}

} // namespace

namespace {

// The header's mascot thinks while a request runs and idles otherwise.
TEST_F(ChatModelTest, TheHeaderMascotThinksWhileARequestRuns)
{
    EXPECT_EQ(chat.mascotMood(), u("idle"));
    chat.send(u("что у меня завтра?"));
    EXPECT_EQ(chat.mascotMood(), u("thinking"));
    answer(AssistantReply::make(K::Answer, u("Свободно")));
    EXPECT_EQ(chat.mascotMood(), u("idle"));
}

} // namespace
