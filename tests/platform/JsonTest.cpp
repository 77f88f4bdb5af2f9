#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonRecords.h"
#include "platform/Log.h"

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <limits>
#include <future>
#include <set>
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

using test::FileSizeLimit;

TEST_F(JsonFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    // One size within Qt's 16 KiB write buffer, one past it.
    for (const qsizetype size : {8 * 1024, 64 * 1024}) {
        const QString path = QDir(home.path()).filePath("store/x.json");
        const QByteArray old = R"([{"k":1}])";
        ASSERT_TRUE(JsonFile::writeBytes(path, old));
        const QByteArray big(size, 'x');
        {
            FileSizeLimit limit(4096);
            QString error;
            EXPECT_FALSE(JsonFile::writeBytes(path, big, &error)) << size;
            EXPECT_FALSE(error.isEmpty()) << size;
            JsonFileWriter writer(path);
            writer.save([big] { return big; });
            EXPECT_FALSE(writer.flush()) << size;
        }
        EXPECT_EQ(test::readFile(path), old) << size;
        EXPECT_EQ(test::fileMode(path), 0600) << size;
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList({"x.json"}))
            << "no temporary left";
    }
}

TEST_F(JsonFileTest, AFailedSaveStaysPendingAndTheClockRetriesTheNewestOne)
{
    for (const qsizetype size : {8 * 1024, 64 * 1024}) {
        ScopedVirtualClock clock;
        const QString path = QDir(home.path()).filePath("retried.json");
        const QByteArray old = "[0]";
        ASSERT_TRUE(JsonFile::writeBytes(path, old));
        const QByteArray first = QByteArray(size, 'a');
        const QByteArray newest = QByteArray(size, 'b');
        JsonFileWriter writer(path);
        QSignalSpy failingChanged(&writer, &JsonFileWriter::failingChanged);
        EXPECT_FALSE(writer.failing());
        {
            FileSizeLimit full(4096);
            writer.save([first] { return first; });
            EXPECT_FALSE(writer.flush()) << size;
            EXPECT_TRUE(writer.failing()) << size;
            EXPECT_FALSE(writer.lastError().isEmpty()) << size;
            writer.save([newest] { return newest; }); // fails too
            EXPECT_FALSE(writer.flush()) << size;
            clock->advance(JsonFileWriter::firstRetryMs); // the retry fails as well
            EXPECT_FALSE(writer.flush()) << size;
            EXPECT_TRUE(writer.failing()) << size;
        }
        EXPECT_EQ(test::readFile(path), old) << size;
        QCoreApplication::processEvents();
        EXPECT_EQ(failingChanged.count(), 1) << size;

        // Room again: the next retry, twice as late, writes the newest snapshot.
        clock->advance(JsonFileWriter::firstRetryMs * 2);
        ASSERT_TRUE(test::waitFor([&] { return test::readFile(path) == newest; })) << size;
        ASSERT_TRUE(test::waitFor([&] { return failingChanged.count() == 2; })) << size;
        EXPECT_FALSE(writer.failing()) << size;
        EXPECT_TRUE(writer.lastError().isEmpty()) << size;
        EXPECT_TRUE(writer.flush()) << size;
        EXPECT_EQ(test::readFile(path), newest) << size;
    }
}

