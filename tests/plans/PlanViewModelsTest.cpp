#include "plans/PlanLines.h"
#include "plans/PlanScreenModel.h"
#include "plans/PlansListModel.h"
#include "plans/PlansTestSupport.h"

#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/JsonFileWriter.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <utility>

using namespace dunmar;

namespace {

QString key(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

class PlansFixture : public ::testing::Test
{
protected:
    test::ScopedHome home;
    ScopedVirtualClock clock;
    Navigation nav;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<TeamStore> team;
    QDateTime now = QDateTime(QDate(2026, 3, 13), QTime(12, 0), QTimeZone("Europe/Moscow"));

    void SetUp() override
    {
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(now);
        meetings = std::make_unique<MeetingStore>(home.path() + "/meetings");
        ASSERT_TRUE(test::waitFor([&] { return meetings->isLoaded(); }));
        team = std::make_unique<TeamStore>(home.path() + "/team.json");
    }

    // A call of today: 12 minutes, two speakers, two stages (1 of 3 tasks done).
    Meeting call()
    {
        Meeting m;
        m.title = "Звонок с Мариной";
        m.source = "call";
        m.createdAt = now.addSecs(-3600);
        m.duration = 12 * 60 + 5;
        m.status = Meeting::Status::Ready;
        m.speakers = {{0, "Я", 0}, {1, "Голос 2", 1}};
        m.turns = {{0, 0, 0, 30, "Начнём. Бюджет согласуем завтра.", {}},
                   {1, 1, 30, 40, "Договор пришлю в пятницу.", true}};
        m.summary = "Обсудили договор.";
        m.decisions = {"Договор в пятницу"};
        PlanStage first = test::planStage("Договор", {test::planTask("Прислать договор", true)});
        PlanTask budget = test::planTask("Согласовать бюджет");
        budget.priority = TaskItem::Priority::Urgent;
        budget.owner = 1;
        PlanTask open = test::planTask("Позвонить юристу");
        PlanStage second = test::planStage("Бюджет", {budget, open});
        m.stages = {first, second};
        return m;
    }
};

} // namespace

TEST_F(PlansFixture, CardsInListOrderWithTheirLines)
{
    PlansListModel list;
    list.setNav(&nav);
    list.setMeetings(meetings.get());
    EXPECT_TRUE(list.empty());

    Meeting pinned;
    pinned.title = "Старое";
    pinned.createdAt = now.addDays(-40);
    pinned.pinned = true;
    pinned.status = Meeting::Status::Recorded;
    Meeting failed;
    failed.title = "Сбой";
    failed.createdAt = now.addDays(-2);
    failed.status = Meeting::Status::Failed;
    failed.failure = "В записи не нашлось речи";
    Meeting waiting;
    waiting.title = "Ждёт";
    waiting.createdAt = now.addDays(-1);
    waiting.status = Meeting::Status::Processing;
    const Meeting c = call();
    for (const Meeting &m : {failed, c, pinned, waiting})
        meetings->put(m);
    ASSERT_EQ(list.rows()->count(), 4);
    EXPECT_FALSE(list.empty());
    const QStringList order{key(pinned.id), key(c.id), key(waiting.id), key(failed.id)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.rows()->get(i).value("id").toString(), order[i]) << i;

    const QVariantMap callRow = list.rows()->get(1);
    EXPECT_EQ(callRow.value("kindIcon"), "phone");
    EXPECT_EQ(callRow.value("meta"), "Звонок · 12 мин");
    EXPECT_EQ(callRow.value("date"), "Сегодня");
    EXPECT_EQ(callRow.value("state"), "progress");
    // 1 of 3 done over 2 stages: p = 2/3.
    const QVariantList fills = callRow.value("segments").toList();
    ASSERT_EQ(fills.size(), 2);
    EXPECT_NEAR(fills[0].toDouble(), 2.0 / 3.0, 1e-9);
    EXPECT_EQ(fills[1].toDouble(), 0.0);
    EXPECT_EQ(callRow.value("progressText"), "1/3");
    EXPECT_EQ(callRow.value("nextTitle"), "Согласовать бюджет");
    EXPECT_FALSE(callRow.value("fresh").toBool()) << "an hour old";

    EXPECT_EQ(list.rows()->get(0).value("pinned"), true);
    EXPECT_EQ(list.rows()->get(0).value("statusText"), "Запись цела — разбор можно повторить");
    EXPECT_EQ(list.rows()->get(0).value("date"), "1 Февр.");
    EXPECT_EQ(list.rows()->get(2).value("statusText"), "Ждёт разбора");
    EXPECT_EQ(list.rows()->get(2).value("date"), "Вчера");
    EXPECT_EQ(list.rows()->get(3).value("statusText"), "В записи не нашлось речи");
    EXPECT_EQ(list.rows()->get(3).value("date"), "Ср");

    // A pin moves one row, without a reset.
    QSignalSpy resets(list.rows(), &QAbstractItemModel::modelReset);
    QSignalSpy moves(list.rows(), &QAbstractItemModel::rowsMoved);
    meetings->togglePinned(failed.id);
    EXPECT_EQ(list.rows()->get(0).value("id").toString(), key(failed.id)) << "pinned and newer than the other pinned one";
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moves.count(), 1);

