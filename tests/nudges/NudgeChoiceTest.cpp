// The choice of the most pressing nudge, at 09:00 on Wednesday 16 December
// 2026 (UTC), with the default Monday-to-Friday schedule.
#include "nudges/NudgeChoice.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QTimeZone utc = QTimeZone::utc();
const QDateTime wednesday(QDate(2026, 12, 16), QTime(9, 0), utc);
const QDateTime saturday(QDate(2026, 12, 19), QTime(9, 0), utc);

CalendarEvent event(const QString &id, const QString &title, qint64 secsAhead, bool allDay = false,
                    const QDateTime &now = wednesday)
{
    CalendarEvent e;
    e.id = id;
    e.title = title;
    e.start = now.addSecs(secsAhead);
    e.end = e.start.addSecs(1800);
    e.isAllDay = allDay;
    return e;
}

TaskItem task(const QString &title, std::optional<QDateTime> due)
{
    TaskItem t;
    t.title = title;
    t.dueDate = due;
    return t;
}

Delegation assignment(const QString &person, const QString &title, std::optional<QDateTime> due)
{
    Delegation d;
    d.person = person;
    d.title = title;
    d.due = due;
    return d;
}

ReminderItem reminder(const QString &id, const QString &title, std::optional<QDateTime> due, bool hasTime)
{
    ReminderItem r;
    r.id = id;
    r.title = title;
    r.due = due;
    r.hasTime = hasTime;
    return r;
}

Person person(const QString &name, std::optional<QDateTime> followUp)
{
    Person p;
    p.id = QUuid(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));
    p.name = name;
    p.followUp = followUp;
    return p;
}

NudgeSources sources()
{
    NudgeSources s;
    s.schedule = WorkSchedule::defaults();
    s.schedule.timeZone = QStringLiteral("UTC");
    return s;
}

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), utc);
}

} // namespace

TEST(NudgeChoice, NothingToSayGivesNoNudge)
{
    EXPECT_FALSE(currentNudge(wednesday, sources(), utc));
}

TEST(NudgeChoice, AMeetingWithinTheHour)
{
    struct Case {
        qint64 ahead;
        bool candidate;
        int minutes;
        bool urgent;
    };
    const Case cases[] = {
        {40, true, 1, true},       // under a minute reads as one
        {959, true, 15, true},     // 15 min 59 s: 15 minutes, urgent
        {960, true, 16, false},    // 16 minutes: not urgent
        {3600, true, 60, false},   // the hour itself
        {3601, false, 0, false},   // past the hour
        {0, false, 0, false},      // starts now
        {-300, false, 0, false},   // already started
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ahead);
        NudgeSources s = sources();
        s.upcoming = {event(QStringLiteral("e1"), QStringLiteral("Планёрка"), c.ahead)};
        const auto n = currentNudge(wednesday, s, utc);
        ASSERT_EQ(n.has_value(), c.candidate);
        if (!n)
            continue;
        EXPECT_EQ(n->id, QStringLiteral("meeting-e1"));
        EXPECT_EQ(n->icon, QStringLiteral("calendar"));
        EXPECT_EQ(n->text, QStringLiteral("Через %1 мин — «Планёрка». Подготовить короткую справку?").arg(c.minutes));
        EXPECT_EQ(n->button, QStringLiteral("Подготовка"));
        EXPECT_EQ(n->action, MascotNudge::Action::meeting(QStringLiteral("e1")));
        EXPECT_EQ(n->urgent, c.urgent);
        EXPECT_FALSE(n->mood);
    }
}

TEST(NudgeChoice, AllDayEventsNeverAndTheFirstInOrderWins)
{
    NudgeSources s = sources();
    s.upcoming = {event(QStringLiteral("day"), QStringLiteral("Отпуск"), 600, true),
                  event(QStringLiteral("late"), QStringLiteral("Обзор"), 3000),
                  event(QStringLiteral("soon"), QStringLiteral("Звонок"), 300)};
    const auto n = currentNudge(wednesday, s, utc);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->id, QStringLiteral("meeting-late"));

    s.upcoming = {event(QStringLiteral("day"), QStringLiteral("Отпуск"), 600, true)};
    EXPECT_FALSE(currentNudge(wednesday, s, utc));
}

TEST(NudgeChoice, OverdueAndTodayMeetAtMidnight)
{
    NudgeSources s = sources();
    s.openTasks = {task(QStringLiteral("Вчерашнее"), at(15, 23, 59))};
    auto n = currentNudge(wednesday, s, utc);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->id, QStringLiteral("late-1"));
    EXPECT_EQ(n->icon, QStringLiteral("flame"));
    EXPECT_EQ(n->text, QStringLiteral("Горит срок: «Вчерашнее». Сделаем сегодня?"));
    EXPECT_EQ(n->button, QStringLiteral("Показать"));
    EXPECT_EQ(n->action, MascotNudge::Action::of(MascotNudge::Action::Kind::Tasks));
    EXPECT_TRUE(n->urgent);

    s.openTasks = {task(QStringLiteral("Сегодняшнее"), at(16, 0, 0)), task(QStringLiteral("Без срока"), std::nullopt),
                   task(QStringLiteral("Завтрашнее"), at(17, 0, 0))};
    n = currentNudge(wednesday, s, utc);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->id, QStringLiteral("today-1"));
    EXPECT_EQ(n->icon, QStringLiteral("checklist"));
    EXPECT_EQ(n->text, QStringLiteral("На сегодня 1 дело: «Сегодняшнее»"));
    EXPECT_EQ(n->button, QStringLiteral("Задачи"));
    EXPECT_FALSE(n->urgent);
}