TEST_F(JsonFileTest, ASaveWithRoomAgainLandsAndEndsTheFailure)
{
    ScopedVirtualClock clock;
    const QString path = QDir(home.path()).filePath("later.json");
    JsonFileWriter writer(path);
    QSignalSpy failingChanged(&writer, &JsonFileWriter::failingChanged);
    {
        FileSizeLimit full(4096);
        writer.save(QJsonDocument(QJsonArray{QString(8 * 1024, 'a')}));
        EXPECT_FALSE(writer.flush());
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(writer.failing());
    writer.save(QJsonDocument(QJsonArray{"b"}));
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(test::readFile(path), QByteArray(R"(["b"])"));
    EXPECT_FALSE(writer.failing());
    QCoreApplication::processEvents();
    EXPECT_EQ(failingChanged.count(), 2);
    // Nothing is left to retry: the clock writes nothing over it.
    test::writeFile(path, "[\"mine\"]");
    clock->advance(JsonFileWriter::maxRetryMs);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(test::readFile(path), QByteArray(R"(["mine"])"));
}

TEST_F(JsonFileTest, WriterCoalescesQuickSavesAndWritesTheLastOneBeforeItGoes)
{
    const QString path = QDir(home.path()).filePath("coalesced.json");
    std::atomic<int> encoded = 0;
    std::promise<void> queued;
    std::shared_future<void> allQueued = queued.get_future().share();
    {
        JsonFileWriter writer(path);
        // Whichever snapshot the worker takes first is held there until the
        // rest are queued: a worker that starts late takes a later one.
        for (int i = 0; i < 100; ++i)
            writer.save([&, i, allQueued] {
                ++encoded;
                allQueued.wait();
                return QByteArray::number(i);
            });
        queued.set_value();
    } // gone: the last snapshot is written first
    EXPECT_EQ(test::readFile(path), QByteArray("99"));
    EXPECT_LE(encoded.load(), 2) << "at most the first and the last; the 98 between are never encoded";
    EXPECT_EQ(test::fileMode(path), 0600);
}

namespace {

struct Numbered {
    int n = 0;
};

std::optional<Numbered> decodeNumbered(const QJsonObject &o, QString *why)
{
    if (o.value(QLatin1StringView("bad")).toBool()) {
        *why = QStringLiteral("помечена");
        return std::nullopt;
    }
    return Numbered{o.value(QLatin1StringView("n")).toInt()};
}

// Records {"n": i}; those in `bad` are numbers instead of objects.
QByteArray numberedList(int count, const std::set<int> &bad)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(bad.count(i) ? QJsonValue(i) : QJsonValue(QJsonObject{{"n", i}}));
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(JsonFileTest, RejectedRecordsGetALineEachUpToTwentyThenOneCount)
{
    for (int rejected : {19, 20, 21}) {
        lines.clear();
        const QString path = QDir(home.path()).filePath(QStringLiteral("records-%1.json").arg(rejected));
        std::set<int> bad;
        for (int i = 0; i < rejected; ++i)
            bad.insert(2 * i);
        const QByteArray original = numberedList(50, bad);
        test::writeFile(path, original);
        const auto read = JsonRecords::readArray<Numbered>(path, decodeNumbered);
        EXPECT_EQ(read.report.status, JsonFile::Status::Loaded);
        EXPECT_EQ(read.report.total, 50);
        ASSERT_EQ(read.report.rejected.size(), rejected);
        ASSERT_EQ(read.records.size(), 50 - rejected);
        EXPECT_EQ(read.records.front().n, 1);
        EXPECT_EQ(read.records.back().n, 49);
        const auto recordLines = std::count_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(" не читается — "); });
        const auto countLines = std::count_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains("не читаются ещё"); });
        EXPECT_EQ(recordLines, std::min(rejected, 20)) << rejected << " rejected";
        EXPECT_EQ(countLines, rejected > 20 ? 1 : 0) << rejected << " rejected";
        if (rejected > 20)
            EXPECT_TRUE(lines.filter("не читаются ещё").front().endsWith(QStringLiteral("ещё %1 записей").arg(rejected - 20)));
        // The original is copied aside and the file keeps the records that decoded.
        EXPECT_EQ(test::readFile(read.report.setAsidePath), original);
        const auto again = JsonRecords::readArray<Numbered>(path, decodeNumbered);
        EXPECT_TRUE(again.report.rejected.isEmpty());
        EXPECT_EQ(again.records.size(), 50 - rejected);
    }
}

TEST_F(JsonFileTest, WithoutRoomForTheCopyTheDamagedListStaysWhole)
{
    // 2000 records, three of them damaged: far past the room the limit leaves.
    const QString path = QDir(home.path()).filePath(QStringLiteral("full.json"));
    const QByteArray original = numberedList(2000, {3, 700, 1999});
    test::writeFile(path, original);
    {
        FileSizeLimit full(4096);
        const auto read = JsonRecords::readArray<Numbered>(path, decodeNumbered);
        EXPECT_EQ(read.report.status, JsonFile::Status::Loaded);
        EXPECT_EQ(read.records.size(), 1997);
        EXPECT_TRUE(read.report.setAsidePath.isEmpty());
    }
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList({"full.json"})) << "no partial copy left";
}

