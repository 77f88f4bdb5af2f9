#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>

namespace dunmar {

// Keeps the machine from idling into sleep while long work runs.
class SleepInhibitor
{
public:
    virtual ~SleepInhibitor() = default;
    // Takes the lock; on failure returns false and fills error.
    virtual bool acquire(const QString &why, QString *error) = 0;
    virtual void release() = 0;
    virtual bool held() const = 0;
};

// The login manager's inhibitor lock ("sleep:idle", mode "block") over D-Bus.
// The lock lasts as long as the returned file descriptor is open.
class LogindInhibitor final : public SleepInhibitor
{
public:
    // The system bus by default; tests hand in a session bus with a stand-in manager.
    explicit LogindInhibitor(QDBusConnection bus = QDBusConnection::systemBus(),
                             QString service = QStringLiteral("org.freedesktop.login1"));

    bool acquire(const QString &why, QString *error) override;
    void release() override;
    bool held() const override { return m_lock.isValid(); }

private:
    QDBusConnection m_bus;
    QString m_service;
    QDBusUnixFileDescriptor m_lock;
};

} // namespace dunmar
