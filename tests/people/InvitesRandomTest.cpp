#include "PeopleTestSupport.h"

#include "people/PersonInvites.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "support/RandomInput.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

// Damaged "personInvites" data: every entry that decodes has an id and a
// time, and encodes back to itself.
TEST(InvitesRandomTest, MutatedDataKeepsWhatDecodes)
{
    platform::setLogSink([](const QString &) {});
    QJsonObject valid;
    for (int i = 0; i < 5; ++i)
        valid.insert(QStringLiteral("CHAT%1").arg(i),
                     QJsonObject{{"person", json::fromUuid(QUuid::createUuid())}, {"at", 8.1e8 + i * 1000.5}});
    test::Mutator mutator(51217);
    test::ReachCount reach;
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes = QJsonDocument::fromVariant(mutator.mutate(valid, 1 + mutator.below(3)).toVariant())
                               .toJson(QJsonDocument::Compact);
        if (round % 4 == 0)
            bytes = mutator.mutateBytes(bytes);
        const PersonInvites::Map map = PersonInvites::decode(bytes);
        EXPECT_LE(map.size(), 6);
        for (const PersonInvites::Entry &e : map) {
            EXPECT_FALSE(e.person.isNull());
            EXPECT_TRUE(e.at.isValid());
        }
        EXPECT_EQ(PersonInvites::decode(PersonInvites::encode(map)), map);
        reach.count(!map.isEmpty());
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
}
