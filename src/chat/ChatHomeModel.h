#pragma once

#include "chat/ChatListRules.h"
#include "chat/ChatSearch.h"
#include "cloud/CloudRecords.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace dunmar {

class DunmarCloud;
class KeyedListModel;
class Navigation;
class SettingsSuite;

// The chat list: the rooms from the snapshot, else the sealed cache, then the
// back end (ordered, written to the snapshot and the cache, the first rooms'
// messages preloaded), the chips, the search, the room shown in the cover
// and the rooms other screens asked to open. While shown it listens to the
// realtime channel as "chat-home" and reloads when a message is deleted.
class ChatHomeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("cloud/DunmarCloud.h")
    Q_MOC_INCLUDE("kit/Navigation.h")
    Q_MOC_INCLUDE("kit/KeyedListModel.h")
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY changed)
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY changed)
    Q_PROPERTY(QString filter READ filterKey WRITE selectFilter NOTIFY changed)
    // {"key", "title", "on", "dot"} per chip; "Звонки" only while the calls
    // page is offered, its dot while missed calls wait unseen.
    Q_PROPERTY(QVariantList filters READ filters NOTIFY changed)
    // The call history shows in place of the rooms (the calls chip, no search).
    Q_PROPERTY(bool showsCalls READ showsCalls NOTIFY changed)
    Q_PROPERTY(QUrl callsView READ callsView NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // One row per visible room: "id", "title", "preview", "time", "unread",
    // "kind", "calls" (the row carries the call buttons), "account", "name"
    // (the room's title), "isLast".
    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY changed)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY changed)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY changed)
    Q_PROPERTY(bool showsMissing READ showsMissing NOTIFY changed)
    Q_PROPERTY(QString missingTitle READ missingTitle NOTIFY changed)
    // The room of the cover as its record's map; empty while none is open.
    Q_PROPERTY(QVariantMap openRoom READ openRoom NOTIFY openChanged)
    Q_PROPERTY(bool roomOpen READ roomOpen NOTIFY openChanged)
    Q_PROPERTY(QVariantMap names READ namesMap NOTIFY changed)
    Q_PROPERTY(QString me READ me NOTIFY changed)
    Q_PROPERTY(bool mascotShown READ mascotShown CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString noMatchText READ noMatchText CONSTANT)
    Q_PROPERTY(QString missingText READ missingText CONSTANT)

    // The action row: the invitation and the new group (ChatHomeGroups.cpp).
    Q_PROPERTY(bool showsActions READ showsActions NOTIFY changed)
    Q_PROPERTY(bool showsNewGroup READ showsNewGroup NOTIFY changed)
    Q_PROPERTY(bool newGroupOpen READ newGroupOpen NOTIFY newGroupChanged)
    Q_PROPERTY(QString inviteUrl READ inviteUrl NOTIFY inviteChanged)
    Q_PROPERTY(bool inviting READ inviting NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteTitle READ inviteTitle NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteMessage READ inviteMessage CONSTANT)

    // The support row under the support chip (ChatHomeSupport.cpp): its
    // texts, icon and count for the support owner or anybody else.
    Q_PROPERTY(bool showsSupport READ showsSupport NOTIFY changed)
    Q_PROPERTY(QVariantMap supportRow READ supportRowMap NOTIFY changed)
