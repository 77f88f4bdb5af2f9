#include "desktop/ReleaseCheck.h"

#include "ReleaseFeed.h"
#include "kit/ProcessRunner.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// ---- the record and its rules ----------------------------------------------

struct VersionCase { const char *a; const char *b; VersionOrder order; };

TEST(UpdateVersions, OrderPartByPart)
{
    const VersionCase cases[] = {
        {"1.10", "1.9", VersionOrder::Descending},
        {"1.9", "1.10", VersionOrder::Ascending},
        {"1.2", "1.2.0", VersionOrder::Same},
        {"1.2.x", "1.2.0", VersionOrder::Same},
        {"2", "1.99.99", VersionOrder::Descending},
        {"1..2", "1.2", VersionOrder::Same},
        {"1.4.2", "1.4.2", VersionOrder::Same},
        {"0.1.0", "1.4.2", VersionOrder::Ascending},
        {"-1", "0", VersionOrder::Ascending},
    };
    for (const VersionCase &c : cases)
        EXPECT_EQ(compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order) << c.a << " vs " << c.b;
}

QJsonObject record(const QJsonValue &build, const QString &url = QStringLiteral("https://dunmar.app/linux/dunmar-1.4.2.deb"))
{
    return QJsonObject{{"version", "1.4.2"}, {"build", build}, {"url", url}};
}

struct BuildCase { QJsonValue build; std::optional<qint64> read; };

