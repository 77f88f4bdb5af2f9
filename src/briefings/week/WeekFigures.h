#pragma once

#include "briefings/week/WeekData.h"

#include <QObject>
#include <QPointer>

namespace dunmar {

class MeetingStore;
class SettingsSuite;
class TaskStore;
class TeamStore;
class Timer;

// The current week's figures, kept by the app model: built once when made,
// then again a moment after the stores or "doneDays" change (a burst of
// changes makes one build), never per frame.
class WeekFigures : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString weekKey READ weekKey NOTIFY changed)
    Q_PROPERTY(bool hasActivity READ hasActivity NOTIFY changed)
public:
    // How long after a change the week is built again.
    static constexpr qint64 settleMs = 250;

    WeekFigures(TaskStore *tasks, MeetingStore *meetings, TeamStore *team, SettingsSuite *settings,
                QObject *parent = nullptr);
    ~WeekFigures() override;

    // The last build.
    const WeekData &data() const { return m_data; }
    QString weekKey() const { return m_data.key; }
    bool hasActivity() const { return m_data.hasActivity(); }
    // How many builds ran (for tests and the diagnostics).
    int builds() const { return m_builds; }

    // Builds the week now, for the moment of the clock (a sheet opening, a
    // day change); a build waiting for its moment goes.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void changed();

private:
    void scheduleBuild();

    QPointer<TaskStore> m_tasks;
    QPointer<MeetingStore> m_meetings;
    QPointer<TeamStore> m_team;
    QPointer<SettingsSuite> m_settings;
    Timer *m_settle = nullptr; // child
    WeekData m_data;
    int m_builds = 0;
};

} // namespace dunmar
