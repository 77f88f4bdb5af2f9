#include "hub/TestHub.h"
#include "platform/Clock.h"
#include "platform/hub/ModelHub.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <qcorotask.h>

using namespace dunmar;
using dunmar::test::TestHub;

namespace {

const QString kRepo = QStringLiteral("tiny-org/Tiny-4bit");

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Git's id of a file's content.
QByteArray blobId(const QByteArray &bytes)
{
    return QCryptographicHash::hash("blob " + QByteArray::number(bytes.size()) + '\0' + bytes, QCryptographicHash::Sha1)
        .toHex();
}

struct Outcome {
    bool finished = false;
    QString failure;
    QList<double> progress;
};

class ModelHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.start());
        client.setSslConfiguration(hub.clientConfiguration());
        hub.addFile(kRepo, "config.json", R"({"model_type":"qwen3"})");
        hub.addFile(kRepo, "model.safetensors", pattern(300000, 1));
        hub.addFile(kRepo, "sub/tokenizer.json", pattern(5000, 2));
        hub.addFile(kRepo, "README.md", "# tiny");
        folder = root.path() + "/models/" + kRepo;
    }

    HubListing list(const QString &repository = kRepo)
    {
        return QCoro::waitFor(client.listFiles(hub.url(), repository));
    }

    Outcome download(const QList<HubEntry> &files, std::function<void(HubDownload &)> during = {})
    {
        HubDownload job(&client, hub.url(), kRepo, folder, files);
        Outcome outcome;
        QObject::connect(&job, &HubDownload::finished, [&] { outcome.finished = true; });
        QObject::connect(&job, &HubDownload::failed, [&](const QString &why) { outcome.failure = why; });
        QObject::connect(&job, &HubDownload::progress, [&](double f) { outcome.progress.append(f); });
        job.start();
        if (during)
            during(job);
        EXPECT_TRUE(test::waitFor([&] { return outcome.finished || !outcome.failure.isEmpty(); }, 20000));
        return outcome;
    }

    QByteArray onDisk(const QString &path) const { return test::readFile(folder + "/" + path); }

    ScopedVirtualClock clock;
    TestHub hub;
    ModelHub client;
    QTemporaryDir root;
    QString folder;
};

} // namespace

TEST_F(ModelHubTest, ListsKeptFilesInOrderWithSizes)
{
    const HubListing listing = list();
    ASSERT_EQ(listing.outcome, HubListing::Outcome::Listed);
    // The weights carry their SHA-256, the other files their git blob ids.
    const QList<HubEntry> expected{{"config.json", 22, {}, blobId(hub.file(kRepo, "config.json"))},
                                   {"model.safetensors", 300000, sha256Hex(pattern(300000, 1)), {}},
                                   {"sub/tokenizer.json", 5000, {}, blobId(pattern(5000, 2))}};
    EXPECT_EQ(listing.files, expected); // README.md and the folder entry are not kept
    EXPECT_EQ(hub.log.back().path, "/api/models/" + kRepo + "/tree/main");
}

TEST_F(ModelHubTest, ListingFailuresAreUnanswered)
{
    EXPECT_EQ(list("tiny-org/absent").outcome, HubListing::Outcome::Unanswered); // 404
    hub.rawListing[kRepo] = R"({"not":"a list"})";
    EXPECT_EQ(list().outcome, HubListing::Outcome::Unanswered);
    hub.rawListing[kRepo] = R"([{"type":"file","path":"a.json","size":1}, 3])";
    EXPECT_EQ(list().outcome, HubListing::Outcome::Unanswered);
}

