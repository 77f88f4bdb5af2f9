#pragma once

#include "platform/FileKeychain.h"

#include <memory>

namespace dunmar {

// A secret store with the file items of sessions that had none moving into
// it. A file item comes only from such a session, so it is newer than what the
// store holds: reading an item whose file is there copies it into the store,
// reads it back, and only then deletes the file. A step that fails leaves the
// file, whose value the read gives. Writes and removals go to the store and
// drop the file.
class MovingKeychain final : public Keychain
{
public:
    MovingKeychain(std::unique_ptr<Keychain> store, std::unique_ptr<FileKeychain> files);

    Status read(const QString &service, const QString &account, QByteArray *value) override;
    Status write(const QString &service, const QString &account, const QByteArray &value) override;
    Status remove(const QString &service, const QString &account) override;

private:
    // Copies a file item into the store and deletes its file; false when the file stays.
    bool move(const QString &service, const QString &account, const QByteArray &value);

    std::unique_ptr<Keychain> m_store;
    std::unique_ptr<FileKeychain> m_files;
};

} // namespace dunmar
