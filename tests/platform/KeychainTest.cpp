#include "platform/FileKeychain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

using namespace dunmar;
using Status = Keychain::Status;

// The behaviour every keychain back end shares.
void expectKeychainRoundTrips(Keychain &keychain)
{
    const QString service = QStringLiteral("ru.talvek.dunmar");
    QByteArray value = "untouched";
    EXPECT_EQ(keychain.read(service, "never-written", &value), Status::NotFound);
    EXPECT_EQ(value, "untouched");

    EXPECT_EQ(keychain.write(service, "ownKey-openai", "first"), Status::Ok);
    EXPECT_EQ(keychain.write(service, "ownKey-openai", "second"), Status::Ok);
    EXPECT_EQ(keychain.read(service, "ownKey-openai", &value), Status::Ok);
    EXPECT_EQ(value, "second");

    EXPECT_EQ(keychain.write(service, "empty", QByteArray()), Status::Ok);
    EXPECT_EQ(keychain.read(service, "empty", &value), Status::Ok);
    EXPECT_TRUE(value.isEmpty());

    EXPECT_EQ(keychain.read("ru.talvek.dunmar.vault", "ownKey-openai", &value), Status::NotFound);

    EXPECT_EQ(keychain.remove(service, "ownKey-openai"), Status::Ok);
    EXPECT_EQ(keychain.read(service, "ownKey-openai", &value), Status::NotFound);
    EXPECT_NE(keychain.remove(service, "ownKey-openai"), Status::Failed);
}

TEST(FileKeychain, KeepsItemsInPrivateFilesNamedByHash)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("keychain");
    FileKeychain keychain(folder);
    expectKeychainRoundTrips(keychain);

    const QString account = QStringLiteral("../../etc/passwd");
    ASSERT_EQ(keychain.write("ru.talvek.dunmar", account, "s3cret"), Status::Ok);
    const QString path = keychain.itemPath("ru.talvek.dunmar", account);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(path).fileName().contains("passwd"));
    EXPECT_EQ(test::fileMode(path), 0600);
    EXPECT_EQ(test::fileMode(folder), 0700);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2); // "empty" and this one
}

TEST(FileKeychain, AnItemThatDoesNotFitKeepsItsOldValue)
{
    // One value within Qt's 16 KiB write buffer, one past it.
    for (const qsizetype size : {1000, 64 * 1024}) {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath("keychain");
        FileKeychain keychain(folder);
        ASSERT_EQ(keychain.write("ru.talvek.dunmar", "ownKey-openai", "old-secret"), Status::Ok);
        {
            test::FileSizeLimit full(64);
            EXPECT_EQ(keychain.write("ru.talvek.dunmar", "ownKey-openai", QByteArray(size, 'k')), Status::Failed) << size;
        }
        QByteArray value;
        EXPECT_EQ(keychain.read("ru.talvek.dunmar", "ownKey-openai", &value), Status::Ok) << size;
        EXPECT_EQ(value, "old-secret") << size;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left";
    }
}
