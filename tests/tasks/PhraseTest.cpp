#include "TaskTestSupport.h"

#include "tasks/DueLabels.h"
#include "tasks/DuePhrase.h"
#include "tasks/Priority.h"

#include <gtest/gtest.h>

using namespace dunmar;
using test::local;
using P = TaskItem::Priority;

namespace {

struct PhraseCase {
    QString phrase;
    QDateTime now;
    std::optional<QDate> expected;
    bool strict = false;
};

void runTable(const std::vector<PhraseCase> &cases, bool englishOnly)
{
    for (const PhraseCase &c : cases) {
        const auto got = englishOnly ? parseEnglishDuePhrase(c.phrase, c.now, c.strict) : parseDuePhrase(c.phrase, c.now, c.strict);
        const std::optional<QDateTime> want =
            c.expected ? std::optional<QDateTime>(QDateTime(*c.expected, QTime(0, 0), Clock::instance().timeZone())) : std::nullopt;
        EXPECT_EQ(got, want) << c.phrase.toStdString() << " strict=" << c.strict;
    }
}

} // namespace

TEST(DuePhrase, RussianRules)
{
    ScopedVirtualClock clock;
    const QDateTime wed = local(2026, 12, 16, 10);
    const QDateTime fri = local(2026, 12, 18, 10);
    const QDateTime sat = local(2026, 12, 19, 10);
    const QDate today(2026, 12, 16);
    runTable({
        {"Послезавтра!", wed, today.addDays(2)},
        {"завтра утром", wed, today.addDays(1)},
        {"к завтраку", wed, today.addDays(1)},
        {"до вечера", wed, today, true},
        {"к обеду", wed, today, true},
        {"прямо сейчас", wed, today, true},
        {"сегодня", wed, today},
        {"сегодня", wed, std::nullopt, true},
        {"через неделю", wed, today.addDays(7)},
        {"через 2 недели", wed, today.addDays(14)},
        {"через пару дней", wed, today.addDays(2)},
        {"через день", wed, today.addDays(1)},
        {"через три дня", wed, today.addDays(3)},
        {"через месяц", wed, std::nullopt},
        {"через час", wed, std::nullopt},
        {"через полчаса", wed, std::nullopt},
        {"до конца недели", fri, QDate(2026, 12, 18)},
        {"до конца недели", sat, QDate(2026, 12, 25)},
        {"на следующей неделе", wed, QDate(2026, 12, 21)},
        {"в следующий вторник", wed, QDate(2026, 12, 22)},
        {"к концу месяца", local(2027, 1, 31, 9), QDate(2027, 1, 31)},
        {"15 мая", local(2027, 5, 16, 9), QDate(2028, 5, 15)},
        {"15 мая", local(2027, 5, 15, 9), QDate(2027, 5, 15)},
        {"5 марта", wed, QDate(2027, 3, 5)},
        {"в мае", wed, std::nullopt},
        // Number words are whole words; a count beyond them gives no day.
        {"двадцать мая", wed, QDate(2027, 5, 20)},
        {"через 5 дней", wed, QDate(2026, 12, 21)},
        {"через восемь дней", wed, QDate(2026, 12, 24)},
        {"через девять дней", wed, QDate(2026, 12, 25)},
        {"через одиннадцать дней", wed, QDate(2026, 12, 27)},
        {"через двенадцать дней", wed, QDate(2026, 12, 28)},
        {"через пятнадцать дней", wed, QDate(2026, 12, 31)},
        {"через двадцать дней", wed, QDate(2027, 1, 5)},
        {"через тридцать дней", wed, QDate(2027, 1, 15)},
        {"через две недели", wed, QDate(2026, 12, 30)},
        {"через одну неделю", wed, QDate(2026, 12, 23)},
        {"через сорок дней", wed, std::nullopt},
        {"через несколько дней", wed, std::nullopt},
        {"через 99999999999 дней", wed, std::nullopt},
        // A day already named today stays this year.
        {"16 декабря", wed, QDate(2026, 12, 16)},
        {"15 декабря", wed, QDate(2027, 12, 15)},
        {"не в понедельник", wed, std::nullopt},
        {"встречались в понедельник", wed, std::nullopt},
        // A phrase in the past gives no due.
        {"был в понедельник", wed, std::nullopt},
        {"было в пятницу", wed, std::nullopt},
        {"будет в понедельник", wed, QDate(2026, 12, 21)},
        {"в среду", wed, QDate(2026, 12, 23)},
        {"на неделе", wed, std::nullopt},
        {"когда-нибудь", wed, std::nullopt},
        {"", wed, std::nullopt},
        {"?!.", wed, std::nullopt},
        {"in 3 days", wed, today.addDays(3)}, // handed to the English rules
    }, false);
}

