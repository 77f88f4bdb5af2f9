#include "TaskTestSupport.h"

#include "support/PhraseMutation.h"
#include "tasks/DuePhrase.h"
#include "tasks/TaskRules.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// Phrases that name a day ahead, in both languages.
const QStringList futurePhrases = {
    "завтра", "послезавтра утром", "через 3 дня", "через девять дней", "через две недели", "через пару дней",
    "до конца недели", "на следующей неделе", "к концу месяца", "15 мая", "двадцать мая", "в пятницу",
    "к четвергу", "до вечера", "in 3 days", "next week", "March 5th", "the 5th of march", "friday",
    "tomorrow", "end of the month", "within the next two weeks", "by noon", "end of next week",
};

const QStringList phraseWordPool = {
    "через", "дней", "дня", "день", "недели", "двадцать", "тридцать", "восемь", "семь", "пять", "одну", "не",
    "был", "в", "понедельник", "среду", "завтра", "завтрак", "мая", "декабря", "конца", "недели", "31",
    "99999999999", "0", "-1", "in", "days", "weeks", "next", "last", "was", "friday", "march", "45th",
};

} // namespace

// Mutated due phrases: a day, when one is read, is a valid start of a day,
// never before today.
TEST(DuePhraseRandom, MutatedPhrasesGiveValidDaysAhead)
{
    ScopedVirtualClock clock;
    const QTimeZone berlin("Europe/Berlin");
    clock->setTimeZone(berlin);
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), berlin);
    clock->setNow(now);
    const QDateTime today = QDate(2026, 12, 16).startOfDay(berlin);

    for (const QString &phrase : futurePhrases) {
        const auto due = parseDuePhrase(phrase, now);
        EXPECT_TRUE(due && *due >= today) << phrase.toStdString();
    }

    test::Mutator m(20261216);
    test::ReachCount reach;
    for (int round = 0; round < 3000; ++round) {
        QString phrase = futurePhrases.at(m.below(int(futurePhrases.size())));
        const int rounds = 1 + m.below(3);
        for (int i = 0; i < rounds; ++i)
            phrase = test::mutatePhrase(m, phrase, phraseWordPool);
        const bool strict = m.chance(30);
        const auto due = parseDuePhrase(phrase, now, strict);
        reach.count(due.has_value());
        if (!due)
            continue;
        EXPECT_TRUE(due->isValid()) << phrase.toStdString();
        EXPECT_GE(*due, today) << phrase.toStdString();
        const QDate day = due->toTimeZone(berlin).date();
        EXPECT_EQ(*due, day.startOfDay(berlin)) << phrase.toStdString();
    }
    EXPECT_GE(reach.tried, 3000);
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}

// Mutated dictation: every task has a title and a label, a due day is valid,
// and the Russian label reader never takes a word it does not know.
TEST(DuePhraseRandom, MutatedDictationGivesWellFormedTasks)
{
    ScopedVirtualClock clock;
    clock->setNow(test::local(2026, 12, 16, 10));
    const QStringList texts = {
        "Надо позвонить Ивану завтра. Это срочно.",
        "Купить молоко. Чтобы хватило на неделю.",
        "Нужно отправить отчёт в пятницу.",
        "Call the bank tomorrow",
        "I need to send the invoice by friday",
        "Подготовить план на следующей неделе; потом обсудим.",
    };
    const QStringList labels = {"Послезавтра", "Завтра", "Сегодня", "На неделе", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

    test::Mutator m(20261217);
    test::ReachCount reach;
    for (int round = 0; round < 2000; ++round) {
        QString text = texts.at(m.below(int(texts.size())));
        const int rounds = 1 + m.below(3);
        for (int i = 0; i < rounds; ++i)
            text = test::mutatePhrase(m, text, phraseWordPool);
        const QList<TaskItem> tasks = extractTasksByRules(text, "Голосовая заметка");
        reach.count(!tasks.isEmpty());
        for (const TaskItem &t : tasks) {
            EXPECT_FALSE(t.title.isEmpty()) << text.toStdString();
            EXPECT_FALSE(t.due.isEmpty()) << text.toStdString();
            if (t.dueDate) {
                EXPECT_TRUE(t.dueDate->isValid()) << text.toStdString();
            }
        }
        if (const auto label = russianDueLabel(text.toLower())) {
            EXPECT_TRUE(labels.contains(*label)) << text.toStdString();
        }
    }
    EXPECT_TRUE(reach.atLeast(70)) << reach.reached << " of " << reach.tried;
}

// A day of the month said in words gives the day its digits give, whatever
// the case, the month and the words around it; so does a count of days.
TEST(DuePhraseRandom, DaysInWordsReadAsTheirDigits)
{
    ScopedVirtualClock clock;
    const QTimeZone berlin("Europe/Berlin");
    clock->setTimeZone(berlin);
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), berlin);
    clock->setNow(now);
    static const char *const months[] = {"января", "февраля", "марта", "апреля", "мая", "июня",
                                         "июля", "августа", "сентября", "октября", "ноября", "декабря"};
    static const char *const before[] = {"", "сдать отчёт ", "до ", "к ", "на "};
    static const char *const after[] = {"", " в офисе", " обязательно"};
    static const char *const counts[] = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
    test::Mutator m(20261217);
    test::ReachCount reach;
    for (int round = 0; round < 1500; ++round) {
        const int day = 1 + m.below(31);
        const QString head = QString::fromUtf8(before[m.below(5)]);
        const QString tail = QString::fromUtf8(after[m.below(3)]);
        QString words, digits;
        if (m.chance(70)) {
            const QString month = QString::fromUtf8(months[m.below(12)]);
            words = head + test::russianDayInWords(day, m.below(3)) + u' ' + month + tail;
            digits = head + QString::number(day) + u' ' + month + tail;
        } else {
            // «через двадцать пять дней»: a ten and a unit word.
            const int n = (m.chance(50) ? 20 : 30) + 1 + m.below(9);
            const QString count = QString::fromUtf8(n < 30 ? "двадцать " : "тридцать ") + QString::fromUtf8(counts[n % 10]);
            words = QStringLiteral("через ") + count + QStringLiteral(" дней") + tail;
            digits = QStringLiteral("через ") + QString::number(n) + QStringLiteral(" дней") + tail;
        }
        const auto written = parseDuePhrase(digits, now);
        reach.count(written.has_value());
        EXPECT_EQ(parseDuePhrase(words, now), written) << words.toStdString();
    }
    // Days a month lacks («31 февраля») give none either way; every other phrase gives a day.
    EXPECT_EQ(reach.tried, 1500);
    EXPECT_TRUE(reach.atLeast(90)) << reach.reached << " of " << reach.tried;
}
