// Runs against a real Secret Service: an unlocked gnome-keyring-daemon on the
// test's own session bus, its keyrings in a private folder.
#include "platform/FileKeychain.h"
#include "platform/Paths.h"
#include "platform/SystemKeychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;
using Status = Keychain::Status;

void expectKeychainRoundTrips(Keychain &keychain);

namespace {

// One daemon for the suite: libsecret keeps its link to the service for the
// life of the process.
class SecretService : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        daemon = new QProcess;
        startDaemon(*home, *daemon);
    }
    static void TearDownTestSuite()
    {
        daemon->terminate();
        if (!daemon->waitForFinished(5000))
            daemon->kill();
        delete daemon;
        delete home;
    }
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets").value())
            GTEST_FAIL() << "gnome-keyring-daemon did not come up";
    }

    static void startDaemon(QTemporaryDir &home, QProcess &daemon)
    {
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath("run");
        QFile::setPermissions(home.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        daemon.setProcessEnvironment(env);
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        ASSERT_TRUE(daemon.waitForStarted(10000));
        daemon.write("test-password");
        daemon.closeWriteChannel();
        // Wait for this daemon itself: asking earlier would start one by activation.
        ASSERT_TRUE(test::waitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets").value();
        }, 10000));
    }

    static QTemporaryDir *home;
    static QProcess *daemon;
};

QTemporaryDir *SecretService::home = nullptr;
QProcess *SecretService::daemon = nullptr;

// The item as the daemon holds it, read past our code with secret-tool. The
// client stores bytes base64-coded under the attributes "server" and "user".
std::optional<QByteArray> inTheDaemon(const QString &service, const QString &account)
{
    QProcess tool;
    tool.start("secret-tool", {"lookup", "server", service, "user", account});
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QByteArray::fromBase64(tool.readAllStandardOutput().trimmed());
}

TEST_F(SecretService, StoresReadsAndRemovesItems)
{
    SecretServiceKeychain keychain;
    expectKeychainRoundTrips(keychain);
}

TEST_F(SecretService, WritesAndRemovalsReachTheDaemon)
{
    SecretServiceKeychain keychain;
    const QByteArray bytes("\x00\x01\xffkey", 6);
    ASSERT_EQ(keychain.write("ru.talvek.dunmar.test", "vault-key", bytes), Status::Ok);
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.test", "vault-key"), bytes);
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.test", "other-key"), std::nullopt);
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.other", "vault-key"), std::nullopt);
    ASSERT_EQ(keychain.write("ru.talvek.dunmar.test", "vault-key", "second"), Status::Ok);
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.test", "vault-key"), QByteArray("second")) << "a write replaces the item";
    ASSERT_EQ(keychain.remove("ru.talvek.dunmar.test", "vault-key"), Status::Ok);
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.test", "vault-key"), std::nullopt);
}

TEST_F(SecretService, AnItemOutlivesTheClient)
{
    {
        SecretServiceKeychain keychain;
        ASSERT_EQ(keychain.write("ru.talvek.dunmar", "dunmar-device-key", "a2V5"), Status::Ok);
    }
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar", "dunmar-device-key"), QByteArray("a2V5"));
    SecretServiceKeychain keychain;
    QByteArray value;
    EXPECT_EQ(keychain.read("ru.talvek.dunmar", "dunmar-device-key", &value), Status::Ok);
    EXPECT_EQ(value, "a2V5");
    EXPECT_NE(dynamic_cast<SecretServiceKeychain *>(makeSystemKeychain().get()), nullptr);
}

TEST_F(SecretService, ItemsKeptInFilesMoveIntoTheServiceAsTheyAreRead)
{
    test::ScopedHome home;
    // What a session without a Secret Service left.
    FileKeychain files(QDir(Paths::supportDir()).filePath("keychain"));
    const QByteArray vaultKey("\x07\x00\xfevault", 8);
    ASSERT_EQ(files.write("ru.talvek.dunmar", "dunmar-device-key", "ZmlsZQ=="), Status::Ok);
    ASSERT_EQ(files.write("ru.talvek.dunmar.vault", "acc-7", vaultKey), Status::Ok);

    std::unique_ptr<Keychain> keychain = makeSystemKeychain();
    EXPECT_FALSE(keychain->keepsItemsInFiles());
    QByteArray value;
    EXPECT_EQ(keychain->read("ru.talvek.dunmar", "dunmar-device-key", &value), Status::Ok);
    EXPECT_EQ(value, "ZmlsZQ==");
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar", "dunmar-device-key"), QByteArray("ZmlsZQ=="));
    EXPECT_FALSE(QFile::exists(files.itemPath("ru.talvek.dunmar", "dunmar-device-key")));
    EXPECT_TRUE(files.holdsItems()) << "an item not read yet waits in its file";
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.vault", "acc-7"), std::nullopt);

    EXPECT_EQ(keychain->read("ru.talvek.dunmar.vault", "acc-7", &value), Status::Ok);
    EXPECT_EQ(value, vaultKey);
    EXPECT_EQ(inTheDaemon("ru.talvek.dunmar.vault", "acc-7"), vaultKey);
    EXPECT_FALSE(files.holdsItems());

    // With no file left, the service alone is the keychain.
    EXPECT_NE(dynamic_cast<SecretServiceKeychain *>(makeSystemKeychain().get()), nullptr);
    SecretServiceKeychain service;
    service.remove("ru.talvek.dunmar", "dunmar-device-key");
    service.remove("ru.talvek.dunmar.vault", "acc-7");
}

} // namespace
