#include "kit/KeyedListModel.h"
#include "support/ModelSignals.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QVariantMap row(const QString &id, int value = 0)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("value"), value}, {QStringLiteral("section"), QStringLiteral("s")}};
}

QList<QVariantMap> rows(const QString &ids)
{
    QList<QVariantMap> out;
    for (QChar c : ids)
        out << row(QString(c));
    return out;
}

QString ids(const KeyedListModel &m)
{
    QString out;
    for (int i = 0; i < m.rowCount(); ++i)
        out += m.data(m.index(i), KeyedListModel::KeyRole).toString();
    return out;
}

} // namespace

struct Step {
    const char *from;
    const char *to;
    int inserted, removed, moved;
};

class KeyedListSteps : public ::testing::TestWithParam<Step>
{
};

// One change of the list is row changes, never a reset; neighbours that
// come or go together are one change.
TEST_P(KeyedListSteps, OneChangeIsOneRowChange)
{
    const Step step = GetParam();
    KeyedListModel model({QStringLiteral("section")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows(QString::fromLatin1(step.from)));
    test::ModelSignals spy(&model);
    model.setRows(rows(QString::fromLatin1(step.to)));
    EXPECT_EQ(ids(model), QString::fromLatin1(step.to));
    EXPECT_EQ(spy.inserted.size(), step.inserted);
    EXPECT_EQ(spy.removed.size(), step.removed);
    EXPECT_EQ(spy.moved.size(), step.moved);
    EXPECT_EQ(spy.changed.size(), 0);
    EXPECT_EQ(spy.reset.size(), 0);
}

QStringList keysOf(const QString &ids)
{
    QStringList out;
    for (QChar c : ids)
        out << QString(c);
    return out;
}

// The same steps through the path for lists whose ids are all different.
TEST_P(KeyedListSteps, OneChangeIsOneRowChangeWithUniqueIds)
{
    const Step step = GetParam();
    KeyedListModel model({QStringLiteral("section")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setUniqueRows(rows(QString::fromLatin1(step.from)), keysOf(QString::fromLatin1(step.from)));
    test::ModelSignals spy(&model);
    model.setUniqueRows(rows(QString::fromLatin1(step.to)), keysOf(QString::fromLatin1(step.to)));
    EXPECT_EQ(ids(model), QString::fromLatin1(step.to));
    EXPECT_EQ(spy.inserted.size(), step.inserted);
    EXPECT_EQ(spy.removed.size(), step.removed);
    EXPECT_EQ(spy.moved.size(), step.moved);
    EXPECT_EQ(spy.changed.size(), 0);
    EXPECT_EQ(spy.reset.size(), 0);
}

TEST(KeyedList, UniqueRowsCompareTheRowsLeftInPlaceToo)
{
    KeyedListModel model;
    model.setUniqueRows(rows("abcde"), keysOf("abcde"));
    test::ModelSignals spy(&model);
    QList<QVariantMap> next = rows("adbce"); // d moves up; a and e stay
    next[0] = row("a", 1);
    next[4] = row("e", 2);
    model.setUniqueRows(next, keysOf("adbce"));
    EXPECT_EQ(ids(model), "adbce");
    EXPECT_EQ(spy.moved.size(), 1);
    ASSERT_EQ(spy.changed.size(), 2);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(spy.changed[1][0].toModelIndex().row(), 4);
    EXPECT_EQ(model.get(4).value("value").toInt(), 2);
}

// The single steps: a move is one rowsMoved, a row anew one dataChanged, the
// same row again nothing.
TEST(KeyedList, SingleStepsAreOneRowChangeEach)
{
    KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows("abcde"));
    test::ModelSignals spy(&model);
    model.moveRow(3, 0);
    EXPECT_EQ(ids(model), "dabce");
    model.moveRow(0, 4);
    EXPECT_EQ(ids(model), "abced");
    EXPECT_EQ(spy.moved.size(), 2);
    model.replaceRow(1, row("b", 5));
    model.replaceRow(2, row("c"));
    ASSERT_EQ(spy.changed.size(), 1);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(model.get(1).value("value").toInt(), 5);
    EXPECT_EQ(model.indexOf("d"), 4);
    EXPECT_EQ(spy.total(), 3);
}

INSTANTIATE_TEST_SUITE_P(Kit, KeyedListSteps,
                         ::testing::Values(Step{"", "abc", 1, 0, 0}, Step{"abc", "abc", 0, 0, 0},
                                           Step{"abc", "xabc", 1, 0, 0}, Step{"abc", "abxc", 1, 0, 0},
                                           Step{"abc", "abcx", 1, 0, 0}, Step{"abc", "ac", 0, 1, 0},
                                           Step{"abc", "", 0, 1, 0}, Step{"abcd", "dabc", 0, 0, 1},
                                           Step{"abcd", "bcda", 0, 0, 1}, Step{"abcd", "bacd", 0, 0, 1},
                                           Step{"abcd", "acbd", 0, 0, 1}, Step{"abcd", "dcba", 0, 0, 3},
                                           Step{"abcd", "xbdy", 2, 2, 0}));

TEST(KeyedList, AChangedRowIsOneDataChangeOfThatRow)
{
    KeyedListModel model({QStringLiteral("section")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows("abc"));
    test::ModelSignals spy(&model);
    QList<QVariantMap> next = rows("abc");
    next[1] = row("b", 7);
    model.setRows(next);
    ASSERT_EQ(spy.total(), 1);
    ASSERT_EQ(spy.changed.size(), 1);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(spy.changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(model.data(model.index(1), KeyedListModel::RowRole).toMap().value("value").toInt(), 7);
    EXPECT_EQ(model.indexOf("c"), 2);
    EXPECT_EQ(model.indexOf("z"), -1);
    EXPECT_EQ(model.roleNames().value(KeyedListModel::FirstExtraRole), QByteArray("section"));

    // A repeated id keeps its first row.
    QList<QVariantMap> twice = rows("ab");
    twice << row("a", 9);
    model.setRows(twice);
    EXPECT_EQ(ids(model), "ab");
}

// A filter hiding rows between kept ones: each run of neighbours leaves in
// one removal, from the back, and comes back in one insertion.
TEST(KeyedList, RunsOfNeighboursComeAndGoTogether)
{
    KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows("abcdef"));
    const auto spans = [](const QSignalSpy &spy) {
        QList<QPair<int, int>> out;
        for (const QList<QVariant> &args : spy)
            out.append({args[1].toInt(), args[2].toInt()});
        return out;
    };
    test::ModelSignals gone(&model);
    model.setRows(rows("be"));
    EXPECT_EQ(ids(model), "be");
    EXPECT_EQ(spans(gone.removed), (QList<QPair<int, int>>{{5, 5}, {2, 3}, {0, 0}}));
    EXPECT_EQ(gone.total(), 3);
    test::ModelSignals back(&model);
    model.setUniqueRows(rows("abcdef"), keysOf("abcdef"));
    EXPECT_EQ(ids(model), "abcdef");
    EXPECT_EQ(spans(back.inserted), (QList<QPair<int, int>>{{0, 0}, {2, 3}, {5, 5}}));
    EXPECT_EQ(back.total(), 3);
    EXPECT_EQ(model.get(3).value("id").toString(), QStringLiteral("d"));
}

// Random reorderings, insertions and removals always end in the wanted list.
TEST(KeyedList, AnyNewListIsReachedByRowChanges)
{
    KeyedListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::srand(7);
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        QString next;
        for (QChar c : QStringLiteral("abcdefghij"))
            if (std::rand() % 3)
                next += c;
        for (int i = next.size() - 1; i > 0; --i)
            std::swap(next[i], next[std::rand() % (i + 1)]);
        test::ModelSignals spy(&model);
        model.setRows(rows(next));
        ASSERT_EQ(ids(model), next);
        EXPECT_EQ(spy.reset.size(), 0);
        ++checked;
    }
    EXPECT_EQ(checked, 300);
}

#include "kit/MomentWatch.h"
#include "platform/Clock.h"

// Wakes at the first moment after now, or at the next local midnight when that is sooner.
TEST(MomentWatch, NextWake)
{
    const QTimeZone zone("Europe/Moscow"); // UTC+3
    const QDateTime now(QDate(2026, 12, 16), QTime(21, 30), zone);
    const QDateTime midnight(QDate(2026, 12, 17), QTime(0, 0), zone);
    EXPECT_EQ(MomentWatch::nextWake({}, now, zone), midnight);
    EXPECT_EQ(MomentWatch::nextWake({now.addSecs(-60), now, now.addSecs(600), now.addSecs(300)}, now, zone), now.addSecs(300));
    EXPECT_EQ(MomentWatch::nextWake({now.addDays(2)}, now, zone), midnight);
    // The same midnight in UTC terms: 21:00 UTC.
    EXPECT_EQ(MomentWatch::nextWake({}, now.toUTC(), zone).toUTC(), QDateTime(QDate(2026, 12, 16), QTime(21, 0), QTimeZone::utc()));
}

TEST(MomentWatch, ReachedAtEachMomentOnTheClock)
{
    ScopedVirtualClock clock;
    clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(22, 0), clock->timeZone()));
    MomentWatch watch;
    QSignalSpy reached(&watch, &MomentWatch::reached);
    const QDateTime now = clock->now();
    watch.watch({now.addSecs(60), now.addSecs(120)});
    clock->advance(59 * 1000);
    EXPECT_EQ(reached.size(), 0);
    clock->advance(1000);
    EXPECT_EQ(reached.size(), 1);
    clock->advance(60 * 1000);
    EXPECT_EQ(reached.size(), 2);
    clock->advance(2 * 60 * 60 * 1000); // past midnight
    EXPECT_EQ(reached.size(), 3);
}
