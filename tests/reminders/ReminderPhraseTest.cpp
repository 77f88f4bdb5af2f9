#include "reminders/ReminderPhrase.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dunmar;
using Unit = RepeatRule::Unit;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Wednesday 11 March 2026, 15:00.
const QDateTime now(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc());

QDateTime at(int month, int day, int hour = 0, int minute = 0, int year = 2026)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

struct Case {
    const char *text;
    std::optional<QDateTime> due;
    bool hasTime;
    const char *title = nullptr; // checked when given
    std::optional<RepeatRule> rule = std::nullopt;
};

void check(const Case &c)
{
    const auto p = ReminderPhrase::parse(u(c.text), now);
    EXPECT_EQ(p.due, c.due) << c.text << " → " << (p.due ? p.due->toString(Qt::ISODate).toStdString() : "none");
    EXPECT_EQ(p.hasTime, c.hasTime) << c.text;
    if (c.title) {
        EXPECT_EQ(p.title, u(c.title)) << c.text;
    }
    EXPECT_EQ(p.repeatRule, c.rule) << c.text;
}

} // namespace

// Number words of a day of the month and of a count of days read as their
// digits would: a ten and a unit make one number.
TEST(ReminderPhrase, CompoundNumberWords)
{
    const Case cases[] = {
        {"напомни двадцать пятого мая в 10 сдать отчёт", at(5, 25, 10), true, "Напомни сдать отчёт"},
        {"двадцать первого марта созвон", at(3, 21), false, "Созвон"},
        {"до двадцать второго апреля сдать отчёт", at(4, 22), false, "Сдать отчёт"},
        {"к двадцать четвёртому апреля", at(4, 24), false},
        {"на двадцать третье февраля", at(2, 23, 0, 0, 2027), false},
        {"двадцать девятого мая", at(5, 29), false},
        {"двадцатого мая отпуск", at(5, 20), false, "Отпуск"},
        {"тридцатого июня отпуск", at(6, 30), false, "Отпуск"},
        {"тридцать первого декабря отчёт", at(12, 31), false, "Отчёт"},
        {"пятого мая в 9 вечера ужин", at(5, 5, 21), true, "Ужин"},
        {"отпуск через двадцать один день", at(4, 1), false, "Отпуск"},
        {"отпуск через тридцать дней", at(4, 10), false, "Отпуск"},
        // A number the table lacks gives no day, and its words stay.
        {"сорок первого мая отчёт", std::nullopt, false, "Сорок первого мая отчёт"},
        {"двадцать пятисотого мая", std::nullopt, false},
        // Number words elsewhere are the title's.
        {"купить двадцать пять яблок", std::nullopt, false, "Купить двадцать пять яблок"},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ReminderPhrase, RussianPhrases)
{
    const Case cases[] = {
        {"напомни позвонить маме завтра в 10", at(3, 12, 10), true, "Напомни позвонить маме"},
        {"Позвонить в 9", at(3, 12, 9), true, "Позвонить"},
        {"Позвонить в 3", at(3, 12, 3), true},
        {"Позвонить в 16", at(3, 11, 16), true},
        {"сегодня в 10 оплатить счёт", at(3, 11, 10), true, "Оплатить счёт"},
        {"ужин в 7 вечера", at(3, 11, 19), true, "Ужин"},
        {"обед в 12 дня", at(3, 12, 12), true},
        {"в 12 ночи", at(3, 12, 0), true},
        {"встреча в 3 часа дня", at(3, 12, 15), true, "Встреча"},
        {"отчёт к 9.30", at(3, 12, 9, 30), true, "Отчёт"},
        {"созвон в 25", std::nullopt, false, "Созвон"},
        {"день рождения 5 мая", at(5, 5), false, "День рождения"},
        {"отчёт 11 марта", at(3, 11), false},
        {"отчёт 10 марта", at(3, 10, 0, 0, 2027), false},
        {"оплатить 31 апреля", at(5, 1), false},
        {"в пятницу", at(3, 13), false, "в пятницу"},
        {"созвон в среду", at(3, 18), false},
        {"созвон в среду в 16", at(3, 11, 16), true},
        {"созвон в среду в 10", at(3, 18, 10), true},
        {"созвон в следующий понедельник", at(3, 16), false},
        {"созвон на следующей неделе", at(3, 16), false, "Созвон"},
        {"созвон в следующую пятницу", at(3, 20), false},
        {"созвон в пятницу на следующей неделе", at(3, 20), false, "Созвон"},
        {"встреча 5 мая в понедельник", at(5, 5), false, "Встреча в понедельник"},
        {"отпуск через 3 дня", at(3, 14), false, "Отпуск"},
        {"созвон 9:30", std::nullopt, false, "Созвон 9:30"},
        {"каждый день в 9 пить таблетку", at(3, 12, 9), true, "Пить таблетку", RepeatRule{Unit::Day, 1}},
        // A rule bound to a weekday starts on the next such day, the weekday kept.
        {"планёрка каждый понедельник", at(3, 16), false, "Планёрка", RepeatRule{Unit::Week, 1, 2}},
        {"каждую среду отчёт", at(3, 11), false, "Отчёт", RepeatRule{Unit::Week, 1, 4}},
        {"каждую среду в 16 отчёт", at(3, 11, 16), true, "Отчёт", RepeatRule{Unit::Week, 1, 4}},
        {"каждую среду в 10 отчёт", at(3, 18, 10), true, "Отчёт", RepeatRule{Unit::Week, 1, 4}},
        {"stand-up every friday at 9", at(3, 13, 9), true, "Stand-up", RepeatRule{Unit::Week, 1, 6}},
        {"отпуск через 5 дней", at(3, 16), false, "Отпуск"},
        {"отпуск через 21 день", at(4, 1), false, "Отпуск"},
        {"отпуск через 99999999999999999999 дней", std::nullopt, false, "Отпуск"},
        {"завтра", at(3, 12), false, "завтра"},
        {"созвон в понедельник и в среду", at(3, 16), false, "Созвон и в среду"},
        {"послезавтра купить подарок.", at(3, 13), false, "Купить подарок"},
        {"напомни завтра в 9 позвонить Ивану каждую неделю", at(3, 12, 9), true, "Напомни позвонить Ивану",
         RepeatRule{Unit::Week, 1}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(ReminderPhrase, EnglishPhrases)
{
    const Case cases[] = {
        {"call mom at 4", at(3, 11, 16), true, "Call mom"},
        {"call mom at 7", at(3, 12, 7), true},
        {"dinner at 8 tonight", at(3, 11, 20), true, "Dinner"},
        {"run tomorrow morning at 7", at(3, 12, 7), true, "Run"},
        {"tomorrow at 5", at(3, 12, 17), true},
        {"tomorrow evening at 7", at(3, 12, 19), true},
        {"swim at 5 in the morning", at(3, 12, 5), true},
        {"meeting 5pm", at(3, 11, 17), true, "Meeting"},
        {"call at 12am", at(3, 12, 0), true},
        {"call at 10:30pm", at(3, 11, 22, 30), true},
        {"call at 6 o’clock", at(3, 11, 18), true},
        {"standup 9:30", at(3, 12, 9, 30), true, "Standup"},
        {"sync 4:15", at(3, 11, 16, 15), true},
        {"lunch at noon", at(3, 12, 12), true, "Lunch"},
        {"stretch in 2 hours", at(3, 11, 17), true, "Stretch"},
        {"remind me to stretch in half an hour", at(3, 11, 15, 30), true, "Stretch"},
        {"tea in an hour", at(3, 11, 16), true},
        {"trip in a couple of days", at(3, 13), false},
        {"review in 3 weeks", at(4, 1), false},
        {"pay rent on may 5th", at(5, 5), false, "Pay rent"},
        {"pay rent the 5th of may", at(5, 5), false, "Pay rent"},
        {"pay rent may 45", std::nullopt, false},
        {"please remind me to call mom tomorrow", at(3, 12), false, "Call mom"},
        {"call the courier tomorrow at 10", at(3, 12, 10), true, "Call the courier"},
        {"water plants every other day", at(3, 11), false, "Water plants", RepeatRule{Unit::Day, 2}},
        {"report next friday", at(3, 20), false, "Report"},
        // A count that does not fit gives no relative time; its words still go.
        {"in 99999999999999999999 minutes", std::nullopt, false, "in 99999999999999999999 minutes"},
        {"tea in 99999999999999999999 hours", std::nullopt, false, "Tea"},
        {"trip in 99999999999999999999 days", std::nullopt, false, "Trip"},
        {"in 9999999999999999 hours", std::nullopt, false},
        {"in 9999999999999999 weeks", std::nullopt, false},
    };
    for (const Case &c : cases)
        check(c);
}

// Any phrase gives a reminder with a title; none crashes or hangs.
TEST(ReminderPhrase, RandomPhrasesGiveATitle)
{
    const QStringList pieces = {
        u("завтра"), u("в"), u("9"), u("12:30"), u("каждые"), u("две"), u("недели"), u("at"), u("pm"),
        u("next"), u("week"), u("on"), u("fri."), u("мая"), u("31"), u("через"), u("дня"), u("in"),
        u("half an"), u("hour"), u("ночи"), u(","), u("."), u("\n"), u("🙂"), u("İ"), u("\t"),
        u("99999999999999999999"), u("remind me to"), u("следующей"), u("неделе"), u("o'clock"),
    };
    QRandomGenerator rng(20260311);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int words = int(rng.bounded(0, 14));
        for (int i = 0; i < words; ++i) {
            if (rng.bounded(5) == 0) {
                // A raw character, printable or not.
                text += QChar(char16_t(rng.bounded(1, 0xD7FF)));
            } else {
                text += pieces.at(rng.bounded(qsizetype(pieces.size())));
            }
            if (rng.bounded(3) != 0)
                text += QLatin1Char(' ');
        }
        const auto p = ReminderPhrase::parse(text, now);
        if (!text.isEmpty()) {
            EXPECT_FALSE(p.title.isEmpty()) << text.toStdString();
        }
        if (p.due) {
            EXPECT_TRUE(p.due->isValid()) << text.toStdString();
        }
    }
    // A very long phrase.
    const QString longText = u("позвонить в 9 ").repeated(5000);
    EXPECT_FALSE(ReminderPhrase::parse(longText, now).title.isEmpty());
}

// A clock time inside a daylight-saving change: the next existing time in a
// gap, the first of the two in an overlap; a day without a midnight starts at
// its first moment.
TEST(ReminderPhrase, WallTimesInsideAClockChange)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone santiago("America/Santiago");
    const auto utc = [](int y, int m, int d, int h, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
    };
    const struct {
        const char *text;
        QDateTime now;
        QDateTime due;
        bool hasTime;
    } cases[] = {
        // 28 Mar 2027: 02:00 CET jumps to 03:00 CEST, at 01:00 UTC.
        {"завтра в 2:30", QDateTime(QDate(2027, 3, 27), QTime(12, 0), berlin), utc(2027, 3, 28, 1), true},
        {"в 2:30", QDateTime(QDate(2027, 3, 28), QTime(0, 30), berlin), utc(2027, 3, 28, 1), true},
        {"tomorrow at 2:30am", QDateTime(QDate(2027, 3, 27), QTime(12, 0), berlin), utc(2027, 3, 28, 1), true},
        // 25 Oct 2026: 03:00 CEST falls back to 02:00 CET; the first 02:30 is 00:30 UTC.
        {"завтра в 2:30", QDateTime(QDate(2026, 10, 24), QTime(12, 0), berlin), utc(2026, 10, 25, 0, 30), true},
        // 6 Sep 2026 in Santiago has no midnight: it starts at 01:00 (-03), 04:00 UTC.
        {"завтра", QDateTime(QDate(2026, 9, 5), QTime(10, 0), santiago), utc(2026, 9, 6, 4), false},
        {"завтра в 0:30", QDateTime(QDate(2026, 9, 5), QTime(10, 0), santiago), utc(2026, 9, 6, 4), true},
    };
    for (const auto &c : cases) {
        const auto p = ReminderPhrase::parse(u(c.text), c.now);
        if (!p.due) {
            ADD_FAILURE() << c.text << " gives no due";
            continue;
        }
        EXPECT_TRUE(p.due->isValid()) << c.text;
        EXPECT_EQ(*p.due, c.due) << c.text << " → " << p.due->toUTC().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.hasTime, c.hasTime) << c.text;
    }
}

// Thursday 12 March 2026: «каждый понедельник в 9 планёрка» first falls on
// Monday 16 March; on a Monday it is today while 09:00 is ahead.
TEST(ReminderPhrase, WeekdayRuleStartsOnItsWeekday)
{
    const struct {
        QDateTime now;
        QDateTime due;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 12), QTime(15, 0), QTimeZone::utc()), at(3, 16, 9)},
        {QDateTime(QDate(2026, 3, 16), QTime(8, 0), QTimeZone::utc()), at(3, 16, 9)},
        {QDateTime(QDate(2026, 3, 16), QTime(10, 0), QTimeZone::utc()), at(3, 23, 9)},
    };
    for (const auto &c : cases) {
        const auto p = ReminderPhrase::parse(u("каждый понедельник в 9 планёрка"), c.now);
        EXPECT_EQ(p.due, c.due) << c.now.toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(p.hasTime);
        EXPECT_EQ(p.title, u("Планёрка"));
        EXPECT_EQ(p.repeatRule, (RepeatRule{Unit::Week, 1, 2}));
    }
}

