// The exchange of collections through the test back end: versions, quick
// and full passes, sealing, the faults and the mends.
#include "SyncTestSupport.h"

#include "sync/CanonicalJson.h"

#include <QFile>
#include <QRandomGenerator>

using namespace dunmar;
using namespace dunmar::test;
using sync::ItemMap;

class Exchange : public SyncFixture
{
protected:
    ItemMap serverItems(Device &d, const QString &name = QStringLiteral("tasks")) { return served(d, name).items; }
    qint64 version(const QString &name = QStringLiteral("tasks")) { return storage->collection(account(), name).version; }
    QString basePath(Device &d, const QString &name = QStringLiteral("tasks"))
    {
        return sync::basePath(d.engine->folder(), name, d.cloud->account());
    }
};

TEST_F(Exchange, FirstUploadSealedThenAnotherDeviceReceives)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    ta.items = {{"A", R"({"t":"один"})"}, {"B", R"({"t":"два"})"}};
    pass(a);
    EXPECT_EQ(version(), 1);
    EXPECT_EQ(served(a).kind, sync::OpenedPayload::Kind::Sealed);
    EXPECT_EQ(served(a).version, 1);
    EXPECT_EQ(serverItems(a), ta.items);
    EXPECT_EQ(a.settings.boolValue(QStringLiteral("vaultSealed.tasks")), true);
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: tasks v1, записей 2 · зашифровано")));
    QFile base(basePath(a));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    EXPECT_EQ(base.readAll(), "{\"version\":1,\"account\":\"" + account().toUtf8() +
                                  R"(","sealedVersion":1,"items":{"A":{"t":"один"},"B":{"t":"два"}}})");

    Device &b = device();
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    pass(b);
    EXPECT_EQ(tb.items, ta.items);
    EXPECT_EQ(version(), 1); // nothing new to upload
    EXPECT_FALSE(a.engine->syncing());
    EXPECT_TRUE(b.engine->lastSync().isValid());
}

TEST_F(Exchange, EditsAndDeletionsOfTwoDevicesMeet)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}, {"B", "1"}, {"C", "1"}, {"D", "1"}};
    pass(a);
    pass(b);
    ASSERT_EQ(tb.items, ta.items);
    ta.edit("A", "2");      // edited there, deleted here: the edit stays
    tb.remove("A");
    tb.remove("B");         // deleted here, unchanged there: gone
    ta.edit("C", "3");      // edited on both: the device that merges
    tb.edit("C", "4");      // after the other's upload keeps its own
    tb.edit("E", "1");
    pass(a);
    pass(b);
    pass(a);
    EXPECT_EQ(ta.items, tb.items);
    EXPECT_EQ(ta.items, (ItemMap{{"A", "2"}, {"C", "4"}, {"D", "1"}, {"E", "1"}}));
    EXPECT_EQ(serverItems(a), ta.items);
}

TEST_F(Exchange, QuickPassesSkipUntilSomethingChanges)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    a.add(QStringLiteral("life")); // empty everywhere: an empty base at version 0
    ta.items = {{"A", "1"}};
    advancing = false;
    pass(a);
    ASSERT_FALSE(a.engine->localDirty());
    const int gets = count(QStringLiteral("syncGet")), puts = count(QStringLiteral("syncPut"));
    QFile::remove(basePath(a)); // a quick pass reads no file
    clock->advance(600'000);    // exactly 600 s after the full pass began: still quick
    pass(a);
    EXPECT_EQ(count(QStringLiteral("syncGet")), gets);
    EXPECT_EQ(count(QStringLiteral("syncPut")), puts);
    EXPECT_FALSE(QFile::exists(basePath(a)));
    clock->advance(1); // past 600 s: full
    pass(a);
    EXPECT_TRUE(QFile::exists(basePath(a)));
    EXPECT_EQ(ta.items, (ItemMap{{"A", "1"}}));
}

