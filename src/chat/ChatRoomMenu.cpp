#include "chat/ChatRoomModel.h"

#include "kit/CallStarter.h"
#include "kit/UiText.h"
#include "messenger/BlockList.h"

#include <QCollator>

#include <algorithm>
#include <utility>

// The header's "Ещё" menu: reporting and blocking the peer of a direct room;
// the room's calls, the members and leaving in groups and team rooms.
namespace dunmar {

namespace {

QVariantMap item(const char *key, const QString &title, const char *icon, bool destructive,
                 const QString &section = {}, const QString &account = {})
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("title"), title},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("destructive"), destructive},
            {QStringLiteral("section"), section},
            {QStringLiteral("account"), account}};
}

} // namespace

void ChatRoomModel::linkBlocks()
{
    if (!m_blocksLinked) {
        m_blocksLinked = true;
        connect(this, &ChatRoomModel::roomChanged, this, &ChatRoomModel::roomMenuChanged);
    }
    disconnect(m_blocksLink);
    if (BlockList *list = blocks())
        m_blocksLink = connect(list, &BlockList::peopleChanged, this, &ChatRoomModel::roomMenuChanged);
}

void ChatRoomModel::setBlocks(BlockList *blocks)
{
    m_blocks = blocks;
    if (m_blockDialog)
        m_blockDialog->setList(this->blocks());
    linkBlocks();
    Q_EMIT roomMenuChanged();
}

BlockList *ChatRoomModel::blocks() const
{
    return m_blocks ? m_blocks.data() : BlockList::shared();
}

BlockDialogModel *ChatRoomModel::blockDialog() const
{
    if (!m_blockDialog) {
        auto *self = const_cast<ChatRoomModel *>(this);
        m_blockDialog = new BlockDialogModel(self);
        m_blockDialog->setList(blocks());
        m_blockDialog->setNav(m_nav);
        connect(m_blockDialog, &BlockDialogModel::done, self, [self](bool ok) {
            if (ok)
                Q_EMIT self->dismissRequested();
        });
    }
    return m_blockDialog;
}

QList<ChatRoomModel::Member> ChatRoomModel::otherMembers() const
{
    QStringList ids;
    if (m_room.kind == QLatin1String("group"))
        ids = m_room.members.value_or(QStringList());
    else if (m_room.kind == QLatin1String("team"))
        ids = m_names.keys();
    QList<Member> out;
    for (const QString &id : std::as_const(ids)) {
        if (id == m_me)
            continue;
        const QString name = m_names.value(id);
        out.append({id, name.isEmpty() ? uiText("участник") : name});
    }
    QCollator collator;
    std::stable_sort(out.begin(), out.end(),
                     [&collator](const Member &a, const Member &b) { return collator.compare(a.name, b.name) < 0; });
    return out;
}

int ChatRoomModel::callMemberCount() const
{
    return m_room.callMemberCount(m_names, m_cloud ? m_cloud->team() : std::nullopt);
}

QString ChatRoomModel::menuPeer() const
{
    return m_room.kind == QLatin1String("direct") ? m_room.account.value_or(QString()) : QString();
}

QVariantList ChatRoomModel::menuItems() const
{
    QVariantList items;
    const QString peer = menuPeer();
    if (!peer.isEmpty()) {
        items.append(item("report", uiText("Пожаловаться"), "exclamationmark.bubble", false));
        const BlockList *list = blocks();
        if (list && list->isBlocked(peer))
            items.append(item("unblock", uiText("Разблокировать"), "hand.raised.slash", false));
        else
            items.append(item("block", uiText("Заблокировать"), "hand.raised", true));
        return items;
    }
    items.append(item("groupCall", uiText("Групповой звонок"), "phone", false));
    items.append(item("videoCall", uiText("Видеозвонок"), "video", false));
    const QList<Member> members = otherMembers();
    QString header = uiText("Участники · %1").arg(callMemberCount());
    for (const Member &m : members) {
        items.append(item("member", m.name, "person.crop.circle", false, header, m.account));
        header.clear();
    }
    if (m_room.kind == QLatin1String("group") && m_room.group) {
        const bool owner = m_room.owner && *m_room.owner == m_me;
        items.append(item("leave", owner ? uiText("Удалить группу") : uiText("Выйти из группы"),
                          "rectangle.portrait.and.arrow.right", true, QStringLiteral(" ")));
    }
    return items;
}

