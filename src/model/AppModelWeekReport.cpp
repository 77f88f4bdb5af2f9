// The week report's side of the app model: the host its sheet asks for the
// week, the model and the notices, and the Friday notification laid out
// again with the other briefs.
#include "model/AppModel.h"

#include "briefings/report/WeekReportHost.h"
#include "briefings/report/WeekReportNotice.h"
#include "briefings/week/WeekReport.h"
#include "meetings/MeetingStore.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "tasks/TaskStore.h"
#include "team/TeamStore.h"

#include <QPointer>

namespace dunmar {

WeekData AppModel::weekDataNow() const
{
    const QStringList days = standardSuite()->stringListValue(QStringLiteral("doneDays")).value_or(QStringList{});
    WeekSources sources;
    sources.tasks = std::span<const TaskItem>(m_tasks->tasks().constData(), size_t(m_tasks->tasks().size()));
    sources.meetings = std::span<const Meeting>(m_meetings->meetings().constData(), size_t(m_meetings->meetings().size()));
    sources.assignments = std::span<const Delegation>(m_team->items().constData(), size_t(m_team->items().size()));
    sources.doneDays = QSet<QString>(days.begin(), days.end());
    return WeekData::build(sources, Clock::instance().now());
}

WeekReportHost *AppModel::weekReportHost()
{
    if (m_weekReportHost)
        return m_weekReportHost;
    m_weekReportHost = new WeekReportHost(this);
    QPointer<AppModel> self(this);
    m_weekReportHost->week = [self] { return self ? self->weekDataNow() : WeekData(); };
    m_weekReportHost->models = [self]() -> QCoro::Task<TextModel *> {
        if (!self)
            co_return nullptr;
        co_return co_await self->textModel();
    };
    m_weekReportHost->settings = standardSuite();
    m_weekReportHost->nav = m_nav;
    return m_weekReportHost;
}

void AppModel::scheduleWeekReport()
{
    scheduleWeekReportNotice(NotificationCenter::shared(), Clock::instance().now(),
                             WeekReport::pushEnabled(*standardSuite()), [this] { return weekDataNow(); });
}

} // namespace dunmar
