#include "chat/ChatForwardSheetModel.h"

#include "chat/ChatForward.h"
#include "cloud/DunmarCloud.h"
#include "kit/Haptics.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "messenger/ChatKeyDirectory.h"

#include <QDateTime>

#include <algorithm>

namespace dunmar {

ChatForwardSheetModel::ChatForwardSheetModel(Source source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_rows(new KeyedListModel({QStringLiteral("title"), QStringLiteral("glyph"), QStringLiteral("account")}, this))
{
}

QString ChatForwardSheetModel::preview() const
{
    return chatMessagePreviewText(m_source.message);
}

QString ChatForwardSheetModel::displayTitle(const cloud::ChatRoom &room)
{
    return room.kind == QLatin1String("team") ? uiText("Общий · ") + room.title : room.title;
}

void ChatForwardSheetModel::setRooms(const QList<cloud::ChatRoom> &rooms, const QMap<QString, QString> &names)
{
    QList<cloud::ChatRoom> sorted = rooms;
    // Never active counts as the most distant past; equal times keep the server's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const cloud::ChatRoom &a, const cloud::ChatRoom &b) {
        const qint64 ta = a.lastAt ? a.lastAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 tb = b.lastAt ? b.lastAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return ta > tb;
    });
    m_rooms.clear();
    m_rooms.reserve(size_t(sorted.size()));
    for (const cloud::ChatRoom &room : sorted) {
        const bool direct = room.kind == QLatin1String("direct");
        QVariantMap row{{QStringLiteral("id"), room.id},
                        {QStringLiteral("title"), displayTitle(room)},
                        {QStringLiteral("glyph"), room.kind == QLatin1String("team") ? QStringLiteral("person.3.fill")
                                                                                       : QStringLiteral("person.2.fill")},
                        {QStringLiteral("account"), direct ? room.account.value_or(QString()) : QString()}};
        m_rooms.push_back({room, chatSearchNamesOf(room, names), std::move(row)});
    }
    refilter();
}

void ChatForwardSheetModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    refilter();
}

void ChatForwardSheetModel::refilter()
{
    const ChatQuery query = chatQueryOf(m_query);
    QList<QVariantMap> rows;
    QStringList keys;
    for (const Entry &e : m_rooms) {
        if (!chatNamesMatchQuery(query, e.names))
            continue;
        rows.append(e.row);
        keys.append(e.room.id);
    }
    m_rows->setUniqueRows(rows, keys);
    Q_EMIT listChanged();
}

QString ChatForwardSheetModel::caption() const
{
    if (m_query.isEmpty())
        return uiText("Недавние");
    return uiText("Найдено · ") + QString::number(m_rows->count());
}

void ChatForwardSheetModel::loadRooms()
{
    QPointer<ChatForwardSheetModel> self(this);
    QPointer<DunmarCloud> cloud = m_source.cloud;
    if (!cloud)
        return;
    auto load = [](QPointer<ChatForwardSheetModel> self, QPointer<DunmarCloud> cloud) -> QCoro::Task<> {
        const auto list = co_await cloud->chatRooms();
        if (self && list && !list->rooms.isEmpty())
            self->setRooms(list->rooms, list->names);
    };
    QCoro::connect(load(self, cloud), this, [] {});
}

void ChatForwardSheetModel::setSendingTo(const QString &room)
{
    if (room == m_sendingTo)
        return;
    m_sendingTo = room;
    Q_EMIT sendingToChanged();
}

void ChatForwardSheetModel::forwardTo(const QString &roomId)
{
    if (!m_sendingTo.isEmpty())
        return;
    const auto entry = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const Entry &e) { return e.room.id == roomId; });
    if (entry == m_rooms.end())
        return;
    const cloud::ChatRoom room = entry->room;
    setSendingTo(room.id);
    ChatForward forward{m_source.message, m_source.from, m_source.sourceRoom, room,
                        chatRoomReaders(room, m_source.teamMembers, m_source.me), m_source.me};
    QPointer<Navigation> nav = m_source.nav;
    ChatNotice notice = [nav](const QString &icon, const QString &text) {
        if (nav)
            nav->showNotice(icon, text);
    };
    // The forward runs to its end even when the sheet has gone meanwhile.
    QPointer<ChatForwardSheetModel> self(this);
    auto run = [](ChatForward forward, ChatRoomServices services, QPointer<DunmarCloud> cloud, ChatNotice notice,
                  QPointer<Navigation> nav, QPointer<ChatForwardSheetModel> self) -> QCoro::Task<> {
        const cloud::ChatRoom room = forward.room;
        const auto copy = co_await forwardChatMessage(std::move(forward), std::move(services), cloud, notice);
        if (self)
            self->setSendingTo(QString());
        if (!copy)
            co_return;
        Haptics::shared()->lightImpact();
        if (nav)
            nav->showNotice(QStringLiteral("arrowshape.turn.up.right"),
                            uiText("Переслано в «") + displayTitle(room) + QStringLiteral("»"));
        if (self)
            Q_EMIT self->sent(room.id, *copy);
    };
    QCoro::connect(run(std::move(forward), m_source.services, m_source.cloud, notice, nav, self), this, [] {});
}

} // namespace dunmar