TEST(UpdateRecord, BuildAsIntegerOrDecimalText)
{
    const BuildCase cases[] = {
        {QJsonValue(QStringLiteral("57")), 57},
        {QJsonValue(QString()), std::nullopt},
        {QJsonValue(QStringLiteral("5a")), std::nullopt},
        {QJsonValue(QStringLiteral("5.1")), std::nullopt},
        {QJsonValue(QStringLiteral("+57")), 57},
        {QJsonValue(QStringLiteral("-3")), -3},
        {QJsonValue(QStringLiteral(" 57")), std::nullopt},
        {QJsonValue(QStringLiteral("+")), std::nullopt},
        {QJsonValue(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max()},
        {QJsonValue(QStringLiteral("9223372036854775808")), std::nullopt},
        {QJsonValue(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min()},
        {QJsonValue(57), 57},
        {QJsonValue(5.1), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const BuildCase &c : cases) {
        QString error;
        const auto release = ReleaseRecord::fromJson(record(c.build), &error);
        const QByteArray shown = QJsonDocument(QJsonObject{{"b", c.build}}).toJson(QJsonDocument::Compact);
        ASSERT_EQ(release.has_value(), c.read.has_value()) << shown.constData();
        if (release) {
            EXPECT_EQ(release->build, *c.read) << shown.constData();
        } else {
            EXPECT_EQ(error, QStringLiteral("build")) << shown.constData();
        }
    }
    // An installed build number of "1.0" is no plain integer: it counts as 0.
    EXPECT_FALSE(readBuildNumber(QStringLiteral("1.0")));
}

struct UrlCase { const char *url; bool taken; };

TEST(UpdateRecord, DownloadOnlyFromTheMakersHostsOverHttps)
{
    const UrlCase cases[] = {
        {"https://dunmar.app/linux/dunmar-1.4.2.deb", true},
        {"https://www.dunmar.app/linux/dunmar.deb", true},
        {"http://dunmar.app/linux/dunmar.deb", false},
        {"HTTPS://dunmar.app/linux/dunmar.deb", false},
        {"https:///linux/dunmar.deb", false},
        {"https://downloads.example.org/dunmar.deb", false},
        {"https://dunmar.app.example.org/dunmar.deb", false},
        {"https://dunmar.app@example.org/dunmar.deb", false},
        {"ftp://dunmar.app/dunmar.deb", false},
        {"not an address", false},
    };
    for (const UrlCase &c : cases) {
        QString error;
        const auto release = ReleaseRecord::fromJson(record(57, QString::fromUtf8(c.url)), &error);
        EXPECT_EQ(release.has_value(), c.taken) << c.url;
        if (!release) {
            EXPECT_EQ(error, QStringLiteral("url")) << c.url;
        }
    }
}

TEST(UpdateRecord, NotesInTheInterfacesLanguageThenTheOther)
{
    ReleaseRecord both;
    both.notesRu = QStringLiteral("  Исправления\n");
    both.notesEn = QStringLiteral("Fixes");
    EXPECT_EQ(both.notes(false), QStringLiteral("Исправления"));
    EXPECT_EQ(both.notes(true), QStringLiteral("Fixes"));

    ReleaseRecord russianOnly;
    russianOnly.notesRu = QStringLiteral("Исправления");
    EXPECT_EQ(russianOnly.notes(true), QStringLiteral("Исправления"));

    ReleaseRecord blank;
    blank.notesRu = QStringLiteral(" \n\t ");
    EXPECT_EQ(blank.notes(false), std::nullopt);
    EXPECT_EQ(ReleaseRecord{}.notes(false), std::nullopt);
}

TEST(UpdateRecord, OtherKeysIgnoredAndOptionalTextsTyped)
{
    QJsonObject object = record(QStringLiteral("57"));
    object.insert("sha256", QJsonValue::Null);
    object.insert("channel", "beta");
    object.insert("notes_ru", "Новое");
    const auto release = ReleaseRecord::fromJson(object);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->sha256, std::nullopt);
    EXPECT_EQ(release->notesRu, QStringLiteral("Новое"));

    object.insert("notes_en", 5);
    EXPECT_FALSE(ReleaseRecord::fromJson(object));
    EXPECT_FALSE(ReleaseRecord::fromBody("[]"));
    EXPECT_FALSE(ReleaseRecord::fromBody("{\"version\": \"1.4.2\""));
}

// Records damaged at random: each one that decodes keeps every rule.
TEST(UpdateRecord, RandomRecordsKeepTheRules)
{
    Mutator mutator(5431);
    const QJsonObject valid{{"version", "1.4.2"}, {"build", "57"}, {"url", "https://dunmar.app/linux/dunmar-1.4.2.deb"},
                            {"sha256", "ab12"}, {"notes_ru", "Исправления"}, {"notes_en", "Fixes"}};
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    ReachCount reach;
    int rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        const QJsonValue input = mutator.mutate(valid, 1 + mutator.below(3));
        const QByteArray body = QJsonDocument(input.toObject()).toJson();
        const auto release = input.isObject() ? ReleaseRecord::fromJson(input.toObject()) : ReleaseRecord::fromBody(body);
        reach.count(release.has_value());
        if (!release) {
            ++rejected;
            continue;
        }
        const QJsonObject object = input.toObject();
        EXPECT_EQ(release->version, object.value("version").toString());
        const QString urlText = object.value("url").toString();
        EXPECT_TRUE(urlText.startsWith(QLatin1String("https:"))) << qPrintable(urlText);
        EXPECT_TRUE(QStringList({"dunmar.app", "www.dunmar.app", "api.dunmar.app"}).contains(release->url.host()))
            << qPrintable(urlText);
        const QJsonValue build = object.value("build");
        if (build.isString()) {
            EXPECT_TRUE(decimal.match(build.toString()).hasMatch()) << qPrintable(build.toString());
            EXPECT_EQ(QString::number(release->build), QString::number(build.toString().toLongLong()));
        } else {
            ASSERT_TRUE(build.isDouble());
            EXPECT_EQ(double(release->build), build.toDouble());
        }
        for (const char *key : {"sha256", "notes_ru", "notes_en"}) {
            const QJsonValue v = object.value(QLatin1String(key));
            EXPECT_TRUE(v.isUndefined() || v.isNull() || v.isString()) << key;
        }
    }
    EXPECT_EQ(reach.tried, 3000);
    EXPECT_GE(reach.reached, 600) << "too few records reached the checks";
    EXPECT_GE(rejected, 600) << "too few records were damaged";
}

// ---- the checker against a feed on loopback --------------------------------

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
        ProcessRunner::setShared(&runner);
        ASSERT_NE(feed.url().port(), 0);
    }
    void TearDown() override
    {
        ProcessRunner::setShared(nullptr);
        platform::setLogSink(nullptr);
    }

    std::unique_ptr<ReleaseCheck> checker(const QString &version = QStringLiteral("1.4.2"), qint64 build = 56,
                                        bool packaged = false, bool checks = true)
    {
        auto made = std::make_unique<ReleaseCheck>(&settings, ReleaseCheck::Build{feed.url(), version, build, packaged, checks});
        made->setSslConfiguration(feed.trust());
        QObject::connect(made.get(), &ReleaseCheck::cycleEnded, made.get(), [this] { ++cycles; });
        return made;
    }
    // Starts the cycle and waits for its first check to end.
    void startAndWait(ReleaseCheck &updates)
    {
        const int before = cycles;
        updates.start();
        ASSERT_TRUE(waitFor([&] { return cycles > before; }, 10000));
    }
    // Moves the clock to the next hourly check and waits for it to end.
    void nextHour()
    {
        const int before = cycles;
        clock->advance(ReleaseCheck::cycleMs);
        ASSERT_TRUE(waitFor([&] { return cycles > before; }, 10000));
    }
    int offeredLines() const { return int(lines.filter(QStringLiteral("проверка выпуска: доступна")).size()); }

    ScopedVirtualClock clock;
    QTemporaryDir dir;
    SettingsSuite settings{QStringLiteral("test"), dir.filePath(QStringLiteral("s.json"))};
    ReleaseFeed feed;
    RecordingRunner runner;
    QStringList lines;
    int cycles = 0;
};

