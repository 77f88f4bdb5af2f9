#include "chat/ChatHomeModel.h"

#include "kit/CallStarter.h"

#include "cloud/DunmarCloud.h"
#include "kit/KeyedListModel.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "kit/UnseenMissedCalls.h"
#include "kit/ViewRegistry.h"
#include "messenger/BlockList.h"
#include "messenger/ChatCache.h"
#include "messenger/ChatRoomMap.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "messenger/ContactTitles.h"
#include "messenger/Realtime.h"
#include "mascot/MascotLook.h"
#include "people/ProfileCache.h"
#include "platform/SettingsSuite.h"

#include <QJsonObject>

namespace dunmar {

ChatHomeModel::ChatHomeModel(QObject *parent) : QObject(parent), m_rows(new KeyedListModel(this))
{
    // A list made again in the same run shows the last fetched rooms at once.
    if (const auto &snapshot = chatRoomsSnapshot()) {
        m_fetched = snapshot->rooms;
        m_names = snapshot->names;
        m_me = snapshot->me;
        nameRooms();
        m_loading = false;
    }
    // A nameless contact's card brings their nickname.
    connect(ProfileCache::shared(), &ProfileCache::cardsChanged, this, [this] {
        const auto before = m_rooms;
        nameRooms();
        if (m_rooms == before)
            return;
        forgetRows();
        updateRows();
        Q_EMIT changed();
    });
    connect(BlockList::shared(), &BlockList::peopleChanged, this, [this] {
        updateRows();
        Q_EMIT changed();
    });
    // The calls chip's dot, and the chip itself while the calls area offers its page.
    connect(UnseenMissedCalls::shared(), &UnseenMissedCalls::countChanged, this, &ChatHomeModel::changed);
    connect(ViewRegistry::shared(), &ViewRegistry::changed, this, [this] {
        if ((m_filter == ChatFilter::Calls && !callsOffered()) || (m_filter == ChatFilter::Support && !supportOffered())) {
            m_filter = ChatFilter::All;
            updateRows();
        }
        Q_EMIT changed();
    });
    setSettings(nullptr);
}

ChatHomeModel::~ChatHomeModel()
{
    if (m_shown)
        Realtime::shared()->setListener(listenerName, {});
}

DunmarCloud *ChatHomeModel::cloud() const
{
    return m_cloud;
}

void ChatHomeModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    if (m_cloud)
        disconnect(m_cloud, &DunmarCloud::accountStateChanged, this, &ChatHomeModel::changed);
    m_cloud = cloud;
    if (m_cloud)
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &ChatHomeModel::changed);
    Q_EMIT changed();
}

Navigation *ChatHomeModel::nav() const
{
    return m_nav;
}

void ChatHomeModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    for (const auto &c : std::as_const(m_navWatch))
        disconnect(c);
    m_navWatch.clear();
    m_nav = nav;
    // A request to open a room while the list is already up: the next load serves it.
    if (m_nav)
        m_navWatch << connect(m_nav, &Navigation::chatOpenChanged, this, [this] {
            if (m_shown && !m_nav->chatRoomToOpen.isEmpty())
                reload();
        }) << connect(m_nav, &Navigation::chatWithChanged, this, [this] {
            if (m_shown && !m_nav->chatWith().isEmpty())
                reload();
        }) << connect(m_nav, &Navigation::supportWaitingChanged, this, &ChatHomeModel::changed)
                   << connect(m_nav, &Navigation::supportUnreadChanged, this, &ChatHomeModel::changed);
    Q_EMIT changed();
}

void ChatHomeModel::setSettings(SettingsSuite *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings ? settings : SettingsSuite::standard();
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == DunmarCloud::accountKey)
            m_rowCache.clear();
        else if (key.startsWith(QLatin1String("chatSeen-")))
            m_rowCache.remove(key.mid(int(qstrlen("chatSeen-"))));
        else
            return;
        updateRows();
    });
    updateRows();
}

