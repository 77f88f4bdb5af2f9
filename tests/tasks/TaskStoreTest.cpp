#include "TaskTestSupport.h"

#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "platform/events/EventStore.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

using namespace dunmar;
using test::local;
using test::makeTask;
using P = TaskItem::Priority;

class TaskStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { lines << line; });
        clock->setNow(local(2026, 12, 16, 9)); // a Wednesday
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
    }
    void TearDown() override { platform::setLogSink({}); }

    std::unique_ptr<TaskStore> open() { return std::make_unique<TaskStore>(home.path(), events); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
    QStringList lines;
};

TEST_F(TaskStoreTest, AddsBatchesInFrontSavesAndClearsFreshLater)
{
    auto store = open();
    store->add({});
    EXPECT_FALSE(QFile::exists(store->tasksPath()));

    store->add({makeTask("X"), makeTask("Y")});
    TaskItem a = makeTask("A"), b = makeTask("B"), c = makeTask("C");
    for (TaskItem *t : {&a, &b, &c})
        t->isFresh = true;
    store->add({a, b, c});
    QStringList titles;
    for (const TaskItem &t : store->tasks())
        titles << t.title;
    EXPECT_EQ(titles, QStringList({"A", "B", "C", "X", "Y"}));
    EXPECT_TRUE(store->tasks()[0].isFresh);
    clock->advance(TaskStore::freshMs);
    for (const TaskItem &t : store->tasks())
        EXPECT_FALSE(t.isFresh);

    // A fresh task written to disk comes back not fresh.
    TaskItem fresh = makeTask("D");
    fresh.isFresh = true;
    store->add({fresh, fresh});
    EXPECT_EQ(store->count(), 7); // the same task twice keeps both copies
    store.reset();
    auto again = open();
    ASSERT_EQ(again->count(), 7);
    EXPECT_FALSE(again->tasks()[0].isFresh);
    EXPECT_EQ(again->tasks()[2].title, "A");
}

TEST_F(TaskStoreTest, RemindAtFromTheResolvedDueDay)
{
    auto store = open();
    store->add({makeTask("Завтра", P::Later, "Завтра"), makeTask("Без срока", P::Later, "Без срока")});
    EXPECT_EQ(store->tasks()[0].remindAt, local(2026, 12, 17, 10));
    EXPECT_FALSE(store->tasks()[1].remindAt);
    store->setReminderHour(std::nullopt);
    store->add({makeTask("Тоже завтра", P::Later, "Завтра")});
    EXPECT_FALSE(store->tasks()[0].remindAt);
}

TEST_F(TaskStoreTest, ToggleAndPin)
{
    auto store = open();
    store->add({makeTask("A")});
    const QUuid id = store->tasks()[0].id;
    QList<TaskItem> hooked;
    store->setOnToggle([&](const TaskItem &t) { hooked << t; });
    store->toggle(id);
    EXPECT_TRUE(store->tasks()[0].done);
    EXPECT_EQ(store->tasks()[0].doneAt, clock->now());
    store->toggle(id);
    EXPECT_FALSE(store->tasks()[0].done);
    EXPECT_FALSE(store->tasks()[0].doneAt);
    EXPECT_EQ(hooked.size(), 2);

    store->togglePin(id);
    EXPECT_EQ(store->tasks()[0].pinned, true);
    store->togglePin(id);
    EXPECT_FALSE(store->tasks()[0].pinned.has_value());
    store->toggle(QUuid::createUuid()); // no such task: nothing happens
    EXPECT_EQ(hooked.size(), 2);
}

TEST_F(TaskStoreTest, NotesKeepTheFiftyNewest)
{
    auto store = open();
    QList<VoiceNote> notes;
    for (int i = 0; i < 60; ++i) {
        VoiceNote n;
        n.title = QString::number(i);
        n.createdAt = clock->now().addSecs(i);
        notes << n;
    }
    store->replaceNotes(notes);
    ASSERT_EQ(store->notes().size(), 50);
    EXPECT_EQ(store->notes().first().title, "59");
    EXPECT_EQ(store->notes().last().title, "10");
}

