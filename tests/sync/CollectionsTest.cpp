// The collections over the real stores: export, apply, and the meeting blobs.
#include "SyncTestSupport.h"

#include "meetings/MeetingStore.h"
#include "meetings/MeetingSyncCollection.h"
#include "briefings/progress/DoneDays.h"
#include "model/LifeSyncCollection.h"
#include "model/UserSettings.h"
#include "people/PeopleStore.h"
#include "people/PeopleSyncCollection.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectSyncCollection.h"
#include "sync/CanonicalJson.h"
#include "sync/RecordCollection.h"
#include "tasks/TaskStore.h"
#include "tasks/TaskSyncCollection.h"
#include "tasks/WorkSchedule.h"
#include "team/TeamStore.h"
#include "team/TeamSyncCollection.h"
#include "platform/Log.h"
#include "platform/events/EventStore.h"

#include <QDir>
#include <QFile>

using namespace dunmar;
using namespace dunmar::test;
using sync::ItemMap;

namespace {

template<typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> out;
    auto runner = [](QCoro::Task<T> t, std::optional<T> &o) -> QCoro::Task<> { o.emplace(co_await std::move(t)); }(
        std::move(task), out);
    runUntil([&] { return out.has_value(); }, [] {});
    return out ? std::move(*out) : T{};
}

TaskItem task(const QString &title, std::optional<QString> reminder = {})
{
    TaskItem t;
    t.title = title;
    t.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    t.reminderID = reminder;
    return t;
}

QByteArray itemOf(TaskItem t)
{
    t.reminderID.reset();
    t.isFresh = false;
    return sync::canonical(t.toJson());
}

} // namespace

class Collections : public ::testing::Test
{
protected:
    ScopedHome home;
    ScopedVirtualClock clock;
};

TEST_F(Collections, TasksTravelWithoutTheFreshMarkOrReminderIds)
{
    TaskStore store(home.path() + QStringLiteral("/a"));
    TaskItem fresh = task(QStringLiteral("Позвонить"), QStringLiteral("rem-1"));
    fresh.isFresh = true;
    store.replaceTasks({fresh});
    TaskSyncCollection tasks(store);
    const ItemMap items = tasks.exportItems();
    ASSERT_EQ(items.size(), 1);
    const QByteArray bytes = items.first();
    EXPECT_FALSE(bytes.contains("rem-1"));
    EXPECT_FALSE(bytes.contains("reminderID"));
    EXPECT_EQ(bytes, itemOf(fresh));
    EXPECT_EQ(items.firstKey(), fresh.id.toString(QUuid::WithoutBraces).toUpper());
}

TEST_F(Collections, TasksApplyOrderedKeepsOwnReminderIdsAndUnreadableRecords)
{
    TaskStore store(home.path() + QStringLiteral("/a"));
    const TaskItem a = task(QStringLiteral("A"), QStringLiteral("rem-a"));
    const TaskItem b = task(QStringLiteral("B"));
    const TaskItem c = task(QStringLiteral("C"), QStringLiteral("rem-c"));
    store.replaceTasks({a, b, c});
    TaskSyncCollection tasks(store);
    TaskItem a2 = a;
    a2.title = QStringLiteral("A, изменена");
    a2.reminderID.reset();
    const TaskItem n = task(QStringLiteral("N")); // arrived from elsewhere
    ItemMap merged{{sync::itemId(a.id), itemOf(a2)},
                   {sync::itemId(c.id), QByteArray(R"({"id":")") + sync::itemId(c.id).toUtf8() + R"(","title":5})"},
                   {sync::itemId(n.id), itemOf(n)}};
    const sync::ApplyOutcome outcome = run(tasks.apply(merged));
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.undecodable, QStringList{sync::itemId(c.id)});
    const QList<TaskItem> &now = store.tasks();
    ASSERT_EQ(now.size(), 3); // B gone elsewhere
    EXPECT_EQ(now[0].id, n.id);
    EXPECT_EQ(now[1].title, QStringLiteral("A, изменена"));
    EXPECT_EQ(now[1].reminderID, QStringLiteral("rem-a"));
    EXPECT_EQ(now[2], c); // unreadable there: this device's record as it was
}

