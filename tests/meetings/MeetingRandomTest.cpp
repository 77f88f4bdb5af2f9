#include "MeetingTestSupport.h"

#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "meetings/MeetingStore.h"
#include "platform/JsonCoding.h"

#include <QDir>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace dunmar;

TEST(MeetingRandomInput, MutatedRecordsDecodeStrictlyOrNotAtAll)
{
    test::Mutator mutator(0x5eed17);
    test::ReachCount reach;
    const Meeting valid = test::sampleMeeting();
    ASSERT_TRUE(Meeting::fromJson(valid.toJson()));
    for (int i = 0; i < 600; ++i) {
        const QJsonValue input = mutator.mutate(valid.toJson(), 1 + mutator.below(2));
        const auto m = Meeting::fromJson(input);
        reach.count(m.has_value());
        if (!m)
            continue;
        const QJsonObject o = input.toObject();
        EXPECT_EQ(m->id, json::toUuid(o["id"].toString()));
        EXPECT_EQ(m->title, o["title"].toString());
        EXPECT_GE(m->duration, 0);
        for (const PlanTask &t : m->allTasks())
            EXPECT_TRUE(int(t.priority) >= 1 && int(t.priority) <= 3);
        EXPECT_EQ(Meeting::fromJson(m->toJson()), m) << "round trip";
    }
    EXPECT_TRUE(reach.atLeast(30)) << reach.reached << " of " << reach.tried;
}

TEST(MeetingRandomInput, ADamagedFolderKeepsEveryGoodMeeting)
{
    test::ScopedHome home;
    const QString folder = home.path() + "/meetings";
    QDir().mkpath(folder);
    test::Mutator mutator(0xf01de5);
    QSet<QUuid> good;
    int damaged = 0;
    for (int i = 0; i < 80; ++i) {
        Meeting m = test::sampleMeeting();
        m.id = QUuid::createUuid();
        QByteArray bytes = m.toFileBytes();
        if (mutator.chance(50)) {
            bytes = mutator.mutateBytes(bytes);
            if (const auto back = Meeting::fromJson(QJsonDocument::fromJson(bytes).object()); back && back->id == m.id)
                good.insert(m.id);
            else
                ++damaged;
        } else {
            good.insert(m.id);
        }
        test::writeFile(folder + "/" + json::fromUuid(m.id) + ".json", bytes);
    }
    ASSERT_GT(damaged, 5);
    MeetingStore store(folder);
    ASSERT_TRUE(test::waitFor([&] { return store.isLoaded(); }));
    QSet<QUuid> loaded;
    for (const Meeting &m : store.meetings())
        loaded.insert(m.id);
    EXPECT_EQ(loaded, good);
    EXPECT_EQ(QDir(folder).entryList({"*.unreadable-*"}).size(), damaged);
}

// The store's file reader reads exactly what the record reader reads: the
// same records from the same mutated files, the same refusals.
TEST(MeetingRandomInput, TheFileReaderAgreesWithTheRecordReader)
{
    test::Mutator mutator(0xb17e5);
    test::ReachCount reach;
    const Meeting valid = test::sampleMeeting();
    ASSERT_EQ(Meeting::fromFileBytes(valid.toFileBytes()), valid);
    for (int i = 0; i < 600; ++i) {
        const QByteArray bytes = i % 2 ? mutator.mutateBytes(valid.toFileBytes())
                                       : QJsonDocument(mutator.mutate(valid.toJson(), 1 + mutator.below(2)).toObject())
                                             .toJson(QJsonDocument::Indented);
        const auto fast = Meeting::fromFileBytes(bytes);
        reach.count(fast.has_value());
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        const auto strict = error.error == QJsonParseError::NoError ? Meeting::fromJson(doc.object()) : std::nullopt;
        EXPECT_EQ(fast, strict) << i << ": " << bytes.toStdString();
        if (fast)
            EXPECT_EQ(Meeting::fromFileBytes(fast->toFileBytes()), fast) << "round trip";
    }
    // Half the inputs are damaged bytes, which seldom still decode.
    EXPECT_TRUE(reach.atLeast(15)) << reach.reached << " of " << reach.tried;
}

// Texts of every width come out of the file reader as Qt reads them.
TEST(MeetingFileReader, TextsOfEveryWidth)
{
    Meeting m = test::sampleMeeting();
    const QStringList texts = {QString(), QStringLiteral("plain ascii"), QStringLiteral("Привет, мир"),
                               QStringLiteral("€ ₽ → «»"), QStringLiteral("🎉 emoji 𝄞 и ещё"),
                               QStringLiteral("tab\tquote\" back\\slash \u0001"), QString(500, u'ж')};
    for (const QString &text : texts) {
        m.title = text;
        m.turns[0].text = text + text;
        const auto back = Meeting::fromFileBytes(m.toFileBytes());
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(back->title, text);
        EXPECT_EQ(back->turns[0].text, text + text);
    }
}

