#include "briefings/report/WeekReportNotice.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "platform/WallTime.h"

namespace dunmar {

namespace WeekReportNotice {

std::optional<QDateTime> fireMoment(const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime monday = startOfWeek(now, zone);
    if (!monday.isValid())
        return std::nullopt;
    const QDate friday = monday.toTimeZone(zone).date().addDays(4);
    const QDateTime fire = wallTime(friday, QTime(17, 0), zone);
    if (!fire.isValid() || fire <= now)
        return std::nullopt;
    return fire;
}

NotificationRequest request(const QDateTime &fire)
{
    NotificationRequest r;
    r.identifier = identifier;
    r.title = uiText("Отчёт недели готов");
    r.body = uiText("Что сделано, что сползло, кто из команды сдал вовремя — и три шага на следующую неделю");
    r.fireDate = fire;
    r.sound = true;
    r.userInfo = {{QStringLiteral("open"), QStringLiteral("weekReport")}};
    return r;
}

} // namespace WeekReportNotice

void scheduleWeekReportNotice(NotificationCenter &center, const QDateTime &now, bool enabled,
                              const std::function<WeekData()> &week)
{
    const std::optional<QDateTime> fire =
        enabled ? WeekReportNotice::fireMoment(now, Clock::instance().timeZone()) : std::nullopt;
    if (!fire || !week || !week().hasActivity()) {
        center.removePending({WeekReportNotice::identifier});
        return;
    }
    // Replaces a waiting one; the same one again changes nothing.
    center.add(WeekReportNotice::request(*fire));
}

} // namespace dunmar
