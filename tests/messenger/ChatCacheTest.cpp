#include "ChatPeople.h"

#include "messenger/ChatCache.h"
#include "messenger/ChatCacheRecords.h"
#include "messenger/ChatRoomsSnapshot.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>

namespace dunmar::test {
namespace {

using Messages = QList<cloud::ChatMessage>;

cloud::ChatMessage message(int n, const QString &ref = {})
{
    cloud::ChatMessage m;
    m.id = QString::number(n);
    m.at = QDateTime(QDate(2026, 12, 10), QTime(8, 0), QTimeZone::utc()).addSecs(n);
    m.sender = "bob";
    m.text = QStringLiteral("сообщение %1").arg(n);
    m.ref = ref;
    return m;
}

Messages numbered(int from, int to)
{
    Messages out;
    for (int n = from; n <= to; ++n)
        out << message(n);
    return out;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps every worker of the global pool busy until released, so that work
// handed to the pool meanwhile waits in its queue.
class PoolHold
{
public:
    PoolHold() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([gates = m_gates] {
                gates->started.release();
                gates->open.acquire();
            });
        m_gates->started.acquire(m_count);
    }
    ~PoolHold() { release(); }
    void release()
    {
        m_gates->open.release(m_count - m_released);
        m_released = m_count;
    }

private:
    struct Gates {
        QSemaphore started, open;
    };
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>(); // outlives the workers' last touch
    int m_count, m_released = 0;
};

class ChatCacheTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        a = person("a", '\x0a');
        cache.setCloud(a->cloud.get());
        cache.setVault(&a->vault);
    }
    QString fileOf(const QString &item) { return ChatCache::folder() + "/" + ChatCache::fileName(a->account(), item); }
    bool written(const QString &item)
    {
        return waitUntil([&] { return QFileInfo::exists(fileOf(item)); });
    }
    std::unique_ptr<ChatPerson> a;
    ChatCache cache;
};

TEST(ChatCacheNames, TheNameIsTheHashOfAccountAndItem)
{
    EXPECT_EQ(ChatCache::fileName("acct-1", "rooms"), "0206a5027d5219dc6dc8701821bee8c1.bin");
    EXPECT_EQ(ChatCache::fileName("acct-1", "room|r1"), "293dc4b38b2a7e7b0e711621ad1b35f5.bin");
    EXPECT_EQ(ChatCache::fileName("acct-2", "room|r1"), "45c58e1303ed244cd40b1a67b69f0078.bin");
}

TEST_F(ChatCacheTest, SavesKeepTheLastSixtyThatAreNotDeleted)
{
    const struct {
        const char *what;
        Messages given, kept;
    } cases[] = {
        {"61 keep 2 to 61", numbered(1, 61), numbered(2, 61)},
        {"60 keep all", numbered(1, 60), numbered(1, 60)},
        {"deleted ones go", Messages{message(1), message(2, "deleted"), message(3)}, Messages{message(1), message(3)}},
        {"all deleted: an empty list", Messages{message(1, "deleted")}, Messages{}},
    };
    int room = 0;
    for (const auto &c : cases) {
        const QString id = QString::number(++room);
        cache.saveCachedMessages(id, c.given);
        EXPECT_EQ(cache.peekCachedMessages(id), c.kept) << c.what;
    }
    EXPECT_FALSE(cache.peekCachedMessages("never"));
    clock->advance(ChatCache::saveDelayMs);
    ASSERT_TRUE(written("room|4"));
    cache.forgetMemory();
    EXPECT_EQ(settle(cache.loadCachedMessages("4")), Messages{}) << "the empty list was written";
}

TEST_F(ChatCacheTest, TheDisplayMarksComeBackFromTheFile)
{
    Messages given{message(1), message(2), message(3)};
    given[1].sealed = true;
    given[2].sealed = true;
    given[2].unverified = true;
    cache.saveCachedMessages("marks", given);
    clock->advance(ChatCache::saveDelayMs);
    ASSERT_TRUE(written("room|marks"));
    cache.forgetMemory();
    EXPECT_EQ(settle(cache.loadCachedMessages("marks")), given);
}

