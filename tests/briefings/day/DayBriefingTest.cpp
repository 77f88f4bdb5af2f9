#include "briefings/day/DayBriefing.h"

#include "platform/Clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;
using dayBriefing::StartItem;

namespace {

const QTimeZone briefingZone("Europe/Moscow");
// Tuesday, 15 December 2026, in Moscow.
const QDate briefingDay(2026, 12, 15);

QDateTime dayAt(int hour, int minute, int dayOffset = 0)
{
    return QDateTime(briefingDay.addDays(dayOffset), QTime(hour, minute), briefingZone);
}

TaskItem briefingTask(const QString &title, std::optional<QDateTime> due,
                      TaskItem::Priority priority = TaskItem::Priority::Later)
{
    TaskItem t;
    t.title = title;
    t.dueDate = due;
    t.priority = priority;
    return t;
}

Delegation briefingAssignment(const QString &person, const QString &title, std::optional<QDateTime> due,
                              std::optional<QString> state = std::nullopt)
{
    Delegation d = Delegation::make(title, person);
    d.due = due;
    d.state = state;
    return d;
}

CalendarEvent briefingEvent(const QString &title, const QDateTime &start, bool allDay = false)
{
    CalendarEvent e;
    e.id = title;
    e.title = title;
    e.start = start;
    e.end = start.addSecs(3600);
    e.isAllDay = allDay;
    return e;
}

QStringList texts(const QList<StartItem> &items)
{
    QStringList out;
    for (const StartItem &i : items)
        out << i.text;
    return out;
}

TEST(DayBriefing, GreetingTurnsAtNoonAndAtSix)
{
    const struct {
        int hour, minute;
        const char *greeting;
    } cases[] = {
        {0, 0, "Доброй ночи"},   {0, 23, "Доброй ночи"},  {4, 59, "Доброй ночи"},  {5, 0, "Доброе утро"},
        {11, 59, "Доброе утро"}, {12, 0, "Добрый день"},
        {17, 59, "Добрый день"}, {18, 0, "Добрый вечер"}, {23, 59, "Добрый вечер"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dayBriefing::greeting(dayAt(c.hour, c.minute)), QString::fromUtf8(c.greeting)) << c.hour << ":" << c.minute;
}

TEST(DayBriefing, DateLineHasTheShortWeekdayCapitalised)
{
    ScopedVirtualClock clock;
    clock->setTimeZone(briefingZone);
    EXPECT_EQ(dayBriefing::dateLine(dayAt(9, 0)), QStringLiteral("Вт, 15 декабря 2026"));
}

TEST(DayBriefing, StartItemsByGroupWithTheirIconsAndTints)
{
    const QDateTime now = dayAt(15, 0);
    const QList<TaskItem> tasks{
        briefingTask("Отчёт", dayAt(18, 0, -1)),                                  // overdue
        briefingTask("Без срока", std::nullopt, TaskItem::Priority::Urgent),   // never listed
        briefingTask("Смета", dayAt(9, 0), TaskItem::Priority::Urgent),           // due this morning: urgent today
        briefingTask("Письмо", dayAt(9, 0)),                                      // due today, not urgent
    };
    const QList<Delegation> assignments{
        briefingAssignment("Олег", "Договор", dayAt(23, 0, -1), QStringLiteral("help")), // waits and is overdue
        briefingAssignment("Анна", "Макет", dayAt(8, 0)),                                // due today: not overdue
    };
    const QList<CalendarEvent> events{
        briefingEvent("Весь день", dayAt(0, 0), true),
        briefingEvent("Начавшаяся", dayAt(14, 30)),
        briefingEvent("Планёрка", dayAt(16, 30)),
        briefingEvent("Вечерняя", dayAt(17, 0)),
        briefingEvent("Завтрашняя", dayAt(9, 0, 1)),
    };
    const QList<StartItem> items = dayBriefing::startItems(tasks, assignments, events, now);
    const QList<StartItem> expected{
        {"flame.fill", "Просрочено: Отчёт", "coral"},
        {"exclamationmark.circle.fill", "Срочно сегодня: Смета", "amber"},
        {"hand.raised.fill", "Олег ждёт вас: Договор", "amber"},
        {"person.badge.clock", "Олег просрочил: Договор", "coral"},
        {"calendar", "В 16:30 — Планёрка", "accent"},
    };
    EXPECT_EQ(items, expected);
}

TEST(DayBriefing, NoMeetingItemForStartedAllDayOrTomorrowsMeetings)
{
    const QDateTime now = dayAt(15, 0);
    const QList<CalendarEvent> events{
        briefingEvent("Начавшаяся", dayAt(14, 30)),
        briefingEvent("Весь день", dayAt(0, 0), true),
        briefingEvent("Завтрашняя", dayAt(9, 0, 1)),
    };
    EXPECT_TRUE(dayBriefing::startItems({}, {}, events, now).isEmpty());
    EXPECT_EQ(dayBriefing::meetingsLeft(events, now), 0);
}

TEST(DayBriefing, SevenCandidatesKeepTheFirstFiveAndLoseTheMeetingFirst)
{
    const QDateTime now = dayAt(10, 0);
    QList<TaskItem> tasks;
    for (int i = 1; i <= 3; ++i)
        tasks << briefingTask(QStringLiteral("Старое %1").arg(i), dayAt(9, 0, -i));
    const QList<Delegation> assignments{
        briefingAssignment("Ира", "Смета", std::nullopt, QStringLiteral("postpone")),
        briefingAssignment("Петя", "Счёт", std::nullopt, QStringLiteral("help")),
        briefingAssignment("Лена", "Акт", dayAt(12, 0, -3)),
    };
    const QList<CalendarEvent> events{briefingEvent("Планёрка", dayAt(11, 0))};
    EXPECT_EQ(texts(dayBriefing::startItems(tasks, assignments, events, now)),
              (QStringList{"Просрочено: Старое 1", "Просрочено: Старое 2", "Просрочено: Старое 3",
                           "Ира ждёт вас: Смета", "Петя ждёт вас: Счёт"}));
}

TEST(DayBriefing, CountedWordsFollowTheRussianRule)
{
    const struct {
        qsizetype n;
        const char *meetings;
        const char *deadlines;
    } cases[] = {
        {1, "Сегодня 1 встреча.", "Сегодня 1 срок."},     {2, "Сегодня 2 встречи.", "Сегодня 2 срока."},
        {5, "Сегодня 5 встреч.", "Сегодня 5 сроков."},    {11, "Сегодня 11 встреч.", "Сегодня 11 сроков."},
        {21, "Сегодня 21 встреча.", "Сегодня 21 срок."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dayBriefing::localStory(c.n, 0, {}), QString::fromUtf8(c.meetings)) << c.n;
        EXPECT_EQ(dayBriefing::localStory(0, c.n, {}), QString::fromUtf8(c.deadlines)) << c.n;
    }
}

TEST(DayBriefing, LocalStoryWithAndWithoutItems)
{
    EXPECT_EQ(dayBriefing::localStory(0, 0, {{"flame.fill", "Просрочено: Отчёт", "coral"}}),
              QStringLiteral("Сегодня ни встреч, ни сроков — хороший день, чтобы спокойно заняться главным."));
    const QList<StartItem> overdue{{"flame.fill", "Просрочено: Отчёт", "coral"}};
    EXPECT_EQ(dayBriefing::localStory(1, 2, overdue),
              QStringLiteral("Сегодня 1 встреча и 2 срока. Начните с этого: просрочено: Отчёт."));
    EXPECT_EQ(dayBriefing::localStory(5, 21, overdue),
              QStringLiteral("Сегодня 5 встреч и 21 срок. Начните с этого: просрочено: Отчёт."));
    EXPECT_EQ(dayBriefing::localStory(1, 0, overdue), QStringLiteral("Сегодня 1 встреча. Начните с этого: просрочено: Отчёт."));
}

TEST(DayBriefing, HintLowersOnlyTheFirstLetter)
{
    EXPECT_EQ(dayBriefing::startHint({"calendar", "В 14:30 — Планёрка", "accent"}),
              QStringLiteral(" Начните с этого: в 14:30 — Планёрка."));
    EXPECT_EQ(dayBriefing::startHint({"hand.raised.fill", "Олег ждёт вас: Договор", "amber"}),
              QStringLiteral(" Начните с этого: олег ждёт вас: Договор."));
}

TEST(DayBriefing, DueCountTakesOverdueAndTodayButNotUndatedOrTomorrow)
{
    const QDateTime now = dayAt(15, 0);
    const QList<TaskItem> tasks{
        briefingTask("Вчера", dayAt(9, 0, -1)),
        briefingTask("Утром", dayAt(9, 0), TaskItem::Priority::Urgent),
        briefingTask("Без срока", std::nullopt),
        briefingTask("Завтра", dayAt(0, 0, 1)),
    };
    EXPECT_EQ(dayBriefing::dueByTonight(tasks, now), 2);
    // 09:00 today is not overdue at 15:00 and is listed as urgent.
    EXPECT_EQ(texts(dayBriefing::startItems(tasks, {}, {}, now)),
              (QStringList{"Просрочено: Вчера", "Срочно сегодня: Утром"}));
    EXPECT_EQ(dayBriefing::localStory(tasks, {}, {briefingEvent("Планёрка", dayAt(16, 0))}, now),
              QStringLiteral("Сегодня 1 встреча и 2 срока. Начните с этого: просрочено: Вчера."));
}

} // namespace