SettingsSuite &ChatHomeModel::settings() const
{
    return *m_settings;
}

void ChatHomeModel::selectFilter(const QString &key)
{
    const auto filter = chatFilterFromKey(key);
    if (!filter || *filter == m_filter || (*filter == ChatFilter::Calls && !callsOffered())
        || (*filter == ChatFilter::Support && !supportOffered()))
        return;
    m_filter = *filter;
    updateRows();
    Q_EMIT changed();
}

QVariantList ChatHomeModel::filters() const
{
    QVariantList out;
    const bool offered = callsOffered();
    const bool missed = UnseenMissedCalls::shared()->count() >= 1;
    for (ChatFilter f : chatFilters) {
        if ((f == ChatFilter::Calls && !offered) || (f == ChatFilter::Support && !supportOffered()))
            continue;
        out << QVariantMap{{QStringLiteral("key"), chatFilterKey(f)},
                           {QStringLiteral("title"), chatFilterTitle(f)},
                           {QStringLiteral("on"), f == m_filter},
                           {QStringLiteral("dot"), f == ChatFilter::Calls && missed}};
    }
    return out;
}

bool ChatHomeModel::callsOffered()
{
    return ViewRegistry::shared()->has(callsViewName);
}

QUrl ChatHomeModel::callsView() const
{
    return callsOffered() ? ViewRegistry::shared()->url(callsViewName) : QUrl();
}

bool ChatHomeModel::showsCalls() const
{
    return m_filter == ChatFilter::Calls && !isChatSearch(m_query) && callsOffered();
}

bool ChatHomeModel::showsActions() const
{
    return !isChatSearch(m_query) && m_filter != ChatFilter::Calls && m_filter != ChatFilter::Support;
}

void ChatHomeModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    updateRows();
    Q_EMIT changed();
}

bool ChatHomeModel::showsNoMatch() const
{
    return isChatSearch(m_query) && m_rows->count() == 0;
}

bool ChatHomeModel::showsMissing() const
{
    return m_missing && !isChatSearch(m_query);
}

bool ChatHomeModel::showsEmpty() const
{
    return !showsMissing() && m_rooms.isEmpty() && !m_loading && m_filter != ChatFilter::Calls;
}

QString ChatHomeModel::missingTitle() const
{
    return m_missing ? uiText("С %1 ещё нет переписки").arg(*m_missing) : QString();
}

QVariantMap ChatHomeModel::openRoom() const
{
    return m_open ? chatRoomToMap(*m_open) : QVariantMap();
}

bool ChatHomeModel::mascotShown() const
{
    return mascot::isShown();
}

QString ChatHomeModel::emptyTitle()
{
    return uiText("Пока тихо");
}

QString ChatHomeModel::emptyText()
{
    return uiText("Переписка появится с каждым, кто принял ваше поручение в Дунмаре. Или пригласите человека ссылкой.");
}

QString ChatHomeModel::noMatchText()
{
    return uiText("Ничего не нашлось");
}

QString ChatHomeModel::missingText()
{
    return uiText("Отправьте приглашение — когда откроет его в Дунмаре, сможете писать друг другу здесь.");
}