TEST_F(UpdateCheck, NewerBuildIsOfferedOnceAndSaidOnce)
{
    feed.serve(QStringLiteral("1.4.2"), 57);
    auto updates = checker();
    startAndWait(*updates);
    ASSERT_TRUE(updates->available());
    EXPECT_EQ(updates->available()->build, 57);
    EXPECT_TRUE(updates->animated());
    EXPECT_EQ(feed.accept, QByteArray("application/json"));
    EXPECT_EQ(lines.filter(QStringLiteral("проверка выпуска:")), QStringList{QStringLiteral("проверка выпуска: доступна 1.4.2 (57)")});
    EXPECT_EQ(updates->versionLine(), QStringLiteral("Версия 1.4.2"));
    EXPECT_EQ(updates->notesText(), QStringLiteral("Быстрее и тише"));
    EXPECT_EQ(updates->packageLine(), QString());
    const QString firstCheck = settings.stringValue(ReleaseCheck::checkedKey).value_or(QString());
    EXPECT_EQ(firstCheck, QStringLiteral("2026-12-16T09:00:00.000Z"));

    // A day on, the same record: the check is made and stored, nothing said again.
    clock->advance(ReleaseCheck::dayMs - ReleaseCheck::cycleMs);
    nextHour();
    EXPECT_EQ(feed.requests, 2);
    EXPECT_EQ(offeredLines(), 1);
    EXPECT_EQ(settings.stringValue(ReleaseCheck::checkedKey), QStringLiteral("2026-12-17T09:00:00.000Z"));
}

TEST_F(UpdateCheck, WhileOnOfferTheFeedIsReadAtMostDaily)
{
    feed.serve(QStringLiteral("1.4.2"), 57);
    auto updates = checker();
    startAndWait(*updates);
    ASSERT_TRUE(updates->available());
    // Three hours after the check that found it: no request in any of them.
    for (int hour = 1; hour <= 3; ++hour)
        nextHour();
    EXPECT_EQ(feed.requests, 1);
    // A second start makes no second cycle.
    updates->start();
    nextHour();
    EXPECT_EQ(feed.requests, 1);
}

struct InstalledCase { const char *version; qint64 build; const char *feedVersion; qint64 feedBuild; bool offered; };

TEST_F(UpdateCheck, OfferedOnlyWhenTheFeedIsNewer)
{
    const InstalledCase cases[] = {
        {"1.4.2", 56, "1.4.2", 57, true},
        {"1.4.2", 56, "1.4.2", 56, false},
        {"1.4.2", 0, "1.4.2", 1, true},   // an unreadable installed build counts as 0
        {"1.4.2", 99, "1.4.3", 1, true},  // a newer version, whatever its build
        {"1.4.2", 1, "1.4.1", 99, false}, // an older version, whatever its build
        {"1.9", 1, "1.10", 1, true},
    };
    for (const InstalledCase &c : cases) {
        feed.serve(QString::fromUtf8(c.feedVersion), c.feedBuild);
        auto updates = checker(QString::fromUtf8(c.version), c.build);
        startAndWait(*updates);
        EXPECT_EQ(updates->offered(), c.offered) << c.version << "/" << c.build << " against " << c.feedVersion << "/"
                                                 << c.feedBuild;
    }
}

