#include "chat/ChatHomeModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "messenger/ChatRoomMap.h"
#include "platform/Timer.h"

// The chat list's action row: the new group button with its cover, and the
// invitation link handed to the share sheet.
namespace dunmar {

bool ChatHomeModel::showsNewGroup() const
{
    if (m_filter != ChatFilter::All && m_filter != ChatFilter::Groups)
        return false;
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        if (it.key() != m_me)
            return true;
    return false;
}

void ChatHomeModel::openNewGroup()
{
    if (m_newGroup)
        return;
    m_newGroup = true;
    Q_EMIT newGroupChanged();
}

void ChatHomeModel::closeNewGroup()
{
    if (!m_newGroup)
        return;
    m_newGroup = false;
    Q_EMIT newGroupChanged();
}

void ChatHomeModel::groupCreated(const cloud::ChatRoom &room)
{
    closeNewGroup();
    insertSecond(room);
    Timer::singleShot(groupOpenDelayMs, this, [this, room] { setOpen(room); });
}

void ChatHomeModel::groupCreatedFromView(const QVariantMap &room)
{
    groupCreated(chatRoomFromMap(room));
}

QString ChatHomeModel::inviteTitle() const
{
    if (m_inviteUrl)
        return uiText("Отправить");
    return m_inviting ? uiText("Готовлю ссылку…") : uiText("Пригласить");
}

QString ChatHomeModel::inviteMessage()
{
    return uiText("Давай переписываться в Дунмаре");
}

std::optional<QUrl> ChatHomeModel::inviteLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty()
        || (url.port() != -1 && url.port() != 443) || !DunmarCloud::webHosts().contains(url.host()))
        return std::nullopt;
    return url;
}

void ChatHomeModel::startInvite()
{
    m_inviting = true;
    Q_EMIT inviteChanged();
    [](QPointer<ChatHomeModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->createInvite();
    }(this);
}

QCoro::Task<> ChatHomeModel::createInvite()
{
    QPointer<ChatHomeModel> self(this);
    QPointer<DunmarCloud> cloud(m_cloud);
    std::optional<QString> text;
    if (cloud)
        text = co_await cloud->chatInvite();
    if (!self)
        co_return;
    const std::optional<QUrl> link = text ? inviteLink(*text) : std::nullopt;
    if (link) {
        m_inviteUrl = link;
    } else if (!m_inviteUrl) {
        // A link made meanwhile by another tap stays; otherwise the notice.
        const QString error = cloud ? cloud->lastErrorText() : QString();
        if (m_nav)
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                              error.isEmpty() || (text && !link) ? uiText("Нет связи с облаком") : error);
    }
    m_inviting = false;
    Q_EMIT inviteChanged();
}

} // namespace dunmar
