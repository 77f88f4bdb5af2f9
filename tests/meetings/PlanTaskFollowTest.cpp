#include "meetings/PlanTaskFollow.h"

#include "PlanStoreFixture.h"
#include "support/RandomInput.h"

#include <qcorotask.h>

using namespace dunmar;

namespace {

class PlanTaskFollowTest : public test::PlanStoreFixture
{
protected:
    // A reminder with the notes, waited for until the store lists it.
    QString reminder(const QString &title, const std::optional<QString> &notes = {})
    {
        const auto id = reminders->add(title, {}, notes);
        EXPECT_TRUE(id);
        EXPECT_TRUE(settle([&] { return reminders->item(*id).has_value(); }));
        return id.value_or(QString());
    }
    void complete(const QString &id)
    {
        reminders->toggle(*reminders->item(id));
        ASSERT_TRUE(settle([&] { return reminders->item(id) && reminders->item(id)->completed; }));
    }
    static PlanTask task(const QString &title, std::optional<QString> reminderID, bool done = false,
                         std::optional<QString> detail = {})
    {
        PlanTask t;
        t.title = title;
        t.reminderID = reminderID;
        t.sent = reminderID.has_value();
        t.done = done;
        t.detail = detail;
        return t;
    }
    bool doneIn(const Meeting &m, int index) const { return meetings->meeting(m.id)->allTasks()[index].done; }
    std::optional<QString> notesOf(const QString &id) const { return events->reminder(id)->notes; }
};

} // namespace

// Completed reminder: done. Open reminder, no reminder, an unknown reminder:
// open. A done task whose reminder is open again stays done.
TEST_F(PlanTaskFollowTest, PlanTasksFollowCompletedRemindersAndAreNeverReopened)
{
    openReminders();
    const QString ticked = reminder("Сдать отчёт"), open = reminder("Позвонить"), reopened = reminder("Старое");
    const Meeting m = put({task("Сдать отчёт", ticked), task("Позвонить", open), task("Без напоминания", std::nullopt),
                           task("Пропавшее", QStringLiteral("no-such-reminder")), task("Старое", reopened, true)});
    complete(ticked);

    syncPlanTasksFromReminders(*meetings, *reminders);
    const bool expected[] = {true, false, false, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doneIn(m, i), expected[i]) << i;
}

TEST_F(PlanTaskFollowTest, WithoutAccessNoPlanTaskChanges)
{
    openReminders();
    const QString ticked = reminder("Сдать отчёт");
    complete(ticked);
    const Meeting m = put({task("Сдать отчёт", ticked)});
    openReminders(false);
    ASSERT_FALSE(reminders->access());

    syncPlanTasksFromReminders(*meetings, *reminders);
    EXPECT_FALSE(doneIn(m, 0));
}

// The notes of "Сдать отчёт" (detail "До пятницы", no turns, no owner) are
// "До пятницы\nСовещание «Планёрка»". They replace notes the program wrote:
// none, the old meeting line alone, a line under an older title; the user's
// own notes and a done task's reminder stay as they are.
TEST_F(PlanTaskFollowTest, ReminderNotesFollowThePlanUnlessTheUserWroteThem)
{
    openReminders();
    struct Case {
        const char *notes; // null: none
        bool done;
        const char *after; // null: none
    } cases[] = {
        {nullptr, false, "До пятницы\nСовещание «Планёрка»"},
        {"Совещание «Планёрка»", false, "До пятницы\nСовещание «Планёрка»"},
        {"Совещание «Утренняя встреча»", false, "До пятницы\nСовещание «Планёрка»"},
        {"Старая строка\nСовещание «Планёрка»", false, "До пятницы\nСовещание «Планёрка»"},
        {"Купить молоко к встрече", false, "Купить молоко к встрече"},
        {"Совещание «Планёрка»", true, "Совещание «Планёрка»"},
        {"До пятницы\nСовещание «Планёрка»", false, "До пятницы\nСовещание «Планёрка»"},
    };
    QList<PlanTask> tasks;
    QStringList ids;
    for (const Case &c : cases) {
        const std::optional<QString> notes = c.notes ? std::optional<QString>(QString::fromUtf8(c.notes)) : std::nullopt;
        ids << reminder("Сдать отчёт", notes);
        tasks << task("Сдать отчёт", ids.last(), c.done, QStringLiteral("До пятницы"));
    }
    put(tasks);

    QCoro::waitFor(refreshPlanTaskReminderNotes(meetings.get(), reminders.get()));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const std::optional<QString> after =
            cases[i].after ? std::optional<QString>(QString::fromUtf8(cases[i].after)) : std::nullopt;
        EXPECT_EQ(notesOf(ids[i]), after) << i;
    }
}

