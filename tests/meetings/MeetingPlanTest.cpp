#include "meetings/MeetingPlan.h"
#include "meetings/Prompts.h"

#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

MeetingPlan::Row row(const QString &title)
{
    MeetingPlan::Row r;
    r.title = title;
    return r;
}

PlanTask task(const QString &title, TaskItem::Priority p = TaskItem::Priority::Important)
{
    PlanTask t;
    t.title = title;
    t.priority = p;
    return t;
}

Turn turn(qint64 speaker, const QString &text, bool marked = false)
{
    Turn t;
    t.speaker = speaker;
    t.text = text;
    if (marked)
        t.marked = true;
    return t;
}

QString words(int n)
{
    QStringList w;
    for (int i = 0; i < n; ++i)
        w << "слово";
    return w.join(' ');
}

} // namespace

TEST(PlanReplies, ReplyIsCutFromTheAnswer)
{
    const QString json = R"({"summary": "Итог", "tasks": []})";
    EXPECT_TRUE(MeetingPlan::decodeReply<MeetingPlan::Chunk>("Вот ответ:\n```json\n" + json + "\n```\nГотово."));
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>("никакого JSON"));
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>("} перед {"));
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>(R"({"summary": "Итог"})")) << "tasks are required";
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>(
        R"({"summary": "Итог", "tasks": [{"title": "Сделать", "priority": "1"}]})"));
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>(
        R"({"summary": "Итог", "tasks": [{"title": "Сделать", "owner": 2}]})"));
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>(R"({"summary": "Итог", "tasks": ["Сделать"]})"));
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>(R"({"summary": "Итог", "tasks": [{"title": "Сде)"))
        << "cut off";
    EXPECT_FALSE(MeetingPlan::decodeReply<MeetingPlan::Chunk>(
        "{\"summary\": \"" + QString(maxReplyBytes, 'a') + "\", \"tasks\": []}")) << "huge";
}

TEST(PlanReplies, RowToTask)
{
    const QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    EXPECT_FALSE(row("  Да ").planTask({}, now)) << "3 characters";
    auto padded = row("  починить форму заказа \n");
    EXPECT_EQ(padded.planTask({}, now)->title, "Починить форму заказа");

    const QList<std::pair<std::optional<qint64>, TaskItem::Priority>> priorities = {
        {1, TaskItem::Priority::Urgent},     {2, TaskItem::Priority::Important}, {3, TaskItem::Priority::Later},
        {0, TaskItem::Priority::Important},  {7, TaskItem::Priority::Important},
        {std::nullopt, TaskItem::Priority::Important}};
    for (const auto &[given, expected] : priorities) {
        auto r = row("Проверить счета");
        r.priority = given;
        EXPECT_EQ(r.planTask({}, now)->priority, expected) << given.value_or(-1);
    }
    const QList<std::pair<QString, std::optional<qint64>>> owners = {
        {"С1", 0}, {"S3", 2}, {"", std::nullopt}, {"С0", std::nullopt}, {"Анна", std::nullopt}, {"S12", 11}};
    for (const auto &[given, expected] : owners) {
        auto r = row("Проверить счета");
        r.owner = given;
        EXPECT_EQ(r.planTask({}, now)->owner, expected) << given.toStdString();
    }
    for (const QString &q : {QStringLiteral("«сделаем к пятнице»"), QStringLiteral("\"сделаем к пятнице\"")}) {
        auto r = row("Проверить счета");
        r.quote = q;
        EXPECT_EQ(r.planTask({}, now)->quote, "сделаем к пятнице");
    }
    auto said = row("Отправить отчёт");
    said.when = "к пятнице";
    EXPECT_TRUE(said.planTask("С1: отправлю отчёт к пятнице", now)->due);
    EXPECT_FALSE(said.planTask("С1: отправлю отчёт", now)->due) << "a deadline nobody said";
}

TEST(PlanReplies, ExtraTasksFromDecisions)
{
    const QList<PlanTask> existing = {task("Подготовить квартальный отчёт")};
    const auto extra = MeetingPlan::extraTasks(
        {"Квартальный отчёт подготовить", "Сайт", "Обновить прайс поставщиков, не срочно", "Запустить рассылку клиентам"},
        existing);
    ASSERT_EQ(extra.size(), 2);
    EXPECT_EQ(extra[0].title, "Обновить прайс поставщиков, не срочно");
    EXPECT_EQ(extra[0].priority, TaskItem::Priority::Later);
    EXPECT_EQ(extra[1].priority, TaskItem::Priority::Important);
}

