// The data vault: key made, registered, imported, reset; sealing and opening.
#include "CloudTestSupport.h"

#include "cloud/DataVault.h"
#include "platform/crypto/Crypto.h"

using namespace dunmar;
using namespace dunmar::test;

class Vault : public CloudFixture
{
protected:
    std::unique_ptr<DataVault> makeVault(Keychain *keys = nullptr)
    {
        return std::make_unique<DataVault>(settings(), keys ? keys : &keychain);
    }
    QString remoteSetting(const QString &account) { return QStringLiteral("vaultRemoteKey.") + account; }
};

TEST_F(Vault, FirstDeviceMakesStoresAndRegistersTheKey)
{
    const QString account = registered();
    auto vault = makeVault();
    settle(vault->refresh(*cloud));
    EXPECT_EQ(vault->state(), DataVault::State::Ready);
    const auto stored = keychain.value(DataVault::keychainService, account);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 32);
    EXPECT_EQ(backend.accounts[account].vaultKeyId, DataVault::keyId(*stored));
    EXPECT_EQ(settings()->boolValue(remoteSetting(account)), false);
    EXPECT_FALSE(vault->hasRemoteKey(account));

    const QString text = *vault->keyText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("DUNMAR-")));
    EXPECT_EQ(text.size(), 51);
    EXPECT_EQ(DataVault::keyId(*stored).size(), 16);

    // Round trip of data and texts.
    const QByteArray plain = "секретные данные";
    const auto sealed = vault->seal(plain);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(sealed->startsWith("DVS1"));
    EXPECT_EQ(sealed->size(), plain.size() + 32);
    EXPECT_NE(*vault->seal(plain), *sealed);
    const auto opened = vault->open(*sealed);
    EXPECT_EQ(opened.kind, DataVault::OpenResult::Kind::Opened);
    EXPECT_EQ(opened.data, plain);
    // Associated data is bound in: it opens only with the same bytes again.
    const auto bound = vault->seal(plain, "label-1");
    ASSERT_TRUE(bound);
    EXPECT_TRUE(bound->startsWith("DVS1"));
    EXPECT_EQ(vault->open(*bound, "label-1").data, plain);
    for (const QByteArray &other : {QByteArray("label-2"), QByteArray("label-"), QByteArray()})
        EXPECT_EQ(vault->open(*bound, other).kind, DataVault::OpenResult::Kind::Unreadable) << other.constData();
    EXPECT_EQ(vault->open(*sealed, "label-1").kind, DataVault::OpenResult::Kind::Unreadable);
    const QString e2e = vault->sealText(QStringLiteral("привет"));
    EXPECT_TRUE(e2e.startsWith(QStringLiteral("e2e:")));
    EXPECT_EQ(vault->openText(e2e), QStringLiteral("привет"));

    // A second device of the same account, with the synced keychain item.
    auto second = makeVault();
    settle(second->refresh(*cloud));
    EXPECT_EQ(second->state(), DataVault::State::Ready);
    EXPECT_EQ(second->open(*sealed).data, plain);
    EXPECT_EQ(second->chatIdentity(), vault->chatIdentity());
}

TEST_F(Vault, SecondDeviceWithoutTheKeyNeedsItAndImportsIt)
{
    const QString account = registered();
    auto first = makeVault();
    settle(first->refresh(*cloud));
    const QString text = *first->keyText();

    MemoryKeychain otherKeys;
    auto second = makeVault(&otherKeys);
    settings()->remove(remoteSetting(account));
    settle(second->refresh(*cloud));
    EXPECT_EQ(second->state(), DataVault::State::NeedKey);
    EXPECT_TRUE(second->hasRemoteKey(account));
    settle(second->refresh(*cloud));
    EXPECT_EQ(second->state(), DataVault::State::NeedKey);

    for (const QString &bad : {QStringLiteral("DUNMAR-AAAA"), QStringLiteral("DUNMAR-!!!!"),
                               QStringLiteral("DUNMAR-") + QString::fromLatin1(QByteArray(31, 'a').toBase64()),
                               QStringLiteral("DUNMAR-") + QString::fromLatin1(QByteArray(33, 'a').toBase64()),
                               QStringLiteral("DUNMAR-") + QString::fromLatin1(crypto::randomBytes(32).toBase64())})
        EXPECT_FALSE(settle(second->importKey(bad, *cloud))) << bad.toStdString();
    EXPECT_EQ(second->state(), DataVault::State::NeedKey);
    EXPECT_FALSE(otherKeys.value(DataVault::keychainService, account));

    EXPECT_TRUE(settle(second->importKey(QStringLiteral("  \n") + text.mid(7) + QStringLiteral("\n"), *cloud)));
    EXPECT_EQ(second->state(), DataVault::State::Ready);
    EXPECT_EQ(otherKeys.value(DataVault::keychainService, account), keychain.value(DataVault::keychainService, account));
}