TEST_F(PlanTaskFollowTest, WithoutAccessNoNotesChange)
{
    openReminders();
    const QString id = reminder("Сдать отчёт", QStringLiteral("Совещание «Планёрка»"));
    put({task("Сдать отчёт", id, false, QStringLiteral("До пятницы"))});
    openReminders(false);

    QCoro::waitFor(refreshPlanTaskReminderNotes(meetings.get(), reminders.get()));
    EXPECT_EQ(notesOf(id), std::optional<QString>(QStringLiteral("Совещание «Планёрка»")));
}

// Notes are the user's text from outside: seeded random notes, some made to
// look like the program's own. Each is rewritten exactly when it is empty,
// begins with "Совещание «" or ends with "Совещание «Планёрка»".
TEST_F(PlanTaskFollowTest, RandomNotesAreRewrittenOnlyWhenTheyAreTheProgramsOwn)
{
    openReminders();
    test::Mutator random(20261220);
    const QString kind = QStringLiteral("Совещание «"), line = QStringLiteral("Совещание «Планёрка»");
    const QString fresh = QStringLiteral("До пятницы\n") + line;
    QList<PlanTask> tasks;
    QStringList ids;
    for (int i = 0; i < 48; ++i) {
        QString notes;
        switch (random.below(6)) {
        case 0: notes = kind + random.randomString(); break;
        case 1: notes = random.randomString() + QStringLiteral("\n") + line; break;
        case 2: notes = random.hostileString(); break;
        case 3: notes = random.randomString() + kind + random.randomString(); break;
        case 4: notes = QStringLiteral("Совещание ") + random.randomString(); break;
        default: notes = random.randomString(); break;
        }
        ids << reminder(QStringLiteral("Задача %1").arg(i), notes.isEmpty() ? std::nullopt : std::optional<QString>(notes));
        tasks << task(QStringLiteral("Задача %1").arg(i), ids.last(), false, QStringLiteral("До пятницы"));
    }
    put(tasks);
    // The notes as the reminders store publishes them, before the refresh.
    QList<QString> before;
    for (const QString &id : std::as_const(ids))
        before << reminders->item(id)->notes.value_or(QString());

    QCoro::waitFor(refreshPlanTaskReminderNotes(meetings.get(), reminders.get()));
    QStringList expected;
    int own = 0, users = 0;
    for (const QString &notes : std::as_const(before)) {
        const bool programs = notes.isEmpty() || notes.startsWith(kind) || notes.endsWith(line);
        (programs ? own : users) += 1;
        expected << (programs ? fresh : notes);
    }
    const auto after = [&](qsizetype i) { return reminders->item(ids[i])->notes.value_or(QString()); };
    settle([&] {
        for (qsizetype i = 0; i < ids.size(); ++i)
            if (after(i) != expected[i])
                return false;
        return true;
    });
    test::ReachCount reach;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        reach.count(after(i) == expected[i]);
        EXPECT_EQ(after(i), expected[i]) << i;
    }
    EXPECT_EQ(reach.tried, 48);
    EXPECT_EQ(reach.reached, 48);
    EXPECT_GE(own, 8);
    EXPECT_GE(users, 8);
}