TEST_F(Collections, TaskBatchTouchesOnlyWhatChangedWithOneChange)
{
    const QString folder = home.path() + QStringLiteral("/a");
    TaskStore store(folder);
    const TaskItem a = task(QStringLiteral("A"), QStringLiteral("rem-a"));
    const TaskItem b = task(QStringLiteral("B"));
    const TaskItem c = task(QStringLiteral("C"), QStringLiteral("rem-c"));
    store.replaceTasks({a, b, c});
    TaskSyncCollection tasks(store);
    int signals = 0;
    QObject::connect(&store, &TaskStore::tasksChanged, &store, [&] { ++signals; });
    TaskItem a2 = a;
    a2.title = QStringLiteral("A, изменена");
    const TaskItem n = task(QStringLiteral("N"));
    sync::Changes changes;
    changes.changed = {{sync::itemId(a.id), itemOf(a2)}, {sync::itemId(n.id), itemOf(n)}};
    changes.removed = {sync::itemId(b.id)};
    const sync::ApplyOutcome outcome = run(tasks.applyChanges({}, changes));
    EXPECT_TRUE(outcome.undecodable.isEmpty());
    EXPECT_EQ(signals, 1);
    const QList<TaskItem> expected{n, a2, c}; // a keeps its place and its reminder
    EXPECT_EQ(store.tasks(), expected);
    EXPECT_TRUE(run(tasks.saved()));
    EXPECT_EQ(TaskStore(folder).tasks(), expected);
    // Nothing changed: no change at all.
    run(tasks.applyChanges({}, {}));
    EXPECT_EQ(signals, 1);
}

TEST_F(Collections, FailedSaveOfABatchLosesNothing)
{
    const QString folder = home.path() + QStringLiteral("/a");
    TaskStore store(folder);
    const TaskItem a = task(QStringLiteral("A"));
    store.replaceTasks({a});
    ASSERT_TRUE(store.flush());
    TaskSyncCollection tasks(store);
    // A directory where the file goes: the write cannot land.
    const QString path = store.tasksPath();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/x")));
    const TaskItem n = task(QStringLiteral("N"));
    sync::Changes changes;
    changes.changed = {{sync::itemId(n.id), itemOf(n)}};
    run(tasks.applyChanges({}, changes));
    EXPECT_FALSE(run(tasks.saved()));
    const QList<TaskItem> expected{n, a};
    EXPECT_EQ(store.tasks(), expected);
    // The next save, once the file can be written, holds both.
    ASSERT_TRUE(QDir(path).removeRecursively());
    store.save();
    EXPECT_TRUE(run(tasks.saved()));
    EXPECT_EQ(TaskStore(folder).tasks(), expected);
}

TEST_F(Collections, NotesKeepTheFiftyNewest)
{
    TaskStore store(home.path() + QStringLiteral("/a"));
    NoteSyncCollection notes(store);
    ItemMap merged;
    for (int i = 0; i < 60; ++i) {
        VoiceNote n;
        n.title = QString::number(i);
        n.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(i * 60);
        merged.insert(sync::itemId(n.id), sync::canonical(n.toJson()));
    }
    run(notes.apply(merged));
    ASSERT_EQ(store.notes().size(), 50);
    EXPECT_EQ(store.notes().first().title, QStringLiteral("59"));
    EXPECT_EQ(store.notes().last().title, QStringLiteral("10"));
    EXPECT_TRUE(run(notes.apply({})).saved);
    EXPECT_TRUE(store.notes().isEmpty());
}

TEST_F(Collections, PeopleKeepTheirOwnFollowUpReminder)
{
    PeopleStore store(home.path() + QStringLiteral("/people.json"));
    Person p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("Анна");
    p.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc());
    p.followUpReminderID = QStringLiteral("rem-p");
    store.replaceAll({p});
    PeopleSyncCollection people(store);
    const ItemMap items = people.exportItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items.first().contains("rem-p"));
    Person there = p;
    there.followUpReminderID.reset();
    there.company = QStringLiteral("Талвек");
    run(people.apply({{sync::itemId(p.id), sync::canonical(there.toJson())}}));
    ASSERT_EQ(store.people().size(), 1);
    EXPECT_EQ(store.people().first().company, QStringLiteral("Талвек"));
    EXPECT_EQ(store.people().first().followUpReminderID, QStringLiteral("rem-p"));
}

