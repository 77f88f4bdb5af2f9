#pragma once

#include "calls/CallLog.h"
#include "calls/CallManager.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"
#include "kit/KeyedListModel.h"
#include "meetings/MeetingStore.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {
class MomentWatch;
class ChatRoomsSnapshot;
class SettingsSuite;
class Timer;
struct Meeting;
} // namespace dunmar

namespace dunmar::calls {

// Every decision of the call history page: the filtered history in day
// sections, the today and seven-day cards, each row's texts, the row menu,
// the quick-call rooms, the banner of a call under way and the fixed texts.
// Recomputed on every change of the history, the meetings, the call's phase,
// the own account, the filter, and at each local midnight and zone change.
//
// Colours are given as the names of the kit palette's members ("alert",
// "muted", ...), symbols as the symbol names the kit's Symbol takes.
class CallsViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // --- Inputs ---
    // Made by QML, the sources left unset are the program's shared ones
    // (history, engine, room snapshot, settings); made in C++, none are.
    // The history; CallLog::shared() unless set.
    Q_PROPERTY(dunmar::calls::CallLog *log READ log WRITE setLog NOTIFY sourcesChanged)
    // The call engine; CallManager::shared() unless set (may be none).
    Q_PROPERTY(dunmar::calls::CallManager *engine READ engine WRITE setEngine NOTIFY sourcesChanged)
    // The meetings, for the analysis of a recorded call (the app model's store).
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY sourcesChanged)
    // The back-end client: the own account, the "voip" flag, "chatRooms".
    Q_PROPERTY(dunmar::DunmarCloud *cloud READ cloud WRITE setCloud NOTIFY sourcesChanged)
    // Shown inside the chat list's calls filter.
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    // The window is active and the page shows (embedded: the calls filter is
    // chosen). Missed calls are marked seen only while this holds.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // 0 all, 1 missed, 2 analysed.
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    // "Все", "Пропущенные", "С разбором", in the chips' order.
    Q_PROPERTY(QStringList filterTitles READ filterTitles CONSTANT)

    // --- The list ---
    // The history holds at least one entry (else the empty card shows).
    Q_PROPERTY(bool hasHistory READ hasHistory NOTIFY historyChanged)
    // The number of entries the filter keeps.
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY historyChanged)
    // Shown instead of the list when the filter keeps nothing.
    Q_PROPERTY(QString emptyFilterText READ emptyFilterText NOTIFY filterChanged)
    // The day sections, newest day first, keyed by the day ("2027-03-18").
    // Roles: "key", "row", "title" (the day's caption), "count".
    Q_PROPERTY(dunmar::KeyedListModel *sections READ sections CONSTANT)
    // Every filtered row in history order, keyed by entry id, with the
    // roles of rowRoles() plus "section" (the day's key).
    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)

    // --- The cards (one change signal) ---
    // The today card: "missed" (int), "badgeSymbol" ("checkmark" or
    // "phone.arrow.down.left.fill"), "badgeColor" ("success"/"alert"),
    // "badgeFill" ("success"/"danger"), "badgeFillOpacity" (0.14/0.16),
    // "line1", "line2", "line2OneLine" (bool), "callBackVisible",
    // "callBackEnabled", "callBackOpacity" (1 or 0.5), "lastMissedID".
    Q_PROPERTY(QVariantMap todayCard READ todayCard NOTIFY cardsChanged)
    // The seven-day card: "caption" ("Сводка звонков"), "span" ("7 дней"),
    // "tiles" (four maps: "value", "label", "color"), "bars" (seven maps:
    // "height" (points), "fill" ("track"/"accent"/"accentDeep"), "dot"
    // (bool), "weekday" ("Пт"), "weekdayColor" ("accent"/"faint"), "today",
    // "count", "accessibleName" ("чт: 4")).
    Q_PROPERTY(QVariantMap weekCard READ weekCard NOTIFY cardsChanged)
    // Voice and video buttons of the quick calls and the today card's call
    // back: only while the engine is idle.
    Q_PROPERTY(bool callsEnabled READ callsEnabled NOTIFY cardsChanged)

    // --- The banner of a call under way ---
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY bannerChanged)
    // "video.fill" or "phone.fill".
    Q_PROPERTY(QString bannerSymbol READ bannerSymbol NOTIFY bannerChanged)
    // "Идёт звонок".
    Q_PROPERTY(QString bannerTitle READ bannerTitle CONSTANT)
    // The call's title.
    Q_PROPERTY(QString bannerSubtitle READ bannerSubtitle NOTIFY bannerChanged)
    // "Вернуться".
    Q_PROPERTY(QString bannerAction READ bannerAction CONSTANT)

    // --- Fixed pieces ---
    // "Звонки" and "Голос и видео в переписке Дунмара".
    Q_PROPERTY(QString headerTitle READ headerTitle CONSTANT)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle CONSTANT)
    // "Как это устроено".
    Q_PROPERTY(QString explanationTitle READ explanationTitle CONSTANT)
    // Maps "symbol", "title", "text"; the fourth row only while the back end
    // reports "voip" off.
    Q_PROPERTY(QVariantList explanationRows READ explanationRows NOTIFY explanationChanged)
    // The empty card: "Звонков пока не было", its explanation, the chips
    // (maps "symbol", "title": "Голос", "Видео", "Разбор").
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QVariantList featureChips READ featureChips CONSTANT)
    // The mascot shows unless "mascotStyle" is "none" (then the phone disc).
    Q_PROPERTY(bool mascotShown READ mascotShown NOTIFY mascotShownChanged)

    // --- Quick calls ---
    // The six most recently active direct rooms, keyed by room id. Roles:
    // "key", "row", "title", "account" ("" when none), "hasAccount".
    Q_PROPERTY(dunmar::KeyedListModel *people READ people CONSTANT)
    // "Позвонить" (the card's caption).
    Q_PROPERTY(QString peopleTitle READ peopleTitle CONSTANT)

