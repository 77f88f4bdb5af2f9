// The voice-digest records: the memory map, the sealed files named by the
// hash of the id, the strict JSON, the purges and the account wipe.
#include "chatmedia/ChatMediaFiles.h"
#include "chatmedia/VoiceDigest.h"
#include "people/AccountWipe.h"
#include "platform/Paths.h"
#include "platform/crypto/Crypto.h"
#include "messenger/SealedFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTimeZone>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <qcorotask.h>
#include <qcorotimer.h>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using namespace dunmar::test;

namespace {

const QByteArray testKey(32, '\x5a');

VoiceDigestResult transcriptOnly(const QString &text)
{
    return VoiceDigestResult{text, std::nullopt, {}, false};
}

VoiceDigestResult digested()
{
    TaskItem task(QUuid(QStringLiteral("{6f1c1d2e-0a4b-4c5d-9e8f-112233445566}")));
    task.title = QStringLiteral("Позвонить в банк");
    task.sourceLabel = QStringLiteral("Голосовое из переписки");
    task.source = TaskItem::Source::Voice;
    task.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    return VoiceDigestResult{QStringLiteral("Напомни завтра позвонить в банк"), QStringLiteral("Звонок в банк"), {task}, true};
}

class VoiceDigestStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.setKeySource(keys());
    }
    // The key as it stands at each call (a copy: what a coroutine returns is moved).
    VoiceDigest::KeySource keys()
    {
        return [this]() -> QCoro::Task<std::optional<QByteArray>> {
            std::optional<QByteArray> now = key;
            co_return now;
        };
    }
    QString fileOf(const QString &id) const { return QDir(VoiceDigest::folder()).filePath(VoiceDigest::fileName(id)); }
    bool written(const QString &id) const
    {
        return waitFor([&] { return QFileInfo::exists(fileOf(id)); });
    }
    std::optional<VoiceDigestResult> load(VoiceDigest &from, const QString &id) { return QCoro::waitFor(from.load(id)); }
    // A store of a new run: empty memory, the same key.
    std::unique_ptr<VoiceDigest> restarted()
    {
        auto next = std::make_unique<VoiceDigest>();
        next->setKeySource(keys());
        return next;
    }

    ScopedHome home;
    std::optional<QByteArray> key = testKey;
    VoiceDigest store;
};

// A key that comes only once the gate opens. A free coroutine: its frame
// holds its own copies, whatever becomes of the hook that started it.
QCoro::Task<std::optional<QByteArray>> keyOnceOpen(std::shared_ptr<bool> gate, std::shared_ptr<bool> given,
                                                   std::optional<QByteArray> key)
{
    while (!*gate)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    *given = true;
    co_return key;
}

} // namespace