TEST_F(UpdateCheck, CaughtUpRemovesTheOfferWithoutMotion)
{
    feed.serve(QStringLiteral("1.4.2"), 57);
    auto updates = checker(QStringLiteral("1.4.2"), 56);
    startAndWait(*updates);
    ASSERT_TRUE(updates->offered());
    feed.serve(QStringLiteral("1.4.2"), 56);
    clock->advance(ReleaseCheck::dayMs - ReleaseCheck::cycleMs);
    nextHour();
    EXPECT_FALSE(updates->offered());
    EXPECT_FALSE(updates->animated());
}

TEST_F(UpdateCheck, LaterHoldsThatBuildForADayButNotTheNext)
{
    feed.serve(QStringLiteral("1.4.2"), 57);
    auto updates = checker();
    startAndWait(*updates);
    ASSERT_TRUE(updates->offered());
    const QDateTime postponedAt = clock->now();
    updates->postpone();
    EXPECT_FALSE(updates->offered());
    EXPECT_TRUE(updates->animated());
    const auto later = settings.mapValue(ReleaseCheck::laterKey);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->value("build").toLongLong(), 57);
    EXPECT_EQ(later->value("at").toString(), QStringLiteral("2026-12-16T09:00:00.000Z"));
    updates->postpone(); // nothing on offer: nothing happens
    EXPECT_EQ(settings.mapValue(ReleaseCheck::laterKey), later);

    // Checks within the day find 57 and leave it off.
    nextHour();
    EXPECT_EQ(feed.requests, 2);
    EXPECT_FALSE(updates->offered());
    // The feed moves to 58: the next hourly check offers it.
    feed.serve(QStringLiteral("1.4.2"), 58);
    nextHour();
    ASSERT_TRUE(updates->offered());
    EXPECT_EQ(updates->available()->build, 58);
    EXPECT_EQ(offeredLines(), 2);

    // 57 again, put off at T: the first hourly check past T + 24 h offers it.
    updates->postpone();
    feed.serve(QStringLiteral("1.4.2"), 57);
    settings.setValue(ReleaseCheck::laterKey, QVariantMap{{"build", qint64(57)}, {"at", momentText(postponedAt)}});
    while (postponedAt.msecsTo(clock->now()) + ReleaseCheck::cycleMs < ReleaseCheck::dayMs) {
        nextHour();
        EXPECT_FALSE(updates->offered()) << qPrintable(clock->now().toString(Qt::ISODate));
    }
    nextHour();
    EXPECT_TRUE(updates->offered()) << qPrintable(clock->now().toString(Qt::ISODate));
}

TEST_F(UpdateCheck, MalformedPostponementHoldsNothingBack)
{
    feed.serve(QStringLiteral("1.4.2"), 57);
    const QVariant cases[] = {
        QVariant(QStringLiteral("57")),
        QVariantMap{{"build", QStringLiteral("57")}, {"at", momentText(QDateTime(QDate(2026, 12, 16), QTime(8, 0), QTimeZone::utc()))}},
        QVariantMap{{"build", qint64(57)}, {"at", QStringLiteral("yesterday")}},
        QVariantMap{{"build", qint64(57)}},
        QVariantMap{{"build", qint64(56)}, {"at", momentText(QDateTime(QDate(2026, 12, 16), QTime(8, 0), QTimeZone::utc()))}},
    };
    for (const QVariant &stored : cases) {
        settings.setValue(ReleaseCheck::laterKey, stored);
        auto updates = checker();
        startAndWait(*updates);
        EXPECT_TRUE(updates->offered()) << qPrintable(QJsonDocument::fromVariant(stored).toJson(QJsonDocument::Compact));
    }
}

