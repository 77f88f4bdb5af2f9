#include "MeetingTestSupport.h"

#include "support/TestSupport.h"
#include "meetings/MeetingStore.h"
#include "platform/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dunmar;

namespace {

struct StoreFixture : ::testing::Test {
    test::ScopedHome home;
    QString folder = home.path() + "/meetings";

    void SetUp() override { QDir().mkpath(folder); }

    void writeMeeting(const Meeting &m) { test::writeFile(folder + "/" + json::fromUuid(m.id) + ".json", m.toFileBytes()); }

    std::unique_ptr<MeetingStore> loadedStore()
    {
        auto store = std::make_unique<MeetingStore>(folder);
        EXPECT_TRUE(test::waitFor([&] { return store->isLoaded(); }));
        return store;
    }

    Meeting at(int day, const QString &title)
    {
        Meeting m;
        m.title = title;
        m.createdAt = QDateTime(QDate(2026, 3, day), QTime(10, 0), QTimeZone::utc());
        return m;
    }
};

} // namespace

TEST_F(StoreFixture, LoadKeepsGoodRecordsAndSetsDamagedOnesAside)
{
    Meeting a = at(1, "A");
    Meeting b = at(3, "B");
    b.status = Meeting::Status::Processing;
    writeMeeting(a);
    writeMeeting(b);
    const QUuid c = QUuid::createUuid();
    test::writeFile(folder + "/" + json::fromUuid(c) + ".json", "{ not json");
    QJsonObject archived = at(2, "E").toJson();
    archived["status"] = "archived";
    test::writeFile(folder + "/" + archived["id"].toString() + ".json", QJsonDocument(archived).toJson());
    const QUuid d = QUuid::createUuid();
    test::writeFile(folder + "/" + json::fromUuid(d) + ".wav", QByteArray(64000, '\0'));
    test::writeFile(folder + "/not-an-id.wav", QByteArray(100, '\0'));
    test::writeFile(folder + "/not-an-id.json", a.toFileBytes());

    // The recording is older than the store's start.
    ScopedVirtualClock clock;
    clock->setNow(QDateTime::currentDateTimeUtc().addSecs(60));
    auto store = loadedStore();

    ASSERT_EQ(store->count(), 3);
    // Newest first: the stand-by record has today's file date.
    EXPECT_EQ(store->meetings()[0].id, d);
    EXPECT_EQ(store->meetings()[0].title, "Совещание без разбора");
    EXPECT_DOUBLE_EQ(store->meetings()[0].duration, 2.0);
    EXPECT_EQ(store->meetings()[0].status, Meeting::Status::Recorded);
    EXPECT_EQ(store->meetings()[1].id, b.id);
    EXPECT_EQ(store->meetings()[1].status, Meeting::Status::Recorded);
    EXPECT_EQ(store->meetings()[2], a);
    EXPECT_FALSE(QFile::exists(folder + "/" + json::fromUuid(d) + ".json")) << "stand-by records are not written";

    const QStringList aside = QDir(folder).entryList({"*.unreadable-*"});
    EXPECT_EQ(aside.size(), 2) << aside.join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/" + json::fromUuid(c) + ".json"));
    EXPECT_TRUE(QFile::exists(folder + "/not-an-id.json")) << "files not named by us are left alone";
}

TEST_F(StoreFixture, RecordingStartedAfterLaunchGetsNoStandBy)
{
    test::writeFile(folder + "/" + json::fromUuid(QUuid::createUuid()) + ".wav", QByteArray(100, '\0'));
    ScopedVirtualClock clock;
    clock->setNow(QDateTime::currentDateTimeUtc().addSecs(-3600));
    auto store = loadedStore();
    EXPECT_EQ(store->count(), 0);
}

