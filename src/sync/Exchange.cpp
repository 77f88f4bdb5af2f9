// The exchange of one collection with the back end, and the base snapshots.
#include "sync/SyncEngine.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "platform/JsonFile.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"
#include "sync/CanonicalJson.h"
#include "sync/SealedPayload.h"

#include <QFile>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace dunmar::sync {

namespace {

QString sealedKey(const QString &name)
{
    return QStringLiteral("vaultSealed.") + name;
}

std::optional<QByteArray> readFile(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    const JsonFile::Read read = JsonFile::read(path);
    if (read.status != JsonFile::Status::Loaded)
        return std::nullopt;
    return read.document.toJson(QJsonDocument::Compact);
}

} // namespace

bool SyncEngine::sealedFlag(const QString &name) const
{
    return m_settings->boolValue(sealedKey(name)).value_or(false);
}

void SyncEngine::setSealedFlag(const QString &name)
{
    if (!sealedFlag(name))
        m_settings->setValue(sealedKey(name), true);
}

QCoro::Task<Base> SyncEngine::loadBase(const QString &name) const
{
    const std::optional<QString> account = m_cloud.account();
    const QString path = basePath(m_folder, name, account);
    const QString legacy = legacyBasePath(m_folder, name);
    // Read and decoded on a worker: nothing of the engine is touched there.
    QFuture<Base> reading = QtConcurrent::run([path, legacy, account] {
        std::optional<QByteArray> bytes = readFile(path);
        if (!bytes)
            bytes = readFile(legacy);
        return bytes ? readSnapshot(*bytes, account) : Base{};
    });
    co_await reading;
    co_return reading.result();
}

QCoro::Task<bool> SyncEngine::saveBase(const QString &name, qint64 version, std::optional<qint64> sealedVersion,
                                       ItemMap items)
{
    const std::optional<QString> account = m_cloud.account();
    const QString path = basePath(m_folder, name, account);
    if (path.isEmpty())
        co_return false;
    QPointer<SyncEngine> self(this);
    QFuture<bool> writing = QtConcurrent::run([folder = m_folder, path, version, account, items, sealedVersion] {
        Paths::ensureDir(folder, true);
        return JsonFile::writeBytes(path, snapshotBytes(version, account, items, sealedVersion));
    });
    co_await writing;
    if (!self || !writing.result())
        co_return false;
    m_knownVersions.insert(versionKey(account, name), version);
    co_return true;
}

ItemMap SyncEngine::localItems(SyncCollection &collection, const ItemMap &exported, const Base &base)
{
    const ItemMap local = kept(collection.name()).substitute(exported);
    const bool whole = collection.loadedWhole() || m_appliedWhole.value(collection.name());
    return whole ? local : withBaseForMissing(local, base.items);
}

KeptItems &SyncEngine::kept(const QString &name)
{
    const QString tag = accountFileTag(m_cloud.account());
    auto &slot = m_kept[name + QLatin1Char('|') + tag];
    if (!slot)
        slot = std::make_unique<KeptItems>(Paths::safeChild(m_folder, name + QLatin1Char('.') + tag + QStringLiteral(".kept.json")));
    return *slot;
}

