#include "PeopleTestSupport.h"

#include "people/PeopleStore.h"
#include "platform/Log.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QJsonArray validFile()
{
    QJsonArray a;
    for (int i = 0; i < 4; ++i) {
        Person p = test::person(QStringLiteral("Человек %1").arg(i));
        p.phone = QStringLiteral("7916000000%1").arg(i);
        p.notes = {{QUuid::createUuid(), p.createdAt, QStringLiteral("заметка")}};
        if (i % 2) {
            p.pinned = false;
            p.contact = Person::AttachedContact{p.name, p.phone, std::nullopt};
            p.followUp = p.createdAt.addDays(3);
        }
        a.append(p.toJson());
    }
    return a;
}

} // namespace

// Damaged people files: the reader keeps what decodes, every kept record
// round-trips, and a store over the file never writes fewer good records than it read.
TEST(PeopleRandomTest, MutatedFilesKeepEveryRecordThatDecodes)
{
    platform::setLogSink([](const QString &) {});
    ScopedVirtualClock clock;
    test::ScopedHome home;
    const QString path = QDir(home.path()).filePath("people.json");
    const QJsonArray valid = validFile();
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    int partial = 0;
    for (int round = 0; round < 400; ++round) {
        const QJsonValue mutated = mutator.mutate(valid, 1 + mutator.below(3));
        QByteArray bytes = QJsonDocument::fromVariant(mutated.toVariant()).toJson(QJsonDocument::Compact);
        if (mutated.isArray())
            bytes = QJsonDocument(mutated.toArray()).toJson(QJsonDocument::Compact);
        if (round % 5 == 0)
            bytes = mutator.mutateBytes(bytes);

        const PeopleDecoded decoded = peopleFromJson(QJsonDocument::fromJson(bytes).isArray()
                                                         ? QJsonValue(QJsonDocument::fromJson(bytes).array())
                                                         : QJsonValue());
        for (const Person &p : decoded.people) {
            EXPECT_FALSE(p.id.isNull());
            EXPECT_TRUE(p.createdAt.isValid());
            EXPECT_EQ(Person::fromJson(p.toJson()), p);
        }
        if (decoded.isArray)
            EXPECT_EQ(decoded.people.size() + decoded.rejected, QJsonDocument::fromJson(bytes).array().size());

        test::writeFile(path, bytes);
        for (const QString &f : QDir(home.path()).entryList({"people.json.unreadable-*"}))
            QFile::remove(QDir(home.path()).filePath(f));
        PeopleStore store(path);
        EXPECT_EQ(store.count(), decoded.people.size());
        EXPECT_EQ(store.loadState() == PeopleStore::LoadState::Complete, decoded.isArray && decoded.rejected == 0);
        reach.count(store.count() > 0);
        partial += store.loadState() == PeopleStore::LoadState::Partial;
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GE(partial, 40) << "damaged records must be among the inputs";
}
