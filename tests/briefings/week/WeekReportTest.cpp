#include "WeekTestSupport.h"

#include "../../meetings/ScriptedModel.h"
#include "briefings/week/WeekReport.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace dunmar;
using WeekReport::ParsedSummary;
using WeekReport::Summary;

namespace {

struct ReplyCase {
    const char *what;
    QString reply;
    ParsedSummary expected;
};

Summary weekSummary(const QString &week, const QString &lang, const QString &text)
{
    return Summary{week, lang, text, {"Шаг"}, QDateTime(QDate(2025, 12, 11), QTime(15, 0, 0, 250), QTimeZone::utc())};
}

} // namespace

TEST(WeekSummaryReader, RepliesWithAndWithoutHeadings)
{
    const ReplyCase cases[] = {
        {"the asked-for form, four steps of mixed marks",
         "ИТОГ:\nОдна фраза.\n\nФОКУС НА СЛЕДУЮЩУЮ НЕДЕЛЮ\n1. Первый\n2) Второй\n- Третий\n4. Четвёртый",
         {"Одна фраза.", {"Первый", "Второй", "Третий"}}},
        {"a focus heading in bold marks", "ИТОГ:\nТекст.\n**ФОКУС:**\n1. А",
         {"Текст.", {"А"}}},
        {"English headings", "SUMMARY:\nAll good.\nFOCUS:\n1. Call Oleg\n2. Send the report",
         {"All good.", {"Call Oleg", "Send the report"}}},
        {"no heading, a numbered line", "Неделя прошла ровно.\n1. Позвонить\n2)\tНаписать",
         {"Неделя прошла ровно.", {"Позвонить", "Написать"}}},
        {"neither: the whole reply less its heading", "ИТОГ: Всё спокойно.", {"Всё спокойно.", {}}},
        {"the focus word with more than 40 characters after it is no heading",
         "Текст.\nФокус этой недели был на отчётах и на встречах с отделом продаж",
         {"Текст.\nФокус этой недели был на отчётах и на встречах с отделом продаж", {}}},
        {"a leading line break keeps the summary heading", "\nИТОГ:\nТекст.", {"ИТОГ:\nТекст.", {}}},
        {"only headings: an empty summary", "ИТОГ:\n\nФОКУС:\n", {"", {}}},
        {"dashed and dotted lists under a marked heading",
         "Итоги недели:\nХорошо.\n## Фокус\n- Раз\n• Два\n* Три\n– Четыре",
         {"Хорошо.", {"Раз", "Два", "Три"}}},
        {"lower-case heading, empty and mark-only lines dropped", "итог:\n  Коротко.  \nфокус:\n\n-\n  3. Один  \n\n",
         {"Коротко.", {"Один"}}},
        {"a numbered line without the space after it is no split", "Сделали 1.5 плана.", {"Сделали 1.5 плана.", {}}},
    };
    for (const ReplyCase &c : cases) {
        const ParsedSummary got = WeekReport::parseSummary(c.reply);
        EXPECT_EQ(got.summary, c.expected.summary) << c.what;
        EXPECT_EQ(got.focus, c.expected.focus) << c.what;
    }
}

TEST(WeekSummaryStore, EightKeptOnePerWeekAndLanguage)
{
    test::ScopedHome home;
    SettingsSuite &suite = *SettingsSuite::standard();
    EXPECT_TRUE(WeekReport::loadSummaries(suite).isEmpty());

    WeekReport::saveSummary(suite, weekSummary("2025-12-08", "ru", "Первая"));
    WeekReport::saveSummary(suite, weekSummary("2025-12-08", "en", "English"));
    QList<Summary> list = WeekReport::loadSummaries(suite);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].lang, "en");
    EXPECT_EQ(list[1], weekSummary("2025-12-08", "ru", "Первая")) << "read back field for field";

    // A new Russian one of the same week replaces the older and goes first.
    WeekReport::saveSummary(suite, weekSummary("2025-12-08", "ru", "Вторая"));
    list = WeekReport::loadSummaries(suite);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].summary, "Вторая");
    EXPECT_EQ(list[1].summary, "English");

    // Seven more weeks: nine pairs, the oldest (the English one) goes.
    for (int i = 1; i <= 7; ++i)
        WeekReport::saveSummary(suite, weekSummary(QStringLiteral("2025-10-%1").arg(i, 2, 10, QChar(u'0')), "ru", "Старая"));
    list = WeekReport::loadSummaries(suite);
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list[0].week, "2025-10-07");
    EXPECT_EQ(list[7].summary, "Вторая");
    for (const Summary &s : list)
        EXPECT_NE(s.summary, "English");
}

