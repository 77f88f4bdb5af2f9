#include "platform/Notifications.h"

#include <QHash>
#include <QSet>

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

QList<NotificationRequest> NotificationCenter::latestOfEach(const QList<NotificationRequest> &requests)
{
    QHash<QString, qsizetype> last;
    for (qsizetype k = 0; k < requests.size(); ++k)
        last.insert(requests[k].identifier, k);
    QList<NotificationRequest> out;
    out.reserve(last.size());
    for (qsizetype k = 0; k < requests.size(); ++k) {
        if (last.value(requests[k].identifier) == k)
            out << requests[k];
    }
    return out;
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

void RecordingNotificationCenter::replacePendingWithPrefix(const QString &prefix, const QList<NotificationRequest> &requests)
{
    const QList<NotificationRequest> fresh = latestOfEach(requests);
    QSet<QString> ids;
    for (const NotificationRequest &r : fresh)
        ids.insert(r.identifier);
    m_pending.removeIf([&](const NotificationRequest &r) { return r.identifier.startsWith(prefix) || ids.contains(r.identifier); });
    m_pending << fresh;
}

void RecordingNotificationCenter::removeDelivered(const QStringList &identifiers)
{
    deliveredRequests.removeIf([&](const NotificationRequest &r) { return identifiers.contains(r.identifier); });
}

void RecordingNotificationCenter::askShowable(std::function<void(bool)> done)
{
    ++showableAsks;
    QMetaObject::invokeMethod(this, [done = std::move(done), answer = showable] { done(answer); }, Qt::QueuedConnection);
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