TEST_F(ModelHubTest, OnlyHttpsUnlessTestsAllowLoopbackHttp)
{
    EXPECT_FALSE(hub::isAllowedUrl(QUrl("http://127.0.0.1:9/x")));
    EXPECT_FALSE(hub::isAllowedUrl(QUrl("http://example.org/x")));
    EXPECT_FALSE(hub::isAllowedUrl(QUrl("ftp://example.org/x")));
    EXPECT_FALSE(hub::isAllowedUrl(QUrl("https://user:pw@example.org/x")));
    EXPECT_TRUE(hub::isAllowedUrl(QUrl("https://example.org/x")));
    hub::setLoopbackHttpAllowed(true);
    EXPECT_TRUE(hub::isAllowedUrl(QUrl("http://127.0.0.1:9/x")));
    EXPECT_FALSE(hub::isAllowedUrl(QUrl("http://example.org/x")));
    hub::setLoopbackHttpAllowed(false);
    const int before = int(hub.log.size());
    EXPECT_EQ(QCoro::waitFor(client.listFiles(QUrl("http://127.0.0.1:1"), kRepo)).outcome,
              HubListing::Outcome::Unanswered);
    EXPECT_EQ(int(hub.log.size()), before);
}

TEST_F(ModelHubTest, DownloadsEveryFileAndReportsProgress)
{
    const Outcome outcome = download(list().files);
    ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
    EXPECT_EQ(onDisk("config.json"), hub.file(kRepo, "config.json"));
    EXPECT_EQ(onDisk("model.safetensors"), hub.file(kRepo, "model.safetensors"));
    EXPECT_EQ(onDisk("sub/tokenizer.json"), hub.file(kRepo, "sub/tokenizer.json"));
    EXPECT_FALSE(QFile::exists(folder + "/README.md"));
    EXPECT_FALSE(QFile::exists(folder + "/model.safetensors.part"));
    // Frozen clock: one throttled report while bytes arrive, then one per file.
    ASSERT_EQ(outcome.progress.size(), 4);
    EXPECT_DOUBLE_EQ(outcome.progress.back(), 1.0);
    EXPECT_DOUBLE_EQ(outcome.progress[1], 22.0 / 305022.0);
}

TEST_F(ModelHubTest, FilesInPlaceWithTheirSizeAreNotFetchedAgain)
{
    const auto files = list().files;
    ASSERT_TRUE(download(files).finished);
    const int fetches = hub.count("/resolve/main/model.safetensors");
    test::writeFile(folder + "/config.json", "{\"model_type\":\"qwen2\"}x"); // one byte longer
    const Outcome again = download(files);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(hub.count("/resolve/main/model.safetensors"), fetches);
    EXPECT_EQ(onDisk("config.json"), hub.file(kRepo, "config.json"));
}

TEST_F(ModelHubTest, ACutFileFailsAndTheNextDownloadResumesWithARange)
{
    const auto files = list().files;
    test::writeFile(folder + "/model.safetensors", "an older, good copy");
    hub.cutAt[kRepo + "/model.safetensors"] = 120000;
    const Outcome cut = download(files);
    ASSERT_FALSE(cut.finished);
    EXPECT_FALSE(cut.failure.isEmpty());
    EXPECT_EQ(QFileInfo(folder + "/model.safetensors.part").size(), 120000);
    EXPECT_EQ(onDisk("model.safetensors"), "an older, good copy"); // untouched until the new one is whole

    const Outcome resumed = download(files);
    ASSERT_TRUE(resumed.finished) << resumed.failure.toStdString();
    ASSERT_NE(hub.last("/resolve/main/model.safetensors"), nullptr);
    EXPECT_EQ(hub.last("/resolve/main/model.safetensors")->range, "bytes=120000-");
    EXPECT_EQ(onDisk("model.safetensors"), hub.file(kRepo, "model.safetensors"));
    EXPECT_FALSE(QFile::exists(folder + "/model.safetensors.part"));
}

TEST_F(ModelHubTest, AFileLongerThanListedIsCutOffAndFails)
{
    const auto files = list().files;
    test::writeFile(folder + "/model.safetensors", "good");
    hub.extra[kRepo + "/model.safetensors"] = "trailing";
    const Outcome outcome = download(files);
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.failure.contains("больше")) << outcome.failure.toStdString();
    EXPECT_EQ(onDisk("model.safetensors"), "good");
    EXPECT_FALSE(QFile::exists(folder + "/model.safetensors.part"));
    EXPECT_FALSE(QFile::exists(folder + "/sub/tokenizer.json")); // stops at the bad file
}

