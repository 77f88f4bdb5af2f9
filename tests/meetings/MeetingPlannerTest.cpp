#include "ScriptedModel.h"

#include "meetings/MeetingPlan.h"
#include "meetings/MeetingPlanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString piece(const QString &summary, const QString &topic = "Сайт и отчёт")
{
    return QStringLiteral("Вот разбор:\n{\"topic\": \"%1\", \"summary\": \"%2\", "
                          "\"decisions\": [\"Делаем новую форму заказа\", \"делаем новую форму заказа\"], "
                          "\"tasks\": [{\"title\": \"починить форму заказа\", \"detail\": \"Кнопка не работает\", "
                          "\"quote\": \"«форма заказа сломалась»\", \"owner\": \"С2\", \"priority\": 1}, "
                          "{\"title\": \"Подготовить квартальный отчёт\", \"priority\": 3}], \"questions\": [\"Кто платит?\"]}")
        .arg(topic, summary);
}

const QString stagesReply =
    R"({"title": "планёрка по сайту", "stages": [{"title": "Сначала", "goal": "Чтобы работало", "tasks": [1]}, {"title": "Потом", "goal": "", "tasks": [2]}]})";

QList<Turn> turns(int count, int wordsEach = 3)
{
    QList<Turn> out;
    for (int i = 0; i < count; ++i) {
        Turn t;
        t.id = i;
        t.speaker = i % 2;
        QStringList w;
        for (int k = 0; k < wordsEach; ++k)
            w << "форма";
        t.text = w.join(' ');
        out << t;
    }
    return out;
}

struct PlannerFixture : ::testing::Test {
    ScopedVirtualClock clock;
    test::ScriptedModel model;
    QList<std::pair<int, QString>> progress;

    std::optional<MeetingPlanner::Result> run(const QList<Turn> &t, int limit = 4000, MeetingPlanner::Cancelled c = {})
    {
        return test::runOnClock(clock.clock, MeetingPlanner::plan(t, 2, model, limit,
                                                                  [&](int i, const QString &d) { progress << std::pair(i, d); },
                                                                  std::move(c)));
    }
};

} // namespace

TEST_F(PlannerFixture, OnePieceThroughAModelThatAnswersWell)
{
    model.then(piece("Обсудили сайт."))
        .then(R"({"decisions": ["Новая форма заказа"], "questions": ["Кто платит за сайт?"]})")
        .then("[]")
        .then(stagesReply);
    const auto result = run(turns(4));
    ASSERT_TRUE(result);
    ASSERT_EQ(model.calls.size(), 4) << "no merge call for one piece";
    EXPECT_EQ(model.calls[0].maxTokens, 3000);
    EXPECT_FLOAT_EQ(model.calls[0].temperature, 0.2f);
    EXPECT_TRUE(model.calls[1].user.contains("Решили:\n— Делаем новую форму заказа\n\n")) << "unique lines reach the tidy call";
    EXPECT_EQ(model.calls[3].user, "1. [срочно] Починить форму заказа — Кнопка не работает\n2. [потом] Подготовить квартальный отчёт");
    EXPECT_EQ(result->title, "Планёрка по сайту");
    EXPECT_EQ(result->summary, "Обсудили сайт.");
    EXPECT_EQ(result->decisions, QStringList{"Новая форма заказа"});
    ASSERT_EQ(result->stages.size(), 2);
    const PlanTask &first = result->stages[0].tasks[0];
    EXPECT_EQ(first.owner, 1);
    EXPECT_EQ(first.quote, "форма заказа сломалась");
    EXPECT_EQ(first.priority, TaskItem::Priority::Urgent);
    const QList<std::pair<int, QString>> expected = {{0, ""}, {1, "ищу повторы"}, {2, "2 задачи"}};
    EXPECT_EQ(progress, expected);
}