QVariantMap ChatHomeModel::namesMap() const
{
    QVariantMap out;
    for (auto it = m_names.begin(); it != m_names.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QList<cloud::ChatRoom> ChatHomeModel::visible() const
{
    const BlockList *blocks = BlockList::shared();
    const ChatQuery query = chatQueryOf(m_query);
    auto *self = const_cast<ChatHomeModel *>(this);
    return visibleRooms(m_rooms, m_filter, m_query, m_names,
                        [blocks](const QString &account) { return blocks->isBlocked(account); },
                        [&](const cloud::ChatRoom &room) {
                            auto it = self->m_searchNames.find(room.id);
                            if (it == self->m_searchNames.end())
                                it = self->m_searchNames.insert(room.id, chatSearchNamesOf(room, m_names));
                            return chatNamesMatchQuery(query, *it);
                        });
}

void ChatHomeModel::forgetRows()
{
    m_rowCache.clear();
    m_searchNames.clear();
}

const QVariantMap &ChatHomeModel::rowOf(const cloud::ChatRoom &room)
{
    auto it = m_rowCache.find(room.id);
    if (it != m_rowCache.end())
        return *it;
    const bool direct = room.kind == QLatin1String("direct");
    return *m_rowCache.insert(
        room.id, QVariantMap{{QStringLiteral("id"), room.id},
                             {QStringLiteral("title"), roomTitleLine(room)},
                             {QStringLiteral("preview"), roomPreviewLine(room, m_me)},
                             {QStringLiteral("time"), room.lastAt ? shortChatTime(*room.lastAt) : QString()},
                             {QStringLiteral("unread"), hasUnread(room, settings())},
                             {QStringLiteral("kind"), room.kind},
                             {QStringLiteral("calls"), roomShowsCallButtons(room)},
                             {QStringLiteral("account"), direct ? room.account.value_or(QString()) : QString()},
                             {QStringLiteral("name"), room.title}});
}

void ChatHomeModel::updateRows()
{
    if (!m_settings)
        return;
    const QList<cloud::ChatRoom> shown = visible();
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(shown.size());
    keys.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QVariantMap row = rowOf(shown[i]);
        row.insert(QStringLiteral("isLast"), i == shown.size() - 1);
        rows << std::move(row);
        keys << shown[i].id;
    }
    m_rows->setUniqueRows(rows, keys);
}

void ChatHomeModel::appeared()
{
    if (!m_shown) {
        m_shown = true;
        QPointer<ChatHomeModel> self(this);
        Realtime::shared()->setListener(listenerName, [self](const QJsonObject &frame) {
            if (self)
                self->handleRealtimeEvent(frame);
        });
    }
    reload();
}

void ChatHomeModel::disappeared()
{
    if (!m_shown)
        return;
    m_shown = false;
    Realtime::shared()->setListener(listenerName, {});
}

void ChatHomeModel::handleRealtimeEvent(const QJsonObject &frame)
{
    const QJsonValue type = frame.value(QLatin1String("type"));
    if (type.isString() && type.toString() == QLatin1String("chatDelete"))
        reload();
}

void ChatHomeModel::reload()
{
    [](QPointer<ChatHomeModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->loadRooms();
    }(this);
}

void ChatHomeModel::openRoomById(const QString &id)
{
    for (const cloud::ChatRoom &room : std::as_const(m_rooms))
        if (room.id == id) {
            setOpen(room);
            return;
        }
    if (m_nav)
        m_nav->chatRoomToOpen = id;
    reload();
}

void ChatHomeModel::callRoom(const QString &id, bool video)
{
    for (const cloud::ChatRoom &room : std::as_const(m_rooms))
        if (room.id == id && roomShowsCallButtons(room)) {
            CallStarter::shared()->start(room.id, room.title, video, 2);
            return;
        }
}

void ChatHomeModel::closeRoom()
{
    if (!m_open)
        return;
    setOpen(std::nullopt);
    reload();
}

void ChatHomeModel::setOpen(std::optional<cloud::ChatRoom> room)
{
    if (room == m_open)
        return;
    m_open = std::move(room);
    Q_EMIT openChanged();
}

void ChatHomeModel::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    Q_EMIT changed();
}

void ChatHomeModel::nameRooms()
{
    QStringList nameless;
    m_rooms = withContactTitles(m_fetched, m_names, [&](const QString &account) {
        nameless << account;
        const auto card = ProfileCache::shared()->card(account);
        return card ? card->nick : QString();
    });
    if (!nameless.isEmpty())
        ProfileCache::shared()->request(nameless);
}

