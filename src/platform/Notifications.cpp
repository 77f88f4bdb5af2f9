#include "platform/Notifications.h"

namespace dunmar {

namespace {
std::unique_ptr<NotificationCenter> &sharedSlot()
{
    static std::unique_ptr<NotificationCenter> slot = std::make_unique<RecordingNotificationCenter>();
    return slot;
}
} // namespace

NotificationCenter &NotificationCenter::shared()
{
    return *sharedSlot();
}

void NotificationCenter::setShared(std::unique_ptr<NotificationCenter> center)
{
    sharedSlot() = center ? std::move(center) : std::make_unique<RecordingNotificationCenter>();
}

void RecordingNotificationCenter::add(const NotificationRequest &request)
{
    removePending({request.identifier});
    m_pending.append(request);
}

void RecordingNotificationCenter::removePending(const QStringList &identifiers)
{
    m_pending.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
}

void RecordingNotificationCenter::removePendingWithPrefix(const QString &prefix)
{
    m_pending.removeIf([&](const NotificationRequest &r) { return r.identifier.startsWith(prefix); });
}

void RecordingNotificationCenter::removeDelivered(const QStringList &identifiers)
{
    deliveredRequests.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
}

void RecordingNotificationCenter::deliverDue(const QDateTime &now)
{
    QList<NotificationRequest> due;
    for (const NotificationRequest &r : m_pending)
        if (!r.fireDate.isValid() || r.fireDate <= now)
            due << r;
    for (const NotificationRequest &r : due) {
        removePending({r.identifier});
        if (presents(r))
            deliveredRequests << r;
        Q_EMIT delivered(r);
    }
}

} // namespace dunmar
