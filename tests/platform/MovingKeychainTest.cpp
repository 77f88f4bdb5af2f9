// File items of a session without a secret store moving into the store.
#include "platform/MovingKeychain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;
using Status = Keychain::Status;

void expectKeychainRoundTrips(Keychain &keychain);

namespace {

const QString service = QStringLiteral("ru.talvek.dunmar");
const QString account = QStringLiteral("dunmar-device-key");

// A store that says yes to every write and keeps nothing.
class ForgetfulKeychain final : public Keychain
{
public:
    Status read(const QString &, const QString &, QByteArray *) override { return Status::NotFound; }
    Status write(const QString &, const QString &, const QByteArray &) override { return Status::Ok; }
    Status remove(const QString &, const QString &) override { return Status::NotFound; }
};

class Moving : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A moving keychain over `store` (owned by the caller) and the files.
    std::unique_ptr<MovingKeychain> over(Keychain &store)
    {
        struct Borrowed final : Keychain {
            explicit Borrowed(Keychain &k) : inner(k) {}
            Status read(const QString &s, const QString &a, QByteArray *v) override { return inner.read(s, a, v); }
            Status write(const QString &s, const QString &a, const QByteArray &v) override { return inner.write(s, a, v); }
            Status remove(const QString &s, const QString &a) override { return inner.remove(s, a); }
            Keychain &inner;
        };
        return std::make_unique<MovingKeychain>(std::make_unique<Borrowed>(store), std::make_unique<FileKeychain>(folder()));
    }
    QString folder() const { return QDir(dir.path()).filePath("keychain"); }
    bool fileThere(const QString &name) const { return QFile::exists(files.itemPath(service, name)); }

    QTemporaryDir dir;
    FileKeychain files{QDir(dir.path()).filePath("keychain")};
};

TEST_F(Moving, SharesTheBehaviourOfEveryKeychain)
{
    MemoryKeychain store;
    expectKeychainRoundTrips(*over(store));
}

TEST_F(Moving, AFileItemMovesIntoTheStoreOnItsFirstRead)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> inStore; // what the store held before
    };
    const Case cases[] = {
        {"only in a file", std::nullopt},
        {"the file is newer than the store", QByteArray("old")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeychain store;
        if (c.inStore)
            store.write(service, account, *c.inStore);
        ASSERT_EQ(files.write(service, account, "from-file"), Status::Ok);
        auto keychain = over(store);

        QByteArray value;
        EXPECT_EQ(keychain->read(service, account, &value), Status::Ok);
        EXPECT_EQ(value, "from-file");
        EXPECT_EQ(store.value(service, account), QByteArray("from-file"));
        EXPECT_FALSE(fileThere(account)) << "the file goes once the store holds the item";
        EXPECT_EQ(keychain->read(service, account, &value), Status::Ok);
        EXPECT_EQ(value, "from-file");
    }
}

TEST_F(Moving, AMoveThatFailsLeavesTheFileAndGivesItsValue)
{
    MemoryKeychain refusing;
    refusing.failing = true;
    ForgetfulKeychain forgetful; // the read back finds nothing
    for (Keychain *store : {static_cast<Keychain *>(&refusing), static_cast<Keychain *>(&forgetful)}) {
        ASSERT_EQ(files.write(service, account, "from-file"), Status::Ok);
        auto keychain = over(*store);
        QByteArray value;
        EXPECT_EQ(keychain->read(service, account, &value), Status::Ok);
        EXPECT_EQ(value, "from-file");
        EXPECT_TRUE(fileThere(account));
        QByteArray inFile;
        EXPECT_EQ(files.read(service, account, &inFile), Status::Ok);
        EXPECT_EQ(inFile, "from-file");
    }
}

TEST_F(Moving, AnUnreadableFileIsAFailureNotTheStoresOlderValue)
{
    MemoryKeychain store;
    store.write(service, account, "old");
    ASSERT_TRUE(QDir().mkpath(files.itemPath(service, account))); // a folder where the file is
    QByteArray value = "untouched";
    EXPECT_EQ(over(store)->read(service, account, &value), Status::Failed);
    EXPECT_EQ(value, "untouched");
}

TEST_F(Moving, WritesAndRemovalsDropTheFile)
{
    MemoryKeychain store;
    auto keychain = over(store);
    ASSERT_EQ(files.write(service, "written", "stale"), Status::Ok);
    ASSERT_EQ(files.write(service, "removed", "stale"), Status::Ok);

    EXPECT_EQ(keychain->write(service, "written", "new"), Status::Ok);
    EXPECT_FALSE(fileThere("written"));
    EXPECT_EQ(store.value(service, "written"), QByteArray("new"));

    EXPECT_EQ(keychain->remove(service, "removed"), Status::Ok) << "only the file held it";
    EXPECT_FALSE(fileThere("removed"));
    EXPECT_EQ(keychain->read(service, "removed", nullptr), Status::NotFound);

    // A store that refuses the write leaves the file as it was.
    store.failing = true;
    ASSERT_EQ(files.write(service, "refused", "kept"), Status::Ok);
    EXPECT_EQ(keychain->write(service, "refused", "new"), Status::Failed);
    EXPECT_TRUE(fileThere("refused"));
}

} // namespace
