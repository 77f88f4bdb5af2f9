// Known answers from RFC 8032 (Ed25519), RFC 7748 (X25519), RFC 5869 (HKDF)
// and the published AES-256-GCM test vectors.
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <set>

using namespace dunmar;

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}
} // namespace

TEST(Crypto, Sha256KnownAnswers)
{
    EXPECT_EQ(crypto::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(crypto::sha256("").toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

struct HkdfCase {
    const char *ikm, *salt, *info;
    int length;
    const char *okm;
};

TEST(Crypto, HkdfRfc5869)
{
    const HkdfCase cases[] = {
        {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "000102030405060708090a0b0c", "f0f1f2f3f4f5f6f7f8f9", 42,
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "", "", 42,
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crypto::hkdfSha256(hex(c.ikm), hex(c.salt), hex(c.info), c.length).toHex(), c.okm);
}

struct EdCase {
    const char *secret, *publicKey, *message, *signature;
};

TEST(Crypto, Ed25519Rfc8032)
{
    const EdCase cases[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe"
         "24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb430"
         "2aeeb00d291612bb0c00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(crypto::ed25519::publicKey(hex(c.secret))->toHex(), c.publicKey);
        const auto sig = crypto::ed25519::sign(hex(c.secret), hex(c.message));
        ASSERT_TRUE(sig);
        EXPECT_EQ(sig->toHex(), c.signature);
        EXPECT_TRUE(crypto::ed25519::verify(hex(c.publicKey), hex(c.message), *sig));
        QByteArray bent = *sig;
        bent[5] = char(bent[5] ^ 1);
        EXPECT_FALSE(crypto::ed25519::verify(hex(c.publicKey), hex(c.message), bent));
        EXPECT_FALSE(crypto::ed25519::verify(hex(c.publicKey), "other", *sig));
    }
}

TEST(Crypto, Ed25519RefusesBadKeysAndMakesFreshOnes)
{
    EXPECT_FALSE(crypto::ed25519::publicKey(QByteArray(31, 'a')));
    EXPECT_FALSE(crypto::ed25519::sign(QByteArray(33, 'a'), "m"));
    EXPECT_FALSE(crypto::ed25519::verify(QByteArray(31, 'a'), "m", QByteArray(64, 0)));
    const QByteArray a = crypto::ed25519::generate();
    const QByteArray b = crypto::ed25519::generate();
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
    EXPECT_TRUE(crypto::ed25519::verify(*crypto::ed25519::publicKey(a), "m", *crypto::ed25519::sign(a, "m")));
}

TEST(Crypto, X25519Rfc7748)
{
    const QByteArray alice = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray bob = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    EXPECT_EQ(crypto::x25519::publicKey(alice)->toHex(),
              "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(crypto::x25519::publicKey(bob)->toHex(), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const char *shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    EXPECT_EQ(crypto::x25519::sharedSecret(alice, *crypto::x25519::publicKey(bob))->toHex(), shared);
    EXPECT_EQ(crypto::x25519::sharedSecret(bob, *crypto::x25519::publicKey(alice))->toHex(), shared);
    // The all-zero point gives an all-zero secret, which is refused.
    EXPECT_FALSE(crypto::x25519::sharedSecret(alice, QByteArray(32, '\0')));
    EXPECT_FALSE(crypto::x25519::sharedSecret(alice, QByteArray(5, 'x')));
}

struct GcmCase {
    const char *key, *nonce, *plain, *aad, *cipher, *tag;
};

TEST(Crypto, AesGcmTestVectors)
{
    const char *key15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
    const GcmCase cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "", "",
         "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
         "00000000000000000000000000000000", "", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {key15, "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
         "57ba637b391aafd255",
         "",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
         "0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
        {key15, "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
         "57ba637b39",
         "feedfacedeadbeeffeedfacedeadbeefabaddad2",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
         "0abcc9f662",
         "76fc6ece0f4e1768cddf8853bb2d551b"},
    };
    for (const auto &c : cases) {
        const auto box = crypto::gcm::seal(hex(c.key), hex(c.plain), hex(c.nonce), hex(c.aad));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->toHex(), QByteArray(c.nonce) + c.cipher + c.tag);
        const auto plain = crypto::gcm::open(hex(c.key), *box, hex(c.aad));
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->toHex(), c.plain);
        QByteArray bent = *box;
        bent[bent.size() - 1] = char(bent[bent.size() - 1] ^ 0x80);
        EXPECT_FALSE(crypto::gcm::open(hex(c.key), bent, hex(c.aad)));
    }
}

TEST(Crypto, AesGcmCombinedBoxWithRandomNonce)
{
    const QByteArray key = crypto::randomBytes(32);
    const auto a = crypto::gcm::seal(key, "hello");
    const auto b = crypto::gcm::seal(key, "hello");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 12 + 5 + 16);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(*crypto::gcm::open(key, *a), "hello");
    EXPECT_FALSE(crypto::gcm::open(crypto::randomBytes(32), *a));
    EXPECT_FALSE(crypto::gcm::open(key, a->left(27)));
    EXPECT_FALSE(crypto::gcm::seal(QByteArray(16, 'k'), "x"));
}

TEST(Crypto, RandomBelowStaysInRangeAndCoversIt)
{
    std::set<quint32> seen;
    for (int i = 0; i < 2000; ++i) {
        const quint32 v = crypto::randomBelow(32);
        ASSERT_LT(v, 32u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(crypto::randomBytes(16).size(), 16);
}
