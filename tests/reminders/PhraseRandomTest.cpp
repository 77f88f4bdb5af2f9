#include "reminders/ReminderPhrase.h"
#include "reminders/RepeatRule.h"
#include "reminders/SpokenWeekday.h"

#include "support/PhraseMutation.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const QStringList validPhrases = {
    u("напомни позвонить маме завтра в 10"), u("в пятницу в 12:00 оплатить аренду"),
    u("каждый день в 9 пить таблетку"),      u("каждый понедельник в 9 планёрка"),
    u("отпуск через 5 дней"),                u("день рождения 5 мая"),
    u("созвон на следующей неделе"),         u("раз в две недели полить цветы"),
    u("call the courier tomorrow at 10"),    u("pay rent on may 5th"),
    u("remind me to stretch in half an hour"), u("standup every friday at 9:30"),
    u("dinner at 8 tonight"),                u("review in 3 weeks"),
};

// Phrases that name a weekday or a repeat rule.
const QStringList weekdayAndRulePhrases = {
    u("созвон во вторник в 10"), u("в следующую пятницу отчёт"), u("on mon call bob"), u("review next friday"),
    u("до пт. сдать"), u("на следующей неделе в среду"), u("каждые 2 недели"), u("every other week"),
    u("раз в квартал"), u("отчёт каждую среду"), u("standup daily, at 9"), u("раз в двадцать дней"),
};

const QStringList wordPool = {
    u("через"), u("дней"), u("дня"), u("в"), u("2:30"), u("25"), u("ночи"), u("вечера"), u("каждые"),
    u("двадцать"), u("восемь"), u("недели"), u("следующей"), u("понедельник"), u("пт."), u("мая"), u("31"),
    u("at"), u("pm"), u("in"), u("99999999999999999999"), u("minutes"), u("hours"), u("days"), u("next"),
    u("week"), u("every"), u("monday"), u("on"), u("fri"), u("tonight"), u("o'clock"), u("remind me to"),
};

} // namespace

// Mutated reminder phrases: a title always, a due that is valid and not before
// today, a time only with a due, rules and weekdays in range. Days are counted
// in Berlin, the day before the spring change.
TEST(ReminderPhraseRandom, MutatedPhrasesGiveWellFormedReminders)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2027, 3, 27), QTime(15, 0), berlin);
    const QDateTime today = QDate(2027, 3, 27).startOfDay(berlin);

    test::Mutator m(20270327);
    test::ReachCount reach;
    for (int round = 0; round < 1500; ++round) {
        QString text = validPhrases.at(m.below(int(validPhrases.size())));
        const int rounds = 1 + m.below(3);
        for (int i = 0; i < rounds; ++i)
            text = test::mutatePhrase(m, text, wordPool);
        const auto p = ReminderPhrase::parse(text, now);
        if (!text.isEmpty()) {
            EXPECT_FALSE(p.title.isEmpty()) << text.toStdString();
        }
        if (p.hasTime) {
            EXPECT_TRUE(p.due) << text.toStdString();
        }
        if (p.repeatRule) {
            EXPECT_GE(p.repeatRule->interval, 1) << text.toStdString();
            if (p.repeatRule->weekday) {
                EXPECT_GE(*p.repeatRule->weekday, 1);
                EXPECT_LE(*p.repeatRule->weekday, 7);
            }
        }
        reach.count(p.due.has_value());
        if (!p.due)
            continue;
        EXPECT_TRUE(p.due->isValid()) << text.toStdString();
        EXPECT_GE(*p.due, today) << text.toStdString();
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}

// Mutated phrases: the weekday hits and the repeat rule's stretch lie inside
// the text and do not overlap.
TEST(ReminderPhraseRandom, FoundStretchesLieInsideTheText)
{
    test::Mutator m(20270328);
    test::ReachCount weekdays, rules;
    for (int round = 0; round < 2000; ++round) {
        QString text = weekdayAndRulePhrases.at(m.below(int(weekdayAndRulePhrases.size())));
        text = test::mutatePhrase(m, test::mutatePhrase(m, text, wordPool), wordPool);
        const auto hits = SpokenWeekday::hits(text);
        weekdays.count(!hits.isEmpty());
        for (qsizetype i = 0; i < hits.size(); ++i) {
            EXPECT_GE(hits[i].start, 0);
            EXPECT_LE(hits[i].start + hits[i].length, text.size()) << text.toStdString();
            EXPECT_GE(hits[i].mention.weekday, 1);
            EXPECT_LE(hits[i].mention.weekday, 7);
            if (i > 0) {
                EXPECT_GE(hits[i].start, hits[i - 1].start + hits[i - 1].length) << text.toStdString();
            }
        }
        const auto found = RepeatRule::parse(text);
        rules.count(found.has_value());
        if (found) {
            EXPECT_GE(found->start, 0);
            EXPECT_GT(found->length, 0);
            EXPECT_LE(found->start + found->length, text.size()) << text.toStdString();
            EXPECT_GE(found->rule.interval, 1);
        }
    }
    EXPECT_TRUE(weekdays.atLeast(25)) << weekdays.reached << " of " << weekdays.tried;
    EXPECT_TRUE(rules.atLeast(15)) << rules.reached << " of " << rules.tried;
}

// A day said in words reads as the same day in digits, whatever the case, the
// month, the time and the words around it.
TEST(ReminderPhraseRandom, DaysInWordsReadAsTheirDigits)
{
    static const char *const months[] = {"января", "февраля", "марта", "апреля", "мая", "июня",
                                         "июля", "августа", "сентября", "октября", "ноября", "декабря"};
    static const char *const before[] = {"", "напомни ", "до ", "к ", "на ", "сдать отчёт "};
    static const char *const after[] = {"", " в 10", " в 7 вечера", " позвонить маме", " в 9:30 созвон"};
    const QDateTime now(QDate(2027, 3, 27), QTime(15, 0), QTimeZone("Europe/Berlin"));
    test::Mutator m(20270329);
    test::ReachCount reach;
    for (int round = 0; round < 1500; ++round) {
        const int day = 1 + m.below(31);
        const QString month = u(months[m.below(12)]);
        const QString head = u(before[m.below(6)]);
        const QString tail = u(after[m.below(5)]);
        const QString words = head + test::russianDayInWords(day, m.below(3)) + u(" ") + month + tail;
        const QString digits = head + QString::number(day) + u(" ") + month + tail;
        const auto spoken = ReminderPhrase::parse(words, now);
        const auto written = ReminderPhrase::parse(digits, now);
        reach.count(written.due.has_value());
        EXPECT_EQ(spoken.due, written.due) << words.toStdString();
        EXPECT_EQ(spoken.hasTime, written.hasTime) << words.toStdString();
        // With nothing else said the title is the phrase as it came.
        EXPECT_EQ(spoken.title, written.title == digits ? words : written.title) << words.toStdString();
    }
    // Every phrase names a day: each reaches the checks with a due.
    EXPECT_EQ(reach.tried, 1500);
    EXPECT_TRUE(reach.atLeast(100)) << reach.reached << " of " << reach.tried;
}
