// The three-way merge, case by case.
#include "sync/Merge.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>

using namespace dunmar::sync;

namespace {

using V = std::optional<QByteArray>;

ItemMap one(const V &v)
{
    ItemMap m;
    if (v)
        m.insert(QStringLiteral("id"), *v);
    return m;
}

} // namespace

TEST(Merge, EveryCase)
{
    const V n, b("\"b\""), x("\"x\""), y("\"y\"");
    struct Row {
        V base, local, remote, merged;
    };
    const Row rows[] = {
        {n, x, n, x}, {n, n, x, x}, {n, x, x, x}, {n, x, y, x},
        {b, b, b, b}, {b, b, n, n}, {b, b, y, y}, {b, x, b, x},
        {b, x, n, x}, {b, x, x, x}, {b, x, y, x}, {b, n, b, n},
        {b, n, y, y}, {b, n, n, n},
    };
    int i = 0;
    for (const Row &r : rows) {
        EXPECT_EQ(merge(one(r.base), one(r.local), one(r.remote)), one(r.merged)) << "row " << i;
        ++i;
    }
}

TEST(Merge, EmptyUnionAndSelf)
{
    EXPECT_TRUE(merge({}, {}, {}).isEmpty());
    const ItemMap local{{"A", "1"}, {"B", "2"}};
    const ItemMap remote{{"B", "3"}, {"C", "4"}};
    EXPECT_EQ(merge({}, local, remote), (ItemMap{{"A", "1"}, {"B", "2"}, {"C", "4"}}));
    QRandomGenerator random(7);
    for (int round = 0; round < 50; ++round) {
        ItemMap base, map;
        for (int k = 0; k < 20; ++k) {
            const QString id = QString::number(random.bounded(30));
            if (random.bounded(2))
                base.insert(id, QByteArray::number(random.bounded(3)));
            if (random.bounded(2))
                map.insert(id, QByteArray::number(random.bounded(3)));
        }
        EXPECT_EQ(merge(base, map, map), map);
    }
}

TEST(Merge, MissingHereCountsAsUnchanged)
{
    const ItemMap base{{"A", "1"}, {"B", "2"}};
    const ItemMap local{{"A", "1"}};
    const ItemMap remote{{"A", "1"}, {"B", "2"}, {"C", "3"}};
    // Read as whole, B would be a deletion here.
    EXPECT_EQ(merge(base, local, remote), (ItemMap{{"A", "1"}, {"C", "3"}}));
    EXPECT_EQ(merge(base, withBaseForMissing(local, base), remote), remote);
}

TEST(Merge, ChangesAgainstTheExport)
{
    const ItemMap exported{{"A", "1"}, {"B", "1"}, {"C", "1"}, {"E", "1"}};
    const ItemMap merged{{"A", "1"}, {"B", "2"}, {"D", "1"}, {"E", "1"}, {"F", "1"}};
    const Changes c = changesFrom(exported, merged);
    EXPECT_EQ(c.changed, (ItemMap{{"B", "2"}, {"D", "1"}, {"F", "1"}}));
    EXPECT_EQ(c.removed, QStringList{QStringLiteral("C")});
    EXPECT_TRUE(changesFrom(merged, merged).isEmpty());
    EXPECT_EQ(changesFrom({}, merged).changed, merged);
    EXPECT_EQ(changesFrom(exported, {}).removed,
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E")}));
}