TEST(NudgeChoice, CountsTakeTheirRussianWords)
{
    struct Case {
        int n;
        const char *word;
    };
    const Case cases[] = {{1, "дело"}, {2, "дела"}, {5, "дел"}, {11, "дел"}, {21, "дело"}, {22, "дела"}, {25, "дел"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        NudgeSources s = sources();
        for (int i = 0; i < c.n; ++i)
            s.openTasks << task(QStringLiteral("Дело %1").arg(i), at(16, 18));
        const auto today = currentNudge(wednesday, s, utc);
        ASSERT_TRUE(today);
        EXPECT_EQ(today->id, QStringLiteral("today-%1").arg(c.n));
        const QString tail = c.n >= 2 ? QStringLiteral(" и ещё %1").arg(c.n - 1) : QString();
        EXPECT_EQ(today->text,
                  QStringLiteral("На сегодня %1 %2: «Дело 0»").arg(c.n).arg(QString::fromUtf8(c.word)) + tail);

        for (TaskItem &t : s.openTasks)
            t.dueDate = at(10, 12);
        const auto late = currentNudge(wednesday, s, utc);
        ASSERT_TRUE(late);
        EXPECT_EQ(late->id, QStringLiteral("late-%1").arg(c.n));
        if (c.n >= 2) {
            EXPECT_EQ(late->text, QStringLiteral("Горят сроки: %1 %2 просрочено, первое — «Дело 0»")
                                      .arg(c.n)
                                      .arg(QString::fromUtf8(c.word)));
        }
    }
}

TEST(NudgeChoice, OverdueAssignments)
{
    NudgeSources s = sources();
    Delegation closed = assignment(QStringLiteral("Вера"), QStringLiteral("Закрытое"), at(1, 12));
    closed.done = true;
    s.openAssignments = {closed, assignment(QStringLiteral("Анна"), QStringLiteral("Отчёт"), at(15, 23, 59)),
                         assignment(QStringLiteral("Олег"), QStringLiteral("Сегодня"), at(16, 0)),
                         assignment(QStringLiteral("Пётр"), QStringLiteral("Без срока"), std::nullopt)};
    auto n = currentNudge(wednesday, s, utc);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->id, QStringLiteral("team-1"));
    EXPECT_EQ(n->icon, QStringLiteral("person.badge.clock"));
    EXPECT_EQ(n->text, QStringLiteral("Анна не успел(а): «Отчёт». Напомнить?"));
    EXPECT_EQ(n->button, QStringLiteral("Поручения"));
    EXPECT_EQ(n->action, MascotNudge::Action::of(MascotNudge::Action::Kind::Team));
    EXPECT_TRUE(n->urgent);

    struct Case {
        int n;
        const char *word;
    };
    for (const Case &c : {Case{2, "поручения"}, Case{5, "поручений"}, Case{21, "поручение"}}) {
        SCOPED_TRACE(c.n);
        s.openAssignments.clear();
        for (int i = 0; i < c.n; ++i)
            s.openAssignments << assignment(QStringLiteral("Анна"), QStringLiteral("П%1").arg(i), at(14, 9));
        n = currentNudge(wednesday, s, utc);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->id, QStringLiteral("team-%1").arg(c.n));
        EXPECT_EQ(n->text, QStringLiteral("%1 %2 просрочено — стоит напомнить").arg(c.n).arg(QString::fromUtf8(c.word)));
    }
}

TEST(NudgeChoice, TheOrderOfTheSources)
{
    NudgeSources s = sources();
    s.upcoming = {event(QStringLiteral("e1"), QStringLiteral("Планёрка"), 1200)};
    s.openTasks = {task(QStringLiteral("Старое"), at(14, 10)), task(QStringLiteral("Сегодня"), at(16, 15))};
    s.openAssignments = {assignment(QStringLiteral("Анна"), QStringLiteral("Отчёт"), at(14, 10))};
    s.openReminders = {reminder(QStringLiteral("r1"), QStringLiteral("Позвонить"), wednesday.addSecs(600), true)};
    s.people = {person(QStringLiteral("Олег"), at(10, 9))};

    const QStringList expected = {QStringLiteral("meeting-e1"), QStringLiteral("late-1"), QStringLiteral("team-1"),
                                  QStringLiteral("today-1"), QStringLiteral("rem-r1"),
                                  QStringLiteral("follow-6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B")};
    for (const QString &id : expected) {
        SCOPED_TRACE(id.toStdString());
        const auto n = currentNudge(wednesday, s, utc);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->id, id);
        // Take away what gave this one; the next source speaks.
        if (id.startsWith(QLatin1String("meeting")))
            s.upcoming.clear();
        else if (id.startsWith(QLatin1String("late")))
            s.openTasks.removeFirst();
        else if (id.startsWith(QLatin1String("team")))
            s.openAssignments.clear();
        else if (id.startsWith(QLatin1String("today")))
            s.openTasks.clear();
        else if (id.startsWith(QLatin1String("rem")))
            s.openReminders.clear();
    }
}

