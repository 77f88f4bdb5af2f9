#include "meetings/MeetingNotices.h"

#include "kit/DateFormat.h"
#include "kit/UiText.h"
#include "platform/Notifications.h"

namespace dunmar {

void scheduleMeetingNotices(NotificationCenter &center, bool enabled, const QList<CalendarEvent> &events,
                            const QDateTime &now)
{
    const QString prefix = QString::fromLatin1(meetingNoticePrefix);
    QStringList ours;
    for (const NotificationRequest &r : center.pending())
        if (r.identifier.startsWith(prefix))
            ours << r.identifier;
    if (!ours.isEmpty())
        center.removePending(ours);
    if (!enabled)
        return;
    for (const CalendarEvent &e : events) {
        if (e.isAllDay)
            continue;
        QDateTime fire = e.start.addSecs(-3600);
        if (fire <= now)
            continue;
        fire.setTime(QTime(fire.time().hour(), fire.time().minute()));
        QStringList body{timeFormatter().format(e.start) + u'–' + timeFormatter().format(e.end)};
        if (!e.people.isEmpty())
            body << uiText("С кем: %1").arg(e.people.join(QStringLiteral(", ")));
        if (e.location && !e.location->isEmpty())
            body << *e.location;
        NotificationRequest request;
        request.identifier = prefix + e.id;
        request.title = uiText("Через час — %1").arg(e.title);
        request.body = body.join(QStringLiteral(" · "));
        request.fireDate = fire;
        request.sound = true;
        center.add(request);
    }
}

} // namespace dunmar
