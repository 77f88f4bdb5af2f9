#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace dunmar::sync {

// The one codec of synced bytes: compact, the keys of every object sorted,
// "/" written as "\/", numbers in their shortest form that reads back to the
// same double. The same value gives the same bytes on every device.
QByteArray canonical(const QJsonValue &value);
// A string as a JSON string literal.
QByteArray jsonString(const QString &text);

// Parses one JSON value under the strict rule of json::parseStrict; a
// top-level fragment (a string, number, true, false, null) is allowed when
// `fragments` is set.
std::optional<QJsonValue> parseJson(const QByteArray &bytes, bool fragments = true);

// The canonical form of JSON bytes, or none when they do not parse.
std::optional<QByteArray> canonicalBytes(const QByteArray &bytes);
// The canonical form, or the bytes as they are when they do not parse.
QByteArray canonicalOrSame(const QByteArray &bytes);

} // namespace dunmar::sync