TEST(WeekSummaryStore, StoredFormAndWhatReadsAsEmpty)
{
    test::ScopedHome home;
    SettingsSuite &suite = *SettingsSuite::standard();
    WeekReport::saveSummary(suite, weekSummary("2025-12-08", "ru", "Текст"));
    const QJsonArray stored = QJsonDocument::fromJson(*suite.dataValue("weekReportAI")).array();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject o = stored[0].toObject();
    EXPECT_EQ(o.keys(), (QStringList{"at", "focus", "lang", "summary", "week"}));
    // 11 December 2025 15:00:00.25 UTC is 787 158 000.25 s after 2001-01-01.
    EXPECT_DOUBLE_EQ(o["at"].toDouble(), 787158000.25);

    suite.setValue("weekReportAI", QByteArray("[{\"week\":"));
    EXPECT_TRUE(WeekReport::loadSummaries(suite).isEmpty()) << "corrupt data reads as empty";
    suite.setValue("weekReportAI", QByteArray(R"([{"week":"2025-12-08","lang":"ru","summary":"x","focus":[]}])"));
    EXPECT_TRUE(WeekReport::loadSummaries(suite).isEmpty()) << "all five keys are needed";
    suite.setValue("weekReportAI", QString("не данные"));
    EXPECT_TRUE(WeekReport::loadSummaries(suite).isEmpty());
}

TEST(WeekSummaryStore, CachedSummaryGoesByWeekAndLanguage)
{
    test::ScopedHome home;
    SettingsSuite &suite = *SettingsSuite::standard();
    EXPECT_FALSE(WeekReport::cachedSummary(suite, "2025-12-08"));
    WeekReport::saveSummary(suite, weekSummary("2025-12-08", "en", "English"));
    EXPECT_FALSE(WeekReport::cachedSummary(suite, "2025-12-08")) << "the tests run in Russian";
    WeekReport::saveSummary(suite, weekSummary("2025-12-08", "ru", "Русская"));
    WeekReport::saveSummary(suite, weekSummary("2025-12-01", "ru", "Прошлая"));
    const auto found = WeekReport::cachedSummary(suite, "2025-12-08");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->summary, "Русская");
}

TEST(WeekSummaryStore, PushIsOnUnlessStoredOff)
{
    test::ScopedHome home;
    SettingsSuite &suite = *SettingsSuite::standard();
    EXPECT_TRUE(WeekReport::pushEnabled(suite));
    suite.setValue("weekReportPush", QString("нет"));
    EXPECT_TRUE(WeekReport::pushEnabled(suite)) << "not a flag";
    suite.setValue("weekReportPush", false);
    EXPECT_FALSE(WeekReport::pushEnabled(suite));
    suite.setValue("weekReportPush", true);
    EXPECT_TRUE(WeekReport::pushEnabled(suite));
}

TEST(WeekSummaryModel, AsksOnceAndRemembersTheSummary)
{
    test::ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2025, 12, 11), QTime(15, 0), QTimeZone::utc()));
    SettingsSuite &suite = *SettingsSuite::standard();
    WeekData week;
    week.key = "2025-12-08";
    week.range = "8 декабря — 11 декабря";

    test::ScriptedModel model;
    model.then("ИТОГ:\nНеделя ровная.\nФОКУС:\n1. Отчёт\n2. Смета", 300).then(std::nullopt).then("ИТОГ:\n\nФОКУС:\n1. Шаг");
    const auto source = [&]() -> QCoro::Task<TextModel *> { co_return &model; };

    const auto made = test::runOnClock(clock.clock, WeekReport::summarize(week, source, &suite));
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, (Summary{"2025-12-08", "ru", "Неделя ровная.", {"Отчёт", "Смета"}, clock->now()}));
    ASSERT_EQ(model.calls.size(), 1);
    EXPECT_EQ(model.calls[0].system, WeekReport::systemText(false));
    EXPECT_TRUE(model.calls[0].system.startsWith("Ты — Дунмар, помощник руководителя."));
    EXPECT_EQ(model.calls[0].user, week.promptText(false));
    EXPECT_EQ(model.calls[0].maxTokens, 900);
    EXPECT_FLOAT_EQ(model.calls[0].temperature, 0.3f);
    EXPECT_EQ(WeekReport::cachedSummary(suite, "2025-12-08"), made);

    // No reply, and a reply with no prose: none, and the remembered one stays.
    EXPECT_FALSE(test::runOnClock(clock.clock, WeekReport::summarize(week, source, &suite)));
    EXPECT_FALSE(test::runOnClock(clock.clock, WeekReport::summarize(week, source, &suite)));
    EXPECT_EQ(WeekReport::loadSummaries(suite), QList<Summary>{*made});

    // No model chosen: no call at all.
    const auto none = []() -> QCoro::Task<TextModel *> { co_return nullptr; };
    EXPECT_FALSE(test::runOnClock(clock.clock, WeekReport::summarize(week, none, &suite)));
    EXPECT_EQ(model.calls.size(), 3);
}

