#include "platform/JsonCoding.h"

#include <QTimeZone>

#include <cmath>

namespace dunmar::json {

double fromDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceEpochSecs * 1000) / 1000.0;
}

QDateTime toDate(double s)
{
    static const QTimeZone utc = QTimeZone::utc(); // making one per date is slow
    if (!std::isfinite(s) || std::fabs(s) > maxDateSeconds)
        return {};
    return QDateTime::fromMSecsSinceEpoch(referenceEpochSecs * 1000 + qint64(std::llround(s * 1000.0)), utc);
}

QString fromUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid toUuid(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 36)
        return {};
    return QUuid::fromString(t);
}

QString string(const QJsonObject &o, QLatin1StringView key, const QString &fallback)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : fallback;
}

bool boolean(const QJsonObject &o, QLatin1StringView key, bool fallback)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

qint64 integer(const QJsonObject &o, QLatin1StringView key, qint64 fallback)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? toInteger(v.toDouble(), -maxExactInteger, maxExactInteger).value_or(fallback) : fallback;
}

double number(const QJsonObject &o, QLatin1StringView key, double fallback)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

QDateTime date(const QJsonObject &o, QLatin1StringView key, const QDateTime &fallback)
{
    const QJsonValue v = o.value(key);
    const QDateTime d = v.isDouble() ? toDate(v.toDouble()) : QDateTime();
    return d.isValid() ? d : fallback;
}

QUuid uuid(const QJsonObject &o, QLatin1StringView key, const QUuid &fallback)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return fallback;
    const QUuid id = toUuid(v.toString());
    return id.isNull() ? fallback : id;
}

QStringList strings(const QJsonObject &o, QLatin1StringView key)
{
    QStringList out;
    for (const QJsonValue &v : o.value(key).toArray())
        if (v.isString())
            out << v.toString();
    return out;
}

std::optional<QString> optString(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QDateTime> optDate(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    const QDateTime d = v.isDouble() ? toDate(v.toDouble()) : QDateTime();
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<qint64> optInteger(const QJsonObject &o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return toInteger(v.toDouble(), -maxExactInteger, maxExactInteger);
}

std::optional<QUuid> optUuid(const QJsonObject &o, QLatin1StringView key)
{
    const QUuid id = uuid(o, key);
    if (id.isNull())
        return std::nullopt;
    return id;
}

void put(QJsonObject &o, QLatin1StringView key, const QDateTime &date)
{
    if (date.isValid())
        o.insert(key, fromDate(date));
}

void put(QJsonObject &o, QLatin1StringView key, const QUuid &id)
{
    if (!id.isNull())
        o.insert(key, fromUuid(id));
}

void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QString> &v)
{
    if (v)
        o.insert(key, *v);
}

void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QDateTime> &v)
{
    if (v)
        put(o, key, *v);
}

void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<qint64> &v)
{
    if (v)
        o.insert(key, double(*v));
}

void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QUuid> &v)
{
    if (v)
        put(o, key, *v);
}

} // namespace dunmar::json