TEST_F(StoreFixture, PutBeforeLoadWinsOverTheFile)
{
    Meeting old = at(1, "старое");
    writeMeeting(old);
    writeMeeting(at(2, "другое"));
    auto store = std::make_unique<MeetingStore>(folder);
    Meeting fresh = old;
    fresh.title = "новое";
    store->put(fresh);
    ASSERT_TRUE(test::waitFor([&] { return store->isLoaded(); }));
    ASSERT_EQ(store->count(), 2);
    EXPECT_EQ(store->meeting(old.id)->title, "новое");
    EXPECT_EQ(store->meetings()[0].title, "другое"); // sorted after the merge

    Meeting older = at(1, "вставлено");
    older.createdAt = older.createdAt.addYears(-5);
    store->put(older);
    EXPECT_EQ(store->meetings()[0].id, older.id) << "a new meeting goes first, unsorted";
    store->flush();
    const auto onDisk = Meeting::fromJson(QJsonDocument::fromJson(test::readFile(store->jsonURL(older.id))).object());
    EXPECT_EQ(onDisk, older);
    EXPECT_EQ(test::fileMode(store->jsonURL(older.id)), 0600);
}

TEST_F(StoreFixture, TaskOperations)
{
    auto store = loadedStore();
    Meeting m = test::sampleMeeting();
    PlanStage lone;
    lone.title = "Одна";
    PlanTask only;
    only.title = "Единственная";
    lone.tasks = {only};
    PlanStage empty;
    m.stages << lone << empty;
    store->put(m);
    const QUuid report = m.stages[0].tasks[0].id; // done
    const QUuid check = m.stages[0].tasks[1].id;  // open

    QSignalSpy changed(store.get(), &MeetingStore::meetingsChanged);
    store->updateTask(true, report, m.id);
    EXPECT_EQ(changed.count(), 0) << "already done: nothing written";
    store->updateTask(true, check, m.id);
    EXPECT_TRUE(store->meeting(m.id)->stages[0].tasks[1].done);
    EXPECT_EQ(changed.count(), 1);

    store->removeTask(only.id, m.id);
    ASSERT_EQ(store->meeting(m.id)->stages.size(), 1) << "the emptied stage and the empty one go";

    store->setReminderIDs({{report, QString("R1")}, {check, std::nullopt}}, m.id);
    const auto tasks = store->meeting(m.id)->allTasks();
    EXPECT_EQ(tasks[0].reminderID, "R1");
    EXPECT_TRUE(tasks[0].sent);
    EXPECT_FALSE(tasks[1].reminderID);
    EXPECT_FALSE(tasks[1].sent);

    store->renameSpeaker(1, m.id, " \n ");
    EXPECT_EQ(store->meeting(m.id)->speaker(1)->name, "Анна");
    store->renameSpeaker(1, m.id, "  Аня\n");
    EXPECT_EQ(store->meeting(m.id)->speaker(1)->name, "Аня");

    store->togglePinned(m.id);
    EXPECT_TRUE(store->meeting(m.id)->pinned.value_or(false));
    store->togglePinned(m.id);
    store->flush();
    EXPECT_FALSE(QJsonDocument::fromJson(test::readFile(store->jsonURL(m.id))).object().contains("pinned"));

    const auto onDisk = Meeting::fromJson(QJsonDocument::fromJson(test::readFile(store->jsonURL(m.id))).object());
    EXPECT_EQ(onDisk, *store->meeting(m.id));
}

TEST_F(StoreFixture, DeleteClearsSelectionAndFiles)
{
    auto store = loadedStore();
    Meeting m = at(1, "A");
    store->put(m);
    store->flush();
    test::writeFile(store->audioURL(m.id), "RIFF");
    store->setSelected(m.id);
    store->remove(m.id);
    EXPECT_EQ(store->count(), 0);
    EXPECT_FALSE(store->selected());
    EXPECT_FALSE(QFile::exists(store->jsonURL(m.id)));
    EXPECT_FALSE(QFile::exists(store->audioURL(m.id)));

    const QUuid stray = QUuid::createUuid();
    test::writeFile(store->audioURL(stray), "RIFF");
    store->remove(stray);
    EXPECT_FALSE(QFile::exists(store->audioURL(stray)));
    EXPECT_FALSE(store->meeting(std::nullopt));
}

