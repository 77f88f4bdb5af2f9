#include "assistant/AppHelp.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QList<AppHelp::Entry> &e = AppHelp::entries();

TEST(AppHelp, HowToQuestions)
{
    for (const char *q : {"как поставить напоминание?", "  Подскажи, где найти мои задачи", "что ты умеешь", "How do I add a task?",
                          "where is the calendar", "does sync work", "можно ли без интернета"})
        EXPECT_TRUE(AppHelp::isHowToQuestion(u(q))) << q;
    for (const char *q : {"напоминание", "купить молоко", "как дела", "what"})
        EXPECT_FALSE(AppHelp::isHowToQuestion(u(q))) << q;
}

TEST(AppHelp, Answers)
{
    ASSERT_EQ(e.size(), 20);
    EXPECT_EQ(AppHelp::answer(u("как поставить напоминание?"), false), e[2].answer);
    EXPECT_FALSE(AppHelp::answer(u("напоминание"), false));
    EXPECT_EQ(AppHelp::answer(u("напоминание"), true), e[2].answer);
    EXPECT_EQ(AppHelp::answer(u("how do I add a task?"), false), e[3].answerEn);
    EXPECT_EQ(AppHelp::answer(u("что ты умеешь"), false), e[17].answer);
    EXPECT_FALSE(AppHelp::answer(u("как работает квазар"), false));
    // «встречу» meets the recording entry and the calendar entry alike: the earlier wins.
    EXPECT_EQ(AppHelp::answer(u("встречу"), true), e[0].answer);
    EXPECT_FALSE(AppHelp::answer(u("как ..."), true));
}

// The answers name this program's own places, not another platform's.
TEST(AppHelp, NoForeignPlatformWords)
{
    for (const auto &entry : e) {
        for (const char *word : {"Apple", "на телефоне", "кнопка действия", "касание сзади", "Пункт управления",
                                 "Back Tap", "Control Center", "Action button", "вкладки внизу"}) {
            EXPECT_FALSE(entry.answer.contains(u(word))) << word;
            EXPECT_FALSE(entry.answerEn.contains(u(word))) << word;
        }
    }
}

} // namespace
