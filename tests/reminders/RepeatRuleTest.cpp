#include "reminders/RepeatRule.h"

#include <QJsonDocument>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

using namespace dunmar;
using Unit = RepeatRule::Unit;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

TEST(RepeatRuleParse, RussianAndEnglishTable)
{
    struct Case {
        const char *text;
        std::optional<RepeatRule> rule;
    } cases[] = {
        {"каждые 2 недели", RepeatRule{Unit::Week, 2}},
        {"раз в две недели", RepeatRule{Unit::Week, 2}},
        {"каждые пять лет", RepeatRule{Unit::Year, 5}},
        {"раз в 3 дня", RepeatRule{Unit::Day, 3}},
        {"раз в одиннадцать дней", RepeatRule{Unit::Day, 11}},
        {"каждые двадцать дней", RepeatRule{Unit::Day, 20}},
        {"раз в тридцать дней", RepeatRule{Unit::Day, 30}},
        {"каждые восемнадцать месяцев", RepeatRule{Unit::Month, 18}},
        {"раз в одну неделю", RepeatRule{Unit::Week, 1}},
        {"каждые сорок дней", std::nullopt},
        {"каждые 0 дней", std::nullopt},
        {"каждые 10 минут", std::nullopt},
        {"раз в неделю, а потом каждый день", RepeatRule{Unit::Day, 1}},
        {"каждый вторник", RepeatRule{Unit::Week, 1, 3}},
        {"каждое воскресенье", RepeatRule{Unit::Week, 1, 1}},
        {"every monday at 9", RepeatRule{Unit::Week, 1, 2}},
        {"ежеквартально сдать отчёт", RepeatRule{Unit::Month, 3}},
        {"раз в полгода", RepeatRule{Unit::Month, 6}},
        {"каждые 99999999999999999999 дней", std::nullopt},
        {"every other week", RepeatRule{Unit::Week, 2}},
        {"biweekly at 10", RepeatRule{Unit::Week, 2}},
        {"semiannually", RepeatRule{Unit::Month, 6}},
        {"every half a year", RepeatRule{Unit::Month, 6}},
        {"daily standup", std::nullopt},
        {"standup daily", RepeatRule{Unit::Day, 1}},
        {"daily, at 9", RepeatRule{Unit::Day, 1}},
        {"every weekday", std::nullopt},
        {"once every 3 months", RepeatRule{Unit::Month, 3}},
        {"each twelve days", RepeatRule{Unit::Day, 12}},
        {"every thirteen days", std::nullopt},
        {"Water plants on Fridays", RepeatRule{Unit::Week, 1, 6}},
        {"every week", RepeatRule{Unit::Week, 1}},
        {"EVERY YEAR", RepeatRule{Unit::Year, 1}},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto found = RepeatRule::parse(u(c.text));
        ASSERT_EQ(found.has_value(), c.rule.has_value()) << c.text;
        if (found) {
            EXPECT_EQ(found->rule, *c.rule) << c.text;
        }
    }
}

TEST(RepeatRuleParse, RangeCoversTheWordsAsWritten)
{
    const struct {
        const char *text;
        const char *words;
    } cases[] = {
        {"Пить воду Каждое утро в 8", "Каждое утро"},
        {"Отчёт раз в 3 дня", "раз в 3 дня"},
        {"Pay rent once every 3 months!", "once every 3 months"},
        {"Ёлка КАЖДЫЙ ГОД", "КАЖДЫЙ ГОД"},
    };
    for (const auto &c : cases) {
        const QString text = u(c.text);
        const auto found = RepeatRule::parse(text);
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(text.mid(found->start, found->length), u(c.words)) << c.text;
    }
}

TEST(RepeatRuleParse, RangeStaysInTheOriginalWhenLowerCasingChangesLength)
{
    // "İ" lower-cases to two code units.
    const QString text = u("İİ every day");
    const auto found = RepeatRule::parse(text);
    ASSERT_TRUE(found);
    EXPECT_EQ(text.mid(found->start, found->length), u("every day"));
}

