#pragma once

#include "sync/KeptItems.h"
#include "sync/Snapshot.h"
#include "sync/Merge.h"
#include "sync/SyncCollection.h"
#include "sync/Transfers.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

namespace dunmar {

class DataVault;
class DunmarCloud;
class SettingsSuite;
class Timer;

namespace sync {

// Keeps the stores of all devices of one account equal through the back
// end. Each store joins through a SyncCollection; a pass exchanges them in
// a fixed order, one after another: the base snapshot (what both sides
// agreed on last), the back end's payload when its version is newer, the
// three-way merge, the apply here, and the upload sealed with the account
// key. Lives on the main thread, where the stores are touched; encoding,
// merging and snapshot files run on workers over copies. One per process,
// made by the app model.
class SyncEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app model")
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)
    Q_PROPERTY(QDateTime lastSync READ lastSync NOTIFY lastSyncChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool devicesEnabled READ devicesEnabled NOTIFY devicesEnabledChanged)
public:
    static inline const QString devicesKey = QStringLiteral("syncDevices");
    static inline const QString lastKey = QStringLiteral("syncLast");
    static constexpr qint64 setupDelayMs = 2000;
    static constexpr qint64 accountDelayMs = 1000;
    static constexpr qint64 tickMs = 60'000;
    static constexpr qint64 fullPassGapMs = 600'000;
    static constexpr qint64 readyPollMs = 30;
    static constexpr qint64 transferTimeoutMs = 60'000;
    static constexpr qint64 maxPayloadBytes = 64ll << 20;
    // The order of every pass; a collection of another name is not taken.
    static const QStringList &order();

    // The folder of the base snapshots: "Dunmar/sync" unless given.
    SyncEngine(DunmarCloud &cloud, DataVault &vault, SettingsSuite *settings = nullptr, QString folder = {},
               QObject *parent = nullptr);
    ~SyncEngine() override;

    // Joins a store; taken only before setup, once per name.
    bool addCollection(std::unique_ptr<SyncCollection> collection);
    // Observers, the 60 s timer and a first pass 2 s later; effective once.
    void setup();
    // Only the observers of the collections (setup starts them too).
    void observe();
    qint64 changeDelayMs = 4000; // a burst of changes gathers into one pass
    bool isSetUp() const { return m_setUp; }

    // A pass after `seconds`; the latest call wins. A pass under way is not
    // cut: one due meanwhile runs when it ends.
    Q_INVOKABLE void schedule(double seconds);
    // One pass, when the guards allow (tests call it directly).
    QCoro::Task<> runPass();

    bool syncing() const { return m_syncing; }
    QDateTime lastSync() const { return m_lastSync; }
    QString error() const { return m_error; }
    bool devicesEnabled() const;
    // Stores the device-sync switch; devicesEnabledChanged follows.
    void setDevicesEnabled(bool on);
    // An apply is running: store changes now are the engine's own.
    bool applying() const { return m_applying; }
    bool localDirty() const { return m_localDirty; }
    int passes() const { return m_passes; }
    QString folder() const { return m_folder; }
    Transfers &transfers() { return *m_transfers; }

    // The exchange of one collection with the back end's version `remote`.
    QCoro::Task<> exchange(SyncCollection &collection, qint64 remote, bool retry, bool full);

Q_SIGNALS:
    void syncingChanged();
    void lastSyncChanged();
    void errorChanged();
    void devicesEnabledChanged();
    void passFinished();

private:
    struct Remote {
        ItemMap items;
        bool plain = false;
        qint64 sealedVersion = 0;
    };
    // The back end's payload, refused (with a line in the log) when it is
    // not this collection's or its sealed version is not above `baseSealed`.
    QCoro::Task<std::optional<Remote>> fetchRemote(const QString &name, std::optional<qint64> baseSealed);
    QCoro::Task<Base> loadBase(const QString &name) const;
    QCoro::Task<bool> saveBase(const QString &name, qint64 version, std::optional<qint64> sealedVersion,
                               ItemMap items);
    // The export as the merge takes it: kept items in place, and the base's
    // items for ids a store that did not load whole lacks.
    ItemMap localItems(SyncCollection &collection, const ItemMap &exported, const Base &base);
    KeptItems &kept(const QString &name);
    bool sealedFlag(const QString &name) const;
    void setSealedFlag(const QString &name);
    void localChange();
    void startPass();
    void setSyncing(bool on);
    void setError(const QString &text);
    void diag(const QString &line) const;
    QCoro::Task<bool> waitReady();

    DunmarCloud &m_cloud;
    DataVault &m_vault;
    SettingsSuite *m_settings;
    QString m_folder;
    std::vector<std::unique_ptr<SyncCollection>> m_collections;
    bool m_setUp = false;
    bool m_observing = false;
    bool m_syncing = false;
    bool m_applying = false;
    bool m_localDirty = true;
    bool m_again = false;
    int m_passes = 0;
    quint64 m_changes = 0; // local changes seen, to tell a stale export
    std::optional<qint64> m_lastFullPassMs;
    QDateTime m_lastSync;
    QString m_error;
    QString m_lastAccount;
    QHash<QString, qint64> m_knownVersions;
    // Per collection: no saved apply yet over a store that did not load whole.
    QHash<QString, bool> m_appliedWhole;
    std::map<QString, std::unique_ptr<KeptItems>> m_kept; // by "<name>|<account tag>"
    Transfers *m_transfers; // child
    Timer *m_due = nullptr;  // child: the scheduled pass
    Timer *m_tick = nullptr; // child: the 60 s timer
};

} // namespace sync
} // namespace dunmar