TEST_F(ModelHubTest, AFileWithAnotherDigestIsRemovedAndFetchedWholeNextTime)
{
    for (const QString &path : {QStringLiteral("model.safetensors"), QStringLiteral("sub/tokenizer.json")}) {
        SCOPED_TRACE(path.toStdString());
        QDir(folder).removeRecursively();
        const QByteArray served = hub.file(kRepo, path);
        QByteArray other = served;
        other[other.size() / 2] = char(other[other.size() / 2] ^ 1); // one bit of difference
        hub.listedDigestOf[kRepo + "/" + path] = other;
        const Outcome damaged = download(list().files);
        EXPECT_FALSE(damaged.finished);
        EXPECT_TRUE(damaged.failure.contains(path)) << damaged.failure.toStdString();
        EXPECT_FALSE(QFile::exists(folder + "/" + path));
        EXPECT_FALSE(QFile::exists(folder + "/" + path + ".part"));

        hub.listedDigestOf.clear();
        const int before = hub.count("/resolve/main/" + path);
        const Outcome again = download(list().files);
        ASSERT_TRUE(again.finished) << again.failure.toStdString();
        EXPECT_EQ(onDisk(path), served);
        EXPECT_EQ(hub.count("/resolve/main/" + path), before + 1);
        EXPECT_EQ(hub.last("/resolve/main/" + path)->range, QString()); // from the start
    }
}

TEST(ModelHubDigests, ListedDigestsAreTakenOnlyInTheirOwnForm)
{
    const QByteArray sha = QByteArray(64, 'a');
    const QByteArray sha1 = QByteArray(40, '0');
    const struct {
        const char *entry;
        QByteArray sha256, blobId;
    } cases[] = {
        {R"({"type":"file","path":"m.safetensors","size":1,"oid":"x","lfs":{"oid":"%1","size":1}})", sha, {}},
        {R"({"type":"file","path":"c.json","size":1,"oid":"%2"})", {}, sha1},
        {R"({"type":"file","path":"c.json","size":1,"oid":"%2X"})", {}, {}},              // too long
        {R"({"type":"file","path":"c.json","size":1,"oid":"0000000000000000000000000000000000000ABC"})", {}, {}}, // upper case
        {R"({"type":"file","path":"c.json","size":1,"oid":7})", {}, {}},
        {R"({"type":"file","path":"m.safetensors","size":1,"lfs":{"oid":"%2"}})", {}, {}}, // a SHA-1 where a SHA-256 belongs
        {R"({"type":"file","path":"m.safetensors","size":1,"lfs":{"oid":"%1 "}})", {}, {}},
    };
    for (const auto &c : cases) {
        const QByteArray body = "[" + QByteArray(c.entry).replace("%1", sha).replace("%2", sha1) + "]";
        SCOPED_TRACE(body.toStdString());
        const HubListing listing = hub::parseListing(body);
        ASSERT_EQ(listing.outcome, HubListing::Outcome::Listed);
        ASSERT_EQ(listing.files.size(), 1);
        EXPECT_EQ(listing.files[0].sha256, c.sha256);
        EXPECT_EQ(listing.files[0].blobId, c.blobId);
    }
}

TEST_F(ModelHubTest, AShorterFileThanListedNeverCompletes)
{
    hub.listedSize[kRepo + "/sub/tokenizer.json"] = 6000;
    const Outcome outcome = download(list().files);
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(QFile::exists(folder + "/sub/tokenizer.json"));
}

TEST_F(ModelHubTest, AStalledTransferFailsOnTheClock)
{
    const auto files = list().files;
    hub.stall.insert(kRepo + "/model.safetensors");
    const Outcome outcome = download(files, [&](HubDownload &) {
        ASSERT_TRUE(test::waitFor([&] { return hub.count("/resolve/main/model.safetensors") == 1; }));
        clock->advance(HubDownload::kStallMs - 1000);
        QCoreApplication::processEvents();
        clock->advance(2000);
    });
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.failure.contains("перестал отвечать")) << outcome.failure.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/config.json"));
}