    // A removal and a new record shift the store's places: the rows follow.
    meetings->remove(waiting.id);
    Meeting fresh = call();
    fresh.title = "Новый звонок";
    fresh.createdAt = now.addSecs(-60);
    meetings->put(fresh);
    const QStringList after{key(failed.id), key(pinned.id), key(fresh.id), key(c.id)};
    ASSERT_EQ(list.rows()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.rows()->get(i).value("id").toString(), after[i]) << i;
    EXPECT_EQ(list.rows()->get(2).value("title"), "Новый звонок");
    EXPECT_EQ(resets.count(), 0);

    nav.setPlanTab(PlanTab::Value::Text);
    list.open(key(c.id));
    EXPECT_EQ(nav.planTab(), PlanTab::Value::Plan);
    EXPECT_EQ(nav.screen(), AppScreen::plan(c.id));
}

TEST_F(PlansFixture, AFreshPlanAndOneWithoutTasks)
{
    Meeting fresh = call();
    fresh.createdAt = now.addSecs(-120);
    for (PlanStage &s : fresh.stages)
        for (PlanTask &t : s.tasks)
            t.done = false;
    Meeting bare;
    bare.status = Meeting::Status::Ready;
    bare.createdAt = now.addSecs(-60);
    bare.stages = {test::planStage("1", {}), test::planStage("2", {})};
    EXPECT_TRUE(planLines::cardRow(fresh, now, std::nullopt).value("fresh").toBool());
    fresh.stages[0].tasks[0].done = true;
    EXPECT_FALSE(planLines::cardRow(fresh, now, std::nullopt).value("fresh").toBool());
    const QVariantMap row = planLines::cardRow(bare, now, std::nullopt);
    EXPECT_EQ(row.value("progressText"), "0/0");
    EXPECT_EQ(row.value("nextTitle"), "Всё выполнено");
    Meeting waiting;
    waiting.status = Meeting::Status::Processing;
    EXPECT_EQ(planLines::cardRow(waiting, now, waiting.id).value("statusText"), "Разбираю");
    EXPECT_EQ(planLines::cardRow(waiting, now, QUuid::createUuid()).value("statusText"), "Ждёт разбора");
}

TEST_F(PlansFixture, TheWidthRuleSegmentsAndContent)
{
    const Meeting c = call();
    meetings->put(c);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setMeetingId(key(c.id));
    const auto labels = [&] {
        QStringList out;
        for (const QVariant &v : screen.segments())
            out << v.toMap().value("label").toString() + (v.toMap().value("selected").toBool() ? "*" : "");
        return out;
    };
    screen.setWidth(999);
    EXPECT_FALSE(screen.wide());
    EXPECT_EQ(labels(), (QStringList{"План*", "Выжимка", "Расшифровка"}));
    nav.setPlanTab(PlanTab::Value::Summary);
    EXPECT_EQ(labels(), (QStringList{"План", "Выжимка*", "Расшифровка"}));
    EXPECT_EQ(screen.content(), "summary");
    screen.setWidth(1000);
    EXPECT_TRUE(screen.wide());
    EXPECT_EQ(labels(), (QStringList{"План*", "Расшифровка"}));
    EXPECT_EQ(screen.content(), "plan");
    EXPECT_EQ(nav.planTab(), PlanTab::Value::Summary) << "the chosen tab stays";
    screen.chooseTab("text");
    EXPECT_EQ(labels(), (QStringList{"План", "Расшифровка*"}));
    EXPECT_EQ(screen.content(), "text");
    screen.setWidth(999);
    EXPECT_EQ(screen.content(), "text");
}

