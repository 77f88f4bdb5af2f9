#include "platform/SleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace dunmar {

LogindInhibitor::LogindInhibitor(QDBusConnection bus, QString service) : m_bus(std::move(bus)), m_service(std::move(service)) {}

bool LogindInhibitor::acquire(const QString &why, QString *error)
{
    if (held())
        return true;
    if (!m_bus.isConnected()) {
        if (error)
            *error = m_bus.lastError().isValid() ? m_bus.lastError().message() : QStringLiteral("нет системной шины D-Bus");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Dunmar") << why << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(call, QDBus::Block, 2000);
    if (!reply.isValid() || !reply.value().isValid()) {
        if (error)
            *error = reply.error().isValid() ? reply.error().message() : QStringLiteral("менеджер входа не вернул блокировку");
        return false;
    }
    m_lock = reply.value();
    return true;
}

void LogindInhibitor::release()
{
    // Dropping the descriptor closes it, which ends the lock.
    m_lock = QDBusUnixFileDescriptor();
}

} // namespace dunmar