TEST_F(ModelHubTest, PauseKeepsThePartAndStartResumes)
{
    const auto files = list().files;
    hub.stall.insert(kRepo + "/model.safetensors");
    HubDownload job(&client, hub.url(), kRepo, folder, files);
    bool finished = false;
    QObject::connect(&job, &HubDownload::finished, [&] { finished = true; });
    job.start();
    ASSERT_TRUE(test::waitFor([&] { return hub.count("/resolve/main/model.safetensors") == 1; }));
    job.pause();
    EXPECT_FALSE(job.isRunning());
    hub.stall.clear();
    job.start();
    ASSERT_TRUE(test::waitFor([&] { return finished; }, 20000));
    EXPECT_EQ(onDisk("model.safetensors"), hub.file(kRepo, "model.safetensors"));
}

TEST_F(ModelHubTest, RedirectsOnlyToHttps)
{
    const auto files = list().files;
    hub.addFile("mirror/Tiny", "model.safetensors", hub.file(kRepo, "model.safetensors"));
    hub.redirectTo[kRepo + "/model.safetensors"] = hub.url().toString() + "/mirror/Tiny/resolve/main/model.safetensors";
    const Outcome followed = download(files);
    ASSERT_TRUE(followed.finished) << followed.failure.toStdString();
    EXPECT_EQ(hub.count("/mirror/Tiny/resolve/main/model.safetensors"), 1);

    QFile::remove(folder + "/model.safetensors");
    QUrl plain = hub.url();
    plain.setScheme("http");
    hub.redirectTo[kRepo + "/model.safetensors"] = plain.toString() + "/mirror/Tiny/resolve/main/model.safetensors";
    const Outcome refused = download(files);
    EXPECT_FALSE(refused.finished);
    EXPECT_TRUE(refused.failure.contains("перенаправил")) << refused.failure.toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/model.safetensors"));
}

TEST_F(ModelHubTest, HostileListsAreRefusedAndNothingIsWritten)
{
    const QList<QByteArray> hostile{
        R"([{"type":"file","path":"../../escape.json","size":4}])",
        R"([{"type":"file","path":"/tmp/abs.json","size":4}])",
        R"([{"type":"file","path":"sub\\..\\..\\x.json","size":4}])",
        R"([{"type":"file","path":"sub//x.json","size":4}])",
        R"([{"type":"file","path":"./x.json","size":4}])",
        R"([{"type":"file","path":"sub/../../x.json","size":4}])",
        R"([{"type":"symlink","path":"config.json","size":4}])",
        R"([{"type":"file","path":"con\u0000fig.json","size":4}])",
    };
    for (const QByteArray &body : hostile) {
        hub.rawListing[kRepo] = body;
        const HubListing listing = list();
        EXPECT_EQ(listing.outcome, HubListing::Outcome::Refused) << body.toStdString();
        EXPECT_TRUE(listing.files.isEmpty());
        EXPECT_FALSE(listing.error.isEmpty());
    }
    // A list handed over directly is checked again before anything is written.
    const Outcome outcome = download({{"../../escape.json", 4}});
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(QFile::exists(root.path() + "/escape.json"));
    EXPECT_FALSE(QFile::exists(root.path() + "/models/escape.json"));
}

TEST_F(ModelHubTest, ALinkInTheFolderIsNotFollowed)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder + "/sub"));
    const Outcome outcome = download(list().files);
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A size is taken when it is a whole number from 0 to 1 TiB; any other is
// none (0), as a missing one is.
TEST(ModelHubSizes, ListedSizesAreWholeNumbersUpToATebibyte)
{
    const std::pair<const char *, qint64> cases[] = {
        {"0", 0},
        {"7", 7},
        {"1099511627776", qint64(1) << 40},
        {"1099511627777", 0},
        {"9000000000000000", 0},
        {"1e19", 0},
        {"1e308", 0},
        {"-1", 0},
        {"2.5", 0},
        {"\"7\"", 0},
    };
    for (const auto &[size, expected] : cases) {
        const QByteArray body = QByteArray(R"([{"type":"file","path":"model.safetensors","size":)") + size + "}]";
        const HubListing listing = hub::parseListing(body);
        ASSERT_EQ(listing.outcome, HubListing::Outcome::Listed) << size;
        ASSERT_EQ(listing.files.size(), 1) << size;
        EXPECT_EQ(listing.files[0].size, expected) << size;
    }
}