TEST_F(PlannerFixture, ProseFirstThenJsonOnTheRetry)
{
    model.then("Извините, я не могу ответить в формате JSON.").then(piece("Итог.")).then(std::nullopt).then(std::nullopt).then(std::nullopt);
    const auto result = run(turns(2));
    ASSERT_TRUE(result);
    EXPECT_FLOAT_EQ(model.calls[1].temperature, 0.0f);
    EXPECT_EQ(model.calls[1].user, model.calls[0].user);
    // Tidy, duplicates and stages gave nothing: collected lists, unmerged tasks, stages by priority.
    EXPECT_EQ(result->decisions, QStringList{"Делаем новую форму заказа"});
    EXPECT_EQ(result->questions, QStringList{"Кто платит?"});
    ASSERT_EQ(result->stages.size(), 2);
    EXPECT_EQ(result->stages[0].title, "Срочное");
    EXPECT_EQ(result->stages[1].title, "Потом");
    EXPECT_EQ(result->title, "Сайт и отчёт") << "title from the first topic";
}

TEST_F(PlannerFixture, BadAnswersForTheOnlyPieceGiveNoPlan)
{
    const QStringList bad = {
        "Конечно! Вот краткое содержание без JSON.",
        R"({"summary": "Итог", "tasks": [{"title": "Сделать", "priority": "высокий"}]})",
        R"({"summary": 5, "tasks": []})",
        R"({"summary": "Итог", "tasks": [{"title": "Сде)",
        "{\"summary\": \"" + QString(2 << 20, u'ж') + "\", \"tasks\": []}",
    };
    for (const QString &answer : bad) {
        model = {};
        model.then(answer).then(answer);
        EXPECT_FALSE(run(turns(2))) << answer.left(60).toStdString();
        EXPECT_EQ(model.calls.size(), 2);
    }
    model = {};
    EXPECT_FALSE(run(turns(2))) << "a model that never answers";
    EXPECT_EQ(model.calls.size(), 2);
}

TEST_F(PlannerFixture, ThreePiecesWithTheSecondUnreadable)
{
    model.then(piece("Первая.", "Первая тема")).then("ерунда").then("{\"summary\": [], \"tasks\": []}")
        .then(piece("Третья.", "Третья тема")).then(std::nullopt);
    const auto result = run(turns(3, 10), 10);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->summary, "Первая. Третья.") << "merge without a reply";
    EXPECT_EQ(result->title, "Первая тема");
    EXPECT_EQ(result->stages.size(), 2);
    int taskCount = 0;
    for (const PlanStage &s : result->stages)
        taskCount += int(s.tasks.size());
    EXPECT_EQ(taskCount, 4);
    const QList<std::pair<int, QString>> pieceReports = {{0, "часть 1 из 3"}, {0, "часть 2 из 3"}, {0, "часть 3 из 3"},
                                                         {0, "свожу выжимку"}};
    EXPECT_EQ(progress.mid(0, 4), pieceReports);
}

TEST_F(PlannerFixture, LateAnswersStillMakeAPlan)
{
    model.then(piece("Поздно."), 60000).then("{\"decisions\": [], \"questions\": [\"Когда?\"]}", 30000)
        .then("[[1,2]]", 5000).then(stagesReply, 5000);
    const auto result = run(turns(2));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->decisions.isEmpty()) << "the tidy reply replaced the decisions";
    EXPECT_EQ(result->questions, QStringList{"Когда?"});
    ASSERT_EQ(result->stages.size(), 1) << "the two tasks were merged";
    EXPECT_EQ(result->stages[0].tasks[0].detail, "Подготовить квартальный отчёт; Кнопка не работает");
}

TEST_F(PlannerFixture, StagingTitleWithAnUnreadableListIsDropped)
{
    model.then(piece("Итог.")).then(std::nullopt).then("[]").then(R"({"title": "Хороший заголовок", "stages": "всё"})");
    const auto result = run(turns(2));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title, "Сайт и отчёт");
    EXPECT_EQ(result->stages[0].title, "Срочное");
}

