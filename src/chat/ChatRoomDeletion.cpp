#include "chat/ChatRoomModel.h"

#include "chat/ChatDustBoard.h"
#include "chat/ChatRoomRules.h"
#include "chatmedia/ChatMediaFiles.h"
#include "cloud/DunmarCloud.h"
#include "kit/Haptics.h"
#include "kit/UiText.h"
#include "kit/ViewEnvironment.h"
#include "messenger/ChatHiddenMessages.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <cmath>

namespace dunmar {

using cloud::ChatMessage;

namespace {
const QString deletedRef = QStringLiteral("deleted");

qint64 milliseconds(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}

QString choiceName(ChatRoomModel::DeleteAction::Choice choice)
{
    switch (choice) {
    case ChatRoomModel::DeleteAction::Choice::Everyone:
        return QStringLiteral("everyone");
    case ChatRoomModel::DeleteAction::Choice::Me:
        return QStringLiteral("me");
    case ChatRoomModel::DeleteAction::Choice::Cancel:
        break;
    }
    return QStringLiteral("cancel");
}
} // namespace

void ChatRoomModel::loadHidden()
{
    if (m_room.id.isEmpty())
        return;
    QSet<QString> hidden = hiddenChatMessageIDs(m_room.id);
    if (hidden == m_hidden)
        return;
    m_hidden = std::move(hidden);
    rebuildRows();
}

// The dialog

void ChatRoomModel::startDeleting(const QString &id)
{
    for (const ChatMessage &m : m_messages)
        if (m.id == id) {
            setDeleting(m);
            return;
        }
}

void ChatRoomModel::setDeleting(std::optional<ChatMessage> message)
{
    if (!message && !m_deleting)
        return;
    m_deleting = std::move(message);
    // Built once as the dialog comes up: the window is measured to now.
    m_deleteActions = m_deleting ? deleteActions(*m_deleting) : QList<DeleteAction>();
    m_deleteText = m_deleting ? deleteDialogMessage(*m_deleting) : QString();
    Q_EMIT deletingChanged();
}

void ChatRoomModel::setDeleteDialogShown(bool shown)
{
    if (!shown)
        setDeleting(std::nullopt);
}

bool ChatRoomModel::canDeleteForEveryone(const ChatMessage &message) const
{
    return message.sender == m_me && message.ref != deletedRef && message.at.isValid()
        && message.at.secsTo(Clock::instance().now()) < deleteForEveryoneSecs;
}

QList<ChatRoomModel::DeleteAction> ChatRoomModel::deleteActions(const ChatMessage &message) const
{
    QList<DeleteAction> out;
    if (canDeleteForEveryone(message))
        out.append({DeleteAction::Choice::Everyone, uiText("Удалить у всех"), true});
    out.append({DeleteAction::Choice::Me, uiText("Удалить у меня"), true});
    out.append({DeleteAction::Choice::Cancel, uiText("Отмена"), false});
    return out;
}

QString ChatRoomModel::deleteDialogMessage(const ChatMessage &message) const
{
    return canDeleteForEveryone(message)
               ? uiText("«Удалить у всех» — сообщение исчезнет и у собеседников, на его месте останется пометка.")
               : uiText("Сообщение пропадёт только на этом устройстве.");
}

QVariantList ChatRoomModel::deleteButtons() const
{
    QVariantList out;
    for (const DeleteAction &a : m_deleteActions)
        out.append(QVariantMap{{QStringLiteral("choice"), choiceName(a.choice)},
                               {QStringLiteral("title"), a.title},
                               {QStringLiteral("destructive"), a.destructive}});
    return out;
}

void ChatRoomModel::chooseDelete(const QString &choice)
{
    const std::optional<ChatMessage> message = m_deleting;
    const QList<DeleteAction> offered = m_deleteActions;
    setDeleteDialogShown(false);
    if (!message)
        return;
    for (const DeleteAction &a : offered) {
        if (choiceName(a.choice) != choice)
            continue;
        if (a.choice == DeleteAction::Choice::Everyone)
            deleteForEveryoneAction(*message);
        else if (a.choice == DeleteAction::Choice::Me)
            deleteForMeAction(*message);
        return;
    }
}

void ChatRoomModel::deleteForEveryoneAction(const ChatMessage &message)
{
    QCoro::connect(deleteForEveryone(message), this, [] {});
}

void ChatRoomModel::deleteForMeAction(const ChatMessage &message)
{
    const QString id = message.id;
    hideChatMessage(id, m_room.id);
    QPointer<ChatRoomModel> self(this);
    vanishMessage(id, 0.35, [self, id] {
        if (!self)
            return;
        self->m_hidden.insert(id);
        self->rebuildRows();
    });
}

// Deleting for everyone: nothing changes before the back end answers.
QCoro::Task<> ChatRoomModel::deleteForEveryone(ChatMessage message)
{
    QPointer<ChatRoomModel> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    const bool done = cloud ? co_await cloud->chatDelete(m_room.id, message.id) : false;
    if (!self)
        co_return;
    if (!done) {
        const QString error = cloud ? cloud->lastErrorText() : QString();
        notice("exclamationmark.triangle", error.isEmpty() ? uiText("Не удалилось — проверьте интернет") : error);
        co_return;
    }
    deleteMessage(message.id, 0.15);
    Haptics::shared()->mediumImpact();
}

void ChatRoomModel::deleteMessage(const QString &id, double delay)
{
    m_gone.insert(id);
    QPointer<ChatRoomModel> self(this);
    vanishMessage(id, delay, [self, id] {
        if (!self)
            return;
        // The bubble leaves its mark in its place.
        QList<ChatMessage> list = self->m_messages;
        for (ChatMessage &m : list)
            if (m.id == id)
                m = chatroom::deletionMarker(m);
        self->setMessages(std::move(list));
    });
}

void ChatRoomModel::vanishMessage(const QString &id, double delay, std::function<void()> completion)
{
    if (m_dust->busy(id))
        return;
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [&](const ChatMessage &m) { return m.id == id; });
    // Not listed, or already the mark of a deletion: nothing to crumble.
    if (found == m_messages.end() || found->ref == deletedRef) {
        completion();
        return;
    }
    // A deleted message's attachment leaves no copies behind.
    if (found->attach) {
        stopPlaybackOf(found->attach->key);
        chatmedia::removeCachedAttachmentFiles({*found->attach});
    }
    if (m_replyTo && m_replyTo->id == id)
        closeReplyBar();
    if (m_menu.value(QStringLiteral("id")).toString() == id)
        closeMenu();
    if (ViewEnvironment::shared()->reduceMotion()) {
        leaveNow(false, completion);
        return;
    }
    QPointer<ChatRoomModel> self(this);
    m_dust->takePicture(id, [self, id, delay, completion = std::move(completion)](QImage picture) {
        if (!self)
            return;
        ChatDustGrid grid = renderChatDustSnapshot(picture);
        if (grid.cols < 1) {
            self->leaveNow(false, completion);
            return;
        }
        const qint64 start = Clock::instance().monotonicMs() + milliseconds(delay);
        self->m_dust->insert(id, ChatDustSnap{std::move(picture), start, std::move(grid)});
        Timer::singleShot(milliseconds(delay + vanishSeconds), self, [self, id, completion] {
            if (!self)
                return completion();
            self->leaveNow(true, completion);
            self->m_dust->remove(id);
        });
    });
}

Motion ChatRoomModel::leaveMotionFor(bool afterDust)
{
    return afterDust ? Motion::spring(0.55, 0.825) : Motion::easeOut(0.35);
}

void ChatRoomModel::leaveNow(bool afterDust, const std::function<void()> &completion)
{
    const Motion motion = leaveMotionFor(afterDust);
    if (!(motion == m_leaveMotion)) {
        m_leaveMotion = motion;
        Q_EMIT leaveMotionChanged();
    }
    completion();
}

} // namespace dunmar
