#include "calls/CallLog.h"

#include "meetings/Meeting.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using Outcome = CallLog::Outcome;
using Entry = CallLog::Entry;

// 2026-12-16 09:00 UTC, as the file keeps it.
constexpr double nineOClock = 1797411600;
const QDateTime start = QDateTime::fromSecsSinceEpoch(qint64(nineOClock), QTimeZone::utc());

Entry entry(QString name, QDateTime startedAt, Outcome outcome = Outcome::Answered, bool outgoing = false)
{
    Entry e;
    e.name = std::move(name);
    e.peers = {QStringLiteral("acc-b")};
    e.startedAt = std::move(startedAt);
    e.outcome = outcome;
    e.outgoing = outgoing;
    return e;
}

QStringList names(const CallLog &log)
{
    QStringList out;
    for (const Entry &e : log.entries())
        out << e.name;
    return out;
}

class CallLogTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::setLogSink([this](const QString &line) { lines << line; }); }
    void TearDown() override { platform::setLogSink({}); }

    QString path() const { return QDir(home.path()).filePath(QStringLiteral("Dunmar/calls.json")); }
    std::unique_ptr<CallLog> open()
    {
        auto log = std::make_unique<CallLog>(path(), &settings);
        log->setAccountSource([this] { return account; });
        return log;
    }
    QJsonArray fileArray() { return QJsonDocument::fromJson(test::readFile(path())).array(); }

    ScopedVirtualClock clock;
    test::ScopedHome home;
    SettingsSuite settings{QStringLiteral("test"), QDir(home.path()).filePath(QStringLiteral("prefs.json"))};
    std::optional<QString> account = QStringLiteral("acc-a");
    QStringList lines;
};

TEST_F(CallLogTest, FileHoldsTheKeysInOrderWithDatesSince1970AndOptionalsLeftOut)
{
    auto log = open();
    Entry full = entry(QStringLiteral("Анна"), start.addMSecs(250), Outcome::Answered, true);
    full.id = QUuid::fromString(QStringLiteral("6f1c2a3b-0d4e-4f50-8a6b-7c8d9e0f1a2b"));
    full.callID = QStringLiteral("c-1");
    full.room = QStringLiteral("dm:acc-a:acc-b");
    full.video = true;
    full.connectedAt = start.addSecs(5);
    full.duration = 62.5;
    full.reason = QStringLiteral("Звонок завершён");
    full.recorded = true;
    full.recordedMeetingID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000ab"));
    log->add(full);
    log->add(entry(QStringLiteral("Борис"), start.addSecs(-60), Outcome::Missed));
    ASSERT_TRUE(log->flush());

    const QByteArray bytes = test::readFile(path());
    EXPECT_EQ(bytes.left(2), QByteArray("[{")) << "compact, no indentation";
    EXPECT_FALSE(bytes.contains('\n'));
    const QByteArray first = bytes.mid(1, bytes.indexOf('}') );
    // Keys in their order, as written.
    const char *order[] = {"\"id\"", "\"callID\"", "\"peers\"", "\"name\"", "\"room\"", "\"outgoing\"", "\"video\"",
                           "\"group\"", "\"startedAt\"", "\"connectedAt\"", "\"duration\"", "\"outcome\"",
                           "\"reason\"", "\"recorded\"", "\"recordedMeetingID\""};
    qsizetype at = -1;
    for (const char *key : order) {
        const qsizetype next = first.indexOf(key);
        EXPECT_GT(next, at) << key;
        at = next;
    }
    const QJsonArray a = fileArray();
    ASSERT_EQ(a.size(), 2);
    const QJsonObject o = a[0].toObject();
    EXPECT_EQ(o["id"].toString(), QStringLiteral("6F1C2A3B-0D4E-4F50-8A6B-7C8D9E0F1A2B"));
    EXPECT_DOUBLE_EQ(o["startedAt"].toDouble(), nineOClock + 0.25);
    EXPECT_DOUBLE_EQ(o["connectedAt"].toDouble(), nineOClock + 5);
    EXPECT_EQ(o["outcome"].toString(), QStringLiteral("answered"));
    EXPECT_EQ(o["recordedMeetingID"].toString(), QStringLiteral("00000000-0000-4000-8000-0000000000AB"));
    const QJsonObject bare = a[1].toObject();
    for (const char *key : {"callID", "room", "connectedAt", "reason", "recordedMeetingID"})
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;
    EXPECT_EQ(bare["outcome"].toString(), QStringLiteral("missed"));

    auto again = open();
    ASSERT_EQ(again->entries().size(), 2);
    EXPECT_EQ(again->entries()[0], full);
}