TEST(PlanReplies, TranscriptPieces)
{
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, words(2500)), turn(1, words(2500))}, 4000).size(), 2);
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, words(5000))}, 4000).size(), 1);
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, words(1000)), turn(1, words(1000)), turn(0, words(1000))}, 4000).size(), 1);
    EXPECT_TRUE(MeetingPlan::transcriptChunks({}, 4000).isEmpty());
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, "Привет"), turn(1, "Делаем  так", true)}, 4000),
              QStringList{"С1: Привет\nС2 [ОТМЕТКА]: Делаем  так"});
}

TEST(PlanReplies, StagesFromAReply)
{
    const QList<PlanTask> tasks = {task("Первая", TaskItem::Priority::Urgent), task("Вторая"), task("Третья")};
    auto reply = [](QList<std::pair<QString, QList<qint64>>> stages) {
        MeetingPlan::Stages s;
        for (auto &[title, numbers] : stages)
            s.stages << MeetingPlan::Stages::Stage{title, QString(" \tцель\t"), numbers};
        return std::optional(s);
    };
    const auto outOfRange = MeetingPlan::Stages::planStages(reply({{"Этап", {0, 4, -1}}}), tasks);
    ASSERT_EQ(outOfRange.size(), 2);
    EXPECT_EQ(outOfRange[0].title, "Срочное");
    EXPECT_EQ(outOfRange[1].title, "Основное");

    const auto some = MeetingPlan::Stages::planStages(reply({{" быстрый старт ", {3, 1}}, {"Повтор", {1, 3}}}), tasks);
    ASSERT_EQ(some.size(), 2) << "a stage whose numbers were all used goes";
    EXPECT_EQ(some[0].title, "Быстрый старт");
    EXPECT_EQ(some[0].goal, "цель");
    EXPECT_EQ(some[0].tasks[0].title, "Третья");
    EXPECT_EQ(some[1].title, "Остальное");
    EXPECT_EQ(some[1].tasks[0].title, "Вторая");

    const auto allImportant = MeetingPlan::Stages::byPriority({task("А-а-а-а"), task("Б-б-б-б")});
    ASSERT_EQ(allImportant.size(), 1);
    EXPECT_EQ(allImportant[0].title, "Основное");
}

TEST(PlanReplies, TurnOfATask)
{
    const QList<Turn> turns = {turn(0, "Обсудили погоду"), turn(1, "Надо починить форму заказа на сайте"),
                               turn(0, "Хорошо"), turn(1, "Форму заказа тоже проверить")};
    PlanTask t = task("Починить форму заказа");
    t.quote = "совсем другие слова";
    EXPECT_EQ(sourceTurnIndex(t, turns), 1) << "found through the title";
    PlanTask none = task("Купить билеты");
    EXPECT_FALSE(sourceTurnIndex(none, turns));
    EXPECT_FALSE(sourceTurnIndex(t, {}));
}

TEST(Prompts, DateLineAndDictationPrompt)
{
    const QDateTime day(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(promptDateLine(day, false), "понедельник, 14 декабря 2026 (2026-12-14)");
    EXPECT_EQ(promptDateLine(day, true), "Monday, December 14, 2026 (2026-12-14)");
    const QString ru = dictationPrompt("ДАТА", false);
    EXPECT_TRUE(ru.startsWith("Ты разбираешь надиктованные вслух мысли. Сегодня ДАТА.\n\n"));
    EXPECT_TRUE(dictationPrompt("", true).startsWith("You are processing thoughts that someone dictated out loud. Today is .\n\n"));
    EXPECT_EQ(dictationPrompt("", false).left(20), dictationPrompt("другая дата", false).left(20));
    EXPECT_TRUE(meetingPiecePrompt("Д", 3, false).contains("всего голосов 3. Разметка голосов бывает неточной"));
    EXPECT_TRUE(meetingPiecePrompt("Д", 3, true).contains("different people, 3 voices in total. The voice labelling can be inaccurate"));
}

// An answer of exactly maxReplyBytes characters is read; one more is not.
TEST(PlanReplies, TheLongestAnswerIsReadAndOneCharacterMoreIsNot)
{
    const QString head = R"({"summary": ")", tail = R"(", "tasks": []})";
    const QString longest = head + QString(maxReplyBytes - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(longest.size(), maxReplyBytes);
    EXPECT_TRUE(replyObject(longest));
    EXPECT_FALSE(replyObject(longest + ' '));
    EXPECT_FALSE(replyObject(' ' + longest));
}

// Titles of four characters make tasks; owners of up to fifteen digits are read.
TEST(PlanReplies, EdgesOfTheTitleAndTheOwner)
{
    const QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc());
    EXPECT_TRUE(row("Счёт").planTask({}, now));
    EXPECT_TRUE(row(" Счёт \n").planTask({}, now));
    EXPECT_FALSE(row(" Чек ").planTask({}, now));
    const QList<std::pair<QString, std::optional<qint64>>> owners = {
        {"С1", 0}, {"С0", std::nullopt}, {"С999999999999999", 999999999999998}, {"С1000000000000000", std::nullopt}};
    for (const auto &[given, expected] : owners) {
        auto r = row("Проверить счета");
        r.owner = given;
        EXPECT_EQ(r.planTask({}, now)->owner, expected) << given.toStdString();
    }
    // A priority is read up to 10^15 in magnitude; past it the whole piece is refused.
    for (const auto &[priority, read] : {std::pair("1000000000000000", true), std::pair("-1000000000000000", true),
                                         std::pair("1000000000000001", false)}) {
        const QString answer = QString(R"({"summary": "Итог", "tasks": [{"title": "Сделать", "priority": %1}]})").arg(priority);
        EXPECT_EQ(MeetingPlan::decodeReply<MeetingPlan::Chunk>(answer).has_value(), read) << priority;
    }
}

// A piece holds turns while their words stay within the limit: two halves of
// it make one piece, one word more makes two.
TEST(PlanReplies, PiecesBreakOnlyPastTheWordLimit)
{
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, words(2000)), turn(1, words(2000))}, 4000).size(), 1);
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, words(2000)), turn(1, words(2001))}, 4000).size(), 2);
    EXPECT_EQ(MeetingPlan::transcriptChunks({turn(0, words(1)), turn(1, words(1)), turn(0, words(1))}, 2).size(), 2);
}