TEST_F(Collections, TeamKeepsItsOrderAndItsOwnCheckReminders)
{
    const QString path = home.path() + QStringLiteral("/team.json");
    TeamStore store(path);
    Delegation a = Delegation::make(QStringLiteral("Смета"), QStringLiteral("Олег"));
    a.checkReminderID = QStringLiteral("rem-a");
    const Delegation b = Delegation::make(QStringLiteral("Счёт"), QStringLiteral("Анна"));
    Delegation c = Delegation::make(QStringLiteral("Отчёт"), QStringLiteral("Анна"));
    c.checkReminderID = QStringLiteral("rem-c");
    store.insertFront(c);
    store.insertFront(b);
    store.insertFront(a);
    TeamSyncCollection team(store);

    const ItemMap items = team.exportItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items.value(sync::itemId(a.id)).contains("rem-a"));
    EXPECT_FALSE(items.value(sync::itemId(a.id)).contains("checkReminderID"));

    // Elsewhere: a renamed, b gone, c unreadable, two arrived.
    Delegation a2 = a;
    a2.title = QStringLiteral("Смета, исправлена");
    a2.checkReminderID.reset();
    Delegation n1 = Delegation::make(QStringLiteral("Первое"), QStringLiteral("Ира"));
    Delegation n2 = Delegation::make(QStringLiteral("Второе"), QStringLiteral("Ира"));
    if (sync::itemId(n2.id) < sync::itemId(n1.id))
        std::swap(n1, n2);
    const ItemMap merged{{sync::itemId(a.id), sync::canonical(a2.toJson())},
                         {sync::itemId(c.id), QByteArray(R"({"id":")") + sync::itemId(c.id).toUtf8() + R"(","title":5})"},
                         {sync::itemId(n1.id), sync::canonical(n1.toJson())},
                         {sync::itemId(n2.id), sync::canonical(n2.toJson())}};
    const sync::ApplyOutcome outcome = run(team.apply(merged));
    EXPECT_TRUE(outcome.saved);
    EXPECT_EQ(outcome.undecodable, QStringList{sync::itemId(c.id)});
    // Arrived first in id order, then the records here in their order.
    a2.checkReminderID = QStringLiteral("rem-a");
    const QList<Delegation> expected{n1, n2, a2, c};
    EXPECT_EQ(store.items(), expected);
    EXPECT_EQ(TeamStore(path).items(), expected);
    EXPECT_TRUE(team.loadedWhole());
}

TEST_F(Collections, ProjectsRoundTrip)
{
    ProjectStore here(home.path() + QStringLiteral("/a.json"));
    ProjectStore there(home.path() + QStringLiteral("/b.json"));
    Project board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Ремонт");
    board.columns = {QStringLiteral("Надо"), QStringLiteral("Готово")};
    board.createdAt = QDateTime(QDate(2026, 5, 1), QTime(10, 0), QTimeZone::utc());
    here.replaceAll({board});
    ProjectSyncCollection from(here), to(there);
    const ItemMap items = from.exportItems();
    EXPECT_TRUE(run(to.apply(items)).saved);
    EXPECT_EQ(to.exportItems(), items);
}