QCoro::Task<std::optional<SyncEngine::Remote>> SyncEngine::fetchRemote(const QString &name,
                                                                       std::optional<qint64> baseSealed)
{
    QPointer<SyncEngine> self(this);
    const QString op = QStringLiteral("syncGet");
    QJsonObject request;
    request.insert(QStringLiteral("names"), QJsonArray{name});
    const DunmarCloud::CallResult got = co_await m_cloud.call(op, request);
    if (!self || !got.reply)
        co_return std::nullopt;
    const QJsonValue urls = got.reply->value(QLatin1String("urls"));
    const QJsonValue entry = urls.toObject().value(name);
    if (!urls.isObject() || !entry.isString())
        co_return std::nullopt;
    const std::optional<QUrl> url = Transfers::address(entry.toString());
    if (!url)
        co_return std::nullopt;
    const std::optional<QByteArray> body = co_await m_transfers->get(*url);
    if (!self || !body)
        co_return std::nullopt;
    OpenedPayload opened = openPayload(m_vault, m_cloud.accountText(), name, *body);
    using Kind = OpenedPayload::Kind;
    if (opened.kind == Kind::Unreadable)
        co_return std::nullopt;
    // Refused: nothing of it is merged, and the base stays as it is.
    if (opened.kind == Kind::Foreign) {
        diag(QStringLiteral("синхронизация: %1 — копия с сервера не открывается для этой коллекции, не принята").arg(name));
        co_return std::nullopt;
    }
    const bool plain = opened.kind == Kind::Plain;
    if (plain && (sealedFlag(name) || (m_vault.account() && m_vault.hasRemoteKey(*m_vault.account()))))
        co_return std::nullopt;
    if (!newerThanBase(opened.version, baseSealed)) {
        diag(QStringLiteral("синхронизация: %1 — копия с сервера не новее здешней (%2, здесь %3), не принята")
                 .arg(name)
                 .arg(opened.version)
                 .arg(*baseSealed));
        co_return std::nullopt;
    }
    if (!plain)
        setSealedFlag(name);
    co_return Remote{std::move(opened.items), plain, opened.version};
}