TEST(WeekReportText, PersonLinesAndOrder)
{
    EXPECT_EQ(WeekReport::personLine({"Олег", 3, 2, 0, {}, {}}), "Олег: сдал 3, в работе 2");
    EXPECT_EQ(WeekReport::personLine({"Олег", 3, 2, 1, {}, {}}), "Олег: сдал 3, в работе 2, опаздывает 1");

    QList<WeekPerson> people = {{"A", 1, 2, 0, {}, {}}, {"B", 0, 0, 1, {}, {}}, {"C", 5, 2, 0, {}, {}},
                                {"в", 0, 0, 0, {}, {}}, {"Я", 0, 0, 0, {}, {}}, {"Z", 0, 0, 0, {}, {}}};
    WeekReport::sortPeople(people);
    QStringList names;
    for (const WeekPerson &p : people)
        names << p.name;
    // B has late work; C and A tie on open, C closed more; then by code points:
    // "Z" (U+005A), "Я" (U+042F), "в" (U+0432).
    EXPECT_EQ(names, (QStringList{"B", "C", "A", "Z", "Я", "в"}));
}

TEST(WeekReportText, TheWholeReport)
{
    WeekData w;
    w.range = "8 декабря — 11 декабря";
    w.tasks = {1, 2, 0, 0, 0, 0, 0};
    w.meetings = {0, 0, 1, 0, 0, 0, 0};
    w.assignments = {0, 0, 0, 4, 0, 0, 0};
    w.streak = 3;
    w.people = {{"Вера", 1, 2, 1, {}, {}}, {"Олег", 0, 1, 0, {}, {}}};
    const Summary s{"2025-12-08", "ru", "Неделя прошла.\nВторая строка.", {"Отчёт", "Смета"}, {}};
    EXPECT_EQ(WeekReport::plainText(w, s), "Отчёт недели · 8 декабря — 11 декабря\n"
                                           "\nНеделя прошла.\nВторая строка.\n"
                                           "\nФокус на следующую неделю:\n1. Отчёт\n2. Смета\n"
                                           "\nСделано дел: 3\nСовещаний: 1\nПоручений закрыто: 4\nСерия: 3 дня подряд\n"
                                           "\nПоручения по людям:\nВера: сдал 1, в работе 2, опаздывает 1\nОлег: сдал 0, в работе 1");
    w.people.clear();
    EXPECT_EQ(WeekReport::plainText(w, std::nullopt), "Отчёт недели · 8 декабря — 11 декабря\n"
                                                      "\nСделано дел: 3\nСовещаний: 1\nПоручений закрыто: 4\nСерия: 3 дня подряд");
}

TEST(WeekReportText, StreakDayWords)
{
    const std::pair<qint64, const char *> cases[] = {{0, "дней"}, {1, "день"}, {3, "дня"},  {5, "дней"}, {11, "дней"},
                                                     {21, "день"}, {22, "дня"}, {112, "дней"}};
    for (const auto &[n, word] : cases) {
        WeekData w;
        w.streak = n;
        EXPECT_TRUE(WeekReport::plainText(w, std::nullopt).endsWith(QStringLiteral("Серия: %1 %2 подряд").arg(n).arg(word)))
            << n;
    }
}

TEST(WeekReportText, WeekdayNamesTwoLettersMondayFirst)
{
    EXPECT_EQ(WeekReport::weekdaySymbols(), (QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"}));
}
