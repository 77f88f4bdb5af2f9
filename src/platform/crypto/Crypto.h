#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

// The program's one door to cryptography: thin calls over OpenSSL's libcrypto.
// Keys and outputs are raw bytes in the layouts the program stores and sends.
namespace dunmar::crypto {

// Bytes from the operating system's secure random source; empty on failure.
QByteArray randomBytes(int count);
// A uniformly drawn number in [0, bound), from the secure source; bound > 0.
quint32 randomBelow(quint32 bound);
// The same, or none when the secure source fails: it is never retried.
std::optional<quint32> tryRandomBelow(quint32 bound);

QByteArray sha256(QByteArrayView data);

// A digest over data given a block at a time, for files too large to hold.
class Digest
{
public:
    enum class Kind { sha1, sha256 };
    explicit Digest(Kind kind);
    ~Digest();
    Digest(const Digest &) = delete;
    Digest &operator=(const Digest &) = delete;

    void update(QByteArrayView data);
    QByteArray finish(); // the raw digest; empty on a failure or a second call

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// HKDF over SHA-256 (RFC 5869); an empty salt counts as none.
QByteArray hkdfSha256(QByteArrayView key, QByteArrayView salt, QByteArrayView info, int length);

// Ed25519 signing keys: a private key is its 32-byte seed.
namespace ed25519 {
inline constexpr int keySize = 32;
inline constexpr int signatureSize = 64;
QByteArray generate();
std::optional<QByteArray> publicKey(QByteArrayView privateKey);
std::optional<QByteArray> sign(QByteArrayView privateKey, QByteArrayView message);
bool verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);
} // namespace ed25519

// X25519 key agreement on raw 32-byte keys (RFC 7748).
namespace x25519 {
inline constexpr int keySize = 32;
QByteArray generate();
std::optional<QByteArray> publicKey(QByteArrayView privateKey);
std::optional<QByteArray> sharedSecret(QByteArrayView privateKey, QByteArrayView peerPublicKey);
} // namespace x25519

// AES-256-GCM in the combined layout: 12-byte nonce, ciphertext, 16-byte tag.
namespace gcm {
inline constexpr int keySize = 32;
inline constexpr int nonceSize = 12;
inline constexpr int tagSize = 16;
// An empty nonce means a fresh random one (the only form the program uses).
std::optional<QByteArray> seal(QByteArrayView key, QByteArrayView plain, QByteArrayView nonce = {},
                               QByteArrayView associatedData = {});
std::optional<QByteArray> open(QByteArrayView key, QByteArrayView box, QByteArrayView associatedData = {});

// The same layout a block at a time, for data too large to hold at once.
// Sealing: write nonce(), then update() of every block, then finish()'s tag.
// Opening: update() of the ciphertext, then finish(tag); nothing it gave is
// to be trusted before finish() answered true.
class Stream
{
public:
    enum class Direction { seal, open };
    // An empty nonce when sealing means a fresh random one.
    Stream(Direction direction, QByteArrayView key, QByteArrayView nonce = {});
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    bool ok() const;
    QByteArray nonce() const;
    // Appends the transformed bytes of in to out.
    bool update(QByteArrayView in, QByteArray &out);
    // Sealing: the tag, or none. Opening: give the tag; none when it fails.
    std::optional<QByteArray> finish(QByteArrayView tag = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
} // namespace gcm

} // namespace dunmar::crypto
