#include "messenger/SealedFile.h"

#include "platform/ReplaceFile.h"
#include "platform/crypto/Crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dunmar {

std::optional<QByteArray> readSealedFile(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray box = file.readAll();
    if (file.error() != QFileDevice::NoError || box.size() < crypto::gcm::nonceSize + crypto::gcm::tagSize)
        return std::nullopt;
    return crypto::gcm::open(key, box);
}

bool writeSealedFile(const QString &path, const QByteArray &key, const QByteArray &plain)
{
    const auto box = crypto::gcm::seal(key, plain);
    if (!box)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return replaceFile(path, *box, privateFile);
}

} // namespace dunmar
