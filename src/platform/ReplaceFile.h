#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace dunmar {

// The one way a whole file is written: the bytes go to a file beside it,
// unbuffered, each write checked and the data synced, and only then is it
// renamed over the old file. On any failure (a full disk among them) the old
// file stays as it was, no temporary is left, and `error` gets the reason.
// `permissions`, when given, are the new file's; otherwise an existing file
// keeps its own.
bool replaceFile(const QString &path, QByteArrayView bytes,
                 std::optional<QFileDevice::Permissions> permissions = std::nullopt, QString *error = nullptr);

// Read and write for the user alone (0600).
inline constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace dunmar
