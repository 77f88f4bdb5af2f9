#include "messenger/BlockList.h"

#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace dunmar {
namespace {

// Damaged stored lists: every entry that is an object with a non-empty text
// "account" survives, in order, with its text name or an empty one.
TEST(BlockListRandom, DamagedStoredListsKeepTheirGoodEntries)
{
    test::ScopedHome home;
    SettingsSuite suite(QStringLiteral("random"), home.path() + QStringLiteral("/random.json"));
    const QJsonArray valid{
        QJsonObject{{"account", "acc-1"}, {"name", "Анна"}},
        QJsonObject{{"account", "acc-2"}, {"name", ""}},
        QJsonObject{{"account", "acc-3"}, {"name", "Борис"}},
        QJsonObject{{"account", "acc-4"}, {"name", "Вера"}},
    };
    suite.setValue(BlockList::storeKey, valid.toVariantList());
    ASSERT_EQ(BlockList(&suite).people().size(), 4);

    test::Mutator mutator(2201);
    test::ReachCount reach;
    for (int round = 0; round < 400; ++round) {
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(3));
        suite.setValue(BlockList::storeKey, damaged.toVariant());
        QList<BlockList::Person> expected;
        if (damaged.isArray()) {
            for (const QJsonValue &entry : damaged.toArray()) {
                const QJsonValue account = entry.toObject().value("account");
                if (!entry.isObject() || !account.isString() || account.toString().isEmpty())
                    continue;
                const QJsonValue name = entry.toObject().value("name");
                expected.append({account.toString(), name.isString() ? name.toString() : QString()});
            }
        }
        const BlockList list(&suite);
        EXPECT_EQ(list.people(), expected) << round;
        reach.count(!list.people().isEmpty());
    }
    EXPECT_TRUE(reach.atLeast(50)) << reach.reached << " of " << reach.tried;
}

} // namespace
} // namespace dunmar
