#include "briefings/day/MorningBrief.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::morningBrief;

namespace {

const QTimeZone briefZone("Europe/Moscow");

// Wednesday, 11 March 2026, Moscow (no clock changes there).
QDateTime briefAt(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), briefZone);
}

TaskItem briefTask(const QString &title, std::optional<QDateTime> due, TaskItem::Priority priority = TaskItem::Priority::Later)
{
    TaskItem t;
    t.title = title;
    t.dueDate = due;
    t.priority = priority;
    return t;
}

Delegation briefAssignment(const QString &person, const QString &title, std::optional<QDateTime> due,
                           std::optional<QString> state = std::nullopt)
{
    Delegation d = Delegation::make(title, person);
    d.due = due;
    d.state = state;
    return d;
}

WorkSchedule everyDayWorks()
{
    WorkSchedule s;
    s.days = {1, 2, 3, 4, 5, 6, 7};
    s.timeZone = QStringLiteral("Europe/Moscow");
    return s;
}

QStringList identifiers(const QList<NotificationRequest> &requests)
{
    QStringList out;
    for (const NotificationRequest &r : requests)
        out << r.identifier;
    return out;
}

// Someone asks for help: every day has something to say.
const QList<Delegation> helpWanted{briefAssignment("Олег", "Смета", std::nullopt, QStringLiteral("help"))};

TEST(MorningBrief, LaidOutAtTwoInTheAfternoonWithAllSlots)
{
    const QSet<QString> all{"morning", "day", "evening"};
    const QList<NotificationRequest> requests =
        layOut(all, Days::Daily, {}, helpWanted, everyDayWorks(), briefAt(11, 14), briefZone);
    // Today's evening and the three slots of the next six days.
    QStringList expected;
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("dunmar.morning-brief.morning.%1").arg(n);
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("dunmar.morning-brief.day.%1").arg(n);
    for (int n = 0; n <= 6; ++n)
        expected << QStringLiteral("dunmar.morning-brief.evening.%1").arg(n);
    EXPECT_EQ(identifiers(requests), expected);
    ASSERT_EQ(requests.size(), 19);
    EXPECT_EQ(requests[0].fireDate, briefAt(12, 8));
    EXPECT_EQ(requests[6].fireDate, briefAt(12, 13));
    EXPECT_EQ(requests[12].fireDate, briefAt(11, 19));
    EXPECT_EQ(requests[18].fireDate, briefAt(17, 19));
    for (const NotificationRequest &r : requests) {
        EXPECT_EQ(r.userInfo, (QVariantMap{{"open", "brief"}}));
        EXPECT_TRUE(r.sound);
    }
}

TEST(MorningBrief, AtEightSharpTodaysMorningBriefIsSkipped)
{
    const QList<NotificationRequest> requests =
        layOut({"morning"}, Days::Daily, {}, helpWanted, everyDayWorks(), briefAt(11, 8, 0, 0), briefZone);
    EXPECT_EQ(identifiers(requests),
              (QStringList{"dunmar.morning-brief.morning.1", "dunmar.morning-brief.morning.2", "dunmar.morning-brief.morning.3",
                           "dunmar.morning-brief.morning.4", "dunmar.morning-brief.morning.5", "dunmar.morning-brief.morning.6"}));
    // A second earlier, today's comes too.
    EXPECT_EQ(layOut({"morning"}, Days::Daily, {}, helpWanted, everyDayWorks(), briefAt(11, 7, 59, 59), briefZone).size(), 7);
}

TEST(MorningBrief, WeekdaysTestTheDayTheBriefFires)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Friday 13 March 2026 at 14:00: the Friday evening brief (about Saturday)
    // comes, Saturday's and Sunday's do not, Monday to Thursday's do.
    const QList<NotificationRequest> requests =
        layOut({"evening"}, Days::Weekdays, {}, helpWanted, everyDayWorks(), briefAt(13, 14), briefZone);
    EXPECT_EQ(identifiers(requests),
              (QStringList{"dunmar.morning-brief.evening.0", "dunmar.morning-brief.evening.3", "dunmar.morning-brief.evening.4",
                           "dunmar.morning-brief.evening.5", "dunmar.morning-brief.evening.6"}));
}

