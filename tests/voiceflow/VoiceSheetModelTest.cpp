#include "VoiceFlowFixture.h"

#include "kit/Navigation.h"
#include "voiceflow/VoiceResult.h"
#include "voiceflow/VoiceSheetModel.h"
#include "tasks/WorkSchedule.h"

#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

TEST(VoiceSheetRules, AddLabelsAndFillerWords)
{
    const std::pair<int, const char *> labels[] = {{0, "Готово"}, {1, "Добавить 1 задачу"}, {2, "Добавить 2 задачи"},
                                                   {5, "Добавить 5 задач"}, {11, "Добавить 11 задач"}, {14, "Добавить 14 задач"},
                                                   {21, "Добавить 21 задачу"}, {22, "Добавить 22 задачи"}, {111, "Добавить 111 задач"}};
    for (const auto &[n, text] : labels)
        EXPECT_EQ(VoiceSheetModel::addLabelFor(n, false), QString::fromUtf8(text)) << n;
    const std::pair<int, const char *> fillers[] = {{1, "слово-паразит"}, {3, "слова-паразита"}, {5, "слов-паразитов"},
                                                    {12, "слов-паразитов"}, {21, "слово-паразит"}};
    for (const auto &[n, text] : fillers)
        EXPECT_EQ(VoiceSheetModel::fillerWord(n, false), QString::fromUtf8(text)) << n;
    EXPECT_EQ(VoiceSheetModel::subtitleFor(205, false), QStringLiteral("3:25 записи · расшифровка на этом компьютере"));
    EXPECT_EQ(VoiceSheetModel::subtitleFor(3725, true), QStringLiteral("1:02:05 записи · расшифровка на своём сервере"));
}

class VoiceSheetTest : public VoiceFlowTest
{
protected:
    Navigation nav;
    VoiceSheetModel sheet;
    void SetUp() override
    {
        VoiceFlowTest::SetUp();
        sheet.setFlowObject(&flow);
        sheet.setNavObject(&nav);
    }
};

TEST_F(VoiceSheetTest, TheRecordingPane)
{
    EXPECT_EQ(sheet.pane(), QString());
    liveOn = false;
    run(flow.start(VoiceKind::Meeting));
    EXPECT_EQ(sheet.pane(), QStringLiteral("recording"));
    EXPECT_EQ(sheet.statusTitle(), QStringLiteral("Совещание → план"));
    // No live recognition: no word counter that would stay at 0; no marks yet, no mark counter.
    EXPECT_EQ(sheet.counters(), QStringList());
    flow.mark();
    EXPECT_EQ(sheet.counters(), QStringList{QStringLiteral("Отметки 1")});
    flow.togglePause();
    EXPECT_EQ(sheet.statusTitle(), QStringLiteral("Пауза"));
    flow.cancel();

    liveOn = true;
    run(flow.start(VoiceKind::Note));
    live->say({QStringLiteral("раз"), QStringLiteral("два")});
    EXPECT_EQ(sheet.counters(), QStringList{QStringLiteral("Слов 2")});
    flow.mark();
    EXPECT_EQ(sheet.statusTitle(), QStringLiteral("Заметка → задачи"));
    EXPECT_EQ(sheet.counters(), (QStringList{QStringLiteral("Слов 2"), QStringLiteral("Отметки 1")}));
    clock->advance(65000);
    EXPECT_EQ(sheet.clockText(), QStringLiteral("1:05"));
}

