#pragma once

#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace dunmar::calls {

// A JSON list holding texts only; none for anything else (the signalling
// formats' lists of accounts and URLs).
std::optional<QStringList> textList(const QJsonValue &value);

} // namespace dunmar::calls
