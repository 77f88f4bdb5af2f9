#pragma once

#include "briefings/week/WeekData.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace dunmar {

class NotificationCenter;
struct NotificationRequest;

// The Friday notification that the week's report is ready.
namespace WeekReportNotice {

inline const QString identifier = QStringLiteral("dunmar.week-report");

// Friday 17:00 of the week that holds `now`, in the zone; none once it has
// passed (Friday from 17:00 on, the weekend).
std::optional<QDateTime> fireMoment(const QDateTime &now, const QTimeZone &zone);

// "Отчёт недели готов" for the moment, opening the report when tapped.
NotificationRequest request(const QDateTime &fire);

} // namespace WeekReportNotice

// Lays the notification out again: the waiting one goes first, then, when
// `enabled`, the moment is still ahead and the week (built only then) has
// activity, a new one waits for Friday 17:00 in the clock's zone.
void scheduleWeekReportNotice(NotificationCenter &center, const QDateTime &now, bool enabled,
                              const std::function<WeekData()> &week);

} // namespace dunmar
