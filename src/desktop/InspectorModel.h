#pragma once

#include "reminders/CalendarStore.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the desktop inspector shows, for QML: the day's heading and the today
// panes over the calendar, task, reminders and team stores, and their row actions.
class InspectorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::CalendarStore *calendar READ calendar WRITE setCalendar NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY storesChanged)
    Q_PROPERTY(dunmar::RemindersStore *reminders READ reminders WRITE setReminders NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY storesChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    // Each pane: key, title (upper case), symbol, rows, empty (text for no rows,
    // empty: the pane is left out without rows), connect (the calendar button's text,
    // shown instead of rows while the calendar is not allowed).
    Q_PROPERTY(QVariantList panes READ panes NOTIFY changed)
public:
    explicit InspectorModel(QObject *parent = nullptr);

    CalendarStore *calendar() const { return m_calendar; }
    void setCalendar(CalendarStore *store);
    TaskStore *tasks() const { return m_tasks; }
    void setTasks(TaskStore *store);
    RemindersStore *reminders() const { return m_reminders; }
    void setReminders(RemindersStore *store);
    TeamStore *team() const;
    void setTeam(TeamStore *store);

    QString heading() const;
    QString dateLine() const;
    QVariantList panes() const;

    Q_INVOKABLE void connectCalendar();
    Q_INVOKABLE void removeMeeting(const QString &id);
    Q_INVOKABLE void tickTask(const QString &id);
    Q_INVOKABLE void tickReminder(const QString &id);

Q_SIGNALS:
    void storesChanged();
    void changed();

private:
    QPointer<CalendarStore> m_calendar;
    QPointer<TaskStore> m_tasks;
    QPointer<RemindersStore> m_reminders;
    QPointer<TeamStore> m_team;
    QList<QMetaObject::Connection> m_teamWatch;
    QList<QMetaObject::Connection> m_calendarWatch, m_taskWatch, m_reminderWatch;
};

} // namespace dunmar