TEST_F(ChatCacheTest, ABurstOfSavesWritesOnceASecondAfterTheLast)
{
    cache.saveCachedMessages("r", numbered(1, 1));
    clock->advance(300);
    cache.saveCachedMessages("r", numbered(1, 2));
    clock->advance(300);
    cache.saveCachedMessages("r", numbered(1, 3));
    EXPECT_EQ(settle(cache.loadCachedMessages("r")), numbered(1, 3)) << "from memory before any write";
    clock->advance(ChatCache::saveDelayMs - 1);
    EXPECT_FALSE(QFileInfo::exists(fileOf("room|r")));
    clock->advance(1);
    ASSERT_TRUE(written("room|r"));
    ASSERT_TRUE(waitUntil([&] { return bytesOf(fileOf("room|r")).size() > 28; }));
    const QByteArray first = bytesOf(fileOf("room|r"));
    EXPECT_FALSE(first.contains("сообщение"));

    cache.saveCachedMessages("r", numbered(1, 3)); // the same list: nothing is written
    clock->advance(ChatCache::saveDelayMs);
    cache.saveCachedMessages("other", numbered(1, 1));
    clock->advance(ChatCache::saveDelayMs);
    ASSERT_TRUE(written("room|other"));
    EXPECT_EQ(bytesOf(fileOf("room|r")), first);

    cache.forgetMemory();
    EXPECT_EQ(settle(cache.loadCachedMessages("r")), numbered(1, 3));
}

TEST_F(ChatCacheTest, AQuitWritesTheSavesStillWaitingOutTheirDelay)
{
    cache.saveCachedMessages("r", numbered(1, 2));
    cache.saveCachedMessages("s", numbered(1, 1));
    cache.saveCachedMessages("s", numbered(1, 3)); // takes the place of the one before
    clock->advance(ChatCache::saveDelayMs - 1);
    ASSERT_FALSE(QFileInfo::exists(fileOf("room|r")));
    cache.flushPendingSaves();
    EXPECT_TRUE(QFileInfo::exists(fileOf("room|r"))) << "written before the flush returns";
    EXPECT_TRUE(QFileInfo::exists(fileOf("room|s")));
    QFile::remove(fileOf("room|r"));
    clock->advance(1);
    EXPECT_FALSE(QFileInfo::exists(fileOf("room|r"))) << "the delayed write no longer runs";
    cache.forgetMemory();
    EXPECT_EQ(settle(cache.loadCachedMessages("s")), numbered(1, 3));
}

TEST_F(ChatCacheTest, ALoadOvertakenByANewRunGivesNothingButItsJoinerGetsTheRead)
{
    cache.saveCachedMessages("r", numbered(1, 5));
    clock->advance(ChatCache::saveDelayMs);
    ASSERT_TRUE(written("room|r"));
    cache.forgetMemory();

    PoolHold hold; // the read waits until the new run began
    std::optional<Messages> starter, joiner;
    bool starterDone = false, joinerDone = false;
    QCoro::connect(cache.loadCachedMessages("r"), &cache, [&](const std::optional<Messages> &m) {
        starter = m;
        starterDone = true;
    });
    QCoro::connect(cache.loadCachedMessages("r"), &cache, [&](const std::optional<Messages> &m) {
        joiner = m;
        joinerDone = true;
    });
    cache.forgetMemory(); // raises the generation while the file is read
    hold.release();
    ASSERT_TRUE(waitUntil([&] { return starterDone && joinerDone; }));
    EXPECT_FALSE(starter);
    EXPECT_EQ(joiner, numbered(1, 5));
    EXPECT_FALSE(cache.peekCachedMessages("r"));
}

TEST_F(ChatCacheTest, TheWipeDropsPendingSavesTheSnapshotAndTheFolder)
{
    cache.saveCachedMessages("r", numbered(1, 2));
    clock->advance(ChatCache::saveDelayMs);
    ASSERT_TRUE(written("room|r"));
    cache.saveCachedMessages("s", numbered(1, 2));
    ChatRoomsSnapshot::shared()->set(cloud::ChatRoomList{{}, {}, "me"});
    cache.clearChatCache();
    EXPECT_FALSE(QFileInfo::exists(ChatCache::folder()));
    EXPECT_FALSE(chatRoomsSnapshot());
    EXPECT_FALSE(cache.peekCachedMessages("r"));
    clock->advance(ChatCache::saveDelayMs);
    EXPECT_FALSE(QFileInfo::exists(ChatCache::folder())) << "the pending save was dropped";

    cache.saveCachedMessages("t", numbered(1, 1));
    clock->advance(ChatCache::saveDelayMs);
    EXPECT_TRUE(written("room|t")) << "the next save makes the folder again";
}

