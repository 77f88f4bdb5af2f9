#include "messenger/ChatFileSeal.h"

#include "messenger/ChatAttachmentFiles.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"
#include "platform/crypto/Crypto.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dunmar::ChatCrypto {

namespace fileBox {

namespace {

using crypto::gcm::Stream;

bool writeAll(QFileDevice &out, const QByteArray &bytes)
{
    return out.write(bytes) == bytes.size();
}

} // namespace

bool sealInto(const QString &in, const QString &out, QByteArrayView key, QByteArrayView nonce,
              const FileProgress &progress)
{
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    Stream stream(Stream::Direction::seal, key, nonce);
    if (!stream.ok())
        return false;
    QFile sink(out);
    if (!sink.open(QIODevice::WriteOnly | QIODevice::Truncate)) 
        return false;
    sink.setPermissions(privateFile);
    const qint64 total = source.size();
    qint64 done = 0;
    bool fine = writeAll(sink, stream.nonce());
    QByteArray block(blockBytes, Qt::Uninitialized);
    QByteArray sealed;
    sealed.reserve(blockBytes);
    while (fine) {
        const qint64 got = source.read(block.data(), blockBytes);
        if (got < 0) {
            fine = false;
            break;
        }
        if (got == 0)
            break;
        sealed.clear();
        fine = stream.update(QByteArrayView(block.constData(), got), sealed) && writeAll(sink, sealed);
        done += got;
        if (fine && progress)
            progress(done, total);
    }
    std::optional<QByteArray> tag;
    if (fine)
        tag = stream.finish();
    fine = fine && tag && writeAll(sink, *tag) && sink.flush();
    sink.close();
    if (!fine || sink.error() != QFileDevice::NoError) {
        QFile::remove(out);
        return false;
    }
    return true;
}

bool openInto(const QString &sealed, const QString &out, QByteArrayView key, const FileProgress &progress)
{
    QFile source(sealed);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = source.size();
    if (size < crypto::gcm::nonceSize + crypto::gcm::tagSize)
        return false;
    const QByteArray nonce = source.read(crypto::gcm::nonceSize);
    Stream stream(Stream::Direction::open, key, nonce);
    if (!stream.ok())
        return false;
    QSaveFile sink(out);
    sink.setDirectWriteFallback(false);
    if (!sink.open(QIODevice::WriteOnly))
        return false;
    sink.setPermissions(privateFile);
    const qint64 total = size - crypto::gcm::nonceSize - crypto::gcm::tagSize;
    qint64 done = 0;
    QByteArray block(blockBytes, Qt::Uninitialized);
    QByteArray plain;
    plain.reserve(blockBytes);
    while (done < total) {
        const qint64 want = std::min(blockBytes, total - done);
        const qint64 got = source.read(block.data(), want);
        if (got <= 0)
            return false;
        plain.clear();
        if (!stream.update(QByteArrayView(block.constData(), got), plain) || !writeAll(sink, plain))
            return false;
        done += got;
        if (progress)
            progress(done, total);
    }
    const QByteArray tag = source.read(crypto::gcm::tagSize);
    if (!stream.finish(tag) || !sink.commit())
        return false;
    QFile::setPermissions(out, privateFile);
    return true;
}

} // namespace fileBox

std::optional<SealedFile> sealChatFile(const QString &path, const FileProgress &progress)
{
    const QByteArray key = crypto::randomBytes(crypto::gcm::keySize);
    if (key.size() != crypto::gcm::keySize)
        return std::nullopt;
    const QString out = Paths::createScratchFile(QStringLiteral("sealed-"), QStringLiteral(".bin"));
    if (out.isEmpty())
        return std::nullopt;
    if (!fileBox::sealInto(path, out, key, {}, progress))
        return std::nullopt;
    return SealedFile{out, key};
}

std::optional<QString> openChatFile(const QString &sealedPath, const QByteArray &key, const QString &name,
                                    const FileProgress &progress)
{
    const QString opened = chatfiles::openedCopyBeside(sealedPath, name);
    if (opened.isEmpty())
        return std::nullopt;
    if (QFileInfo::exists(opened))
        return opened;
    if (key.size() != crypto::gcm::keySize || !fileBox::openInto(sealedPath, opened, key, progress))
        return std::nullopt;
    return opened;
}

} // namespace dunmar::ChatCrypto
