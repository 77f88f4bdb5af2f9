#include "kit/SecretFile.h"

#include "platform/Log.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace dunmar {
namespace {

const QByteArray secret = QByteArrayLiteral(" (umask 077; printf 'KEY=%s\\nSECRET=%s\\n' 'k' 's' > ~/.dunmar-agent)\n");

class SecretFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setLogSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override
    {
        platform::setLogSink({});
        // Nothing of the secret or the file's place reaches the log, whatever happened.
        EXPECT_TRUE(logged.isEmpty()) << logged.join(QLatin1Char('\n')).toStdString();
    }
    QString at(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QStringList logged;
};

TEST_F(SecretFileTest, ANewFileIsTheOwnersAloneWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        const mode_t before = ::umask(mask);
        const QString path = at(QStringLiteral("команда-%1.txt").arg(mask));
        QString error = QStringLiteral("untouched");
        EXPECT_TRUE(writeSecretFile(path, secret, &error));
        ::umask(before);
        EXPECT_EQ(error, QStringLiteral("untouched"));
        EXPECT_EQ(test::fileMode(path), 0600) << mask;
        EXPECT_EQ(test::readFile(path), secret);
    }
}

TEST_F(SecretFileTest, NeverOpensWhatIsThereAlready)
{
    const QString file = at(QStringLiteral("заметки.txt"));
    test::writeFile(file, "мои заметки");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    // A link to a file that does not exist yet is not followed either.
    const QString target = at(QStringLiteral("цель.txt"));
    const QString link = at(QStringLiteral("ссылка.txt"));
    ASSERT_TRUE(QFile::link(target, link));

    for (const QString &path : {file, link}) {
        QString error;
        EXPECT_FALSE(writeSecretFile(path, secret, &error));
        EXPECT_EQ(error, QStringLiteral("Такой файл уже есть — выберите другое имя"));
    }
    EXPECT_EQ(test::readFile(file), QByteArray("мои заметки"));
    EXPECT_EQ(test::fileMode(file), 0644);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SecretFileTest, AMissingFolderFailsAndIsNotMade)
{
    QString error;
    EXPECT_FALSE(writeSecretFile(at(QStringLiteral("нет/команда.txt")), secret, &error));
    EXPECT_EQ(error, QStringLiteral("Такой папки нет"));
    EXPECT_FALSE(QDir(at(QStringLiteral("нет"))).exists());
    EXPECT_FALSE(writeSecretFile(QString(), secret, &error));
    EXPECT_EQ(error, QStringLiteral("Такой папки нет"));
}

TEST_F(SecretFileTest, AFileNotWrittenWholeIsRemoved)
{
    const QString path = at(QStringLiteral("команда.txt"));
    QString error;
    {
        test::FileSizeLimit full(16);
        EXPECT_FALSE(writeSecretFile(path, secret, &error));
    }
    EXPECT_EQ(error, QStringLiteral("Не удалось сохранить файл"));
    EXPECT_FALSE(QFile::exists(path));
    // Once there is room, the same name can be written.
    EXPECT_TRUE(writeSecretFile(path, secret));
    EXPECT_EQ(test::readFile(path), secret);
}

} // namespace
} // namespace dunmar
