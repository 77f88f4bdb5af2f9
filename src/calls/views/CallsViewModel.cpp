#include "calls/views/CallsViewModel.h"

#include "calls/CallManager.h"
#include "cloud/DunmarCloud.h"
#include "kit/KeyedListModel.h"
#include "kit/MomentWatch.h"
#include "kit/UiText.h"
#include "meetings/Meeting.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <algorithm>

namespace dunmar::calls {

namespace {

// How often the user's zone is compared with the one the days were drawn in.
constexpr qint64 callsZoneCheckMs = 60'000;

QString callsDayKey(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

QVariantMap callsSymbolRow(const QString &symbol, const QString &title, const QString &text = {})
{
    QVariantMap row{{QStringLiteral("symbol"), symbol}, {QStringLiteral("title"), title}};
    if (!text.isEmpty())
        row.insert(QStringLiteral("text"), text);
    return row;
}

} // namespace


CallsViewModel::CallsViewModel(QObject *parent)
    : QObject(parent),
      m_sections(new KeyedListModel({QStringLiteral("title"), QStringLiteral("count")}, this)),
      m_rows(new KeyedListModel(rowRoles() << QStringLiteral("section"), this)),
      m_people(new KeyedListModel({QStringLiteral("title"), QStringLiteral("account"), QStringLiteral("hasAccount")},
                                  this)),
      m_midnight(new MomentWatch(this)), m_zoneCheck(new Timer(this))
{
    connect(m_midnight, &MomentWatch::reached, this, &CallsViewModel::recompute);
    m_zoneCheck->setInterval(callsZoneCheckMs);
    connect(m_zoneCheck, &Timer::timeout, this, [this] {
        if (Clock::instance().timeZone().id() != m_zoneID)
            recompute();
    });
    m_zoneCheck->start();
    recompute();
}

CallsViewModel::~CallsViewModel() = default;

void CallsViewModel::componentComplete()
{
    if (!m_snapshot)
        setSnapshot(ChatRoomsSnapshot::shared());
    if (!m_settings)
        setSettings(SettingsSuite::standard());
    if (!m_engine)
        setEngine(CallManager::shared());
    if (!m_log)
        setLog(CallLog::shared());
}

QStringList CallsViewModel::rowRoles()
{
    return {QStringLiteral("name"),         QStringLiteral("nameColor"),     QStringLiteral("nameMedium"),
            QStringLiteral("time"),         QStringLiteral("arrowSymbol"),   QStringLiteral("arrowColor"),
            QStringLiteral("video"),        QStringLiteral("outcomeText"),   QStringLiteral("outcomeColor"),
            QStringLiteral("outcomeOpacity"), QStringLiteral("durationText"), QStringLiteral("groupAvatar"),
            QStringLiteral("avatarAccount"), QStringLiteral("badgeAccount"), QStringLiteral("hasChip"),
            QStringLiteral("chipTitle"),    QStringLiteral("chipSymbol"),    QStringLiteral("chipColor"),
            QStringLiteral("chipFill"),     QStringLiteral("isLast"),        QStringLiteral("hint")};
}

// --- Sources ---

void CallsViewModel::setLog(CallLog *log)
{
    if (m_log == log)
        return;
    m_log = log;
    connectLog();
    Q_EMIT sourcesChanged();
    recompute();
    markSeenIfActive();
}

void CallsViewModel::setEngine(CallManager *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    connectEngine();
    Q_EMIT sourcesChanged();
    Q_EMIT bannerChanged();
    recomputeCards();
}

void CallsViewModel::setMeetings(MeetingStore *store)
{
    if (m_meetings == store)
        return;
    m_meetings = store;
    connectMeetings();
    Q_EMIT sourcesChanged();
    recompute();
}

void CallsViewModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    connectCloud();
    Q_EMIT sourcesChanged();
    Q_EMIT explanationChanged();
    recompute();
}

void CallsViewModel::setSnapshot(ChatRoomsSnapshot *snapshot)
{
    if (m_snapshot)
        disconnect(m_snapshot, nullptr, this, nullptr);
    m_snapshot = snapshot;
    if (m_snapshot)
        connect(m_snapshot, &ChatRoomsSnapshot::changed, this, &CallsViewModel::recompute);
    recompute();
}

void CallsViewModel::setSettings(SettingsSuite *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
            if (key == QLatin1String("mascotStyle"))
                Q_EMIT mascotShownChanged();
        });
    Q_EMIT mascotShownChanged();
}

void CallsViewModel::setOwnAccount(const std::optional<QString> &account)
{
    m_ownAccount = account;
    recompute();
}

std::optional<QString> CallsViewModel::ownAccount() const
{
    if (m_cloud)
        return m_cloud->account();
    return m_ownAccount;
}

