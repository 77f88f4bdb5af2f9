#include "calls/views/CallsViewModel.h"

#include "calls/CallManager.h"
#include "cloud/DunmarCloud.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "messenger/ContactTitles.h"

#include <qcorotask.h>

// The row menu, the actions on an entry and the quick calls.
namespace dunmar::calls {

namespace {

QVariantMap callsMenuButton(const QString &action, const QString &title, const QString &role)
{
    return {{QStringLiteral("action"), action}, {QStringLiteral("title"), title}, {QStringLiteral("role"), role}};
}

} // namespace

const CallLog::Entry *CallsViewModel::entryByID(const QString &id) const
{
    if (!m_log)
        return nullptr;
    const QUuid uuid(id);
    for (const CallLog::Entry &e : m_log->entries())
        if (e.id == uuid)
            return &e;
    return nullptr;
}

QString CallsViewModel::menuTitle(const QString &entryID) const
{
    const CallLog::Entry *e = entryByID(entryID);
    return e ? e->name : QString();
}

QVariantList CallsViewModel::menuButtons(const QString &entryID) const
{
    const CallLog::Entry *e = entryByID(entryID);
    if (!e)
        return {};
    const std::optional<QString> room = roomID(*e, ownAccount());
    QVariantList out;
    if (room && callsEnabled()) {
        out << callsMenuButton(QStringLiteral("call"), uiText("Позвонить"), QStringLiteral("plain"));
        out << callsMenuButton(QStringLiteral("video"), uiText("Видеозвонок"), QStringLiteral("plain"));
    }
    if (meetingOf(*e, meetingList()))
        out << callsMenuButton(QStringLiteral("analysis"), uiText("Разбор звонка"), QStringLiteral("plain"));
    if (room)
        out << callsMenuButton(QStringLiteral("chat"), uiText("Открыть переписку"), QStringLiteral("plain"));
    if (!e->group && !e->peers.isEmpty())
        out << callsMenuButton(QStringLiteral("person"), uiText("Карточка человека"), QStringLiteral("plain"));
    out << callsMenuButton(QStringLiteral("remove"), uiText("Убрать из списка"), QStringLiteral("destructive"));
    out << callsMenuButton(QStringLiteral("cancel"), uiText("Отмена"), QStringLiteral("cancel"));
    return out;
}

QString CallsViewModel::roomFor(const QString &entryID) const
{
    const CallLog::Entry *e = entryByID(entryID);
    return e ? roomID(*e, ownAccount()).value_or(QString()) : QString();
}

QString CallsViewModel::meetingFor(const QString &entryID) const
{
    const CallLog::Entry *e = entryByID(entryID);
    if (!e)
        return {};
    const std::optional<Meeting> m = meetingOf(*e, meetingList());
    return m ? m->id.toString(QUuid::WithoutBraces) : QString();
}

QString CallsViewModel::personAccount(const QString &entryID) const
{
    const CallLog::Entry *e = entryByID(entryID);
    return e && !e->group && !e->peers.isEmpty() ? e->peers.first() : QString();
}

void CallsViewModel::callBack(const QString &entryID, bool video)
{
    const CallLog::Entry *e = entryByID(entryID);
    if (!e)
        return;
    const std::optional<QString> room = roomID(*e, ownAccount());
    if (!room)
        return;
    placeCall(*room, callBackTitle(*e, snapshotValue()), video, callBackCount(*e));
}

void CallsViewModel::callBackLastMissed()
{
    callBack(m_today.value(QStringLiteral("lastMissedID")).toString(), false);
}

void CallsViewModel::removeEntry(const QString &entryID)
{
    if (m_log && entryByID(entryID))
        m_log->remove(QUuid(entryID));
}

void CallsViewModel::placeCall(const QString &room, const QString &title, bool video, int count)
{
    if (!m_engine)
        return;
    // The engine reports its own refusals; nobody waits for the start.
    QCoro::connect(m_engine->start(room, title, video, count), this, [] {});
    Q_EMIT callRequested(room, title, video, count);
}

// --- Quick calls ---

void CallsViewModel::setPeopleRooms(const QList<cloud::ChatRoom> &rooms, const QMap<QString, QString> &names)
{
    // A nameless contact is named as the chat list names them.
    m_peopleRooms = recentDirectRooms(withContactTitles(rooms, names, contactNick));
    QList<QVariantMap> rows;
    QStringList keys;
    for (const cloud::ChatRoom &r : std::as_const(m_peopleRooms)) {
        if (keys.contains(r.id))
            continue;
        rows << QVariantMap{{QStringLiteral("id"), r.id},
                            {QStringLiteral("title"), isolatedName(r.title)},
                            {QStringLiteral("account"), r.account.value_or(QString())},
                            {QStringLiteral("hasAccount"), r.account.has_value() && !r.account->isEmpty()}};
        keys << r.id;
    }
    m_people->setUniqueRows(rows, keys);
}

void CallsViewModel::loadPeople()
{
    if (m_embedded)
        return;
    if (const std::optional<cloud::ChatRoomList> snapshot = snapshotValue())
        setPeopleRooms(snapshot->rooms, snapshot->names);
    if (!m_cloud)
        return;
    const int generation = ++m_loadGeneration;
    QPointer<CallsViewModel> self(this);
    QCoro::connect(m_cloud->chatRooms(), this, [self, generation](const std::optional<cloud::ChatRoomList> &list) {
        if (!self || generation != self->m_loadGeneration)
            return;
        if (list)
            self->setPeopleRooms(list->rooms, list->names);
        Q_EMIT self->peopleLoaded(list.has_value());
    });
}

void CallsViewModel::startDirectCall(const QString &roomID, bool video)
{
    for (const cloud::ChatRoom &r : std::as_const(m_peopleRooms)) {
        if (r.id == roomID) {
            placeCall(r.id, r.title, video, 2);
            return;
        }
    }
}

} // namespace dunmar::calls