TEST_F(VoiceSheetTest, StoppingTheAnalysisOfANote)
{
    const auto never = std::make_shared<Pending<bool>>();
    flow.hooks.refreshCloud = [never]() -> QCoro::Task<> { co_await *never; };
    run(flow.start(VoiceKind::Note));
    live->say(QStringLiteral("позвонить Ивану завтра").split(u' '));
    const QString file = *flow.recordingURL();
    run(flow.stop());
    ASSERT_EQ(sheet.pane(), QStringLiteral("processing"));
    EXPECT_EQ(sheet.processingTitle(), QStringLiteral("Разбираю заметку"));
    EXPECT_EQ(sheet.stopLabel(), QStringLiteral("Остановить и удалить заметку"));
    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    sheet.stopAnalysis();
    EXPECT_EQ(flow.phase(), VoicePhase::idle());
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::None);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Разбор остановлен"));
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A row carries what the pane shows of a task: the note, the suggested-due
// mark, the repeat label, each empty when the task lacks it, and the badge's
// priority.
TEST(VoiceSheetRules, TaskRowsOfTheNoteResult)
{
    const auto taskOf = [](const char *title, std::optional<QString> note, bool suggested, std::optional<RepeatRule> rule,
                           TaskItem::Priority priority) {
        TaskItem t;
        t.title = QString::fromUtf8(title);
        t.note = std::move(note);
        t.dueSuggested = suggested;
        t.repeatRule = rule;
        t.priority = priority;
        return t;
    };
    const struct {
        TaskItem task;
        const char *note, *suggested, *repeat, *priority;
    } cases[] = {
        {taskOf("Позвонить Ивану", QString::fromUtf8("про счёт"), true, RepeatRule{RepeatRule::Unit::Week, 1},
                TaskItem::Priority::Urgent),
         "про счёт", "срок предложен", "каждую неделю", "urgent"},
        {taskOf("Купить хлеб", std::nullopt, false, std::nullopt, TaskItem::Priority::Later), "", "", "", "later"},
        {taskOf("Сдать отчёт", std::nullopt, true, std::nullopt, TaskItem::Priority::Important), "", "срок предложен", "",
         "important"},
        {taskOf("Полить цветы", std::nullopt, false, RepeatRule{RepeatRule::Unit::Day, 3}, TaskItem::Priority::Later), "", "",
         "раз в 3 дня", "later"},
    };
    for (const auto &c : cases) {
        const QVariantMap row = VoiceSheetModel::taskRow(c.task);
        const std::string title = c.task.title.toStdString();
        EXPECT_EQ(row["title"].toString(), c.task.title);
        EXPECT_EQ(row["id"].toString(), c.task.id.toString(QUuid::WithoutBraces)) << title;
        EXPECT_EQ(row["note"].toString(), QString::fromUtf8(c.note)) << title;
        EXPECT_EQ(row["suggested"].toString(), QString::fromUtf8(c.suggested)) << title;
        EXPECT_EQ(row["repeat"].toString(), QString::fromUtf8(c.repeat)) << title;
        EXPECT_EQ(row["priority"].toString(), QString::fromUtf8(c.priority)) << title;
    }
}

TEST_F(VoiceSheetTest, ANoteWithoutTasksSaysSo)
{
    // Before any result: nothing found yet.
    EXPECT_EQ(sheet.emptyTasksText(), QString::fromUtf8("Дел в записи не нашлось — резюме сохранится в заметках."));
    run(flow.start(VoiceKind::Note));
    live->say(QString::fromUtf8("сегодня хорошая погода").split(u' '));
    run(flow.stop());
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("noteResult"));
    ASSERT_TRUE(flow.noteResult());
    ASSERT_TRUE(flow.noteResult()->tasks.isEmpty());
    EXPECT_EQ(sheet.emptyTasksText(), QString::fromUtf8("Дел в записи не нашлось — резюме сохранится в заметках."));
    EXPECT_EQ(sheet.taskCaption(), QString::fromUtf8("Задачи · 0 · по дням"));
    EXPECT_TRUE(sheet.taskGroups().isEmpty());
    EXPECT_EQ(sheet.addLabel(), QString::fromUtf8("Готово"));
}

TEST_F(VoiceSheetTest, AcceptingTheNoteAddsItsTasks)
{
    run(flow.start(VoiceKind::Note));
    live->say(QStringLiteral("позвонить Ивану завтра. купить хлеб завтра. написать отчёт завтра.").split(u' '));
    run(flow.stop());
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("noteResult"));
    const int n = int(flow.noteResult()->tasks.size());
    ASSERT_GT(n, 0);
    EXPECT_EQ(sheet.addLabel(), VoiceSheetModel::addLabelFor(n, false));
    EXPECT_EQ(sheet.taskCaption(), QStringLiteral("Задачи · %1 · по дням").arg(n));
    EXPECT_FALSE(sheet.taskGroups().isEmpty());
    EXPECT_EQ(sheet.emptyTasksText(), QString());
    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    acceptVoiceResult(flow, nav, true);
    EXPECT_EQ(tasks.tasks().size(), n);
    EXPECT_EQ(nav.sheet().kind, AppSheet::Kind::None);
    EXPECT_EQ(nav.tab(), AppTab::Value::Tasks);
    EXPECT_EQ(nav.notice().text, QStringLiteral("Добавлено · %1 %2 · в Напоминаниях").arg(n).arg(pluralTasks(n)));
}

