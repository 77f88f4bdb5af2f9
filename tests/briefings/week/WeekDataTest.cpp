#include "WeekTestSupport.h"

#include "briefings/progress/DoneDays.h"
#include "briefings/week/WeekData.h"
#include "platform/Clock.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace dunmar;
using test::moscow;

namespace {

struct StartOfWeekCase {
    const char *zone;
    QDateTime now;        // wall time in that zone
    QDateTime expected;   // the Monday 00:00 worked out on a calendar
};

} // namespace

TEST(WeekData, StartOfWeekIsMondayMidnightWhateverTheLocale)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    const StartOfWeekCase cases[] = {
        // Thursday 11 December 2025 → Monday 8 December.
        {"Europe/Moscow", moscow(2025, 12, 11, 15), moscow(2025, 12, 8, 0)},
        // Sunday 23:59 still belongs to the week that began six days earlier.
        {"Europe/Moscow", moscow(2025, 12, 14, 23, 59), moscow(2025, 12, 8, 0)},
        // Monday 00:00 and 00:30 start a new week.
        {"Europe/Moscow", moscow(2025, 12, 15, 0, 0), moscow(2025, 12, 15, 0)},
        {"Europe/Moscow", moscow(2025, 12, 15, 0, 30), moscow(2025, 12, 15, 0)},
        // The spring change falls on Sunday 30 March 2025 in Berlin: the Monday is still at +01:00.
        {"Europe/Berlin", QDateTime(QDate(2025, 3, 30), QTime(12, 0), berlin),
         QDateTime(QDate(2025, 3, 24), QTime(0, 0), berlin)},
        // A moment given in UTC is read in the zone: Monday 02:00 UTC is Sunday 21:00 in New York.
        {"America/New_York", QDateTime(QDate(2025, 12, 15), QTime(2, 0), QTimeZone::utc()),
         QDateTime(QDate(2025, 12, 8), QTime(0, 0), newYork)},
    };
    const QLocale before;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Russian, QLocale::Russia)}) {
        QLocale::setDefault(locale); // en_US starts its weeks on Sunday
        for (const StartOfWeekCase &c : cases) {
            const QDateTime start = startOfWeek(c.now, QTimeZone(c.zone));
            EXPECT_EQ(start.toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch())
                << locale.name().toStdString() << " " << c.zone << " " << c.now.toString(Qt::ISODate).toStdString()
                << " gave " << start.toString(Qt::ISODate).toStdString();
        }
    }
    QLocale::setDefault(before);
}

// The week's best run is the progress's own.
TEST(WeekData, LongestRunOfDoneDays)
{
    EXPECT_EQ(bestStreak(QSet<QString>{}), 0);
    EXPECT_EQ(bestStreak(QSet<QString>{"2025-12-01"}), 1);
    // Across a month's end and past a gap; a key that is no date is left out.
    EXPECT_EQ(bestStreak(QSet<QString>{"2025-11-29", "2025-11-30", "2025-12-01", "2025-12-03", "2025-12-04", "вчера"}), 3);
    EXPECT_EQ(bestStreak(QSet<QString>{"2024-02-28", "2024-02-29", "2024-03-01", "2024-03-02"}), 4);
}

