#include "meetings/MeetingSyncCollection.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "meetings/MeetingStore.h"
#include "platform/SettingsSuite.h"
#include "platform/crypto/Crypto.h"
#include "sync/CanonicalJson.h"
#include "sync/RecordCollection.h"
#include "sync/Transfers.h"

#include <QJsonArray>
#include <QPointer>

#include <charconv>

namespace dunmar {

using sync::ItemMap;

namespace {

struct Item {
    QUuid id;
    QString h;
};

std::optional<Item> readItem(const QString &key, const QByteArray &bytes)
{
    const auto v = sync::parseJson(bytes, false);
    if (!v || !v->isObject() || !v->toObject().value(QLatin1String("h")).isString())
        return std::nullopt;
    const QUuid id = json::toUuid(key);
    if (id.isNull() || sync::itemId(id) != key)
        return std::nullopt;
    return Item{id, v->toObject().value(QLatin1String("h")).toString()};
}

Meeting withoutReminders(Meeting m)
{
    for (PlanStage &s : m.stages)
        for (PlanTask &t : s.tasks)
            t.reminderID.reset();
    return m;
}

QJsonObject addresses(const DunmarCloud::CallResult &result, const char *member)
{
    QJsonObject out;
    if (!result.reply)
        return out;
    const QJsonObject o = result.reply->value(QLatin1String(member)).toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isString())
            out.insert(it.key(), it.value());
    return out;
}

} // namespace

QByteArray MeetingSyncCollection::encodeMeeting(const Meeting &meeting)
{
    return sync::canonical(withoutReminders(meeting).toJson());
}

QString MeetingSyncCollection::fingerprint(const QByteArray &encoded)
{
    return QString::fromLatin1(crypto::sha256(encoded).left(8).toHex());
}

QString MeetingSyncCollection::secondsText(const QDateTime &at)
{
    const double seconds = double(at.toMSecsSinceEpoch()) / 1000.0;
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    QString text = QString::fromLatin1(buffer, int(r.ptr - buffer));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

ItemMap MeetingSyncCollection::exportItems()
{
    return exportLater()();
}

// The records are copied here (implicitly shared) and encoded on any thread.
std::function<ItemMap()> MeetingSyncCollection::exportLater()
{
    return [meetings = m_store.meetings()] {
        ItemMap out;
        for (const Meeting &m : meetings) {
            if (m.status != Meeting::Status::Ready)
                continue;
            const QByteArray bytes = encodeMeeting(m);
            const QJsonObject summary{{QStringLiteral("c"), secondsText(m.createdAt)},
                                      {QStringLiteral("h"), fingerprint(bytes)},
                                      {QStringLiteral("t"), m.title}};
            out.insert(sync::itemId(m.id), sync::canonical(summary));
        }
        return out;
    };
}

QCoro::Task<bool> MeetingSyncCollection::beforeUpload(ItemMap merged, ItemMap remote)
{
    QPointer<DunmarCloud> alive(&m_cloud);
    const bool sealedBefore = m_settings.boolValue(blobsSealedKey).value_or(false);
    QMap<QString, QByteArray> blobs;
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        if (sealedBefore && remote.value(it.key()) == it.value())
            continue;
        const auto item = readItem(it.key(), it.value());
        if (!item)
            continue;
        const auto local = m_store.meeting(item->id);
        if (!local)
            continue;
        const QByteArray bytes = encodeMeeting(*local);
        if (fingerprint(bytes) == item->h)
            blobs.insert(it.key() + QLatin1Char('-') + item->h, bytes);
    }
    if (blobs.isEmpty())
        co_return true;
    QJsonArray names;
    for (auto it = blobs.constBegin(); it != blobs.constEnd(); ++it)
        names.append(it.key());
    const QString op = QStringLiteral("syncBlobs");
    QJsonObject body;
    body.insert(QStringLiteral("put"), names);
    const DunmarCloud::CallResult result = co_await m_cloud.call(op, body);
    if (!alive)
        co_return false;
    const QJsonObject put = addresses(result, "put");
    for (auto it = blobs.constBegin(); it != blobs.constEnd(); ++it) {
        const auto url = sync::Transfers::address(put.value(it.key()).toString());
        if (!url)
            co_return false;
        const auto box = m_vault.seal(it.value());
        if (!box)
            co_return false;
        const bool sent = co_await m_transfers.put(*url, *box);
        if (!alive || !sent)
            co_return false;
    }
    if (!sealedBefore)
        m_settings.setValue(blobsSealedKey, true);
    co_return true;
}