TEST_F(Vault, AKeyThatCannotBeStoredIsNeverRegistered)
{
    const QString account = registered();
    MemoryKeychain broken;
    broken.failing = true;
    auto vault = makeVault(&broken);
    settle(vault->refresh(*cloud));
    EXPECT_FALSE(backend.accounts[account].vaultKeyId);
    EXPECT_EQ(backend.count(QStringLiteral("vaultKey")), 1); // asked only
    EXPECT_NE(vault->state(), DataVault::State::Ready);
    EXPECT_FALSE(vault->keyText());
}

TEST_F(Vault, UnconfirmedRegistrationDropsTheNewKey)
{
    const QString account = registered();
    backend.handle(QStringLiteral("vaultKey"), TestBackend::Access::Account, [](const BackendCall &) {
        return BackendReply::ok(); // never takes the key
    });
    auto vault = makeVault();
    settle(vault->refresh(*cloud));
    EXPECT_EQ(vault->state(), DataVault::State::NeedKey);
    EXPECT_FALSE(keychain.value(DataVault::keychainService, account));
    EXPECT_FALSE(vault->keyText());
}

TEST_F(Vault, ResetReplacesTheKeyAndOtherDevicesNeedTheNewOne)
{
    const QString account = registered();
    auto vault = makeVault();
    settle(vault->refresh(*cloud));
    const QString before = *vault->keyText();
    MemoryKeychain oldCopy;
    oldCopy.write(DataVault::keychainService, account, *keychain.value(DataVault::keychainService, account));

    backend.failNext(500, 3);
    settle(vault->resetKey(*cloud));
    EXPECT_EQ(vault->keyText(), before);
    EXPECT_EQ(keychain.value(DataVault::keychainService, account), oldCopy.value(DataVault::keychainService, account));

    settle(vault->resetKey(*cloud));
    EXPECT_NE(vault->keyText(), before);
    EXPECT_EQ(vault->state(), DataVault::State::Ready);
    auto other = makeVault(&oldCopy);
    settle(other->refresh(*cloud));
    EXPECT_EQ(other->state(), DataVault::State::NeedKey);
}

TEST_F(Vault, OpeningEdgeCasesAndDerivedKeys)
{
    DataVault empty(settings(), &keychain);
    EXPECT_EQ(empty.open("plain bytes").kind, DataVault::OpenResult::Kind::Plain);
    EXPECT_EQ(empty.open("plain bytes").data, "plain bytes");
    EXPECT_EQ(empty.open("DVS1" + QByteArray(40, 'x')).kind, DataVault::OpenResult::Kind::Unreadable);
    EXPECT_EQ(empty.sealText(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(empty.seal("x"));
    EXPECT_FALSE(empty.chatCacheKey());
    EXPECT_FALSE(empty.chatIdentity());

    const QString account = registered();
    const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    keychain.write(DataVault::keychainService, account, key);
    DataVault vault(settings(), &keychain);
    settle(vault.loadKey(account));
    EXPECT_EQ(vault.state(), DataVault::State::Unknown);
    // Pinned layouts: the key id, the key text, and the purpose keys of this key.
    EXPECT_EQ(DataVault::keyId(key), QString::fromLatin1(crypto::sha256(key).left(8).toHex()));
    EXPECT_EQ(vault.keyText(), QStringLiteral("DUNMAR-AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="));
    EXPECT_EQ(vault.chatCacheKey(), crypto::hkdfSha256(key, {}, "dunmar.chat.cache", 32));
    EXPECT_EQ(vault.developerKey(), crypto::hkdfSha256(key, {}, "dunmar.developer", 32));
    EXPECT_EQ(vault.chatIdentity(), crypto::hkdfSha256(key, {}, "dunmar.chat.identity", 32));
    // A sealed box with a fixed nonce opens to its known plain text.
    const QByteArray box = *crypto::gcm::seal(key, "hello", QByteArray(12, '\x07'));
    EXPECT_EQ(vault.open("DVS1" + box).data, "hello");
    EXPECT_EQ(vault.open("DVS1" + box.left(27)).kind, DataVault::OpenResult::Kind::Unreadable);
    QByteArray bent = box;
    bent[14] = char(bent[14] ^ 1);
    EXPECT_EQ(vault.open("DVS1" + bent).kind, DataVault::OpenResult::Kind::Unreadable);

    const QString locked = QStringLiteral("🔒 Зашифровано ключом другого устройства");
    EXPECT_EQ(vault.openText(QStringLiteral("no prefix")), QStringLiteral("no prefix"));
    EXPECT_EQ(vault.openText(QStringLiteral("e2e:@@@garbage")), locked);
    EXPECT_EQ(vault.openText(QStringLiteral("e2e:") + QString::fromLatin1(QByteArray(20, 'a').toBase64())), locked);
    const QByteArray notUtf8 = *crypto::gcm::seal(*vault.developerKey(), "\xff\xfe");
    EXPECT_EQ(vault.openText(QStringLiteral("e2e:") + QString::fromLatin1(notUtf8.toBase64())), locked);

    vault.deleteKey(account);
    EXPECT_EQ(vault.state(), DataVault::State::Unknown);
    EXPECT_FALSE(vault.keyText());
    EXPECT_FALSE(keychain.value(DataVault::keychainService, account));
}
