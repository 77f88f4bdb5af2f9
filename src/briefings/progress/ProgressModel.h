#pragma once

#include "meetings/MeetingStore.h"
#include "people/PeopleStore.h"
#include "platform/SettingsSuite.h"
#include "reminders/RemindersStore.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class MomentWatch;

// What the week card, the streak sheet and the awards sheet show: today's
// closed tasks against today's load, the streak and the best run, the ten
// awards and the last fourteen days. Counted again at every change of a
// store or of the done days, and at midnight.
class ProgressModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::TaskStore *tasks READ tasks WRITE setTasks NOTIFY storesChanged)
    Q_PROPERTY(dunmar::RemindersStore *reminders READ reminders WRITE setReminders NOTIFY storesChanged)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY storesChanged)
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY storesChanged)
    Q_PROPERTY(dunmar::PeopleStore *people READ people WRITE setPeople NOTIFY storesChanged)
    // The done days' suite; the standard one unless set.
    Q_PROPERTY(dunmar::SettingsSuite *suite READ suite WRITE setSuite NOTIFY storesChanged)

    Q_PROPERTY(int todayDone READ todayDone NOTIFY changed)
    Q_PROPERTY(int todayTotal READ todayTotal NOTIFY changed)
    Q_PROPERTY(double todayFraction READ todayFraction NOTIFY changed)
    Q_PROPERTY(int streak READ streak NOTIFY changed)
    Q_PROPERTY(int best READ best NOTIFY changed)
    // Whether today is among the done days.
    Q_PROPERTY(bool todayMarked READ todayMarked NOTIFY changed)
    Q_PROPERTY(int awardsReceived READ awardsReceived NOTIFY changed)
    Q_PROPERTY(int awardsTotal READ awardsTotal NOTIFY changed)
    // The awards in order: "id", "icon", "title", "text", "count", "target", "received".
    Q_PROPERTY(QVariantList awards READ awards NOTIFY changed)
    // Today and the thirteen days before, oldest first: "key", "weekday", "day", "done", "today".
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    // "Начните серию" or "5 дней подряд".
    Q_PROPERTY(QString streakChip READ streakChip NOTIFY changed)
    // "Серия не начата" or "5 дней подряд".
    Q_PROPERTY(QString streakTitle READ streakTitle NOTIFY changed)
    // "Лучшая серия — 0 дней".
    Q_PROPERTY(QString bestLine READ bestLine NOTIFY changed)
    // "Серия: 3 · лучшая 5".
    Q_PROPERTY(QString awardsLine READ awardsLine NOTIFY changed)
public:
    explicit ProgressModel(QObject *parent = nullptr);

    TaskStore *tasks() const { return m_tasks; }
    void setTasks(TaskStore *store);
    RemindersStore *reminders() const { return m_reminders; }
    void setReminders(RemindersStore *store);
    MeetingStore *meetings() const { return m_meetings; }
    void setMeetings(MeetingStore *store);
    TeamStore *team() const { return m_team; }
    void setTeam(TeamStore *store);
    PeopleStore *people() const { return m_people; }
    void setPeople(PeopleStore *store);
    SettingsSuite *suite() const;
    void setSuite(SettingsSuite *suite);

    int todayDone() const { return m_todayDone; }
    int todayTotal() const { return m_todayTotal; }
    double todayFraction() const { return m_todayTotal > 0 ? double(m_todayDone) / m_todayTotal : 0.0; }
    int streak() const { return m_streak; }
    int best() const { return m_best; }
    bool todayMarked() const { return m_todayMarked; }
    int awardsReceived() const { return m_awardsReceived; }
    int awardsTotal() const { return int(m_awards.size()); }
    QVariantList awards() const { return m_awards; }
    QVariantList days() const { return m_days; }
    QString streakChip() const;
    QString streakTitle() const;
    QString bestLine() const;
    QString awardsLine() const;

    // "5 дней подряд".
    static QString streakWords(int streak);

    // Counts everything again now.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void storesChanged();
    void changed();

private:
    void follow(QObject *store, const char *signal);
    void scheduleRefresh();

    QPointer<TaskStore> m_tasks;
    QPointer<RemindersStore> m_reminders;
    QPointer<MeetingStore> m_meetings;
    QPointer<TeamStore> m_team;
    QPointer<PeopleStore> m_people;
    QPointer<SettingsSuite> m_suite;
    MomentWatch *m_midnight; // child
    bool m_pending = false;

    int m_todayDone = 0;
    int m_todayTotal = 0;
    int m_streak = 0;
    int m_best = 0;
    bool m_todayMarked = false;
    int m_awardsReceived = 0;
    QVariantList m_awards;
    QVariantList m_days;
};

} // namespace dunmar