void CallsViewModel::connectLog()
{
    for (const auto &c : std::as_const(m_logLinks))
        disconnect(c);
    m_logLinks.clear();
    if (!m_log)
        return;
    m_logLinks << connect(m_log, &CallLog::entriesChanged, this, [this] {
        const QString before = m_newestID;
        recomputeWith(Rows::Entries);
        // A new newest entry while the page is in front is seen at once.
        if (m_newestID != before)
            markSeenIfActive();
    });
}

void CallsViewModel::connectEngine()
{
    for (const auto &c : std::as_const(m_engineLinks))
        disconnect(c);
    m_engineLinks.clear();
    if (!m_engine)
        return;
    m_engineLinks << connect(m_engine, &CallManager::phaseChanged, this, [this] {
        Q_EMIT bannerChanged();
        recomputeCards();
    });
    m_engineLinks << connect(m_engine, &CallManager::titleChanged, this, &CallsViewModel::bannerChanged);
    m_engineLinks << connect(m_engine, &CallManager::isVideoCallChanged, this, &CallsViewModel::bannerChanged);
}

void CallsViewModel::connectMeetings()
{
    for (const auto &c : std::as_const(m_meetingLinks))
        disconnect(c);
    m_meetingLinks.clear();
    if (m_meetings)
        m_meetingLinks << connect(m_meetings, &MeetingStore::meetingsChanged, this, &CallsViewModel::recompute);
}

void CallsViewModel::connectCloud()
{
    for (const auto &c : std::as_const(m_cloudLinks))
        disconnect(c);
    m_cloudLinks.clear();
    if (!m_cloud)
        return;
    m_cloudLinks << connect(m_cloud, &DunmarCloud::accountChanged, this, &CallsViewModel::recompute);
    m_cloudLinks << connect(m_cloud, &DunmarCloud::accountStateChanged, this, &CallsViewModel::explanationChanged);
}

// --- State ---

void CallsViewModel::setEmbedded(bool on)
{
    if (m_embedded == on)
        return;
    m_embedded = on;
    Q_EMIT embeddedChanged();
}

void CallsViewModel::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    Q_EMIT activeChanged();
    markSeenIfActive();
}

void CallsViewModel::markSeenIfActive()
{
    if (m_active && m_log)
        m_log->markSeen();
}

void CallsViewModel::setFilter(int filter)
{
    const Filter f = filter == 1 ? Filter::Missed : filter == 2 ? Filter::Analysed : Filter::All;
    if (f == m_filter)
        return;
    m_filter = f;
    recomputeWith(Rows::Kept);
    Q_EMIT filterChanged();
}

QStringList CallsViewModel::filterTitles() const
{
    return {uiText("Все"), uiText("Пропущенные"), uiText("С разбором")};
}

bool CallsViewModel::hasHistory() const
{
    return m_log && !m_log->entries().isEmpty();
}

QString CallsViewModel::emptyFilterText() const
{
    if (m_filter == Filter::Missed)
        return uiText("Пропущенных звонков нет");
    return uiText("Разборов пока нет — включите запись во время звонка, и после него Дунмар соберёт выжимку и задачи");
}

// --- The rules ---

QList<Meeting> CallsViewModel::meetingList() const
{
    return m_meetings ? m_meetings->meetings() : QList<Meeting>();
}

std::optional<cloud::ChatRoomList> CallsViewModel::snapshotValue() const
{
    return m_snapshot ? m_snapshot->value() : std::nullopt;
}

