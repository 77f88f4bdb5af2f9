#include "meetings/PlanReminders.h"

#include "PlanStoreFixture.h"
#include "kit/Navigation.h"

using namespace dunmar;

namespace {

PlanTask task(const QString &title, std::optional<QDateTime> due = {}, bool done = false)
{
    PlanTask t;
    t.title = title;
    t.due = due;
    t.done = done;
    return t;
}

class PlanRemindersTest : public test::PlanStoreFixture
{
protected:
    void openReminders()
    {
        PlanStoreFixture::openReminders();
        ops = std::make_unique<PlanReminders>(*reminders, *meetings, nav);
    }
    PlanTask stored(const Meeting &m, const QUuid &taskId) const
    {
        for (const PlanTask &t : meetings->meeting(m.id)->allTasks())
            if (t.id == taskId)
                return t;
        return {};
    }
    Navigation nav;
    std::unique_ptr<PlanReminders> ops;
};

} // namespace

TEST_F(PlanRemindersTest, WithoutAccessNothingChanges)
{
    events->setAccess(events::EventStore::Access::Denied);
    openReminders();
    const Meeting m = put({task("Позвонить")});
    ops->togglePlanTaskReminders(m.allTasks(), m, 540);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Нет доступа к Напоминаниям — разрешите в настройках"));
    EXPECT_FALSE(stored(m, m.allTasks()[0].id).sent);
}

// In: the open tasks become reminders (a due day at the preferred hour, none
// without); done tasks are left. Out again: every open one goes.
TEST_F(PlanRemindersTest, PutsOpenTasksInAndTakesThemOutAgain)
{
    openReminders();
    const Meeting m = put({task("Сдать отчёт", at(3, 12, 17)), task("Позвонить Анне"), task("Старое", at(3, 1), true)});
    const QList<PlanTask> tasks = m.allTasks();
    ops->togglePlanTaskReminders(tasks, m, 540);
    EXPECT_EQ(nav.notice().text, QStringLiteral("В Напоминаниях: 2 задачи"));
    const PlanTask report = stored(m, tasks[0].id), call = stored(m, tasks[1].id), old = stored(m, tasks[2].id);
    ASSERT_TRUE(report.sent && report.reminderID);
    ASSERT_TRUE(call.sent && call.reminderID);
    EXPECT_FALSE(old.sent);
    const auto r1 = events->reminder(*report.reminderID);
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->title, std::optional<QString>(QStringLiteral("Сдать отчёт")));
    EXPECT_EQ(r1->due, (events::DueDate{QDate(2026, 3, 12), QTime(9, 0)}));
    EXPECT_EQ(r1->notes, std::optional<QString>(QStringLiteral("Совещание «Планёрка»")));
    EXPECT_FALSE(events->reminder(*call.reminderID)->due) << "no due day, no date";

    // Out: both open tasks are reminders, so both go, with one notice.
    ops->togglePlanTaskReminders(meetings->meeting(m.id)->allTasks(), m, 540);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Убрано из Напоминаний: 2 задачи"));
    EXPECT_FALSE(stored(m, tasks[0].id).sent);
    EXPECT_FALSE(stored(m, tasks[0].id).reminderID);
    EXPECT_FALSE(events->reminder(*report.reminderID));
    EXPECT_FALSE(events->reminder(*call.reminderID));
}

TEST_F(PlanRemindersTest, MixedSelectionsAllDayAndEmpty)
{
    openReminders();
    const Meeting m = put({task("Первая", at(3, 20)), task("Вторая", at(3, 21))});
    const QList<PlanTask> tasks = m.allTasks();
    // Only the first goes in, all-day with the hour off.
    ops->togglePlanTaskReminders({tasks[0]}, m, std::nullopt);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Добавлено в Напоминания"));
    const PlanTask first = stored(m, tasks[0].id);
    EXPECT_EQ(events->reminder(*first.reminderID)->due, (events::DueDate{QDate(2026, 3, 20), std::nullopt}));
    // Both: the first is in already and stays as it is; only the second is added.
    ops->togglePlanTaskReminders(meetings->meeting(m.id)->allTasks(), m, 600);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Добавлено в Напоминания"));
    EXPECT_EQ(stored(m, tasks[0].id).reminderID, first.reminderID);
    EXPECT_TRUE(stored(m, tasks[1].id).sent);
    // Only done tasks, or none: said so, and nothing changes.
    nav.dismissNotice();
    const Meeting before = *meetings->meeting(m.id);
    ops->togglePlanTaskReminders({task("Сделано", {}, true)}, m, 600);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Открытых задач нет"));
    ops->togglePlanTaskReminders({}, m, 600);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Открытых задач нет"));
    EXPECT_EQ(*meetings->meeting(m.id), before);
}

// Reminders that could not be made are counted apart and their tasks stay out.
TEST_F(PlanRemindersTest, FailedRemindersAreCountedApart)
{
    openReminders();
    const Meeting m = put({task("Первая"), task("Вторая")});
    events->setAccess(events::EventStore::Access::Failing);
    ops->togglePlanTaskReminders(m.allTasks(), m, std::nullopt);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Не добавилось в Напоминания: 2"));
    EXPECT_FALSE(stored(m, m.allTasks()[0].id).sent);
    EXPECT_FALSE(stored(m, m.allTasks()[1].id).sent);
}