TEST_F(Collections, LifeExportAndApply)
{
    SettingsSuite suite(QStringLiteral("life"), home.path() + QStringLiteral("/life.json"));
    UserSettings settings(&suite);
    WorkScheduleStore schedule(&suite);
    LifeSyncCollection life(suite, settings, schedule);
    suite.setValue(QStringLiteral("doneDays"), QVariantList{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-02")});
    settings.setVocabulary({QStringLiteral("Дунмар"), QStringLiteral("дунмар"), QStringLiteral("Талвек")});
    suite.setValue(QStringLiteral("remindHour"), qint64(9));
    suite.setValue(QStringLiteral("mascotStyle"), QStringLiteral("none"));
    suite.setValue(QStringLiteral("syncDevices"), false); // stays on the device
    const ItemMap items = life.exportItems();
    EXPECT_EQ(items.value(QStringLiteral("day.2026-12-01")), "1");
    EXPECT_EQ(items.value(QStringLiteral("word.дунмар")), "\"дунмар\""); // the later of two equal words
    EXPECT_EQ(items.value(QStringLiteral("word.талвек")), "\"Талвек\"");
    EXPECT_EQ(items.value(QStringLiteral("pref.remindHour")), "9");
    EXPECT_EQ(items.value(QStringLiteral("pref.mascotStyle")), "\"none\"");
    EXPECT_FALSE(items.contains(QStringLiteral("pref.syncDevices")));

    settings.setVocabulary({QStringLiteral("Талвек"), QStringLiteral("Бета")});
    ItemMap merged{{QStringLiteral("day.2026-12-03"), "1"},
                   {QStringLiteral("day.вчера"), "1"},
                   {QStringLiteral("word.талвек"), "\"талвек\""},
                   {QStringLiteral("word.яблоко"), "\"Яблоко\""},
                   {QStringLiteral("word.альфа"), "\"альфа\""},
                   {QStringLiteral("pref.remindHour"), "\"девять\""},
                   {QStringLiteral("pref.nudges"), "false"},
                   {QStringLiteral("pref.mascotStyle"), "\"none\""},
                   {QStringLiteral("pref.workSchedule"), R"({"d":[9],"e":600,"s":500,"tz":"Europe/Moscow"})"},
                   {QStringLiteral("pref.myName"), "\"Ира\""}};
    QStringList changes;
    QObject::connect(&suite, &SettingsSuite::valueChanged, &suite, [&](const QString &k) { changes << k; });
    EXPECT_TRUE(run(life.apply(merged)).saved);
    EXPECT_EQ(suite.stringListValue(QStringLiteral("doneDays")), QStringList{QStringLiteral("2026-12-03")});
    EXPECT_EQ(settings.vocabulary(), (QStringList{QStringLiteral("Талвек"), QStringLiteral("Яблоко"), QStringLiteral("альфа")}));
    EXPECT_EQ(suite.intValue(QStringLiteral("remindHour")), 9);     // wrong type: stays out
    EXPECT_EQ(suite.boolValue(QStringLiteral("nudges")), false);
    EXPECT_FALSE(suite.contains(QStringLiteral("workSchedule")));   // day 9 is no weekday
    EXPECT_EQ(settings.myName(), QStringLiteral("Ира"));
    EXPECT_FALSE(changes.contains(QStringLiteral("mascotStyle")));  // equal: no write
    // A good schedule is taken and published.
    run(life.apply({{QStringLiteral("pref.workSchedule"), R"({"d":[2,3],"e":600,"s":500,"tz":"Europe/Moscow"})"}}));
    EXPECT_EQ(schedule.schedule().days, (QSet<int>{2, 3}));
    // An empty merge leaves the preferences, clears days and words.
    run(life.apply({}));
    EXPECT_EQ(suite.stringListValue(QStringLiteral("doneDays")), QStringList{});
    EXPECT_TRUE(settings.vocabulary().isEmpty());
    EXPECT_EQ(settings.myName(), QStringLiteral("Ира"));
}

// A preference from another device is stored only within its own range:
// the reminder hour is one of the hours the preference has (0 for off).
TEST_F(Collections, LifePreferencesOutsideTheirRangeStayOut)
{
    SettingsSuite suite(QStringLiteral("life"), home.path() + QStringLiteral("/life.json"));
    UserSettings settings(&suite);
    WorkScheduleStore schedule(&suite);
    LifeSyncCollection life(suite, settings, schedule);
    QStringList lines;
    platform::setLogSink([&](const QString &line) { lines << line; });
    suite.setValue(QStringLiteral("remindHour"), qint64(10));
    struct Case {
        QByteArray item;
        qint64 stored;
        const char *line; // nullptr: none
    };
    const Case cases[] = {
        {"0", 0, nullptr},
        {"9", 9, nullptr},
        {"12", 12, nullptr},
        {"11", 12, "вне допустимого"},
        {"13", 12, "вне допустимого"},
        {"-1", 12, "вне допустимого"},
        {"9007199254740991", 12, "вне допустимого"},
        {"1e308", 12, "не того вида"},
        {"9.5", 12, "не того вида"},
        {"10", 10, nullptr},
    };
    for (const Case &c : cases) {
        lines.clear();
        run(life.apply({{QStringLiteral("pref.remindHour"), c.item}}));
        EXPECT_EQ(suite.intValue(QStringLiteral("remindHour")), c.stored) << c.item.toStdString();
        const QStringList about = lines.filter(QStringLiteral("«remindHour»"));
        if (c.line) {
            ASSERT_EQ(about.size(), 1) << c.item.toStdString();
            EXPECT_TRUE(about[0].contains(QString::fromUtf8(c.line))) << about[0].toStdString();
        } else {
            EXPECT_TRUE(about.isEmpty()) << c.item.toStdString();
        }
    }
    EXPECT_EQ(settings.remindHour(), UserSettings::RemindHour::Ten);
    platform::setLogSink({});
}

// Meetings: summaries in the payload, records as sealed blobs.
class MeetingBlobs : public SyncFixture
{
protected:
    Meeting ready(const QString &title)
    {
        Meeting m;
        m.title = title;
        m.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0, 1), QTimeZone::utc());
        m.status = Meeting::Status::Ready;
        m.summary = QStringLiteral("итоги");
        PlanStage stage;
        stage.title = QStringLiteral("Шаг");
        PlanTask t;
        t.title = QStringLiteral("Сделать");
        t.reminderID = QStringLiteral("rem-m");
        stage.tasks = {t};
        m.stages = {stage};
        return m;
    }
    struct Side {
        std::unique_ptr<MeetingStore> store;
        MeetingSyncCollection *collection = nullptr;
    };
    Side join(Device &d)
    {
        Side s;
        s.store = std::make_unique<MeetingStore>(d.folder + QStringLiteral("/meetings"));
        runUntil([&] { return s.store->isLoaded(); }, [] {});
        auto c = std::make_unique<MeetingSyncCollection>(*s.store, *d.cloud, *d.vault, d.engine->transfers(), d.settings);
        s.collection = c.get();
        d.engine->addCollection(std::move(c));
        return s;
    }
};

