#include "TaskTestSupport.h"

#include "tasks/DueLabels.h"
#include "tasks/TaskRules.h"

#include <gtest/gtest.h>

using namespace dunmar;
using test::local;
using P = TaskItem::Priority;

TEST(TaskRules, ExtractionTable)
{
    ScopedVirtualClock clock;
    clock->setNow(local(2026, 12, 16, 10));
    struct Expected {
        QString title;
        QString due;
        P priority;
        std::optional<QString> note = std::nullopt;
    };
    struct Case {
        QString text;
        std::vector<Expected> tasks;
    };
    const std::vector<Case> cases = {
        {"Надо позвонить Ивану завтра. Это срочно.", {{"Позвонить Ивану завтра", "Завтра", P::Urgent}}},
        {"Купить молоко. Чтобы хватило на неделю.",
         {{"Купить молоко", "На неделе", P::Later, QStringLiteral("Чтобы хватило на неделю")}}},
        {"Сегодня был долгий день. Нужно отправить отчёт.", {{"Отправить отчёт", "На неделе", P::Later}}},
        {"I need to send the invoice", {{"Send the invoice", "На неделе", P::Later}}},
        {"Купить. Звонить.", {}},
        {"Позвонить", {{"Позвонить", "На неделе", P::Later}}},
        {"Спасибо. Thank you.", {}},
        // Day words are whole words: no Wednesday in «Средства», no tomorrow in «завтрак».
        {"Средства перевести Ивану", {{"Средства перевести Ивану", "На неделе", P::Later}}},
        {"Купить хлеб на завтрак", {{"Купить хлеб на завтрак", "На неделе", P::Later}}},
        {"Купить хлеб на завтра", {{"Купить хлеб на завтра", "Завтра", P::Important}}},
        {"Было хорошо. Погода отличная.", {}},
        {"", {}},
        {"Потом надо и позвонить", {{"Позвонить", "На неделе", P::Later}}},
        {"Подготовить план; потом обсудим. Он горит.", {{"Подготовить план", "На неделе", P::Urgent}}},
    };
    for (const Case &c : cases) {
        const auto tasks = extractTasksByRules(c.text, "Голосовая заметка");
        ASSERT_EQ(tasks.size(), c.tasks.size()) << c.text.toStdString();
        for (size_t i = 0; i < c.tasks.size(); ++i) {
            const TaskItem &t = tasks[int(i)];
            EXPECT_EQ(t.title, c.tasks[i].title) << c.text.toStdString();
            EXPECT_EQ(t.due, c.tasks[i].due) << c.text.toStdString();
            EXPECT_EQ(t.priority, c.tasks[i].priority) << c.text.toStdString();
            EXPECT_EQ(t.note, c.tasks[i].note) << c.text.toStdString();
            EXPECT_EQ(t.source, TaskItem::Source::Voice);
            EXPECT_EQ(t.sourceLabel, "Голосовая заметка");
            EXPECT_TRUE(t.isFresh);
        }
    }
    const auto english = extractTasksByRules("Call the bank tomorrow", "Скриншот");
    ASSERT_EQ(english.size(), 1);
    EXPECT_EQ(english[0].title, "Call the bank tomorrow");
    EXPECT_EQ(english[0].due, "Завтра");
    EXPECT_EQ(english[0].dueDate, local(2026, 12, 17));
    EXPECT_EQ(english[0].priority, P::Important);
}

TEST(TaskRules, TidyTaskLine)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"Call John About The Quarterly Report", "Call john about the quarterly report"},
        {"Send PDF To The Client", "Send PDF to the client"},
        {"Tell Them I'M Late", "Tell them I'm late"},
        {"Позвонить Ивану Петрову Завтра", "Позвонить ивану петрову завтра"},
        {"Meet Bob", "Meet Bob"},
        {"Call John about the report", "Call John about the report"},
        {"Call  John  About  It", "Call  john  about  it"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(tidyTaskLine(in), out) << in.toStdString();
}