TEST_F(VoiceSheetTest, AcceptingAPlanOpensItsScreenOnlyOnceThePlanScreenIsOffered)
{
    liveOn = false;
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        co_return FileTranscript{{{QStringLiteral(" Смету к пятнице."), 0, 3, {}}}, std::nullopt};
    };
    flow.hooks.cloudAvailable = [] { return false; };
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        nav.setScreen(AppScreen::of(AppScreen::Kind::App));
        nav.setPlanTab(PlanTab::Value::Text);
        run(flow.start(VoiceKind::Meeting));
        run(flow.stop());
        settle();
        ASSERT_EQ(sheet.pane(), QStringLiteral("planResult"));
        const QUuid id = *flow.meetingID();
        nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
        acceptVoiceResult(flow, nav, offered);
        EXPECT_EQ(flow.phase(), VoicePhase::idle());
        EXPECT_FALSE(flow.meetingID());
        EXPECT_EQ(nav.sheet(), AppSheet::none());
        EXPECT_EQ(nav.screen(), offered ? AppScreen::plan(id) : AppScreen::of(AppScreen::Kind::App));
        EXPECT_EQ(nav.planTab(), offered ? PlanTab::Value::Plan : PlanTab::Value::Text);
        EXPECT_TRUE(meetings.find(id)) << "the plan stays stored";
        EXPECT_TRUE(tasks.tasks().isEmpty());
    }
}