TEST_F(PlansFixture, HeaderSpeakersStagesAndTranscript)
{
    const Meeting c = call();
    meetings->put(c);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setTeam(team.get());
    screen.setMeetingId(key(c.id));
    ASSERT_TRUE(screen.found());
    EXPECT_TRUE(screen.analysed());
    const QVariantMap v = screen.view();
    EXPECT_EQ(v.value("kicker"), "Звонок · Сегодня · 12 мин");
    EXPECT_EQ(v.value("kindIcon"), "phone");
    EXPECT_EQ(v.value("progressText"), "1 из 3");
    EXPECT_TRUE(v.value("progressShown").toBool());
    const QVariantList speakers = v.value("speakers").toList();
    ASSERT_EQ(speakers.size(), 2);
    EXPECT_EQ(speakers[0].toMap().value("percent"), "75%");
    EXPECT_EQ(speakers[1].toMap().value("percent"), "25%");
    EXPECT_EQ(v.value("wholePlanLabel"), "Весь план в Напоминания");

    const KeyedListModel *rows = screen.planRows();
    const int stage1 = rows->indexOf("s:" + key(c.stages[0].id));
    const int stage2 = rows->indexOf("s:" + key(c.stages[1].id));
    ASSERT_GE(stage1, 0);
    ASSERT_GT(stage2, stage1);
    const QVariantMap s1 = rows->get(stage1), s2 = rows->get(stage2);
    EXPECT_EQ(s1.value("header"), "ЭТАП 1 · ГОТОВ");
    EXPECT_FALSE(s1.value("current").toBool());
    EXPECT_TRUE(s1.value("inReminders").toBool());
    EXPECT_EQ(s1.value("bellLabel"), "Убрать этап из Напоминаний");
    EXPECT_EQ(s2.value("header"), "ЭТАП 2 · 0 ИЗ 2 · СРОЧНО");
    EXPECT_TRUE(s2.value("current").toBool());
    EXPECT_TRUE(s2.value("last").toBool());
    // Stage 2's tasks follow its row in the plan's rows.
    EXPECT_EQ(rows->get(stage2).value("tasks"), 2);
    EXPECT_EQ(rows->indexOf("t:" + key(c.stages[1].tasks[0].id)), stage2 + 1);
    EXPECT_EQ(rows->indexOf("t:" + key(c.stages[1].tasks[1].id)), stage2 + 2);
    EXPECT_EQ(rows->get(stage2 + 1).value("line"), "Голос 2 · без срока");
    EXPECT_TRUE(rows->get(stage2 + 1).value("badge").toBool());
    EXPECT_EQ(rows->get(stage2 + 2).value("line"), "Не назначено · без срока");
    EXPECT_TRUE(rows->get(stage2 + 2).value("last").toBool());

    ASSERT_EQ(screen.transcript()->count(), 2);
    EXPECT_EQ(screen.transcript()->get(1).value("time"), "0:30");
    EXPECT_TRUE(screen.transcript()->get(1).value("marked").toBool());

    // A name with blanks is stored trimmed and shown everywhere.
    screen.renameSpeaker(1, "  Марина\n");
    EXPECT_EQ(meetings->find(c.id)->speakers[1].name, "Марина");
    EXPECT_EQ(screen.transcript()->get(1).value("name"), "Марина");
    EXPECT_EQ(rows->get(stage2 + 1).value("line"), "Марина · без срока");
}

