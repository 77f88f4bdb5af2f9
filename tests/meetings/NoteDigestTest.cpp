#include "ScriptedModel.h"

#include "meetings/NoteDigest.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString words(int n)
{
    QStringList w;
    for (int i = 0; i < n; ++i)
        w << "слово";
    return w.join(' ');
}

const QStringList noteLines = {"значит так завтра надо позвонить Владу насчёт договора",
                               "и ещё отправить счёт бухгалтерии это срочно",
                               "а остальное на неделе"};

const QString goodReply = QStringLiteral(
    "Конечно! {\"summary\": \"Мне нужно позвонить Владу и отправить счёт.\", \"tasks\": ["
    "{\"title\": \"Позвонить Владу насчёт договора\", \"note\": \"нет\", \"lines\": [1], \"when\": \"завтра\", \"priority\": 2},"
    "{\"title\": \"Отправить счёт бухгалтерии\", \"note\": \"\", \"lines\": [2], \"when\": \"к пятнице\", \"priority\": 1},"
    "{\"title\": \"Остальные задачи\", \"lines\": [3]},"
    "{\"title\": \"Да\"}]} Готово.");

struct DigestFixture : ::testing::Test {
    ScopedVirtualClock clock;
    test::ScriptedModel model;
    QList<std::pair<int, QString>> progress;

    DigestFixture() { clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc())); }

    std::optional<NoteDigest::Result> run(const QStringList &lines)
    {
        return test::runOnClock(clock.clock, NoteDigest::digest(lines, model, "Голосовая заметка",
                                                                [&](int s, const QString &l) { progress << std::pair(s, l); }));
    }
};

} // namespace

TEST(NoteDigestParts, PiecesClausesAndWords)
{
    EXPECT_EQ(NoteDigest::chunks({words(1000), words(800)}).size(), 1);
    EXPECT_EQ(NoteDigest::chunks({words(1000), words(801)}).size(), 2);
    EXPECT_EQ(NoteDigest::chunks({words(2000)}).size(), 1);
    EXPECT_TRUE(NoteDigest::chunks({}).isEmpty());
    EXPECT_EQ(NoteDigest::clauses("позвонить Владу и ещё отправить счёт. Потом купить хлеб and also milk"),
              (QStringList{"позвонить Владу", "и ещё отправить счёт.", "Потом купить хлеб", "and also milk"}));
    EXPECT_TRUE(NoteDigest::mentionsRestOfTasks("Остальные задачи"));
    EXPECT_TRUE(NoteDigest::mentionsRestOfTasks("the rest of the tasks"));
    EXPECT_FALSE(NoteDigest::mentionsRestOfTasks("Позвонить другу"));
    EXPECT_TRUE(NoteDigest::isVagueDue("а остальное на неделе"));
    EXPECT_TRUE(NoteDigest::isVagueDue("no rush"));
}

TEST(NoteDigestParts, RepliesAreReadWhole)
{
    const auto reply = NoteDigest::parseReply(goodReply);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->tasks.size(), 3) << "the short title is dropped";
    for (const QString &bad : {QStringLiteral("{\"summary\": \"x\", \"tasks\": [{\"title\": \"Сделать\", \"priority\": \"1\"}]}"),
                               QStringLiteral("{\"summary\": \"x\"}"), QStringLiteral("без JSON"),
                               QStringLiteral("{\"summary\": \"x\", \"tasks\": [{\"title\": \"Сде"),
                               QStringLiteral("{\"summary\": \"x\", \"tasks\": [{\"title\": \"Сделать\", \"lines\": [\"1\"]}]}")})
        EXPECT_FALSE(NoteDigest::parseReply(bad)) << bad.toStdString();
}

TEST_F(DigestFixture, AModelThatAnswersWell)
{
    model.then(goodReply).then("[]");
    const auto result = run(noteLines);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->summary, "Мне нужно позвонить Владу и отправить счёт.");
    ASSERT_EQ(result->tasks.size(), 2) << "the rest-of-tasks row is dropped";
    const TaskItem &call = result->tasks[0];
    EXPECT_EQ(call.title, "Позвонить Владу насчёт договора");
    EXPECT_FALSE(call.note) << "a placeholder note is none";
    ASSERT_TRUE(call.dueDate);
    EXPECT_EQ(call.dueDate->date(), QDate(2026, 12, 15)) << "tomorrow, said in its clause";
    EXPECT_EQ(call.sourceLabel, "Голосовая заметка");
    const TaskItem &invoice = result->tasks[1];
    EXPECT_EQ(invoice.priority, TaskItem::Priority::Urgent) << "the words say so";
    EXPECT_FALSE(invoice.dueDate) << "a deadline nobody said";
    EXPECT_EQ(invoice.due, "Без срока");
    EXPECT_EQ(model.calls[0].maxTokens, 1600);
    EXPECT_TRUE(model.calls[0].user.startsWith("1) значит так"));
    EXPECT_TRUE(model.calls[1].user.startsWith("1. Позвонить Владу насчёт договора\n2. Отправить"));
    const QList<std::pair<int, QString>> expected = {{1, ""}, {2, "ищу повторы"}};
    EXPECT_EQ(progress, expected);
}

