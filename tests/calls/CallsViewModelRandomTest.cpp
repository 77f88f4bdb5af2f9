// Seeded random histories against a plain recount, and a week across the
// change to summer time.
#include "CallsHistoryFixture.h"


#include <QSet>

#include <random>

namespace dunmar::calls {
namespace {

using namespace test;
using Filter = CallsViewModel::Filter;

TEST_F(CallsHistoryTest, AWeekAcrossTheChangeToSummerTimeInBerlin)
{
    const QTimeZone berlin("Europe/Berlin");
    clock->setTimeZone(berlin);
    clock->setNow(QDateTime(QDate(2027, 3, 29), QTime(12, 0), berlin)); // Monday
    const auto at = [&](int day, int hour, int minute) { return QDateTime(QDate(2027, 3, day), QTime(hour, minute), berlin); };
    log->add(historyEntry("Вера", {"acc-vera"}, at(22, 23, 30), Outcome::Answered, false, 600));
    log->add(historyEntry("Вера", {"acc-vera"}, at(23, 0, 30), Outcome::Missed));
    log->add(historyEntry("Глеб", {"acc-gleb"}, at(28, 1, 30), Outcome::Answered, true, 60)); // winter time
    log->add(historyEntry("Глеб", {"acc-gleb"}, at(28, 3, 30), Outcome::Answered, true, 60)); // summer time
    log->add(historyEntry("Борис", {"acc-boris"}, at(29, 11, 0), Outcome::Answered, false, 60));

    const QVariantList bars = model->weekCard().value("bars").toList();
    ASSERT_EQ(bars.size(), 7);
    QStringList days;
    for (const QVariant &b : bars)
        days << b.toMap().value("weekday").toString() + "=" + QString::number(b.toMap().value("count").toInt());
    EXPECT_EQ(days, (QStringList{"Вт=1", "Ср=0", "Чт=0", "Пт=0", "Сб=0", "Вс=2", "Пн=1"}));
    EXPECT_TRUE(bars[0].toMap().value("dot").toBool());
    EXPECT_DOUBLE_EQ(bars[5].toMap().value("height").toDouble(), 34);
    EXPECT_DOUBLE_EQ(bars[0].toMap().value("height").toDouble(), 17);
    QStringList tiles;
    for (const QVariant &t : model->weekCard().value("tiles").toList())
        tiles << t.toMap().value("value").toString();
    EXPECT_EQ(tiles, (QStringList{"4", "3 мин", "1", "0"})) << "22 March 23:30 is outside";
    EXPECT_EQ(sectionTitles(), (QStringList{"Сегодня (1)", "Вчера (2)", "вторник, 23 марта (1)",
                                            "понедельник, 22 марта (1)"}));
}

struct RandomHistory {
    QList<Entry> entries; // newest first
    QSet<QUuid> analysed;
};

TEST_F(CallsHistoryTest, RandomHistoriesAgreeWithAPlainRecount)
{
    // A pool of meetings of every status; entries link to them or to none.
    QList<QUuid> pool;
    for (auto status : {Meeting::Status::Recorded, Meeting::Status::Processing, Meeting::Status::Ready,
                        Meeting::Status::Failed}) {
        Meeting m;
        m.title = QStringLiteral("Разбор");
        m.createdAt = moscowAt(1, 1, 10);
        m.status = status;
        meetings->put(m);
        pool << m.id;
    }
    std::mt19937 random(20270318);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QDate today(2027, 3, 18);
    const QDateTime weekStart = today.addDays(-6).startOfDay(historyMoscow);
    int checked = 0;
    constexpr int histories = 40;
    for (int h = 0; h < histories; ++h) {
        RandomHistory history;
        const int n = h == 0 ? 0 : h == 1 ? 300 : pick(301);
        for (int i = 0; i < n; ++i) {
            Entry e;
            e.name = QStringLiteral("p%1").arg(pick(6));
            for (int p = pick(5); p > 0; --p)
                e.peers << QStringLiteral("acc-%1").arg(pick(6));
            e.group = pick(4) == 0;
            e.outgoing = pick(2) == 0;
            e.outcome = Outcome(pick(5));
            e.startedAt = QDate(2027, 3, 18).addDays(-pick(21)).startOfDay(historyMoscow).addSecs(pick(86400));
            e.duration = e.outcome == Outcome::Answered ? pick(4000) : 0;
            if (pick(3) == 0) {
                e.recorded = true;
                if (pick(2) == 0) {
                    e.recordedMeetingID = pool[pick(int(pool.size()))];
                    history.analysed.insert(e.id);
                } else if (pick(2) == 0) {
                    e.recordedMeetingID = QUuid::createUuid(); // a meeting that is gone
                }
            }
            history.entries << e;
        }
        std::stable_sort(history.entries.begin(), history.entries.end(),
                         [](const Entry &a, const Entry &b) { return a.startedAt > b.startedAt; });
        // The history as a file, read by a log of its own.
        const QString path = QDir(home.path()).filePath(QStringLiteral("random-%1.json").arg(h));
        dunmar::test::writeFile(path, CallLog::encode(history.entries));
        CallLog randomLog(path, &settings);
        ASSERT_EQ(randomLog.entries().size(), n);
        model->setFilter(int(Filter::All));
        model->setLog(&randomLog);

        // Each entry once, in order, days strictly falling.
        QStringList all, inSections;
        for (const Entry &e : history.entries)
            all << e.id.toString();
        QDate previous;
        for (const auto &section : model->sectionList()) {
            EXPECT_TRUE(!previous.isValid() || section.day < previous);
            previous = section.day;
            EXPECT_EQ(section.title, CallsViewModel::dayTitle(section.day, today));
            for (const Entry &e : section.items) {
                inSections << e.id.toString();
                EXPECT_EQ(e.startedAt.toTimeZone(historyMoscow).date(), section.day);
            }
        }
        EXPECT_EQ(inSections, all);
        EXPECT_EQ(model->rows()->count(), n);
        EXPECT_EQ(model->sections()->count(), model->sectionList().size());

        // The filters keep subsets in history order.
        for (Filter f : {Filter::Missed, Filter::Analysed}) {
            model->setFilter(int(f));
            QStringList expected;
            for (const Entry &e : history.entries)
                if (f == Filter::Missed ? (!e.outgoing && e.outcome == Outcome::Missed) : history.analysed.contains(e.id))
                    expected << e.id.toString();
            QStringList got;
            for (const Entry &e : model->filtered())
                got << e.id.toString();
            EXPECT_EQ(got, expected) << int(f);
            EXPECT_EQ(model->rows()->count(), expected.size());
        }

        // The tiles and the bars, counted plainly.
        int count = 0, missed = 0, analysed = 0;
        double talk = 0;
        int perDay[7] = {};
        for (const Entry &e : history.entries) {
            if (e.startedAt < weekStart)
                continue;
            ++count;
            talk += e.duration;
            missed += !e.outgoing && e.outcome == Outcome::Missed;
            analysed += history.analysed.contains(e.id);
            ++perDay[weekStart.date().daysTo(e.startedAt.toTimeZone(historyMoscow).date())];
        }
        const QVariantList tiles = model->weekCard().value("tiles").toList();
        EXPECT_EQ(tiles[0].toMap().value("value").toString(), QString::number(count));
        EXPECT_EQ(tiles[1].toMap().value("value").toString(), CallLog::minutesText(talk));
        EXPECT_EQ(tiles[2].toMap().value("value").toString(), QString::number(missed));
        EXPECT_EQ(tiles[3].toMap().value("value").toString(), QString::number(analysed));
        const QVariantList bars = model->weekCard().value("bars").toList();
        ASSERT_EQ(bars.size(), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(bars[i].toMap().value("count").toInt(), perDay[i]);
        model->setLog(log.get());
        ++checked;
    }
    EXPECT_EQ(checked, histories);
}

} // namespace
} // namespace dunmar::calls
