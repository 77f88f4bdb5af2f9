#include "chatmedia/ChatAttachmentSend.h"

#include "chatmedia/AttachmentTypes.h"
#include "chatmedia/ChatMediaFiles.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "kit/UiText.h"
#include "messenger/ChatOpening.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>


namespace dunmar::chatmedia {

namespace {

// The attachment record as it travels: a sealed one names itself "🔒" and
// carries its key only inside the envelope.
cloud::Attach travellingRecord(const ChatAttachmentFile &file, const QString &key, qint64 size, bool sealed)
{
    cloud::Attach attach;
    attach.kind = file.kind;
    attach.key = key;
    attach.name = sealed ? QStringLiteral("🔒") : file.name;
    attach.duration = file.duration;
    attach.size = size;
    attach.width = file.width;
    attach.height = file.height;
    return attach;
}

// The plain copy's "ref": the reply wins over the forward mark.
std::optional<QString> plainRef(const ChatAttachmentTarget &target)
{
    if (target.reply)
        return QStringLiteral("re:") + target.reply->id;
    if (target.forwardedFrom && !target.forwardedFrom->isEmpty())
        return QStringLiteral("fw:") + leftGraphemes(*target.forwardedFrom, 60);
    return std::nullopt;
}

void uploadFailed(const QPointer<DunmarCloud> &cloud, const ChatNotice &notice)
{
    const QString error = cloud ? cloud->lastErrorText() : QString();
    notice(chatAttachmentNoticeIcon, error.isEmpty() ? uiText(chatAttachmentUploadNotice) : error);
}

// The sealed copy came from sealChatFile, so it is ours to remove.
void removeSealedCopy(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// Block by block into a 0600 file that appears whole or not at all.
void copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    QSaveFile out(target);
    if (target.isEmpty() || !in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return;
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return;
    if (in.error() == QFile::NoError)
        out.commit();
}

} // namespace

bool chatAttachmentTooLarge(qint64 size)
{
    return size >= chatAttachmentSizeLimit;
}

bool chatAttachmentFileTooLarge(const QString &path)
{
    const QFileInfo info(path);
    return chatAttachmentTooLarge(info.exists() ? info.size() : 0);
}

ChatAttachmentServices ChatAttachmentServices::core()
{
    ChatAttachmentServices s;
    s.sealDecision = [](QString room, QStringList readers, DunmarCloud *cloud, bool mustSeal) {
        return reportChatSealFailure(std::move(room), std::move(readers), cloud, mustSeal, {});
    };
    s.seal = [](const QString &text, const QByteArray &fileKey, const QString &name,
                const QMap<QString, QString> &extras, const QString &room, const QString &me,
                const QMap<QString, QString> &keys) -> std::optional<QString> {
        const auto identity = DataVault::shared()->chatIdentity();
        if (!identity)
            return std::nullopt;
        return ChatCrypto::sealChatMessage(text, fileKey, name, extras, room, me, keys, *identity);
    };
    s.markEncrypted = [](const QString &room, const QDateTime &at) { markRoomEncrypted(room, at); };
    s.decryptMessage = [](const cloud::ChatMessage &m, const QString &room, const QString &me) {
        return decryptChatMessage(m, room, me, false);
    };
    s.sealFile = [](QString path) -> QCoro::Task<std::optional<ChatCrypto::SealedFile>> {
        QFuture<std::optional<ChatCrypto::SealedFile>> sealing =
            QtConcurrent::run([path] { return ChatCrypto::sealChatFile(path); });
        co_return co_await sealing;
    };
    s.keepCopy = [](QString source, cloud::Attach attach) -> QCoro::Task<> {
        QFuture<void> copying = QtConcurrent::run([source, attach] {
            if (attach.secret) {
                storeOpenedCopy(source, attach.key, attach.name);
                return;
            }
            Paths::ensureDir(DunmarCloud::filesDir(), true);
            copyFile(source, DunmarCloud::cachedFilePath(attach.key));
        });
        co_await copying;
    };
    return s;
}

// Arguments of the awaited calls are named values: temporaries in a
// co_await expression are not safe with this compiler.
QCoro::Task<std::optional<cloud::ChatMessage>> sendChatAttachment(ChatAttachmentFile file, ChatAttachmentTarget target,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice,
                                                                  ChatAttachmentServices services)
{
    if (!notice)
        notice = [](const QString &, const QString &) {};
    const QString room = target.room;
    const ChatSealDecision decision =
        co_await services.sealDecision(room, target.readers, cloud.data(), target.mustSeal);
    if (decision.kind == ChatSealDecision::Kind::Refused) {
        notice(chatSealNoticeIcon, uiText(decision.refusal ? decision.refusal : chatSealFailedRefusal));
        co_return std::nullopt;
    }
    const QFileInfo info(file.path);
    const qint64 size = info.exists() ? info.size() : 0;
    if (chatAttachmentTooLarge(size)) {
        notice(chatAttachmentNoticeIcon, uiText(chatAttachmentTooLargeNotice));
        co_return std::nullopt;
    }

    const QString scope = QStringLiteral("chat");
    std::optional<cloud::ChatMessage> sent;
    if (decision.kind == ChatSealDecision::Kind::SealWith) {
        if (target.me.isEmpty()) {
            notice(chatSealNoticeIcon, uiText(chatSealFailedRefusal));
            co_return std::nullopt;
        }
        const std::optional<ChatCrypto::SealedFile> sealedFile = co_await services.sealFile(file.path);
        if (!sealedFile) {
            notice(chatSealNoticeIcon, uiText(chatSealFailedRefusal));
            co_return std::nullopt;
        }
        services.markEncrypted(room, Clock::instance().now());
        const auto extras = ChatCrypto::chatMessageExtras(target.reply, target.forwardedFrom);
        const auto envelope =
            services.seal(QString(), sealedFile->key, file.name, extras, room, target.me, decision.keys);
        if (!envelope) {
            uploadFailed(cloud, notice);
            removeSealedCopy(sealedFile->path);
            co_return std::nullopt;
        }
        const QString uploadName = QStringLiteral("e2e.bin");
        const QString uploadType = QStringLiteral("application/octet-stream");
        std::optional<QString> key;
        if (cloud)
            key = co_await cloud->uploadFile(sealedFile->path, scope, room, uploadName, uploadType);
        removeSealedCopy(sealedFile->path);
        if (!key) {
            uploadFailed(cloud, notice);
            co_return std::nullopt;
        }
        cloud::Attach opened = travellingRecord(file, *key, size, false);
        opened.secret = sealedFile->key;
        co_await services.keepCopy(file.path, opened);
        const std::optional<cloud::Attach> record = travellingRecord(file, *key, size, true);
        const std::optional<QString> noRef;
        if (cloud)
            sent = co_await cloud->chatSend(room, *envelope, noRef, record);
    } else {
        const QString contentType = contentTypeForName(info.fileName());
        std::optional<QString> key;
        if (cloud)
            key = co_await cloud->uploadFile(file.path, scope, room, file.name, contentType);
        if (!key) {
            uploadFailed(cloud, notice);
            co_return std::nullopt;
        }
        const cloud::Attach attach = travellingRecord(file, *key, size, false);
        co_await services.keepCopy(file.path, attach);
        const std::optional<cloud::Attach> record = attach;
        const std::optional<QString> ref = plainRef(target);
        const QString noText;
        if (cloud)
            sent = co_await cloud->chatSend(room, noText, ref, record);
    }
    if (!sent)
        co_return std::nullopt;
    co_return services.decryptMessage(*sent, room, target.me);
}

QCoro::Task<std::optional<cloud::ChatMessage>> sendChatAttachment(ChatAttachmentFile file, ChatAttachmentTarget target,
                                                                  QPointer<DunmarCloud> cloud, ChatNotice notice)
{
    ChatAttachmentServices services = ChatAttachmentServices::core();
    co_return co_await sendChatAttachment(std::move(file), std::move(target), cloud, std::move(notice),
                                          std::move(services));
}

} // namespace dunmar::chatmedia