TEST(ModelHubSizes, TheTotalOfAListStopsAtTheLargestCount)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const HubDownload big(nullptr, QUrl(), kRepo, QStringLiteral("/var/empty/lite"),
                          {{"a.safetensors", most - 5}, {"b.safetensors", 10}, {"c.safetensors", most}});
    EXPECT_EQ(big.total(), most);
    EXPECT_EQ(big.done(), 0);
    EXPECT_EQ(big.fraction(), 0.0);
    const HubDownload small(nullptr, QUrl(), kRepo, QStringLiteral("/var/empty/lite"),
                            {{"a.safetensors", most - 10}, {"b.safetensors", 10}});
    EXPECT_EQ(small.total(), most);
}

TEST(ModelHubPaths, SafeRelativePaths)
{
    struct Case { const char *path; bool safe; };
    const Case cases[] = {
        {"config.json", true}, {"a/b/c.safetensors", true}, {"weird name.json", true},
        {"", false}, {"/a.json", false}, {"../a.json", false}, {"a/../b.json", false}, {"a/./b.json", false},
        {"a//b.json", false}, {"a/", false}, {"a\\b.json", false}, {"C:/a.json", false}, {"a\tb.json", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hub::isSafeRelativePath(QString::fromUtf8(c.path)), c.safe) << c.path;
}

TEST(ModelHubPaths, FileAddressesAreEncodedPerPart)
{
    EXPECT_EQ(hub::fileUrl(QUrl("https://hub.example/"), "org/Name", "sub/a b#.json").toString(QUrl::FullyEncoded),
              "https://hub.example/org/Name/resolve/main/sub/a%20b%23.json");
}

TEST(ModelHubRandom, MutatedListingsDecodeSafelyOrAreRefused)
{
    const QJsonArray valid{
        QJsonObject{{"type", "file"}, {"path", "config.json"}, {"size", 120}},
        QJsonObject{{"type", "directory"}, {"path", "sub"}},
        QJsonObject{{"type", "file"}, {"path", "sub/model-00001-of-00002.safetensors"}, {"size", 5000000}},
        QJsonObject{{"type", "file"}, {"path", "tokenizer.model"}, {"size", 0}},
        QJsonObject{{"type", "file"}, {"path", "notes.txt"}, {"size", 7}},
    };
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    for (int i = 0; i < 2000; ++i) {
        QByteArray body = QJsonDocument(mutator.mutate(valid, 1 + mutator.below(3)).toArray()).toJson();
        if (mutator.chance(20))
            body = mutator.mutateBytes(body);
        const HubListing listing = hub::parseListing(body);
        reach.count(listing.outcome == HubListing::Outcome::Listed && !listing.files.isEmpty());
        if (listing.outcome != HubListing::Outcome::Listed) {
            EXPECT_TRUE(listing.files.isEmpty());
        }
        for (const HubEntry &entry : listing.files) {
            EXPECT_TRUE(hub::isSafeRelativePath(entry.path)) << entry.path.toStdString();
            EXPECT_GE(entry.size, 0);
            EXPECT_FALSE(hub::destinationPath("/var/empty/lite", entry.path).isEmpty());
            EXPECT_TRUE(hub::destinationPath("/var/empty/lite", entry.path).startsWith("/var/empty/lite/"));
        }
    }
    EXPECT_TRUE(reach.atLeast(40)) << reach.reached << " of " << reach.tried;
}

TEST_F(ModelHubTest, APartEitherSideOfTheListedSizeResumesOrStartsAgain)
{
    // A part up to the listed size is resumed from its end; one byte longer is
    // not this file and starts again without a range.
    const QString path = QStringLiteral("sub/tokenizer.json");
    const QByteArray content = hub.file(kRepo, path);
    ASSERT_EQ(content.size(), 5000);
    struct Case { int part; QByteArray range; };
    const Case cases[] = {{1, "bytes=1-"}, {4999, "bytes=4999-"}, {5000, "bytes=5000-"}, {5001, ""}};
    for (const Case &c : cases) {
        QDir(folder).removeRecursively();
        const QByteArray part = c.part <= content.size() ? content.left(c.part) : content + QByteArray(c.part - content.size(), 'x');
        test::writeFile(folder + "/" + path + ".part", part);
        const Outcome outcome = download({{path, 5000}});
        ASSERT_TRUE(outcome.finished) << c.part << ": " << outcome.failure.toStdString();
        ASSERT_NE(hub.last("/resolve/main/" + path), nullptr);
        EXPECT_EQ(hub.last("/resolve/main/" + path)->range, c.range) << "a part of " << c.part;
        EXPECT_EQ(onDisk(path), content) << "a part of " << c.part;
        EXPECT_FALSE(QFile::exists(folder + "/" + path + ".part"));
    }
}

TEST_F(ModelHubTest, OnlyAFileOfExactlyTheListedSizeCountsAsInPlace)
{
    const QString path = QStringLiteral("sub/tokenizer.json");
    const QByteArray content = hub.file(kRepo, path);
    struct Case { int size; bool fetched; };
    const Case cases[] = {{4999, true}, {5000, false}, {5001, true}};
    for (const Case &c : cases) {
        const QByteArray mine(c.size, 'm');
        test::writeFile(folder + "/" + path, mine);
        const int before = hub.count("/resolve/main/" + path);
        const Outcome outcome = download({{path, 5000}});
        ASSERT_TRUE(outcome.finished) << c.size << ": " << outcome.failure.toStdString();
        EXPECT_EQ(hub.count("/resolve/main/" + path), before + (c.fetched ? 1 : 0)) << "a file of " << c.size;
        EXPECT_EQ(onDisk(path), c.fetched ? content : mine) << "a file of " << c.size;
    }
}

TEST_F(ModelHubTest, ServedBytesEitherSideOfTheListedSize)
{
    // The server sends 5000 bytes. Listed 4999: one byte too many fails and
    // leaves no part; listed 5000: the file; listed 5001: one short fails and
    // keeps the part for a resume.
    const QString path = QStringLiteral("sub/tokenizer.json");
    const QByteArray content = hub.file(kRepo, path);
    struct Case { qint64 listed; const char *failure; qint64 partLeft; };
    const Case cases[] = {{4999, "больше", -1}, {5000, nullptr, -1}, {5001, "не полностью", 5000}};
    for (const Case &c : cases) {
        QDir(folder).removeRecursively();
        const Outcome outcome = download({{path, c.listed}});
        if (c.failure) {
            EXPECT_FALSE(outcome.finished) << "listed " << c.listed;
            EXPECT_TRUE(outcome.failure.contains(QString::fromUtf8(c.failure))) << "listed " << c.listed << ": " << outcome.failure.toStdString();
            EXPECT_FALSE(QFile::exists(folder + "/" + path)) << "listed " << c.listed;
        } else {
            EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
            EXPECT_EQ(onDisk(path), content);
        }
        const QFileInfo part(folder + "/" + path + ".part");
        EXPECT_EQ(part.exists() ? part.size() : -1, c.partLeft) << "listed " << c.listed;
    }
}

TEST_F(ModelHubTest, AResumeTakesOnlyTheOffsetItAskedFor)
{
    // The part holds 4000 bytes: the answer must name 4000 as its start. One
    // byte either side fails before anything is written, and the part stays.
    const QString path = QStringLiteral("sub/tokenizer.json");
    const QByteArray content = hub.file(kRepo, path);
    for (qint64 shift : {-1, 0, 1}) {
        QDir(folder).removeRecursively();
        test::writeFile(folder + "/" + path + ".part", content.left(4000));
        hub.rangeShift[kRepo + "/" + path] = shift;
        const Outcome outcome = download({{path, 5000}});
        EXPECT_EQ(hub.last("/resolve/main/" + path)->range, "bytes=4000-");
        if (shift == 0) {
            EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
            EXPECT_EQ(onDisk(path), content);
        } else {
            EXPECT_FALSE(outcome.finished) << "shift " << shift;
            EXPECT_TRUE(outcome.failure.contains("не ту часть")) << "shift " << shift << ": " << outcome.failure.toStdString();
            EXPECT_EQ(test::readFile(folder + "/" + path + ".part"), content.left(4000)) << "shift " << shift;
            EXPECT_FALSE(QFile::exists(folder + "/" + path));
        }
    }
}

TEST_F(ModelHubTest, AnAnswerThatIgnoresTheRangeIsWrittenFromTheStart)
{
    // The part holds 4000 bytes; the server answers the range with 200 and the
    // whole file, which replaces the part rather than following it.
    const QString path = QStringLiteral("sub/tokenizer.json");
    const QByteArray content = hub.file(kRepo, path);
    hub.ignoreRange.insert(kRepo + "/" + path);
    for (const QByteArray &part : {content.left(4000), QByteArray(4000, 'g')}) {
        QDir(folder).removeRecursively();
        test::writeFile(folder + "/" + path + ".part", part);
        const Outcome outcome = download({{path, 5000, {}, blobId(content)}});
        ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
        EXPECT_EQ(hub.last("/resolve/main/" + path)->range, "bytes=4000-");
        EXPECT_EQ(onDisk(path), content);
    }
}

// The bytes the client's answers hold unread, at their most while a huge body is written.
struct Buffered {
    qint64 most = 0;
    void sample(const ModelHub &client)
    {
        qint64 now = 0;
        for (const QNetworkReply *reply : client.network()->findChildren<QNetworkReply *>())
            now += reply->bytesAvailable();
        most = std::max(most, now);
    }
};

TEST_F(ModelHubTest, AnErrorAnswerKeepsOnlyItsMessage)
{
    // 64 MiB of body after the message: the client holds at most a few pieces
    // of it, reports the status with the message and ends the answer early.
    constexpr qint64 kBody = qint64(64) << 20;
    const auto files = list().files;
    Buffered buffered;
    hub.onHugeChunk = [&] { buffered.sample(client); };

    hub.huge["/" + kRepo + "/resolve/main/config.json"] = {500, kBody, R"({"error":"Хранилище недоступно"})"};
    const Outcome outcome = download(files);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.failure, "Сервер с моделью ответил ошибкой 500: Хранилище недоступно");
    EXPECT_LE(buffered.most, qint64(1) << 20);
    EXPECT_LT(hub.hugeWritten, kBody);
    EXPECT_FALSE(QFile::exists(folder + "/config.json"));

    buffered = {};
    hub.hugeWritten = 0;
    hub.huge["/api/models/" + kRepo + "/tree/main"] = {503, kBody, "Busy\n\x01 try later"};
    const HubListing listing = list();
    EXPECT_EQ(listing.outcome, HubListing::Outcome::Unanswered);
    EXPECT_EQ(listing.error, "HTTP 503 Busy try later");
    EXPECT_LE(buffered.most, qint64(1) << 20);
    EXPECT_LT(hub.hugeWritten, kBody);
}