QCoro::Task<> SyncEngine::exchange(SyncCollection &collection, qint64 remote, bool retry, bool full)
{
    QPointer<SyncEngine> self(this);
    const QString name = collection.name();
    const QString key = versionKey(m_cloud.account(), name);
    const bool sealed = sealedFlag(name);
    if (!full && m_knownVersions.contains(key) && m_knownVersions.value(key) == remote && (sealed || remote == 0))
        co_return;

    Base base = co_await loadBase(name);
    if (!self)
        co_return;
    // The sealed version both sides agreed on: a download must be above it,
    // also when the base is set aside below.
    const std::optional<qint64> baseSealed = base.sealedVersion;
    std::optional<qint64> remoteSealed = baseSealed;
    bool forced = remote >= 1 && !sealed;
    ItemMap remoteItems;
    const bool hasBase = base.version != 0 || !base.items.isEmpty();
    if (hasBase && remote < base.version) {
        // The back end lost the collection or went back: what both sides
        // agreed on no longer holds, so nothing is read as deleted. The
        // union goes up on the back end's version.
        base = Base{};
        forced = true;
    }
    if (remote == base.version) {
        remoteItems = base.items;
    } else if (remote >= 1) {
        const std::optional<Remote> fetched = co_await fetchRemote(name, baseSealed);
        if (!self)
            co_return;
        if (!fetched) {
            m_localDirty = true;
            co_return;
        }
        remoteItems = fetched->items;
        remoteSealed = fetched->sealedVersion;
        // A sealed payload just seen needs no second upload of the same.
        forced = fetched->plain || (forced && !sealedFlag(name));
    }

    // The export's encoding, the merge and what it changes here run on
    // workers over copies; the store is touched only here. A local change
    // meanwhile makes them again here, so that nothing suspends between the
    // merge and the apply.
    const quint64 seen = m_changes;
    QFuture<ItemMap> encoding = QtConcurrent::run(collection.exportLater());
    co_await encoding;
    if (!self)
        co_return;
    ItemMap raw = encoding.result();
    ItemMap local = localItems(collection, raw, base);
    struct Merged {
        ItemMap items;
        Changes changes;
        bool differsHere = false;  // from the local items
        bool differsThere = false; // from the remote ones
    };
    const auto mergeAll = [](const ItemMap &b, const ItemMap &l, const ItemMap &r, const ItemMap &exported) {
        Merged m{merge(b, l, r), {}, false, false};
        m.changes = changesFrom(exported, m.items);
        m.differsHere = m.items != l;
        m.differsThere = m.items != r;
        return m;
    };
    QFuture<Merged> merging = QtConcurrent::run(mergeAll, base.items, local, remoteItems, raw);
    co_await merging;
    if (!self)
        co_return;
    Merged result = merging.result();
    if (m_changes != seen) {
        raw = collection.exportItems();
        local = localItems(collection, raw, base);
        result = mergeAll(base.items, local, remoteItems, raw);
    }
    const ItemMap merged = result.items;

    if (result.differsHere || kept(name).hasPending()) {
        m_applying = true;
        ApplyOutcome outcome = co_await collection.applyChanges(merged, std::move(result.changes));
        if (!self)
            co_return;
        m_applying = false;
        kept(name).update(merged, raw, outcome.undecodable, outcome.pending);
        for (const QString &id : outcome.undecodable)
            diag(QStringLiteral("синхронизация: %1 — запись %2 не читается, оставлена здешняя").arg(name, id));
        for (const QString &id : outcome.pending)
            diag(QStringLiteral("синхронизация: %1 — запись %2 ждёт своих данных").arg(name, id));
        // The store's write runs on; changes made here meanwhile are the user's.
        if (outcome.saved) {
            outcome.saved = co_await collection.saved();
            if (!self)
                co_return;
        }
        if (!outcome.saved) {
            diag(QStringLiteral("синхронизация: %1 не сохранился").arg(name));
            m_localDirty = true;
            co_return;
        }
        m_appliedWhole.insert(name, true);
    }
    if (!result.differsThere && !forced) {
        co_await saveBase(name, remote, remoteSealed, merged);
        co_return;
    }
    const bool mayUpload = co_await collection.beforeUpload(merged, remoteItems);
    if (!self)
        co_return;
    if (!mayUpload) {
        m_localDirty = true;
        co_return;
    }
    const QString putOp = QStringLiteral("syncPut");
    QJsonObject putBody;
    putBody.insert(QStringLiteral("name"), name);
    putBody.insert(QStringLiteral("base"), remote);
    const DunmarCloud::CallResult put = co_await m_cloud.call(putOp, putBody);
    if (!self)
        co_return;
    if (!put.reply) {
        if (put.status == 409 && retry) {
            // Another device went first: once more at once, on its version.
            const QString stateOp = QStringLiteral("syncState");
            const DunmarCloud::CallResult state = co_await m_cloud.call(stateOp, QJsonObject());
            if (!self)
                co_return;
            const QJsonValue v =
                state.reply ? state.reply->value(QLatin1String("versions")).toObject().value(name) : QJsonValue();
            if (state.reply) {
                const qint64 now = versionOf(v).value_or(0);
                co_await exchange(collection, now, false, true);
                co_return;
            }
        }
        m_localDirty = true;
        co_return;
    }
    const std::optional<QUrl> url = Transfers::address(put.reply->value(QLatin1String("put")).toString());
    const QJsonValue version = put.reply->value(QLatin1String("version"));
    const std::optional<qint64> next = versionOf(version);
    if (!url || !next) {
        m_localDirty = true;
        co_return;
    }
    // One above what the merge stood on, whatever the back end numbers it.
    const PayloadLabel label{m_cloud.accountText(), name, remoteSealed.value_or(0) + 1};
    QFuture<QByteArray> writing = QtConcurrent::run([label, merged] { return labelledPayload(label, merged); });
    co_await writing;
    if (!self)
        co_return;
    const std::optional<QByteArray> box = sealPayload(m_vault, label, writing.result());
    if (!box) {
        diag(QStringLiteral("синхронизация: %1 не отправился").arg(name));
        m_localDirty = true;
        co_return;
    }
    const bool sent = co_await m_transfers->put(*url, *box);
    if (!self)
        co_return;
    if (!sent) {
        diag(QStringLiteral("синхронизация: %1 не отправился").arg(name));
        m_localDirty = true;
        co_return;
    }
    const bool saved = co_await saveBase(name, *next, label.version, merged);
    if (!self)
        co_return;
    if (!saved)
        m_localDirty = true;
    setSealedFlag(name);
    diag(QStringLiteral("синхронизация: %1 v%2, записей %3 · зашифровано").arg(name).arg(*next).arg(merged.size()));
}

} // namespace dunmar::sync
