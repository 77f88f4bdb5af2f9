#include "kit/SecretFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace dunmar {
namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SecretFileTest, ANewFileIsReadByItsOwnerOnlyWhateverTheUmask)
{
    QTemporaryDir dir;
    const mode_t before = ::umask(0);
    const QString path = dir.filePath(QStringLiteral("command.sh"));
    QString error;
    const bool written = writeSecretFile(path, QByteArrayLiteral("KEY=abc\n"), &error);
    ::umask(before);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(test::fileMode(path), 0600);
    EXPECT_EQ(contents(path), QByteArrayLiteral("KEY=abc\n"));
}

TEST(SecretFileTest, AnExistingFileOrLinkIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QString error;
    EXPECT_FALSE(writeSecretFile(path, QByteArrayLiteral("new"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArrayLiteral("old"));
    EXPECT_EQ(test::fileMode(path), 0604);

    // A link is not followed to where it points.
    const QString link = dir.filePath(QStringLiteral("link"));
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(writeSecretFile(link, QByteArrayLiteral("new")));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(SecretFileTest, AMissingFolderFailsWithItsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/command.sh"));
    QString error;
    EXPECT_FALSE(writeSecretFile(path, QByteArrayLiteral("x"), &error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
}

} // namespace
} // namespace dunmar
