#include "TeamTestSupport.h"

#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskStore.h"
#include "team/AssignSheetModel.h"
#include "team/DelegationFlow.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

const QString quoteWords = QStringLiteral("подготовить коммерческое предложение клиенту");

struct SheetFixture : ::testing::Test {
    ScopedVirtualClock clock;
    test::ScopedHome home;
    Navigation nav;
    std::unique_ptr<MeetingStore> meetings;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<TaskStore> tasks;
    std::unique_ptr<DelegationFlow> flow;
    TeamMembers members{nullptr};
    AssignSheetModel sheet;
    Meeting meeting;
    SheetFixture()
    {
        clock.clock.setTimeZone(QTimeZone("Europe/Moscow"));
        clock.clock.setNow(test::moscow(17, 9)); // a Thursday
        meetings = std::make_unique<MeetingStore>(QDir(home.path()).filePath("meetings"));
        test::waitFor([&] { return meetings->isLoaded(); });
        team = std::make_unique<TeamStore>(QDir(home.path()).filePath("team.json"));
        tasks = std::make_unique<TaskStore>(home.path());
        flow = std::make_unique<DelegationFlow>(team.get(), nullptr, &nav);
        sheet.setMeetings(meetings.get());
        sheet.setTeam(team.get());
        sheet.setTasks(tasks.get());
        sheet.setFlow(flow.get());
        sheet.setNav(&nav);
        sheet.setMembers(&members);

        meeting.title = QStringLiteral("Планёрка");
        meeting.createdAt = test::moscow(16);
        meeting.status = Meeting::Status::Ready;
        meeting.speakers = {{1, "Dazi", 0}, {2, "Голос 2", 0}, {3, "Я", 0}, {4, "Лена", 0}};
        PlanStage first, second;
        for (int i = 0; i < 3; ++i) {
            PlanTask t;
            t.title = QStringLiteral("Задача %1").arg(i + 1);
            first.tasks << t;
        }
        PlanTask owned;
        owned.title = QStringLiteral("Предложение клиенту");
        owned.owner = 1;
        owned.due = test::moscow(18, 0);
        owned.detail = QStringLiteral("до обеда");
        owned.quote = quoteWords;
        second.tasks << owned;
        meeting.stages = {first, second};
        meeting.turns = {Turn{1, 1, 0, 5, quoteWords + QStringLiteral(" к пятнице"), std::nullopt}};
        meetings->put(meeting);
    }
    PlanTask planTask(int index) const { return meeting.allTasks()[index]; }
    AssignTarget single(int index) const { return {meeting.id, planTask(index).id, {}}; }
};

} // namespace

TEST(AssignSheetWords, BatchWordByCount)
{
    const std::tuple<qint64, bool, QString> cases[] = {
        {1, false, "ЗАДАЧУ"}, {21, false, "ЗАДАЧУ"}, {2, false, "ЗАДАЧИ"}, {22, false, "ЗАДАЧИ"},
        {5, false, "ЗАДАЧ"}, {11, false, "ЗАДАЧ"}, {12, false, "ЗАДАЧ"}, {111, false, "ЗАДАЧ"},
        {1, true, "ЗАДАЧУ"}, {2, true, "ЗАДАЧ"}, {21, true, "ЗАДАЧ"},
    };
    for (const auto &[n, english, word] : cases)
        EXPECT_EQ(AssignSheetModel::batchWord(n, english), word) << n << english;
}

TEST(AssignSheetWords, RealSpeakerNames)
{
    for (const char *name : {"Голос 1", "Голосов", "Speaker 3", "Вы", "Я", "Me", "You"})
        EXPECT_FALSE(isNamedSpeaker(QString::fromUtf8(name))) << name;
    for (const char *name : {"Dazi", "я", "Speaker", "Лена"})
        EXPECT_TRUE(isNamedSpeaker(QString::fromUtf8(name))) << name;
}

