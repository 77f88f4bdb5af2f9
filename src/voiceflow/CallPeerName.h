#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// The other side of a call, read from a recording's file name: the usual
// "Call with …"/"Запись звонка …" words, dates and numbers taken away;
// none unless 2 to 40 characters are left.
std::optional<QString> callPeerName(const QString &filePath);

} // namespace dunmar
