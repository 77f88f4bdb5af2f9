// The week report's side of the app model: the host its sheet asks for the
// week, the model and the notices, and the Friday notification laid out
// again with the other briefs.
#include "model/AppModel.h"

#include "briefings/progress/DoneDays.h"
#include "briefings/report/WeekReportHost.h"
#include "briefings/report/WeekReportNotice.h"
#include "briefings/week/WeekFigures.h"
#include "briefings/week/WeekReport.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"

#include <QPointer>

namespace dunmar {

// The figures kept since the last change; built again only when the week
// they hold has passed.
WeekData AppModel::weekDataNow() const
{
    const QDateTime now = Clock::instance().now();
    if (m_weekFigures->weekKey() != doneDayKey(startOfWeek(now, Clock::instance().timeZone())))
        m_weekFigures->refresh();
    return m_weekFigures->data();
}

WeekReportHost *AppModel::weekReportHost()
{
    if (m_weekReportHost)
        return m_weekReportHost;
    m_weekReportHost = new WeekReportHost(this);
    QPointer<AppModel> self(this);
    m_weekReportHost->week = [self] { return self ? self->m_weekFigures->data() : WeekData(); };
    m_weekReportHost->rebuildWeek = [self] {
        if (self)
            self->m_weekFigures->refresh();
    };
    connect(m_weekFigures, &WeekFigures::changed, m_weekReportHost, &WeekReportHost::weekChanged);
    m_weekReportHost->models = [self]() -> QCoro::Task<TextModel *> {
        if (!self)
            co_return nullptr;
        co_return co_await self->textModel();
    };
    m_weekReportHost->settings = standardSuite();
    m_weekReportHost->nav = m_nav;
    return m_weekReportHost;
}

// Turning "weekReportPush" off or on lays the notification out again at once,
// and so does each new build of the week's figures.
void AppModel::wireWeekReport()
{
    connect(m_weekFigures, &WeekFigures::changed, this, &AppModel::scheduleWeekReport);
    connect(standardSuite(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("weekReportPush"))
            scheduleWeekReport();
    });
}

void AppModel::scheduleWeekReport()
{
    scheduleWithBriefs(Clock::instance().now());
}

} // namespace dunmar
