#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class Keychain;
class SettingsSuite;

// The account's end-to-end key: one 256-bit key per back-end account, kept in
// the keychain. The back end sees only its id. The vault seals and opens data
// and texts with it and derives the purpose keys from it. Main thread only.
class DataVault : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One shared vault")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum class State { Unknown, Ready, NeedKey };
    Q_ENUM(State)

    struct OpenResult {
        enum class Kind { Opened, Plain, Unreadable };
        Kind kind = Kind::Unreadable;
        QByteArray data; // the plain data (opened) or the input (plain)
    };

    static inline const QString keychainService = QStringLiteral("ru.talvek.dunmar.vault");
    static inline const QByteArray sealedMagic = QByteArrayLiteral("DVS1");
    static inline const QString textPrefix = QStringLiteral("e2e:");
    static inline const QString keyTextPrefix = QStringLiteral("DUNMAR-");

    static DataVault *shared();
    explicit DataVault(SettingsSuite *settings = nullptr, Keychain *keychain = nullptr, QObject *parent = nullptr);

    State state() const { return m_state; }
    std::optional<QString> account() const { return m_account; }
    bool hasKey() const { return m_key.has_value(); }

    QCoro::Task<> refresh(DunmarCloud &cloud);
    QCoro::Task<bool> importKey(QString text, DunmarCloud &cloud);
    QCoro::Task<> resetKey(DunmarCloud &cloud);
    QCoro::Task<> loadKey(QString account);
    void deleteKey(const QString &account);
    bool hasRemoteKey(const QString &account) const;

    static QString keyId(const QByteArray &key);
    std::optional<QString> keyText() const;

    // "DVS1" and the AES-GCM box; associated data, when given, is bound in
    // and must be given again, byte for byte, to open it.
    std::optional<QByteArray> seal(const QByteArray &data, QByteArrayView associatedData = {}) const;
    OpenResult open(const QByteArray &data, QByteArrayView associatedData = {}) const;
    QString sealText(const QString &text) const;
    QString openText(const QString &text) const;
    // The same under a key given by the caller, for work off the main thread.
    static QString sealTextWith(const std::optional<QByteArray> &key, const QString &text);
    static QString openTextWith(const std::optional<QByteArray> &key, const QString &text);

    std::optional<QByteArray> chatCacheKey() const;
    // The raw X25519 private key of the account's messenger identity.
    std::optional<QByteArray> chatIdentity();
    std::optional<QByteArray> developerKey() const;

Q_SIGNALS:
    void stateChanged();
    void keyChanged();

private:
    std::optional<QByteArray> readKey(const QString &account) const;
    bool writeKey(const QString &account, const QByteArray &key) const;
    void setKey(std::optional<QByteArray> key);
    void setState(State state);
    QString remoteKeySetting(const QString &account) const;

    SettingsSuite *m_settings;
    // The process keychain unless one was given; looked up at each use, so
    // that the keychain installed at start is the one used.
    Keychain &keychain() const;
    Keychain *m_keychain;
    State m_state = State::Unknown;
    std::optional<QByteArray> m_key;
    std::optional<QString> m_account;
    std::optional<QByteArray> m_identity;
};

} // namespace dunmar