// The fixture's now is 15:00: a time said without a day is today only while
// it is still ahead, so 15:00 itself is tomorrow's.
TEST(ReminderPhrase, ClockTimesAtTheirEdges)
{
    const Case cases[] = {
        {"созвон в 15", at(3, 12, 15), true, "Созвон"},
        {"созвон в 15:01", at(3, 11, 15, 1), true, "Созвон"},
        {"созвон в 14:59", at(3, 12, 14, 59), true, "Созвон"},
        {"созвон в 23:59", at(3, 11, 23, 59), true, "Созвон"},
        {"созвон в 24", std::nullopt, false, "Созвон"},
        {"созвон в 9.59", at(3, 12, 9, 59), true, "Созвон"},
        {"созвон в 9.60", std::nullopt, false, "Созвон"},
        {"ужин в 11 вечера", at(3, 11, 23), true, "Ужин"},
        {"call at 1", at(3, 12, 13), true, "Call"},
        {"call at 6", at(3, 11, 18), true, "Call"},
        {"call at 0", at(3, 12, 0), true, "Call"},
        {"call at 12pm", at(3, 12, 12), true, "Call"},
        {"call at 11pm", at(3, 11, 23), true, "Call"},
        {"call at 1am", at(3, 12, 1), true, "Call"},
        {"call at 23:59", at(3, 11, 23, 59), true, "Call"},
        {"call at 24:00", std::nullopt, false, "Call"},
        {"call at 10:60", std::nullopt, false, "Call"},
        {"dinner at 11 tonight", at(3, 11, 23), true, "Dinner"},
        {"dinner at 12 tonight", at(3, 11, 12), true, "Dinner"},
    };
    for (const Case &c : cases)
        check(c);
}

