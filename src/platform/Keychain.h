#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace dunmar {

// Secrets by service and account ("ru.talvek.dunmar" / "ownKey-openai").
// Values never reach a log, a settings file or an error text.
class Keychain
{
public:
    enum class Status { Ok, NotFound, Failed };

    virtual ~Keychain() = default;
    virtual Status read(const QString &service, const QString &account, QByteArray *value) = 0;
    virtual Status write(const QString &service, const QString &account, const QByteArray &value) = 0;
    virtual Status remove(const QString &service, const QString &account) = 0;

    // Whether items are kept in plain files rather than a secret store.
    virtual bool keepsItemsInFiles() const { return false; }

    std::optional<QByteArray> value(const QString &service, const QString &account)
    {
        QByteArray v;
        if (read(service, account, &v) != Status::Ok)
            return std::nullopt;
        return v;
    }

    // The process keychain; the program installs the real one at start.
    // Until then (and in tests) it is an in-memory one.
    static Keychain &shared();
    static void setShared(std::unique_ptr<Keychain> keychain);
};

// Keeps secrets in memory only (tests, and the start of the process).
class MemoryKeychain final : public Keychain
{
public:
    Status read(const QString &service, const QString &account, QByteArray *value) override;
    Status write(const QString &service, const QString &account, const QByteArray &value) override;
    Status remove(const QString &service, const QString &account) override;

    // Makes every call fail, to test the failure paths.
    bool failing = false;

private:
    std::map<std::pair<QString, QString>, QByteArray> m_items;
};

} // namespace dunmar
