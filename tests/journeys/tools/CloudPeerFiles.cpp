// The peer's file commands: a file sealed and sent as the program sends one,
// and a received one downloaded and opened as the program opens it.
#include "CloudPeerChat.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "messenger/ChatCrypto.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatOpening.h"
#include "platform/Clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>

#include <algorithm>

using namespace dunmar;

namespace {

QJsonObject failed(const QString &what)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), what}};
}

// The picture's size as it shows, turned by its orientation.
QSize shownSize(const QString &path)
{
    QImageReader reader(path);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

// Whether the record as stored carries the file key in any common coding.
bool recordCarriesKey(const QJsonObject &record, const std::optional<QByteArray> &key)
{
    const QJsonObject attach = record.value(QLatin1String("attach")).toObject();
    if (attach.contains(QLatin1String("secret")) || attach.contains(QLatin1String("f")))
        return true;
    if (!key)
        return false;
    const QByteArray text = QJsonDocument(record).toJson(QJsonDocument::Compact);
    const QList<QByteArray> forms{key->toBase64(), key->toBase64(QByteArray::Base64UrlEncoding), key->toHex()};
    return std::any_of(forms.begin(), forms.end(), [&](const QByteArray &form) { return text.contains(form); });
}

// The SHA-256 of a file, read in blocks; empty when it cannot be read.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

QJsonObject openedAnswer(const QJsonObject &record, const cloud::ChatMessage &shown, const QString &stored,
                         const QString &out)
{
    return QJsonObject{{QStringLiteral("ok"), true},
                       // the bytes in storage are not the file's own
                       {QStringLiteral("storedDiffers"), fileDigest(stored) != fileDigest(out)},
                       {QStringLiteral("name"), shown.attach->name},
                       {QStringLiteral("size"), QFileInfo(out).size()},
                       {QStringLiteral("sealed"), shown.sealed},
                       {QStringLiteral("recordHasKey"), recordCarriesKey(record, shown.attach->secret)},
                       {QStringLiteral("recordName"), record.value(QLatin1String("attach")).toObject()
                                                          .value(QLatin1String("name")).toString()},
                       // the last component of the storage key
                       {QStringLiteral("storedName"), shown.attach->key.section(QLatin1Char('/'), -1)}};
}

} // namespace

QCoro::Task<QJsonObject> PeerChat::sendFile(QString room, QString path, QString name, QString kind, QString again,
                                             double duration)
{
    const QFileInfo source(path);
    if (again.isEmpty() && !source.isFile())
        co_return failed(QStringLiteral("no file"));
    if (!again.isEmpty() && !m_sentFiles.contains(again))
        co_return failed(QStringLiteral("no such file sent"));
    const QStringList readers = co_await this->readers(room);
    if (readers.isEmpty())
        co_return failed(QStringLiteral("no room"));
    const ChatRoomKeys keys = co_await chatRoomKeys(room, readers, &m_cloud);
    const auto identity = m_vault.chatIdentity();
    if (keys.kind != ChatRoomKeys::Kind::Keys || !identity)
        co_return failed(QStringLiteral("keys"));

    SentFile sent;
    if (!again.isEmpty()) {
        sent = m_sentFiles.value(again);
    } else {
        const auto sealed = ChatCrypto::sealChatFile(path);
        if (!sealed)
            co_return failed(QStringLiteral("seal"));
        const auto stored = co_await m_cloud.uploadFile(sealed->path, QStringLiteral("chat"), room,
                                                        QStringLiteral("e2e.bin"),
                                                        QStringLiteral("application/octet-stream"));
        QFile::remove(sealed->path);
        if (!stored)
            co_return failed(QStringLiteral("upload"));
        const bool picture = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension)
                                 .name()
                                 .startsWith(QLatin1String("image/"));
        sent.fileKey = sealed->key;
        sent.attach.kind = !kind.isEmpty() ? kind : picture ? QStringLiteral("photo") : QStringLiteral("file");
        sent.attach.key = *stored;
        sent.attach.name = QStringLiteral("🔒");
        sent.attach.size = source.size();
        sent.attach.duration = duration;
        if (sent.attach.kind == QLatin1String("photo")) {
            const QSize size = shownSize(path);
            sent.attach.width = size.width();
            sent.attach.height = size.height();
        }
        m_sentFiles.insert(*stored, sent);
    }
    const auto envelope = ChatCrypto::sealChatMessage(QString(), sent.fileKey, name, {}, room, m_cloud.accountText(),
                                                      keys.keys, *identity);
    if (!envelope)
        co_return failed(QStringLiteral("seal"));
    markRoomEncrypted(room, Clock::instance().now());
    const auto message = co_await m_cloud.chatSend(room, *envelope, std::nullopt, sent.attach);
    if (!message)
        co_return failed(QStringLiteral("send"));
    co_return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), message->id},
                          {QStringLiteral("key"), sent.attach.key}};
}

QCoro::Task<QJsonObject> PeerChat::openFile(QString room, QString id, QString out)
{
    // The record as the back end keeps it, to tell whether a key travels in it.
    const QJsonObject body{{QStringLiteral("room"), room}};
    const auto raw = co_await m_cloud.call(QStringLiteral("chatHistory"), body);
    QJsonObject record;
    if (raw.reply)
        for (const QJsonValue &m : raw.reply->value(QLatin1String("messages")).toArray())
            if (m.toObject().value(QLatin1String("id")).toString() == id)
                record = m.toObject();
    const auto message = cloud::ChatMessage::fromJson(record);
    if (!message || !message->attach)
        co_return failed(QStringLiteral("no attachment"));
    const cloud::ChatMessage shown = decryptChatMessage(*message, room, m_cloud.accountText(), true);
    if (!shown.attach)
        co_return failed(QStringLiteral("not opened"));

    const auto fetched = co_await m_cloud.fetchFile(shown.attach->key);
    if (!fetched)
        co_return failed(QStringLiteral("download"));
    QString opened = *fetched;
    if (shown.attach->secret) {
        const auto file = ChatCrypto::openChatFile(*fetched, *shown.attach->secret, shown.attach->name);
        if (!file)
            co_return failed(QStringLiteral("open"));
        opened = *file;
    }
    QFile::remove(out);
    if (!QFile::copy(opened, out))
        co_return failed(QStringLiteral("write"));

    co_return openedAnswer(record, shown, *fetched, out);
}