public:
    enum class Filter { All, Missed, Analysed };
    Q_ENUM(Filter)

    explicit CallsViewModel(QObject *parent = nullptr);
    ~CallsViewModel() override;
    void classBegin() override {}
    void componentComplete() override;

    // The roles of one history row, in "rows" and in each section's model:
    // "key", "row", "name", "nameColor" ("alert"/"ink"), "nameMedium" (bool),
    // "time" ("9:05"), "arrowSymbol" ("arrow.up.right"/"arrow.down.left"),
    // "arrowColor" ("danger"/"success"/"muted"), "video" (bool),
    // "outcomeText", "outcomeColor" ("alert"/"muted"), "outcomeOpacity"
    // (0.85/1), "durationText" ("" below 1 s), "groupAvatar" (bool),
    // "avatarAccount", "badgeAccount" ("" for none), "hasChip", "chipTitle",
    // "chipSymbol", "chipColor", "chipFill", "isLast", "hint".
    static QStringList rowRoles();

    CallLog *log() const { return m_log; }
    void setLog(CallLog *log);
    CallManager *engine() const { return m_engine; }
    void setEngine(CallManager *engine);
    MeetingStore *meetings() const { return m_meetings; }
    void setMeetings(MeetingStore *store);
    DunmarCloud *cloud() const { return m_cloud; }
    void setCloud(DunmarCloud *cloud);
    // The room snapshot of the chat list; the shared one unless set (tests).
    void setSnapshot(ChatRoomsSnapshot *snapshot);
    // Where "mascotStyle" is read; the standard suite unless set (tests).
    void setSettings(SettingsSuite *settings);
    // The own account without a client (tests); a client's account wins.
    void setOwnAccount(const std::optional<QString> &account);

    bool embedded() const { return m_embedded; }
    void setEmbedded(bool on);
    bool active() const { return m_active; }
    void setActive(bool on);
    int filter() const { return int(m_filter); }
    void setFilter(int filter);
    QStringList filterTitles() const;

    bool hasHistory() const;
    int filteredCount() const { return int(m_filtered.size()); }
    QString emptyFilterText() const;
    KeyedListModel *sections() const { return m_sections; }
    KeyedListModel *rows() const { return m_rows; }

    QVariantMap todayCard() const { return m_today; }
    QVariantMap weekCard() const { return m_week; }
    bool callsEnabled() const;

    bool bannerShown() const;
    QString bannerSymbol() const;
    QString bannerTitle() const;
    QString bannerSubtitle() const;
    QString bannerAction() const;
    // Brings the minimised call window back.
    Q_INVOKABLE void returnToCall();

    QString headerTitle() const;
    QString headerSubtitle() const;
    QString explanationTitle() const;
    QVariantList explanationRows() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QVariantList featureChips() const;
    bool mascotShown() const;

    KeyedListModel *people() const { return m_people; }
    QString peopleTitle() const;

    // --- Entry actions (by entry id) ---
    // The row menu's title (the entry's name).
    Q_INVOKABLE QString menuTitle(const QString &entryID) const;
    // The row menu, in order: maps "action" ("call", "video", "analysis",
    // "chat", "person", "remove", "cancel"), "title", "role" ("plain",
    // "destructive", "cancel"). Empty for an unknown entry.
    Q_INVOKABLE QVariantList menuButtons(const QString &entryID) const;
    // The room a call back or "Открыть переписку" goes to; "" for none.
    Q_INVOKABLE QString roomFor(const QString &entryID) const;
    // The id of the call's analysis meeting; "" for none.
    Q_INVOKABLE QString meetingFor(const QString &entryID) const;
    // The first peer and the entry's name, for "Карточка человека".
    Q_INVOKABLE QString personAccount(const QString &entryID) const;
    // Starts a call for the entry; nothing when it has no room.
    Q_INVOKABLE void callBack(const QString &entryID, bool video);
    // The today card's call back: the newest missed call of today, by voice.
    Q_INVOKABLE void callBackLastMissed();
    // Removes the entry from the history (and the file).
    Q_INVOKABLE void removeEntry(const QString &entryID);

    // --- Quick calls ---
    // The snapshot's rooms first, then the back end's "chatRooms"; a refusal
    // keeps what is there. Nothing when embedded.
    Q_INVOKABLE void loadPeople();
    // A voice or video call of two in a quick-call room.
    Q_INVOKABLE void startDirectCall(const QString &roomID, bool video);

    // --- The rules, for the model and its tests ---
    const QList<CallLog::Entry> &filtered() const { return m_filtered; }
    struct Section {
        QDate day;
        QString title;
        QList<CallLog::Entry> items;
    };
    const QList<Section> &sectionList() const { return m_sectionList; }
    // The filter's entries of a history, in its order.
    QList<CallLog::Entry> filterEntries(const QList<CallLog::Entry> &entries, Filter filter) const;
    // Consecutive entries of one local day of `zone` in one section. `days`,
    // when given, keeps each start's local day in `zone` from call to call.
    static QList<Section> sectionsOf(const QList<CallLog::Entry> &entries, const QDate &today,
                                     const QTimeZone &zone, QHash<qint64, QDate> *days = nullptr);
    // "Сегодня", "Вчера", "EEEE, d MMMM" in the current year, else "d MMMM yyyy".
    static QString dayTitle(const QDate &day, const QDate &today);
    // The entry's room, else "dm:" and the sorted own and peer accounts for a
    // one-to-one entry; none for a group without a room, no peers, no own
    // account or the own account as the peer.
    static std::optional<QString> roomID(const CallLog::Entry &entry, const std::optional<QString> &me);
    // How many people a call back holds: 2; a group 3 below 3 peers, else peers + 1.
    static int callBackCount(const CallLog::Entry &entry);
    // A call back's title: a group's room title from the snapshot, else the name.
    static QString callBackTitle(const CallLog::Entry &entry, const std::optional<cloud::ChatRoomList> &snapshot);
    // The analysis meeting: none unless recorded or linked.
    static std::optional<Meeting> meetingOf(const CallLog::Entry &entry, const QList<Meeting> &meetings);
    // "Исходящий", "Пропущенный", the reason of an answered call that never
    // connected, ...
    static QString outcomeText(const CallLog::Entry &entry);
    // Direct rooms, latest `lastAt` first, undated last, at most six.
    static QList<cloud::ChatRoom> recentDirectRooms(const QList<cloud::ChatRoom> &rooms);
    // One row's roles (without "key"/"row"), for the entry and its place.
    QVariantMap rowOf(const CallLog::Entry &entry, bool isLast) const;
    std::optional<QString> ownAccount() const;

