#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace dunmar::crypto {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *p) const { EVP_CIPHER_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char *bytes(QByteArrayView v)
{
    static const unsigned char empty = 0;
    return v.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(v.data());
}

Pkey privateKey(int type, QByteArrayView raw)
{
    if (raw.size() != 32)
        return {};
    return Pkey(EVP_PKEY_new_raw_private_key(type, nullptr, bytes(raw), size_t(raw.size())));
}

std::optional<QByteArray> rawPublic(EVP_PKEY *key)
{
    QByteArray out(32, '\0');
    size_t len = size_t(out.size());
    if (!key || EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(out.data()), &len) != 1 || len != 32)
        return std::nullopt;
    return out;
}

QByteArray generateRaw(int type)
{
    PkeyCtx ctx(EVP_PKEY_CTX_new_id(type, nullptr));
    EVP_PKEY *raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        return {};
    Pkey key(raw);
    QByteArray out(32, '\0');
    size_t len = size_t(out.size());
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(out.data()), &len) != 1 || len != 32)
        return {};
    return out;
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        return {};
    return out;
}

quint32 randomBelow(quint32 bound)
{
    if (bound <= 1)
        return 0;
    // Rejects the top remainder so that every value is equally likely.
    const quint32 limit = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % bound;
    for (;;) {
        quint32 value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1)
            continue;
        if (value < limit)
            return value % bound;
    }
}

std::optional<quint32> tryRandomBelow(quint32 bound)
{
    if (bound <= 1)
        return 0;
    const quint32 limit = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % bound;
    for (;;) {
        quint32 value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1)
            return std::nullopt;
        if (value < limit)
            return value % bound;
    }
}

QByteArray sha256(QByteArrayView data)
{
    QByteArray out(32, '\0');
    unsigned int len = 0;
    if (EVP_Digest(bytes(data), size_t(data.size()), reinterpret_cast<unsigned char *>(out.data()), &len, EVP_sha256(),
                   nullptr) != 1)
        return {};
    return out;
}

struct Digest::Impl {
    MdCtx ctx;
    bool ok = false;
};

Digest::Digest(Kind kind) : m_impl(std::make_unique<Impl>())
{
    m_impl->ctx.reset(EVP_MD_CTX_new());
    m_impl->ok = m_impl->ctx
        && EVP_DigestInit_ex(m_impl->ctx.get(), kind == Kind::sha1 ? EVP_sha1() : EVP_sha256(), nullptr) == 1;
}

Digest::~Digest() = default;

void Digest::update(QByteArrayView data)
{
    if (m_impl->ok && !data.isEmpty())
        m_impl->ok = EVP_DigestUpdate(m_impl->ctx.get(), bytes(data), size_t(data.size())) == 1;
}

QByteArray Digest::finish()
{
    if (!m_impl->ok)
        return {};
    m_impl->ok = false;
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(m_impl->ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len) != 1)
        return {};
    out.truncate(int(len));
    return out;
}

QByteArray hkdfSha256(QByteArrayView key, QByteArrayView salt, QByteArrayView info, int length)
{
    PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    if (!ctx || length <= 0 || EVP_PKEY_derive_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytes(key), int(key.size())) != 1)
        return {};
    if (!salt.isEmpty() && EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), bytes(salt), int(salt.size())) != 1)
        return {};
    if (!info.isEmpty() && EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), bytes(info), int(info.size())) != 1)
        return {};
    QByteArray out(length, '\0');
    size_t len = size_t(length);
    if (EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len) != 1 || len != size_t(length))
        return {};
    return out;
}

namespace ed25519 {

QByteArray generate()
{
    return generateRaw(EVP_PKEY_ED25519);
}

std::optional<QByteArray> publicKey(QByteArrayView privateKeyBytes)
{
    Pkey key = privateKey(EVP_PKEY_ED25519, privateKeyBytes);
    return key ? rawPublic(key.get()) : std::nullopt;
}

std::optional<QByteArray> sign(QByteArrayView privateKeyBytes, QByteArrayView message)
{
    Pkey key = privateKey(EVP_PKEY_ED25519, privateKeyBytes);
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    QByteArray out(signatureSize, '\0');
    size_t len = size_t(out.size());
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len, bytes(message),
                       size_t(message.size()))
            != 1
        || len != size_t(signatureSize))
        return std::nullopt;
    return out;
}

bool verify(QByteArrayView publicKeyBytes, QByteArrayView message, QByteArrayView signature)
{
    if (publicKeyBytes.size() != keySize || signature.size() != signatureSize)
        return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKeyBytes), size_t(keySize)));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), bytes(signature), size_t(signature.size()), bytes(message),
                            size_t(message.size()))
        == 1;
}

} // namespace ed25519

