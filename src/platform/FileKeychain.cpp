#include "platform/FileKeychain.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace dunmar {

FileKeychain::FileKeychain(QString folder) : m_folder(std::move(folder)) {}

QString FileKeychain::itemPath(const QString &service, const QString &account) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(service.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(account.toUtf8());
    return m_folder + QLatin1Char('/') + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".item");
}

bool FileKeychain::holdsItems() const
{
    return !QDir(m_folder).entryList({QStringLiteral("*.item")}, QDir::Files).isEmpty();
}

Keychain::Status FileKeychain::read(const QString &service, const QString &account, QByteArray *value)
{
    QFile file(itemPath(service, account));
    if (!file.exists())
        return Status::NotFound;
    if (!file.open(QIODevice::ReadOnly))
        return Status::Failed;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::Failed;
    if (value)
        *value = bytes;
    return Status::Ok;
}

Keychain::Status FileKeychain::write(const QString &service, const QString &account, const QByteArray &value)
{
    if (!Paths::ensureDir(m_folder, true)) {
        platform::log(QStringLiteral("связка ключей: папка не создаётся"));
        return Status::Failed;
    }
    return replaceFile(itemPath(service, account), value, privateFile) ? Status::Ok : Status::Failed;
}

Keychain::Status FileKeychain::remove(const QString &service, const QString &account)
{
    QFile file(itemPath(service, account));
    if (!file.exists())
        return Status::NotFound;
    return file.remove() ? Status::Ok : Status::Failed;
}

} // namespace dunmar