TEST(VoiceDigestNames, TheNameIsTheHashOfTheId)
{
    // SHA-256 of the ids' UTF-8, worked out with sha256sum.
    const struct {
        const char *id, *name;
    } cases[] = {
        {"a/b", "c14cddc033f64b9dea80ea675cf280a015e672516090a5626781153dc68fea11.json"},
        {"a_b", "648fa9b31bc7ff7eb914e7a7180f07e0df0f8467839b1af8902da1d0bead03a2.json"},
        {"../x", "d6b96a97d147daaae49eb87a5ca7bfbc280e79551016df8aa5edc5920d21c274.json"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceDigest::fileName(QString::fromUtf8(c.id)), QString::fromLatin1(c.name)) << c.id;
}

TEST(VoiceDigestJson, TheKeysInTheirOrderAndOnlyWhenPresent)
{
    EXPECT_EQ(transcriptOnly(QStringLiteral("да")).toBytes(), QByteArray(R"({"text":"да","tasks":[],"digested":false})"));
    EXPECT_EQ((VoiceDigestResult{QStringLiteral("т"), std::nullopt, {}, std::nullopt}).toBytes(),
              QByteArray(R"({"text":"т","tasks":[]})"));
    const VoiceDigestResult full = digested();
    const QByteArray bytes = full.toBytes();
    EXPECT_TRUE(bytes.startsWith(R"({"text":"Напомни завтра позвонить в банк","summary":"Звонок в банк","tasks":[{)"));
    EXPECT_TRUE(bytes.endsWith(R"(}],"digested":true})"));
    EXPECT_EQ(VoiceDigestResult::fromBytes(bytes), full);
}

TEST(VoiceDigestJson, WhatReads)
{
    const struct {
        const char *json;
        bool reads;
    } cases[] = {
        {R"({"text":"а","tasks":[]})", true},
        {R"({"tasks":[],"text":"а","extra":1})", true},             // any order, another key ignored
        {R"({"text":"а","tasks":[],"summary":null})", true},        // null as absent
        {R"({"text":"а","tasks":[],"summary":"с","digested":true})", true},
        {R"({"text":"а"})", false},                                 // no tasks
        {R"({"tasks":[]})", false},                                 // no text
        {R"({"text":1,"tasks":[]})", false},
        {R"({"text":"а","tasks":{}})", false},
        {R"({"text":"а","tasks":[1]})", false},
        {R"({"text":"а","tasks":[{}]})", false},                    // a task that is not one
        {R"({"text":"а","tasks":[],"summary":5})", false},
        {R"({"text":"а","tasks":[],"digested":"yes"})", false},
        {R"(["text"])", false},
        {R"({"text":"а","tasks":[])", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceDigestResult::fromBytes(QByteArray(c.json)).has_value(), c.reads) << c.json;
    // A summary or a task makes a record without the flag a digest.
    EXPECT_TRUE(VoiceDigestResult::fromBytes(R"({"text":"а","tasks":[],"summary":"с"})")->isDigested());
    EXPECT_FALSE(VoiceDigestResult::fromBytes(R"({"text":"а","tasks":[]})")->isDigested());
    EXPECT_FALSE(VoiceDigestResult::fromBytes(R"({"text":"а","tasks":[],"summary":"с","digested":false})")->isDigested());
}

TEST_F(VoiceDigestStore, ARecordComesBackAfterARestartSealed)
{
    store.save(QStringLiteral("chat/r1/voice.m4a"), digested());
    ASSERT_TRUE(written(QStringLiteral("chat/r1/voice.m4a")));
    const QString path = fileOf(QStringLiteral("chat/r1/voice.m4a"));
    EXPECT_EQ(fileMode(path), 0600);
    const QByteArray onDisk = readFile(path);
    for (const char *word : {"Напомни", "банк", "Звонок", "text", "Голосовое"})
        EXPECT_FALSE(onDisk.contains(QByteArray(word))) << word;
    EXPECT_EQ(readSealedFile(path, testKey), digested().toBytes());

    auto next = restarted();
    EXPECT_EQ(load(*next, QStringLiteral("chat/r1/voice.m4a")), digested());
    EXPECT_EQ(load(*next, QStringLiteral("chat/r1/other.m4a")), std::nullopt);
}

TEST_F(VoiceDigestStore, KeysThatOnceSharedAFileStayApart)
{
    store.save(QStringLiteral("a/b"), transcriptOnly(QStringLiteral("первое")));
    store.save(QStringLiteral("a_b"), transcriptOnly(QStringLiteral("второе")));
    ASSERT_TRUE(written(QStringLiteral("a/b")));
    ASSERT_TRUE(written(QStringLiteral("a_b")));
    auto next = restarted();
    EXPECT_EQ(load(*next, QStringLiteral("a/b"))->text, QStringLiteral("первое"));
    EXPECT_EQ(load(*next, QStringLiteral("a_b"))->text, QStringLiteral("второе"));
    EXPECT_EQ(QDir(VoiceDigest::folder()).entryList(QDir::Files).size(), 2);
}

TEST_F(VoiceDigestStore, MemoryFirstAndTheLaterSaveWins)
{
    store.save(QStringLiteral("k"), transcriptOnly(QStringLiteral("слова")));
    store.save(QStringLiteral("k"), digested());
    // In memory at once, before any file.
    EXPECT_EQ(load(store, QStringLiteral("k")), digested());
    ASSERT_TRUE(written(QStringLiteral("k")));
    ASSERT_TRUE(waitFor([&] { return readSealedFile(fileOf(QStringLiteral("k")), testKey) == digested().toBytes(); }));
    // The memory answers even when the file went.
    QFile::remove(fileOf(QStringLiteral("k")));
    EXPECT_EQ(load(store, QStringLiteral("k")), digested());
}

TEST_F(VoiceDigestStore, ADamagedRecordIsRemovedAndGivesNone)
{
    const QString id = QStringLiteral("chat/r1/bad.m4a");
    const QString path = fileOf(id);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"plain JSON", digested().toBytes()},
        {"short", QByteArray("xyz")},
        {"sealed with another key", crypto::gcm::seal(QByteArray(32, '\x01'), digested().toBytes()).value()},
        {"sealed, not a record", crypto::gcm::seal(testKey, R"({"text":"а"})").value()},
    };
    for (const auto &c : cases) {
        Paths::ensureDir(VoiceDigest::folder());
        writeFile(path, c.bytes);
        auto next = restarted();
        EXPECT_EQ(load(*next, id), std::nullopt) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
    }
}

