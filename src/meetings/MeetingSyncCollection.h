#pragma once

#include "meetings/Meeting.h"
#include "sync/SyncCollection.h"

#include <QSet>

namespace dunmar {

class DataVault;
class DunmarCloud;
class MeetingStore;
class SettingsSuite;
namespace sync {
class Transfers;
}

// The "meetings" collection: one summary per ready meeting ({"c", "h",
// "t"}: created, the record's fingerprint, title); the records travel
// beside it as sealed blobs "<id>-<fingerprint>", the recordings never.
// A blob that has not arrived keeps its summary carried (nothing is deleted
// for it); a blob counts only when its record has the item's id and
// fingerprint; removal takes only ready meetings this pass exported.
class MeetingSyncCollection final : public sync::SyncCollection
{
public:
    static inline const QString blobsSealedKey = QStringLiteral("vaultBlobsSealed");

    MeetingSyncCollection(MeetingStore &store, DunmarCloud &cloud, DataVault &vault, sync::Transfers &transfers,
                          SettingsSuite &settings)
        : m_store(store), m_cloud(cloud), m_vault(vault), m_transfers(transfers), m_settings(settings)
    {
    }
    QString name() const override { return QStringLiteral("meetings"); }
    sync::ItemMap exportItems() override;
    std::function<sync::ItemMap()> exportLater() override;
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override;
    QCoro::Task<sync::ApplyOutcome> applyChanges(sync::ItemMap merged, sync::Changes changes) override;
    QCoro::Task<bool> beforeUpload(sync::ItemMap merged, sync::ItemMap remote) override;
    bool ready() const override;
    bool loadedWhole() const override;
    void watch(QObject *context, std::function<void()> changed) override;

    // The record as it travels (this device's reminder ids left out), and its fingerprint.
    static QByteArray encodeMeeting(const Meeting &meeting);
    static QString fingerprint(const QByteArray &encoded);
    // "c": seconds since 1970, shortest form, whole seconds with ".0".
    static QString secondsText(const QDateTime &at);

private:
    MeetingStore &m_store;
    DunmarCloud &m_cloud;
    DataVault &m_vault;
    sync::Transfers &m_transfers;
    SettingsSuite &m_settings;
};

} // namespace dunmar