TEST(MorningBrief, EveryOtherDayFollowsTheDayNumberOfTheEra)
{
    // 2025 whole years before 2026: 2025 × 365 + 491 leap days = 739 616.
    EXPECT_EQ(eraDayNumber(QDate(2026, 1, 1)), 739617);
    EXPECT_EQ(eraDayNumber(QDate(1, 1, 1)), 1);
    EXPECT_FALSE(includes(Days::EveryOther, QDateTime(QDate(2026, 1, 1), QTime(8, 0), briefZone), briefZone));
    EXPECT_TRUE(includes(Days::EveryOther, QDateTime(QDate(2026, 1, 2), QTime(8, 0), briefZone), briefZone));
    // Runs on two different days choose the same calendar days.
    const auto firing = [](const QList<NotificationRequest> &requests) {
        QList<QDate> days;
        for (const NotificationRequest &r : requests)
            days << r.fireDate.toTimeZone(briefZone).date();
        return days;
    };
    const auto first = firing(layOut({"morning"}, Days::EveryOther, {}, helpWanted, everyDayWorks(), briefAt(2, 6), briefZone));
    const auto second = firing(layOut({"morning"}, Days::EveryOther, {}, helpWanted, everyDayWorks(), briefAt(3, 6), briefZone));
    for (const QDate &d : second)
        if (d <= first.last())
            EXPECT_TRUE(first.contains(d)) << d.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(first.isEmpty());
    for (const QDate &d : first)
        EXPECT_EQ(eraDayNumber(d) % 2, 0);
}

TEST(MorningBrief, TitlesOfEachSlot)
{
    const QList<TaskItem> tasks{briefTask("Отчёт", briefAt(12, 10)), briefTask("Письмо", briefAt(12, 17))};
    const QList<NotificationRequest> evening =
        layOut({"evening"}, Days::Daily, tasks, {}, everyDayWorks(), briefAt(11, 14), briefZone);
    ASSERT_FALSE(evening.isEmpty());
    EXPECT_EQ(evening[0].identifier, QStringLiteral("dunmar.morning-brief.evening.0"));
    EXPECT_EQ(evening[0].title, QStringLiteral("На завтра · 2 дела завтра"));
    EXPECT_EQ(evening[0].body, QStringLiteral("• Отчёт\n• Письмо"));

    const QList<NotificationRequest> midday =
        layOut({"day"}, Days::Daily, {briefTask("Отчёт", briefAt(12, 10))}, {}, everyDayWorks(), briefAt(11, 14), briefZone);
    ASSERT_FALSE(midday.isEmpty());
    EXPECT_EQ(midday[0].title, QStringLiteral("Середина дня · 1 дело сегодня"));

    const QList<NotificationRequest> morning =
        layOut({"morning"}, Days::Daily, {briefTask("Отчёт", briefAt(10, 10))}, {}, everyDayWorks(), briefAt(11, 7), briefZone);
    ASSERT_FALSE(morning.isEmpty());
    EXPECT_EQ(morning[0].title, QStringLiteral("Доброе утро"));
    EXPECT_EQ(morning[0].body, QStringLiteral("Просрочено: 1"));
}

TEST(MorningBrief, CountedTasksInTheTitle)
{
    const struct {
        int n;
        const char *title;
    } cases[] = {
        {1, "Доброе утро · 1 дело сегодня"},   {2, "Доброе утро · 2 дела сегодня"},
        {4, "Доброе утро · 4 дела сегодня"},   {5, "Доброе утро · 5 дел сегодня"},
        {11, "Доброе утро · 11 дел сегодня"},  {20, "Доброе утро · 20 дел сегодня"},
        {21, "Доброе утро · 21 дело сегодня"}, {22, "Доброе утро · 22 дела сегодня"},
        {111, "Доброе утро · 111 дел сегодня"}, {114, "Доброе утро · 114 дел сегодня"},
        {121, "Доброе утро · 121 дело сегодня"},
    };
    const QDate day(2026, 3, 12);
    for (const auto &c : cases) {
        QList<TaskItem> tasks;
        for (int i = 0; i < c.n; ++i)
            tasks << briefTask(QStringLiteral("Дело %1").arg(i), briefAt(12, 12));
        const auto content = compose(day, Snapshot::of(tasks, {}, briefZone), false);
        ASSERT_TRUE(content) << c.n;
        EXPECT_EQ(content->title, QString::fromUtf8(c.title)) << c.n;
    }
}