TEST_F(VoiceDigestStore, WithoutAKeyOnlyMemory)
{
    key.reset();
    store.save(QStringLiteral("k"), digested());
    EXPECT_EQ(load(store, QStringLiteral("k")), digested());
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(VoiceDigest::folder()) && !QDir(VoiceDigest::folder()).isEmpty());
    EXPECT_EQ(load(*restarted(), QStringLiteral("k")), std::nullopt);
}

TEST_F(VoiceDigestStore, ThePurgeForgetsTheMemoryAndTheFiles)
{
    VoiceDigest &shared = *VoiceDigest::shared();
    shared.setKeySource(keys());
    shared.save(QStringLiteral("k"), digested());
    ASSERT_TRUE(written(QStringLiteral("k")));
    // A fresh record: the sweep keeps it, the purge does not.
    ASSERT_EQ(sweepChatMediaFiles().result(), 0);
    ASSERT_TRUE(QFileInfo::exists(fileOf(QStringLiteral("k"))));
    QFuture<int> purging = purgeChatMediaFiles();
    EXPECT_EQ(load(shared, QStringLiteral("k")), std::nullopt) << "the memory went with the purge";
    purging.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(fileOf(QStringLiteral("k"))));
    shared.setKeySource({});
}

TEST_F(VoiceDigestStore, AFileThePurgeHasNotReachedYetIsNotRead)
{
    store.save(QStringLiteral("k"), digested());
    ASSERT_TRUE(written(QStringLiteral("k")));
    QThread::msleep(5);
    store.purge(); // the files' sweep still to come
    EXPECT_EQ(load(store, QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(fileOf(QStringLiteral("k"))));
    // What is saved after the purge is read again.
    store.save(QStringLiteral("k"), transcriptOnly(QStringLiteral("снова")));
    ASSERT_TRUE(written(QStringLiteral("k")));
    EXPECT_EQ(load(*restarted(), QStringLiteral("k"))->text, QStringLiteral("снова"));
}

TEST_F(VoiceDigestStore, AWriteBegunBeforeThePurgeDoesNotLandAfterIt)
{
    // The key arrives only after the purge: the write it was for is dropped.
    auto gate = std::make_shared<bool>(false);
    auto given = std::make_shared<bool>(false);
    store.setKeySource([gate, given, key = key] { return keyOnceOpen(gate, given, key); });
    store.save(QStringLiteral("k"), digested());
    store.purge();
    *gate = true;
    EXPECT_EQ(load(store, QStringLiteral("k")), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return *given; })); // the dropped write has had its key
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(fileOf(QStringLiteral("k"))));
}

TEST_F(VoiceDigestStore, TheAccountWipeEmptiesTheFolderAndTheMemory)
{
    VoiceDigest &shared = *VoiceDigest::shared();
    shared.setKeySource(keys());
    shared.save(QStringLiteral("chat/r/voice.m4a"), digested());
    ASSERT_TRUE(written(QStringLiteral("chat/r/voice.m4a")));
    AccountWipe wipe;
    wipe.cacheDir = Paths::cacheDir();
    wipe.supportDir = Paths::supportDir();
    EXPECT_EQ(wipe.run(std::nullopt, false), QStringList());
    EXPECT_FALSE(QFileInfo::exists(VoiceDigest::folder()));
    EXPECT_EQ(load(shared, QStringLiteral("chat/r/voice.m4a")), std::nullopt);
    shared.setKeySource({});
}

// Seeded damaged records, sealed and plain: none opens into a record that
// was not written, every one is removed, and a whole record still reads.
TEST_F(VoiceDigestStore, RandomRecordBytes)
{
    QRandomGenerator random(47);
    const QByteArray whole = digested().toBytes();
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray plain = whole;
        const int flips = 1 + int(random.bounded(6));
        for (int f = 0; f < flips; ++f) {
            const int at = int(random.bounded(plain.size()));
            plain[at] = char(random.bounded(256));
        }
        if (random.bounded(4) == 0)
            plain.truncate(int(random.bounded(plain.size())));
        const bool sealed = random.bounded(2) == 0;
        QByteArray bytes = sealed ? crypto::gcm::seal(testKey, plain).value() : plain;
        if (sealed && random.bounded(3) == 0)
            bytes[int(random.bounded(bytes.size()))] ^= char(1 + random.bounded(255)); // the box damaged
        const QString id = QStringLiteral("r%1").arg(round);
        Paths::ensureDir(VoiceDigest::folder());
        writeFile(fileOf(id), bytes);
        auto next = restarted();
        const auto got = load(*next, id);
        const auto expected = sealed && crypto::gcm::open(testKey, bytes) ? VoiceDigestResult::fromBytes(plain) : std::nullopt;
        EXPECT_EQ(got, expected) << round;
        EXPECT_EQ(QFileInfo::exists(fileOf(id)), got.has_value()) << round;
        ++checked;
    }
    EXPECT_EQ(checked, 300);
}