// The plan's rows follow the plan row by row: a tick is one changed task row
// and its stage's, a task or a stage gone takes its rows away, and the rows
// of the other stage stay where they are, never made again.
TEST_F(PlansFixture, PlanRowsChangeRowByRow)
{
    const Meeting c = call();
    meetings->put(c);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setMeetingId(key(c.id));
    const KeyedListModel *rows = screen.planRows();
    const QString s1 = key(c.stages[0].id), s2 = key(c.stages[1].id);
    const QString sent = key(c.stages[0].tasks[0].id), budget = key(c.stages[1].tasks[0].id),
                  lawyer = key(c.stages[1].tasks[1].id);
    // The rows hold these keys, in this order.
    const auto keysAre = [&](const QStringList &want) {
        if (rows->count() != want.size())
            return false;
        for (int i = 0; i < want.size(); ++i)
            if (rows->indexOf(want[i]) != i)
                return false;
        return true;
    };
    ASSERT_TRUE(keysAre({"top", "s:" + s1, "t:" + sent, "s:" + s2, "t:" + budget, "t:" + lawyer, "end"}));
    EXPECT_EQ(rows->indexOf("s:" + key(QUuid::createUuid())), -1);
    // The signals as "changed 0", "inserted 1-1", "removed 1-1", "moved", "reset".
    QStringList log;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, [&log](const QModelIndex &a, const QModelIndex &b) {
        log << QStringLiteral("changed %1").arg(a.row()) + (a == b ? QString() : QStringLiteral("-%1").arg(b.row()));
    });
    QObject::connect(rows, &QAbstractItemModel::rowsInserted,
                     [&log](const QModelIndex &, int a, int b) { log << QStringLiteral("inserted %1-%2").arg(a).arg(b); });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved,
                     [&log](const QModelIndex &, int a, int b) { log << QStringLiteral("removed %1-%2").arg(a).arg(b); });
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, [&log] { log << QStringLiteral("moved"); });
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&log] { log << QStringLiteral("reset"); });
    const auto take = [&] { return std::exchange(log, {}); };

    // The budget ticked: its row, and its stage's header ("1 ИЗ 2", no longer urgent).
    screen.toggleDone(budget);
    EXPECT_EQ(take(), (QStringList{"changed 3", "changed 4"}));
    EXPECT_TRUE(rows->get(4).value("done").toBool());
    EXPECT_EQ(rows->get(3).value("header"), "ЭТАП 2 · 1 ИЗ 2");

    // The last task goes: the one before it becomes the last, and its stage is done.
    Meeting less = *meetings->find(c.id);
    less.stages[1].tasks.removeLast();
    meetings->put(less);
    EXPECT_EQ(take(), (QStringList{"removed 5-5", "changed 3", "changed 4"}));
    EXPECT_TRUE(rows->get(4).value("last").toBool());
    EXPECT_TRUE(rows->get(4).value("stageDone").toBool());
    EXPECT_EQ(rows->get(3).value("header"), "ЭТАП 2 · ГОТОВ");
    EXPECT_EQ(rows->get(3).value("tasks"), 1);

    // A new open task in front of stage 1: one row put in, the task after it
    // no longer first and its stage open again, stage 2's rows untouched.
    Meeting more = *meetings->find(c.id);
    more.stages[0].tasks.prepend(test::planTask("Подписать акт"));
    meetings->put(more);
    const QString act = key(more.stages[0].tasks[0].id);
    EXPECT_EQ(take(), (QStringList{"changed 1", "inserted 2-2", "changed 3"}));
    EXPECT_TRUE(keysAre({"top", "s:" + s1, "t:" + act, "t:" + sent, "s:" + s2, "t:" + budget, "end"}));
    EXPECT_EQ(rows->get(2).value("title"), "Подписать акт");
    EXPECT_TRUE(rows->get(1).value("current").toBool());
    EXPECT_EQ(rows->get(1).value("header"), "ЭТАП 1 · 1 ИЗ 2");
    EXPECT_FALSE(rows->get(3).value("first").toBool());
    EXPECT_FALSE(rows->get(3).value("stageDone").toBool());

    // A stage gone takes its rows along, in one removal; the other stage's
    // task row stays as it was, only its stage's row is renumbered.
    Meeting fewer = *meetings->find(c.id);
    fewer.stages.removeFirst();
    meetings->put(fewer);
    EXPECT_EQ(take(), (QStringList{"removed 1-3", "changed 1"}));
    EXPECT_TRUE(keysAre({"top", "s:" + s2, "t:" + budget, "end"}));
    EXPECT_EQ(rows->get(1).value("header"), "ЭТАП 1 · ГОТОВ");
}