// A ten and a unit make one number, in the cases the phrases give a day in:
// «двадцать пятого» (genitive), «на двадцать пятое», «к двадцать пятому»,
// and counts «через двадцать один день», «через двадцать одну неделю».
// Said on Wednesday 16 December 2026.
TEST(DuePhrase, CompoundNumberWords)
{
    ScopedVirtualClock clock;
    const QDateTime wed = local(2026, 12, 16, 10);
    runTable({
        {"двадцать первого мая", wed, QDate(2027, 5, 21)},
        {"двадцать второго мая", wed, QDate(2027, 5, 22)},
        {"до двадцать третьего мая", wed, QDate(2027, 5, 23)},
        {"к двадцать четвёртому мая", wed, QDate(2027, 5, 24)},
        {"двадцать четвертого мая", wed, QDate(2027, 5, 24)},
        {"на двадцать пятое мая", wed, QDate(2027, 5, 25)},
        {"двадцать пятого мая", wed, QDate(2027, 5, 25)},
        {"двадцать шестого мая", wed, QDate(2027, 5, 26)},
        {"двадцать седьмого мая", wed, QDate(2027, 5, 27)},
        {"двадцать восьмого мая", wed, QDate(2027, 5, 28)},
        {"двадцать девятого мая", wed, QDate(2027, 5, 29)},
        {"тридцатого мая", wed, QDate(2027, 5, 30)},
        {"тридцать первого мая", wed, QDate(2027, 5, 31)},
        {"тридцать первого декабря", wed, QDate(2026, 12, 31)},
        {"двадцать пятого декабря", wed, QDate(2026, 12, 25)},
        // Already past this year: the next year's.
        {"двадцать первого ноября", wed, QDate(2027, 11, 21)},
        {"пятого мая", wed, QDate(2027, 5, 5)},
        {"третьего марта", wed, QDate(2027, 3, 3)},
        {"через двадцать один день", wed, QDate(2027, 1, 6)},
        {"через двадцать пять дней", wed, QDate(2027, 1, 10)},
        {"через тридцать два дня", wed, QDate(2027, 1, 17)},
        {"через двадцать одну неделю", wed, QDate(2027, 5, 12)},
        {"через двадцать две недели", wed, QDate(2027, 5, 19)},
        // A day no month has, or a number the table lacks: no day.
        {"тридцать первого апреля", wed, std::nullopt},
        {"тридцать второго мая", wed, std::nullopt},
        {"сорок первого мая", wed, std::nullopt},
        {"двадцать пятисотого мая", wed, std::nullopt},
        {"через сорок один день", wed, std::nullopt},
    }, false);
}

TEST(DuePhrase, EnglishRules)
{
    ScopedVirtualClock clock;
    const QDateTime wed = local(2026, 12, 16, 10);
    const QDateTime fri = local(2026, 12, 18, 10);
    const QDate today(2026, 12, 16);
    runTable({
        {"the day after tomorrow", wed, today.addDays(2)},
        {"tmrw", wed, today.addDays(1)},
        {"EOD", wed, today},
        {"by end of day", wed, today, true},
        {"today", wed, today},
        {"today", wed, std::nullopt, true},
        {"in 2 weeks", wed, today.addDays(14)},
        {"within the next 3 days", wed, today.addDays(3)},
        {"in a couple of days", wed, today.addDays(2)},
        {"in a few days", wed, today.addDays(3)},
        {"in a fortnight", wed, today.addDays(14)},
        {"in 2 months", wed, QDate(2027, 2, 16)},
        {"in an hour", wed, today},
        {"in half an hour", wed, today},
        {"in weeks", wed, std::nullopt},
        {"end of next week", wed, QDate(2026, 12, 25)},
        {"end of the week", fri, QDate(2026, 12, 18)},
        {"next week", wed, QDate(2026, 12, 21)},
        {"next month", wed, std::nullopt},
        {"end of month", wed, QDate(2026, 12, 31)},
        {"March 5th", wed, QDate(2027, 3, 5)},
        {"mar. 5", wed, QDate(2027, 3, 5)},
        {"the 5th of March", wed, QDate(2027, 3, 5)},
        {"5 march", wed, QDate(2027, 3, 5)},
        {"December 20", wed, QDate(2026, 12, 20)},
        {"December 16", wed, QDate(2026, 12, 16)}, // today stays this year
        {"December 15", wed, QDate(2027, 12, 15)},
        {"friday", fri, QDate(2026, 12, 25)},
        {"next friday", fri, QDate(2026, 12, 25)},
        {"last friday", wed, std::nullopt},
        {"we met on friday", wed, std::nullopt},
        {"was it monday", wed, std::nullopt},
        {"we didn't do it friday", wed, std::nullopt},
        {"said we would sort it out by friday", wed, QDate(2026, 12, 18)},
        {"sometime", wed, std::nullopt},
        {"later", wed, std::nullopt},
        {"this week", wed, std::nullopt},
        {"", wed, std::nullopt},
    }, true);
}