// Tomorrow and next week are offered unless the plan's own day is one of them.
TEST_F(SheetFixture, DueOptionsLeaveOutTheDayOfThePlan)
{
    const QDateTime now = Clock::instance().now();
    auto labels = [&](std::optional<QDateTime> due) {
        QStringList out;
        for (const auto &o : AssignSheetModel::dueOptionsFor(due, now))
            out << o.label;
        return out;
    };
    const QDateTime tomorrow = test::moscow(18, 0), week = test::moscow(24, 0);
    EXPECT_EQ(labels(std::nullopt), (QStringList{"Завтра", "Через неделю", "Без срока"}));
    EXPECT_EQ(labels(tomorrow), (QStringList{dueLabel(tomorrow), "Через неделю", "Без срока"}));
    EXPECT_EQ(labels(week), (QStringList{dueLabel(week), "Завтра", "Без срока"}));
}

// Shown for the owned task: its plan day is set, the owner is the recipient.
TEST_F(SheetFixture, ShowingFillsDueAndOwner)
{
    sheet.open(single(3));
    ASSERT_TRUE(sheet.hasTask());
    EXPECT_EQ(sheet.label(), QStringLiteral("ПОРУЧИТЬ"));
    EXPECT_EQ(sheet.meetingLine(), QStringLiteral("Совещание «Планёрка»"));
    EXPECT_EQ(sheet.who(), QStringLiteral("Dazi"));
    EXPECT_EQ(sheet.due(), planTask(3).due);
    const QVariantList options = sheet.dueOptions();
    ASSERT_EQ(options.size(), 3);
    EXPECT_TRUE(options[0].toMap().value("on").toBool());
    EXPECT_EQ(sheet.calendarLabel(), QStringLiteral("Другой день"));

    // A task without an owner leaves the name empty and starts without a day.
    sheet.open(single(0));
    EXPECT_TRUE(sheet.who().isEmpty());
    EXPECT_FALSE(sheet.due().has_value());
    EXPECT_FALSE(sheet.canAssign());
    EXPECT_TRUE(sheet.dueOptions().back().toMap().value("on").toBool()); // "Без срока"
}

// A day of the calendar matching an option turns that option on; another
// day labels the calendar chip with it.
TEST_F(SheetFixture, CalendarDaysAndOptions)
{
    sheet.open(single(0));
    sheet.toggleCalendar();
    EXPECT_TRUE(sheet.calendarOpen());
    EXPECT_TRUE(sheet.large());
    sheet.pickDay(test::moscow(18, 0)); // tomorrow
    EXPECT_FALSE(sheet.calendarOpen());
    EXPECT_FALSE(sheet.large());
    EXPECT_TRUE(sheet.dueOptions()[0].toMap().value("on").toBool());
    EXPECT_EQ(sheet.calendarLabel(), QStringLiteral("Другой день"));
    EXPECT_FALSE(sheet.calendarOn());
    const QDateTime other = test::moscow(29, 0);
    sheet.pickDay(other);
    EXPECT_EQ(sheet.calendarLabel(), dueLabel(other));
    EXPECT_TRUE(sheet.calendarOn());
    sheet.chooseOption(2); // "Без срока"
    EXPECT_EQ(sheet.calendarLabel(), QStringLiteral("Другой день"));
    sheet.toggleCalendar();
    sheet.toggleCalendar();
    EXPECT_TRUE(sheet.large()); // closing by its chip keeps the height
}

// A batch in plan order, with its own days until an option is chosen.
TEST_F(SheetFixture, BatchKeepsPlanOrderAndOwnDays)
{
    sheet.open({meeting.id, planTask(3).id, {planTask(1).id, planTask(0).id, planTask(1).id, QUuid::createUuid()}});
    EXPECT_TRUE(sheet.isBatch());
    EXPECT_EQ(sheet.batchTitles(), (QStringList{"• Задача 1", "• Задача 2", "• Предложение клиенту"}));
    EXPECT_EQ(sheet.label(), QStringLiteral("ПОРУЧИТЬ 3 ЗАДАЧИ"));
    EXPECT_TRUE(sheet.ownDues());
    for (const QVariant &o : sheet.dueOptions())
        EXPECT_FALSE(o.toMap().value("on").toBool());

    sheet.setWho(QStringLiteral(" Лена "));
    ASSERT_TRUE(sheet.assign(false));
    ASSERT_EQ(team->count(), 3);
    for (const Delegation &d : team->items())
        EXPECT_EQ(d.person, QStringLiteral("Лена"));
    EXPECT_EQ(team->delegationForPlanTask(planTask(3).id)->due, planTask(3).due);
    EXPECT_FALSE(team->delegationForPlanTask(planTask(0).id)->due.has_value());

    // Its other ids all gone: the form for one task, "ЗАДАЧУ".
    sheet.open({meeting.id, planTask(0).id, {QUuid::createUuid()}});
    EXPECT_EQ(sheet.label(), QStringLiteral("ПОРУЧИТЬ 1 ЗАДАЧУ"));
    EXPECT_FALSE(sheet.assigned()); // a batch always shows the form
}

