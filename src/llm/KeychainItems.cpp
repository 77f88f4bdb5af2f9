#include "llm/KeychainItems.h"

#include "platform/Keychain.h"

#include <QStringDecoder>

namespace dunmar {

KeychainLookup keychainRead(const QString &account)
{
    QByteArray bytes;
    switch (Keychain::shared().read(keychainService, account, &bytes)) {
    case Keychain::Status::NotFound:
        return {KeychainLookup::Outcome::Missing, {}};
    case Keychain::Status::Failed:
        return {KeychainLookup::Outcome::Failed, {}};
    case Keychain::Status::Ok:
        break;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {KeychainLookup::Outcome::Failed, {}};
    return {KeychainLookup::Outcome::Found, text};
}

void keychainWrite(const QString &value, const QString &account)
{
    Keychain::shared().write(keychainService, account, value.toUtf8());
}

void keychainDelete(const QString &account)
{
    Keychain::shared().remove(keychainService, account);
}

} // namespace dunmar