TEST(DueLabel, LabelsByDistance)
{
    ScopedVirtualClock clock;
    clock->setNow(local(2027, 5, 15, 10));
    EXPECT_EQ(dueLabel(local(2027, 5, 15, 23, 59)), "Сегодня");
    EXPECT_EQ(dueLabel(local(2027, 5, 14)), "Просрочено");
    EXPECT_EQ(dueLabel(local(2020, 1, 1)), "Просрочено");
    EXPECT_EQ(dueLabel(local(2027, 5, 16)), "Завтра");
    EXPECT_EQ(dueLabel(local(2027, 5, 21)), "Пт");
    EXPECT_EQ(dueLabel(local(2027, 5, 22)), "22 мая");
    clock->setNow(local(2027, 12, 28, 10));
    EXPECT_EQ(dueLabel(local(2028, 1, 10)), "10 янв.");
}

TEST(DueLabel, FormatterCacheHandsOutOneObject)
{
    const DateFormatter &a = cachedDateFormatter("d MMM", "ru_RU", false);
    const DateFormatter &b = cachedDateFormatter("d MMM", "ru_RU", false);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &cachedDateFormatter("d MMM", "en_US", false));
}

TEST(DueLabel, SpokenDueCheck)
{
    struct Case {
        QString phrase, text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"завтра", "сделать завтра отчёт", true},
        {"к пятнице", "сделать отчёт", false},
        {"by 5pm", "send it at 5 pm", true},
        {"in two days", "через 2 дня", false},
        {"2", "через 2 дня", true},
        {"до", "до завтра", false},
        {"by the", "by the way", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dueWordsInText(c.phrase, c.text), c.expected) << c.phrase.toStdString();
}

TEST(Priority, FromUrgencyWords)
{
    struct Case {
        QString text;
        P fallback, expected;
    };
    const std::vector<Case> cases = {
        {"Срочно позвонить", P::Later, P::Urgent},
        {"это не срочно", P::Urgent, P::Later},
        {"срочно, хотя и не срочно", P::Later, P::Urgent},
        {"несрочно", P::Later, P::Urgent},
        {"не забыть отправить", P::Later, P::Important},
        {"не обязательно", P::Urgent, P::Later},
        {"this is urgent", P::Later, P::Urgent},
        {"this is not urgent", P::Urgent, P::Later},
        {"it isn't urgent", P::Important, P::Important},
        {"I must finish", P::Later, P::Important},
        {"don\u2019t forget the keys", P::Later, P::Important},
        {"купить хлеб", P::Important, P::Important},
    };
    for (const Case &c : cases)
        EXPECT_EQ(priorityFromWords(c.text, c.fallback), c.expected) << c.text.toStdString();
}

// In Santiago, 6 Sep 2026 has no midnight: at 00:00 (-04) the clocks go to
// 01:00 (-03), 04:00 UTC. A day is its first moment.
TEST(DuePhrase, DayWithoutMidnightStartsAtItsFirstMoment)
{
    ScopedVirtualClock clock;
    const QTimeZone santiago("America/Santiago");
    clock->setTimeZone(santiago);
    const QDateTime firstMoment(QDate(2026, 9, 6), QTime(4, 0), QTimeZone::utc());

    const auto tomorrow = parseDuePhrase("завтра", QDateTime(QDate(2026, 9, 5), QTime(10, 0), santiago));
    ASSERT_TRUE(tomorrow);
    EXPECT_TRUE(tomorrow->isValid());
    EXPECT_EQ(*tomorrow, firstMoment);
    EXPECT_EQ(parseEnglishDuePhrase("tomorrow", QDateTime(QDate(2026, 9, 5), QTime(10, 0), santiago)), firstMoment);

    clock->setNow(QDateTime(QDate(2026, 9, 2), QTime(12, 0), santiago)); // a Wednesday
    const auto sunday = TaskItem::dateFromDueLabel("Вс");
    ASSERT_TRUE(sunday);
    EXPECT_TRUE(sunday->isValid());
    EXPECT_EQ(*sunday, firstMoment);
}
