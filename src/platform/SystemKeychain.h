#pragma once

#include "platform/Keychain.h"

#include <memory>

namespace dunmar {

// The user's Secret Service (through qtkeychain and libsecret). Every call
// blocks its caller until the service answers or waitMs pass; the jobs run on
// a thread of their own, so the caller's event loop is never re-entered.
class SecretServiceKeychain final : public Keychain
{
public:
    explicit SecretServiceKeychain(int waitMs = 60'000);
    ~SecretServiceKeychain() override;

    Status read(const QString &service, const QString &account, QByteArray *value) override;
    Status write(const QString &service, const QString &account, const QByteArray &value) override;
    Status remove(const QString &service, const QString &account) override;

    // Whether a Secret Service is on the session bus or can be started there.
    static bool serviceAnswers();

private:
    struct Worker;
    int m_waitMs;
};

// The keychain the program installs at start: the Secret Service when one
// answers, otherwise the file store in "<data>/Dunmar/keychain". Items that an
// earlier session without a Secret Service kept in files move into the service
// as they are read (MovingKeychain).
std::unique_ptr<Keychain> makeSystemKeychain();

} // namespace dunmar
