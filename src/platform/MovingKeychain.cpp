#include "platform/MovingKeychain.h"

#include "platform/Log.h"

namespace dunmar {

MovingKeychain::MovingKeychain(std::unique_ptr<Keychain> store, std::unique_ptr<FileKeychain> files)
    : m_store(std::move(store)), m_files(std::move(files))
{
}

Keychain::Status MovingKeychain::read(const QString &service, const QString &account, QByteArray *value)
{
    QByteArray fromFile;
    switch (m_files->read(service, account, &fromFile)) {
    case Status::NotFound:
        return m_store->read(service, account, value);
    case Status::Failed:
        return Status::Failed; // there, but unreadable: the store's copy would be older
    case Status::Ok:
        break;
    }
    if (move(service, account, fromFile))
        platform::log(QStringLiteral("связка ключей: ключ перенесён из файла в службу секретов"));
    else
        platform::log(QStringLiteral("связка ключей: ключ не перенёсся в службу секретов — остаётся в файле"));
    if (value)
        *value = fromFile;
    return Status::Ok;
}

bool MovingKeychain::move(const QString &service, const QString &account, const QByteArray &value)
{
    if (m_store->write(service, account, value) != Status::Ok)
        return false;
    QByteArray back;
    if (m_store->read(service, account, &back) != Status::Ok || back != value)
        return false;
    return m_files->remove(service, account) == Status::Ok;
}

Keychain::Status MovingKeychain::write(const QString &service, const QString &account, const QByteArray &value)
{
    const Status status = m_store->write(service, account, value);
    if (status != Status::Ok)
        return status;
    // A file left behind would now hold the older value, and win the next read.
    return m_files->remove(service, account) == Status::Failed ? Status::Failed : Status::Ok;
}

Keychain::Status MovingKeychain::remove(const QString &service, const QString &account)
{
    const Status fromStore = m_store->remove(service, account);
    const Status fromFiles = m_files->remove(service, account);
    if (fromStore == Status::Failed || fromFiles == Status::Failed)
        return Status::Failed;
    return fromStore == Status::Ok || fromFiles == Status::Ok ? Status::Ok : Status::NotFound;
}

} // namespace dunmar
