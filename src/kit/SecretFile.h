#pragma once

#include <QByteArray>
#include <QString>

namespace dunmar {

// Writes a secret into a new file that only its owner may read or write
// (0600 whatever the umask). An existing file, or a link, is never opened
// or changed; a file that could not be written whole is removed again.
// Nothing about the secret is logged. On failure the reason goes to error
// as an interface text.
bool writeSecretFile(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace dunmar