TEST(NudgeChoice, OverdueWorkCountsOnWorkingDaysOnlyAtAnyHour)
{
    NudgeSources s = sources();
    s.openTasks = {task(QStringLiteral("Старое"), at(14, 10))};
    s.openAssignments = {assignment(QStringLiteral("Анна"), QStringLiteral("Отчёт"), at(14, 10))};
    // Before the working hours and after them: still a working day.
    for (const QDateTime &now : {at(16, 6), at(16, 23, 30)}) {
        const auto n = currentNudge(now, s, utc);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->id, QStringLiteral("late-1"));
    }
    // Saturday: both are passed over, down to today's tasks and the people.
    s.openTasks << task(QStringLiteral("Субботнее"), at(19, 12));
    auto n = currentNudge(saturday, s, utc);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->id, QStringLiteral("today-1"));
    EXPECT_EQ(n->text, QStringLiteral("На сегодня 1 дело: «Субботнее»"));
    s.openTasks.removeLast();
    EXPECT_FALSE(currentNudge(saturday, s, utc));
    s.people = {person(QStringLiteral("Олег"), at(18, 9))};
    n = currentNudge(saturday, s, utc);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->id.startsWith(QLatin1String("follow-")));
}

TEST(NudgeChoice, ATimedReminderWithinTwoHours)
{
    struct Case {
        const char *what;
        std::optional<QDateTime> due;
        bool hasTime;
        bool candidate;
    };
    const Case cases[] = {
        {"two hours exactly", wednesday.addSecs(7200), true, true},
        {"a second past", wednesday.addSecs(7201), true, false},
        {"no time of day", wednesday.addSecs(60), false, false},
        {"no due date", std::nullopt, true, false},
        {"due now", wednesday, true, false},
        {"already past", wednesday.addSecs(-60), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NudgeSources s = sources();
        s.openReminders = {reminder(QStringLiteral("r1"), QStringLiteral("Позвонить"), c.due, c.hasTime)};
        const auto n = currentNudge(wednesday, s, utc);
        ASSERT_EQ(n.has_value(), c.candidate);
        if (!n)
            continue;
        EXPECT_EQ(n->id, QStringLiteral("rem-r1"));
        EXPECT_EQ(n->icon, QStringLiteral("bell"));
        EXPECT_EQ(n->text, QStringLiteral("В 11:00 — «Позвонить»"));
        EXPECT_EQ(n->button, QStringLiteral("Напоминания"));
        EXPECT_EQ(n->action, MascotNudge::Action::of(MascotNudge::Action::Kind::Reminders));
        EXPECT_FALSE(n->urgent);
    }
}

TEST(NudgeChoice, APersonWhoseFollowUpDayHasCome)
{
    struct Case {
        const char *what;
        std::optional<QDateTime> followUp;
        bool candidate;
    };
    const Case cases[] = {
        {"last week", at(9, 10), true},
        {"later today", at(16, 23), true},
        {"tomorrow", at(17, 0), false},
        {"none", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NudgeSources s = sources();
        s.people = {person(QStringLiteral("Олег"), c.followUp)};
        const auto n = currentNudge(wednesday, s, utc);
        ASSERT_EQ(n.has_value(), c.candidate);
        if (!n)
            continue;
        EXPECT_EQ(n->id, QStringLiteral("follow-6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"));
        EXPECT_EQ(n->icon, QStringLiteral("person.wave.2"));
        EXPECT_EQ(n->text, QStringLiteral("Пора связаться с Олег — вы обещали вернуться"));
        EXPECT_EQ(n->button, QStringLiteral("Досье"));
        EXPECT_EQ(n->action, MascotNudge::Action::openPerson(s.people.first().id));
        EXPECT_FALSE(n->urgent);
    }
}

TEST(NudgeChoice, TwoNudgesAreEqualByIdAndText)
{
    MascotNudge a;
    a.id = QStringLiteral("late-2");
    a.text = QStringLiteral("Горят сроки");
    MascotNudge b = a;
    b.urgent = !a.urgent;
    b.button = QStringLiteral("Другое");
    EXPECT_EQ(a, b);
    b.text = QStringLiteral("Иначе");
    EXPECT_FALSE(a == b);
}