TEST_F(DigestFixture, FallbacksAtEveryStep)
{
    // Two pieces: the first unreadable, the second fine; merge not needed.
    model.then("Я не могу").then(goodReply).then(std::nullopt);
    const auto result = run({words(1500), words(1500) + " " + noteLines.join(' ')});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->tasks.size(), 2) << "duplicates without a reply leave the tasks";

    model = {};
    model.then(goodReply, 45000).then(goodReply, 45000).then(std::nullopt, 1000).then("[[1,3]]", 1000);
    const auto late = run({words(1500) + " " + noteLines[0], words(1500) + " " + noteLines[1]});
    ASSERT_TRUE(late) << "late answers";
    EXPECT_EQ(late->summary, "Мне нужно позвонить Владу и отправить счёт. Мне нужно позвонить Владу и отправить счёт.")
        << "merge without a reply joins the summaries";
    EXPECT_EQ(late->tasks.size(), 3) << "tasks 1 and 3 merged";

    for (const QString &bad : {QStringLiteral("{\"summary\": 1, \"tasks\": []}"), QString(3 << 20, u'{')}) {
        model = {};
        model.then(bad);
        EXPECT_FALSE(run(noteLines));
    }
    model = {};
    EXPECT_FALSE(run(noteLines)) << "a model that never answers";
}

TEST(NoteDigestParts, RowToTask)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()));
    const QDateTime now = clock->now();
    NoteDigest::Row r;
    r.title = "Выставить счёт за облако каждые три месяца";
    r.note = "каждые три месяца";
    r.priority = 1;
    const TaskItem t = r.taskItem("Скриншот", QString(), now);
    EXPECT_EQ(t.title, "Выставить счёт за облако");
    ASSERT_TRUE(t.repeatRule);
    EXPECT_EQ(t.repeatRule->unit, RepeatRule::Unit::Month);
    EXPECT_EQ(t.repeatRule->interval, 3);
    EXPECT_FALSE(t.note) << "the repeat words leave the note";
    EXPECT_EQ(t.priority, TaskItem::Priority::Urgent);

    NoteDigest::Row vague;
    vague.title = "Разобрать почту";
    vague.when = "завтра";
    vague.priority = 1;
    const TaskItem v = vague.taskItem("Голосовая заметка", "разобрать почту не срочно", now);
    EXPECT_FALSE(v.dueDate) << "a vague phrase in the source wins over the model's deadline";
    EXPECT_EQ(v.priority, TaskItem::Priority::Later) << "the model said urgent, the words say it can wait";
}

#include "meetings/MeetingPlan.h"

// Rows need a title of four characters; a number past 10^15 - 1 refuses the reply.
TEST(NoteDigestParts, EdgesOfTheRows)
{
    const auto reply = NoteDigest::parseReply(QStringLiteral(
        R"({"summary": "x", "tasks": [{"title": "Счёт"}, {"title": " Чек "}, {"title": "Почта", "priority": 999999999999999}]})"));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->tasks.size(), 2);
    EXPECT_EQ(reply->tasks[0].title, "Счёт");
    EXPECT_EQ(reply->tasks[1].priority, 999999999999999);
    EXPECT_FALSE(NoteDigest::parseReply(QStringLiteral(R"({"summary": "x", "tasks": [{"title": "Почта", "priority": 1000000000000000}]})")));
    EXPECT_FALSE(NoteDigest::parseReply(QStringLiteral(R"({"summary": "x", "tasks": [{"title": "Почта", "lines": [-1000000000000000]}]})")));
    EXPECT_EQ(NoteDigest::keywords("кот кота"), (QSet<QString>{"кота"}));
}

// A task that can wait becomes important when it is due today or tomorrow,
// not the day after.
TEST(NoteDigestParts, ADeadlineWithinADayMakesALaterTaskImportant)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()));
    const struct {
        const char *when;
        TaskItem::Priority priority;
    } cases[] = {
        {"сегодня", TaskItem::Priority::Important},
        {"завтра", TaskItem::Priority::Important},
        {"послезавтра", TaskItem::Priority::Later},
    };
    for (const auto &c : cases) {
        NoteDigest::Row r;
        r.title = "Разобрать почту";
        r.when = QString::fromUtf8(c.when);
        r.priority = 3;
        const TaskItem t = r.taskItem("Голосовая заметка", QString(), clock->now());
        ASSERT_TRUE(t.dueDate) << c.when;
        EXPECT_EQ(t.priority, c.priority) << c.when;
    }
}

// One task asks for no duplicates; a merged summary is taken up to
// maxReplyBytes characters, a longer one gives the summaries joined.
TEST_F(DigestFixture, EdgesOfTheLaterSteps)
{
    model.then(R"({"summary": "Одна.", "tasks": [{"title": "Позвонить Владу"}]})");
    ASSERT_TRUE(run({"позвонить Владу"}));
    EXPECT_EQ(model.calls.size(), 1) << "no duplicates call for one task";

    for (const auto &[extra, merged] : {std::pair(0, true), std::pair(1, false)}) {
        model = {};
        const QString longest(maxReplyBytes + extra, u'ж');
        model.then(R"({"summary": "Первая.", "tasks": []})").then(R"({"summary": "Вторая.", "tasks": []})").then(longest);
        const auto result = run({words(1500), words(1500)});
        ASSERT_TRUE(result) << extra;
        EXPECT_EQ(model.calls.size(), 3) << extra;
        EXPECT_EQ(result->summary, merged ? longest : QStringLiteral("Первая. Вторая.")) << extra;
    }
}