TEST_F(MeetingBlobs, RecordsTravelSealedAndRecordingsStay)
{
    EXPECT_EQ(MeetingSyncCollection::secondsText(QDateTime(QDate(1970, 1, 1), QTime(0, 0, 5), QTimeZone::utc())), QStringLiteral("5.0"));
    EXPECT_EQ(MeetingSyncCollection::secondsText(QDateTime::fromMSecsSinceEpoch(1500, QTimeZone::utc())), QStringLiteral("1.5"));
    Device &a = device();
    Device &b = device();
    Side sa = join(a), sb = join(b);
    Meeting m = ready(QStringLiteral("Планёрка"));
    sa.store->put(m);
    Meeting recording = ready(QStringLiteral("Идёт"));
    recording.status = Meeting::Status::Recorded;
    sa.store->put(recording);
    QFile wav(sa.store->audioURL(m.id));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF");
    wav.close();
    pass(a);
    const QString blob = sync::itemId(m.id) + QLatin1Char('-') +
                         MeetingSyncCollection::fingerprint(MeetingSyncCollection::encodeMeeting(m));
    const QByteArray stored = backend.files.value(storage->blobKey(account(), blob));
    EXPECT_TRUE(stored.startsWith("DVS1"));
    EXPECT_FALSE(a.vault->open(stored).data.contains("rem-m"));
    EXPECT_EQ(a.settings.boolValue(MeetingSyncCollection::blobsSealedKey), true);

    pass(b);
    ASSERT_EQ(sb.store->meetings().size(), 1); // the recording in progress stays on its device
    EXPECT_EQ(sb.store->meetings().first().summary, QStringLiteral("итоги"));
    EXPECT_FALSE(sb.store->meetings().first().allTasks().first().reminderID);
    EXPECT_FALSE(QFile::exists(sb.store->audioURL(m.id)));

    // Deleted on one device: gone on the other, with its recording.
    sb.store->remove(m.id);
    pass(b);
    pass(a);
    EXPECT_FALSE(sa.store->meeting(m.id));
    EXPECT_FALSE(QFile::exists(sa.store->audioURL(m.id)));
    EXPECT_TRUE(sa.store->meeting(recording.id));
}