// Keywords are words of four letters or more.
TEST(PlanReplies, KeywordsHaveFourLettersAtLeast)
{
    EXPECT_EQ(keywordSet("кот кота"), (QSet<QString>{"кота"}));
    EXPECT_TRUE(keywordSet("кот на дом").isEmpty());
}

// A decision is a task of its own when it has two keywords at least and
// shares fewer than two with a task already found.
TEST(PlanReplies, ExtraTasksAtTheirKeywordEdges)
{
    const QList<PlanTask> existing = {task("Подготовить квартальный отчёт")};
    const struct {
        const char *line;
        bool taken;
    } cases[] = {
        {"квартальный отчёт отправить", false}, // two shared
        {"квартальный план отправить", true},   // one shared
        {"Запустить рассылку", true},           // two keywords
        {"Рассылку", false},                    // one keyword
    };
    for (const auto &c : cases)
        EXPECT_EQ(MeetingPlan::extraTasks({QString::fromUtf8(c.line)}, existing).size(), c.taken ? 1 : 0) << c.line;
}

// The quote's keywords find the turn when the turn and the next one share
// enough of them: one of up to three, half of four or five, three of six or more;
// else the title's keywords decide.
TEST(PlanReplies, TheTurnOfAQuoteAtItsThresholds)
{
    // Turn 2 holds the title's words, so a quote that finds nothing ends there.
    auto turns = [](const char *first) {
        return QList<Turn>{turn(0, QString::fromUtf8(first)), turn(1, "прочее слово"), turn(0, "лимонад мандарин")};
    };
    const struct {
        const char *quote;
        const char *firstTurn;
        qsizetype turn;
    } cases[] = {
        {"альфа гамма зебра", "альфа браво", 0},                       // 3 keywords, 1 needed
        {"альфа браво гамма дельта", "альфа браво", 0},                 // 4 keywords, 2 needed
        {"альфа браво гамма дельта зебра", "альфа браво", 0},           // 5 keywords, 2 needed
        {"альфа браво гамма дельта зебра", "альфа", 2},                 // only 1 of 2
        {"альфа браво гамма дельта зебра кедры", "альфа браво", 2},     // 6 keywords, 3 needed
        {"альфа браво гамма дельта зебра кедры", "альфа браво гамма", 0},
    };
    for (const auto &c : cases) {
        PlanTask t = task("Лимонад мандарин");
        t.quote = QString::fromUtf8(c.quote);
        EXPECT_EQ(sourceTurnIndex(t, turns(c.firstTurn)), c.turn) << c.quote << " / " << c.firstTurn;
    }
    // Two turns as good as each other: the earlier one.
    PlanTask tie = task("Совсем другое дело");
    tie.quote = "альфа";
    EXPECT_EQ(sourceTurnIndex(tie, {turn(0, "альфа"), turn(1, "прочее"), turn(0, "альфа")}), 0);
}
