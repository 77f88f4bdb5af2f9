#pragma once

#include "platform/Keychain.h"

#include <QString>

namespace dunmar {

// The keychain of last resort, for a session where no secret service answers:
// one 0600 file per item in a 0700 folder. A file is named by the SHA-256 of
// service and account, so no outside name ever becomes a path.
class FileKeychain final : public Keychain
{
public:
    explicit FileKeychain(QString folder);

    Status read(const QString &service, const QString &account, QByteArray *value) override;
    Status write(const QString &service, const QString &account, const QByteArray &value) override;
    Status remove(const QString &service, const QString &account) override;
    bool keepsItemsInFiles() const override { return true; }

    QString folder() const { return m_folder; }
    // Whether any item is kept in the folder.
    bool holdsItems() const;
    QString itemPath(const QString &service, const QString &account) const;

private:
    QString m_folder;
};

} // namespace dunmar
