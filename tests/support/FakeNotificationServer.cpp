#include "support/FakeNotificationServer.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace dunmar::test {

bool FakeNotificationServer::serve(const QString &service)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.registerService(service) && bus.registerObject(path, this, QDBusConnection::ExportAllSlots);
}

void FakeNotificationServer::stop(const QString &service)
{
    QDBusConnection::sessionBus().unregisterObject(path);
    QDBusConnection::sessionBus().unregisterService(service);
}

void FakeNotificationServer::click(uint id)
{
    QDBusMessage s = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.Notifications"),
                                                QStringLiteral("ActionInvoked"));
    s << id << QStringLiteral("default");
    QDBusConnection::sessionBus().send(s);
}

bool FakeNotificationServer::settle(const QString &clientConnection, const QString &service)
{
    QDBusConnection client(clientConnection);
    QDBusPendingCall pending = client.asyncCall(QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities")));
    const bool ok = waitFor([&] { return pending.isFinished(); });
    QCoreApplication::processEvents();
    return ok;
}

uint FakeNotificationServer::Notify(const QString &, uint replaces, const QString &, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &hints, int)
{
    const uint id = replaces ? replaces : m_next++;
    notified << Shown{id, replaces, summary, body, actions, hints};
    return id;
}

} // namespace dunmar::test
