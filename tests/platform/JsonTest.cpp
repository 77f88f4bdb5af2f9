#include "platform/JsonCoding.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <csignal>
#include <future>
#include <sys/resource.h>

using namespace dunmar;

TEST(JsonCoding, DatesAreSecondsSince2001)
{
    const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(json::fromDate(ref), 0.0);
    EXPECT_DOUBLE_EQ(json::fromDate(ref.addSecs(86400).addMSecs(500)), 86400.5);
    EXPECT_DOUBLE_EQ(json::fromDate(QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc())), -978307200.0);
    EXPECT_EQ(json::toDate(86400.5), ref.addSecs(86400).addMSecs(500));
}

TEST(JsonCoding, NumbersBecomeIntegersOnlyWithinTheirRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr qint64 low = std::numeric_limits<qint64>::min(), high = std::numeric_limits<qint64>::max();
    struct Case {
        double value;
        qint64 min, max;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {3, 0, 10, 3},
        {0, 0, 10, 0},
        {-0.0, 0, 10, 0},
        {10, 0, 10, 10},   // the bounds belong to the range
        {11, 0, 10, {}},
        {-1, 0, 10, {}},
        {2.5, 0, 10, {}},  // fractions are no integers
        {-0.5, -1, 1, {}},
        {nan, low, high, {}},
        {inf, low, high, {}},
        {-inf, low, high, {}},
        {1e19, low, high, {}},
        {1e300, low, high, {}},
        {9223372036854775808.0, low, high, {}},          // 2^63
        {-9223372036854775808.0, low, high, low},        // -2^63
        {9223372036854774784.0, low, high, 9223372036854774784}, // the largest double below 2^63
        {9007199254740991.0, -json::maxExactInteger, json::maxExactInteger, 9007199254740991},
        {9007199254740992.0, -json::maxExactInteger, json::maxExactInteger, {}},
        {-9007199254740992.0, -json::maxExactInteger, json::maxExactInteger, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::toInteger(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << "…" << c.max;
}

TEST(JsonCoding, DatesFurtherThanThreeThousandYearsAreInvalid)
{
    const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(json::toDate(1e11), ref.addSecs(qint64(100000000000)));
    EXPECT_EQ(json::toDate(-1e11), ref.addSecs(-qint64(100000000000)));
    for (double s : {1e11 + 1, -1e11 - 1, 1e19, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(json::toDate(s).isValid()) << s;
    const QJsonObject read{{"far", 1e300}, {"near", 86400}, {"whole", 1e19}, {"fraction", 2.5}};
    EXPECT_EQ(json::date(read, QLatin1StringView("far"), ref), ref);
    EXPECT_FALSE(json::optDate(read, QLatin1StringView("far")));
    EXPECT_EQ(json::optDate(read, QLatin1StringView("near")), ref.addSecs(86400));
    EXPECT_EQ(json::integer(read, QLatin1StringView("whole"), 7), 7);
    EXPECT_EQ(json::integer(read, QLatin1StringView("fraction"), 7), 7);
    EXPECT_FALSE(json::optInteger(read, QLatin1StringView("whole")));
    EXPECT_EQ(json::optInteger(read, QLatin1StringView("near")), 86400);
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

namespace {

// Files may grow to `bytes` at most while it lives: a longer write fails with
// EFBIG, as on a full disk (this works for root too, unlike a read-only folder).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(JsonFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    const QString path = QDir(home.path()).filePath("store/x.json");
    const QByteArray old = R"([{"k":1}])";
    ASSERT_TRUE(JsonFile::writeBytes(path, old));
    const QByteArray big(64 * 1024, 'x');
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(JsonFile::writeBytes(path, big));
        JsonFileWriter writer(path);
        writer.save([big] { return big; });
        EXPECT_FALSE(writer.flush());
    }
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_EQ(test::fileMode(path), 0600);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList({"x.json"})) << "no temporary left";
}

TEST_F(JsonFileTest, WriterCoalescesQuickSavesAndWritesTheLastOneBeforeItGoes)
{
    const QString path = QDir(home.path()).filePath("coalesced.json");
    std::atomic<int> encoded = 0;
    std::promise<void> queued;
    std::shared_future<void> allQueued = queued.get_future().share();
    {
        JsonFileWriter writer(path);
        // Should the worker take the first snapshot, it is held there until the rest are queued.
        writer.save([&, allQueued] {
            ++encoded;
            allQueued.wait();
            return QByteArray("0");
        });
        for (int i = 1; i < 100; ++i)
            writer.save([&, i] {
                ++encoded;
                return QByteArray::number(i);
            });
        queued.set_value();
    } // gone: the last snapshot is written first
    EXPECT_EQ(test::readFile(path), QByteArray("99"));
    EXPECT_LE(encoded.load(), 2) << "at most the first and the last; the 98 between are never encoded";
    EXPECT_EQ(test::fileMode(path), 0600);
}