TEST_F(MeetingBlobs, MissingOrForeignBlobDeletesNothing)
{
    Device &a = device();
    Device &b = device();
    Side sa = join(a), sb = join(b);
    Meeting m = ready(QStringLiteral("Созвон"));
    sa.store->put(m);
    pass(a);
    const QString blob = sync::itemId(m.id) + QLatin1Char('-') +
                         MeetingSyncCollection::fingerprint(MeetingSyncCollection::encodeMeeting(m));
    // The blob holds another meeting's record: it does not count.
    Meeting other = ready(QStringLiteral("Чужая"));
    const QString key = storage->blobKey(account(), blob);
    const QByteArray good = backend.files.value(key);
    backend.files.insert(key, *a.vault->seal(MeetingSyncCollection::encodeMeeting(other)));
    pass(b);
    EXPECT_TRUE(sb.store->meetings().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("ждёт своих данных")));
    clock->advance(700'000);
    pass(b); // a full pass: the summary is carried, nothing deleted
    pass(a);
    EXPECT_TRUE(sa.store->meeting(m.id));
    ASSERT_TRUE(served(a, QStringLiteral("meetings")).items.contains(sync::itemId(m.id)));
    // The blob comes back: it arrives.
    backend.files.insert(key, good);
    clock->advance(700'000);
    pass(b);
    ASSERT_EQ(sb.store->meetings().size(), 1);
    EXPECT_EQ(sb.store->meetings().first().title, QStringLiteral("Созвон"));
}

TEST_F(Collections, TheRemindersMirrorFollowsWhatChangedElsewhere)
{
    platform::setLogSink([](const QString &) {});
    auto events = std::make_shared<events::EventStore>(home.path() + QStringLiteral("/calendars"));
    TaskStore store(home.path() + QStringLiteral("/a"), events);
    store.connectReminders();
    ASSERT_TRUE(test::waitFor([&] { return !store.syncing(); }));
    store.add({task(QStringLiteral("Готово там")), task(QStringLiteral("Удалено там"))});
    ASSERT_TRUE(store.tasks()[0].reminderID && store.tasks()[1].reminderID);
    const TaskItem doneThere = store.tasks()[0], goneThere = store.tasks()[1];
    TaskItem done = doneThere;
    done.done = true;
    const TaskItem arrived = task(QStringLiteral("Пришла"));
    TaskSyncCollection tasks(store);
    run(tasks.apply({{sync::itemId(done.id), itemOf(done)}, {sync::itemId(arrived.id), itemOf(arrived)}}));
    ASSERT_EQ(store.tasks().size(), 2);
    EXPECT_TRUE(events->reminder(*doneThere.reminderID)->completed);
    EXPECT_FALSE(events->reminder(*goneThere.reminderID));
    const auto mirrored = store.task(arrived.id);
    ASSERT_TRUE(mirrored && mirrored->reminderID);
    EXPECT_EQ(events->reminder(*mirrored->reminderID)->title, QStringLiteral("Пришла"));
    platform::setLogSink({});
}

// Every write of the done days is a change of the life collection, also a
// second mark of the same day, which leaves the stored list as it was.
TEST_F(Collections, LifeTakesEveryWriteOfTheDoneDaysAsAChange)
{
    SettingsSuite suite(QStringLiteral("life"), home.path() + QStringLiteral("/life.json"));
    UserSettings settings(&suite);
    WorkScheduleStore schedule(&suite);
    LifeSyncCollection life(suite, settings, schedule);
    QObject context;
    int changes = 0;
    life.watch(&context, [&] { ++changes; });
    const QDateTime now = Clock::instance().now();
    markDoneDay(suite, now);
    const int afterFirst = changes;
    EXPECT_GE(afterFirst, 1);
    markDoneDay(suite, now);
    EXPECT_EQ(changes, afterFirst + 1);
    EXPECT_EQ(life.exportItems().value(QStringLiteral("day.") + doneDayKey(now)), "1");
}