TEST(ModelHubErrors, ErrorMessagesAreShortLinesOfTheBody)
{
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"error":"Repository not found"})", "Repository not found"},
        {R"({"message":"Slow down"})", "Slow down"},
        {R"({"other":1})", ""},
        {"plain\ttext\r\n\xe2\x80\xaeover", "plain text over"}, // a bidi override is no part of it
        {QByteArray(300, 'a'), QString(200, 'a') + QChar(0x2026)},
        {QByteArray(5000, ' ') + "late", ""},                     // past the kept bytes
        {"", ""},
    };
    for (const auto &[body, expected] : cases)
        EXPECT_EQ(hub::errorMessage(body), expected) << body.left(40).toStdString();
}

TEST_F(ModelHubTest, ARedirectLoopSaysSo)
{
    const auto files = list().files;
    hub.redirectLoop.insert(kRepo + "/config.json");
    const Outcome outcome = download(files);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.failure, "Сервер с моделью: слишком много перенаправлений") << outcome.failure.toStdString();
}

TEST_F(ModelHubTest, ARefusedConnectionSaysSo)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl gone(QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close(); // nothing listens there now
    HubDownload job(&client, gone, kRepo, folder, {{"config.json", 22}});
    QString failure;
    QObject::connect(&job, &HubDownload::failed, [&](const QString &why) { failure = why; });
    job.start();
    ASSERT_TRUE(test::waitFor([&] { return !failure.isEmpty(); }, 20000));
    EXPECT_EQ(failure, "Связь с сервером модели не установлена: сервер не принимает соединение");
}

