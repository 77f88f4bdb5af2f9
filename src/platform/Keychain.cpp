#include "platform/Keychain.h"

#include <mutex>

namespace dunmar {

namespace {
std::mutex sharedMutex;
std::unique_ptr<Keychain> &sharedSlot()
{
    static std::unique_ptr<Keychain> slot = std::make_unique<MemoryKeychain>();
    return slot;
}
} // namespace

Keychain &Keychain::shared()
{
    std::lock_guard lock(sharedMutex);
    return *sharedSlot();
}

void Keychain::setShared(std::unique_ptr<Keychain> keychain)
{
    std::lock_guard lock(sharedMutex);
    sharedSlot() = keychain ? std::move(keychain) : std::make_unique<MemoryKeychain>();
}

Keychain::Status MemoryKeychain::read(const QString &service, const QString &account, QByteArray *value)
{
    if (failing)
        return Status::Failed;
    const auto it = m_items.find({service, account});
    if (it == m_items.end())
        return Status::NotFound;
    if (value)
        *value = it->second;
    return Status::Ok;
}

Keychain::Status MemoryKeychain::write(const QString &service, const QString &account, const QByteArray &value)
{
    if (failing)
        return Status::Failed;
    m_items[{service, account}] = value;
    return Status::Ok;
}

Keychain::Status MemoryKeychain::remove(const QString &service, const QString &account)
{
    if (failing)
        return Status::Failed;
    return m_items.erase({service, account}) ? Status::Ok : Status::NotFound;
}

} // namespace dunmar