namespace x25519 {

QByteArray generate()
{
    return generateRaw(EVP_PKEY_X25519);
}

std::optional<QByteArray> publicKey(QByteArrayView privateKeyBytes)
{
    Pkey key = privateKey(EVP_PKEY_X25519, privateKeyBytes);
    return key ? rawPublic(key.get()) : std::nullopt;
}

std::optional<QByteArray> sharedSecret(QByteArrayView privateKeyBytes, QByteArrayView peerPublicKey)
{
    if (peerPublicKey.size() != keySize)
        return std::nullopt;
    Pkey key = privateKey(EVP_PKEY_X25519, privateKeyBytes);
    Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(peerPublicKey), size_t(keySize)));
    if (!key || !peer)
        return std::nullopt;
    PkeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1)
        return std::nullopt;
    QByteArray out(keySize, '\0');
    size_t len = size_t(out.size());
    if (EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len) != 1 || len != size_t(keySize))
        return std::nullopt;
    return out;
}

} // namespace x25519

namespace gcm {

std::optional<QByteArray> seal(QByteArrayView key, QByteArrayView plain, QByteArrayView nonce,
                               QByteArrayView associatedData)
{
    if (key.size() != keySize || (!nonce.isEmpty() && nonce.size() != nonceSize))
        return std::nullopt;
    const QByteArray iv = nonce.isEmpty() ? randomBytes(nonceSize) : nonce.toByteArray();
    if (iv.size() != nonceSize)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(iv)) != 1)
        return std::nullopt;
    int len = 0;
    if (!associatedData.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData), int(associatedData.size())) != 1)
        return std::nullopt;
    QByteArray out = iv;
    out.resize(nonceSize + plain.size() + tagSize);
    auto *cipher = reinterpret_cast<unsigned char *>(out.data()) + nonceSize;
    if (!plain.isEmpty() && EVP_EncryptUpdate(ctx.get(), cipher, &len, bytes(plain), int(plain.size())) != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + plain.size(), &tail) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, cipher + plain.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> open(QByteArrayView key, QByteArrayView box, QByteArrayView associatedData)
{
    if (key.size() != keySize || box.size() < nonceSize + tagSize)
        return std::nullopt;
    const qsizetype cipherSize = box.size() - nonceSize - tagSize;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(box)) != 1)
        return std::nullopt;
    int len = 0;
    if (!associatedData.isEmpty()
        && EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(associatedData), int(associatedData.size())) != 1)
        return std::nullopt;
    QByteArray out(cipherSize, '\0');
    auto *plain = reinterpret_cast<unsigned char *>(out.data());
    if (cipherSize > 0
        && EVP_DecryptUpdate(ctx.get(), plain, &len, bytes(box.sliced(nonceSize)), int(cipherSize)) != 1)
        return std::nullopt;
    QByteArray tag = box.sliced(box.size() - tagSize).toByteArray();
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), plain + cipherSize, &tail) != 1)
        return std::nullopt;
    return out;
}

struct Stream::Impl {
    Direction direction;
    CipherCtx ctx;
    QByteArray nonce;
    bool ok = false;
    bool done = false;
};

Stream::Stream(Direction direction, QByteArrayView key, QByteArrayView nonce)
    : d(std::make_unique<Impl>())
{
    d->direction = direction;
    const bool sealing = direction == Direction::seal;
    d->nonce = nonce.isEmpty() && sealing ? randomBytes(nonceSize) : nonce.toByteArray();
    if (key.size() != keySize || d->nonce.size() != nonceSize)
        return;
    d->ctx.reset(EVP_CIPHER_CTX_new());
    if (!d->ctx)
        return;
    const auto init = sealing ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    d->ok = init(d->ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(d->ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && init(d->ctx.get(), nullptr, nullptr, bytes(key), bytes(d->nonce)) == 1;
}

Stream::~Stream() = default;

bool Stream::ok() const
{
    return d->ok && !d->done;
}

QByteArray Stream::nonce() const
{
    return d->nonce;
}

bool Stream::update(QByteArrayView in, QByteArray &out)
{
    if (!ok() || in.size() > std::numeric_limits<int>::max())
        return false;
    if (in.isEmpty())
        return true;
    const qsizetype at = out.size();
    out.resize(at + in.size());
    int len = 0;
    auto *to = reinterpret_cast<unsigned char *>(out.data()) + at;
    const int rc = d->direction == Direction::seal
        ? EVP_EncryptUpdate(d->ctx.get(), to, &len, bytes(in), int(in.size()))
        : EVP_DecryptUpdate(d->ctx.get(), to, &len, bytes(in), int(in.size()));
    if (rc != 1 || len != in.size()) {
        out.resize(at);
        d->ok = false;
        return false;
    }
    return true;
}

std::optional<QByteArray> Stream::finish(QByteArrayView tag)
{
    if (!ok())
        return std::nullopt;
    d->done = true;
    unsigned char tail[16];
    int len = 0;
    if (d->direction == Direction::seal) {
        QByteArray out(tagSize, '\0');
        if (EVP_EncryptFinal_ex(d->ctx.get(), tail, &len) != 1
            || EVP_CIPHER_CTX_ctrl(d->ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, out.data()) != 1)
            return std::nullopt;
        return out;
    }
    if (tag.size() != tagSize)
        return std::nullopt;
    QByteArray expected = tag.toByteArray();
    if (EVP_CIPHER_CTX_ctrl(d->ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, expected.data()) != 1
        || EVP_DecryptFinal_ex(d->ctx.get(), tail, &len) != 1)
        return std::nullopt;
    return expected;
}

} // namespace gcm

} // namespace dunmar::crypto