TEST_F(Exchange, LostCollectionDeletesNothingAndGoesUpAgain)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}, {"B", "1"}};
    pass(a);
    pass(b);
    storage->lose(account(), QStringLiteral("tasks"));
    tb.edit("C", "1");
    pass(b);
    EXPECT_EQ(tb.items, (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
    EXPECT_EQ(version(), 2);
    EXPECT_EQ(serverItems(b), tb.items);
    pass(a);
    EXPECT_EQ(ta.items, tb.items);
}

TEST_F(Exchange, RolledBackVersionDeletesNothing)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    pass(a);
    ta.edit("B", "1");
    pass(a);
    ta.edit("C", "1");
    pass(a);
    ASSERT_EQ(version(), 3);
    storage->rollBack(account(), QStringLiteral("tasks"), 1); // holds only A
    pass(a);
    // The older copy is refused: nothing of it is merged, nothing goes up over it.
    EXPECT_EQ(ta.items, (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
    EXPECT_EQ(ta.applies, 0);
    EXPECT_EQ(version(), 1);
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: tasks — копия с сервера не новее здешней (1, здесь 3), не принята")));
}

TEST_F(Exchange, UndecodableItemKeepsTheRecordHereAndTravelsOn)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}, {"B", "1"}};
    pass(a);
    pass(b);
    // A newer device writes forms this one cannot read.
    tb.items.insert("A", "\"bad-1\"");
    tb.items.insert("N", "\"bad-2\"");
    tb.changed();
    pass(b);
    pass(a);
    EXPECT_EQ(ta.items, (ItemMap{{"A", "1"}, {"B", "1"}}));
    EXPECT_TRUE(logged(QStringLiteral("запись A не читается")));
    EXPECT_TRUE(logged(QStringLiteral("запись N не читается")));
    const ItemMap onServer = serverItems(a);
    pass(a);
    clock->advance(700'000);
    pass(a); // a full pass: the kept items are exported in place, nothing spreads
    EXPECT_EQ(serverItems(a), onServer);
    EXPECT_EQ(onServer.value("A"), "\"bad-1\"");
    EXPECT_EQ(onServer.value("N"), "\"bad-2\"");
    // A change here wins over the kept item; a restart remembers the other.
    ta.edit("A", "5");
    const ItemMap items = ta.items;
    a.makeEngine();
    MemoryCollection &again = a.add(QStringLiteral("tasks"));
    again.items = items;
    pass(a);
    EXPECT_EQ(serverItems(a).value("A"), "5");
    EXPECT_EQ(serverItems(a).value("N"), "\"bad-2\"");
}

TEST_F(Exchange, StoreThatDidNotLoadReceivesAndDeletesNothing)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}, {"B", "1"}};
    pass(a);
    pass(b);
    tb.edit("C", "1");
    pass(b);
    // A restarts with its file set aside: it holds nothing.
    a.makeEngine();
    MemoryCollection &fresh = a.add(QStringLiteral("tasks"));
    fresh.whole = false;
    pass(a);
    EXPECT_EQ(serverItems(a), (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
    EXPECT_EQ(fresh.items, (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
}

TEST_F(Exchange, FailedSaveWritesNoBaseAndUploadsNothing)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    pass(a);
    pass(b);
    tb.edit("B", "1");
    pass(b);
    QFile before(basePath(a));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray baseBytes = before.readAll();
    ta.saves = false;
    ta.edit("C", "1");
    const int puts = count(QStringLiteral("syncPut"));
    pass(a);
    EXPECT_EQ(ta.applies, 1);
    EXPECT_EQ(count(QStringLiteral("syncPut")), puts);
    EXPECT_TRUE(a.engine->localDirty());
    QFile after(basePath(a));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), baseBytes);
    ta.saves = true;
    pass(a);
    EXPECT_EQ(serverItems(a), (ItemMap{{"A", "1"}, {"B", "1"}, {"C", "1"}}));
}

