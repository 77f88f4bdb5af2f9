#pragma once

#include <QByteArray>
#include <QString>

namespace dunmar {

// Writes content into a new file that only its owner may read or write
// (0600 whatever the umask); never replaces an existing file, and leaves no
// part-written file behind. Nothing of the content is logged.
bool writeSecretFile(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace dunmar
