// Where a batch of changed and removed records goes in a list.
#include "platform/RecordBatch.h"

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct Rec {
    QUuid id;
    QString v;
    bool operator==(const Rec &) const = default;
};

QUuid id(int n)
{
    return QUuid(quint32(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

Rec rec(int n, const QString &v)
{
    return Rec{id(n), v};
}

QList<Rec> applied(QList<Rec> list, const QList<Rec> &changed, const QList<int> &removed)
{
    QList<QUuid> gone;
    for (int n : removed)
        gone << id(n);
    const records::BatchPlan plan = records::planBatch(list, changed, gone);
    records::applyPlan(list, plan, [&](qsizetype b) { return changed[b]; });
    return list;
}

} // namespace

TEST(RecordBatch, ChangedInPlaceNewAtTheFrontRemovedGone)
{
    const QList<Rec> list{rec(1, "a"), rec(2, "b"), rec(3, "c"), rec(4, "d")};
    struct Row {
        const char *what;
        QList<Rec> changed;
        QList<int> removed;
        QList<Rec> expected;
    };
    const Row rows[] = {
        {"nothing", {}, {}, list},
        {"one changed", {rec(3, "c2")}, {}, {rec(1, "a"), rec(2, "b"), rec(3, "c2"), rec(4, "d")}},
        {"two added, in batch order", {rec(8, "h"), rec(6, "f")}, {},
         {rec(8, "h"), rec(6, "f"), rec(1, "a"), rec(2, "b"), rec(3, "c"), rec(4, "d")}},
        {"removed first and last", {}, {1, 4}, {rec(2, "b"), rec(3, "c")}},
        {"all three", {rec(2, "b2"), rec(9, "i")}, {3}, {rec(9, "i"), rec(1, "a"), rec(2, "b2"), rec(4, "d")}},
        {"a removed id wins over its change", {rec(2, "b2")}, {2}, {rec(1, "a"), rec(3, "c"), rec(4, "d")}},
        {"an unknown removed id", {}, {7}, list},
        {"an id twice in the batch: the first", {rec(1, "a2"), rec(1, "a3")}, {}, {rec(1, "a2"), rec(2, "b"), rec(3, "c"), rec(4, "d")}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(applied(list, r.changed, r.removed), r.expected) << r.what;
}

TEST(RecordBatch, ManyChangesTakeTheIndexedWay)
{
    // Over sixteen changes the list is indexed once: the same outcome.
    QList<Rec> list, changed, expected;
    for (int n = 0; n < 40; ++n)
        list << rec(n, "x");
    for (int n = 0; n < 40; n += 2)
        changed << rec(n, "y");
    changed << rec(100, "new");
    expected << rec(100, "new");
    for (int n = 0; n < 40; ++n)
        if (n != 5)
            expected << rec(n, n % 2 ? "x" : "y");
    EXPECT_EQ(applied(list, changed, {5}), expected);
}