TEST_F(ChatCacheTest, TheRoomListRoundTripsAndAnotherKeyReadsNothing)
{
    cloud::ChatRoom full;
    full.id = "r1";
    full.title = "Борис";
    full.kind = "direct";
    full.lastText = "e2c1:x";
    full.lastAt = QDateTime(QDate(2026, 12, 9), QTime(10, 30, 15, 250), QTimeZone::utc());
    full.lastSender = "bob";
    full.account = "bob";
    full.group = "g";
    full.members = QStringList{"me", "bob"};
    full.owner = "me";
    full.lastRef = "re:5";
    cloud::ChatRoom bare;
    bare.id = "r2";
    bare.title = "Команда";
    const cloud::ChatRoomList list{{full, bare}, {{"bob", "Борис"}}, a->account()};
    cache.saveCachedRooms(list);
    ASSERT_TRUE(written("rooms"));
    ASSERT_TRUE(waitUntil([&] { return bytesOf(fileOf("rooms")).size() > 28; }));
    EXPECT_EQ(settle(cache.loadCachedRooms()), list);

    MemoryKeychain otherKeys;
    otherKeys.write(DataVault::keychainService, a->account(), QByteArray(32, '\x7f'));
    DataVault earlier(&a->settings, &otherKeys);
    cache.setVault(&earlier);
    EXPECT_FALSE(settle(cache.loadCachedRooms()));
}

TEST_F(ChatCacheTest, WithoutAnAccountOnlyTheMemoryCopyChanges)
{
    cache.setCloud(nullptr);
    cache.saveCachedMessages("r", numbered(1, 2));
    EXPECT_EQ(cache.peekCachedMessages("r"), numbered(1, 2));
    clock->advance(ChatCache::saveDelayMs);
    EXPECT_FALSE(QFileInfo::exists(ChatCache::folder()));
    EXPECT_FALSE(settle(cache.loadItem("guard|r")));
}

TEST(ChatCacheRecords, StrictReading)
{
    const QByteArray good = R"([{"id":"1","at":100.5,"sender":"b","text":"t","ref":"","reactions":{"b":"👍"}}])";
    const auto messages = chatcache::decodeMessages(good);
    ASSERT_TRUE(messages);
    EXPECT_EQ(messages->value(0).at, QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), QTimeZone::utc()));
    EXPECT_FALSE(messages->value(0).attach);
    EXPECT_FALSE(messages->value(0).reply);
    const struct {
        const char *what;
        QByteArray json;
        bool reads;
    } messageCases[] = {
        {"no reactions", R"([{"id":"1","at":1,"sender":"b","text":"t","ref":""}])", false},
        {"a number id", R"([{"id":1,"at":1,"sender":"b","text":"t","ref":"","reactions":{}}])", false},
        {"a text date", R"([{"id":"1","at":"1","sender":"b","text":"t","ref":"","reactions":{}}])", false},
        {"null reply", R"([{"id":"1","at":1,"sender":"b","text":"t","ref":"","reactions":{},"reply":null}])", true},
        {"attach without height", R"([{"id":"1","at":1,"sender":"b","text":"t","ref":"","reactions":{},"attach":{"kind":"f","key":"k","name":"n","duration":0,"size":1,"width":1}}])", false},
        {"not an array", R"({"id":"1"})", false},
    };
    for (const auto &c : messageCases)
        EXPECT_EQ(bool(chatcache::decodeMessages(c.json)), c.reads) << c.what;
    EXPECT_FALSE(chatcache::decodeRooms(R"({"rooms":[],"names":{}})")) << "no me";
    EXPECT_TRUE(chatcache::decodeRooms(R"({"rooms":[{"id":"r","title":"t","kind":"team"}],"names":{},"me":"m"})"));
    EXPECT_FALSE(chatcache::decodeRooms(R"({"rooms":[{"id":"r","title":"t"}],"names":{},"me":"m"})")) << "no kind";
}

} // namespace
} // namespace dunmar::test
