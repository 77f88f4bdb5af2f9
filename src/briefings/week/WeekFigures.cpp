#include "briefings/week/WeekFigures.h"

#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

namespace dunmar {

WeekFigures::WeekFigures(TaskStore *tasks, MeetingStore *meetings, TeamStore *team, SettingsSuite *settings,
                         QObject *parent)
    : QObject(parent), m_tasks(tasks), m_meetings(meetings), m_team(team), m_settings(settings),
      m_settle(new Timer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    connect(m_settle, &Timer::timeout, this, &WeekFigures::refresh);
    if (tasks)
        connect(tasks, &TaskStore::tasksChanged, this, &WeekFigures::scheduleBuild);
    if (meetings)
        connect(meetings, &MeetingStore::meetingsChanged, this, &WeekFigures::scheduleBuild);
    if (team)
        connect(team, &TeamStore::itemsChanged, this, &WeekFigures::scheduleBuild);
    if (settings)
        connect(settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
            if (key == QLatin1String("doneDays"))
                scheduleBuild();
        });
    refresh();
}

WeekFigures::~WeekFigures() = default;

void WeekFigures::scheduleBuild()
{
    // The first change of a burst sets the moment; later ones ride along.
    if (!m_settle->isActive())
        m_settle->start();
}

void WeekFigures::refresh()
{
    m_settle->stop();
    WeekSources sources;
    if (m_tasks)
        sources.tasks = m_tasks->tasks();
    if (m_meetings)
        sources.meetings = m_meetings->meetings();
    if (m_team)
        sources.assignments = m_team->items();
    if (m_settings) {
        const QStringList days = m_settings->stringListValue(QStringLiteral("doneDays")).value_or(QStringList{});
        sources.doneDays = QSet<QString>(days.begin(), days.end());
    }
    m_data = WeekData::build(sources, Clock::instance().now());
    ++m_builds;
    Q_EMIT changed();
}

} // namespace dunmar