TEST_F(UpdateCheck, FailedRepliesChangeNothing)
{
    using Status = QHttpServerResponder::StatusCode;
    auto updates = checker();
    const std::function<void()> faults[] = {
        [&] { feed.serve(QStringLiteral("1.4.2"), 57); feed.status = Status::NotModified; },
        [&] { feed.serve(QStringLiteral("1.4.2"), 57); feed.status = Status::NotFound; },
        [&] { feed.body = "<html>not json</html>"; feed.status = Status::Ok; },
        [&] { feed.serve(QStringLiteral("1.4.2"), 57, QStringLiteral("https://downloads.example.org/dunmar.deb")); },
        [&] { feed.serve(QStringLiteral("1.4.2"), 57, QStringLiteral("http://dunmar.app/dunmar.deb")); },
        [&] { feed.serve(QStringLiteral("1.4.2"), 57); feed.location = feed.url().toString().toUtf8() + "?again"; },
    };
    bool first = true;
    for (const auto &fault : faults) {
        fault();
        const int before = feed.requests;
        if (first)
            startAndWait(*updates);
        else
            nextHour();
        first = false;
        EXPECT_EQ(feed.requests, before + 1);
        EXPECT_FALSE(updates->offered());
        EXPECT_FALSE(settings.contains(ReleaseCheck::checkedKey));
    }
    EXPECT_EQ(offeredLines(), 0);
    // Each failed check says why in the log: two answers that were not 200, four records turned away.
    EXPECT_EQ(lines.filter(QStringLiteral("проверка выпуска:")),
              (QStringList{QStringLiteral("проверка выпуска: лента не ответила — HTTP 304"),
                           QStringLiteral("проверка выпуска: лента не ответила — HTTP 404"),
                           QStringLiteral("проверка выпуска: запись ленты отклонена"),
                           QStringLiteral("проверка выпуска: запись ленты отклонена"),
                           QStringLiteral("проверка выпуска: запись ленты отклонена"),
                           QStringLiteral("проверка выпуска: лента не ответила — HTTP 302")}));
}

TEST_F(UpdateCheck, DownloadOpensTheAddressAsOneArgument)
{
    feed.serve(QStringLiteral("1.4.2"), 57, QStringLiteral("https://dunmar.app/linux/dunmar-1.4.2.deb?x=1;rm%20-rf&y=$(id)"));
    auto updates = checker();
    updates->openDownload(); // nothing on offer yet
    EXPECT_TRUE(runner.runs.empty());
    startAndWait(*updates);
    ASSERT_TRUE(updates->offered());
    updates->openDownload();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].first, QStringLiteral("xdg-open"));
    EXPECT_EQ(runner.runs[0].second, QStringList{QStringLiteral("https://dunmar.app/linux/dunmar-1.4.2.deb?x=1;rm%20-rf&y=$(id)")});
    EXPECT_TRUE(updates->offered()); // the banner stays
}

TEST_F(UpdateCheck, PackagedBuildsSayThePackageManagerBringsIt)
{
    feed.serve(QStringLiteral("1.4.2"), 57);
    auto packaged = checker(QStringLiteral("1.4.2"), 56, true);
    EXPECT_EQ(packaged->packageLine(), QStringLiteral("Обновление придёт через менеджер пакетов"));
    auto off = checker(QStringLiteral("1.4.2"), 56, true, false);
    off->start();
    EXPECT_FALSE(off->started());
    clock->advance(ReleaseCheck::cycleMs);
    pause(100);
    EXPECT_EQ(feed.requests, 0);
}

TEST(UpdateBuild, ThisBuildReadsTheFeedOfTheMakersHost)
{
    qunsetenv("DUNMAR_UPDATE_FEED");
    EXPECT_EQ(ReleaseCheck::thisBuild().feed, QUrl(QStringLiteral("https://dunmar.app/linux/latest.json")));
    EXPECT_EQ(ReleaseCheck::thisBuild().version, QStringLiteral("0.1.0"));
    // Only an https feed on this machine may stand in for it.
    qputenv("DUNMAR_UPDATE_FEED", "https://example.org/linux/latest.json");
    EXPECT_EQ(ReleaseCheck::thisBuild().feed.host(), QStringLiteral("dunmar.app"));
    qputenv("DUNMAR_UPDATE_FEED", "http://127.0.0.1:8080/linux/latest.json");
    EXPECT_EQ(ReleaseCheck::thisBuild().feed.host(), QStringLiteral("dunmar.app"));
    qputenv("DUNMAR_UPDATE_FEED", "https://127.0.0.1:8443/linux/latest.json");
    EXPECT_EQ(ReleaseCheck::thisBuild().feed, QUrl(QStringLiteral("https://127.0.0.1:8443/linux/latest.json")));
    qunsetenv("DUNMAR_UPDATE_FEED");
}

} // namespace