// A small week worked out by hand: Thursday 11 December 2025, 15:00 in Moscow;
// the week began on Monday 8 December, the previous one on Monday 1 December,
// and the same point of last week is Thursday 4 December, 15:00.
class SmallWeek : public ::testing::Test
{
protected:
    SmallWeek()
    {
        clock->setTimeZone(test::moscowZone());
        clock->setNow(moscow(2025, 12, 11, 15));
        QString longSummary(300, u'а');
        tasks = {
            test::doneTask("Отчёт", moscow(2025, 12, 8, 10)),            // Monday
            test::doneTask("Смета готова", moscow(2025, 12, 11, 9)),     // today
            test::doneTask("Субботнее", moscow(2025, 12, 6, 12)),        // last Saturday, past the same point
            test::doneTask("Вторничное", moscow(2025, 12, 2, 11)),       // last Tuesday, before it
            test::doneTask("Без даты", std::nullopt),                    // done, no moment: counts nowhere
            test::openTask("Договор", moscow(2025, 12, 10, 12)),         // overdue since yesterday
            test::openTask("Звонок", moscow(2025, 12, 11, 9)),           // due today at 09:00: upcoming
            test::openTask("Пожар", std::nullopt, TaskItem::Priority::Urgent, "скоро"),
            test::openTask("Когда-нибудь", std::nullopt),                // important, no date: nowhere
            test::openTask("Через восемь дней", moscow(2025, 12, 19, 0)), // past the eight days
            test::openTask("Завтрашнее", moscow(2025, 12, 12, 10)),
        };
        Meeting ready = test::weekMeeting("Планёрка", moscow(2025, 12, 9, 10), Meeting::Status::Ready);
        ready.summary = longSummary;
        ready.decisions = {"р1", "р2", "р3", "р4", "р5"};
        meetings = {
            ready,
            test::weekMeeting("Сорвалась", moscow(2025, 12, 10, 10), Meeting::Status::Failed),
            test::weekMeeting("Разбирается", moscow(2025, 12, 10, 11), Meeting::Status::Processing),
            test::weekMeeting("Прошлая", moscow(2025, 12, 1, 9), Meeting::Status::Ready),
        };
        assignments = {
            test::assignment("Олег", "Смета", true, moscow(2025, 12, 10, 14)),
            test::assignment("Анна", "Старое", true, moscow(2025, 12, 5, 10)),  // last week only: no entry
            test::assignment("Вера", "Письмо", false),
            test::assignment("Олег", "План", false, std::nullopt, moscow(2025, 12, 8, 12)),
            test::assignment("Boris", "Звонок", false),
        };
        doneDays = {"2025-12-09", "2025-12-10", "2025-12-11", "2025-12-01", "2025-12-05",
                    "2025-11-20", "2025-11-21", "2025-11-22", "2025-11-23"};
    }

    WeekData build() const
    {
        return WeekData::build(WeekSources{tasks, meetings, assignments, doneDays}, clock.clock.now());
    }

    ScopedVirtualClock clock;
    QList<TaskItem> tasks;
    QList<Meeting> meetings;
    QList<Delegation> assignments;
    QSet<QString> doneDays;
};

