#include "assistant/AgendaAnswer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QTimeZone moscow("Europe/Moscow");
QDateTime at(int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(2026, m, d), QTime(h, min), moscow); }
// Wednesday 11 March 2026, 12:00.
const QDateTime now = at(3, 11, 12);

class AgendaAnswerTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setInstance(&clock); }
    void TearDown() override { Clock::setInstance(nullptr); }
    VirtualClock clock{now.toUTC(), moscow};
};

TEST_F(AgendaAnswerTest, TodayInFull)
{
    AgendaData d;
    d.calendarAccess = true;
    d.events = {{u("Планёрка"), at(3, 11, 10), false, {u("Dazi"), u("Мария")}}};
    d.tasks = {{u("Отправить отчёт"), false, at(3, 9)}, {u("Сделано"), true, at(3, 11)}, {u("Без срока"), false, std::nullopt},
               {u("Завтрашнее"), false, at(3, 12)}};
    d.planTasks = {{u("Согласовать бюджет"), u("Совещание по бюджету"), false, at(3, 11)}};
    d.reminders = {{u("Позвонить маме"), at(3, 11, 14), true}, {u("Вчерашнее"), at(3, 10, 9), true}};
    d.overdueAssignments = {{u("Dazi"), u("Макет сайта")}};
    EXPECT_EQ(agendaAnswer(at(3, 11), at(3, 12), false, d, now),
              u("Встречи:\n• 10:00 — Планёрка (Dazi, Мария)\n\nДела:\n• Отправить отчёт (просрочено)\n\n"
                "По планам совещаний:\n• Согласовать бюджет — «Совещание по бюджету»\n\nНапоминания:\n• 14:00 — Позвонить маме\n\n"
                "Просрочено у людей: Dazi — Макет сайта"));
}

TEST_F(AgendaAnswerTest, TomorrowLeavesOverdueOut)
{
    AgendaData d;
    d.calendarAccess = true;
    d.tasks = {{u("Старое"), false, at(3, 4)}};
    d.reminders = {{u("Без времени"), at(3, 12), false}};
    d.overdueAssignments = {{u("Dazi"), u("Макет")}};
    EXPECT_EQ(agendaAnswer(at(3, 12), at(3, 13), false, d, now), u("Напоминания:\n• Без времени"));
}

TEST_F(AgendaAnswerTest, AtMostTenTasks)
{
    AgendaData d;
    d.calendarAccess = true;
    for (int i = 0; i < 12; ++i)
        d.tasks.append({QString::number(i), false, at(3, 11)});
    const QStringList lines = agendaAnswer(at(3, 11), at(3, 12), false, d, now).split(u'\n');
    EXPECT_EQ(lines.size(), 11);
}

TEST_F(AgendaAnswerTest, WeekWithDayHeaders)
{
    AgendaData d;
    d.calendarAccess = true;
    d.events = {{u("Весь день"), at(3, 16), true, {}}, {u("А"), at(3, 16, 9), false, {}}, {u("Б"), at(3, 16, 11), false, {}},
                {u("В"), at(3, 18, 15, 30), false, {}}};
    EXPECT_EQ(agendaAnswer(at(3, 16), at(3, 23), true, d, now),
              u("Пн, 16 марта\n• 9:00 — А\n• 11:00 — Б\nСр, 18 марта\n• 15:30 — В"));
    d.events = {{u("Весь день"), at(3, 16), true, {}}};
    EXPECT_EQ(agendaAnswer(at(3, 16), at(3, 17), true, d, now), u("• весь день — Весь день"));
}

TEST_F(AgendaAnswerTest, EmptyAnswers)
{
    AgendaData d;
    EXPECT_EQ(agendaAnswer(at(3, 11), at(3, 12), false, d, now), u("Сегодня свободно: ни встреч, ни сроков, ни напоминаний."));
    EXPECT_EQ(agendaAnswer(at(3, 16), at(3, 23), false, d, now),
              u("С 16 марта 2026 по 22 марта 2026 свободно: ни встреч, ни сроков, ни напоминаний."));
    EXPECT_EQ(agendaAnswer(at(3, 11), at(3, 12), true, d, now),
              u("Календарь не подключён — встреч не вижу. Подключите его: Настройки → Разрешения → Календарь, и я буду знать все ваши встречи."));
    d.calendarAccess = true;
    EXPECT_EQ(agendaAnswer(at(3, 12), at(3, 13), true, d, now), u("Завтра встреч нет."));
    EXPECT_EQ(agendaAnswer(at(3, 20), at(3, 21), true, d, now), u("20 марта 2026 встреч нет."));
    d.calendarAccess = false;
    d.reminders = {{u("Звонок"), at(3, 11, 15), true}};
    EXPECT_EQ(agendaAnswer(at(3, 11), at(3, 12), false, d, now),
              u("Напоминания:\n• 15:00 — Звонок\n\nКалендарь не подключён — встреч отсюда не вижу."));
}