// Each transport failure says what happened; only one Qt cannot name keeps
// the general words.
TEST(ModelHubErrors, TransportFailuresSayWhatHappened)
{
    using E = QNetworkReply::NetworkError;
    const std::pair<E, const char *> cases[] = {
        {E::NoError, ""},
        {E::ConnectionRefusedError, "Связь с сервером модели не установлена: сервер не принимает соединение"},
        {E::RemoteHostClosedError, "Связь с сервером модели прервалась: сервер закрыл соединение"},
        {E::HostNotFoundError, "Связь с сервером модели не установлена: сервер не найден"},
        {E::TimeoutError, "Сервер с моделью не отвечает"},
        {E::OperationCanceledError, "Загрузка модели прервана"},
        {E::SslHandshakeFailedError, "Не удалось установить защищённое соединение с сервером модели"},
        {E::TemporaryNetworkFailureError, "Связь с сервером модели прервалась: нет сети"},
        {E::NetworkSessionFailedError, "Связь с сервером модели прервалась: нет сети"},
        {E::BackgroundRequestNotAllowedError, "Связь с сервером модели прервалась: нет сети"},
        {E::TooManyRedirectsError, "Сервер с моделью: слишком много перенаправлений"},
        {E::InsecureRedirectError, "Сервер с моделью перенаправил на недопустимый адрес"},
        {E::ProxyConnectionRefusedError, "Прокси-сервер не пропустил загрузку модели"},
        {E::ProxyAuthenticationRequiredError, "Прокси-сервер не пропустил загрузку модели"},
        {E::UnknownProxyError, "Прокси-сервер не пропустил загрузку модели"},
        {E::ContentAccessDenied, "Сервер с моделью не дал доступа к файлу"},
        {E::AuthenticationRequiredError, "Сервер с моделью не дал доступа к файлу"},
        {E::ContentNotFoundError, "На сервере нет файла модели"},
        {E::ContentGoneError, "На сервере нет файла модели"},
        {E::ContentConflictError, "Сервер с моделью не отдал файл"},
        {E::ProtocolUnknownError, "Сервер с моделью ответил не по протоколу"},
        {E::ProtocolFailure, "Сервер с моделью ответил не по протоколу"},
        {E::InternalServerError, "Сервер с моделью не смог ответить"},
        {E::ServiceUnavailableError, "Сервер с моделью не смог ответить"},
        {E::UnknownNetworkError, "Связь с сервером модели прервалась"},
    };
    for (const auto &[error, expected] : cases)
        EXPECT_EQ(hub::transportFailure(error), QString::fromUtf8(expected)) << int(error);
}

