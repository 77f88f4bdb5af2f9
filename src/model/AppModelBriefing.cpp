// The day briefing's host and the brief notifications of the coming week.
#include "model/AppModel.h"

#include "assistant/AssistantEngine.h"
#include "briefings/day/BriefingHost.h"
#include "briefings/day/MorningBrief.h"
#include "briefings/report/WeekReportNotice.h"
#include "briefings/week/WeekReport.h"
#include "model/UserSettings.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "tasks/TaskStore.h"
#include "tasks/WorkSchedule.h"
#include "team/TeamStore.h"

#include <QPointer>

namespace dunmar {

void AppModel::makeBriefingHost()
{
    m_briefingHost = new BriefingHost(this);
    m_briefingHost->hooks.agenda = [this](const QDateTime &from, const QDateTime &to) {
        return agendaAnswer(from, to, false);
    };
    m_briefingHost->hooks.textModel = [this]() -> QCoro::Task<TextModel *> {
        TextModel *model = co_await textModel();
        co_return model;
    };

    // A slot switched, a days option picked or the work schedule changed:
    // the briefs are laid out again.
    connect(m_settings, &UserSettings::briefSlotsChanged, this, &AppModel::scheduleMorningBrief);
    connect(m_settings, &UserSettings::briefDaysChanged, this, &AppModel::scheduleMorningBrief);
    connect(m_settings, &UserSettings::morningBriefChanged, this, &AppModel::scheduleMorningBrief);
    QPointer<AppModel> self(this);
    WorkScheduleStore::shared()->scheduleMorningBrief = [self] {
        if (self)
            self->scheduleMorningBrief();
    };
}

QString AppModel::agendaAnswer(const QDateTime &from, const QDateTime &to, bool meetingsOnly)
{
    return assistantEngine()->agendaText(from, to, meetingsOnly);
}

void AppModel::scheduleMorningBrief()
{
    const QSet<QString> slots = m_settings->briefSlots();
    const morningBrief::Days days = morningBrief::daysFromRaw(m_settings->briefDays());
    const QList<TaskItem> tasks = m_tasks->tasks();
    const QList<Delegation> assignments = m_team->items();
    const QDateTime now = Clock::instance().now();
    scheduleWithBriefs(now);
    morningBrief::schedule(NotificationCenter::shared(), slots, days, tasks, assignments,
                           WorkScheduleStore::shared()->schedule(), now, Clock::instance().timeZone());
}

void AppModel::scheduleWithBriefs(const QDateTime &now)
{
    scheduleWeekReportNotice(NotificationCenter::shared(), now, WeekReport::pushEnabled(*standardSuite()),
                             [this] { return weekDataNow(); });
}

} // namespace dunmar
