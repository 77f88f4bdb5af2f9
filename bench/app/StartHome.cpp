#include "StartHome.h"

#include "meetings/Meeting.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"
#include "tasks/TaskStore.h"

#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>

#include <stdexcept>

namespace dunmar::bench {

namespace {

QList<TaskItem> manyTasks(const HomeSize &size)
{
    QList<TaskItem> out;
    out.reserve(size.tasks);
    const QDateTime now = Clock::instance().now();
    for (int i = 0; i < size.tasks; ++i) {
        TaskItem t;
        t.title = QStringLiteral("Задача %1: позвонить, отправить, подготовить отчёт").arg(i);
        t.source = i % 4 ? TaskItem::Source::Manual : TaskItem::Source::Voice;
        t.sourceLabel = i % 4 ? QString() : QStringLiteral("Голосовая заметка");
        t.priority = TaskItem::Priority(1 + i % 3);
        t.createdAt = now.addSecs(-600 * i);
        t.dueDate = now.addDays(i % 30 - 5);
        if (i % 5 == 0)
            t.note = QStringLiteral("Подробности к задаче %1").arg(i);
        if (i >= size.openTasks) {
            t.done = true;
            t.doneAt = t.createdAt.addSecs(3600);
        }
        out << t;
    }
    return out;
}

Meeting meeting(int i)
{
    Meeting m;
    m.title = QStringLiteral("Совещание %1").arg(i);
    m.createdAt = Clock::instance().now().addDays(-i - 1);
    m.duration = 45 * 60;
    m.status = Meeting::Status::Ready;
    m.speakers = {{1, QStringLiteral("Анна"), 0}, {2, QStringLiteral("Борис"), 1}, {3, QStringLiteral("Вера"), 2}};
    for (int t = 0; t < 60; ++t)
        m.turns << Turn{t, 1 + t % 3, 45.0 * t, 45.0 * t + 40,
                        QStringLiteral("Реплика %1: обсуждаем сроки, бюджет и кто за что отвечает").arg(t), std::nullopt};
    m.summary = QStringLiteral("Договорились о сроках и распределили задачи по этапам.");
    m.decisions = {QStringLiteral("Сдать отчёт в пятницу"), QStringLiteral("Бюджет утвердить на следующей неделе")};
    m.questions = {QStringLiteral("Кто готовит презентацию?")};
    for (int s = 0; s < 3; ++s) {
        PlanStage stage;
        stage.title = QStringLiteral("Этап %1").arg(s + 1);
        stage.goal = QStringLiteral("Цель этапа %1").arg(s + 1);
        for (int k = 0; k < 4; ++k) {
            PlanTask task;
            task.title = QStringLiteral("Задача этапа %1.%2").arg(s + 1).arg(k + 1);
            task.owner = 1 + k % 3;
            stage.tasks << task;
        }
        m.stages << stage;
    }
    return m;
}

template<typename T>
void waitFor(const QFuture<T> &future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

} // namespace

void writeStartHome(const QString &home, const HomeSize &size)
{
    qputenv("DUNMAR_HOME", home.toUtf8());
    Paths::ensureDir(Paths::supportDir());

    SettingsSuite settings(QStringLiteral("ru.talvek.dunmar"),
                           QDir(Paths::preferencesDir()).filePath(QStringLiteral("ru.talvek.dunmar.json")));
    settings.setValue(QStringLiteral("onboarded"), true);
    if (!settings.flush())
        throw std::runtime_error("the settings were not written");

    // The open tasks' reminders come from the store's own mirror.
    auto events = std::make_shared<events::EventStore>(QDir(Paths::supportDir()).filePath(QStringLiteral("calendars")));
    {
        TaskStore tasks(Paths::supportDir(), events);
        tasks.replaceTasks(manyTasks(size));
        tasks.connectReminders();
        waitFor(tasks.catchUpReminders());
        if (!tasks.flush())
            throw std::runtime_error("the tasks were not written");
    }

    MeetingStore meetings(QDir(Paths::supportDir()).filePath(QStringLiteral("meetings")));
    for (int i = 0; i < size.meetings; ++i)
        meetings.put(meeting(i));
    meetings.flush();
}

} // namespace dunmar::bench