TEST(TaskRules, StemWordInRussian)
{
    // The test program has no English translation, so the app language is Russian.
    EXPECT_EQ(stemWord("отправить"), "отправи");
    EXPECT_EQ(stemWord("план"), "план");
    EXPECT_EQ(stemWord("отчёт"), "отчё");
    EXPECT_EQ(stemWord("making"), "maki");
    EXPECT_TRUE(isKeywordStopWord("maybe"));
    EXPECT_FALSE(isKeywordStopWord("report"));
}

TEST(TaskRules, DuplicateGroups)
{
    using G = QList<QList<int>>;
    EXPECT_EQ(parseDuplicateGroups("Дубли: [[1, 3], [2, 3, 4]]", 4), (G{{0, 2}, {1, 3}}));
    EXPECT_EQ(parseDuplicateGroups("[[1], [2, 2]]", 4), G{});
    EXPECT_EQ(parseDuplicateGroups("[[0, 1, 2]]", 2), (G{{0, 1}}));
    EXPECT_EQ(parseDuplicateGroups("[[1,2]] and [3]", 4), G{});
    EXPECT_EQ(parseDuplicateGroups("] [", 4), G{});
    EXPECT_EQ(parseDuplicateGroups("[[1.5, 2]]", 4), G{});
    EXPECT_EQ(parseDuplicateGroups("no groups", 4), G{});
}

TEST(TaskRules, MergeDuplicates)
{
    ScopedVirtualClock clock;
    clock->setNow(local(2026, 12, 16, 10));
    const TaskItem reminder = test::makeTask("Установить напоминание позвонить маме", P::Urgent);
    const TaskItem call = test::makeTask("Позвонить маме", P::Later);
    const TaskItem other = test::makeTask("Купить хлеб");
    auto merged = mergeDuplicateTasks({{0, 2}}, {reminder, other, call});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].title, "Позвонить маме");
    EXPECT_EQ(merged[0].id, call.id);
    EXPECT_EQ(merged[0].priority, P::Urgent);
    EXPECT_FALSE(merged[0].note);
    EXPECT_EQ(merged[1].title, "Купить хлеб");

    TaskItem send = test::makeTask("Отправить отчёт", P::Important);
    send.dueDate = local(2026, 12, 18);
    send.note = "В пятницу";
    TaskItem report = test::makeTask("Отчёт отправить", P::Urgent);
    report.note = "в пятницу";
    report.repeatRule = RepeatRule{RepeatRule::Unit::Week, 1};
    merged = mergeDuplicateTasks({{0, 1}}, {send, report});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].title, "Отчёт отправить");
    EXPECT_EQ(merged[0].dueDate, local(2026, 12, 18));
    EXPECT_EQ(merged[0].due, "Пт");
    EXPECT_EQ(merged[0].note, QStringLiteral("Отправить отчёт; В пятницу"));
    EXPECT_EQ(merged[0].repeatRule, report.repeatRule);
    EXPECT_EQ(mergeDuplicateTasks({}, {send, report}).size(), 2);
}

TEST(TaskRules, RussianDueLabel)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"позвонить послезавтра", "Послезавтра"},
        {"завтра созвон", "Завтра"},
        {"сделать сегодня, срочно", "Сегодня"},
        {"сделать на неделе", "На неделе"},
        {"в понедельник", "Пн"},
        {"до понедельника", "Пн"},
        {"во вторник", "Вт"},
        {"в среду", "Ср"},
        {"к четвергу", "Чт"},
        {"в пятницу", "Пт"},
        {"в субботу", "Сб"},
        {"в воскресенье", "Вс"},
        // Table order, not position: the later day word loses.
        {"завтра или послезавтра", "Послезавтра"},
        {"в пятницу или завтра", "Завтра"},
        {"в пятницу или в понедельник", "Пн"},
        // Substrings are not day words.
        {"средства перевести", std::nullopt},
        {"купить на завтрак", std::nullopt},
        {"завтракать вместе", std::nullopt},
        {"на пятницкой улице", std::nullopt},
        {"сегодняшний отчёт", std::nullopt},
        {"хватит на неделю", std::nullopt},
        {"позвонить маме", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[sentence, label] : cases)
        EXPECT_EQ(russianDueLabel(sentence), label) << sentence.toStdString();
}