TEST_F(PlanRemindersTest, DeletingATaskTakesItsReminder)
{
    openReminders();
    const Meeting m = put({task("С напоминанием"), task("Без")});
    const QList<PlanTask> tasks = m.allTasks();
    ops->togglePlanTaskReminders({tasks[0]}, m, 540);
    const PlanTask sent = stored(m, tasks[0].id);
    ops->deletePlanTask(sent, m.id);
    EXPECT_FALSE(events->reminder(*sent.reminderID));
    ops->deletePlanTask(tasks[1], m.id);
    EXPECT_TRUE(meetings->meeting(m.id)->allTasks().isEmpty());
}

// The alert's answers: done flips the reminder, later moves it to ten minutes
// on (over midnight too) and keeps its rule; the alert closes either way.
TEST_F(PlanRemindersTest, TheDueAlertDoneAndLater)
{
    openReminders();
    clock->setNow(at(3, 11, 23, 55));
    const auto id = reminders->add(QStringLiteral("Полить цветы"), {at(3, 11), 23 * 60 + 50, RepeatRule{RepeatRule::Unit::Week, 1}});
    ASSERT_TRUE(id);
    nav.setAlert({*id, QStringLiteral("23:50"), QStringLiteral("Полить цветы"), false});
    ops->snoozeReminder();
    EXPECT_FALSE(nav.alert().shown());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Отложено · через 10 минут"));
    const auto moved = events->reminder(*id);
    EXPECT_EQ(moved->due, (events::DueDate{QDate(2026, 3, 12), QTime(0, 5)}));
    EXPECT_EQ(moved->recurrences.size(), 1) << "the rule stays";

    nav.setAlert({*id, QStringLiteral("00:05"), QStringLiteral("Полить цветы"), false});
    ops->completeReminder();
    EXPECT_FALSE(nav.alert().shown());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Готово · Полить цветы"));
    EXPECT_TRUE(events->reminder(*id)->completed);

    // A reminder that is gone: the alert still closes, the notice still shows.
    nav.setAlert({QStringLiteral("gone"), QStringLiteral("10:00"), QStringLiteral("Нет такого"), false});
    ops->completeReminder();
    EXPECT_FALSE(nav.alert().shown());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Готово · Нет такого"));
}

TEST(PlanTaskNotes, LinesByTheRule)
{
    Meeting m;
    m.title = QStringLiteral("Разговор с клиентом");
    m.source = QStringLiteral("call");
    m.speakers = {{0, QStringLiteral("Я"), 0}, {1, QStringLiteral("Анна"), 1}};
    m.turns = {Turn{0, 1, 67, 70, QStringLiteral("Анна подготовит смету по ремонту офиса к пятнице"), std::nullopt}};
    PlanTask t;
    t.title = QStringLiteral("Подготовить смету по ремонту офиса");
    t.quote = QStringLiteral("подготовит смету по ремонту офиса");
    t.detail = QStringLiteral("С ценами поставщиков");
    t.owner = 1;
    EXPECT_EQ(planTaskReminderNotes(t, m),
              QStringLiteral("С ценами поставщиков\nИз разговора (1:07): «Анна подготовит смету по ремонту офиса к пятнице»\n"
                             "Отвечает: Анна\nЗвонок «Разговор с клиентом»"));
    // "Я" is left out after other lines, kept when it would stand alone.
    t.owner = 0;
    EXPECT_FALSE(planTaskReminderNotes(t, m).contains(QStringLiteral("Отвечает")));
    PlanTask bare;
    bare.title = QStringLiteral("Что-то совсем другое");
    bare.owner = 0;
    m.source.reset();
    EXPECT_EQ(planTaskReminderNotes(bare, m), QStringLiteral("Отвечает: Я\nСовещание «Разговор с клиентом»"));
    // A long remark is cut at 240 characters.
    m.turns[0].text = QStringLiteral("Анна подготовит смету по ремонту офиса ") + QString(300, u'а');
    const QString notes = planTaskReminderNotes(t, m);
    EXPECT_TRUE(notes.contains(QStringLiteral("«") + m.turns[0].text.left(240) + QStringLiteral("…»")));
}

// The remark in a reminder's notes is cut past 240 characters, not at them.
TEST(PlanTaskNotes, TheRemarkIsCutOnlyPast240Characters)
{
    Meeting m;
    m.title = QStringLiteral("Планёрка");
    m.turns = {Turn{0, 0, 5, 9, QString(), std::nullopt}};
    PlanTask t;
    t.title = QStringLiteral("Подготовить смету по ремонту офиса");
    t.quote = QStringLiteral("подготовит смету по ремонту офиса");
    const QString said = QStringLiteral("Анна подготовит смету по ремонту офиса ");
    for (const auto &[length, cut] : {std::pair(240, false), std::pair(241, true)}) {
        m.turns[0].text = said + QString(length - said.size(), u'а');
        const QString remark = cut ? m.turns[0].text.left(240) + QStringLiteral("…") : m.turns[0].text;
        EXPECT_EQ(planTaskReminderNotes(t, m),
                  QStringLiteral("Из разговора (0:05): «") + remark + QStringLiteral("»\nСовещание «Планёрка»"))
            << length;
    }
}