TEST_F(JsonFileTest, AListWrittenBackReadsAgainAsItWasKept)
{
    // The second record's keys "\uFEFFn" and "n" come out of Qt's parser as
    // "n" twice; the third record does not decode, so the list is written back.
    const QString path = QDir(home.path()).filePath(QStringLiteral("twice.json"));
    test::writeFile(path, QByteArray("[{\"n\": 1}, {\"\xEF\xBB\xBFn\": 2, \"n\": 3}, {\"bad\": true}]"));
    const auto read = JsonRecords::readArray<Numbered>(path, decodeNumbered);
    ASSERT_EQ(read.report.rejected.size(), 1);
    ASSERT_EQ(read.json.size(), 2);
    EXPECT_EQ(read.json[1].toObject().size(), 1);
    const auto again = JsonRecords::readArray<Numbered>(path, decodeNumbered);
    EXPECT_TRUE(again.report.rejected.isEmpty());
    EXPECT_EQ(QJsonDocument(again.json).toJson(QJsonDocument::Compact),
              QJsonDocument(read.json).toJson(QJsonDocument::Compact));
}

TEST_F(JsonFileTest, LongListsDecodeInOrderEitherSideOfTheirSplit)
{
    // Long lists are decoded in pieces of 500 on several threads from 2000
    // records on: the records around each edge keep their places and indices.
    for (int count : {499, 500, 501, 1999, 2000, 2001, 2501}) {
        std::set<int> bad;
        for (int i : {0, 499, 500, 1999, 2000, 2500, count - 1})
            if (i < count)
                bad.insert(i);
        const QString path = QDir(home.path()).filePath(QStringLiteral("long-%1.json").arg(count));
        test::writeFile(path, numberedList(count, bad));
        const auto read = JsonRecords::readArray<Numbered>(path, decodeNumbered);
        EXPECT_EQ(read.report.total, count);
        ASSERT_EQ(read.records.size(), count - qsizetype(bad.size())) << count;
        ASSERT_EQ(read.json.size(), read.records.size());
        int expected = 0;
        for (const Numbered &r : read.records) {
            while (bad.count(expected))
                ++expected;
            ASSERT_EQ(r.n, expected) << count << " records";
            ++expected;
        }
        std::vector<int> rejected;
        for (const auto &r : read.report.rejected) {
            rejected.push_back(r.index);
            EXPECT_EQ(r.reason, QStringLiteral("не объект"));
        }
        EXPECT_EQ(rejected, std::vector<int>(bad.begin(), bad.end())) << count << " records";
    }
}

TEST_F(JsonFileTest, RecordsFileStaysAsItIsWhenItsCopyCannotBeMade)
{
    // The copy aside is larger than files may grow, the records that decoded
    // would fit: without the copy nothing is rewritten.
    const QString path = QDir(home.path()).filePath("guarded.json");
    QJsonArray list{QJsonObject{{"n", 1}}, QJsonObject{{"bad", true}, {"pad", QString(400, u'x')}}, QJsonObject{{"n", 3}}};
    const QByteArray original = QJsonDocument(list).toJson(QJsonDocument::Compact);
    test::writeFile(path, original);
    JsonRecords::Records<Numbered> read;
    {
        const FileSizeLimit limit(200);
        read = JsonRecords::readArray<Numbered>(path, decodeNumbered);
    }
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records[1].n, 3);
    ASSERT_EQ(read.report.rejected.size(), 1);
    EXPECT_EQ(read.report.rejected[0].reason, QStringLiteral("помечена"));
    EXPECT_TRUE(read.report.setAsidePath.isEmpty());
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_FALSE(lines.filter("копию отложить не удалось").isEmpty());
    EXPECT_EQ(QDir(home.path()).entryList({"guarded.json*"}, QDir::Files), QStringList({"guarded.json"}));
}
