#include "chat/ChatRoomModel.h"

#include "kit/Haptics.h"
#include "kit/UiText.h"
#include "platform/Timer.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace dunmar {

using chatmedia::PendingSend;
using chatmedia::PickedKind;

QVariantList ChatRoomModel::attachItems() const
{
    return {
        QVariantMap{{QStringLiteral("action"), QStringLiteral("photo")},
                    {QStringLiteral("title"), uiText("Фото или видео")},
                    {QStringLiteral("icon"), QStringLiteral("photo.on.rectangle")}},
        QVariantMap{{QStringLiteral("action"), QStringLiteral("file")},
                    {QStringLiteral("title"), uiText("Файл")},
                    {QStringLiteral("icon"), QStringLiteral("doc")}},
    };
}

QStringList ChatRoomModel::photoFilters() const
{
    static const QStringList filters = chatmedia::photoPickerFilters();
    return filters;
}

QUrl ChatRoomModel::pickFolder() const
{
    return QUrl::fromLocalFile(QDir::homePath());
}

KeyedListModel *ChatRoomModel::pendingRows() const
{
    return m_pending;
}

void ChatRoomModel::setPhotoPicker(bool shown)
{
    if (m_photoPicker == shown)
        return;
    m_photoPicker = shown;
    Q_EMIT attachChanged();
}

void ChatRoomModel::setImporting(bool shown)
{
    if (m_importing == shown)
        return;
    m_importing = shown;
    Q_EMIT attachChanged();
}

void ChatRoomModel::toggleAttachMenu()
{
    m_attachOpen = !m_attachOpen;
    Q_EMIT attachChanged();
}

void ChatRoomModel::closeAttachMenu()
{
    if (!m_attachOpen)
        return;
    m_attachOpen = false;
    Q_EMIT attachChanged();
}

void ChatRoomModel::runAttachAction(const QString &action)
{
    closeAttachMenu();
    // The picker comes once the menu has left the screen, unless Escape came first.
    const quint64 asked = ++m_attachAction;
    m_attachWaiting = true;
    Timer::singleShot(attachActionMs, this, [this, action, asked] {
        if (asked != m_attachAction)
            return;
        m_attachWaiting = false;
        if (action == QLatin1String("photo"))
            setPhotoPicker(true);
        else if (action == QLatin1String("file"))
            setImporting(true);
    });
}

void ChatRoomModel::pickedMedia(const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (!path.isEmpty())
        QCoro::connect(importPicked(chatmedia::pickedMediaKind(path), path), this, [] {});
}

void ChatRoomModel::pickedFile(const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (!path.isEmpty())
        QCoro::connect(importPicked(PickedKind::File, path), this, [] {});
}

QCoro::Task<> ChatRoomModel::importPicked(PickedKind kind, QString path)
{
    QPointer<ChatRoomModel> self(this);
    if (m_attachRoad.refusal)
        if (const auto refusal = m_attachRoad.refusal(path)) {
            notice("exclamationmark.triangle", *refusal);
            co_return;
        }
    PendingSend entry;
    entry.id = QUuid::createUuid();
    // (No QStringLiteral in a coroutine: g++ 12 cannot copy its array into the frame.)
    entry.kind = QString::fromLatin1(kind == PickedKind::Photo ? "photo" : "file");
    entry.name = chatmedia::importedName(kind, path);
    entry.reply = m_replyTo;
    entry.copying = 0.0;
    const bool isQuote = m_replyIsQuote;
    m_pending->append(entry);
    setReply(std::nullopt, false);

    const QUuid id = entry.id;
    // Named, not a temporary of the co_await: g++ 12 destroys those twice.
    std::function<void(double)> progress = [self, id](double fraction) {
        self->m_pending->update(id, [fraction](PendingSend &e) {
            if (e.copying)
                e.copying = fraction;
        });
    };
    const auto copy = co_await chatmedia::importOnWorker(kind, path, this, progress);
    if (!self)
        co_return;
    if (!copy) {
        // Nothing is queued; the reply waits for the next send again.
        m_pending->remove(id);
        if (entry.reply && !m_replyTo)
            setReply(entry.reply, isQuote);
        notice("exclamationmark.triangle", uiText("Не получилось прочитать файл «%1»").arg(QFileInfo(path).fileName()));
        co_return;
    }
    const bool queued = m_pending->update(id, [&copy](PendingSend &e) {
        e.path = copy->path;
        e.duration = copy->duration;
        e.width = copy->width;
        e.height = copy->height;
        e.copying.reset();
    });
    if (!queued) {
        cleanUpPending(chatmedia::pendingCleanupFiles(copy->path));
        co_return;
    }
    co_await sendPending(*m_pending->find(id));
}

