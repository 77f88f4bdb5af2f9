#pragma once

#include "backend/TestBackend.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace dunmar::test {

// The sync operations of the test back end ("syncState", "syncGet",
// "syncPut", "syncBlobs") over its storage. Versions per account and
// collection, never handed out twice (also after a loss or a roll-back);
// a version counts once its upload landed in the storage; a
// "base" other than the current version is refused with 409; one upload slot
// per collection at a time (a slot not used within slotLifetimeMs lapses, and
// bytes put to a lapsed slot never count).
class SyncStorage
{
public:
    struct Collection {
        qint64 version = 0;
        qint64 issued = 0;             // the highest version ever handed out
        QMap<qint64, QString> history; // version -> storage key of its payload
        struct Slot {
            qint64 version = 0;
            QString key;
            qint64 grantedMs = 0;
        };
        std::optional<Slot> pending;
    };

    explicit SyncStorage(TestBackend &backend) : m_backend(backend) {}

    // A back end that works against its devices: "syncState" and "syncGet"
    // show what it does not hold; uploads land as usual.
    enum class Hostile {
        None,
        Replay,   // a collection of two versions or more: its first payload as a version never handed out
        Swap,     // a collection with a payload: the next one's (in name order, round) as a new version
        RollBack, // a collection of two versions or more: its first version and payload
    };
    Hostile hostile = Hostile::None;
    static std::optional<Hostile> hostileNamed(const QString &name); // "replay", "swap", "rollback"

    // Every new device key joins the first account (one user, several devices).
    bool oneAccount = false;
    qint64 slotLifetimeMs = 120'000;

    // The state of one collection, after landed uploads are counted.
    Collection &collection(const QString &account, const QString &name);
    // The payload bytes of the current version; empty when none.
    QByteArray payload(const QString &account, const QString &name);
    void setPayload(const QString &account, const QString &name, const QByteArray &bytes);
    // Another device's upload, landed as the next version.
    void land(const QString &account, const QString &name, const QByteArray &bytes);
    // Faults: the collection gone, or back at an older version.
    void lose(const QString &account, const QString &name);
    void rollBack(const QString &account, const QString &name, qint64 version);
    QString blobKey(const QString &account, const QString &blob) const;

private:
    friend void installSyncOperations(TestBackend &backend, const std::shared_ptr<SyncStorage> &storage);
    void settle(Collection &c);
    // What the devices are shown of a collection: its version and the storage
    // key of its payload (empty when it has none).
    std::pair<qint64, QString> shown(const QString &account, const QString &name);

    TestBackend &m_backend;
    QMap<QString, QMap<QString, Collection>> m_accounts;
    int m_slots = 0;
};

// Installs the operations (and "register" that honours oneAccount).
std::shared_ptr<SyncStorage> installSyncOperations(TestBackend &backend);
void installSyncOperations(TestBackend &backend, const std::shared_ptr<SyncStorage> &storage);

} // namespace dunmar::test