TEST_F(PlannerFixture, NoTasksAndCancellation)
{
    model.then(R"({"summary": "Поболтали.", "tasks": []})");
    const auto empty = run(turns(2));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title, "Совещание");
    EXPECT_TRUE(empty->stages.isEmpty());
    EXPECT_EQ(model.calls.size(), 1);

    model = {};
    model.then(piece("Первая."));
    int asked = 0;
    EXPECT_FALSE(run(turns(3, 10), 10, [&] { return ++asked > 1; }));
    EXPECT_EQ(model.calls.size(), 1);
}

TEST(PlannerParts, MergeDuplicates)
{
    auto make = [](const QString &title, TaskItem::Priority p, std::optional<int> day) {
        PlanTask t;
        t.title = title;
        t.priority = p;
        if (day)
            t.due = QDateTime(QDate(2026, 12, *day), QTime(9, 0), QTimeZone::utc());
        return t;
    };
    const QList<PlanTask> tasks = {make("Первая", TaskItem::Priority::Urgent, 10),
                                   make("Вторая", TaskItem::Priority::Later, std::nullopt),
                                   make("Третья", TaskItem::Priority::Important, 5)};
    const auto merged = MeetingPlanner::mergeDuplicates(tasks, {{0, 2}});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].id, tasks[0].id);
    EXPECT_EQ(merged[0].priority, TaskItem::Priority::Urgent);
    EXPECT_EQ(merged[0].due->date().day(), 5);
    EXPECT_EQ(merged[0].detail, "Третья");
    EXPECT_EQ(merged[1], tasks[1]);
    EXPECT_EQ(MeetingPlanner::uniqueLines({" Да ", "да", "", "Нет"}), (QStringList{"Да", "Нет"}));
}

// One task asks for no duplicates; the merged summary and the duplicates'
// answer are taken up to maxReplyBytes characters and not past it.
TEST_F(PlannerFixture, EdgesOfTheLaterSteps)
{
    model.then(R"({"summary": "Итог.", "tasks": [{"title": "Починить форму заказа"}]})");
    const auto one = run(turns(2));
    ASSERT_TRUE(one);
    EXPECT_EQ(model.calls.size(), 2) << "the piece and the stages, no duplicates";

    for (const auto &[extra, taken] : {std::pair(0, true), std::pair(1, false)}) {
        model = {};
        const QString longest(maxReplyBytes + extra, u'ж');
        model.then(R"({"summary": "Первая.", "tasks": []})").then(R"({"summary": "Вторая.", "tasks": []})").then(longest);
        const auto merged = run(turns(2, 10), 10);
        ASSERT_TRUE(merged) << extra;
        EXPECT_EQ(merged->summary, taken ? longest : QStringLiteral("Первая. Вторая.")) << extra;

        model = {};
        const QString pair = QStringLiteral("[[1,2]]");
        model.then(R"({"summary": "Итог.", "tasks": [{"title": "Починить форму заказа"}, {"title": "Подготовить квартальный отчёт"}]})")
            .then(pair + QString(maxReplyBytes + extra - pair.size(), u' '))
            .then(std::nullopt);
        const auto plan = run(turns(2));
        ASSERT_TRUE(plan) << extra;
        qsizetype count = 0;
        for (const PlanStage &s : plan->stages)
            count += s.tasks.size();
        EXPECT_EQ(count, taken ? 1 : 2) << extra;
    }
}

// Groups name tasks by number; a number past the list is left out of the merge.
TEST(PlannerParts, MergeIgnoresNumbersPastTheList)
{
    PlanTask a, b, c;
    a.title = "Первая";
    b.title = "Вторая";
    c.title = "Третья";
    const QList<PlanTask> tasks = {a, b, c};
    const auto merged = MeetingPlanner::mergeDuplicates(tasks, {{0, 3, -1, 2}});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].id, a.id);
    EXPECT_EQ(merged[0].detail, "Третья");
    EXPECT_EQ(merged[1].id, b.id);
}