TEST_F(ModelHubTest, ADownloadThatTricklesOnFailsAtItsDeadline)
{
    // A byte now and then keeps the stall limit away; the file's deadline
    // (ten minutes plus its bytes at 64 KiB/s) still ends it.
    const QString path = QStringLiteral("sub/tokenizer.json");
    EXPECT_EQ(HubDownload::deadlineMs(5000), 600000 + 5000 * 1000 / 65536);
    EXPECT_EQ(HubDownload::deadlineMs(qint64(64) << 20), 600000 + 1024 * 1000);
    hub.bytesPerSecond = 100;
    hub.throttleAfter[kRepo + "/" + path] = 0;
    HubDownload job(&client, hub.url(), kRepo, folder, {{path, 5000}});
    QString failure;
    QObject::connect(&job, &HubDownload::failed, [&](const QString &why) { failure = why; });
    job.start();
    qint64 advanced = 0;
    while (failure.isEmpty() && advanced < 2 * HubDownload::deadlineMs(5000)) {
        const qint64 before = job.done();
        ASSERT_TRUE(test::waitFor([&] { return job.done() > before || !failure.isEmpty(); }, 20000));
        clock->advance(HubDownload::kStallMs / 2);
        advanced += HubDownload::kStallMs / 2;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(failure, "Файл модели скачивается слишком медленно: " + path);
    EXPECT_GE(advanced, HubDownload::deadlineMs(5000));
    EXPECT_LT(job.done(), 5000);
}
