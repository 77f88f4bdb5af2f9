#include "FuzzTargets.h"

#include "messenger/ChatFileSeal.h"
#include "platform/crypto/Crypto.h"

#include <QFile>
#include <QTemporaryDir>

namespace dunmar::fuzz {

// Any file sealed block by block is the one-shot box of the same bytes, key
// and nonce, and opens back into them; one flipped bit of the box opens
// nothing and leaves nothing. An odd first byte stretches the bytes past a
// block, so that the blocks' seams are crossed.
int chatSealedFile(const std::uint8_t *data, std::size_t size)
{
    QByteArray plain(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!plain.isEmpty() && (plain.front() & 1))
        plain = plain.repeated(int(ChatCrypto::fileBox::blockBytes / plain.size()) + 1);
    QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("plain")), box = dir.filePath(QStringLiteral("box"));
    QFile out(source);
    FUZZ_CHECK(out.open(QIODevice::WriteOnly) && out.write(plain) == plain.size() && out.flush());
    out.close();
    const QByteArray key(32, '\x5a');
    const QByteArray nonce = QByteArray::fromHex("0102030405060708090a0b0c");
    FUZZ_CHECK(ChatCrypto::fileBox::sealInto(source, box, key, nonce));
    QFile sealed(box);
    FUZZ_CHECK(sealed.open(QIODevice::ReadOnly));
    QByteArray bytes = sealed.readAll();
    sealed.close();
    FUZZ_CHECK(bytes == crypto::gcm::seal(key, plain, nonce));

    const QString back = dir.filePath(QStringLiteral("back"));
    FUZZ_CHECK(ChatCrypto::fileBox::openInto(box, back, key));
    QFile opened(back);
    FUZZ_CHECK(opened.open(QIODevice::ReadOnly) && opened.readAll() == plain);

    const qsizetype at = qsizetype(size == 0 ? 0 : data[size - 1]) * 7919 % bytes.size();
    bytes[at] = char(bytes[at] ^ 0x10);
    QFile damaged(box);
    FUZZ_CHECK(damaged.open(QIODevice::WriteOnly) && damaged.write(bytes) == bytes.size() && damaged.flush());
    damaged.close();
    const QString refused = dir.filePath(QStringLiteral("refused"));
    FUZZ_CHECK(!ChatCrypto::fileBox::openInto(box, refused, key));
    FUZZ_CHECK(!QFile::exists(refused));
    return 1;
}

} // namespace dunmar::fuzz