QCoro::Task<> ChatRoomModel::sendPending(PendingSend entry)
{
    QPointer<ChatRoomModel> self(this);
    const QString room = m_room.id;
    const QStringList readers = this->readers();
    QPointer<DunmarCloud> cloud = m_cloud;
    const QString startPath = entry.path;
    auto markFailed = [&] {
        m_pending->update(entry.id, [](PendingSend &e) { e.failed = true; });
    };

    const QString id = entry.id.toString(QUuid::WithoutBraces);
    std::function<void()> again = [self, id] {
        if (self)
            self->retryPending(id);
    };
    if (m_pendingPrepare.contains(entry.id)) {
        const auto prepared = co_await preparePending(entry.id);
        if (!self)
            co_return;
        if (!prepared) {
            markFailed();
            co_return;
        }
        entry.path = *prepared;
    }
    std::optional<cloud::ChatMessage> sent;
    const bool byRoad = bool(m_attachRoad.send);
    if (!byRoad) {
        sent = co_await sendPendingFile(entry, again);
    } else {
        // A room that never carried a sealed message asks first, as for text.
        const bool asked = co_await askPlainFirst(room, readers, cloud, again);
        if (!self)
            co_return;
        if (asked) {
            markFailed();
            co_return;
        }
        ChatNotice notice = [self](const QString &icon, const QString &text) {
            if (self && self->m_nav)
                self->m_nav->showNotice(icon, text);
        };
        sent = co_await m_attachRoad.send(entry, room, readers, m_me, cloud, notice);
    }
    if (!self)
        co_return;
    if (!sent) {
        markFailed();
        co_return;
    }
    pendingSent(entry.id, *sent);
    QStringList files = chatmedia::pendingCleanupFiles(startPath);
    for (const QString &f : chatmedia::pendingCleanupFiles(entry.path))
        if (!files.contains(f))
            files.append(f);
    for (const QString &f : entry.segments)
        if (!files.contains(f))
            files.append(f);
    cleanUpPending(files);
    if (byRoad) {
        markSeen();
        Haptics::shared()->lightImpact();
    }
}

void ChatRoomModel::pendingSent(const QUuid &id, const cloud::ChatMessage &message)
{
    m_pending->remove(id);
    appendSentMessage(message);
}

void ChatRoomModel::retryPending(const QString &id)
{
    const QUuid key = QUuid::fromString(id);
    if (!m_pending->update(key, [](PendingSend &e) { e.failed = false; }))
        return;
    QCoro::connect(sendPending(*m_pending->find(key)), this, [] {});
}

void ChatRoomModel::deletePending(const QString &id)
{
    const QUuid key = QUuid::fromString(id);
    const PendingSend *entry = m_pending->find(key);
    if (!entry || entry->copying)
        return;
    QStringList files = chatmedia::pendingCleanupFiles(entry->path);
    for (const QString &f : entry->segments)
        if (!files.contains(f))
            files.append(f);
    cleanUpPending(files);
    m_pendingPrepare.remove(key);
    m_pending->remove(key);
}

void ChatRoomModel::cleanUpPending(const QStringList &paths)
{
    if (!m_attachRoad.removeTemporary)
        return;
    for (const QString &path : paths)
        m_attachRoad.removeTemporary(path);
}

} // namespace dunmar
