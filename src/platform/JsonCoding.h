#pragma once

#include "platform/JsonNumber.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

// Conventions of the program's own JSON files:
// - date-times are seconds (fractional) since 2001-01-01T00:00:00Z;
// - UUIDs are upper-case texts without braces;
// - optional fields are left out when absent, and null is never written;
// - missing or mistyped keys take the caller's default, so older files load.
namespace dunmar::json {

inline constexpr qint64 referenceEpochSecs = 978307200; // 2001-01-01T00:00:00Z
// Dates further than this from the reference (about 3000 years) are not read.
inline constexpr double maxDateSeconds = 1e11;

double fromDate(const QDateTime &date);
// Invalid when the seconds are not finite or beyond ±maxDateSeconds.
QDateTime toDate(double secondsSinceReference);

QString fromUuid(const QUuid &id);
QUuid toUuid(const QString &text); // null when the text is not a UUID

// Readers with defaults; `integer` and `optInteger` take whole numbers of
// ±maxExactInteger only.
QString string(const QJsonObject &o, QLatin1StringView key, const QString &fallback = {});
bool boolean(const QJsonObject &o, QLatin1StringView key, bool fallback = false);
qint64 integer(const QJsonObject &o, QLatin1StringView key, qint64 fallback = 0);
double number(const QJsonObject &o, QLatin1StringView key, double fallback = 0);
QDateTime date(const QJsonObject &o, QLatin1StringView key, const QDateTime &fallback = {});
QUuid uuid(const QJsonObject &o, QLatin1StringView key, const QUuid &fallback = {});
QStringList strings(const QJsonObject &o, QLatin1StringView key);

std::optional<QString> optString(const QJsonObject &o, QLatin1StringView key);
std::optional<QDateTime> optDate(const QJsonObject &o, QLatin1StringView key);
std::optional<qint64> optInteger(const QJsonObject &o, QLatin1StringView key);
std::optional<QUuid> optUuid(const QJsonObject &o, QLatin1StringView key);

// Writers that leave absent values out.
void put(QJsonObject &o, QLatin1StringView key, const QDateTime &date);
void put(QJsonObject &o, QLatin1StringView key, const QUuid &id);
void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QString> &v);
void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QDateTime> &v);
void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<qint64> &v);
void putOptional(QJsonObject &o, QLatin1StringView key, const std::optional<QUuid> &v);

} // namespace dunmar::json
