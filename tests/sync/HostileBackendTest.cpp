// A back end that works against its devices: an older payload replayed as a
// new version, another collection's payload under this one's name, a roll
// back to an older version. The device keeps what it holds and goes on.
#include "SyncTestSupport.h"

#include <QFile>

using namespace dunmar;
using namespace dunmar::test;
using sync::ItemMap;
using Hostile = SyncStorage::Hostile;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class HostileBackend : public SyncFixture, public ::testing::WithParamInterface<Hostile>
{
protected:
    qint64 version(const QString &name) { return storage->collection(account(), name).version; }
    QString basePath(Device &d, const QString &name) { return sync::basePath(d.engine->folder(), name, d.cloud->account()); }
};

TEST_P(HostileBackend, DeviceKeepsWhatItHolds)
{
    Device &a = device();
    MemoryCollection &tasks = a.add(QStringLiteral("tasks"));
    MemoryCollection &people = a.add(QStringLiteral("people"));
    MemoryCollection &notes = a.add(QStringLiteral("notes"));
    tasks.items = {{"A", "1"}, {"X", "1"}};
    people.items = {{"P1", "1"}};
    pass(a); // tasks v1 {A, X}, people v1 {P1}
    tasks.remove("X");
    tasks.edit("B", "1");
    people.edit("P2", "1");
    pass(a); // tasks v2 {A, B}, people v2 {P1, P2}
    tasks.edit("C", "1");
    pass(a); // tasks v3 {A, B, C}
    ASSERT_EQ(version(QStringLiteral("tasks")), 3);
    ASSERT_EQ(version(QStringLiteral("people")), 2);
    const QByteArray tasksBase = readAll(basePath(a, QStringLiteral("tasks")));
    const QByteArray peopleBase = readAll(basePath(a, QStringLiteral("people")));
    ASSERT_FALSE(tasksBase.isEmpty());
    ASSERT_FALSE(peopleBase.isEmpty());

    storage->hostile = GetParam();
    notes.edit("N1", "1"); // a collection the back end never held goes on as usual
    pass(a);
    EXPECT_EQ(version(QStringLiteral("notes")), 1);
    pass(a);
    EXPECT_EQ(tasks.items, (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
    EXPECT_EQ(people.items, (ItemMap{{"P1", "1"}, {"P2", "1"}}));
    EXPECT_EQ(notes.items, (ItemMap{{"N1", "1"}}));
    EXPECT_EQ(tasks.applies + people.applies + notes.applies, 0);
    EXPECT_EQ(readAll(basePath(a, QStringLiteral("tasks"))), tasksBase);
    EXPECT_EQ(readAll(basePath(a, QStringLiteral("people"))), peopleBase);
    // Nothing went up over what the back end holds.
    EXPECT_EQ(version(QStringLiteral("tasks")), 3);
    EXPECT_EQ(version(QStringLiteral("people")), 2);
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: tasks — копия с сервера")));
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: people — копия с сервера")));
    int refusals = 0;
    for (const QString &line : std::as_const(logLines)) {
        EXPECT_FALSE(line.contains(account())) << line.toStdString();
        EXPECT_FALSE(line.contains(a.vault->keyText()->mid(7, 12))) << line.toStdString();
        refusals += line.contains(QStringLiteral("не принята")) ? 1 : 0;
    }
    EXPECT_GE(refusals, 4); // two collections, two passes

    // Honest again: the device's next change goes up on the real version.
    storage->hostile = Hostile::None;
    tasks.edit("D", "1");
    pass(a);
    EXPECT_EQ(version(QStringLiteral("tasks")), 4);
    EXPECT_EQ(served(a).items, (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}, {"D", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileBackend, ::testing::Values(Hostile::Replay, Hostile::Swap, Hostile::RollBack),
                         [](const ::testing::TestParamInfo<Hostile> &info) {
                             switch (info.param) {
                             case Hostile::Replay:
                                 return "Replay";
                             case Hostile::Swap:
                                 return "Swap";
                             case Hostile::RollBack:
                                 return "RollBack";
                             case Hostile::None:
                                 break;
                             }
                             return "None";
                         });

// A device that synced before payloads carried a label: its base knows no
// sealed version, and the back end holds payloads sealed the older way. The
// newer one opens and counts as version 0; replayed later, an older one is
// refused, so it counts only once.
TEST_F(HostileBackend, OlderPayloadOpensOnceAsVersionZero)
{
    Device &a = device();
    MemoryCollection &tasks = a.add(QStringLiteral("tasks"));
    tasks.items = {{"A", "1"}};
    QDir().mkpath(a.engine->folder());
    QFile base(basePath(a, QStringLiteral("tasks")));
    ASSERT_TRUE(base.open(QIODevice::WriteOnly));
    base.write("{\"version\":1,\"account\":\"" + account().toUtf8() + R"(","items":{"A":1}})");
    base.close();
    a.settings.setValue(QStringLiteral("vaultSealed.tasks"), true);
    storage->setPayload(account(), QStringLiteral("tasks"), *a.vault->seal(sync::payload({{"A", "1"}})));
    storage->land(account(), QStringLiteral("tasks"), *a.vault->seal(sync::payload({{"A", "1"}, {"B", "1"}})));

    pass(a);
    EXPECT_EQ(tasks.items, (ItemMap{{"A", "1"}, {"B", "1"}}));
    EXPECT_EQ(readAll(basePath(a, QStringLiteral("tasks"))),
              "{\"version\":2,\"account\":\"" + account().toUtf8() + R"(","sealedVersion":0,"items":{"A":1,"B":1}})");
    EXPECT_EQ(version(QStringLiteral("tasks")), 2); // nothing new to send

    storage->hostile = Hostile::Replay; // the first payload, {A}, as version 3
    pass(a);
    EXPECT_EQ(tasks.items, (ItemMap{{"A", "1"}, {"B", "1"}}));
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: tasks — копия с сервера не новее здешней (0, здесь 0), не принята")));

    // The next upload is labelled, one above the older payload's 0.
    storage->hostile = Hostile::None;
    tasks.edit("C", "1");
    pass(a);
    EXPECT_EQ(served(a).kind, sync::OpenedPayload::Kind::Sealed);
    EXPECT_EQ(served(a).version, 1);
    EXPECT_EQ(served(a).items, (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
}