TEST(RepeatRuleLabel, RussianTexts)
{
    const struct {
        RepeatRule rule;
        const char *label;
    } cases[] = {
        {{Unit::Day, 1}, "каждый день"},        {{Unit::Week, 1}, "каждую неделю"},
        {{Unit::Month, 1}, "каждый месяц"},     {{Unit::Year, 1}, "каждый год"},
        {{Unit::Month, 3}, "раз в квартал"},    {{Unit::Month, 6}, "раз в полгода"},
        {{Unit::Month, 12}, "раз в 12 месяцев"}, {{Unit::Week, 22}, "раз в 22 недели"},
        {{Unit::Day, 111}, "раз в 111 дней"},   {{Unit::Week, 2}, "раз в 2 недели"},
        {{Unit::Day, 21}, "раз в 21 день"},     {{Unit::Day, 11}, "раз в 11 дней"},
        {{Unit::Year, 5}, "раз в 5 лет"},       {{Unit::Month, 4}, "раз в 4 месяца"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rule.label(), u(c.label)) << c.label;
}

TEST(RepeatRuleJson, RoundTripAndStrictReading)
{
    for (const RepeatRule rule : {RepeatRule{Unit::Day, 1}, RepeatRule{Unit::Week, 2}, RepeatRule{Unit::Month, 6},
                                  RepeatRule{Unit::Year, 10}}) {
        const QJsonObject o = rule.toJson();
        EXPECT_EQ(o.keys(), (QStringList{"interval", "unit"}));
        EXPECT_EQ(RepeatRule::fromJson(o), rule);
    }
    const char *bad[] = {
        R"({"unit":"fortnight","interval":1})",
        R"({"unit":"week"})",
        R"({"interval":2})",
        R"({"unit":"week","interval":1.5})",
        R"({"unit":"week","interval":"2"})",
        R"({"unit":"week","interval":1e19})",
        R"({"unit":"week","interval":9007199254740992})",
        R"({"unit":"week","interval":1,"weekday":1e10})",
        R"({"unit":"week","interval":1,"weekday":1e300})",
    };
    for (const char *text : bad)
        EXPECT_FALSE(RepeatRule::fromJson(QJsonDocument::fromJson(text).object())) << text;
    EXPECT_EQ(RepeatRule::fromJson(QJsonDocument::fromJson(R"({"unit":"month","interval":3})").object()),
              (RepeatRule{Unit::Month, 3}));

    // A weekday-bound rule keeps its weekday.
    const RepeatRule monday{Unit::Week, 1, 2};
    EXPECT_EQ(monday.toJson().keys(), (QStringList{"interval", "unit", "weekday"}));
    EXPECT_EQ(RepeatRule::fromJson(monday.toJson()), monday);
    for (const char *text : {R"({"unit":"week","interval":1,"weekday":0})", R"({"unit":"week","interval":1,"weekday":8})",
                             R"({"unit":"week","interval":1,"weekday":"mon"})", R"({"unit":"week","interval":1,"weekday":2.5})"})
        EXPECT_FALSE(RepeatRule::fromJson(QJsonDocument::fromJson(text).object())) << text;
}

TEST(RepeatRuleRecurrence, EveryUnitRoundTripsThroughTheEventStoreForm)
{
    const std::pair<Unit, events::Frequency> cases[] = {
        {Unit::Day, events::Frequency::Daily},
        {Unit::Week, events::Frequency::Weekly},
        {Unit::Month, events::Frequency::Monthly},
        {Unit::Year, events::Frequency::Yearly},
    };
    for (const auto &[unit, frequency] : cases) {
        const RepeatRule rule{unit, 3};
        const events::Recurrence recurrence = recurrenceOf(rule);
        EXPECT_EQ(recurrence.frequency, frequency);
        EXPECT_EQ(recurrence.interval, 3);
        EXPECT_FALSE(recurrence.until);
        EXPECT_EQ(repeatRuleOf(recurrence), rule);
    }
}

TEST(RepeatRuleRecurrence, AWeeklyRuleKeepsItsWeekday)
{
    const events::Recurrence recurrence = recurrenceOf(RepeatRule{Unit::Week, 1, 2});
    EXPECT_EQ(recurrence.weekday, 2);
    EXPECT_EQ(repeatRuleOf(recurrence), (RepeatRule{Unit::Week, 1, 2}));
    EXPECT_FALSE(recurrenceOf(RepeatRule{Unit::Day, 1, 2}).weekday);

    // 16 March 2026 is a Monday, 17 March a Tuesday.
    EXPECT_EQ(RepeatRule({Unit::Week, 1, 2}).startingOn(QDate(2026, 3, 16)), (RepeatRule{Unit::Week, 1, 2}));
    EXPECT_EQ(RepeatRule({Unit::Week, 1, 2}).startingOn(QDate(2026, 3, 17)), (RepeatRule{Unit::Week, 1}));
    EXPECT_EQ(RepeatRule({Unit::Week, 1}).startingOn(QDate(2026, 3, 17)), (RepeatRule{Unit::Week, 1}));
}

TEST(RepeatRuleRecurrence, IntervalIsClampedToTheStoresRange)
{
    EXPECT_EQ(recurrenceOf(RepeatRule{Unit::Week, 0}).interval, 1);
    EXPECT_EQ(recurrenceOf(RepeatRule{Unit::Day, qint64(1) << 40}).interval, std::numeric_limits<int>::max());
}

// The plural of the unit follows the count's last two digits: 11 to 14 take
// the many form, else a last 1 the one form, 2 to 4 the few form.
TEST(RepeatRuleLabel, PluralFormsAtTheirEdges)
{
    const struct {
        RepeatRule rule;
        const char *label;
    } cases[] = {
        {{Unit::Year, 2}, "раз в 2 года"},      {{Unit::Week, 4}, "раз в 4 недели"},
        {{Unit::Month, 5}, "раз в 5 месяцев"},  {{Unit::Day, 10}, "раз в 10 дней"},
        {{Unit::Week, 11}, "раз в 11 недель"},  {{Unit::Day, 14}, "раз в 14 дней"},
        {{Unit::Day, 15}, "раз в 15 дней"},     {{Unit::Day, 20}, "раз в 20 дней"},
        {{Unit::Day, 31}, "раз в 31 день"},     {{Unit::Week, 24}, "раз в 24 недели"},
        {{Unit::Week, 25}, "раз в 25 недель"},  {{Unit::Month, 101}, "раз в 101 месяц"},
        {{Unit::Year, 112}, "раз в 112 лет"},   {{Unit::Year, 114}, "раз в 114 лет"},
        {{Unit::Year, 122}, "раз в 122 года"},
        // Three and six are a quarter and half a year for months only.
        {{Unit::Day, 3}, "раз в 3 дня"},        {{Unit::Year, 6}, "раз в 6 лет"},
        {{Unit::Month, 2}, "раз в 2 месяца"},   {{Unit::Month, 7}, "раз в 7 месяцев"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rule.label(), u(c.label)) << c.label;
}

// A count of one is the least a rule takes, in either language.
TEST(RepeatRuleParse, TheLeastCountIsOne)
{
    const struct {
        const char *text;
        std::optional<RepeatRule> rule;
    } cases[] = {
        {"каждые 1 день", RepeatRule{Unit::Day, 1}},
        {"каждые 0 недель", std::nullopt},
        {"every 1 day", RepeatRule{Unit::Day, 1}},
        {"every 0 days", std::nullopt},
        {"every 2 weeks", RepeatRule{Unit::Week, 2}},
    };
    for (const auto &c : cases) {
        const auto found = RepeatRule::parse(u(c.text));
        ASSERT_EQ(found.has_value(), c.rule.has_value()) << c.text;
        if (found) {
            EXPECT_EQ(found->rule, *c.rule) << c.text;
        }
    }
}

// The weekday of a stored rule is 1 to 7; the interval any whole number a
// JSON number carries exactly.
TEST(RepeatRuleJson, EdgesOfTheStoredRanges)
{
    const struct {
        const char *text;
        std::optional<RepeatRule> rule;
    } cases[] = {
        {R"({"unit":"week","interval":1,"weekday":1})", RepeatRule{Unit::Week, 1, 1}},
        {R"({"unit":"week","interval":1,"weekday":7})", RepeatRule{Unit::Week, 1, 7}},
        {R"({"unit":"week","interval":1,"weekday":0})", std::nullopt},
        {R"({"unit":"week","interval":1,"weekday":8})", std::nullopt},
        {R"({"unit":"day","interval":9007199254740991})", RepeatRule{Unit::Day, 9007199254740991}},
        {R"({"unit":"day","interval":-9007199254740991})", RepeatRule{Unit::Day, -9007199254740991}},
        {R"({"unit":"day","interval":-9007199254740992})", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RepeatRule::fromJson(QJsonDocument::fromJson(c.text).object()), c.rule) << c.text;
}

TEST(RepeatRuleRecurrence, TheStoresRangeEndsAtTheLargestInt)
{
    const qint64 most = std::numeric_limits<int>::max();
    const std::pair<qint64, int> cases[] = {{-3, 1}, {1, 1}, {2, 2}, {most - 1, int(most - 1)}, {most, int(most)}, {most + 1, int(most)}};
    for (const auto &[interval, stored] : cases)
        EXPECT_EQ(recurrenceOf(RepeatRule{Unit::Month, interval}).interval, stored) << interval;
}

#include "reminders/RussianNumbers.h"

// A ten followed by a unit or its ordinal makes one number; a ten before a
// unit word the table lacks, or a unit after a ten it lacks, names none; a ten
// at the end of the words, or before another word, is the ten.
TEST(RussianNumbers, NumberAtAPlaceOfTheWords)
{
    const struct {
        QStringList words;
        qsizetype at;
        std::optional<int> number;
    } cases[] = {
        {{u("двадцать")}, 0, 20},
        {{u("двадцать"), u("пять")}, 0, 25},
        {{u("двадцать"), u("одна"), u("минута")}, 0, 21},
        {{u("двадцать"), u("одну"), u("минуту")}, 0, 21},
        {{u("двадцать"), u("две"), u("недели")}, 0, 22},
        {{u("тридцать"), u("первого")}, 0, 31},
        {{u("тридцать"), u("девять")}, 0, 39},
        {{u("двадцать"), u("третье")}, 0, 23},
        {{u("двадцать"), u("четвёртому")}, 0, 24},
        {{u("двадцатого")}, 0, 20},
        {{u("пятого")}, 0, 5},
        {{u("сорок"), u("первого")}, 1, std::nullopt},
        {{u("сто"), u("два")}, 1, std::nullopt},
        {{u("двадцать"), u("пятисотого")}, 0, std::nullopt},
        {{u("двадцать"), u("дней")}, 0, 20},
        {{u("десять"), u("пять")}, 0, 10},
        {{u("через"), u("пять")}, 1, 5},
        {{u("через"), u("пять")}, 2, std::nullopt},
        {{u("через"), u("пять")}, -1, std::nullopt},
        {{u("через"), u("пять")}, 0, std::nullopt},
        {{}, 0, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(phrase::russianNumberAt(c.words, c.at), c.number) << c.words.join(u' ').toStdString() << " @" << c.at;
}
