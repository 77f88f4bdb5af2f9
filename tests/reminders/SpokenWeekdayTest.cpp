#include "reminders/SpokenWeekday.h"

#include <gtest/gtest.h>

using namespace dunmar;
namespace sw = dunmar::SpokenWeekday;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Wednesday 11 March 2026, 15:00.
const QDateTime wednesday(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc());

} // namespace

TEST(SpokenWeekday, FindsRussianAndEnglishWeekdays)
{
    struct Case {
        const char *text;
        std::optional<sw::Mention> first;
    } cases[] = {
        {"Позвонить во вторник в 10", sw::Mention{3, false}},
        {"в следующий вторник", sw::Mention{3, true}},
        {"в след. вторник", sw::Mention{3, true}},
        {"на следующей неделе в среду", sw::Mention{4, true}},
        {"в эту пятницу", sw::Mention{6, false}},
        {"в ближайший четверг", sw::Mention{5, false}},
        {"до пт.", sw::Mention{6, false}},
        {"в пн", sw::Mention{2, false}},
        {"пт", std::nullopt},
        {"Воскресенье — отдых", sw::Mention{1, false}},
        {"every monday", std::nullopt},
        {"each friday", std::nullopt},
        {"on mon", sw::Mention{2, false}},
        {"by fri.", sw::Mention{6, false}},
        {"next monday", sw::Mention{2, true}},
        {"call on Thursday", sw::Mention{5, false}},
        {"monday, and then next week", sw::Mention{2, true}},
        {"sunday of next week", sw::Mention{1, true}},
        {"monkey business", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto found = sw::mentions(u(c.text));
        ASSERT_EQ(!found.isEmpty(), c.first.has_value()) << c.text;
        if (c.first) {
            EXPECT_EQ(found.front(), *c.first) << c.text;
        }
    }
}

TEST(SpokenWeekday, TakeFirstCutsExactlyTheWeekdayWords)
{
    QString text = u(" Позвонить во вторник в 10 ");
    const auto hits = sw::hits(text);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(text.mid(hits[0].start, hits[0].length), u("во вторник"));
    EXPECT_EQ(sw::takeFirst(text), (sw::Mention{3, false}));
    EXPECT_EQ(text, u(" Позвонить   в 10 "));

    QString later = u(" созвон в пятницу на следующей неделе и в среду ");
    EXPECT_EQ(sw::takeFirst(later), (sw::Mention{6, true}));
    EXPECT_EQ(later.simplified(), u("созвон и в среду"));

    QString none = u(" купить хлеб ");
    EXPECT_FALSE(sw::takeFirst(none));
    EXPECT_EQ(none, u(" купить хлеб "));
}

TEST(SpokenWeekday, DayOfAMention)
{
    struct Case {
        QDateTime now;
        sw::Mention mention;
        std::optional<QTime> time;
        QDate day;
    } cases[] = {
        {wednesday, {4, false}, std::nullopt, QDate(2026, 3, 18)},
        {wednesday, {4, false}, QTime(16, 0), QDate(2026, 3, 11)},
        {wednesday, {4, false}, QTime(10, 0), QDate(2026, 3, 18)},
        {wednesday, {6, false}, std::nullopt, QDate(2026, 3, 13)},
        {wednesday, {2, true}, std::nullopt, QDate(2026, 3, 16)},
        {wednesday, {4, true}, std::nullopt, QDate(2026, 3, 18)},
        {wednesday, {1, true}, std::nullopt, QDate(2026, 3, 22)},
        // Sunday 15 March: the Monday-based week ends that day.
        {QDateTime(QDate(2026, 3, 15), QTime(12, 0), QTimeZone::utc()), {2, true}, std::nullopt, QDate(2026, 3, 16)},
        {QDateTime(QDate(2026, 3, 15), QTime(12, 0), QTimeZone::utc()), {2, false}, std::nullopt, QDate(2026, 3, 16)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sw::dayOf(c.mention, c.time, c.now), c.day) << c.now.toString().toStdString() << " " << c.mention.weekday;
}

TEST(SpokenWeekday, ResolveCorrectsADayByTheSaidWeekday)
{
    const QDate tuesday(2026, 3, 17);
    struct Case {
        QDate base;
        const char *text;
        QDate result;
    } cases[] = {
        {QDate(2026, 3, 12), "завтра во вторник", QDate(2026, 3, 12)},
        {tuesday, "во вторник", tuesday},
        {tuesday.addDays(7), "во вторник", tuesday},
        {tuesday.addDays(7), "через неделю во вторник", tuesday.addDays(7)},
        {tuesday.addDays(7), "tuesday after next", tuesday.addDays(7)},
        {QDate(2026, 3, 20), "в понедельник", QDate(2026, 3, 16)},
        {QDate(2026, 3, 20), "без дня", QDate(2026, 3, 20)},
        {QDate(2026, 3, 14), "в пятницу или в понедельник", QDate(2026, 3, 13)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sw::resolve(c.base, std::nullopt, u(c.text), wednesday), c.result) << c.text;
}

TEST(SpokenWeekday, EveryFormOfEveryDay)
{
    const struct {
        const char *accusative;
        const char *nominative;
        const char *shortName;
        const char *english;
        const char *englishShort;
        int number;
    } days[] = {
        {"понедельник", "понедельник", "пн", "monday", "mon", 2}, {"вторник", "вторник", "вт", "tuesday", "tue", 3},
        {"среду", "среда", "ср", "wednesday", "wed", 4},          {"четверг", "четверг", "чт", "thursday", "thurs", 5},
        {"пятницу", "пятница", "пт", "friday", "fri", 6},         {"субботу", "суббота", "сб", "saturday", "sat", 7},
        {"воскресенье", "воскресенье", "вс", "sunday", "sun", 1},
    };
    for (const auto &d : days) {
        const struct {
            QString text;
            bool next;
        } forms[] = {
            {u("дело в следующий ") + u(d.accusative), true},
            {u("дело в ") + u(d.accusative), false},
            {u("дело до ") + u(d.shortName) + u("."), false},
            {u(d.nominative) + u(" — дело"), false},
            {u("task next ") + QString::fromLatin1(d.english), true},
            {u("task on ") + QString::fromLatin1(d.englishShort), false},
        };
        for (const auto &f : forms)
            EXPECT_EQ(sw::mentions(f.text), (QList<sw::Mention>{{d.number, f.next}})) << f.text.toStdString();
    }
}

// On the day of a spring change, a time in the skipped hour still lies ahead.
TEST(SpokenWeekday, TimeInASkippedHourCountsToday)
{
    const QTimeZone berlin("Europe/Berlin");
    // Sunday 28 Mar 2027, 00:30 CET; 02:00 to 03:00 does not exist.
    const QDateTime now(QDate(2027, 3, 28), QTime(0, 30), berlin);
    EXPECT_EQ(sw::dayOf({1, false}, QTime(2, 30), now), QDate(2027, 3, 28));
    EXPECT_EQ(sw::dayOf({1, false}, QTime(0, 15), now), QDate(2027, 4, 4));
}

// With a time, today's weekday counts only while that time is still ahead:
// at the very minute it is next week's.
TEST(SpokenWeekday, TodaysWeekdayAtTheMinuteOfItsTime)
{
    const struct {
        QTime time;
        QDate day;
    } cases[] = {
        {QTime(14, 59), QDate(2026, 3, 18)},
        {QTime(15, 0), QDate(2026, 3, 18)},
        {QTime(15, 1), QDate(2026, 3, 11)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sw::dayOf({4, false}, c.time, wednesday), c.day) << c.time.toString().toStdString();
}

// Two named days as near to the worked-out day: the one said first wins.
TEST(SpokenWeekday, ResolveTakesTheFirstOfTwoEquallyNearDays)
{
    // Seen from Wednesday 11 March: Thursday is the 12th, Saturday the 14th;
    // Friday the 13th lies one day from each.
    const QDate friday(2026, 3, 13);
    EXPECT_EQ(sw::resolve(friday, std::nullopt, u("в четверг или в субботу"), wednesday), QDate(2026, 3, 12));
    EXPECT_EQ(sw::resolve(friday, std::nullopt, u("в субботу или в четверг"), wednesday), QDate(2026, 3, 14));
}
