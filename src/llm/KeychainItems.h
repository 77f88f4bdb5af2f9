#pragma once

#include <QString>

namespace dunmar {

// The program's secrets held as text, all under the service "ru.talvek.dunmar".
// Every call goes to Keychain::shared(); nothing is cached.
inline const QString keychainService = QStringLiteral("ru.talvek.dunmar");

struct KeychainLookup {
    enum class Outcome { Found, Missing, Failed };
    Outcome outcome = Outcome::Failed;
    QString text; // with Found

    bool found() const { return outcome == Outcome::Found; }
    // Found with text that is not empty.
    bool hasText() const { return found() && !text.isEmpty(); }
};

// Found with the stored UTF-8 text; Missing when no item exists; Failed when
// the keychain fails or the stored bytes are not UTF-8.
KeychainLookup keychainRead(const QString &account);
// Stores text under the account, replacing what was there; a failure is dropped.
void keychainWrite(const QString &value, const QString &account);
// Removes the account's item; removing nothing is no error.
void keychainDelete(const QString &account);

} // namespace dunmar