TEST(MorningBrief, BodyListsThreeTasksUrgentFirstThenTheOtherLines)
{
    const QDate day(2026, 3, 12);
    const QList<TaskItem> tasks{
        briefTask("Первое", briefAt(12, 9)),
        briefTask("Второе", briefAt(12, 10), TaskItem::Priority::Important),
        briefTask("Третье", briefAt(12, 11), TaskItem::Priority::Urgent),
        briefTask("Четвёртое", briefAt(12, 12), TaskItem::Priority::Urgent),
        briefTask("Пятое", briefAt(12, 13)),
        briefTask("Давнее", briefAt(9, 9)),
        briefTask("Сделанное", briefAt(12, 9)),
    };
    QList<TaskItem> withDone = tasks;
    withDone.last().done = true;
    const QList<Delegation> assignments{
        briefAssignment("Олег", "Смета", std::nullopt, QStringLiteral("help")),
        briefAssignment("Ира", "Акт", std::nullopt, QStringLiteral("postpone")),
        briefAssignment("Петя", "Счёт", std::nullopt, QStringLiteral("help")),
        briefAssignment("Яна", "Макет", briefAt(12, 18)),
        briefAssignment("Анна", "Договор", briefAt(12, 10)),
        briefAssignment("Яна", "Баннер", briefAt(12, 11)),
        briefAssignment("Лев", "Сверка", briefAt(10, 11)),
    };
    const auto content = compose(day, Snapshot::of(withDone, assignments, briefZone), false);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->title, QStringLiteral("Доброе утро · 5 дел сегодня"));
    EXPECT_EQ(content->body, QStringLiteral("• Третье\n• Четвёртое\n• Второе\n"
                                            "Просрочено: 1\n"
                                            "Олег просит помощи: Смета\n"
                                            "Ира просит перенести срок: Акт\n"
                                            "Сегодня срок у: Анна, Яна\n"
                                            "Поручения с прошедшим сроком: 1"));
}

TEST(MorningBrief, OnADayOffOverdueWorkIsLeftOut)
{
    WorkSchedule weekdaysOnly;
    weekdaysOnly.timeZone = QStringLiteral("Europe/Moscow");
    // Saturday 14 March: nothing due, only an overdue task and a late assignment.
    const QList<TaskItem> tasks{briefTask("Давнее", briefAt(10, 9))};
    const QList<Delegation> late{briefAssignment("Лев", "Сверка", briefAt(10, 11))};
    const auto saturday = scheduleDay(Slot::Morning, Days::Daily, 1, Snapshot::of(tasks, late, briefZone), weekdaysOnly,
                                      briefAt(13, 14), briefZone);
    EXPECT_FALSE(saturday);
    // Friday's brief about the same work speaks of it.
    const auto friday = scheduleDay(Slot::Morning, Days::Daily, 1, Snapshot::of(tasks, late, briefZone), weekdaysOnly,
                                    briefAt(12, 14), briefZone);
    ASSERT_TRUE(friday);
    EXPECT_EQ(friday->body, QStringLiteral("Просрочено: 1\nПоручения с прошедшим сроком: 1"));
    // Due work is still told on a day off.
    const auto due = compose(QDate(2026, 3, 14), Snapshot::of({briefTask("Дача", briefAt(14, 10))}, late, briefZone), true);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->body, QStringLiteral("• Дача"));
}

TEST(MorningBrief, NothingToSayRemovesThePendingBriefsOnly)
{
    RecordingNotificationCenter center;
    NotificationRequest old;
    old.identifier = QStringLiteral("dunmar.morning-brief.morning.3");
    NotificationRequest other;
    other.identifier = QStringLiteral("dunmar.deadline.x");
    center.add(old);
    center.add(other);
    schedule(center, {"morning", "day", "evening"}, Days::Daily, {}, {}, everyDayWorks(), briefAt(11, 14), briefZone);
    EXPECT_EQ(identifiers(center.pending()), QStringList{"dunmar.deadline.x"});
    // An empty set of slots lays out none.
    schedule(center, {}, Days::Daily, {}, helpWanted, everyDayWorks(), briefAt(11, 14), briefZone);
    EXPECT_EQ(identifiers(center.pending()), QStringList{"dunmar.deadline.x"});
    // Unknown slot names are ignored.
    schedule(center, {"night", "morning"}, Days::Daily, {}, helpWanted, everyDayWorks(), briefAt(11, 14), briefZone);
    EXPECT_EQ(center.pending().size(), 1 + 6);
}

TEST(MorningBrief, SlotsAndDaysByTheirNames)
{
    EXPECT_EQ(daysFromRaw(QStringLiteral("weekdays")), Days::Weekdays);
    EXPECT_EQ(daysFromRaw(QStringLiteral("everyOther")), Days::EveryOther);
    EXPECT_EQ(daysFromRaw(QStringLiteral("sometimes")), Days::Daily);
    EXPECT_EQ(label(Slot::Morning), QStringLiteral("Утро"));
    EXPECT_EQ(label(Slot::Day), QStringLiteral("День"));
    EXPECT_EQ(label(Slot::Evening), QStringLiteral("Вечер"));
    EXPECT_EQ(label(Days::Daily), QStringLiteral("Каждый день"));
    EXPECT_EQ(label(Days::Weekdays), QStringLiteral("По будням"));
    EXPECT_EQ(label(Days::EveryOther), QStringLiteral("Через день"));
    ScopedVirtualClock clock;
    clock->setTimeZone(briefZone);
    EXPECT_EQ(timeText(Slot::Morning), QStringLiteral("8:00"));
    EXPECT_EQ(timeText(Slot::Evening), QStringLiteral("19:00"));
}

} // namespace