// The plan tab's one list: the top row, each stage's row followed by its
// tasks', the end row; a tick changes its task's row and its stage's header,
// and an unfolded task stays unfolded through it.
TEST_F(PlansFixture, PlanRowsFlattenTheStagesAndKeepTheUnfolding)
{
    const Meeting c = call();
    meetings->put(c);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setMeetingId(key(c.id));
    const KeyedListModel *rows = screen.planRows();
    const QString s1 = key(c.stages[0].id), s2 = key(c.stages[1].id);
    const QString sent = key(c.stages[0].tasks[0].id), budget = key(c.stages[1].tasks[0].id),
                  lawyer = key(c.stages[1].tasks[1].id);
    // {key, kind, first, last, stageDone, stageLast} of each task row.
    struct Expected {
        QString key, kind;
        bool first = false, last = false, stageDone = false, stageLast = false;
    };
    const QList<Expected> expected{
        {"top", "top"},
        {"s:" + s1, "stage"},
        {"t:" + sent, "task", true, true, true, false},
        {"s:" + s2, "stage"},
        {"t:" + budget, "task", true, false, false, true},
        {"t:" + lawyer, "task", false, true, false, true},
        {"end", "end"},
    };
    ASSERT_EQ(rows->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariantMap row = rows->get(i);
        const Expected &e = expected[i];
        EXPECT_EQ(rows->indexOf(e.key), i) << i;
        EXPECT_EQ(row.value("kind"), e.kind) << i;
        if (e.kind != "task")
            continue;
        EXPECT_EQ(row.value("first").toBool(), e.first) << i;
        EXPECT_EQ(row.value("last").toBool(), e.last) << i;
        EXPECT_EQ(row.value("stageDone").toBool(), e.stageDone) << i;
        EXPECT_EQ(row.value("stageLast").toBool(), e.stageLast) << i;
        EXPECT_FALSE(row.value("open").toBool()) << i;
    }
    EXPECT_EQ(rows->get(1).value("tasks"), 1);
    EXPECT_EQ(rows->get(3).value("tasks"), 2);
    EXPECT_EQ(rows->get(3).value("header"), "ЭТАП 2 · 0 ИЗ 2 · СРОЧНО");
    EXPECT_EQ(rows->get(4).value("stage"), s2);
    EXPECT_EQ(rows->get(4).value("title"), "Согласовать бюджет");

    QStringList log;
    QObject::connect(rows, &QAbstractItemModel::dataChanged, [&log](const QModelIndex &a, const QModelIndex &b) {
        log << QStringLiteral("changed %1").arg(a.row()) + (a == b ? QString() : QStringLiteral("-%1").arg(b.row()));
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(rows, signal, [&log] { log << QStringLiteral("inserted or removed"); });
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, [&log] { log << QStringLiteral("moved"); });
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&log] { log << QStringLiteral("reset"); });

    screen.toggleUnfolded(lawyer);
    EXPECT_EQ(std::exchange(log, {}), QStringList{"changed 5"});
    EXPECT_TRUE(rows->get(5).value("open").toBool());

    screen.toggleDone(lawyer);
    EXPECT_EQ(std::exchange(log, {}), (QStringList{"changed 3", "changed 5"}));
    EXPECT_TRUE(rows->get(5).value("done").toBool());
    EXPECT_TRUE(rows->get(5).value("open").toBool());
    EXPECT_EQ(rows->get(3).value("header"), "ЭТАП 2 · 1 ИЗ 2 · СРОЧНО");

    // The stage's last open task ticked: the stage is done, its rail with it.
    screen.toggleDone(budget);
    EXPECT_EQ(std::exchange(log, {}), (QStringList{"changed 3", "changed 4", "changed 5"}));
    EXPECT_TRUE(rows->get(4).value("stageDone").toBool());
    EXPECT_TRUE(rows->get(5).value("stageDone").toBool());

    screen.toggleUnfolded(lawyer);
    EXPECT_EQ(std::exchange(log, {}), QStringList{"changed 5"});
    EXPECT_FALSE(rows->get(5).value("open").toBool());

    // Without stages: the top row alone, which says so.
    Meeting bare = c;
    bare.id = QUuid::createUuid();
    bare.stages.clear();
    meetings->put(bare);
    screen.setMeetingId(key(bare.id));
    ASSERT_EQ(rows->count(), 1);
    EXPECT_EQ(rows->get(0).value("kind"), "top");
}

TEST_F(PlansFixture, SelectionInPlanOrderAndTheAssignTarget)
{
    const Meeting c = call();
    meetings->put(c);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setMeetingId(key(c.id));
    const QList<PlanTask> all = c.allTasks();
    screen.toggleSelected(key(all[0].id));
    EXPECT_FALSE(screen.selecting()) << "no ticks outside selection mode";
    screen.toggleSelectionMode();
    EXPECT_EQ(screen.selectionText(), "Отметьте задачи");
    EXPECT_EQ(screen.delegateText(), "Поручить");
    screen.delegateSelection();
    EXPECT_TRUE(screen.assignTarget().isEmpty());
    // A task of stage 2 ticked before one of stage 1, and an id of no task here.
    screen.toggleSelected(key(all[2].id));
    screen.toggleSelected(key(all[0].id));
    screen.toggleSelected(key(QUuid::createUuid()));
    EXPECT_EQ(screen.selectionText(), "Выбрано: 2");
    EXPECT_EQ(screen.delegateText(), "Поручить 2");
    screen.delegateSelection();
    EXPECT_EQ(screen.assignTarget().value("taskId"), key(all[0].id));
    EXPECT_EQ(screen.assignTarget().value("more").toList(), QVariantList{key(all[2].id)});
    EXPECT_EQ(screen.assignTarget().value("meetingId"), key(c.id));
    screen.closeAssign();
    EXPECT_TRUE(screen.selecting()) << "closing the sheet keeps the ticks";
    screen.back();
    EXPECT_FALSE(screen.selecting());
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
}

TEST_F(PlansFixture, DoneMirrorsTheAssignmentAndAssignedRowsSaySo)
{
    const Meeting c = call();
    meetings->put(c);
    const PlanTask budget = c.stages[1].tasks[0];
    Delegation d = Delegation::make(budget.title, "Олег");
    d.planTaskID = budget.id;
    d.meetingID = c.id;
    d.state = "working";
    team->insertFront(d);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setTeam(team.get());
    screen.setMeetingId(key(c.id));
    const KeyedListModel *rows = screen.planRows();
    const QString budgetRow = "t:" + key(budget.id);
    QVariantMap row = rows->get(rows->indexOf(budgetRow));
    EXPECT_EQ(row.value("line"), "Поручено: Олег · в работе");
    EXPECT_EQ(row.value("assignLetter"), "О");
    EXPECT_EQ(row.value("assignLabel"), "Поручено: Олег");

    screen.toggleDone(key(budget.id));
    EXPECT_TRUE(meetings->find(c.id)->stages[1].tasks[0].done);
    EXPECT_TRUE(team->find(d.id)->done);
    row = rows->get(rows->indexOf(budgetRow));
    EXPECT_EQ(row.value("line"), "Поручено: Олег · сделано");
    screen.toggleDone(key(budget.id));
    EXPECT_FALSE(team->find(d.id)->done);
    EXPECT_FALSE(team->find(d.id)->doneAt);
}