TEST_F(Exchange, ConflictRepeatsOnceAtOnceThenWaits)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    pass(a);
    pass(b);
    // Another device's upload lands while this one is about to put.
    int racing = 1;
    tb.onUpload = [&] {
        if (racing-- <= 0)
            return;
        storage->land(account(), QStringLiteral("tasks"), sealedNext(a, QStringLiteral("tasks"), {{"A", "1"}, {"X", "1"}}));
    };
    tb.edit("B", "1");
    pass(b);
    EXPECT_EQ(tb.items, (ItemMap{{"A", "1"}, {"B", "1"}, {"X", "1"}}));
    EXPECT_EQ(serverItems(b), tb.items);
    EXPECT_EQ(version(), 3);
    EXPECT_FALSE(b.engine->localDirty());

    // Twice in a row: the second waits for the next pass.
    racing = 2;
    tb.edit("C", "1");
    pass(b);
    EXPECT_TRUE(b.engine->localDirty());
    EXPECT_FALSE(serverItems(b).contains("C"));
    pass(b);
    EXPECT_TRUE(serverItems(b).contains("C"));
}

TEST_F(Exchange, PlainAndTamperedPayloads)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    // A plain payload on a collection never sealed, on the device that made the key: taken, sealed again.
    storage->setPayload(account(), QStringLiteral("tasks"), R"({"items":{"P":{"t":"x/y"}}})");
    pass(a);
    EXPECT_EQ(ta.items, (ItemMap{{"P", R"({"t":"x\/y"})"}}));
    EXPECT_EQ(version(), 2);
    EXPECT_EQ(served(a).kind, sync::OpenedPayload::Kind::Sealed);

    // Once sealed, a plain payload is refused; so is a box that does not open.
    for (const QByteArray &bad : {QByteArray(R"({"items":{"Q":1}})"), QByteArray("DVS1") + QByteArray(40, 'x')}) {
        SyncStorage::Collection &c = storage->collection(account(), QStringLiteral("tasks"));
        c.version = c.issued = std::max(c.version, c.issued) + 1;
        c.history.insert(c.version, QStringLiteral("bad-%1").arg(c.version));
        backend.files.insert(c.history.value(c.version), bad);
        const int applies = ta.applies;
        pass(a);
        EXPECT_EQ(ta.applies, applies);
        EXPECT_TRUE(a.engine->localDirty());
        EXPECT_EQ(ta.items.size(), 1);
    }
}

// A plain copy of a collection once sealed is refused whole: on the device
// that made the key, which has no key from the server, by the collection's
// own seal; on a device that took the key from the server, even before it
// sealed the collection itself.
TEST_F(Exchange, PlainCopyOfASealedCollectionIsRefused)
{
    Device &a = device();
    Device &b = device();
    ASSERT_FALSE(a.vault->hasRemoteKey(account()));
    ASSERT_TRUE(b.vault->hasRemoteKey(account()));
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    ta.items = {{"A", R"({"t":"своё"})"}};
    pass(a);
    ASSERT_EQ(served(a).kind, sync::OpenedPayload::Kind::Sealed);
    ASSERT_EQ(a.settings.boolValue(QStringLiteral("vaultSealed.tasks")), true);
    ASSERT_FALSE(b.settings.contains(QStringLiteral("vaultSealed.tasks")));

    // Its base gone (set aside as damaged): only the collection's seal
    // stands against the copy.
    ASSERT_TRUE(QFile::remove(basePath(a)));
    const QByteArray plain = R"({"items":{"A":{"t":"чужое"},"P":{"t":"подброшено"}}})";
    storage->land(account(), QStringLiteral("tasks"), plain);
    const ItemMap before = ta.items;
    const int applies = ta.applies;
    pass(a);
    EXPECT_EQ(ta.items, before);
    EXPECT_EQ(ta.applies, applies);
    EXPECT_TRUE(a.engine->localDirty());
    EXPECT_EQ(storage->payload(account(), QStringLiteral("tasks")), plain); // nothing went up over it

    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    pass(b);
    EXPECT_TRUE(tb.items.isEmpty());
    EXPECT_EQ(tb.applies, 0);
    EXPECT_TRUE(b.engine->localDirty());
    EXPECT_EQ(storage->payload(account(), QStringLiteral("tasks")), plain);
}

