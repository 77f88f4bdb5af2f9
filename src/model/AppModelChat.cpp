#include "model/AppModel.h"

#include "chat/ChatListRules.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "kit/UiText.h"
#include "messenger/ChatCache.h"
#include "messenger/ChatKeyDirectory.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "messenger/ContactTitles.h"
#include "messenger/Realtime.h"
#include "people/ProfileCache.h"
#include "platform/SettingsSuite.h"

#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace dunmar {

void AppModel::wireChat()
{
    ChatCache::shared()->setCloud(m_cloud);
    // A frame's sender gets its profile card fetched.
    Realtime::shared()->setSenderSeen([](const QString &account) { ProfileCache::shared()->request({account}); });
    // A nameless contact's nickname, wherever rooms are named.
    setContactNicks([](const QString &account) {
        const auto card = ProfileCache::shared()->card(account);
        return card ? card->nick : QString();
    });
    m_nav->teamChatRefresh = [this] { refreshTeamChat(); };
    // A message in any room counts at once, whatever is on screen.
    Realtime::shared()->setListener(QStringLiteral("chat-unread"), [self = QPointer<AppModel>(this)](const QJsonObject &frame) {
        const QJsonValue type = frame.value(QLatin1String("type"));
        if (self && type.isString() && type.toString() == QLatin1String("chat"))
            self->refreshTeamChat();
    });
    // Frames sent while the channel was down never come: each opening counts anew.
    connect(Realtime::shared(), &Realtime::opened, this, &AppModel::refreshTeamChat);
    m_nav->takeChatTarget = [this]() -> std::optional<QVariantMap> {
        const auto target = takeChatTarget();
        if (!target)
            return std::nullopt;
        QVariantMap out{{QStringLiteral("account"), target->account}, {QStringLiteral("name"), target->name}};
        if (target->nick)
            out.insert(QStringLiteral("nick"), *target->nick);
        return out;
    };
    // Every fetched room list counts anew; a seen mark written by the room
    // screen lowers the count at once.
    connect(ChatRoomsSnapshot::shared(), &ChatRoomsSnapshot::changed, this, [this] {
        if (const auto &snapshot = chatRoomsSnapshot())
            notifyTeamChat(snapshot->rooms);
    });
    connect(standardSuite(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (!key.startsWith(QLatin1String("chatSeen-")))
            return;
        if (const auto &snapshot = chatRoomsSnapshot())
            setChatUnread(unreadRoomCount(snapshot->rooms, *standardSuite()));
    });
}

QCoro::Task<> AppModel::fetchStartRooms()
{
    QPointer<AppModel> self(this);
    auto list = co_await m_cloud->chatRooms();
    if (!self || !list)
        co_return;
    list->rooms = sortedRooms(std::move(list->rooms));
    ChatRoomsSnapshot::shared()->set(std::move(*list));
}

QCoro::Task<> AppModel::publishChatKey()
{
    QPointer<AppModel> self(this);
    DataVault *vault = DataVault::shared();
    if (!m_chatKeyWatch) {
        m_chatKeyWatch = true;
        connect(vault, &DataVault::keyChanged, this, [this] { QCoro::connect(publishChatKey(), this, [] {}); });
    }
    const auto account = m_cloud->account();
    if (!account)
        co_return;
    co_await vault->loadKey(*account);
    if (!self || !vault->hasKey())
        co_return;
    co_await ChatKeyDirectory::shared()->publishOwnKey(m_cloud);
}

void AppModel::refreshTeamChat()
{
    if (!m_cloud->isConfigured() || !m_cloud->account())
        return;
    // A burst of frames asks once more after the fetch under way, not once each.
    if (m_chatRoomsFetching) {
        m_chatRoomsAgain = true;
        return;
    }
    m_chatRoomsFetching = true;
    // The list becomes the shared snapshot, as the chat list's own loads do:
    // its change counts, and later seen marks count against it.
    [](QPointer<AppModel> self) -> QCoro::Task<> {
        auto list = co_await self->m_cloud->chatRooms();
        if (!self)
            co_return;
        self->m_chatRoomsFetching = false;
        if (list) {
            list->rooms = sortedRooms(std::move(list->rooms));
            ChatRoomsSnapshot::shared()->set(std::move(*list));
        }
        if (std::exchange(self->m_chatRoomsAgain, false))
            self->refreshTeamChat();
    }(this);
}

void AppModel::notifyTeamChat(const QList<cloud::ChatRoom> &rooms)
{
    const int count = unreadRoomCount(rooms, *standardSuite());
    if (chatUnread() < count && !chatShown()) {
        // The team's wording only while every unread room is the team's.
        const bool team = std::all_of(rooms.begin(), rooms.end(), [this](const cloud::ChatRoom &room) {
            return room.kind == QLatin1String("team") || !hasUnread(room, *standardSuite());
        });
        showNotice(QStringLiteral("bubble.left.and.bubble.right.fill"),
                   team ? uiText("Новое в чате команды") : uiText("Новое сообщение"));
    }
    setChatUnread(count);
}

bool AppModel::chatShown() const
{
    if (chatOpen())
        return true;
    if (screen().kind != AppScreen::Kind::App)
        return false;
    return desk().kind == AppDesk::Kind::Messages
        || (desk().kind == AppDesk::Kind::Tab && tab() == AppTab::Value::Messages);
}

} // namespace dunmar
