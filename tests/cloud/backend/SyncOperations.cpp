// The sync operations of the test back end.
#include "backend/SyncOperations.h"

#include "platform/Clock.h"

#include <QJsonArray>

#include <algorithm>
#include <QRegularExpression>

namespace dunmar::test {

namespace {

QString hexPath(const char *kind, const QString &key)
{
    return QLatin1String(kind) + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex());
}

bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z]{1,32}$"));
    return re.match(name).hasMatch();
}

bool blobName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-[0-9a-f]{16}$"));
    return re.match(name).hasMatch();
}

} // namespace

void SyncStorage::settle(Collection &c)
{
    if (!c.pending)
        return;
    if (m_backend.files.contains(c.pending->key)) {
        c.version = c.pending->version;
        c.history.insert(c.version, c.pending->key);
        c.pending.reset();
    } else if (Clock::instance().monotonicMs() - c.pending->grantedMs > slotLifetimeMs) {
        c.pending.reset();
    }
}

SyncStorage::Collection &SyncStorage::collection(const QString &account, const QString &name)
{
    Collection &c = m_accounts[account][name];
    settle(c);
    return c;
}

QByteArray SyncStorage::payload(const QString &account, const QString &name)
{
    const Collection &c = collection(account, name);
    return m_backend.files.value(c.history.value(c.version));
}

void SyncStorage::setPayload(const QString &account, const QString &name, const QByteArray &bytes)
{
    Collection &c = collection(account, name);
    if (c.version == 0) {
        c.version = c.issued = c.issued + 1;
        c.history.insert(c.version, QStringLiteral("sync/%1/%2/%3-set").arg(account, name).arg(c.version));
    }
    m_backend.files.insert(c.history.value(c.version), bytes);
}

void SyncStorage::land(const QString &account, const QString &name, const QByteArray &bytes)
{
    Collection &c = collection(account, name);
    c.version = c.issued = std::max(c.version, c.issued) + 1;
    c.history.insert(c.version, QStringLiteral("sync/%1/%2/%3-landed").arg(account, name).arg(c.version));
    m_backend.files.insert(c.history.value(c.version), bytes);
}

void SyncStorage::lose(const QString &account, const QString &name)
{
    Collection &c = m_accounts[account][name];
    c = Collection{0, c.issued, {}, std::nullopt};
}

void SyncStorage::rollBack(const QString &account, const QString &name, qint64 version)
{
    Collection &c = collection(account, name);
    c.version = version;
    c.pending.reset();
    while (!c.history.isEmpty() && c.history.lastKey() > version)
        c.history.remove(c.history.lastKey());
}

std::optional<SyncStorage::Hostile> SyncStorage::hostileNamed(const QString &name)
{
    if (name == QLatin1String("replay"))
        return Hostile::Replay;
    if (name == QLatin1String("swap"))
        return Hostile::Swap;
    if (name == QLatin1String("rollback"))
        return Hostile::RollBack;
    return std::nullopt;
}

std::pair<qint64, QString> SyncStorage::shown(const QString &account, const QString &name)
{
    const Collection &c = collection(account, name);
    const qint64 unused = std::max(c.version, c.issued) + 1;
    const bool held = c.version > 0 && c.history.contains(c.version);
    switch (hostile) {
    case Hostile::None:
        break;
    case Hostile::Replay:
        if (c.history.size() >= 2)
            return {unused, c.history.first()};
        break;
    case Hostile::RollBack:
        if (c.history.size() >= 2)
            return {c.history.firstKey(), c.history.first()};
        break;
    case Hostile::Swap: {
        if (!held)
            break;
        const QStringList names = m_accounts.value(account).keys(); // in name order
        const qsizetype at = names.indexOf(name);
        for (qsizetype step = 1; step < names.size(); ++step) {
            const Collection &other = collection(account, names.at((at + step) % names.size()));
            if (other.version > 0 && other.history.contains(other.version))
                return {unused, other.history.value(other.version)};
        }
        break;
    }
    }
    return {c.version, held ? c.history.value(c.version) : QString()};
}

QString SyncStorage::blobKey(const QString &account, const QString &blob) const
{
    return QStringLiteral("blobs/%1/%2").arg(account, blob);
}

std::shared_ptr<SyncStorage> installSyncOperations(TestBackend &backend)
{
    auto storage = std::make_shared<SyncStorage>(backend);
    installSyncOperations(backend, storage);
    return storage;
}

