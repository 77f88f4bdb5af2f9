#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace dunmar::test {

// A stand-in freedesktop notification server for a test's private session
// bus: records Notify and CloseNotification and plays clicks.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    struct Shown {
        uint id;
        uint replaces;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> notified;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};

    // Registers the server under the name on the shared session connection.
    bool serve(const QString &service);
    void stop(const QString &service);
    // The user clicks the notification.
    void click(uint id);
    // Waits for one call from the client to the server and back: everything
    // the client sent before has reached the server, and every earlier reply
    // has reached the client.
    static bool settle(const QString &clientConnection, const QString &service);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replaces, const QString &icon, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id) { closed << id; }
    QStringList GetCapabilities() { return capabilities; }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    uint m_next = 1;
};

} // namespace dunmar::test
