// Writes one file over and over until killed, reporting each version as it
// starts and once it is on disk: "raw" through JsonFile::writeBytes, "writer"
// through a JsonFileWriter (bursts of saves, then a flush), "store" through a
// task store (a task added, then a flush). "catchup" opens the task store of
// the folder and gives its tasks their reminders, reporting the linked count
// at each change ("l <n>") and the end ("e <n>").
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/events/EventStore.h"
#include "tasks/TaskStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

using namespace dunmar;

namespace {

// Large enough that a kill often lands while the bytes are being written.
QByteArray version(int n)
{
    static const QByteArray pad(256 * 1024, 'x');
    return "{\"version\":" + QByteArray::number(n) + ",\"pad\":\"" + pad + "\",\"end\":" + QByteArray::number(n) + "}";
}

// "b <n>" as a version starts on its way to disk, "d <n>" once it is there:
// a kill right after a "b" lands in the middle of a write.
void report(char what, int n)
{
    std::printf("%c %d\n", what, n);
    std::fflush(stdout);
}

void begin(int n)
{
    report('b', n);
}

void done(int n)
{
    report('d', n);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString path = QDir(folder).filePath(QStringLiteral("versions.json"));
    int n = JsonFile::read(path).document.object().value(QLatin1String("version")).toInt();
    if (mode == QLatin1String("raw")) {
        for (;;) {
            const QByteArray bytes = version(++n);
            begin(n);
            if (!JsonFile::writeBytes(path, bytes))
                return 1;
            done(n);
        }
    }
    if (mode == QLatin1String("writer")) {
        JsonFileWriter writer(path);
        for (;;) {
            for (int burst = 0; burst < 3; ++burst) {
                const int v = ++n;
                writer.save([v] { return version(v); });
            }
            begin(n);
            if (!writer.flush())
                return 1;
            done(n);
        }
    }
    if (mode == QLatin1String("store")) {
        auto events = std::make_shared<events::EventStore>(QDir(folder).filePath(QStringLiteral("calendars")));
        TaskStore store(folder, events);
        for (int count = store.count();;) {
            TaskItem t;
            t.title = QString::number(++count);
            t.createdAt = QDateTime::currentDateTimeUtc();
            store.add({t});
            begin(count);
            if (!store.flush())
                return 1;
            done(count);
        }
    }
    if (mode == QLatin1String("catchup")) {
        auto events = std::make_shared<events::EventStore>(QDir(folder).filePath(QStringLiteral("calendars")));
        TaskStore store(folder, events);
        const auto linked = [&store] {
            return int(std::count_if(store.tasks().cbegin(), store.tasks().cend(),
                                     [](const TaskItem &t) { return t.reminderID.has_value(); }));
        };
        QObject::connect(&store, &TaskStore::tasksChanged, [&] { report('l', linked()); });
        store.connectReminders();
        QFutureWatcher<void> caughtUp;
        QObject::connect(&caughtUp, &QFutureWatcherBase::finished, [&] {
            store.flush();
            report('e', linked());
            QCoreApplication::quit();
        });
        caughtUp.setFuture(store.catchUpReminders());
        return app.exec();
    }
    return 2;
}