TEST(AgendaWindow, AnHourBackAtMost)
{
    const auto [from, to] = agendaEventWindow(at(3, 11), at(3, 12), now);
    EXPECT_EQ(from, at(3, 11, 11));
    EXPECT_EQ(to, at(3, 12));
    EXPECT_EQ(agendaEventWindow(at(3, 12), at(3, 13), now).first, at(3, 12));
}

} // namespace

namespace {

// A period of two days is no single day: it is named from its first to its last day.
TEST_F(AgendaAnswerTest, TwoDaysAreNoSingleDay)
{
    EXPECT_EQ(agendaAnswer(at(3, 11), at(3, 13), false, {}, now),
              u("С 11 марта 2026 по 12 марта 2026 свободно: ни встреч, ни сроков, ни напоминаний."));
}

// A period without today holds what is due from its start up to, not at, its end.
TEST_F(AgendaAnswerTest, TheEdgesOfAPeriodWithoutToday)
{
    AgendaData d;
    d.calendarAccess = true;
    d.tasks = {{u("Сегодня поздно"), false, at(3, 11, 23, 59)}, {u("С начала"), false, at(3, 12)},
               {u("В конце"), false, at(3, 13)}};
    d.planTasks = {{u("План в конце"), u("Совещание"), false, at(3, 13)}, {u("План с начала"), u("Совещание"), false, at(3, 12)}};
    d.reminders = {{u("Напоминание сегодня поздно"), at(3, 11, 23, 59), false}, {u("Напоминание с начала"), at(3, 12), false},
                   {u("Напоминание в конце"), at(3, 13), false}};
    d.overdueAssignments = {{u("Dazi"), u("Макет")}};
    EXPECT_EQ(agendaAnswer(at(3, 12), at(3, 13), false, d, now),
              u("Дела:\n• С начала\n\nПо планам совещаний:\n• План с начала — «Совещание»\n\nНапоминания:\n• Напоминание с начала"));
    // A period that ends at the start of today holds no today: no overdue assignments.
    EXPECT_EQ(agendaAnswer(at(3, 10), at(3, 11), false, AgendaData{true, {}, {}, {}, {}, d.overdueAssignments}, now),
              u("10 марта 2026 свободно: ни встреч, ни сроков, ни напоминаний."));
}

// Today's tasks due before its start are overdue; one due at its start is not.
TEST_F(AgendaAnswerTest, OverdueIsBeforeTheStartOfToday)
{
    AgendaData d;
    d.calendarAccess = true;
    d.tasks = {{u("Вчера"), false, at(3, 10, 23, 59)}, {u("Сегодня"), false, at(3, 11)}};
    EXPECT_EQ(agendaAnswer(at(3, 11), at(3, 12), false, d, now), u("Дела:\n• Вчера (просрочено)\n• Сегодня"));
}

// At most ten plan tasks, eight reminders and four overdue assignments.
TEST_F(AgendaAnswerTest, TheCountsOfEachSection)
{
    AgendaData d;
    d.calendarAccess = true;
    for (int i = 0; i < 11; ++i)
        d.planTasks.append({QString("п%1").arg(i), u("С"), false, at(3, 11)});
    for (int i = 0; i < 9; ++i)
        d.reminders.append({QString("н%1").arg(i), at(3, 11, 13), false});
    for (int i = 0; i < 5; ++i)
        d.overdueAssignments.append({QString("Человек%1").arg(i), u("Дело")});
    const QString text = agendaAnswer(at(3, 11), at(3, 12), false, d, now);
    EXPECT_EQ(text.count(u("— «С»")), 10);
    EXPECT_TRUE(text.contains(u("• н7")));
    EXPECT_FALSE(text.contains(u("• н8")));
    EXPECT_TRUE(text.contains(u("Человек3 — Дело")));
    EXPECT_FALSE(text.contains(u("Человек4")));
}

} // namespace