TEST_F(TaskStoreTest, UndecodableFilesAreSetAsideNeverOverwritten)
{
    const QString tasksPath = QDir(home.path()).filePath("tasks.json");
    const QString notesPath = QDir(home.path()).filePath("notes.json");
    const QByteArray badTasks = R"([{"id":"6F1C2B8E-0D3A-4C5B-9E7F-A1B2C3D4E5F6","title":"x"}])";
    test::writeFile(tasksPath, badTasks);
    test::writeFile(notesPath, "[1, 2");
    auto store = open();
    EXPECT_EQ(store->count(), 0);
    store->add({makeTask("Новая")});
    const QStringList aside = QDir(home.path()).entryList({"tasks.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QDir(home.path()).filePath(aside.first())), badTasks);
    EXPECT_EQ(QDir(home.path()).entryList({"notes.json.unreadable-*"}).size(), 1);
    EXPECT_EQ(lines.size(), 3); // the record, its file's copy, the unparsable notes
}

TEST_F(TaskStoreTest, OneBadRecordLeavesTheOthersAndItsOriginalAside)
{
    const QString A = "6F1C2B8E-0D3A-4C5B-9E7F-A1B2C3D4E5F6", B = "11111111-2222-4333-8444-555555555555",
                  C = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    auto task = [](const QString &id, int priority) {
        return QStringLiteral(R"({"id":"%1","title":"t","source":"manual","sourceLabel":"","due":"","priority":%2,)"
                              R"("done":false,"createdAt":1000,"isFresh":false,"dueSuggested":false})")
            .arg(id)
            .arg(priority);
    };
    auto note = [](const QString &id, const QString &count) {
        return QStringLiteral(R"({"id":"%1","title":"n","createdAt":1000,"duration":3,"rawText":"","cleanText":"",)"
                              R"("taskCount":%2})")
            .arg(id, count);
    };
    struct Case {
        const char *file;
        QString records; // the middle one is bad
        const char *reason;
    };
    const Case cases[] = {
        {"tasks.json", task(A, 1) + "," + task(B, 4) + "," + task(C, 3), "priority"},
        {"notes.json", note(A, "1") + "," + note(B, "\"2\"") + "," + note(C, "0"), "taskCount"},
        {"tasks.json", task(A, 2) + ",[]," + task(C, 2), "не объект"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        test::ScopedHome own;
        lines.clear();
        const QString path = QDir(own.path()).filePath(c.file);
        const QByteArray original = ("[" + c.records + "]").toUtf8();
        test::writeFile(path, original);
        {
            TaskStore store(own.path(), events);
            QList<QUuid> ids;
            for (const TaskItem &t : store.tasks())
                ids << t.id;
            for (const VoiceNote &n : store.notes())
                ids << n.id;
            EXPECT_EQ(ids, QList<QUuid>({QUuid::fromString(A), QUuid::fromString(C)}));
        }
        const QStringList aside = QDir(own.path()).entryList({QString(c.file) + ".unreadable-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readFile(QDir(own.path()).filePath(aside.first())), original);
        ASSERT_GE(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QString(c.file) + ", запись 1 не читается")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.reason))) << lines[0].toStdString();
        // The file now holds the two good records; a second start sets nothing more aside.
        TaskStore again(own.path(), events);
        EXPECT_EQ(again.tasks().size() + again.notes().size(), 2);
        EXPECT_EQ(QDir(own.path()).entryList({QString(c.file) + ".unreadable-*"}).size(), 1);
    }
}

TEST_F(TaskStoreTest, CountsForToday)
{
    auto store = open();
    TaskItem d1 = makeTask("d1"), d2 = makeTask("d2");
    for (TaskItem *t : {&d1, &d2}) {
        t->done = true;
        t->doneAt = clock->now();
    }
    TaskItem yesterday = makeTask("y");
    yesterday.dueDate = local(2026, 12, 15);
    TaskItem tomorrow = makeTask("t");
    tomorrow.dueDate = local(2026, 12, 17);
    TaskItem undated = makeTask("u", P::Later, "Без срока");
    store->add({d1, d2, yesterday, tomorrow, undated});
    EXPECT_EQ(store->todayCounts(), std::make_pair(2, 4));
    EXPECT_EQ(store->todayProgress(), std::make_pair(2, 5));
}

TEST_F(TaskStoreTest, SectionsInOrder)
{
    auto store = open();
    QList<TaskItem> batch;
    TaskItem overdue = makeTask("overdue", P::Later);
    overdue.dueDate = local(2026, 12, 15);
    TaskItem today = makeTask("today", P::Later, "Сегодня");
    TaskItem todayUrgent = makeTask("today urgent", P::Urgent, "Сегодня");
    TaskItem pinnedOverdue = makeTask("pinned", P::Later);
    pinnedOverdue.dueDate = local(2026, 12, 1);
    pinnedOverdue.pinned = true;
    TaskItem undated = makeTask("undated", P::Later, "На неделе");
    TaskItem friday = makeTask("friday", P::Later, "Пт");
    batch << overdue << today << todayUrgent << pinnedOverdue << undated << friday;
    for (int i = 0; i < 12; ++i) {
        TaskItem d = makeTask(QStringLiteral("done %1").arg(i));
        d.createdAt = clock->now().addSecs(i);
        d.done = true;
        d.doneAt = clock->now().addSecs(-i);
        d.pinned = i == 11;
        batch << d;
    }
    store->add(batch);
    const auto sections = store->sections();
    QStringList titles;
    for (const auto &s : sections)
        titles << s.title;
    EXPECT_EQ(titles, QStringList({"Закреплено", "Просрочено", "Сегодня, 16 декабря", "Пятница, 18 декабря",
                                   "Без срока", "Сделано"}));
    EXPECT_EQ(sections[0].tasks.size(), 1);
    EXPECT_EQ(sections[2].tasks[0].title, "today urgent");
    ASSERT_EQ(sections[5].tasks.size(), 8);
    EXPECT_EQ(sections[5].tasks[0].title, "done 11");
    EXPECT_EQ(sections[5].tasks[7].title, "done 4");
}

// Within a section: the more urgent first, then the newest; a task with no
// creation time counts as the oldest; ties keep the store's order.
struct SectionOrderCase {
    const char *name;
    // Each task: title, priority, creation in seconds after 09:00 (none: no creation time).
    QList<std::tuple<QString, TaskItem::Priority, std::optional<int>>> tasks;
    QStringList order;
};

class SectionOrder : public TaskStoreTest, public ::testing::WithParamInterface<SectionOrderCase>
{
};

TEST_P(SectionOrder, OneSection)
{
    auto store = open();
    QList<TaskItem> tasks;
    for (const auto &[title, priority, secs] : GetParam().tasks) {
        TaskItem t = makeTask(title, priority, "Без срока");
        t.createdAt = secs ? clock->now().addSecs(*secs) : QDateTime();
        tasks << t;
    }
    store->replaceTasks(tasks);
    const auto sections = store->sections();
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].title, "Без срока");
    QStringList titles;
    for (const TaskItem &t : sections[0].tasks)
        titles << t.title;
    EXPECT_EQ(titles, GetParam().order);
    // The places name the same tasks.
    const auto places = store->sectionsAt();
    ASSERT_EQ(places.size(), 1);
    QStringList atPlaces;
    for (qsizetype i : places[0].at)
        atPlaces << store->tasks()[i].title;
    EXPECT_EQ(atPlaces, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, SectionOrder,
    ::testing::Values(
        SectionOrderCase{"NewestFirst", {{"a", P::Later, 0}, {"b", P::Later, 10}, {"c", P::Later, 5}}, {"b", "c", "a"}},
        SectionOrderCase{"UrgentBeforeNewer",
                         {{"a", P::Later, 100}, {"b", P::Urgent, 0}, {"c", P::Important, 50}},
                         {"b", "c", "a"}},
        SectionOrderCase{"TiesKeepTheStoreOrder",
                         {{"a", P::Important, 7}, {"b", P::Important, 7}, {"c", P::Important, 7}},
                         {"a", "b", "c"}},
        SectionOrderCase{"NoCreationTimeIsTheOldest",
                         {{"a", P::Later, {}}, {"b", P::Later, -3600}, {"c", P::Urgent, {}}, {"d", P::Later, {}}},
                         {"c", "b", "a", "d"}},
        SectionOrderCase{"PriorityBeforeAge",
                         {{"a", P::Urgent, {}}, {"b", P::Later, 60}, {"c", P::Urgent, 30}, {"d", P::Important, 90}},
                         {"c", "a", "d", "b"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TaskStoreTest, LayoutOverWorkingDays)
{
    clock->setNow(local(2026, 12, 14, 9)); // a Monday
    auto store = open();
    QList<TaskItem> batch;
    batch << makeTask("later 1", P::Later) << makeTask("later 2", P::Later);
    for (int i = 0; i < 5; ++i)
        batch << makeTask(QStringLiteral("important %1").arg(i), P::Important);
    const auto laid = store->layOutByDays(batch, 3);
    QList<QDate> days;
    for (const TaskItem &t : laid) {
        days << t.dueDate->date();
        EXPECT_TRUE(t.dueSuggested);
    }
    const QDate tue(2026, 12, 15), wed(2026, 12, 16), thu(2026, 12, 17);
    EXPECT_EQ(days, (QList<QDate>{wed, thu, tue, tue, tue, wed, wed}));
    EXPECT_TRUE(store->layOutByDays({}, 3).isEmpty());
}

TEST_F(TaskStoreTest, LayoutTable)
{
    struct Case {
        const char *what;
        QDateTime now;
        P priority;
        QString due;
        QDate expected;
        bool suggested = true;
    };
    const std::vector<Case> cases = {
        {"important on Friday", local(2026, 12, 18, 9), P::Important, "", QDate(2026, 12, 21)},
        {"later on Friday", local(2026, 12, 18, 9), P::Later, "", QDate(2026, 12, 21)},
        {"urgent on Saturday", local(2026, 12, 19, 9), P::Urgent, "", QDate(2026, 12, 19)},
        {"vague label", local(2026, 12, 14, 9), P::Important, "На неделе", QDate(2026, 12, 15)},
        {"own date", local(2026, 12, 14, 9), P::Later, "Завтра", QDate(2026, 12, 15), false},
    };
    for (const Case &c : cases) {
        clock->setNow(c.now);
        auto store = open();
        const auto laid = store->layOutByDays({makeTask("t", c.priority, c.due)}, 3);
        ASSERT_TRUE(laid[0].dueDate) << c.what;
        EXPECT_EQ(laid[0].dueDate->date(), c.expected) << c.what;
        EXPECT_EQ(laid[0].dueSuggested, c.suggested) << c.what;
    }
    // "Завтра" keeps this moment tomorrow.
    clock->setNow(local(2026, 12, 14, 9, 30));
    EXPECT_EQ(open()->layOutByDays({makeTask("t", P::Later, "Завтра")}, 3)[0].dueDate, local(2026, 12, 15, 9, 30));
}

TEST_F(TaskStoreTest, LayoutCountsOpenTasksAndLimits)
{
    clock->setNow(local(2026, 12, 14, 9));
    auto store = open();
    TaskItem busy = makeTask("busy");
    busy.dueDate = local(2026, 12, 15, 15);
    store->add({busy});
    auto laid = store->layOutByDays(
        {makeTask("a", P::Later, "Вт"), makeTask("b", P::Later, "вторник"), makeTask("c", P::Important)}, 3);
    EXPECT_EQ(laid[2].dueDate->date(), QDate(2026, 12, 16));
    EXPECT_FALSE(laid[0].dueSuggested);

    for (int i = 0; i < 5; ++i) {
        TaskItem t = makeTask("today");
        t.dueDate = local(2026, 12, 14, 12);
        store->add({t});
    }
    laid = store->layOutByDays({makeTask("u1", P::Urgent), makeTask("u2", P::Urgent), makeTask("u3", P::Urgent)}, 3);
    for (const TaskItem &t : laid)
        EXPECT_EQ(t.dueDate->date(), QDate(2026, 12, 14));

    laid = TaskStore::spreadOverDays({makeTask("i", P::Important), makeTask("l", P::Later)}, {}, clock->now(), 0);
    EXPECT_EQ(laid[0].dueDate->date(), QDate(2026, 12, 14).addDays(61));
    EXPECT_EQ(laid[1].dueDate->date(), QDate(2026, 12, 14).addDays(62));
}

TEST_F(TaskStoreTest, AFullDiskKeepsTheOldFileAndTheStoreSaysSoUntilASaveLands)
{
    // About 6 KB and 60 KB of tasks: within Qt's 16 KiB write buffer and past it.
    for (const int added : {20, 200}) {
        QFile::remove(QDir(home.path()).filePath("tasks.json"));
        auto store = open();
        store->add({makeTask("Старая 1"), makeTask("Старая 2")});
        ASSERT_TRUE(store->flush());
        const QByteArray old = test::readFile(store->tasksPath());
        QSignalSpy failingChanged(store.get(), &TaskStore::saveFailingChanged);
        QList<TaskItem> batch;
        for (int i = 0; i < added; ++i)
            batch << makeTask(QStringLiteral("Новая задача с длинным названием, номер %1").arg(i));
        {
            test::FileSizeLimit full(4096);
            store->add(batch);
            EXPECT_FALSE(store->flush()) << added;
            EXPECT_TRUE(store->saveFailing()) << added;
            EXPECT_EQ(failingChanged.count(), 1) << added;
            EXPECT_EQ(test::readFile(store->tasksPath()), old) << added;
        }
        EXPECT_EQ(QJsonDocument::fromJson(old).array().size(), 2);

        // Room again: the writer's retry writes the whole list.
        clock->advance(JsonFileWriter::firstRetryMs);
        ASSERT_TRUE(test::waitFor([&] { return !store->saveFailing(); })) << added;
        EXPECT_EQ(failingChanged.count(), 2) << added;
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(QJsonDocument::fromJson(test::readFile(store->tasksPath())).array().size(), added + 2) << added;
        store.reset();
        EXPECT_EQ(open()->count(), added + 2) << added;
    }
}
