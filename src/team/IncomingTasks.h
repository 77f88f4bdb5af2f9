#pragma once

#include "cloud/CloudRecords.h"
#include "team/TaskStatus.h"

#include <QObject>
#include <QPointer>

#include <qcorotask.h>

#include <functional>

namespace dunmar {

class DunmarCloud;
class Navigation;
class SettingsSuite;
class TaskStore;
struct TaskItem;

// Tasks other people handed to the user through the back end: taken from a
// task link or the inbox into the task list, accepted, and closed when the
// sender closes them.
class IncomingTasks : public QObject
{
    Q_OBJECT
public:
    IncomingTasks(TaskStore *tasks, DunmarCloud *cloud, Navigation *nav, SettingsSuite *settings,
                  QObject *parent = nullptr);

    // Whether deadline notifications are wanted (the user's preference).
    std::function<bool()> deadlineNudges;

    // The task behind a link's code, into «Задачи».
    QCoro::Task<> openShared(QString code);
    // The inbox's new tasks, one at a time (for any account, in a team or not).
    QCoro::Task<> fetchInbox();
    // Open incoming tasks the sender has closed are ticked off.
    QCoro::Task<> checkClosed();

    // The task list's form of a shared task.
    static TaskItem taskFrom(const cloud::SharedTask &shared);

private:
    bool hasCode(const QString &code) const;
    void add(const cloud::SharedTask &shared);
    void notice(const QString &icon, const QString &text);

    QPointer<TaskStore> m_tasks;
    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    SettingsSuite *m_settings;
};

} // namespace dunmar