// The longest move a phrase makes is 366 000 days, or as many minutes: at
// the limit the moment is given, one past it nothing, the words taken either way.
TEST(ReminderPhrase, TheLongestMoveIsTakenAndOnePastItIsNot)
{
    const qint64 maxDays = 366000;
    const qint64 maxMinutes = maxDays * 24 * 60;
    const QDateTime today = at(3, 11);
    const struct {
        QString text;
        std::optional<QDateTime> due;
        bool hasTime;
    } cases[] = {
        {u("отпуск через %1 дней").arg(maxDays), today.addDays(maxDays), false},
        {u("отпуск через %1 дней").arg(maxDays + 1), std::nullopt, false},
        {u("trip in %1 days").arg(maxDays), today.addDays(maxDays), false},
        {u("trip in %1 days").arg(maxDays + 1), std::nullopt, false},
        // 52 285 weeks are 365 995 days; 52 286 are past the limit.
        {u("trip in %1 weeks").arg(maxDays / 7), today.addDays(maxDays / 7 * 7), false},
        {u("trip in %1 weeks").arg(maxDays / 7 + 1), std::nullopt, false},
        {u("tea in %1 minutes").arg(maxMinutes), now.addSecs(maxMinutes * 60), true},
        {u("tea in %1 minutes").arg(maxMinutes + 1), std::nullopt, false},
        {u("tea in %1 hours").arg(maxMinutes / 60), now.addSecs(maxMinutes * 60), true},
        {u("tea in %1 hours").arg(maxMinutes / 60 + 1), std::nullopt, false},
    };
    for (const auto &c : cases) {
        const auto p = ReminderPhrase::parse(c.text, now);
        EXPECT_EQ(p.due, c.due) << c.text.toStdString();
        EXPECT_EQ(p.hasTime, c.hasTime) << c.text.toStdString();
        EXPECT_EQ(p.title.split(u' ').size(), 1) << c.text.toStdString() << " → " << p.title.toStdString();
    }
}

// On the rule's own weekday the first reminder is today only while its time
// is still ahead: at 09:00 itself it is next week's.
TEST(ReminderPhrase, WeekdayRuleOnItsDayAtTheMinuteOfItsTime)
{
    const struct {
        QTime now;
        QDateTime due;
    } cases[] = {
        {QTime(8, 59), at(3, 16, 9)},
        {QTime(9, 0), at(3, 23, 9)},
    };
    for (const auto &c : cases) {
        const QDateTime monday(QDate(2026, 3, 16), c.now, QTimeZone::utc());
        EXPECT_EQ(ReminderPhrase::parse(u("каждый понедельник в 9 планёрка"), monday).due, c.due) << c.now.toString().toStdString();
    }
}
