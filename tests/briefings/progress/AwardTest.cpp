#include "briefings/progress/Award.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

using Progress = std::pair<qint64, qint64>;

QList<Progress> progressOf(const AwardCounts &counts)
{
    QList<Progress> out;
    for (const Award &a : Award::table(counts))
        out.append(a.progress);
    return out;
}

} // namespace

TEST(Award, TheTenAwardsInTheirOrder)
{
    const QList<Award> awards = Award::table({});
    ASSERT_EQ(awards.size(), 10);
    const char *const rows[][4] = {
        {"first", "checkmark.circle", "Начало", "Первое сделанное дело"},
        {"ten", "#10", "Десятка", "10 дел сделано"},
        {"hundred", "#100", "Сотня", "100 дел сделано"},
        {"meeting", "person.3", "Протокол", "Первое совещание разобрано"},
        {"meetings", "map", "Стратег", "10 совещаний в планах"},
        {"lead", "paperplane", "Руководитель", "Первое поручение"},
        {"closer", "checkmark.seal", "Доводит до конца", "10 поручений выполнено"},
        {"network", "person.2.wave.2", "Нетворкинг", "5 деловых знакомств"},
        {"week", "flame", "Неделя", "7 дней подряд с делами"},
        {"month", "flame.fill", "Месяц", "30 дней подряд"},
    };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(awards[i].id, QString::fromUtf8(rows[i][0]));
        EXPECT_EQ(awards[i].icon, QString::fromUtf8(rows[i][1]));
        EXPECT_EQ(awards[i].title, QString::fromUtf8(rows[i][2]));
        EXPECT_EQ(awards[i].text, QString::fromUtf8(rows[i][3]));
    }
}

// Each award's count, limited to its target, then the target.
TEST(Award, ProgressIsTheCountUpToTheTarget)
{
    struct Case {
        const char *what;
        AwardCounts counts;
        QList<Progress> progress;
    } cases[] = {
        {"nothing yet", {},
         {{0, 1}, {0, 10}, {0, 100}, {0, 1}, {0, 10}, {0, 1}, {0, 10}, {0, 5}, {0, 7}, {0, 30}}},
        {"250 tasks and 3 reminders done", {.doneWork = 253},
         {{1, 1}, {10, 10}, {100, 100}, {0, 1}, {0, 10}, {0, 1}, {0, 10}, {0, 5}, {0, 7}, {0, 30}}},
        {"nine done", {.doneWork = 9},
         {{1, 1}, {9, 10}, {9, 100}, {0, 1}, {0, 10}, {0, 1}, {0, 10}, {0, 5}, {0, 7}, {0, 30}}},
        {"one open assignment", {.assignments = 1},
         {{0, 1}, {0, 10}, {0, 100}, {0, 1}, {0, 10}, {1, 1}, {0, 10}, {0, 5}, {0, 7}, {0, 30}}},
        {"three meetings ready, 12 of 15 assignments done, 6 people",
         {.readyMeetings = 3, .assignments = 15, .doneAssignments = 12, .people = 6},
         {{0, 1}, {0, 10}, {0, 100}, {1, 1}, {3, 10}, {1, 1}, {10, 10}, {5, 5}, {0, 7}, {0, 30}}},
        {"a best run of 8", {.bestStreak = 8},
         {{0, 1}, {0, 10}, {0, 100}, {0, 1}, {0, 10}, {0, 1}, {0, 10}, {0, 5}, {7, 7}, {8, 30}}},
        {"a best run of 31", {.bestStreak = 31},
         {{0, 1}, {0, 10}, {0, 100}, {0, 1}, {0, 10}, {0, 1}, {0, 10}, {0, 5}, {7, 7}, {30, 30}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(progressOf(c.counts), c.progress) << c.what;
}

TEST(Award, ReceivedOnceTheCountReachesTheTarget)
{
    const QList<Award> awards = Award::table({.doneWork = 10, .people = 4, .bestStreak = 7});
    QStringList received;
    for (const Award &a : awards)
        if (a.received())
            received << a.id;
    EXPECT_EQ(received, QStringList({"first", "ten", "week"}));
    // Nothing counted, nothing received: no award has a target of 0.
    for (const Award &a : Award::table({}))
        EXPECT_FALSE(a.received()) << a.id.toStdString();
}