Q_SIGNALS:
    void sourcesChanged();
    void embeddedChanged();
    void activeChanged();
    void filterChanged();
    void historyChanged();
    void cardsChanged();
    void bannerChanged();
    void explanationChanged();
    void mascotShownChanged();
    // The back end's room list was taken, or its refusal left the rooms as they were.
    void peopleLoaded(bool answered);
    // A call was asked for (room, title, video, count); after the engine's start began.
    void callRequested(const QString &room, const QString &title, bool video, int count);

private:
    // Anew: every input may have changed; Entries: only the history did (a
    // row whose entry is as it was stays); Kept: only the filter did.
    enum class Rows { Anew, Entries, Kept };
    void recompute() { recomputeWith(Rows::Anew); }
    void recomputeWith(Rows rows);
    void recomputeCards();
    void markSeenIfActive();
    void connectLog();
    void connectEngine();
    void connectMeetings();
    void connectCloud();
    void setPeopleRooms(const QList<cloud::ChatRoom> &rooms, const QMap<QString, QString> &names);
    void placeCall(const QString &room, const QString &title, bool video, int count);
    const CallLog::Entry *entryByID(const QString &id) const;
    QList<Meeting> meetingList() const;
    std::optional<cloud::ChatRoomList> snapshotValue() const;

    QPointer<CallLog> m_log;
    QPointer<CallManager> m_engine;
    QPointer<MeetingStore> m_meetings;
    QPointer<DunmarCloud> m_cloud;
    QPointer<ChatRoomsSnapshot> m_snapshot;
    SettingsSuite *m_settings = nullptr;
    std::optional<QString> m_ownAccount;
    QList<QMetaObject::Connection> m_logLinks, m_engineLinks, m_meetingLinks, m_cloudLinks;
    bool m_embedded = false;
    bool m_active = false;
    Filter m_filter = Filter::All;
    QString m_newestID;
    QList<CallLog::Entry> m_filtered;
    QList<Section> m_sectionList;
    KeyedListModel *m_sections;
    KeyedListModel *m_rows;
    // A row as built for its entry.
    struct CachedRow {
        CallLog::Entry entry;
        QVariantMap row;
    };
    QHash<QString, CachedRow> m_rowCache[2]; // by entry id; [1]: the last of its day
    QHash<qint64, QDate> m_localDays; // by start (ms since the epoch), in the zone of m_zoneID
    KeyedListModel *m_people;
    QList<cloud::ChatRoom> m_peopleRooms;
    QVariantMap m_today;
    QVariantMap m_week;
    MomentWatch *m_midnight;
    Timer *m_zoneCheck; // a change of the user's zone redraws the days
    QByteArray m_zoneID;
    int m_loadGeneration = 0;
};

} // namespace dunmar::calls