// Two assignments made from one task both follow its tick, even when the
// first update frees the list they were found in: here a listener lets go
// of its copy (as the writer does with its snapshot) when the change lands.
TEST_F(PlansFixture, EveryAssignmentFollowsATickThatFreesTheList)
{
    const Meeting c = call();
    meetings->put(c);
    const PlanTask budget = c.stages[1].tasks[0];
    QList<QUuid> ids;
    for (const char *who : {"Олег", "Анна"}) {
        Delegation d = Delegation::make(budget.title, who);
        d.planTaskID = budget.id;
        d.meetingID = c.id;
        team->insertFront(d);
        ids << d.id;
    }
    JsonFileWriter::flushAll(); // the writer lets go of its snapshots
    QList<Delegation> held = team->items();
    QObject::connect(team.get(), &TeamStore::itemsChanged, [&held] { held = {}; });
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setTeam(team.get());
    screen.setMeetingId(key(c.id));

    screen.toggleDone(key(budget.id));
    for (const QUuid &id : ids)
        EXPECT_TRUE(team->find(id)->done);
}

TEST_F(PlansFixture, ATickCelebratesAndCarriesToTheTaskList)
{
    Meeting c = call();
    c.stages[1].tasks[0].reminderID = "reminder-1";
    meetings->put(c);
    const PlanTask budget = c.stages[1].tasks[0];
    TaskStore tasks(home.path() + "/data");
    TaskItem linked, byReminder, sameTitle, doneAlready;
    linked.title = "Бюджет";
    linked.planTaskID = budget.id;
    byReminder.title = "Согласовать бюджет к пятнице";
    byReminder.reminderID = "reminder-1";
    sameTitle.title = budget.title; // neither linked nor sharing the reminder
    doneAlready.title = "Уже сделано";
    doneAlready.planTaskID = budget.id;
    doneAlready.done = true;
    tasks.add({linked, byReminder, sameTitle, doneAlready});
    PlanHost host;
    int cheers = 0;
    host.hooks.celebrateDone = [&] { ++cheers; };
    PlanScreenModel screen;
    screen.setHost(&host);
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setTasks(&tasks);
    screen.setMeetingId(key(c.id));
    const auto doneOf = [&](const TaskItem &t) { return tasks.task(t.id)->done; };

    screen.toggleDone(key(budget.id));
    EXPECT_EQ(cheers, 1);
    EXPECT_TRUE(meetings->find(c.id)->stages[1].tasks[0].done);
    EXPECT_TRUE(doneOf(linked));
    EXPECT_TRUE(doneOf(byReminder));
    EXPECT_FALSE(doneOf(sameTitle));
    EXPECT_TRUE(doneOf(doneAlready));

    // Reopening does not celebrate and reopens the same tasks, the one that
    // was done before among them.
    screen.toggleDone(key(budget.id));
    EXPECT_EQ(cheers, 1);
    EXPECT_FALSE(meetings->find(c.id)->stages[1].tasks[0].done);
    EXPECT_FALSE(doneOf(linked));
    EXPECT_FALSE(doneOf(byReminder));
    EXPECT_FALSE(doneOf(sameTitle));
    EXPECT_FALSE(doneOf(doneAlready));
}

TEST_F(PlansFixture, AGoneMeetingLeavesTheScreen)
{
    const Meeting c = call();
    meetings->put(c);
    nav.openMeetingPlan(c.id);
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setMeetingId(key(c.id));
    EXPECT_EQ(nav.screen(), AppScreen::plan(c.id));
    meetings->remove(c.id);
    EXPECT_FALSE(screen.found());
    EXPECT_EQ(nav.screen(), AppScreen::of(AppScreen::Kind::App));
}