TEST_F(Exchange, ErrorsOfThePass)
{
    Device &a = device();
    a.add(QStringLiteral("tasks"));
    backend.failNext(400, 1); // the vault's question fails: its state stays
    backend.failNext(503, 3); // "syncState", with the client's retries
    pass(a);
    EXPECT_EQ(a.engine->error(), QStringLiteral("Синхронизация пока не настроена"));
    EXPECT_FALSE(a.engine->lastSync().isValid());
    backend.failNext(400, 2);
    pass(a);
    EXPECT_EQ(a.engine->error(), QString());
    // A device whose vault lacks the key.
    Device &b = device();
    b.add(QStringLiteral("tasks"));
    b.keys.remove(DataVault::keychainService, account());
    b.vault = std::make_unique<DataVault>(&b.settings, &b.keys);
    b.makeEngine();
    b.add(QStringLiteral("tasks"));
    pass(b);
    EXPECT_EQ(b.engine->error(), QStringLiteral("Нужен ключ шифрования с другого устройства"));
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: нужен ключ шифрования")));
    // Switched off: no request at all.
    a.settings.setValue(sync::SyncEngine::devicesKey, false);
    const int before = int(backend.received.size());
    pass(a);
    EXPECT_EQ(int(backend.received.size()), before);
}

TEST_F(Exchange, SchedulingOnVirtualTime)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    a.engine->changeDelayMs = 4000;
    a.engine->setup();
    const auto idle = [this] { QCoreApplication::processEvents(); };
    const auto passesAfter = [&](qint64 ms) {
        for (qint64 t = 0; t < ms; t += 100) {
            clock->advance(100);
            runUntil([&] { return !a.engine->syncing(); }, idle);
        }
        return a.engine->passes();
    };
    EXPECT_EQ(passesAfter(1900), 0);
    EXPECT_EQ(passesAfter(200), 1); // 2 s after setup
    // Ten changes a second apart: one pass, 4 s after the last.
    for (int i = 0; i < 10; ++i) {
        ta.edit(QStringLiteral("K%1").arg(i), "1");
        EXPECT_EQ(passesAfter(1000), 1);
    }
    EXPECT_EQ(passesAfter(2900), 1);
    EXPECT_EQ(passesAfter(200), 2);
    EXPECT_EQ(serverItems(a).size(), 10);
    // The 60 s timer.
    const int before = a.engine->passes();
    passesAfter(60'000);
    EXPECT_GE(a.engine->passes(), before + 1);
    // A change during an apply is the engine's own: not dirty, no pass.
    Device &b = device();
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    pass(b);
    ta.edit("Z", "1");
    pass(a);
    tb.duringApply = [&] { EXPECT_TRUE(b.engine->applying()); };
    pass(b);
    EXPECT_FALSE(b.engine->localDirty());
    EXPECT_TRUE(tb.items.contains("Z"));
}

TEST_F(Exchange, ScheduleDuringAPassRunsWhenItEnds)
{
    Device &a = device();
    a.add(QStringLiteral("tasks"));
    backend.holdNext(1); // the vault's question of the first pass waits
    a.engine->schedule(0);
    clock->advance(1);
    runUntil([&] { return backend.heldCount() == 1; }, [] {});
    ASSERT_TRUE(a.engine->syncing());
    a.engine->schedule(0);
    clock->advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.engine->passes(), 1); // not cut, not doubled
    backend.releaseHeld();
    runUntil([&] { return a.engine->passes() == 2 && !a.engine->syncing(); }, [this] { clock->advance(10); });
    EXPECT_EQ(a.engine->passes(), 2);
}

