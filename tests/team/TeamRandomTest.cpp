#include "TeamTestSupport.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "team/TeamStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QJsonArray validFile()
{
    QJsonArray a;
    for (int i = 0; i < 5; ++i) {
        Delegation d = test::delegation(QStringLiteral("Задача %1").arg(i), QStringLiteral("Человек %1").arg(i % 2));
        if (i % 2) {
            d.phone = QStringLiteral("7916000000%1").arg(i);
            d.due = test::moscow(18 + i);
            d.pinned = true;
            d.planTaskID = QUuid::createUuid();
            d.shareCode = QStringLiteral("ABCDEFGHJKL%1").arg(i);
            d.shareUploaded = false;
            d.state = QStringLiteral("working");
        }
        a.append(d.toJson());
    }
    return a;
}

} // namespace

// Damaged team files: every record that decodes is kept and round-trips, and
// the store holds exactly those.
TEST(TeamRandomTest, MutatedFilesKeepEveryRecordThatDecodes)
{
    platform::setLogSink([](const QString &) {});
    ScopedVirtualClock clock;
    test::ScopedHome home;
    const QString path = QDir(home.path()).filePath("team.json");
    const QJsonArray valid = validFile();
    for (const QJsonValue &v : valid)
        ASSERT_TRUE(Delegation::fromJson(v.toObject()));
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    int partial = 0;
    for (int round = 0; round < 400; ++round) {
        const QJsonValue mutated = mutator.mutate(valid, 1 + mutator.below(3));
        QByteArray bytes = mutated.isArray() ? QJsonDocument(mutated.toArray()).toJson(QJsonDocument::Compact)
                                             : QByteArray("{}");
        if (round % 5 == 0)
            bytes = mutator.mutateBytes(bytes);

        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        int decodes = 0;
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                continue;
            const auto d = Delegation::fromJson(v.toObject());
            if (!d)
                continue;
            ++decodes;
            EXPECT_FALSE(d->id.isNull());
            EXPECT_TRUE(d->createdAt.isValid());
            EXPECT_EQ(Delegation::fromJson(d->toJson()), d);
        }
        test::writeFile(path, bytes);
        for (const QString &f : QDir(home.path()).entryList({"team.json.unreadable-*"}))
            QFile::remove(QDir(home.path()).filePath(f));
        TeamStore store(path);
        EXPECT_EQ(store.count(), decodes);
        reach.count(store.count() > 0);
        partial += store.rejectedRecords() > 0 && store.count() > 0;
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GE(partial, 40) << "damaged records must be among the inputs";
}