public:
    static inline const QString listenerName = QStringLiteral("chat-home");
    static constexpr int preloadedRooms = 8;
    // The calls area's page, shown embedded under the calls chip.
    static inline const QString callsViewName = QStringLiteral("desk.calls");

    explicit ChatHomeModel(QObject *parent = nullptr);
    ~ChatHomeModel() override;

    DunmarCloud *cloud() const;
    void setCloud(DunmarCloud *cloud);
    Navigation *nav() const;
    void setNav(Navigation *nav);
    // The suite of the seen marks and the own account (the standard one unless set).
    void setSettings(SettingsSuite *settings);

    QString filterKey() const { return chatFilterKey(m_filter); }
    void selectFilter(const QString &key);
    QVariantList filters() const;
    static bool callsOffered();
    QUrl callsView() const;
    bool showsCalls() const;
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    KeyedListModel *rows() const { return m_rows; }
    bool loading() const { return m_loading; }
    bool showsSearch() const { return !m_rooms.isEmpty(); }
    bool showsNoMatch() const;
    bool showsEmpty() const;
    bool showsMissing() const;
    QString missingTitle() const;
    QVariantMap openRoom() const;
    bool roomOpen() const { return m_open.has_value(); }
    QVariantMap namesMap() const;
    QString me() const { return m_me; }
    bool mascotShown() const;
    static QString emptyTitle();
    static QString emptyText();
    static QString noMatchText();
    static QString missingText();

    const QList<cloud::ChatRoom> &rooms() const { return m_rooms; }
    // The fetched rooms named for the list; the cards of nameless contacts asked for.
    void nameRooms();
    QList<cloud::ChatRoom> visible() const;
    const std::optional<cloud::ChatRoom> &open() const { return m_open; }

    // Coming on screen: the listener and a load; leaving: the listener removed.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void openRoomById(const QString &id);
    // A call to a direct room of the list, with its title and two people.
    Q_INVOKABLE void callRoom(const QString &id, bool video);
    // The cover closed: nothing open, the list loaded again.
    Q_INVOKABLE void closeRoom();
    Q_INVOKABLE void reload();
    QCoro::Task<> loadRooms();
    // A frame of the realtime channel: "chatDelete" reloads, nothing else does.
    void handleRealtimeEvent(const QJsonObject &frame);

    // Not while searching, nor under the calls chip.
    bool showsActions() const;
    // Under "Все" and "Группы", once someone other than the user is known.
    bool showsNewGroup() const;
    bool newGroupOpen() const { return m_newGroup; }
    Q_INVOKABLE void openNewGroup();
    Q_INVOKABLE void closeNewGroup();
    // The new group screen made a room: the cover closes, the room goes
    // second in the list and opens 0.5 s later.
    void groupCreated(const cloud::ChatRoom &room);
    Q_INVOKABLE void groupCreatedFromView(const QVariantMap &room);
    static constexpr qint64 groupOpenDelayMs = 500;
    QString inviteUrl() const { return m_inviteUrl ? m_inviteUrl->toString() : QString(); }
    bool inviting() const { return m_inviting; }
    QString inviteTitle() const;
    static QString inviteMessage();
    // Only an https link on the maker's web hosts is an invitation.
    static std::optional<QUrl> inviteLink(const QString &text);
    Q_INVOKABLE void startInvite();
    QCoro::Task<> createInvite();

    // The chip is there while the support chat is offered.
    static bool supportOffered();
    static inline const QString supportViewName = QStringLiteral("cover.support");
    bool showsSupport() const;
    bool supportOwner() const;
    int supportCount() const;
    // {"title", "subtitle", "icon", "strong", "count"}
    QVariantMap supportRowMap() const;
    // The owner's inbox, or the user's support chat.
    Q_INVOKABLE void openSupport();

Q_SIGNALS:
    void changed();
    void newGroupChanged();
    void inviteChanged();
    void openChanged();
    // A load finished, whether it fetched or not.
    void loaded();

private:
    void apply(const cloud::ChatRoomList &list);
    void setLoading(bool on);
    void setOpen(std::optional<cloud::ChatRoom> room);
    QCoro::Task<> serveRequests();
    void insertSecond(const cloud::ChatRoom &room);
    void setMissing(const QString &name);
    void updateRows();
    // A room's row as drawn, before "isLast"; kept until its room, the seen marks or the list change.
    const QVariantMap &rowOf(const cloud::ChatRoom &room);
    void forgetRows();
    SettingsSuite &settings() const;

    QPointer<DunmarCloud> m_cloud;
    QPointer<Navigation> m_nav;
    SettingsSuite *m_settings = nullptr;
    KeyedListModel *m_rows;
    ChatFilter m_filter = ChatFilter::All;
    QString m_query;
    QList<cloud::ChatRoom> m_rooms;    // as shown: nameless contacts by contactName
    QList<cloud::ChatRoom> m_fetched;  // as the back end gave them
    QMap<QString, QString> m_names;
    QString m_me;
    bool m_loading = true;
    bool m_shown = false;
    std::optional<cloud::ChatRoom> m_open;
    std::optional<QString> m_missing;
    QList<QMetaObject::Connection> m_navWatch;
    QHash<QString, QVariantMap> m_rowCache;
    QHash<QString, ChatSearchNames> m_searchNames;
    bool m_newGroup = false;
    std::optional<QUrl> m_inviteUrl;
    bool m_inviting = false;
};

} // namespace dunmar