QCoro::Task<sync::ApplyOutcome> MeetingSyncCollection::apply(ItemMap merged)
{
    return applyChanges(merged, sync::changesFrom(exportItems(), merged));
}

// Only the changed items can need a blob; the others are this device's own.
QCoro::Task<sync::ApplyOutcome> MeetingSyncCollection::applyChanges(ItemMap, sync::Changes changes)
{
    QPointer<DunmarCloud> alive(&m_cloud);
    sync::ApplyOutcome outcome;
    QMap<QString, std::pair<QString, Item>> fetch; // blob name -> (item key, item)
    for (auto it = changes.changed.constBegin(); it != changes.changed.constEnd(); ++it) {
        const auto item = readItem(it.key(), it.value());
        if (!item) {
            outcome.undecodable.append(it.key());
            continue;
        }
        const auto local = m_store.meeting(item->id);
        if (local && local->status == Meeting::Status::Ready && fingerprint(encodeMeeting(*local)) == item->h)
            continue;
        fetch.insert(it.key() + QLatin1Char('-') + item->h, {it.key(), *item});
    }
    QSet<QString> arrived;
    if (!fetch.isEmpty()) {
        QJsonArray names;
        for (auto it = fetch.constBegin(); it != fetch.constEnd(); ++it)
            names.append(it.key());
        const QString op = QStringLiteral("syncBlobs");
        QJsonObject body;
        body.insert(QStringLiteral("get"), names);
        const DunmarCloud::CallResult result = co_await m_cloud.call(op, body);
        if (!alive)
            co_return outcome;
        const QJsonObject get = addresses(result, "get");
        const bool sealedBefore = m_settings.boolValue(blobsSealedKey).value_or(false);
        for (auto it = fetch.constBegin(); it != fetch.constEnd(); ++it) {
            const auto url = sync::Transfers::address(get.value(it.key()).toString());
            if (!url)
                continue;
            const std::optional<QByteArray> body = co_await m_transfers.get(*url);
            if (!alive)
                co_return outcome;
            if (!body)
                continue;
            const DataVault::OpenResult opened = m_vault.open(*body);
            if (opened.kind == DataVault::OpenResult::Kind::Unreadable)
                continue;
            if (opened.kind == DataVault::OpenResult::Kind::Plain &&
                (sealedBefore || (m_vault.account() && m_vault.hasRemoteKey(*m_vault.account()))))
                continue;
            const auto value = sync::parseJson(opened.data, false);
            std::optional<Meeting> meeting = value ? Meeting::fromJson(*value) : std::nullopt;
            // Only the record the item names counts.
            if (!meeting || meeting->id != it.value().second.id || fingerprint(encodeMeeting(*meeting)) != it.value().second.h)
                continue;
            meeting->status = Meeting::Status::Ready;
            // This device's reminders stay with its plan tasks.
            if (const auto here = m_store.meeting(meeting->id)) {
                QHash<QUuid, std::optional<QString>> ids;
                for (const PlanTask &t : here->allTasks())
                    ids.insert(t.id, t.reminderID);
                for (PlanStage &s : meeting->stages)
                    for (PlanTask &t : s.tasks)
                        t.reminderID = ids.value(t.id);
            }
            m_store.put(*meeting);
            arrived.insert(it.value().first);
        }
    }
    for (auto it = fetch.constBegin(); it != fetch.constEnd(); ++it) {
        if (!arrived.contains(it.value().first))
            outcome.pending.append(it.value().first);
    }
    // Removal: ready meetings this pass exported and the merge dropped.
    QList<QUuid> gone;
    for (const QString &id : std::as_const(changes.removed)) {
        const QUuid uuid = json::toUuid(id);
        const auto m = uuid.isNull() ? std::nullopt : m_store.meeting(uuid);
        if (m && m->status == Meeting::Status::Ready)
            gone.append(uuid);
    }
    for (const QUuid &id : gone)
        m_store.remove(id);
    m_store.flush();
    co_return outcome;
}

bool MeetingSyncCollection::ready() const
{
    return m_store.isLoaded();
}

bool MeetingSyncCollection::loadedWhole() const
{
    return m_store.loadedWhole();
}

void MeetingSyncCollection::watch(QObject *context, std::function<void()> changed)
{
    QObject::connect(&m_store, &MeetingStore::meetingsChanged, context, changed);
}

} // namespace dunmar