// An id handed over from the store's own list names the meeting it named
// when the call began: its neighbour, which moves into its place, keeps its files.
TEST_F(StoreFixture, RemovingByAnIdOfTheListLeavesTheNeighbourAlone)
{
    auto store = loadedStore();
    const Meeting a = at(1, "A"), b = at(2, "B");
    store->put(a);
    store->put(b);
    store->flush();
    const Meeting first = store->meetings().front();
    const Meeting other = store->meetings().back();
    store->remove(store->meetings().front().id);
    store->flush();
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->meetings().front().id, other.id);
    EXPECT_FALSE(QFile::exists(store->jsonURL(first.id)));
    EXPECT_TRUE(QFile::exists(store->jsonURL(other.id)));
    EXPECT_EQ(loadedStore()->count(), 1);
}

TEST_F(StoreFixture, TheTurnIndexIsKeptUntilTheTranscriptChanges)
{
    auto store = loadedStore();
    const Meeting m = test::sampleMeeting();
    store->put(m);
    const PlanTask report = m.stages[0].tasks[0];
    const auto first = store->turnIndex(*store->find(m.id));
    EXPECT_EQ(first->sourceTurn(report), 1);

    // A tick, a pin and a new name leave the turns, and the index with them.
    store->toggleTaskDone(report.id, m.id);
    store->togglePinned(m.id);
    store->renameSpeaker(1, m.id, "Марина");
    EXPECT_EQ(store->turnIndex(*store->find(m.id)), first);
    // So does a copy of the same turns, as a sync brings them.
    Meeting copy = *store->find(m.id);
    copy.turns = QList<Turn>(copy.turns.begin(), copy.turns.end());
    store->put(copy);
    EXPECT_EQ(store->turnIndex(*store->find(m.id)), first);

    store->update(m.id, [](Meeting &changed) {
        changed.turns[1].text = "Всё.";
        changed.turns[2].text = "Я подготовлю отчёт к пятнице.";
    });
    const auto second = store->turnIndex(*store->find(m.id));
    EXPECT_NE(second, first);
    EXPECT_EQ(second->sourceTurn(report), 2);
    store->flush();
}

// The record files are shared out among up to eight threads, one for every
// 32 files: at each count where the sharing changes every record is read, once.
TEST_F(StoreFixture, EveryRecordIsReadWhateverTheCountOfThreads)
{
    for (const int count : {1, 31, 32, 63, 64, 65, 255, 256, 257}) {
        const QString dir = folder + QString("/n%1").arg(count);
        QDir().mkpath(dir);
        QSet<QUuid> written;
        for (int i = 0; i < count; ++i) {
            Meeting m = at(1 + i % 28, QString("M%1").arg(i));
            test::writeFile(dir + "/" + json::fromUuid(m.id) + ".json", m.toFileBytes());
            written.insert(m.id);
        }
        const MeetingStore::Loaded loaded = MeetingStore::readAll(dir, QDateTime::currentDateTimeUtc());
        EXPECT_TRUE(loaded.damaged.isEmpty()) << count;
        QSet<QUuid> read;
        for (const Meeting &m : loaded.meetings)
            read.insert(m.id);
        EXPECT_EQ(loaded.meetings.size(), count);
        EXPECT_EQ(read, written) << count;
    }
}

// A recording without a record gets a stand-by record only when it was made
// before the store started: made at that very moment, it is the one being recorded.
TEST_F(StoreFixture, AStandByRecordOnlyForARecordingOlderThanTheStart)
{
    const QUuid id = QUuid::createUuid();
    const QString wav = folder + "/" + json::fromUuid(id) + ".wav";
    test::writeFile(wav, QByteArray(32000, '\0'));
    const QFileInfo info(wav);
    const QDateTime made = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    ASSERT_TRUE(made.isValid());
    EXPECT_TRUE(MeetingStore::readAll(folder, made).meetings.isEmpty());
    const auto later = MeetingStore::readAll(folder, made.addMSecs(1)).meetings;
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].id, id);
    EXPECT_DOUBLE_EQ(later[0].duration, 1.0);
}
