#pragma once

#include "cloud/DunmarCloud.h"
#include "sync/SyncEngine.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {


// What the sync card shows and does: the status line, the device-sync
// switch and a pass asked for by a tap on the header.
class SyncCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::sync::SyncEngine *engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool devicesEnabled READ devicesEnabled NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    // The vault card shows while signed in with device sync on.
    Q_PROPERTY(bool vaultShown READ vaultShown NOTIFY changed)
public:
    // What the status line is made from.
    struct Status {
        bool signedIn = false;
        bool devicesEnabled = true;
        bool syncing = false;
        QString error;
        QDateTime lastSync; // invalid: none yet
    };
    // The status line; the time in the clock's zone, "H:mm".
    static QString statusText(const Status &status);

    explicit SyncCardModel(QObject *parent = nullptr);

    sync::SyncEngine *engine() const { return m_engine; }
    void setEngine(sync::SyncEngine *engine);
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);

    QString title() const;
    QString statusText() const { return statusText(status()); }
    bool signedIn() const;
    bool devicesEnabled() const;
    bool syncing() const;
    bool vaultShown() const { return signedIn() && devicesEnabled(); }
    Status status() const;

    // The switch: stores it; on asks for a pass after 0.5 s, off for none.
    Q_INVOKABLE void setDevicesEnabled(bool on);
    // The header's tap: a pass at once while signed in, the switch either way.
    Q_INVOKABLE void syncNow();

    // Where passes are asked for: the engine's schedule unless a test sets it.
    std::function<void(double seconds)> schedule;

Q_SIGNALS:
    void changed();

private:
    void ask(double seconds);
    void watch();
    QPointer<sync::SyncEngine> m_engine;
    QPointer<DunmarCloud> m_cloud;
    QList<QMetaObject::Connection> m_watch;
};

} // namespace dunmar
