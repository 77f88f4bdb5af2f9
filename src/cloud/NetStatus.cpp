#include "cloud/NetStatus.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>

#include <qcorosignal.h>

#include <memory>

namespace dunmar {

namespace {

QNetworkInformation *systemInformation()
{
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    return loaded ? QNetworkInformation::instance() : nullptr;
}

bool satisfied(QNetworkInformation *info)
{
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

// --- NetStatus ---

NetStatus *NetStatus::shared()
{
    static QPointer<NetStatus> instance;
    if (!instance)
        instance = new NetStatus(true, QCoreApplication::instance());
    return instance;
}

NetStatus::NetStatus(bool watch, QObject *parent) : QObject(parent)
{
    if (!watch)
        return;
    if (QNetworkInformation *info = systemInformation()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this, info] { update(satisfied(info)); },
                Qt::QueuedConnection);
        QTimer::singleShot(0, this, [this, info] { update(satisfied(info)); });
    }
}

bool NetStatus::reachableFor(const QUrl &url) const
{
    const QString host = url.host();
    if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
        return true;
    return reachable;
}

// --- WiFiGate ---

class WiFiGate::Waiter : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void resumed();
};

WiFiGate *WiFiGate::shared()
{
    static QPointer<WiFiGate> instance;
    if (!instance)
        instance = new WiFiGate(true, QCoreApplication::instance());
    return instance;
}

WiFiGate::WiFiGate(bool watch, QObject *parent) : QObject(parent)
{
    if (!watch)
        return;
    QNetworkInformation *info = systemInformation();
    auto apply = [this, info] {
        // Without network information the network counts as there and free.
        const bool online = !info || satisfied(info);
        update(online && !(info && info->isMetered()), online);
    };
    if (info) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, apply, Qt::QueuedConnection);
        connect(info, &QNetworkInformation::isMeteredChanged, this, apply, Qt::QueuedConnection);
    }
    QTimer::singleShot(0, this, apply);
}

WiFiGate::~WiFiGate()
{
    releaseWaiters();
}

void WiFiGate::update(bool unmetered, bool online)
{
    if (m_unmetered != unmetered) {
        m_unmetered = unmetered;
        Q_EMIT unmeteredChanged();
    }
    if (m_online != online) {
        m_online = online;
        Q_EMIT onlineChanged();
    }
    releaseWaiters();
}

void WiFiGate::releaseWaiters()
{
    const auto taken = std::exchange(m_waiters, {});
    for (const auto &[id, waiter] : taken)
        Q_EMIT waiter->resumed();
}

void WiFiGate::cancelWaiter(const QUuid &id)
{
    const auto it = m_waiters.find(id);
    if (it == m_waiters.end())
        return;
    Waiter *waiter = it->second;
    m_waiters.erase(it);
    Q_EMIT waiter->resumed();
}

QCoro::Task<> WiFiGate::changed(std::stop_token stop)
{
    if (stop.stop_requested())
        co_return;
    const QUuid id = QUuid::createUuid();
    auto waiter = std::make_unique<Waiter>();
    m_waiters.emplace(id, waiter.get());
    QPointer<WiFiGate> self(this);
    std::stop_callback onStop(stop, [self, id] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, id] {
                if (self)
                    self->cancelWaiter(id);
            },
            Qt::QueuedConnection);
    });
    co_await qCoro(waiter.get(), &Waiter::resumed);
}

} // namespace dunmar

#include "NetStatus.moc"
