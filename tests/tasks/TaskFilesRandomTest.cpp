// Seeded random damage to "tasks.json" and "notes.json": the store never
// crashes, keeps every record the damage left whole, and sets the original aside.
#include "TaskTestSupport.h"

#include "platform/Log.h"
#include "platform/events/EventStore.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QList<TaskItem> validTasks()
{
    QList<TaskItem> out;
    for (int i = 0; i < 5; ++i) {
        TaskItem t = test::makeTask(QStringLiteral("Задача %1").arg(i), TaskItem::Priority(1 + i % 3), "Завтра");
        t.createdAt = test::local(2026, 12, 1 + i, 9);
        if (i % 2)
            t.dueDate = test::local(2026, 12, 20 + i, 10);
        if (i == 2) {
            t.note = QStringLiteral("подробности");
            t.pinned = true;
            t.reminderID = QStringLiteral("R-2");
        }
        if (i == 3) {
            t.done = true;
            t.doneAt = test::local(2026, 12, 10, 12);
        }
        out << t;
    }
    return out;
}

QList<VoiceNote> validNotes()
{
    QList<VoiceNote> out;
    for (int i = 0; i < 4; ++i) {
        VoiceNote n;
        n.title = QStringLiteral("Заметка %1").arg(i);
        n.createdAt = test::local(2026, 12, 10 - i, 9);
        n.duration = 12.5 * i;
        n.rawText = QStringLiteral("сырой текст");
        n.cleanText = QStringLiteral("чистый текст");
        n.taskCount = i;
        out << n;
    }
    return out;
}

class TaskFilesRandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
    }
    void TearDown() override { platform::setLogSink({}); }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    std::shared_ptr<events::EventStore> events;
};

} // namespace

TEST_F(TaskFilesRandomTest, DamagedListsKeepEveryWholeRecord)
{
    const QList<TaskItem> tasks = validTasks();
    const QList<VoiceNote> notes = validNotes();
    const QJsonArray validTasksJson = toJson(tasks), validNotesJson = toJson(notes);
    test::Mutator mutator(20261217);
    test::ReachCount reach;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const QString folder = QDir(home.path()).filePath(QString::number(round));
        QDir().mkpath(folder);
        const QJsonValue damagedTasks = mutator.mutate(validTasksJson, 1 + mutator.below(3));
        const QJsonValue damagedNotes = mutator.mutate(validNotesJson, 1 + mutator.below(3));
        test::writeFile(QDir(folder).filePath("tasks.json"), damagedTasks.isArray() ? QJsonDocument(damagedTasks.toArray()).toJson() : "{}");
        test::writeFile(QDir(folder).filePath("notes.json"), damagedNotes.isArray() ? QJsonDocument(damagedNotes.toArray()).toJson() : "{}");

        int whole = 0;
        {
            TaskStore store(folder, events);
            // A record the damage did not touch is loaded as it was.
            const QJsonArray a = damagedTasks.toArray();
            for (const TaskItem &t : tasks) {
                if (!a.contains(t.toJson()))
                    continue;
                ++whole;
                EXPECT_TRUE(std::find(store.tasks().begin(), store.tasks().end(), t) != store.tasks().end())
                    << t.title.toStdString() << " in " << QJsonDocument(a).toJson().toStdString();
            }
            const QJsonArray n = damagedNotes.toArray();
            for (const VoiceNote &note : notes) {
                if (n.contains(note.toJson()))
                    EXPECT_TRUE(store.notes().contains(note)) << note.title.toStdString();
            }
            EXPECT_LE(store.count(), damagedTasks.toArray().size());
            reach.count(whole > 0 && store.count() >= whole);
        }
        // What was kept is what the next start finds, and no more is set aside.
        const int aside = int(QDir(folder).entryList({"*.unreadable-*"}).size());
        TaskStore again(folder, events);
        for (const TaskItem &t : tasks) {
            if (damagedTasks.toArray().contains(t.toJson()))
                EXPECT_TRUE(again.task(t.id).has_value());
        }
        EXPECT_EQ(int(QDir(folder).entryList({"*.unreadable-*"}).size()), aside);
    }
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
}

TEST_F(TaskFilesRandomTest, DamagedBytesNeverCrashAndAreSetAside)
{
    const QByteArray valid = QJsonDocument(toJson(validTasks())).toJson(QJsonDocument::Compact);
    test::Mutator mutator(17);
    test::ReachCount reach;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const QString folder = QDir(home.path()).filePath("b" + QString::number(round));
        const QByteArray damaged = mutator.mutateBytes(valid);
        test::writeFile(QDir(folder).filePath("tasks.json"), damaged);
        TaskStore store(folder, events);
        const QStringList aside = QDir(folder).entryList({"tasks.json.unreadable-*"});
        if (store.count() == 5 && aside.isEmpty()) {
            reach.count(true); // the damage fell where it changed nothing
            continue;
        }
        reach.count(store.count() > 0);
        // Whatever the store could not take, the original bytes are kept aside.
        const QJsonDocument parsed = QJsonDocument::fromJson(damaged);
        if (!parsed.isArray() || store.count() < parsed.array().size()) {
            ASSERT_EQ(aside.size(), 1) << damaged.left(200).toStdString();
            EXPECT_EQ(test::readFile(QDir(folder).filePath(aside.first())), damaged);
        }
    }
    // Cut-offs and flipped bytes mostly break the whole file: some still load.
    EXPECT_TRUE(reach.atLeast(5)) << reach.reached << " of " << reach.tried;
}