void ChatHomeModel::apply(const cloud::ChatRoomList &list)
{
    m_fetched = list.rooms;
    m_names = list.names;
    m_me = list.me;
    nameRooms();
    forgetRows();
    updateRows();
    Q_EMIT changed();
}

QCoro::Task<> ChatHomeModel::loadRooms()
{
    QPointer<ChatHomeModel> self(this);
    if (!chatRoomsSnapshot() && m_rooms.isEmpty()) {
        const auto cached = co_await ChatCache::shared()->loadCachedRooms();
        if (!self)
            co_return;
        if (cached && m_rooms.isEmpty()) {
            apply(*cached);
            setLoading(false);
        }
    }
    BlockList::shared()->refreshFromView(false);
    if (!m_cloud) {
        setLoading(false);
        Q_EMIT loaded();
        co_return;
    }
    auto fetched = co_await m_cloud->chatRooms();
    if (!self)
        co_return;
    if (!fetched) {
        setLoading(false);
        Q_EMIT loaded();
        co_return;
    }
    fetched->rooms = sortedRooms(std::move(fetched->rooms));
    apply(*fetched);
    ChatRoomsSnapshot::shared()->set(*fetched);
    ChatCache::shared()->saveCachedRooms(*fetched);
    QStringList first;
    for (qsizetype i = 0; i < m_rooms.size() && i < preloadedRooms; ++i)
        first << m_rooms[i].id;
    ChatCache::shared()->preloadCachedMessages(first);
    co_await serveRequests();
    if (!self)
        co_return;
    setLoading(false);
    Q_EMIT loaded();
}

QCoro::Task<> ChatHomeModel::serveRequests()
{
    if (!m_nav)
        co_return;
    // By name: a direct room titled so, letter case aside.
    const QString name = m_nav->chatWith();
    if (!name.isEmpty()) {
        m_nav->setChatWith({});
        const QString wanted = name.toLower();
        auto it = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const cloud::ChatRoom &room) {
            return room.kind == QLatin1String("direct") && room.title.toLower() == wanted;
        });
        if (it != m_rooms.end())
            setOpen(*it);
        else
            setMissing(name);
    }
    // By person: the direct room with the account, else one the back end makes for the nickname.
    if (const auto target = m_nav->takeChatTarget ? m_nav->takeChatTarget() : std::nullopt) {
        const QString account = target->value(QStringLiteral("account")).toString();
        const QString nick = target->value(QStringLiteral("nick")).toString();
        auto it = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const cloud::ChatRoom &room) {
            return room.kind == QLatin1String("direct") && room.account == account;
        });
        if (it != m_rooms.end()) {
            setOpen(*it);
        } else if (!nick.isEmpty() && m_cloud) {
            QPointer<ChatHomeModel> self(this);
            const auto made = co_await m_cloud->nickChat(nick);
            if (!self)
                co_return;
            if (made.first) {
                insertSecond(*made.first);
                setOpen(*made.first);
            } else {
                setMissing(target->value(QStringLiteral("name")).toString());
            }
        } else {
            setMissing(target->value(QStringLiteral("name")).toString());
        }
    }
    if (!m_nav)
        co_return;
    // By id: served only by a load that finds the room; until then it waits.
    const QString id = m_nav->chatRoomToOpen;
    if (!id.isEmpty())
        for (const cloud::ChatRoom &room : std::as_const(m_rooms))
            if (room.id == id) {
                m_nav->chatRoomToOpen.clear();
                setOpen(room);
                break;
            }
}

void ChatHomeModel::insertSecond(const cloud::ChatRoom &room)
{
    m_rooms.insert(m_rooms.isEmpty() ? 0 : 1, room);
    updateRows();
    Q_EMIT changed();
}

void ChatHomeModel::setMissing(const QString &name)
{
    m_missing = name;
    Q_EMIT changed();
}

} // namespace dunmar
