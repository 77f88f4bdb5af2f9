#include "kit/LazyKeyedListModel.h"
#include "support/ModelSignals.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QStringList keysOf(const QString &ids)
{
    QStringList out;
    for (QChar c : ids)
        out << QString(c);
    return out;
}

// Rows made on demand: each id's row counts how often it was made.
struct Lazy {
    Lazy()
        : model(
              [this](const QString &key) {
                  made << key;
                  return QVariantMap{{QStringLiteral("id"), key}, {QStringLiteral("value"), version.value(key)}};
              },
              {QStringLiteral("value")})
    {
    }
    QString ids() const
    {
        QString out;
        for (int i = 0; i < model.rowCount(); ++i)
            out += model.data(model.index(i), LazyKeyedListModel::KeyRole).toString();
        return out;
    }
    QStringList made;
    QHash<QString, int> version;
    LazyKeyedListModel model;
};

struct Step {
    const char *from;
    const char *to;
    int inserted, removed, moved;
};

} // namespace

class LazyKeyedListSteps : public ::testing::TestWithParam<Step>
{
};

// A new order is single-row changes (the first fill one insert), and makes no row.
TEST_P(LazyKeyedListSteps, OneChangeIsOneRowChange)
{
    const Step step = GetParam();
    Lazy lazy;
    QAbstractItemModelTester tester(&lazy.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    lazy.model.setKeys(keysOf(QString::fromLatin1(step.from)));
    test::ModelSignals spy(&lazy.model);
    lazy.model.setKeys(keysOf(QString::fromLatin1(step.to)));
    EXPECT_EQ(lazy.ids(), QString::fromLatin1(step.to));
    EXPECT_EQ(spy.inserted.size(), step.inserted);
    EXPECT_EQ(spy.removed.size(), step.removed);
    EXPECT_EQ(spy.moved.size(), step.moved);
    EXPECT_EQ(spy.changed.size(), 0);
    EXPECT_EQ(spy.reset.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kit, LazyKeyedListSteps,
                         ::testing::Values(Step{"", "abc", 1, 0, 0}, Step{"abc", "abc", 0, 0, 0},
                                           Step{"abc", "xabc", 1, 0, 0}, Step{"abc", "abcx", 1, 0, 0},
                                           Step{"abc", "ac", 0, 1, 0}, Step{"abc", "", 0, 1, 0},
                                           Step{"abcd", "dabc", 0, 0, 1}, Step{"abcd", "bcda", 0, 0, 1},
                                           Step{"abcd", "acbd", 0, 0, 1}, Step{"abcd", "dcba", 0, 0, 3},
                                           Step{"abcd", "xbdy", 2, 2, 0}));

// A row is made when it is first read, then kept until its id is stale.
TEST(LazyKeyedList, RowsAreMadeWhenReadAndKeptUntilStale)
{
    Lazy lazy;
    QAbstractItemModelTester tester(&lazy.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    lazy.made.clear();
    lazy.model.setKeys(keysOf("abcde"));
    EXPECT_TRUE(lazy.made.isEmpty());
    EXPECT_EQ(lazy.model.data(lazy.model.index(1), LazyKeyedListModel::FirstExtraRole).toInt(), 0);
    EXPECT_EQ(lazy.model.get(1).value("id"), "b");
    EXPECT_EQ(lazy.model.data(lazy.model.index(3), LazyKeyedListModel::RowRole).toMap().value("id"), "d");
    EXPECT_EQ(lazy.made, keysOf("bd"));
    EXPECT_TRUE(lazy.model.isMade("b"));
    EXPECT_FALSE(lazy.model.isMade("a"));

    // b changes and moves to the front: one move and one change, at its new
    // place; c changes but was never read: nothing to tell.
    lazy.version["b"] = 1;
    lazy.version["c"] = 1;
    test::ModelSignals spy(&lazy.model);
    lazy.model.setKeys(keysOf("bacde"), keysOf("bc"));
    EXPECT_EQ(spy.moved.size(), 1);
    ASSERT_EQ(spy.changed.size(), 1);
    EXPECT_EQ(spy.changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(spy.reset.size(), 0);
    EXPECT_EQ(lazy.model.get(0).value("value"), 1);
    EXPECT_EQ(lazy.model.get(3).value("id"), "d");
    EXPECT_EQ(lazy.made, keysOf("bdb"));

    // A gone id's row goes with it: back again, it is made anew.
    lazy.model.setKeys(keysOf("bace"));
    lazy.model.setKeys(keysOf("bacde"));
    EXPECT_FALSE(lazy.model.isMade("d"));
    EXPECT_EQ(lazy.model.indexOf("d"), 3);
    EXPECT_EQ(lazy.model.indexOf("z"), -1);
    EXPECT_TRUE(lazy.model.get(9).isEmpty());
    EXPECT_EQ(lazy.model.roleNames().value(LazyKeyedListModel::FirstExtraRole), QByteArray("value"));
}

// Many stale rows at once (a new day): each made one is one change at its place.
TEST(LazyKeyedList, ManyStaleRowsAreOneChangeEach)
{
    Lazy lazy;
    const QStringList keys = keysOf("abcdefghijklmnopqrst");
    lazy.model.setKeys(keys);
    for (int i = 0; i < keys.size(); i += 2)
        lazy.model.get(i);
    test::ModelSignals spy(&lazy.model);
    lazy.model.setKeys(keys, keys);
    ASSERT_EQ(spy.changed.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(spy.changed[i][0].toModelIndex().row(), 2 * i);
    EXPECT_FALSE(lazy.model.isMade("a"));
}
