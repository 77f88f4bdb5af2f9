#include "chat/ChatRoomModel.h"

#include "kit/UiText.h"

#include <QPointer>

namespace dunmar {

void ChatRoomModel::queueVoiceTake(const chatmedia::VoiceTake &take)
{
    chatmedia::PendingSend entry;
    entry.id = QUuid::createUuid();
    entry.path = take.path;
    entry.kind = QStringLiteral("voice");
    entry.name = uiText("Голосовое.m4a");
    entry.duration = take.duration;
    entry.reply = m_replyTo;
    entry.segments = take.segments;
    if (!entry.segments.contains(take.path))
        entry.segments.prepend(take.path);
    if (take.prepare)
        m_pendingPrepare.insert(entry.id, take.prepare);
    m_pending->append(entry);
    setReply(std::nullopt, false);
    QCoro::connect(sendPending(entry), this, [] {});
}

QCoro::Task<std::optional<QString>> ChatRoomModel::preparePending(QUuid id)
{
    QPointer<ChatRoomModel> self(this);
    const PrepareStep step = m_pendingPrepare.value(id);
    const auto joined = co_await step();
    if (!self || !joined)
        co_return joined;
    // Joined once: a later retry sends this file.
    m_pendingPrepare.remove(id);
    m_pending->update(id, [&joined](chatmedia::PendingSend &e) { e.path = *joined; });
    co_return joined;
}

} // namespace dunmar
