#pragma once

#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <stop_token>

#include <qcorotask.h>

namespace dunmar {

// Whether the network is there, from the system's network information. Read
// at the moment of deciding; true until the first update, and true when the
// system offers no network information.
class NetStatus : public QObject
{
    Q_OBJECT
public:
    static NetStatus *shared();
    // watch = false leaves the system alone (tests feed update()).
    explicit NetStatus(bool watch = true, QObject *parent = nullptr);

    bool reachable = true;
    // A loopback address always counts as reachable.
    bool reachableFor(const QUrl &url) const;
    void update(bool satisfied) { reachable = satisfied; }
};

// Whether the network is online and unmetered; large downloads wait here for
// an unmetered network. Every network update wakes every waiter.
class WiFiGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One shared gate")
    Q_PROPERTY(bool unmetered READ unmetered NOTIFY unmeteredChanged)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
public:
    static WiFiGate *shared();
    explicit WiFiGate(bool watch = true, QObject *parent = nullptr);
    ~WiFiGate() override;

    bool unmetered() const { return m_unmetered; }
    bool online() const { return m_online; }

    // Returns at the next network update or release, or when stop is requested.
    QCoro::Task<> changed(std::stop_token stop = {});
    void releaseWaiters();
    void update(bool unmetered, bool online);
    int waiterCount() const { return int(m_waiters.size()); }

Q_SIGNALS:
    void unmeteredChanged();
    void onlineChanged();

private:
    class Waiter;
    void cancelWaiter(const QUuid &id);

    bool m_unmetered = false;
    bool m_online = false;
    std::map<QUuid, Waiter *> m_waiters; // owned by the waiting calls
};

} // namespace dunmar