void installSyncOperations(TestBackend &backend, const std::shared_ptr<SyncStorage> &storage)
{
    using A = TestBackend::Access;
    TestBackend *b = &backend;
    // Registration: with oneAccount, a new device joins the first account.
    backend.handle(QStringLiteral("register"), A::Device, [b, storage](const BackendCall &c) {
        const QByteArray key = QByteArray::fromBase64(c.body.value(QLatin1String("publicKey")).toString().toLatin1());
        if (key != c.deviceKey)
            return BackendReply::error(400, QStringLiteral("key"), QStringLiteral("Ключ не совпадает с подписью"));
        QString id = b->accountForKey(key);
        if (id.isEmpty() && storage->oneAccount && !b->accounts.empty()) {
            id = b->accounts.begin()->first;
            b->accounts[id].linkedKeys.append(key);
        }
        if (id.isEmpty()) {
            id = QStringLiteral("acc-%1").arg(++b->accountsMade);
            b->accounts[id].publicKey = key;
            b->accounts[id].profile.insert(QStringLiteral("signedIn"), b->signInAccounts);
        }
        QJsonObject reply = b->accountState(id);
        reply.insert(QStringLiteral("account"), id);
        return BackendReply::ok(reply);
    });
    backend.handle(QStringLiteral("syncState"), A::Account, [storage](const BackendCall &c) {
        QJsonObject versions;
        for (const QString &name : storage->m_accounts.value(c.account).keys()) {
            const qint64 version = storage->shown(c.account, name).first;
            if (version > 0)
                versions.insert(name, version);
        }
        return BackendReply::ok(QJsonObject{{QStringLiteral("versions"), versions}});
    });
    backend.handle(QStringLiteral("syncGet"), A::Account, [b, storage](const BackendCall &c) {
        QJsonObject urls;
        for (const QJsonValue &v : c.body.value(QLatin1String("names")).toArray()) {
            const QString name = v.toString();
            if (!plainName(name))
                continue;
            const QString key = storage->shown(c.account, name).second;
            if (!key.isEmpty())
                urls.insert(name, b->storageUrl(hexPath("get", key)));
        }
        return BackendReply::ok(QJsonObject{{QStringLiteral("urls"), urls}});
    });
    backend.handle(QStringLiteral("syncPut"), A::Account, [b, storage](const BackendCall &c) {
        const QString name = c.body.value(QLatin1String("name")).toString();
        const QJsonValue base = c.body.value(QLatin1String("base"));
        if (!plainName(name) || !base.isDouble())
            return BackendReply::error(400, QStringLiteral("missing"), QStringLiteral("Нет поля name или base"));
        SyncStorage::Collection &col = storage->collection(c.account, name);
        if (qint64(base.toDouble()) != col.version || col.pending) {
            BackendReply reply = BackendReply::error(409, QStringLiteral("version"), QStringLiteral("Версия устарела"));
            reply.body.insert(QStringLiteral("version"), col.version);
            return reply;
        }
        const qint64 next = std::max(col.version, col.issued) + 1;
        col.issued = next;
        const QString key = QStringLiteral("sync/%1/%2/%3-%4").arg(c.account, name).arg(next).arg(++storage->m_slots);
        col.pending = SyncStorage::Collection::Slot{next, key, Clock::instance().monotonicMs()};
        return BackendReply::ok(QJsonObject{{QStringLiteral("put"), b->storageUrl(hexPath("put", key))},
                                            {QStringLiteral("version"), next}});
    });
    backend.handle(QStringLiteral("syncBlobs"), A::Account, [b, storage](const BackendCall &c) {
        QJsonObject reply;
        if (c.body.value(QLatin1String("put")).isArray()) {
            QJsonObject put;
            for (const QJsonValue &v : c.body.value(QLatin1String("put")).toArray()) {
                if (blobName(v.toString()))
                    put.insert(v.toString(), b->storageUrl(hexPath("put", storage->blobKey(c.account, v.toString()))));
            }
            reply.insert(QStringLiteral("put"), put);
        }
        if (c.body.value(QLatin1String("get")).isArray()) {
            QJsonObject get;
            for (const QJsonValue &v : c.body.value(QLatin1String("get")).toArray()) {
                const QString key = storage->blobKey(c.account, v.toString());
                if (blobName(v.toString()) && b->files.contains(key))
                    get.insert(v.toString(), b->storageUrl(hexPath("get", key)));
            }
            reply.insert(QStringLiteral("get"), get);
        }
        return BackendReply::ok(reply);
    });
}

} // namespace dunmar::test
