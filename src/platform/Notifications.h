#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace dunmar {

// One local notification request. A request with the identifier of an earlier
// one replaces it. An invalid fireDate means "deliver now".
struct NotificationRequest {
    QString identifier;
    QString title;
    QString subtitle;
    QString body;
    QDateTime fireDate;
    QVariantMap userInfo; // handed back when the user taps the notification
    bool sound = true;
    QString threadIdentifier;

    bool operator==(const NotificationRequest &o) const = default;
};

// The notification centre: scheduled requests kept until due, then shown.
// Taps come back through tapped() with the request's user info.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void add(const NotificationRequest &request) = 0;
    virtual QList<NotificationRequest> pending() const = 0;
    virtual void removePending(const QStringList &identifiers) = 0;
    virtual void removePendingWithPrefix(const QString &prefix) = 0;
    // The waiting requests whose identifiers start with `prefix` give way to
    // `requests`, all in one change (a request replaces any earlier one with
    // its identifier, as add does).
    virtual void replacePendingWithPrefix(const QString &prefix, const QList<NotificationRequest> &requests) = 0;
    virtual void removeDelivered(const QStringList &identifiers) = 0;

    // The process centre; the program installs the real one at start.
    // Until then (and in tests) it is a RecordingNotificationCenter.
    static NotificationCenter &shared();
    static void setShared(std::unique_ptr<NotificationCenter> center);

    // Asked for every request that comes due while the program runs; false
    // delivers it without showing it. Unset: every request is shown.
    std::function<bool(const dunmar::NotificationRequest &)> presentationFilter;

    // Whether the centre's own file of waiting requests could not be
    // written: true from a failed write until one lands. False for a centre
    // that keeps no file.
    virtual bool saveFailing() const { return false; }

    // Whether notifications can be shown: the desktop's notification server
    // answers. Asks anew each time; done comes later, on this thread.
    virtual void askShowable(std::function<void(bool)> done) = 0;

Q_SIGNALS:
    void saveFailingChanged();
    void delivered(const dunmar::NotificationRequest &request);
    void tapped(const QString &identifier, const QVariantMap &userInfo);
    // The same tap with the whole request (title and body included).
    void tappedRequest(const dunmar::NotificationRequest &request);

protected:
    // The requests as a run of add calls leaves them: the last of each identifier.
    static QList<NotificationRequest> latestOfEach(const QList<NotificationRequest> &requests);
    bool presents(const NotificationRequest &request) const { return !presentationFilter || presentationFilter(request); }
    void reportTap(const NotificationRequest &request)
    {
        Q_EMIT tappedRequest(request);
        Q_EMIT tapped(request.identifier, request.userInfo);
    }
};

// Keeps requests in memory; delivers nothing by itself. Tests read pending()
// and delivered, and call tap() to play a user's tap. A request that the
// presentation filter holds back is announced but not kept as delivered.
class RecordingNotificationCenter final : public NotificationCenter
{
    Q_OBJECT
public:
    using NotificationCenter::NotificationCenter;

    void add(const NotificationRequest &request) override;
    QList<NotificationRequest> pending() const override { return m_pending; }
    void removePending(const QStringList &identifiers) override;
    void removePendingWithPrefix(const QString &prefix) override;
    void replacePendingWithPrefix(const QString &prefix, const QList<NotificationRequest> &requests) override;
    void removeDelivered(const QStringList &identifiers) override;
    void askShowable(std::function<void(bool)> done) override;

    // Delivers every pending request due at or before now.
    void deliverDue(const QDateTime &now);
    void tap(const QString &identifier, const QVariantMap &userInfo) { Q_EMIT tapped(identifier, userInfo); }
    void tap(const NotificationRequest &request) { reportTap(request); }

    QList<NotificationRequest> deliveredRequests;
    bool showable = true; // what askShowable answers
    int showableAsks = 0;

private:
    QList<NotificationRequest> m_pending;
};

} // namespace dunmar