// The note: the detail, then the quoted turn cut at 220 characters.
TEST_F(SheetFixture, TaskNoteQuotesTheTurn)
{
    PlanTask t = planTask(3);
    Meeting m = meeting;
    EXPECT_EQ(AssignSheetModel::taskNote(t, m), std::optional<QString>("до обеда\nИз разговора: «" + m.turns[0].text + "»"));
    const QString base = quoteWords + ' ';
    for (const int length : {220, 221}) {
        m.turns[0].text = base + QString(length - base.size(), QChar('x'));
        const QString quoted = length == 220 ? m.turns[0].text : m.turns[0].text.left(220) + QChar(0x2026);
        t.detail.reset();
        EXPECT_EQ(AssignSheetModel::taskNote(t, m), std::optional<QString>("Из разговора: «" + quoted + "»")) << length;
    }
    m.turns.clear();
    EXPECT_EQ(AssignSheetModel::taskNote(t, m), std::nullopt);
    t.detail = QString();
    EXPECT_EQ(AssignSheetModel::taskNote(t, m), std::optional<QString>(QString()));
}

// Names: members first, then the owner and the named speakers, then past
// recipients; each once ignoring case; ten at most.
TEST_F(SheetFixture, SuggestionsMembersOwnerSpeakers)
{
    members.set({{"a1", "лена", false, false}, {"me", "Я сам", true, true}});
    for (int i = 0; i < 12; ++i)
        team->insertFront(test::delegation("t", QStringLiteral("P%1").arg(i)));
    sheet.open(single(3));
    const QStringList names = sheet.suggestions();
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"лена", "Dazi"}));
    EXPECT_FALSE(names.contains("Лена"));
    EXPECT_FALSE(names.contains("Голос 2"));
    EXPECT_FALSE(names.contains("Я"));
}

// The channel line by member, phone and nothing; "Себе" twice goes back.
TEST_F(SheetFixture, ChannelAndMine)
{
    members.set({{"a1", "Dazi", false, false}});
    Delegation before = test::delegation("Старое", "Лена");
    before.phone = QStringLiteral("+79161234567");
    team->insertFront(before);
    sheet.open(single(3));
    sheet.setWho(QStringLiteral("dazi"));
    EXPECT_TRUE(sheet.channelText().startsWith(QStringLiteral("dazi в вашей команде")));
    sheet.setWho(QStringLiteral("Лена"));
    EXPECT_TRUE(sheet.channelText().startsWith(QStringLiteral("Откроется чат Лена")));
    EXPECT_EQ(sheet.phone(), std::optional<QString>("+79161234567"));
    sheet.toggleMine();
    EXPECT_TRUE(sheet.mine());
    EXPECT_TRUE(sheet.who().isEmpty());
    sheet.toggleMine();
    EXPECT_FALSE(sheet.mine());
    EXPECT_TRUE(sheet.channelText().startsWith(QStringLiteral("Уйдёт ссылкой")));
}