TEST_F(SmallWeek, PerDayFiguresOfBothWeeks)
{
    const WeekData w = build();
    EXPECT_EQ(w.start.toMSecsSinceEpoch(), moscow(2025, 12, 8, 0).toMSecsSinceEpoch());
    EXPECT_EQ(w.today, 3);
    EXPECT_EQ(w.key, "2025-12-08");
    EXPECT_EQ(w.range, "8 декабря — 11 декабря");
    EXPECT_EQ(w.tasks, (WeekData::Days{1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(w.prevTasks, (WeekData::Days{0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(w.meetings, (WeekData::Days{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(w.prevMeetings, (WeekData::Days{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.assignments, (WeekData::Days{0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(w.prevAssignments, (WeekData::Days{0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(w.active, (WeekData::Flags{false, true, true, true, false, false, false}));
    EXPECT_EQ(w.prevActive, (WeekData::Flags{true, false, false, false, true, false, false}));
    EXPECT_EQ(w.prevSpan, (WeekSpan{1, 1, 0, 1}));
    EXPECT_EQ(w.activeDays(), 3);
    EXPECT_TRUE(w.hasActivity());
    EXPECT_EQ(w.streak, 3);
    EXPECT_EQ(w.best, 4);
}

TEST_F(SmallWeek, ListsOfTheWeek)
{
    const WeekData w = build();
    EXPECT_EQ(w.doneTitles, (QStringList{"Отчёт", "Смета готова"}));
    EXPECT_EQ(w.slipped, (QStringList{"Договор — Просрочено"}));
    EXPECT_EQ(w.upcoming, (QStringList{"Звонок (Сегодня)", "Пожар (скоро)", "Завтрашнее (Завтра)"}));
    ASSERT_EQ(w.meetingRows.size(), 1);
    EXPECT_EQ(w.meetingRows[0].title, "Планёрка");
    EXPECT_EQ(w.meetingRows[0].summary, QString(280, u'а'));
    EXPECT_EQ(w.meetingRows[0].decisions, (QStringList{"р1", "р2", "р3", "р4"}));
}

TEST_F(SmallWeek, PeopleStandingAndOrder)
{
    const WeekData w = build();
    const QList<WeekPerson> expected = {
        {"Олег", 1, 1, 1, {"Смета"}, {"План (Просрочено)"}},
        // Equal counts: code-point order puts the Latin name first.
        {"Boris", 0, 1, 0, {}, {}},
        {"Вера", 0, 1, 0, {}, {}},
    };
    EXPECT_EQ(w.people, expected);
}

TEST_F(SmallWeek, SundayNightAndMondayMorning)
{
    clock->setNow(moscow(2025, 12, 14, 23, 59));
    WeekData w = build();
    EXPECT_EQ(w.today, 6);
    EXPECT_EQ(w.key, "2025-12-08");
    // The whole previous week up to Sunday 23:59: Tuesday's and Saturday's task.
    EXPECT_EQ(w.prevSpan.tasks, 2);
    EXPECT_EQ(w.prevSpan.active, 2);

    clock->setNow(moscow(2025, 12, 15, 0, 30));
    tasks.append(test::doneTask("Ночное", moscow(2025, 12, 8, 0, 10)));   // in last Monday's first 30 minutes
    tasks.append(test::doneTask("Позднее", moscow(2025, 12, 8, 0, 40)));  // after them
    w = build();
    EXPECT_EQ(w.today, 0);
    EXPECT_EQ(w.key, "2025-12-15");
    EXPECT_EQ(w.prevTasks, (WeekData::Days{3, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(w.prevSpan.tasks, 1);
    EXPECT_EQ(w.prevSpan.active, 0); // 8 December is no done day
    EXPECT_EQ(w.tasks, (WeekData::Days{}));
}

// Last week's active days count from its Monday through the same weekday, that day included.
TEST_F(SmallWeek, LastWeeksActiveDaysRunThroughTheSameWeekday)
{
    const struct {
        QSet<QString> lastWeek; // Monday 1 December to Sunday 7 December
        int active;
    } cases[] = {
        {{"2025-12-04"}, 1},                             // Thursday, as today
        {{"2025-12-01", "2025-12-04"}, 2},               // Monday and Thursday
        {{"2025-12-05"}, 0},                             // Friday: after the same weekday
        {{"2025-12-01", "2025-12-05", "2025-12-07"}, 1}, // only Monday is in the span
        {{"2025-11-30", "2025-12-08"}, 0},               // the Sunday before, this Monday
    };
    for (const auto &c : cases) {
        doneDays = c.lastWeek;
        const WeekData w = build();
        ASSERT_EQ(w.today, 3);
        EXPECT_EQ(w.prevSpan.active, c.active) << QStringList(c.lastWeek.values()).join(u' ').toStdString();
    }
}

TEST_F(SmallWeek, SummariesAreCutByUserPerceivedCharacters)
{
    // The 280th character is "é" written as "e" and a combining accent: it stays whole.
    meetings[0].summary = QString(279, u'а') + QStringLiteral("e\u0301ббб");
    meetings[0].decisions = {"р1", "р2", "р3", "р4"};
    const WeekData w = build();
    ASSERT_EQ(w.meetingRows.size(), 1);
    EXPECT_EQ(w.meetingRows[0].summary, QString(279, u'а') + QStringLiteral("e\u0301"));
    EXPECT_EQ(w.meetingRows[0].decisions.size(), 4);
}

TEST_F(SmallWeek, ThirteenOverdueGiveTwelve)
{
    tasks.clear();
    for (int i = 1; i <= 13; ++i)
        tasks.append(test::openTask(QString::number(i), moscow(2025, 12, 1, 10)));
    const WeekData w = build();
    ASSERT_EQ(w.slipped.size(), 12);
    EXPECT_EQ(w.slipped.front(), "1 — Просрочено");
    EXPECT_EQ(w.slipped.back(), "12 — Просрочено");
}

TEST_F(SmallWeek, AQuietWeekHasNoActivityWhateverLastWeekDid)
{
    tasks = {test::doneTask("Прошлое", moscow(2025, 12, 2, 10))};
    meetings.clear();
    assignments.clear();
    doneDays = {"2025-12-02"};
    const WeekData w = build();
    EXPECT_FALSE(w.hasActivity());
    EXPECT_EQ(w.prevSpan.tasks, 1);
}

TEST(WeekPrompt, AnEmptyWeekIsFiveLines)
{
    WeekData w;
    w.range = "8 декабря — 11 декабря";
    EXPECT_EQ(w.promptText(false), "Неделя: 8 декабря — 11 декабря\n"
                                   "Сделано дел: 0 (к этому же часу прошлой недели: 0)\n"
                                   "Совещаний: 0 (прошлая неделя: 0)\n"
                                   "Поручений закрыто: 0 (прошлая неделя: 0)\n"
                                   "Серия: 0 дн. подряд, активных дней на неделе: 0 (прошлая: 0)");
    EXPECT_EQ(w.promptText(true), "Week: 8 декабря — 11 декабря\n"
                                  "Tasks done: 0 (same point last week: 0)\n"
                                  "Meetings: 0 (last week: 0)\n"
                                  "Assignments closed: 0 (last week: 0)\n"
                                  "Streak: 0 days in a row, active days this week: 0 (last week: 0)");
}

TEST(WeekPrompt, SectionsInOrder)
{
    WeekData w;
    w.range = "1 декабря — 3 декабря";
    w.tasks = {2, 1, 0, 0, 0, 0, 0};
    w.meetings = {0, 1, 0, 0, 0, 0, 0};
    w.prevSpan = {4, 2, 1, 1};
    w.active = {true, true, false, false, false, false, false};
    w.streak = 5;
    w.doneTitles = {"Отчёт"};
    w.meetingRows = {{"Голый", {}, {}}, {"Планёрка", "Обсудили смету.", {"Сдать в пятницу", "Позвать Олега"}}};
    w.people = {{"Вера", 0, 1, 1, {}, {"Письмо (Просрочено)"}}, {"Олег", 2, 0, 0, {"А", "Б"}, {}}};
    w.upcoming = {"Звонок (Завтра)"};
    EXPECT_EQ(w.promptText(false), "Неделя: 1 декабря — 3 декабря\n"
                                   "Сделано дел: 3 (к этому же часу прошлой недели: 4)\n"
                                   "Совещаний: 1 (прошлая неделя: 2)\n"
                                   "Поручений закрыто: 0 (прошлая неделя: 1)\n"
                                   "Серия: 5 дн. подряд, активных дней на неделе: 2 (прошлая: 1)\n"
                                   "\nСделано за неделю:\n"
                                   "- Отчёт\n"
                                   "\nСовещания и решения:\n"
                                   "- Голый\n"
                                   "- Планёрка: Обсудили смету. Решения: Сдать в пятницу; Позвать Олега\n"
                                   "\nПоручения по людям:\n"
                                   "- Вера: сдал 0, в работе 1, опаздывает 1; опаздывает: Письмо (Просрочено)\n"
                                   "- Олег: сдал 2, в работе 0, опаздывает 0; сдал: А, Б\n"
                                   "\nОткрыто дальше:\n"
                                   "- Звонок (Завтра)");
    const QString english = w.promptText(true);
    EXPECT_TRUE(english.contains("\nMeetings and decisions:\n- Голый\n- Планёрка: Обсудили смету. Decisions: Сдать в пятницу; Позвать Олега\n"))
        << english.toStdString();
    EXPECT_TRUE(english.contains("- Олег: delivered 2, in progress 0, late 0; delivered: А, Б\n")) << english.toStdString();
}
