#include "cloud/DataVault.h"

#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "platform/crypto/Crypto.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>

namespace dunmar {

namespace {

// HKDF labels of the purpose keys: fixed on every device of an account.
constexpr QByteArrayView chatCacheLabel = "dunmar.chat.cache";       // 17 bytes
constexpr QByteArrayView chatIdentityLabel = "dunmar.chat.identity"; // 20 bytes
constexpr QByteArrayView developerLabel = "dunmar.developer";        // 16 bytes
constexpr int keySize = 32;

std::optional<QString> replyKeyId(const DunmarCloud::CallResult &result)
{
    if (!result.reply)
        return std::nullopt;
    const QJsonValue v = result.reply->value(QLatin1String("keyId"));
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

QJsonObject setBody(const QString &id, bool replace = false)
{
    QJsonObject body{{QStringLiteral("set"), id}};
    if (replace)
        body.insert(QStringLiteral("replace"), true);
    return body;
}

} // namespace

DataVault *DataVault::shared()
{
    static QPointer<DataVault> instance;
    if (!instance)
        instance = new DataVault(nullptr, nullptr, QCoreApplication::instance());
    return instance;
}

DataVault::DataVault(SettingsSuite *settings, Keychain *keychain, QObject *parent)
    : QObject(parent),
      m_settings(settings ? settings : SettingsSuite::standard()),
      m_keychain(keychain)
{
}

Keychain &DataVault::keychain() const
{
    return m_keychain ? *m_keychain : Keychain::shared();
}

QString DataVault::remoteKeySetting(const QString &account) const
{
    return QStringLiteral("vaultRemoteKey.") + account;
}

std::optional<QByteArray> DataVault::readKey(const QString &account) const
{
    QByteArray value;
    if (keychain().read(keychainService, account, &value) != Keychain::Status::Ok || value.size() != keySize)
        return std::nullopt;
    return value;
}

bool DataVault::writeKey(const QString &account, const QByteArray &key) const
{
    return keychain().write(keychainService, account, key) == Keychain::Status::Ok;
}

void DataVault::setKey(std::optional<QByteArray> key)
{
    const bool changed = key != m_key;
    m_key = std::move(key);
    m_identity.reset();
    if (changed)
        Q_EMIT keyChanged();
}

void DataVault::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QCoro::Task<> DataVault::refresh(DunmarCloud &cloud)
{
    const auto account = cloud.account();
    if (!account)
        co_return;
    if (m_account != account) {
        setKey(readKey(*account));
        m_account = account;
    }
    QPointer<DataVault> self(this);
    const auto asked = co_await cloud.call(QStringLiteral("vaultKey"), {});
    if (!self || asked.status != 200)
        co_return;
    const auto remote = replyKeyId(asked);
    const QString remoteSetting = remoteKeySetting(*account);
    if (!m_settings->contains(remoteSetting))
        m_settings->setValue(remoteSetting, remote.has_value());

    if (remote) {
        setState(m_key && keyId(*m_key) == *remote ? State::Ready : State::NeedKey);
        co_return;
    }
    if (m_key) {
        const QString id = keyId(*m_key);
        const auto set = co_await cloud.call(QStringLiteral("vaultKey"), setBody(id));
        if (self)
            setState(replyKeyId(set) == id ? State::Ready : State::NeedKey);
        co_return;
    }
    // First device of the account: the new key is stored before its id is
    // registered, so that a registered key is never one this device lost.
    const QByteArray fresh = crypto::randomBytes(keySize);
    if (fresh.size() != keySize || !writeKey(*account, fresh))
        co_return;
    const QString id = keyId(fresh);
    const auto set = co_await cloud.call(QStringLiteral("vaultKey"), setBody(id));
    if (!self)
        co_return;
    if (replyKeyId(set) == id && m_account == account) {
        setKey(fresh);
        setState(State::Ready);
    } else {
        keychain().remove(keychainService, *account);
        setState(State::NeedKey);
    }
}

QCoro::Task<bool> DataVault::importKey(QString text, DunmarCloud &cloud)
{
    QString trimmed = text.trimmed();
    trimmed.remove(keyTextPrefix);
    const auto decoded =
        QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != keySize)
        co_return false;
    const QByteArray candidate = *decoded;
    const auto account = cloud.account();
    if (!account)
        co_return false;
    QPointer<DataVault> self(this);
    const auto asked = co_await cloud.call(QStringLiteral("vaultKey"), {});
    if (!self || replyKeyId(asked) != keyId(candidate))
        co_return false;
    writeKey(*account, candidate);
    setKey(candidate);
    m_account = account;
    m_settings->setValue(remoteKeySetting(*account), true);
    setState(State::Ready);
    co_return true;
}

QCoro::Task<> DataVault::resetKey(DunmarCloud &cloud)
{
    const auto account = cloud.account();
    if (!account)
        co_return;
    const QByteArray fresh = crypto::randomBytes(keySize);
    const auto previous = readKey(*account);
    if (fresh.size() != keySize || !writeKey(*account, fresh))
        co_return;
    const QString id = keyId(fresh);
    QPointer<DataVault> self(this);
    const auto set = co_await cloud.call(QStringLiteral("vaultKey"), setBody(id, true));
    if (!self)
        co_return;
    if (replyKeyId(set) == id) {
        if (m_account == account)
            setKey(fresh);
        setState(State::Ready);
        co_return;
    }
    // Not taken: the keychain gets its old key back.
    if (previous)
        writeKey(*account, *previous);
    else
        keychain().remove(keychainService, *account);
}

QCoro::Task<> DataVault::loadKey(QString account)
{
    if (m_account == account)
        co_return;
    const auto key = readKey(account);
    if (m_account == account)
        co_return;
    setKey(key);
    m_account = account;
}

void DataVault::deleteKey(const QString &account)
{
    keychain().remove(keychainService, account);
    m_key.reset();
    m_identity.reset();
    m_account.reset();
    setState(State::Unknown);
}

bool DataVault::hasRemoteKey(const QString &account) const
{
    return m_settings->boolValue(remoteKeySetting(account)).value_or(false);
}

QString DataVault::keyId(const QByteArray &key)
{
    return QString::fromLatin1(crypto::sha256(key).left(8).toHex());
}

std::optional<QString> DataVault::keyText() const
{
    if (!m_key)
        return std::nullopt;
    return keyTextPrefix + QString::fromLatin1(m_key->toBase64());
}

std::optional<QByteArray> DataVault::seal(const QByteArray &data, QByteArrayView associatedData) const
{
    if (!m_key)
        return std::nullopt;
    const auto box = crypto::gcm::seal(*m_key, data, {}, associatedData);
    if (!box)
        return std::nullopt;
    return sealedMagic + *box;
}

DataVault::OpenResult DataVault::open(const QByteArray &data, QByteArrayView associatedData) const
{
    if (!data.startsWith(sealedMagic))
        return {OpenResult::Kind::Plain, data};
    if (!m_key)
        return {};
    const QByteArrayView box = QByteArrayView(data).sliced(sealedMagic.size());
    if (box.size() < crypto::gcm::nonceSize + crypto::gcm::tagSize)
        return {};
    const auto plain = crypto::gcm::open(*m_key, box, associatedData);
    if (!plain)
        return {};
    return {OpenResult::Kind::Opened, *plain};
}

QString DataVault::sealText(const QString &text) const
{
    return sealTextWith(developerKey(), text);
}

QString DataVault::openText(const QString &text) const
{
    if (!text.startsWith(textPrefix))
        return text;
    return openTextWith(developerKey(), text);
}

QString DataVault::sealTextWith(const std::optional<QByteArray> &key, const QString &text)
{
    if (!key)
        return text;
    const auto box = crypto::gcm::seal(*key, text.toUtf8());
    if (!box)
        return text;
    return textPrefix + QString::fromLatin1(box->toBase64());
}

QString DataVault::openTextWith(const std::optional<QByteArray> &key, const QString &text)
{
    if (!text.startsWith(textPrefix))
        return text;
    const QString locked = uiText("🔒 Зашифровано ключом другого устройства");
    if (!key)
        return locked;
    const QString rest = text.mid(textPrefix.size());
    const auto box = QByteArray::fromBase64Encoding(rest.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!box || rest.toLatin1() != rest.toUtf8() || box.decoded.size() < crypto::gcm::nonceSize + crypto::gcm::tagSize)
        return locked;
    const auto plain = crypto::gcm::open(*key, *box);
    if (!plain)
        return locked;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(*plain);
    if (utf8.hasError())
        return locked;
    return decoded;
}

std::optional<QByteArray> DataVault::chatCacheKey() const
{
    if (!m_key)
        return std::nullopt;
    return crypto::hkdfSha256(*m_key, {}, chatCacheLabel, keySize);
}

std::optional<QByteArray> DataVault::chatIdentity()
{
    if (m_identity)
        return m_identity;
    if (!m_key)
        return std::nullopt;
    const QByteArray raw = crypto::hkdfSha256(*m_key, {}, chatIdentityLabel, keySize);
    if (raw.size() != keySize || !crypto::x25519::publicKey(raw))
        return std::nullopt;
    m_identity = raw;
    return m_identity;
}

std::optional<QByteArray> DataVault::developerKey() const
{
    if (!m_key)
        return std::nullopt;
    return crypto::hkdfSha256(*m_key, {}, developerLabel, keySize);
}

} // namespace dunmar
