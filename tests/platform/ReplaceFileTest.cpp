#include "platform/ReplaceFile.h"

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

constexpr rlim_t limit = 4096;

// Sizes over the limit: just past it, one that fits in Qt's 16 KiB write
// buffer, one past that buffer, and a long one.
constexpr qsizetype tooLong[] = {limit + 1, 8 * 1024, 64 * 1024, 1024 * 1024};

QByteArray bytesOf(qsizetype size, char fill) { return QByteArray(size, fill); }

} // namespace

TEST(ReplaceFile, AWriteThatDoesNotFitLeavesTheOldFileWholeAndNoTemporary)
{
    for (const qsizetype size : tooLong) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("store.json");
        const QByteArray old = "[1,2,3]";
        test::writeFile(path, old);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QString error;
        {
            test::FileSizeLimit full(limit);
            EXPECT_FALSE(replaceFile(path, bytesOf(size, 'n'), std::nullopt, &error)) << size;
        }
        EXPECT_FALSE(error.isEmpty()) << size;
        EXPECT_EQ(test::readFile(path), old) << size;
        EXPECT_EQ(test::fileMode(path), 0640) << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"store.json"})) << size;
    }
}

TEST(ReplaceFile, ANewFileThatDoesNotFitIsNotLeftHalfWritten)
{
    for (const qsizetype size : tooLong) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("new.txt");
        {
            test::FileSizeLimit full(limit);
            EXPECT_FALSE(replaceFile(path, bytesOf(size, 'n'), privateFile)) << size;
        }
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << size;
    }
}

TEST(ReplaceFile, WithRoomTheNewBytesLandWithTheAskedPermissions)
{
    struct Case {
        qsizetype size;
        std::optional<QFileDevice::Permissions> permissions;
        int mode; // of a file that was 0640 before
    };
    const Case cases[] = {
        {0, privateFile, 0600},
        {8 * 1024, privateFile, 0600},
        {64 * 1024, std::nullopt, 0640},
        {1024 * 1024, std::nullopt, 0640},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("store.json");
        test::writeFile(path, "old");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        const QByteArray bytes = bytesOf(c.size, 'k');
        QString error = "untouched";
        ASSERT_TRUE(replaceFile(path, bytes, c.permissions, &error)) << c.size;
        EXPECT_EQ(error, "untouched") << c.size;
        EXPECT_EQ(test::readFile(path), bytes) << c.size;
        EXPECT_EQ(test::fileMode(path), c.mode) << c.size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"store.json"})) << c.size;
    }
}

TEST(ReplaceFile, AFolderThatCannotBeWrittenIsAFailureWithAReason)
{
    QTemporaryDir dir;
    const QString blocked = QDir(dir.path()).filePath("blocked");
    test::writeFile(blocked, "a plain file, not a folder");
    QString error;
    EXPECT_FALSE(replaceFile(QDir(blocked).filePath("x.json"), "{}", privateFile, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::readFile(blocked), QByteArray("a plain file, not a folder"));
}