TEST_F(CallLogTest, EveryOutcomeKeepsItsTextAndAnUnknownOneIsRefused)
{
    const struct {
        Outcome outcome;
        const char *text;
    } cases[] = {{Outcome::Answered, "answered"}, {Outcome::Missed, "missed"}, {Outcome::Declined, "declined"},
                 {Outcome::Busy, "busy"}, {Outcome::Failed, "failed"}};
    for (const auto &c : cases) {
        Entry e = entry(QStringLiteral("x"), start, c.outcome);
        EXPECT_EQ(e.toJson()["outcome"].toString(), QLatin1String(c.text));
        EXPECT_EQ(Entry::fromJson(e.toJson()), e) << c.text;
    }
    QJsonObject o = entry(QStringLiteral("x"), start).toJson();
    o["outcome"] = QStringLiteral("Answered");
    EXPECT_FALSE(Entry::fromJson(o));
}

TEST_F(CallLogTest, AnEntryMissingARequiredKeyOrOfTheWrongTypeDoesNotDecode)
{
    const QJsonObject good = entry(QStringLiteral("x"), start).toJson();
    ASSERT_TRUE(Entry::fromJson(good));
    const struct {
        const char *key;
        QJsonValue value; // undefined: the key is dropped
    } cases[] = {
        {"id", QJsonValue::Undefined},      {"id", QStringLiteral("not-a-uuid")},
        {"peers", QJsonValue::Undefined},   {"peers", QJsonArray{1}},
        {"name", QJsonValue::Undefined},    {"name", 5},
        {"outgoing", QJsonValue::Undefined}, {"outgoing", QStringLiteral("true")},
        {"video", QJsonValue::Undefined},   {"group", 0},
        {"startedAt", QJsonValue::Undefined}, {"startedAt", QStringLiteral("2026")},
        {"startedAt", 1e300},                {"duration", QJsonValue::Undefined},
        {"duration", QStringLiteral("5")},  {"outcome", QJsonValue::Undefined},
        {"recorded", QJsonValue::Undefined}, {"callID", 7},
        {"connectedAt", QStringLiteral("x")}, {"recordedMeetingID", QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        QJsonObject o = good;
        if (c.value.isUndefined())
            o.remove(QLatin1String(c.key));
        else
            o[QLatin1String(c.key)] = c.value;
        EXPECT_FALSE(Entry::fromJson(o)) << c.key;
    }
    QJsonObject extra = good;
    extra["later"] = QStringLiteral("ignored");
    EXPECT_TRUE(Entry::fromJson(extra));
}

TEST_F(CallLogTest, EntriesAreKeptNewestFirstAndAnEqualStartKeepsTheNewOneAhead)
{
    auto log = open();
    log->add(entry(QStringLiteral("b"), start.addSecs(10)));
    log->add(entry(QStringLiteral("a"), start.addSecs(-10)));
    log->add(entry(QStringLiteral("c"), start.addSecs(20)));
    log->add(entry(QStringLiteral("b2"), start.addSecs(10)));
    EXPECT_EQ(names(*log), (QStringList{"c", "b2", "b", "a"}));
}

TEST_F(CallLogTest, ALaterEntryOfTheSameCallTakesThePlaceOfTheFirst)
{
    auto log = open();
    Entry first = entry(QStringLiteral("ring"), start, Outcome::Missed);
    first.callID = QStringLiteral("c-7");
    const QUuid meeting = QUuid::createUuid();
    first.recordedMeetingID = meeting;
    log->add(first);
    log->add(entry(QStringLiteral("other"), start.addSecs(30)));

    Entry later = entry(QStringLiteral("answered"), start.addSecs(60), Outcome::Answered);
    later.callID = QStringLiteral("c-7");
    log->add(later);
    ASSERT_EQ(log->entries().size(), 2);
    EXPECT_EQ(names(*log), (QStringList{"answered", "other"})) << "re-sorted by its new start";
    EXPECT_EQ(log->entries()[0].id, first.id);
    EXPECT_EQ(log->entries()[0].recordedMeetingID, meeting);
    EXPECT_EQ(log->entries()[0].outcome, Outcome::Answered);

    Entry own = later;
    own.id = QUuid::createUuid();
    const QUuid ownMeeting = QUuid::createUuid();
    own.recordedMeetingID = ownMeeting;
    log->add(own);
    EXPECT_EQ(log->entries()[0].recordedMeetingID, ownMeeting);
    EXPECT_EQ(log->entries()[0].id, first.id);

    // Without a call id nothing merges, even an identical call.
    Entry plain = entry(QStringLiteral("same"), start);
    log->add(plain);
    log->add(plain);
    EXPECT_EQ(log->entries().size(), 4);
}

TEST_F(CallLogTest, The301stEntryRemovesTheOldestEvenWhenItIsTheOldest)
{
    auto log = open();
    for (int i = 0; i < CallLog::maxEntries; ++i)
        log->add(entry(QString::number(i), start.addSecs(i)));
    ASSERT_EQ(log->entries().size(), 300);
    log->add(entry(QStringLiteral("new"), start.addSecs(1000)));
    ASSERT_EQ(log->entries().size(), 300);
    EXPECT_EQ(log->entries().first().name, QStringLiteral("new"));
    EXPECT_EQ(log->entries().last().name, QStringLiteral("1")) << "0, the oldest, went";

    log->add(entry(QStringLiteral("ancient"), start.addSecs(-1000)));
    ASSERT_EQ(log->entries().size(), 300);
    EXPECT_EQ(log->entries().last().name, QStringLiteral("1"));
    EXPECT_FALSE(names(*log).contains(QStringLiteral("ancient")));
    ASSERT_TRUE(log->flush());
    EXPECT_EQ(fileArray().size(), 300);
}

TEST_F(CallLogTest, PeersComeFromADirectRoomWithoutTheUsersOwnAccount)
{
    const struct {
        const char *room;
        std::optional<QString> account;
        QStringList peers;
    } cases[] = {
        {"dm:acc-a:acc-b", QStringLiteral("acc-a"), {"acc-b"}},
        {"dm:acc-a:acc-b", std::nullopt, {"acc-a", "acc-b"}},
        {"dm::acc-b:", QStringLiteral("acc-a"), {"acc-b"}},
        {"room-42", QStringLiteral("acc-a"), {}},
        {"DM:acc-a:acc-b", QStringLiteral("acc-a"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallLog::peersFromRoom(QLatin1String(c.room), c.account), c.peers) << c.room;

    auto log = open();
    Entry e = entry(QStringLiteral("x"), start);
    e.peers.clear();
    e.room = QStringLiteral("dm:acc-a:acc-b");
    log->add(e);
    EXPECT_EQ(log->entries()[0].peers, QStringList{"acc-b"});
    account.reset();
    e.id = QUuid::createUuid();
    log->add(e);
    EXPECT_EQ(log->entries()[0].peers, (QStringList{"acc-a", "acc-b"}));
    e.room = QStringLiteral("team-room");
    log->add(e);
    EXPECT_TRUE(log->entries()[0].peers.isEmpty());
}

TEST_F(CallLogTest, MissedCallsAreUnseenUntilMarkedAndOnlyIncomingOnesCount)
{
    auto log = open();
    EXPECT_EQ(log->seenAt(), QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    log->add(entry(QStringLiteral("out"), start.addSecs(-30), Outcome::Missed, true));
    log->add(entry(QStringLiteral("answered"), start.addSecs(-20)));
    EXPECT_EQ(log->unseenMissedCount(), 0);
    EXPECT_EQ(log->markSeen(), 0);
    EXPECT_EQ(log->seenAt(), QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    EXPECT_FALSE(settings.contains(CallLog::seenKey));

    for (int i = 1; i <= 3; ++i)
        log->add(entry(QStringLiteral("m%1").arg(i), start.addSecs(-i), Outcome::Missed));
    EXPECT_EQ(log->unseenMissedCount(), 3);
    clock->advance(1500);
    EXPECT_EQ(log->markSeen(), 3);
    EXPECT_EQ(log->unseenMissedCount(), 0);
    EXPECT_EQ(log->seenAt(), start.addMSecs(1500));
    EXPECT_DOUBLE_EQ(settings.numberValue(CallLog::seenKey).value_or(0), nineOClock + 1.5);

    // Exactly at the marker is seen; one millisecond after it is not.
    log->add(entry(QStringLiteral("at"), start.addMSecs(1500), Outcome::Missed));
    EXPECT_EQ(log->unseenMissedCount(), 0);
    log->add(entry(QStringLiteral("after"), start.addMSecs(1501), Outcome::Missed));
    EXPECT_EQ(log->unseenMissedCount(), 1);

    // The marker outlives the program.
    EXPECT_EQ(open()->seenAt(), start.addMSecs(1500));
}

TEST_F(CallLogTest, AfterTheClockWentBackTheMarkerGoesToTheNewestMissedCall)
{
    auto log = open();
    // A call missed at 09:00 and one at 08:59, then the clock set back to 08:58.
    log->add(entry(QStringLiteral("older"), start.addSecs(-60), Outcome::Missed));
    log->add(entry(QStringLiteral("newest"), start, Outcome::Missed));
    log->add(entry(QStringLiteral("outgoing later"), start.addSecs(30), Outcome::Missed, true));
    clock->setNow(start.addSecs(-120));
    ASSERT_EQ(log->unseenMissedCount(), 2);
    EXPECT_EQ(log->markSeen(), 2);
    EXPECT_EQ(log->unseenMissedCount(), 0);
    // The newest incoming missed call's start, not now and not the outgoing one.
    EXPECT_EQ(log->seenAt(), start);
    EXPECT_DOUBLE_EQ(settings.numberValue(CallLog::seenKey).value_or(0), nineOClock);

    // With the clock right again the marker is now, as before.
    clock->setNow(start.addSecs(600));
    log->add(entry(QStringLiteral("later"), start.addSecs(300), Outcome::Missed));
    EXPECT_EQ(log->markSeen(), 1);
    EXPECT_EQ(log->seenAt(), start.addSecs(600));
}

TEST(CallLogDays, MissedCountTakesTheCalendarDayInTheUsersZone)
{
    test::ScopedHome home;
    const QTimeZone moscow(3 * 3600);
    VirtualClock clock(start, moscow);
    Clock::setInstance(&clock);
    SettingsSuite settings(QStringLiteral("t"), QDir(home.path()).filePath(QStringLiteral("p.json")));
    CallLog log(QDir(home.path()).filePath(QStringLiteral("calls.json")), &settings);
    // 20:59 and 21:00 UTC are 23:59 on the 16th and 00:00 on the 17th in Moscow.
    const QDateTime lateOn16 = QDateTime(QDate(2026, 12, 16), QTime(20, 59), QTimeZone::utc());
    const QDateTime midnight = QDateTime(QDate(2026, 12, 16), QTime(21, 0), QTimeZone::utc());
    log.add(entry(QStringLiteral("a"), lateOn16, Outcome::Missed));
    log.add(entry(QStringLiteral("b"), midnight, Outcome::Missed));
    log.add(entry(QStringLiteral("c"), lateOn16, Outcome::Missed, true));
    log.add(entry(QStringLiteral("d"), lateOn16, Outcome::Declined));
    EXPECT_EQ(log.missedCount(start), 1);
    EXPECT_EQ(log.missedCount(midnight.addSecs(3600)), 1);
    EXPECT_EQ(log.missedCount(start.addDays(2)), 0);
    log.flush();
    Clock::setInstance(nullptr);
}

TEST_F(CallLogTest, RemoveTakesOutOneEntryAndSavesEvenWhenNothingMatched)
{
    auto log = open();
    const Entry a = entry(QStringLiteral("a"), start);
    log->add(a);
    log->add(entry(QStringLiteral("b"), start.addSecs(1)));
    log->add(entry(QStringLiteral("c"), start.addSecs(2)));
    log->remove(a.id);
    EXPECT_EQ(names(*log), (QStringList{"c", "b"}));
    ASSERT_TRUE(log->flush());
    EXPECT_EQ(fileArray().size(), 2);

    QFile::remove(path());
    log->remove(QUuid::createUuid());
    ASSERT_TRUE(log->flush());
    EXPECT_EQ(fileArray().size(), 2);
}

TEST_F(CallLogTest, ClearEmptiesTheHistoryAndWritesTheEmptyFile)
{
    auto log = open();
    log->add(entry(QStringLiteral("a"), start));
    log->add(entry(QStringLiteral("b"), start.addSecs(1)));
    ASSERT_TRUE(log->flush());
    log->clear();
    EXPECT_TRUE(log->entries().isEmpty());
    ASSERT_TRUE(log->flush());
    EXPECT_EQ(fileArray().size(), 0);
    EXPECT_TRUE(open()->entries().isEmpty());
}

TEST_F(CallLogTest, TheRecordedMeetingIsLinkedByCallID)
{
    auto log = open();
    Entry e = entry(QStringLiteral("a"), start);
    e.callID = QStringLiteral("c-1");
    log->add(e);
    ASSERT_TRUE(log->flush());
    QFile::remove(path());

    const QUuid meeting = QUuid::createUuid();
    log->setRecordedMeeting(meeting, std::nullopt);
    log->setRecordedMeeting(meeting, QStringLiteral("c-2"));
    ASSERT_TRUE(log->flush());
    EXPECT_FALSE(QFile::exists(path())) << "nothing matched, nothing saved";
    EXPECT_FALSE(log->entries()[0].recordedMeetingID);

    log->setRecordedMeeting(meeting, QStringLiteral("c-1"));
    EXPECT_EQ(log->entries()[0].recordedMeetingID, meeting);
    ASSERT_TRUE(log->flush());
    EXPECT_EQ(fileArray()[0].toObject()["recordedMeetingID"].toString(), meeting.toString(QUuid::WithoutBraces).toUpper());
}

Meeting callMeeting(const QString &contact, const QDateTime &createdAt, const char *source = "call")
{
    Meeting m;
    m.createdAt = createdAt;
    m.source = QString::fromLatin1(source);
    m.contact = contact;
    return m;
}

TEST(CallLogMeetings, ARecordedCallFindsItsMeetingByIdOrElseByItsWindow)
{
    Entry e = entry(QStringLiteral("Анна"), start);
    e.recorded = true;
    e.connectedAt = start;
    e.duration = 300;
    // Window: 08:58:00 to 09:07:00 (connected 09:00, 300 s, 120 s either side).
    const struct {
        QDateTime createdAt;
        const char *source;
        const char *contact;
        bool found;
    } cases[] = {
        {start.addSecs(-120), "call", "Анна", true},
        {start.addSecs(300 + 120), "call", "Анна", true},
        {start.addSecs(-121), "call", "Анна", false},
        {start.addSecs(300 + 121), "call", "Анна", false},
        {start.addSecs(60), "voice", "Анна", false},
        {start.addSecs(60), "call", "Борис", false},
    };
    for (const auto &c : cases) {
        const Meeting m = callMeeting(QString::fromUtf8(c.contact), c.createdAt, c.source);
        const auto found = CallLog::recordedMeeting(e, {m});
        EXPECT_EQ(found.has_value(), c.found) << c.createdAt.toString(Qt::ISODate).toStdString();
        if (found)
            EXPECT_EQ(found->id, m.id);
    }
    // The first fitting meeting in list order.
    const Meeting first = callMeeting(QStringLiteral("Анна"), start.addSecs(10));
    const Meeting second = callMeeting(QStringLiteral("Анна"), start.addSecs(5));
    EXPECT_EQ(CallLog::recordedMeeting(e, {first, second})->id, first.id);

    // A negative duration counts as 0.
    Entry negative = e;
    negative.duration = -50;
    EXPECT_TRUE(CallLog::recordedMeeting(negative, {callMeeting(QStringLiteral("Анна"), start.addSecs(120))}));
    EXPECT_FALSE(CallLog::recordedMeeting(negative, {callMeeting(QStringLiteral("Анна"), start.addSecs(121))}));

    // Not recorded, or never connected: none.
    Entry plain = e;
    plain.recorded = false;
    EXPECT_FALSE(CallLog::recordedMeeting(plain, {first}));
    Entry unconnected = e;
    unconnected.connectedAt.reset();
    EXPECT_FALSE(CallLog::recordedMeeting(unconnected, {first}));

    // A linked meeting that is gone gives none, even when another fits the window.
    Entry linked = e;
    linked.recordedMeetingID = QUuid::createUuid();
    EXPECT_FALSE(CallLog::recordedMeeting(linked, {first}));
    Meeting named = callMeeting(QStringLiteral("someone else"), start.addDays(5));
    named.id = *linked.recordedMeetingID;
    EXPECT_EQ(CallLog::recordedMeeting(linked, {first, named})->id, named.id);
}

TEST(CallLogTexts, DurationsAndMinutes)
{
    const struct {
        double seconds;
        const char *duration;
        const char *minutes;
    } cases[] = {
        {0, "0 с", "0 с"},
        {1, "1 с", "1 с"},
        {32, "32 с", "32 с"},
        {59, "59 с", "59 с"},
        {59.5, "1:00", "59 с"},
        {60, "1:00", "1 мин"},
        {61, "1:01", "1 мин"},
        {119.9, "2:00", "1 мин"},
        {245, "4:05", "4 мин"},
        {2520, "42:00", "42 мин"},
        {3599.4, "59:59", "59 мин"},
        {3599.5, "1:00:00", "59 мин"},
        {3600, "1:00:00", "1 ч 0 мин"},
        {3723, "1:02:03", "1 ч 2 мин"},
        {3900, "1:05:00", "1 ч 5 мин"},
        {7325, "2:02:05", "2 ч 2 мин"},
        {-5, "0 с", "0 с"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CallLog::durationText(c.seconds), QString::fromUtf8(c.duration)) << c.seconds;
        EXPECT_EQ(CallLog::minutesText(c.seconds), QString::fromUtf8(c.minutes)) << c.seconds;
    }
    // Values only a damaged file could hold still give a text.
    for (double odd : {std::numeric_limits<double>::infinity(), std::nan(""), 1e300, -1e300}) {
        EXPECT_FALSE(CallLog::durationText(odd).isEmpty());
        EXPECT_FALSE(CallLog::minutesText(odd).isEmpty());
    }
}

TEST_F(CallLogTest, AStoredOrderIsKeptUntilTheNextAddition)
{
    QJsonArray a;
    a.append(entry(QStringLiteral("old"), start.addSecs(-100)).toJson());
    a.append(entry(QStringLiteral("new"), start).toJson());
    test::writeFile(path(), QJsonDocument(a).toJson(QJsonDocument::Compact));
    auto log = open();
    EXPECT_EQ(names(*log), (QStringList{"old", "new"}));
    log->add(entry(QStringLiteral("mid"), start.addSecs(-50)));
    EXPECT_EQ(names(*log), (QStringList{"new", "mid", "old"}));
}

// A damaged entry costs only itself: the others load, the original is kept
// aside and the file holds the good ones.
TEST_F(CallLogTest, OneDamagedEntryKeepsTheOthers)
{
    QJsonArray a;
    a.append(entry(QStringLiteral("a"), start).toJson());
    QJsonObject damaged = entry(QStringLiteral("b"), start.addSecs(-1)).toJson();
    damaged.remove(QStringLiteral("outgoing"));
    a.append(damaged);
    a.append(entry(QStringLiteral("c"), start.addSecs(-2)).toJson());
    const QByteArray original = QJsonDocument(a).toJson(QJsonDocument::Compact);
    test::writeFile(path(), original);

    auto log = open();
    EXPECT_EQ(names(*log), (QStringList{"a", "c"}));
    const QStringList aside = QDir(QFileInfo(path()).path()).entryList({QStringLiteral("calls.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QDir(QFileInfo(path()).path()).filePath(aside[0])), original);
    EXPECT_EQ(fileArray().size(), 2);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("outgoing")));
}

// A file that does not read at all is moved aside whole; the next save starts
// a new file beside it and the set-aside bytes stay as they were.
TEST_F(CallLogTest, AnUnreadableFileIsSetAsideAndNeverOverwritten)
{
    const QByteArray garbage = QByteArrayLiteral("[{\"id\": \"6F1C2A3B-0D4E-4F50-8A6B-7C8D9E0F1A2B\", \"name\": \"Анна\"");
    for (const QByteArray &bytes : {garbage, QByteArrayLiteral("{\"entries\": []}")}) {
        test::writeFile(path(), bytes);
        auto log = open();
        EXPECT_TRUE(log->entries().isEmpty());
        const QDir dir(QFileInfo(path()).path());
        const QStringList aside = dir.entryList({QStringLiteral("calls.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_FALSE(QFile::exists(path()));
        log->add(entry(QStringLiteral("new"), start));
        ASSERT_TRUE(log->flush());
        EXPECT_EQ(fileArray().size(), 1);
        EXPECT_EQ(test::readFile(dir.filePath(aside[0])), bytes);
        QFile::remove(dir.filePath(aside[0]));
    }
}

TEST_F(CallLogTest, AMissingFileIsAnEmptyLog)
{
    auto log = open();
    EXPECT_TRUE(log->entries().isEmpty());
    EXPECT_TRUE(QDir(QFileInfo(path()).path()).entryList({QStringLiteral("calls.json*")}).isEmpty());
}

TEST(CallLogShared, LivesInTheProgramsFolder)
{
    EXPECT_TRUE(CallLog::defaultPath().endsWith(QStringLiteral("/Dunmar/calls.json")));
}

} // namespace
} // namespace dunmar::calls