TEST_F(PlansFixture, RecordedOnlyCardAndARecordingThatDoesNotPlay)
{
    Meeting m;
    m.title = "Без разбора";
    m.createdAt = now;
    m.duration = 65;
    meetings->put(m);
    QList<QByteArray> started;
    ClipPlayer failing(std::make_unique<test::RecordedOutput>(&started, true));
    PlanScreenModel screen;
    screen.setNav(&nav);
    screen.setMeetings(meetings.get());
    screen.setPlayer(&failing);
    screen.setMeetingId(key(m.id));
    EXPECT_FALSE(screen.analysed());
    EXPECT_EQ(screen.view().value("recordedTitle"), "Звука нет");
    EXPECT_EQ(screen.view().value("recordedSubtitle"), "Разбора ещё не было — сделаю план, выжимку и задачи");

    test::writeRecording(meetings->audioURL(m.id), 2);
    meetings->update(m.id, [](Meeting &x) { x.failure = "Не разобралось"; });
    EXPECT_EQ(screen.view().value("recordedTitle"), "Запись сохранена · 1 мин");
    EXPECT_EQ(screen.view().value("recordedSubtitle"), "Не разобралось");
    screen.listenRecording();
    EXPECT_EQ(nav.notice().text, "Запись не играет");
    EXPECT_EQ(screen.view().value("listenLabel"), "Послушать");

    QList<QByteArray> played;
    ClipPlayer player(std::make_unique<test::RecordedOutput>(&played));
    screen.setPlayer(&player);
    screen.listenRecording();
    EXPECT_EQ(player.playing(), m.id);
    EXPECT_EQ(screen.view().value("listenLabel"), "Стоп");
    screen.stopRecording();
    EXPECT_FALSE(player.playing());
}

TEST_F(PlansFixture, TheSwipeActionsWordsFollowThePinAndTheTitle)
{
    struct Case { std::optional<bool> pinned; QString title; QString source; const char *pinTitle, *pinIcon, *question; };
    const Case cases[] = {
        {std::nullopt, "Планёрка", "", "Закрепить", "pin.fill", "Удалить «Планёрка»?"},
        {false, "Планёрка", "", "Закрепить", "pin.fill", "Удалить «Планёрка»?"},
        {true, "Планёрка", "", "Открепить", "pin.slash.fill", "Удалить «Планёрка»?"},
        {std::nullopt, "", "", "Закрепить", "pin.fill", "Удалить «Совещание»?"},
        {true, "   ", "call", "Открепить", "pin.slash.fill", "Удалить «Звонок»?"},
        {std::nullopt, " Звонок с Мариной ", "call", "Закрепить", "pin.fill", "Удалить «Звонок с Мариной»?"},
    };
    EXPECT_EQ(PlansListModel::deleteMessage(), "Звук, расшифровка и план удалятся с этого компьютера.");
    EXPECT_EQ(PlansListModel::deleteAction(), "Удалить запись и план");
    for (const Case &c : cases) {
        Meeting m;
        m.pinned = c.pinned;
        m.title = c.title;
        if (!c.source.isEmpty())
            m.source = c.source;
        const QVariantMap row = planLines::cardRow(m, now, std::nullopt);
        SCOPED_TRACE(c.question);
        EXPECT_EQ(row.value("pinned").toBool(), c.pinned.value_or(false));
        EXPECT_EQ(row.value("pinTitle").toString(), QString::fromUtf8(c.pinTitle));
        EXPECT_EQ(row.value("pinIcon").toString(), QString::fromUtf8(c.pinIcon));
        EXPECT_EQ(row.value("deleteTitle").toString(), QString::fromUtf8(c.question));
    }
}

TEST_F(PlansFixture, APinTogglesTheStoredKeyAndTheOrderFollows)
{
    PlansListModel list;
    list.setNav(&nav);
    list.setMeetings(meetings.get());
    Meeting older;
    older.title = "Старая";
    older.createdAt = now.addDays(-30);
    older.pinned = false; // written by another device: counts as unpinned
    Meeting newer;
    newer.title = "Новая";
    newer.createdAt = now.addSecs(-60);
    meetings->put(older);
    meetings->put(newer);
    const auto storedPin = [&](const Meeting &m) -> QJsonValue {
        meetings->flush();
        QFile f(meetings->jsonURL(m.id));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonValue::Undefined;
        return QJsonDocument::fromJson(f.readAll()).object().value("pinned");
    };
    const auto first = [&] { return list.rows()->get(0).value("id").toString(); };
    ASSERT_EQ(first(), key(newer.id));

    // Each step: the meeting toggled, what its file holds after, the first
    // card and its pin action.
    struct Step { const Meeting *m; QJsonValue stored; const Meeting *top; const char *topAction; };
    const Step steps[] = {
        {&older, QJsonValue(true), &older, "Открепить"},
        {&newer, QJsonValue(true), &newer, "Открепить"},                  // two pinned: the newer first
        {&newer, QJsonValue(QJsonValue::Undefined), &older, "Открепить"}, // unpinned: no key at all
        {&older, QJsonValue(QJsonValue::Undefined), &newer, "Закрепить"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.m->title.toStdString());
        list.togglePin(key(s.m->id));
        EXPECT_EQ(storedPin(*s.m), s.stored);
        EXPECT_EQ(first(), key(s.top->id));
        EXPECT_EQ(list.rows()->get(0).value("pinTitle").toString(), QString::fromUtf8(s.topAction));
    }
    // An id no meeting has, or not an id at all: nothing changes.
    list.togglePin(key(QUuid::createUuid()));
    list.togglePin("not-an-id");
    EXPECT_FALSE(meetings->find(older.id)->pinned.has_value());
    EXPECT_FALSE(meetings->find(newer.id)->pinned.has_value());
}

