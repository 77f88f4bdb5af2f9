// Runs without a session bus of its own.
#include "platform/FileKeychain.h"
#include "platform/Paths.h"
#include "platform/SystemKeychain.h"

#include <QDir>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

TEST(SystemKeychain, WithoutASecretServiceKeysGoToPrivateFiles)
{
    test::ScopedHome home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    std::unique_ptr<Keychain> keychain = makeSystemKeychain();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto *files = dynamic_cast<FileKeychain *>(keychain.get());
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(keychain->keepsItemsInFiles());
    EXPECT_EQ(files->folder(), QDir(Paths::supportDir()).filePath("keychain"));
    EXPECT_EQ(keychain->write("ru.talvek.dunmar", "ownKey-claude", "k"), Keychain::Status::Ok);
    EXPECT_EQ(test::fileMode(files->folder()), 0700);
}
