#pragma once

#include "reminders/CalendarStore.h"

#include <QDateTime>
#include <QList>

namespace dunmar {

class NotificationCenter;

inline constexpr auto meetingNoticePrefix = "dunmar.meeting.";

// Keeps one pending "Через час — …" notice per timed calendar event that
// starts more than an hour from now; removes every earlier one first, and
// schedules none when the notices are switched off.
void scheduleMeetingNotices(NotificationCenter &center, bool enabled, const QList<CalendarEvent> &events,
                            const QDateTime &now);

} // namespace dunmar