TEST_F(PlansFixture, TheCallCardOpensThePickerAndFoldsItsGuide)
{
    auto list = std::make_unique<PlansListModel>();
    list->setNav(&nav);
    EXPECT_FALSE(list->howOpen());
    EXPECT_EQ(list->howIcon(), "questionmark");
    QSignalSpy changed(list.get(), &PlansListModel::howOpenChanged);
    list->toggleHow();
    EXPECT_TRUE(list->howOpen());
    EXPECT_EQ(list->howIcon(), "chevron.up");
    list->toggleHow();
    EXPECT_FALSE(list->howOpen());
    EXPECT_EQ(list->howIcon(), "questionmark");
    EXPECT_EQ(changed.count(), 2);
    // A tab made anew starts folded.
    list->toggleHow();
    list = std::make_unique<PlansListModel>();
    EXPECT_FALSE(list->howOpen());

    list->setNav(&nav);
    EXPECT_FALSE(nav.importingCall());
    list->importCall();
    EXPECT_TRUE(nav.importingCall());
}

TEST_F(PlansFixture, AKeptRowFollowsTheClockAndItsRecord)
{
    PlansListModel list;
    list.setMeetings(meetings.get());
    Meeting fresh = call();
    fresh.createdAt = now.addSecs(-120);
    for (PlanStage &s : fresh.stages)
        for (PlanTask &t : s.tasks)
            t.done = false;
    Meeting other;
    other.title = "Другая";
    other.createdAt = now.addDays(-1);
    meetings->put(other);
    meetings->put(fresh);
    const auto rowOf = [&](const Meeting &m) { return list.rows()->get(list.rows()->indexOf(key(m.id))); };
    EXPECT_TRUE(rowOf(fresh).value("fresh").toBool());
    EXPECT_EQ(rowOf(fresh).value("date"), "Сегодня");
    EXPECT_EQ(rowOf(other).value("date"), "Вчера");

    // 12:00 → 12:08: still fresh (made at 11:58); 12:08 → 12:09: ten minutes old.
    clock->advance(479 * 1000);
    list.refresh();
    EXPECT_TRUE(rowOf(fresh).value("fresh").toBool());
    clock->advance(2 * 1000);
    list.refresh();
    EXPECT_FALSE(rowOf(fresh).value("fresh").toBool());

    // A change of the record comes through at once.
    meetings->update(fresh.id, [](Meeting &m) { m.title = "Переименована"; });
    EXPECT_EQ(rowOf(fresh).value("title"), "Переименована");

    // Past midnight in Moscow: the date labels move on.
    clock->setNow(QDateTime(QDate(2026, 3, 14), QTime(0, 0, 1), QTimeZone("Europe/Moscow")));
    list.refresh();
    EXPECT_EQ(rowOf(fresh).value("date"), "Вчера");
    EXPECT_EQ(rowOf(other).value("date"), "Чт");
}

// A card's values are made when read; a pin moves its row, and tells of new
// values only for a card already read.
TEST_F(PlansFixture, CardRowsAreMadeWhenReadAndAPinIsOneRowChange)
{
    PlansListModel list;
    list.setMeetings(meetings.get());
    Meeting a, b, c;
    a.title = "А";
    a.createdAt = now.addSecs(-60);
    b.title = "Б";
    b.createdAt = now.addSecs(-120);
    c.title = "В";
    c.createdAt = now.addSecs(-180);
    for (const Meeting &m : {a, b, c})
        meetings->put(m);
    LazyKeyedListModel *rows = list.rows();
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->get(0).value("title"), "А");
    EXPECT_TRUE(rows->isMade(key(a.id)));
    EXPECT_FALSE(rows->isMade(key(b.id)));
    EXPECT_FALSE(rows->isMade(key(c.id)));

    QSignalSpy moved(rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    // В, never read, to the top: one move, nothing to tell.
    list.togglePin(key(c.id));
    EXPECT_EQ(rows->indexOf(key(c.id)), 0);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    // А, read, pinned too: newer than В, it stays first of the pinned, at row 0
    // again after one move, and its values are told once.
    list.togglePin(key(a.id));
    EXPECT_EQ(rows->indexOf(key(a.id)), 0);
    EXPECT_EQ(moved.count(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(rows->get(0).value("pinTitle"), "Открепить");
    EXPECT_EQ(resets.count(), 0);
}
