// Sealed payloads: the label bound in, what opens and what is refused, the
// sealed version in the base snapshot, and the rule a download must pass.
#include "SyncTestSupport.h"

#include "platform/crypto/Crypto.h"

#include <QFile>

using namespace dunmar;
using namespace dunmar::test;
using sync::ItemMap;
using sync::OpenedPayload;
using sync::PayloadLabel;
using Kind = sync::OpenedPayload::Kind;

class SealedPayload : public SyncFixture
{
protected:
    QByteArray seal(Device &d, const PayloadLabel &label, const QByteArray &labelled)
    {
        return sync::sealPayload(*d.vault, label, labelled).value_or(QByteArray());
    }
    QByteArray baseBytes(Device &d, const QString &name = QStringLiteral("tasks"))
    {
        QFile file(sync::basePath(d.engine->folder(), name, d.cloud->account()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(SealedPayloadBytes, LabelAndLabelledPayload)
{
    const ItemMap items{{QStringLiteral("B"), R"({"t":"2"})"}, {QStringLiteral("A"), "1"}};
    EXPECT_EQ(sync::labelBytes({QStringLiteral("acc-1"), QStringLiteral("tasks"), 3}),
              R"({"account":"acc-1","name":"tasks","version":3})");
    EXPECT_EQ(sync::labelBytes({QStringLiteral("a\"b/"), QStringLiteral("people"), 9007199254740992}),
              R"({"account":"a\"b\/","name":"people","version":9007199254740992})");
    EXPECT_EQ(sync::labelledPayload({QStringLiteral("acc-1"), QStringLiteral("tasks"), 3}, items),
              R"({"account":"acc-1","name":"tasks","version":3,"items":{"A":1,"B":{"t":"2"}}})");
    EXPECT_EQ(sync::labelledPayload({QStringLiteral("acc-1"), QStringLiteral("notes"), 1}, {}),
              R"({"account":"acc-1","name":"notes","version":1,"items":{}})");
}

TEST(SealedPayloadBytes, SnapshotKeepsTheSealedVersion)
{
    const ItemMap items{{QStringLiteral("A"), "1"}};
    EXPECT_EQ(sync::snapshotBytes(7, QStringLiteral("acc-1"), items, 4),
              R"({"version":7,"account":"acc-1","sealedVersion":4,"items":{"A":1}})");
    EXPECT_EQ(sync::snapshotBytes(7, QStringLiteral("acc-1"), items, 0),
              R"({"version":7,"account":"acc-1","sealedVersion":0,"items":{"A":1}})");
    EXPECT_EQ(sync::readSnapshot(sync::snapshotBytes(7, QStringLiteral("acc-1"), items, 4), QStringLiteral("acc-1")).sealedVersion, 4);
    const struct {
        QByteArray bytes;
        std::optional<qint64> sealed;
    } cases[] = {
        {R"({"version":7,"account":"x","items":{}})", std::nullopt}, // written before payloads were labelled
        {R"({"version":7,"account":"x","sealedVersion":0,"items":{}})", 0},
        {R"({"version":7,"account":"x","sealedVersion":9007199254740992,"items":{}})", 9007199254740992},
        {R"({"version":7,"account":"x","sealedVersion":-1,"items":{}})", std::nullopt},
        {R"({"version":7,"account":"x","sealedVersion":2.5,"items":{}})", std::nullopt},
        {R"({"version":7,"account":"x","sealedVersion":"2","items":{}})", std::nullopt},
        {R"({"version":7,"account":"x","sealedVersion":1e300,"items":{}})", std::nullopt},
    };
    for (const auto &c : cases) {
        const sync::Base base = sync::readSnapshot(c.bytes, QStringLiteral("x"));
        EXPECT_EQ(base.version, 7) << c.bytes.constData();
        EXPECT_EQ(base.sealedVersion, c.sealed) << c.bytes.constData();
    }
}

TEST(SealedPayloadBytes, DownloadMustBeAboveTheBase)
{
    const struct {
        qint64 version;
        std::optional<qint64> base;
        bool taken;
    } cases[] = {
        {3, 3, false}, // the base's own payload again
        {4, 3, true},  // the next one
        {2, 3, false}, // an older one
        {0, 0, false}, // an older payload after one was taken
        {1, 0, true},
        {0, std::nullopt, true}, // an older payload over a base that knows no sealed version: once
        {5, std::nullopt, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sync::newerThanBase(c.version, c.base), c.taken) << c.version << " over " << c.base.value_or(-1);
}

TEST_F(SealedPayload, LayoutBindsTheLabel)
{
    Device &a = device();
    const PayloadLabel label{account(), QStringLiteral("tasks"), 3};
    const QByteArray labelled = sync::labelledPayload(label, {{QStringLiteral("A"), "1"}});
    const QByteArray bytes = seal(a, label, labelled);
    // "DSP1", the version, then the vault's "DVS1", nonce, ciphertext, tag.
    EXPECT_EQ(bytes.left(4), "DSP1");
    EXPECT_EQ(bytes.mid(4, 8), QByteArray::fromHex("0000000000000003"));
    EXPECT_EQ(bytes.mid(12, 4), "DVS1");
    EXPECT_EQ(bytes.size(), 4 + 8 + 4 + 12 + labelled.size() + 16);
    EXPECT_EQ(a.vault->open(bytes.mid(12), sync::labelBytes(label)).data, labelled);
    EXPECT_EQ(a.vault->open(bytes.mid(12)).kind, DataVault::OpenResult::Kind::Unreadable);
    EXPECT_NE(seal(a, label, labelled), bytes); // a fresh nonce every time

    EXPECT_FALSE(sync::sealPayload(*a.vault, {account(), QStringLiteral("tasks"), 0}, labelled));
    EXPECT_FALSE(sync::sealPayload(*a.vault, {account(), QStringLiteral("tasks"), 9007199254740993}, labelled));
    EXPECT_TRUE(sync::sealPayload(*a.vault, {account(), QStringLiteral("tasks"), 9007199254740992}, labelled));
    DataVault keyless(&a.settings, &a.keys);
    EXPECT_FALSE(sync::sealPayload(keyless, label, labelled));
}

TEST_F(SealedPayload, OpensOnlyForItsAccountCollectionAndVersion)
{
    Device &a = device();
    const QString acc = account();
    const QString tasks = QStringLiteral("tasks");
    const ItemMap items{{QStringLiteral("A"), "1"}, {QStringLiteral("B"), R"({"t":"x\/y"})"}};
    const PayloadLabel label{acc, tasks, 3};
    const QByteArray good = seal(a, label, sync::labelledPayload(label, items));
    const auto withVersion = [&](quint64 v) {
        QByteArray out = good;
        for (int i = 0; i < 8; ++i)
            out[4 + i] = char((v >> (8 * (7 - i))) & 0xff);
        return out;
    };
    QByteArray bent = good;
    bent[bent.size() - 20] = char(bent[bent.size() - 20] ^ 1);
    MemoryKeychain otherKeys;
    const QByteArray otherKey = crypto::randomBytes(32);
    otherKeys.write(DataVault::keychainService, acc, otherKey);
    DataVault other(&a.settings, &otherKeys);
    settle(other.loadKey(acc));
    const QByteArray legacyBox = *a.vault->seal(sync::payload(items));
    // The label sealed in the old layout: without its header it opens as nothing.
    const QByteArray stripped = good.mid(12);

    const struct {
        const char *what;
        QString account;
        QString name;
        QByteArray bytes;
        Kind kind;
        qint64 version;
    } cases[] = {
        {"its own", acc, tasks, good, Kind::Sealed, 3},
        {"other account", QStringLiteral("acc-2"), tasks, good, Kind::Foreign, 0},
        {"other collection", acc, QStringLiteral("people"), good, Kind::Foreign, 0},
        {"version raised", acc, tasks, withVersion(4), Kind::Foreign, 0},
        {"version lowered", acc, tasks, withVersion(2), Kind::Foreign, 0},
        {"version 0", acc, tasks, withVersion(0), Kind::Foreign, 0},
        {"version past 2^53", acc, tasks, withVersion(9007199254740993ull), Kind::Foreign, 0},
        {"inner name differs", acc, tasks, seal(a, label, sync::labelledPayload({acc, QStringLiteral("people"), 3}, items)), Kind::Foreign, 0},
        {"inner account differs", acc, tasks, seal(a, label, sync::labelledPayload({QStringLiteral("acc-2"), tasks, 3}, items)), Kind::Foreign, 0},
        {"inner version differs", acc, tasks, seal(a, label, sync::labelledPayload({acc, tasks, 2}, items)), Kind::Foreign, 0},
        {"no items inside", acc, tasks, seal(a, label, sync::labelBytes(label)), Kind::Foreign, 0},
        {"ciphertext bent", acc, tasks, bent, Kind::Foreign, 0},
        {"another key", acc, tasks, *sync::sealPayload(other, label, sync::labelledPayload(label, items)), Kind::Foreign, 0},
        {"header cut", acc, tasks, good.left(11), Kind::Unreadable, 0},
        {"header stripped", acc, tasks, stripped, Kind::Unreadable, 0},
        {"sealed before labels", acc, tasks, legacyBox, Kind::Legacy, 0},
        {"older payload, any collection", acc, QStringLiteral("people"), legacyBox, Kind::Legacy, 0},
        {"plain", acc, tasks, sync::payload(items), Kind::Plain, 0},
        {"older box that does not open", acc, tasks, "DVS1" + QByteArray(40, 'x'), Kind::Unreadable, 0},
        {"older box without items", acc, tasks, *a.vault->seal("{}"), Kind::Unreadable, 0},
        {"plain without items", acc, tasks, R"({"version":3})", Kind::Unreadable, 0},
    };
    int opened = 0;
    for (const auto &c : cases) {
        const OpenedPayload got = sync::openPayload(*a.vault, c.account, c.name, c.bytes);
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_EQ(got.version, c.version) << c.what;
        const bool carriesItems = c.kind == Kind::Sealed || c.kind == Kind::Legacy || c.kind == Kind::Plain;
        EXPECT_EQ(got.items, carriesItems ? items : ItemMap{}) << c.what;
        opened += carriesItems ? 1 : 0;
    }
    EXPECT_EQ(opened, 4);
}

// At the boundary: a payload sealed at the base's own version is refused,
// one sealed one above is taken.
TEST_F(SealedPayload, EngineTakesOnlyAVersionAboveTheBase)
{
    Device &a = device();
    MemoryCollection &ta = a.add(QStringLiteral("tasks"));
    ta.items = {{"A", "1"}};
    pass(a);
    ASSERT_EQ(baseBytes(a), "{\"version\":1,\"account\":\"" + account().toUtf8() + R"(","sealedVersion":1,"items":{"A":1}})");
    const QByteArray before = baseBytes(a);
    const auto sealedAt = [&](qint64 version, const ItemMap &items) {
        const PayloadLabel label{account(), QStringLiteral("tasks"), version};
        return seal(a, label, sync::labelledPayload(label, items));
    };

    storage->land(account(), QStringLiteral("tasks"), sealedAt(1, {{"A", "1"}, {"Z", "1"}}));
    pass(a);
    EXPECT_EQ(ta.items, (ItemMap{{"A", "1"}}));
    EXPECT_EQ(ta.applies, 0);
    EXPECT_EQ(baseBytes(a), before);
    EXPECT_TRUE(a.engine->localDirty());
    EXPECT_TRUE(logged(QStringLiteral("синхронизация: tasks — копия с сервера не новее здешней (1, здесь 1), не принята")));

    storage->land(account(), QStringLiteral("tasks"), sealedAt(2, {{"A", "1"}, {"Z", "1"}}));
    pass(a);
    EXPECT_EQ(ta.items, (ItemMap{{"A", "1"}, {"Z", "1"}}));
    EXPECT_EQ(baseBytes(a), "{\"version\":3,\"account\":\"" + account().toUtf8() +
                                R"(","sealedVersion":2,"items":{"A":1,"Z":1}})");
    EXPECT_EQ(storage->collection(account(), QStringLiteral("tasks")).version, 3); // nothing to send back

    // The next upload is sealed one above what it was merged from.
    ta.edit("Y", "1");
    pass(a);
    EXPECT_EQ(served(a).kind, Kind::Sealed);
    EXPECT_EQ(served(a).version, 3);
    EXPECT_EQ(served(a).items, (ItemMap{{"A", "1"}, {"Y", "1"}, {"Z", "1"}}));
}

// What this build writes, every device of the account reads: another device
// takes it whole, sealed version and all.
TEST_F(SealedPayload, AnotherDeviceOpensWhatThisOneWrote)
{
    Device &a = device();
    Device &b = device();
    MemoryCollection &pa = a.add(QStringLiteral("people"));
    MemoryCollection &pb = b.add(QStringLiteral("people"));
    pa.items = {{"P1", "1"}, {"P2", "1"}};
    pass(a);
    pass(b);
    EXPECT_EQ(pb.items, pa.items);
    EXPECT_EQ(baseBytes(b, QStringLiteral("people")), "{\"version\":1,\"account\":\"" + account().toUtf8() +
                                                          R"(","sealedVersion":1,"items":{"P1":1,"P2":1}})");
    pb.remove("P1");
    pass(b);
    pass(a);
    EXPECT_EQ(pa.items, (ItemMap{{"P2", "1"}}));
    EXPECT_EQ(served(a, QStringLiteral("people")).version, 2);
    EXPECT_FALSE(logged(QStringLiteral("не принята")));
}
