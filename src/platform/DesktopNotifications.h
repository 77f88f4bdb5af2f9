#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

#include <memory>

namespace dunmar {

class JsonFileWriter;

class Timer;

// The notification centre of the desktop: requests that are due are shown
// through the freedesktop notification server (org.freedesktop.Notifications);
// requests with a later fire date wait in our own scheduler, kept in a JSON
// file so that they survive a restart, and are shown when the clock reaches
// them. A request with the identifier of an earlier one replaces it, whether
// the earlier one waits or is on screen. A click on a shown notification comes
// back as tapped() with the request's user info.
class DesktopNotificationCenter final : public NotificationCenter
{
    Q_OBJECT
public:
    // storePath: the scheduler's file; service: the bus name of the server.
    DesktopNotificationCenter(const QDBusConnection &bus, const QString &storePath,
                              const QString &service = QStringLiteral("org.freedesktop.Notifications"),
                              QObject *parent = nullptr);
    ~DesktopNotificationCenter() override;

    void add(const NotificationRequest &request) override;
    QList<NotificationRequest> pending() const override { return m_pending; }
    void removePending(const QStringList &identifiers) override;
    void removePendingWithPrefix(const QString &prefix) override;
    void replacePendingWithPrefix(const QString &prefix, const QList<NotificationRequest> &requests) override;
    void removeDelivered(const QStringList &identifiers) override;

    bool saveFailing() const override;
    // The server answers GetServerInformation.
    void askShowable(std::function<void(bool)> done) override;

    // The requests now on screen, in the order they were shown.
    QList<NotificationRequest> shown() const;

    // The scheduler's file: "Dunmar/notifications.json".
    static QString defaultStorePath();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);
    void onCapabilities(const QStringList &capabilities);

private:
    struct Shown {
        NotificationRequest request;
        uint serverId = 0;      // 0 while the server has not answered yet
        bool closeOnReply = false;
    };

    void load();
    void save();
    void arm();
    void deliverDue();
    void deliver(const NotificationRequest &request);
    void show(const NotificationRequest &request);
    void close(const QString &identifier);
    QString bodyText(const NotificationRequest &request) const;

    QDBusConnection m_bus;
    QString m_storePath;
    QString m_service;
    QList<NotificationRequest> m_pending; // in the order they were added
    QList<Shown> m_shown;
    Timer *m_timer; // child
    bool m_bodyMarkup = true; // until the server says otherwise, body text is escaped
    bool m_reportedFailure = false;
    std::unique_ptr<JsonFileWriter> m_file; // last: its last snapshot is written first
};

} // namespace dunmar