QVariantMap ChatRoomModel::personMap() const
{
    if (!m_person)
        return {};
    return {{QStringLiteral("account"), m_person->account}, {QStringLiteral("name"), m_person->name}};
}

void ChatRoomModel::runMenuItem(const QString &key, const QString &account)
{
    if (key == QLatin1String("report"))
        reportPeer();
    else if (key == QLatin1String("block"))
        askBlockPeer();
    else if (key == QLatin1String("unblock"))
        unblockPeer();
    else if (key == QLatin1String("member"))
        openMemberCard(account);
    else if (key == QLatin1String("leave"))
        leaveGroup();
    else if (key == QLatin1String("groupCall") || key == QLatin1String("videoCall"))
        callRoom(key == QLatin1String("videoCall"));
}

void ChatRoomModel::callRoom(bool video)
{
    if (!menuPeer().isEmpty() || m_room.id.isEmpty())
        return;
    const int count = callMemberCount();
    if (count > 4) {
        notice("person.3.fill", uiText("В группе звонок — до 4 человек"));
        return;
    }
    const QString title = m_room.kind == QLatin1String("team") ? uiText("Общий") : m_room.title;
    CallStarter::shared()->start(m_room.id, title, video, count);
}

void ChatRoomModel::reportPeer()
{
    if (m_room.kind != QLatin1String("direct") || !m_room.account)
        return;
    m_reporting = ReportTarget{*m_room.account, m_room.title, m_room.id, std::nullopt, std::nullopt};
    Q_EMIT reportingChanged();
}

void ChatRoomModel::askBlockPeer()
{
    if (m_room.kind != QLatin1String("direct") || !m_room.account)
        return;
    blockDialog()->setNav(m_nav);
    blockDialog()->ask(*m_room.account, m_room.title);
}

void ChatRoomModel::unblockPeer()
{
    if (m_room.kind != QLatin1String("direct") || !m_room.account)
        return;
    if (BlockList *list = blocks())
        list->unblock(*m_room.account, m_room.title);
}

void ChatRoomModel::openMemberCard(const QString &account)
{
    for (const Member &m : otherMembers())
        if (m.account == account) {
            m_person = m;
            Q_EMIT personChanged();
            return;
        }
}

void ChatRoomModel::closeMemberCard()
{
    if (!m_person)
        return;
    m_person.reset();
    Q_EMIT personChanged();
}

void ChatRoomModel::leaveGroup()
{
    [](QPointer<ChatRoomModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->leaveGroupNow();
    }(this);
}

QCoro::Task<bool> ChatRoomModel::leaveGroupNow()
{
    if (m_room.kind != QLatin1String("group") || !m_room.group || !m_cloud)
        co_return false;
    QPointer<ChatRoomModel> self(this);
    const bool ok = co_await m_cloud->chatGroupLeave(*m_room.group);
    if (self && ok)
        Q_EMIT dismissRequested();
    co_return ok;
}

void ChatRoomModel::reportClosed()
{
    if (!m_reporting)
        return;
    m_reported = std::exchange(m_reporting, std::nullopt);
    Q_EMIT reportingChanged();
}

void ChatRoomModel::reportSent(bool blocked)
{
    reportClosed();
    const std::optional<ReportTarget> target = std::exchange(m_reported, std::nullopt);
    // Only blocking the peer of this direct room closes it.
    if (blocked && target && target->room && *target->room == m_room.id && m_room.kind == QLatin1String("direct")
        && m_room.account && *m_room.account == target->account)
        Q_EMIT dismissRequested();
}

} // namespace dunmar
