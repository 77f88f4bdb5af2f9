#include "sync/SealedPayload.h"

#include "cloud/DataVault.h"
#include "sync/CanonicalJson.h"
#include "sync/Snapshot.h"

#include <QJsonObject>
#include <QtEndian>

namespace dunmar::sync {

namespace {

constexpr qsizetype versionSize = 8;

std::optional<QJsonObject> payloadObject(const QByteArray &bytes)
{
    const auto value = parseJson(bytes, false);
    if (!value || !value->isObject() || !value->toObject().value(QLatin1String("items")).isObject())
        return std::nullopt;
    return value->toObject();
}

bool carries(const QJsonObject &object, const PayloadLabel &label)
{
    const QJsonValue account = object.value(QLatin1String("account"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue version = object.value(QLatin1String("version"));
    return account.isString() && account.toString() == label.account && name.isString() &&
           name.toString() == label.name && version.isDouble() && version.toDouble() == double(label.version);
}

} // namespace

QByteArray labelBytes(const PayloadLabel &label)
{
    return "{\"account\":" + jsonString(label.account) + ",\"name\":" + jsonString(label.name) +
           ",\"version\":" + QByteArray::number(label.version) + '}';
}

QByteArray labelledPayload(const PayloadLabel &label, const ItemMap &items)
{
    QByteArray head = labelBytes(label);
    head.back() = ',';
    return withItems(std::move(head), items);
}

std::optional<QByteArray> sealPayload(const DataVault &vault, const PayloadLabel &label, const QByteArray &labelled)
{
    if (label.version < 1 || label.version > maxSealedVersion)
        return std::nullopt;
    const std::optional<QByteArray> box = vault.seal(labelled, labelBytes(label));
    if (!box)
        return std::nullopt;
    QByteArray out = sealedPayloadMagic;
    out.resize(sealedPayloadMagic.size() + versionSize);
    qToBigEndian(quint64(label.version), out.data() + sealedPayloadMagic.size());
    return out + *box;
}

OpenedPayload openPayload(const DataVault &vault, const QString &account, const QString &name,
                          const QByteArray &bytes)
{
    using Kind = OpenedPayload::Kind;
    if (bytes.startsWith(sealedPayloadMagic)) {
        const qsizetype at = sealedPayloadMagic.size() + versionSize;
        if (bytes.size() < at)
            return {};
        const quint64 version = qFromBigEndian<quint64>(bytes.constData() + sealedPayloadMagic.size());
        if (version < 1 || version > quint64(maxSealedVersion))
            return {Kind::Foreign};
        const PayloadLabel label{account, name, qint64(version)};
        const QByteArray sealed = QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at);
        const DataVault::OpenResult opened = vault.open(sealed, labelBytes(label));
        if (opened.kind != DataVault::OpenResult::Kind::Opened)
            return {Kind::Foreign};
        const std::optional<QJsonObject> object = payloadObject(opened.data);
        if (!object || !carries(*object, label))
            return {Kind::Foreign};
        return {Kind::Sealed, label.version, canonicalItems(object->value(QLatin1String("items")).toObject())};
    }
    const DataVault::OpenResult opened = vault.open(bytes);
    if (opened.kind == DataVault::OpenResult::Kind::Unreadable)
        return {};
    const std::optional<QJsonObject> object = payloadObject(opened.data);
    if (!object)
        return {};
    const Kind kind = opened.kind == DataVault::OpenResult::Kind::Opened ? Kind::Legacy : Kind::Plain;
    return {kind, 0, canonicalItems(object->value(QLatin1String("items")).toObject())};
}

bool newerThanBase(qint64 version, std::optional<qint64> baseVersion)
{
    return !baseVersion || version > *baseVersion;
}

} // namespace dunmar::sync
