#include "platform/JsonCoding.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(JsonCoding, DatesAreSecondsSince2001)
{
    const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(json::fromDate(ref), 0.0);
    EXPECT_DOUBLE_EQ(json::fromDate(ref.addSecs(86400).addMSecs(500)), 86400.5);
    EXPECT_DOUBLE_EQ(json::fromDate(QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc())), -978307200.0);
    EXPECT_EQ(json::toDate(86400.5), ref.addSecs(86400).addMSecs(500));
}

TEST(JsonCoding, UuidsAreUpperCaseWithoutBraces)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2b8e-0d3a-4c5b-9e7f-a1b2c3d4e5f6}"));
    EXPECT_EQ(json::fromUuid(id), QStringLiteral("6F1C2B8E-0D3A-4C5B-9E7F-A1B2C3D4E5F6"));
    EXPECT_EQ(json::toUuid(QStringLiteral("6f1c2b8e-0d3a-4c5b-9e7f-a1b2c3d4e5f6")), id);
    EXPECT_TRUE(json::toUuid(QStringLiteral("not-a-uuid")).isNull());
}

TEST(JsonCoding, OptionalsAreLeftOutAndMistypedKeysTakeDefaults)
{
    QJsonObject o;
    json::putOptional(o, QLatin1StringView("a"), std::optional<QString>());
    json::putOptional(o, QLatin1StringView("b"), std::optional<QDateTime>());
    json::put(o, QLatin1StringView("c"), QUuid());
    json::putOptional(o, QLatin1StringView("d"), std::optional<qint64>(3));
    EXPECT_EQ(o.keys(), QStringList({"d"}));

    const QJsonObject read{{"n", "7"}, {"t", 5}, {"b", 1}};
    EXPECT_EQ(json::integer(read, QLatin1StringView("n"), 9), 9);
    EXPECT_EQ(json::string(read, QLatin1StringView("t"), "x"), "x");
    EXPECT_TRUE(json::boolean(read, QLatin1StringView("b"), true));
    EXPECT_FALSE(json::optDate(read, QLatin1StringView("missing")).has_value());
}

class JsonFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override { platform::setLogSink({}); }

    test::ScopedHome home;
    QStringList lines;
};

TEST_F(JsonFileTest, WritesAtomicallyPrivateAndReadsBack)
{
    const QString path = QDir(home.path()).filePath("deep/folder/x.json");
    ASSERT_TRUE(JsonFile::write(path, QJsonDocument(QJsonObject{{"k", 1}})));
    EXPECT_EQ(test::fileMode(path), 0600);
    const auto read = JsonFile::read(path);
    EXPECT_EQ(read.status, JsonFile::Status::Loaded);
    EXPECT_EQ(read.document.object().value("k").toInt(), 1);
    EXPECT_EQ(JsonFile::read(path + ".none").status, JsonFile::Status::Missing);
}

TEST_F(JsonFileTest, UnreadableFileIsMovedAsideWithALine)
{
    const QString path = QDir(home.path()).filePath("tasks.json");
    test::writeFile(path, "{\"tasks\": [1, 2");
    const auto read = JsonFile::read(path);
    EXPECT_EQ(read.status, JsonFile::Status::SetAside);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(test::readFile(read.setAsidePath), QByteArray("{\"tasks\": [1, 2"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("файлы: не читается tasks.json"));
    EXPECT_TRUE(lines[0].contains(QFileInfo(read.setAsidePath).fileName()));

    // A second damaged file in the same second does not overwrite the first.
    test::writeFile(path, "garbage");
    const auto again = JsonFile::read(path);
    EXPECT_NE(again.setAsidePath, read.setAsidePath);
    EXPECT_EQ(test::readFile(read.setAsidePath), QByteArray("{\"tasks\": [1, 2"));
}