void CallsViewModel::recomputeWith(Rows rows)
{
    const Clock &clock = Clock::instance();
    const QTimeZone zone = clock.timeZone();
    // The rows' times are of the zone they were built in.
    if (zone.id() != m_zoneID)
        rows = Rows::Anew;
    m_zoneID = zone.id();
    const QDate today = clock.now().toTimeZone(zone).date();
    const QList<CallLog::Entry> entries = m_log ? m_log->entries() : QList<CallLog::Entry>();
    m_newestID = entries.isEmpty() ? QString() : entries.first().id.toString(QUuid::WithoutBraces);

    m_filtered = filterEntries(entries, m_filter);
    // The days of starts are kept while the zone stays, at most for twice the history.
    if (rows == Rows::Anew || m_localDays.size() > 2 * entries.size())
        m_localDays.clear();
    m_sectionList = sectionsOf(m_filtered, today, zone, &m_localDays);

    // Only the filter or the history changed: each entry's row is as it was
    // built, by whether it ends its day's card, and the list compares shared
    // rows. After a change of the history only the rows it shows are kept.
    if (rows == Rows::Anew) {
        m_rowCache[0].clear();
        m_rowCache[1].clear();
    }
    QHash<QString, CachedRow> shownRows[2];
    if (rows == Rows::Entries) {
        shownRows[0].reserve(m_filtered.size());
        shownRows[1].reserve(m_sectionList.size());
    }
    QList<QVariantMap> allRows;
    QStringList allKeys;
    allRows.reserve(m_filtered.size());
    allKeys.reserve(m_filtered.size());
    QList<QVariantMap> sectionRows;
    QStringList sectionKeys;
    for (const Section &section : std::as_const(m_sectionList)) {
        const QString dayKey = callsDayKey(section.day);
        for (qsizetype i = 0; i < section.items.size(); ++i) {
            const CallLog::Entry &e = section.items[i];
            const bool last = i + 1 == section.items.size();
            const QString key = e.id.toString(QUuid::WithoutBraces);
            CachedRow &cached = m_rowCache[last ? 1 : 0][key];
            if (cached.row.isEmpty() || !(cached.entry == e)) {
                cached.entry = e;
                cached.row = rowOf(e, last);
                cached.row.insert(QStringLiteral("id"), key);
                cached.row.insert(QStringLiteral("section"), dayKey);
            }
            if (rows == Rows::Entries)
                shownRows[last ? 1 : 0].insert(key, cached);
            allRows << cached.row;
            allKeys << key;
        }
        sectionRows << QVariantMap{{QStringLiteral("id"), dayKey},
                                   {QStringLiteral("title"), section.title},
                                   {QStringLiteral("count"), int(section.items.size())}};
        sectionKeys << dayKey;
    }
    if (rows == Rows::Entries) {
        m_rowCache[0].swap(shownRows[0]);
        m_rowCache[1].swap(shownRows[1]);
    }
    m_rows->setUniqueRows(allRows, allKeys);
    m_sections->setUniqueRows(sectionRows, sectionKeys);

    m_midnight->watch({});
    Q_EMIT historyChanged();
    recomputeCards();
}

bool CallsViewModel::callsEnabled() const
{
    return m_engine && m_engine->phase().kind == CallPhase::Kind::Idle;
}

// --- The banner ---

bool CallsViewModel::bannerShown() const
{
    return m_engine && m_engine->phase().live();
}

QString CallsViewModel::bannerSymbol() const
{
    return m_engine && m_engine->isVideoCall() ? QStringLiteral("video.fill") : QStringLiteral("phone.fill");
}

QString CallsViewModel::bannerTitle() const
{
    return uiText("Идёт звонок");
}

QString CallsViewModel::bannerSubtitle() const
{
    return m_engine ? m_engine->title() : QString();
}

QString CallsViewModel::bannerAction() const
{
    return uiText("Вернуться");
}

void CallsViewModel::returnToCall()
{
    if (m_engine)
        m_engine->setMinimized(false);
}

// --- Fixed pieces ---

QString CallsViewModel::headerTitle() const
{
    return uiText("Звонки");
}

QString CallsViewModel::headerSubtitle() const
{
    return uiText("Голос и видео в переписке Дунмара");
}

QString CallsViewModel::explanationTitle() const
{
    return uiText("Как это устроено");
}

QVariantList CallsViewModel::explanationRows() const
{
    QVariantList rows{
        callsSymbolRow(QStringLiteral("lock.fill"), uiText("Сквозное шифрование"),
                       uiText("Разговор шифруется на устройствах — сервер его не слышит")),
        callsSymbolRow(QStringLiteral("person.3.fill"), uiText("До 4 человек"),
                       uiText("Голосом или с видео, из переписки или карточки человека")),
        callsSymbolRow(QStringLiteral("waveform"), uiText("Разбор после звонка"),
                       uiText("Включите запись — Дунмар соберёт выжимку и задачи")),
    };
    // No push service reaches a closed program here, so the row says what happens then.
    if (m_cloud && m_cloud->featureOff(QStringLiteral("voip")))
        rows << callsSymbolRow(QStringLiteral("bell.slash"), uiText("Звонок дойдёт, если Дунмар открыт"),
                               uiText("Пока Дунмар закрыт, звонок не дойдёт — собеседник увидит «Нет ответа»"));
    return rows;
}

QString CallsViewModel::emptyTitle() const
{
    return uiText("Звонков пока не было");
}

QString CallsViewModel::emptyText() const
{
    return uiText("Позвонить можно кнопкой с трубкой в списке переписок или из карточки человека. Голосом или с "
                  "видео, до 4 человек.");
}

QVariantList CallsViewModel::featureChips() const
{
    return {callsSymbolRow(QStringLiteral("phone.fill"), uiText("Голос")),
            callsSymbolRow(QStringLiteral("video.fill"), uiText("Видео")),
            callsSymbolRow(QStringLiteral("waveform"), uiText("Разбор"))};
}

bool CallsViewModel::mascotShown() const
{
    return !m_settings || m_settings->stringValue(QStringLiteral("mascotStyle")) != QStringLiteral("none");
}

QString CallsViewModel::peopleTitle() const
{
    return uiText("Позвонить");
}

// --- Entry actions ---

} // namespace dunmar::calls
