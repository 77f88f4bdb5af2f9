// The keychain is opened only when a feature needs it: a fresh desktop's
// keyring asks for a password the first time it is opened.
#include "model/AppModel.h"

#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// Counts every call and keeps the items in memory.
class CountingKeychain final : public Keychain
{
public:
    Status read(const QString &service, const QString &account, QByteArray *value) override
    {
        ++reads;
        return items.read(service, account, value);
    }
    Status write(const QString &service, const QString &account, const QByteArray &value) override
    {
        ++writes;
        return items.write(service, account, value);
    }
    Status remove(const QString &service, const QString &account) override { return items.remove(service, account); }
    int reads = 0;
    int writes = 0;
    MemoryKeychain items;
};

class KeychainAtStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<CountingKeychain>();
        keychain = owned.get();
        Keychain::setShared(std::move(owned));
        standard.setValue("onboarded", true);
    }
    void TearDown() override { Keychain::setShared(std::make_unique<MemoryKeychain>()); }
    template<typename T>
    void settle(QCoro::Task<T> task)
    {
        bool done = false;
        QCoro::connect(std::move(task), &standard, [&] { done = true; });
        for (int i = 0; i < 100 && !done; ++i)
            clock->advance(100);
        ASSERT_TRUE(done);
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    CountingKeychain *keychain = nullptr;
};

} // namespace

TEST_F(KeychainAtStartTest, ConstructionAndAnUnconfiguredBackEndNeverOpenTheKeychain)
{
    AppModel model(&standard, &group);
    EXPECT_EQ(keychain->reads + keychain->writes, 0);

    // No root URL: the account work sends nothing and needs no key.
    ASSERT_FALSE(model.cloud()->isConfigured());
    settle(model.ensureCloudAccount());
    settle(model.refreshCloudAccount());
    settle(model.cloud()->registerDevice());
    EXPECT_EQ(keychain->reads + keychain->writes, 0);
}

TEST_F(KeychainAtStartTest, TheDeviceKeyIsReadOnceOnFirstNeed)
{
    AppModel model(&standard, &group);
    const QByteArray key = model.cloud()->publicKey();
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(keychain->reads, 2); // the device key, and the account token that says no account is stored
    EXPECT_EQ(keychain->writes, 1); // the new key is stored
    EXPECT_EQ(model.cloud()->publicKey(), key);
    EXPECT_FALSE(model.cloud()->keyLocked());
    EXPECT_FALSE(model.cloud()->accountToken());
    EXPECT_EQ(keychain->reads, 2);
}

TEST_F(KeychainAtStartTest, TheOwnModelsKeyIsLookedUpWhenAsked)
{
    AppModel model(&standard, &group);
    EXPECT_FALSE(model.own()->hasKey());
    EXPECT_EQ(keychain->reads, 1);
}