// Three devices, random edits, faults and restarts over many seeds: all
// end equal, nothing written and never deleted is lost, no duplicates.
TEST_F(Exchange, ThreeDevicesConverge)
{
    std::vector<Device *> ds{&device(), &device(), &device()};
    std::vector<MemoryCollection *> cs;
    for (Device *d : ds)
        cs.push_back(&d->add(QStringLiteral("tasks")));
    QRandomGenerator random(3001);
    QSet<QString> deleted;
    QHash<QString, QSet<QByteArray>> written;
    int steps = 0, faults = 0;
    for (int round = 0; round < 120; ++round) {
        const int who = int(random.bounded(3));
        MemoryCollection &c = *cs[who];
        const int what = int(random.bounded(10));
        if (what < 4) {
            const QString id = QStringLiteral("T%1").arg(random.bounded(12));
            if (deleted.contains(id))
                continue;
            const QByteArray v = QByteArray::number(round);
            c.edit(id, v);
            written[id].insert(v);
        } else if (what < 5 && !c.items.isEmpty()) {
            const QString id = c.items.firstKey();
            c.remove(id);
            deleted.insert(id);
        } else if (what < 6) {
            backend.failNext(500, 1);
            ++faults;
        } else if (what < 7) {
            const ItemMap items = c.items;
            ds[who]->makeEngine();
            MemoryCollection &fresh = ds[who]->add(QStringLiteral("tasks"));
            fresh.items = items;
            cs[who] = &fresh;
            continue;
        }
        pass(*ds[who]);
        ++steps;
    }
    for (int r = 0; r < 3; ++r)
        for (Device *d : ds)
            pass(*d);
    EXPECT_EQ(cs[0]->items, cs[1]->items);
    EXPECT_EQ(cs[1]->items, cs[2]->items);
    for (auto it = cs[0]->items.constBegin(); it != cs[0]->items.constEnd(); ++it)
        EXPECT_TRUE(written.value(it.key()).contains(it.value())) << it.key().toStdString();
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        if (!deleted.contains(it.key()))
            EXPECT_TRUE(cs[0]->items.contains(it.key())) << it.key().toStdString();
    }
    EXPECT_GT(steps, 60);
    EXPECT_GT(faults, 5);
}

TEST_F(Exchange, ChangeWhileTheExportIsEncodedIsMergedAgainBeforeTheApply)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    std::promise<void> open;
    ta.exportGate = std::make_shared<std::shared_future<void>>(open.get_future().share());
    bool done = false, edited = false;
    auto runner = [](Device &d, bool &flag) -> QCoro::Task<> {
        co_await d.engine->runPass();
        flag = true;
    }(a, done);
    // While the worker encodes the copy without "B", the user adds it here.
    runUntil([&] { return done; }, [&] {
        if (!edited && ta.exportBegan->load()) {
            edited = true;
            ta.edit("B", "1");
            open.set_value();
        }
        clock->advance(50);
    });
    ASSERT_TRUE(done);
    ASSERT_TRUE(edited);
    EXPECT_EQ(serverItems(a), (ItemMap{{"A", "1"}, {"B", "1"}}));
    EXPECT_EQ(ta.items, (ItemMap{{"A", "1"}, {"B", "1"}}));
    EXPECT_EQ(ta.applies, 0); // nothing came from elsewhere
}

TEST_F(Exchange, ChangeDuringAPassIsNeverDropped)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    // While the pass waits for the back end, the user edits.
    ta.onUpload = [&] {
        ta.onUpload = nullptr;
        ta.edit("B", "1");
    };
    pass(a);
    EXPECT_EQ(serverItems(a), (ItemMap{{"A", "1"}}));
    EXPECT_TRUE(a.engine->localDirty());
    pass(a);
    EXPECT_EQ(serverItems(a), (ItemMap{{"A", "1"}, {"B", "1"}}));
}

TEST_F(Exchange, ChangeWhileTheStoreSavesIsTheUsers)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    MemoryCollection &tb = b.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    pass(a);
    // The apply is done, its write still under way: the engine is not
    // applying any more, so an edit then is a local change.
    tb.holdSave = true;
    tb.duringApply = [&] {
        tb.duringApply = nullptr;
        QTimer::singleShot(0, [&] {
            EXPECT_FALSE(b.engine->applying());
            tb.edit("B", "1");
            tb.holdSave = false;
        });
    };
    pass(b);
    EXPECT_EQ(tb.applies, 1);
    EXPECT_TRUE(b.engine->localDirty());
    pass(b);
    EXPECT_EQ(serverItems(b), (ItemMap{{"A", "1"}, {"B", "1"}}));
}