// A single task is recorded on the next turn with its note; the sheet then
// shows the assigned state, and cancelling brings the form back.
TEST_F(SheetFixture, AssignThenAssignedStateThenCancel)
{
    sheet.open(single(3));
    int closed = 0;
    QObject::connect(&sheet, &AssignSheetModel::closed, [&] { ++closed; });
    sheet.setWho(QStringLiteral("   "));
    EXPECT_FALSE(sheet.assign(false));
    sheet.setWho(QStringLiteral(" Dazi"));
    ASSERT_TRUE(sheet.assign(false));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(team->count(), 0); // after the sheet began to close
    clock.clock.advance(0);
    ASSERT_EQ(team->count(), 1);
    const Delegation d = team->items().front();
    EXPECT_EQ(d.person, QStringLiteral("Dazi"));
    EXPECT_EQ(d.planTaskID, planTask(3).id);
    EXPECT_EQ(d.meetingID, meeting.id);
    EXPECT_EQ(d.note, AssignSheetModel::taskNote(planTask(3), meeting));

    sheet.open(single(3));
    EXPECT_TRUE(sheet.assigned());
    EXPECT_EQ(sheet.assignedLine(), QStringLiteral("Поручено: Dazi"));
    EXPECT_EQ(sheet.statusLine(), dueLabel(*planTask(3).due) + QStringLiteral(" · не отправлено"));
    EXPECT_FALSE(sheet.statusHighlight());
    EXPECT_EQ(sheet.assignedInitial(), QStringLiteral("D"));
    EXPECT_TRUE(sheet.canSendAgain());
    sheet.cancelAssignment();
    EXPECT_EQ(team->count(), 0);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Поручение отменено"));
    sheet.open(single(3));
    EXPECT_FALSE(sheet.assigned());
}

TEST_F(SheetFixture, AssignedStatusLine)
{
    struct Case { std::optional<QString> state; bool sent; bool done; QString progress; bool highlight; bool failed = false; };
    const Case cases[] = {
        {std::nullopt, false, false, "не отправлено", false},
        {"sent", true, false, "отправлено", false},
        {std::nullopt, true, false, "не ушло в облако, повторю позже", false, true},
        {std::nullopt, false, false, "не ушло в облако, повторю позже", false, true},
        {"accepted", true, false, "принял", true},
        {"postpone", true, false, "просит перенести срок", true},
        {"odd", false, false, "не отправлено", true},
        {std::nullopt, true, true, "сделано", true},
    };
    for (const Case &c : cases) {
        team->clear();
        Delegation d = test::delegation("T", "dazi");
        d.planTaskID = planTask(0).id;
        d.state = c.state;
        d.done = c.done;
        if (c.sent)
            d.sentAt = test::moscow(16);
        if (c.failed)
            d.shareFailed = true;
        team->insertFront(d);
        sheet.open(single(0));
        EXPECT_EQ(sheet.statusLine(), QStringLiteral("без срока · ") + c.progress);
        EXPECT_EQ(sheet.statusHighlight(), c.highlight) << c.progress.toStdString();
        EXPECT_EQ(sheet.canSendAgain(), !c.done);
        EXPECT_EQ(sheet.assignedInitial(), QStringLiteral("D"));
    }
}

// "Взять себе": each task once into the task list with its plan source;
// an open task of the same title is not made twice; the notice always shows.
TEST_F(SheetFixture, TakeMyself)
{
    sheet.open({meeting.id, planTask(0).id, {planTask(3).id}});
    sheet.toggleMine();
    int ended = 0;
    QObject::connect(&sheet, &AssignSheetModel::selectionEnded, [&] { ++ended; });
    sheet.takeMyself();
    ASSERT_EQ(tasks->tasks().size(), 2);
    for (const TaskItem &t : tasks->tasks()) {
        EXPECT_EQ(t.sourceLabel, QStringLiteral("План «Планёрка»"));
        EXPECT_EQ(t.meetingID, meeting.id);
        if (t.title == QStringLiteral("Предложение клиенту")) {
            EXPECT_EQ(t.dueDate, planTask(3).due); // its own plan day
            EXPECT_EQ(t.note, std::optional<QString>("до обеда"));
        } else {
            EXPECT_EQ(t.due, QStringLiteral("Без срока"));
        }
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(nav.notice().text, QStringLiteral("В ваших задачах"));

    sheet.open(single(0));
    sheet.toggleMine();
    sheet.chooseOption(0); // tomorrow
    sheet.takeMyself();
    EXPECT_EQ(tasks->tasks().size(), 2); // already open
    EXPECT_EQ(nav.notice().text, QStringLiteral("В ваших задачах · ") + dueLabel(test::moscow(18, 0)).toLower());
}