TEST(VoiceSheetRules, ThePlanSubtitle)
{
    const auto meeting = [](const char *source, double duration, int voices, QList<int> tasksPerStage) {
        Meeting m;
        if (*source)
            m.source = QString::fromUtf8(source);
        m.duration = duration;
        for (int v = 0; v < voices; ++v)
            m.speakers.append({v, QStringLiteral("Голос %1").arg(v + 1), v});
        for (const int n : tasksPerStage) {
            PlanStage stage;
            stage.tasks = QList<PlanTask>(n);
            m.stages.append(stage);
        }
        return m;
    };
    const struct {
        Meeting meeting;
        const char *subtitle;
    } cases[] = {
        {meeting("", 2530, 3, {3, 3, 3, 3}), "Совещание · 42:10 · 3 голоса · 12 задач в 4 этапах"},
        {meeting("call", 5, 1, {1}), "Звонок · 0:05 · 1 голос · 1 задача в 1 этапе"},
        {meeting("", 65, 5, {}), "Совещание · 1:05 · 5 голосов · 0 задач в 0 этапах"},
        {meeting("", 65, 11, QList<int>(11, 0)), "Совещание · 1:05 · 11 голосов · 0 задач в 11 этапах"},
        {meeting("", 65, 21, QList<int>(21, 1)), "Совещание · 1:05 · 21 голос · 21 задача в 21 этапе"},
        {meeting("", 65, 2, QList<int>(2, 1)), "Совещание · 1:05 · 2 голоса · 2 задачи в 2 этапах"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceSheetModel::planSubtitle(c.meeting, false), QString::fromUtf8(c.subtitle));
}

TEST_F(VoiceSheetTest, ThePlanPanePreviewsTheStoredMeeting)
{
    EXPECT_TRUE(sheet.plan().isEmpty()) << "no meeting, no preview";
    liveOn = false;
    flow.hooks.speechState = [] { return SpeechModelState::ready(); };
    flow.hooks.transcribe = [](QString, double, QStringList, std::function<void(int)>) -> QCoro::Task<FileTranscript> {
        co_return FileTranscript{{{QStringLiteral(" Смету к пятнице."), 0, 3, {}}}, std::nullopt};
    };
    flow.hooks.cloudAvailable = [] { return false; };
    run(flow.start(VoiceKind::Meeting));
    run(flow.stop());
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("planResult"));
    const QUuid id = *flow.meetingID();
    const auto task = [](TaskItem::Priority p) {
        PlanTask t;
        t.priority = p;
        return t;
    };
    PlanStage first, second, third;
    first.title = QStringLiteral("Смета");
    first.goal = QStringLiteral("Цена согласована");
    first.tasks = {task(TaskItem::Priority::Later), task(TaskItem::Priority::Urgent), task(TaskItem::Priority::Later),
                   task(TaskItem::Priority::Important), task(TaskItem::Priority::Later)};
    second.title = QStringLiteral("Договор");
    second.tasks = {task(TaskItem::Priority::Important)};
    third.title = QStringLiteral("Запуск");
    QSignalSpy changed(&sheet, &VoiceSheetModel::changed);
    meetings.update(id, [&](Meeting &m) {
        m.title = QStringLiteral("Планёрка");
        m.summary = QStringLiteral("Обсудили смету.");
        m.stages = {first, second, third};
    });
    EXPECT_GE(changed.count(), 1) << "a change of the stored meeting redraws the pane";
    const QVariantMap plan = sheet.plan();
    EXPECT_EQ(plan.value("title").toString(), QStringLiteral("Планёрка"));
    EXPECT_EQ(plan.value("summary").toString(), QStringLiteral("Обсудили смету."));
    EXPECT_TRUE(plan.value("subtitle").toString().endsWith(QStringLiteral("6 задач в 3 этапах")));
    EXPECT_EQ(plan.value("stagesCaption").toString(), QStringLiteral("Этапы · 3"));
    const QVariantList stages = plan.value("stages").toList();
    ASSERT_EQ(stages.size(), 3);
    const struct {
        int number;
        const char *title, *goal, *tasks;
        bool urgent, connector;
    } rows[] = {{1, "Смета", "Цена согласована", "5 задач · есть срочные", true, true},
                {2, "Договор", "", "1 задача", false, true},
                {3, "Запуск", "", "0 задач", false, false}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap row = stages[i].toMap();
        EXPECT_EQ(row.value("number").toInt(), rows[i].number);
        EXPECT_EQ(row.value("title").toString(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(row.value("goal").toString(), QString::fromUtf8(rows[i].goal));
        EXPECT_EQ(row.value("tasks").toString(), QString::fromUtf8(rows[i].tasks));
        EXPECT_EQ(row.value("urgent").toBool(), rows[i].urgent);
        EXPECT_EQ(row.value("connector").toBool(), rows[i].connector);
    }
    // The meeting gone: only the header and the buttons.
    meetings.remove(id);
    EXPECT_TRUE(sheet.plan().isEmpty());
    flow.cancel();
}

TEST(VoiceSheetRules, TheRowsComeInByTheirPlaceInTheirGroup)
{
    // 0.25 + 0.08 × (row + 2 × group), worked out by hand.
    const struct { int row, group; double delay; } cases[] = {
        {0, 0, 0.25}, {1, 0, 0.33}, {2, 0, 0.41}, {0, 1, 0.41}, {1, 1, 0.49}, {0, 2, 0.57}, {3, 2, 0.81}};
    for (const auto &c : cases)
        EXPECT_NEAR(VoiceSheetModel::rowDelay(c.row, c.group), c.delay, 1e-9) << c.row << ' ' << c.group;
    EXPECT_DOUBLE_EQ(VoiceSheetModel::kSummaryDelay, 0.15);
}

TEST_F(VoiceSheetTest, EachRowOfTheResultCarriesItsDelay)
{
    run(flow.start(VoiceKind::Note));
    live->say(QStringLiteral("позвонить Ивану завтра. купить хлеб послезавтра. написать отчёт завтра.").split(u' '));
    run(flow.stop());
    settle();
    ASSERT_EQ(sheet.pane(), QStringLiteral("noteResult"));
    const QVariantList groups = sheet.taskGroups();
    ASSERT_EQ(groups.size(), 2);
    QList<QList<double>> delays;
    for (const QVariant &g : groups) {
        QList<double> rows;
        for (const QVariant &row : g.toMap()["tasks"].toList())
            rows << row.toMap()["delay"].toDouble();
        delays << rows;
    }
    ASSERT_EQ(delays.size(), 2);
    ASSERT_EQ(delays[0].size(), 2) << "tomorrow: two tasks";
    ASSERT_EQ(delays[1].size(), 1) << "the day after: one";
    EXPECT_NEAR(delays[0][0], 0.25, 1e-9);
    EXPECT_NEAR(delays[0][1], 0.33, 1e-9);
    EXPECT_NEAR(delays[1][0], 0.41, 1e-9);
}
