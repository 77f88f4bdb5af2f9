#include "sync/Snapshot.h"

#include "platform/JsonNumber.h"
#include "platform/Paths.h"
#include "platform/crypto/Crypto.h"
#include "sync/CanonicalJson.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace dunmar::sync {

QByteArray withItems(QByteArray head, const ItemMap &items)
{
    qsizetype size = head.size() + 16;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        size += it.key().size() + it.value().size() + 4;
    QByteArray out = std::move(head);
    out.reserve(size);
    out.append("\"items\":{");
    bool first = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        out.append(jsonString(it.key()));
        out.append(':');
        out.append(it.value());
    }
    out.append("}}");
    return out;
}

std::optional<qint64> versionOf(const QJsonValue &value)
{
    return value.isDouble() ? json::toInteger(value.toDouble(), 0, json::maxExactInteger) : std::nullopt;
}

QByteArray payload(const ItemMap &items)
{
    return withItems(QByteArrayLiteral("{"), items);
}

ItemMap canonicalItems(const QJsonObject &items)
{
    ItemMap out;
    for (auto it = items.begin(); it != items.end(); ++it)
        out.insert(out.constEnd(), it.key(), canonical(it.value()));
    return out;
}

std::optional<ItemMap> readPayload(const QByteArray &bytes)
{
    const auto value = parseJson(bytes, false);
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonValue items = value->toObject().value(QLatin1String("items"));
    if (!items.isObject())
        return std::nullopt;
    return canonicalItems(items.toObject());
}

QByteArray snapshotBytes(qint64 version, const std::optional<QString> &account, const ItemMap &items,
                         std::optional<qint64> sealedVersion)
{
    QByteArray head = "{\"version\":" + QByteArray::number(version) + ",\"account\":" +
                      jsonString(account.value_or(QString())) + ',';
    if (sealedVersion)
        head += "\"sealedVersion\":" + QByteArray::number(*sealedVersion) + ',';
    return withItems(std::move(head), items);
}

Base readSnapshot(const QByteArray &bytes, const std::optional<QString> &account)
{
    const auto value = parseJson(bytes, false);
    if (!value || !value->isObject())
        return {};
    const QJsonObject o = value->toObject();
    const QJsonValue stored = o.value(QLatin1String("account"));
    // An empty text is how a snapshot without an account is written.
    const std::optional<QString> fileAccount =
        stored.isString() && !stored.toString().isEmpty() ? std::optional(stored.toString()) : std::nullopt;
    if (fileAccount != account)
        return {};
    const QJsonValue items = o.value(QLatin1String("items"));
    if (!items.isObject())
        return {};
    Base base;
    base.items = canonicalItems(items.toObject());
    const QJsonValue version = o.value(QLatin1String("version"));
    base.version = versionOf(version).value_or(0);
    const QJsonValue sealed = o.value(QLatin1String("sealedVersion"));
    if (sealed.isDouble())
        base.sealedVersion = json::toInteger(sealed.toDouble(), 0, maxSealedVersion);
    return base;
}

QString accountFileTag(const std::optional<QString> &account)
{
    if (!account || account->isEmpty())
        return QStringLiteral("none");
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (plain.match(*account).hasMatch())
        return *account;
    return QString::fromLatin1(crypto::sha256(account->toUtf8()).toHex());
}

QString basePath(const QString &folder, const QString &name, const std::optional<QString> &account)
{
    return Paths::safeChild(folder, name + QLatin1Char('.') + accountFileTag(account) + QStringLiteral(".base.json"));
}

QString legacyBasePath(const QString &folder, const QString &name)
{
    return Paths::safeChild(folder, name + QStringLiteral(".base.json"));
}

QString versionKey(const std::optional<QString> &account, const QString &name)
{
    return account.value_or(QString()) + QLatin1Char('|') + name;
}

} // namespace dunmar::sync
