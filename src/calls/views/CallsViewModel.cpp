#include "calls/views/CallsViewModel.h"

#include "calls/CallManager.h"
#include "cloud/DunmarCloud.h"
#include "kit/DateFormat.h"
#include "kit/KeyedListModel.h"
#include "kit/MomentWatch.h"
#include "kit/UiText.h"
#include "meetings/Meeting.h"
#include "meetings/MeetingStore.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <qcorotask.h>

#include <algorithm>

namespace dunmar::calls {

namespace {

// How often the user's zone is compared with the one the days were drawn in.
constexpr qint64 callsZoneCheckMs = 60'000;

QString callsDayKey(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// "пт" → "Пт": each word's first letter in upper case.
QString callsCapitalized(const QString &text)
{
    QString out = text;
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = !c.isLetter();
    }
    return out;
}

QVariantMap callsTile(const QString &value, const QString &label, const QString &color)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}, {QStringLiteral("color"), color}};
}

QVariantMap callsSymbolRow(const QString &symbol, const QString &title, const QString &text = {})
{
    QVariantMap row{{QStringLiteral("symbol"), symbol}, {QStringLiteral("title"), title}};
    if (!text.isEmpty())
        row.insert(QStringLiteral("text"), text);
    return row;
}

QVariantMap callsMenuButton(const QString &action, const QString &title, const QString &role)
{
    return {{QStringLiteral("action"), action}, {QStringLiteral("title"), title}, {QStringLiteral("role"), role}};
}

} // namespace

CallsViewModel::CallsViewModel(QObject *parent)
    : QObject(parent),
      m_sections(new KeyedListModel({QStringLiteral("title"), QStringLiteral("count"), QStringLiteral("rows")}, this)),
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
        recompute();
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
    recompute();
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

QList<CallLog::Entry> CallsViewModel::filterEntries(const QList<CallLog::Entry> &entries, Filter filter) const
{
    if (filter == Filter::All)
        return entries;
    QList<CallLog::Entry> out;
    const QList<Meeting> meetings = filter == Filter::Analysed ? meetingList() : QList<Meeting>();
    for (const CallLog::Entry &e : entries) {
        if (filter == Filter::Missed ? e.isMissed() : meetingOf(e, meetings).has_value())
            out << e;
    }
    return out;
}

QList<CallsViewModel::Section> CallsViewModel::sectionsOf(const QList<CallLog::Entry> &entries, const QDate &today,
                                                         const QTimeZone &zone)
{
    QList<Section> out;
    for (const CallLog::Entry &e : entries) {
        const QDate day = e.startedAt.toTimeZone(zone).date();
        if (out.isEmpty() || out.last().day != day)
            out << Section{day, dayTitle(day, today), {}};
        out.last().items << e;
    }
    return out;
}

QString CallsViewModel::dayTitle(const QDate &day, const QDate &today)
{
    if (day == today)
        return uiText("Сегодня");
    if (day == today.addDays(-1))
        return uiText("Вчера");
    const QString pattern = day.year() == today.year() ? QStringLiteral("EEEE, d MMMM") : QStringLiteral("d MMMM yyyy");
    const QTimeZone utc = QTimeZone::utc();
    return ruDateFormatter(pattern).format(QDateTime(day, QTime(12, 0), utc), utc);
}

std::optional<QString> CallsViewModel::roomID(const CallLog::Entry &entry, const std::optional<QString> &me)
{
    if (entry.room)
        return entry.room;
    if (entry.group || entry.peers.isEmpty())
        return std::nullopt;
    const QString &peer = entry.peers.first();
    if (!me || me->isEmpty() || *me == peer)
        return std::nullopt;
    QStringList pair{*me, peer};
    std::sort(pair.begin(), pair.end());
    return QStringLiteral("dm:") + pair.join(QLatin1Char(':'));
}

int CallsViewModel::callBackCount(const CallLog::Entry &entry)
{
    if (!entry.group)
        return 2;
    return entry.peers.size() < 3 ? 3 : int(entry.peers.size()) + 1;
}

QString CallsViewModel::callBackTitle(const CallLog::Entry &entry, const std::optional<cloud::ChatRoomList> &snapshot)
{
    if (!entry.group)
        return entry.name;
    const std::optional<QString> room = entry.room;
    if (snapshot && room) {
        for (const cloud::ChatRoom &r : snapshot->rooms)
            if (r.id == *room)
                return r.title;
    }
    return entry.name;
}

std::optional<Meeting> CallsViewModel::meetingOf(const CallLog::Entry &entry, const QList<Meeting> &meetings)
{
    if (!entry.recorded && !entry.recordedMeetingID)
        return std::nullopt;
    return CallLog::recordedMeeting(entry, meetings);
}

QString CallsViewModel::outcomeText(const CallLog::Entry &entry)
{
    using Outcome = CallLog::Outcome;
    switch (entry.outcome) {
    case Outcome::Answered:
        if (!entry.connectedAt && entry.reason)
            return *entry.reason;
        return entry.outgoing ? uiText("Исходящий") : uiText("Входящий");
    case Outcome::Missed:
        return entry.outgoing ? uiText("Без ответа") : uiText("Пропущенный");
    case Outcome::Declined:
        return uiText("Отклонён");
    case Outcome::Busy:
        return uiText("Занято");
    case Outcome::Failed:
        return uiText("Не соединилось");
    }
    return {};
}

QList<cloud::ChatRoom> CallsViewModel::recentDirectRooms(const QList<cloud::ChatRoom> &rooms)
{
    QList<cloud::ChatRoom> direct;
    for (const cloud::ChatRoom &r : rooms)
        if (r.kind == QLatin1String("direct"))
            direct << r;
    std::stable_sort(direct.begin(), direct.end(), [](const cloud::ChatRoom &a, const cloud::ChatRoom &b) {
        if (a.lastAt.has_value() != b.lastAt.has_value())
            return a.lastAt.has_value();
        return a.lastAt && *a.lastAt > *b.lastAt;
    });
    if (direct.size() > 6)
        direct.resize(6);
    return direct;
}

QVariantMap CallsViewModel::rowOf(const CallLog::Entry &entry, bool isLast) const
{
    using Outcome = CallLog::Outcome;
    const bool missed = entry.isMissed();
    QString arrowColor = QStringLiteral("muted");
    if (missed || entry.outcome == Outcome::Failed)
        arrowColor = QStringLiteral("danger");
    else if (entry.outcome == Outcome::Answered)
        arrowColor = QStringLiteral("success");
    const bool groupAvatar = entry.group || entry.peers.isEmpty();
    QVariantMap row{
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("nameColor"), missed ? QStringLiteral("alert") : QStringLiteral("ink")},
        {QStringLiteral("nameMedium"), missed},
        {QStringLiteral("time"), timeFormatter().format(entry.startedAt)},
        {QStringLiteral("arrowSymbol"), entry.outgoing ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.left")},
        {QStringLiteral("arrowColor"), arrowColor},
        {QStringLiteral("video"), entry.video},
        {QStringLiteral("outcomeText"), outcomeText(entry)},
        {QStringLiteral("outcomeColor"), missed ? QStringLiteral("alert") : QStringLiteral("muted")},
        {QStringLiteral("outcomeOpacity"), missed ? 0.85 : 1.0},
        {QStringLiteral("durationText"), entry.duration >= 1 ? CallLog::durationText(entry.duration) : QString()},
        {QStringLiteral("groupAvatar"), groupAvatar},
        {QStringLiteral("avatarAccount"), entry.peers.isEmpty() ? QString() : entry.peers.first()},
        {QStringLiteral("badgeAccount"), groupAvatar ? QString() : entry.peers.first()},
        {QStringLiteral("isLast"), isLast},
        {QStringLiteral("hint"), uiText("Перезвонить, написать или открыть разбор")},
    };
    const std::optional<Meeting> meeting = meetingOf(entry, meetingList());
    row.insert(QStringLiteral("hasChip"), meeting.has_value());
    QString title, symbol, color, fill;
    if (meeting) {
        switch (meeting->status) {
        case Meeting::Status::Ready:
            title = uiText("Разбор"), symbol = QStringLiteral("doc.text");
            color = QStringLiteral("chipTextStrong"), fill = QStringLiteral("chipFill");
            break;
        case Meeting::Status::Processing:
            title = uiText("Разбираю"), symbol = QStringLiteral("waveform");
            color = QStringLiteral("muted"), fill = QStringLiteral("track");
            break;
        case Meeting::Status::Recorded:
        case Meeting::Status::Failed:
            title = uiText("Запись"), symbol = QStringLiteral("waveform");
            color = QStringLiteral("muted"), fill = QStringLiteral("track");
            break;
        }
    }
    row.insert(QStringLiteral("chipTitle"), title);
    row.insert(QStringLiteral("chipSymbol"), symbol);
    row.insert(QStringLiteral("chipColor"), color);
    row.insert(QStringLiteral("chipFill"), fill);
    return row;
}

// --- Recomputing ---

void CallsViewModel::recompute()
{
    const Clock &clock = Clock::instance();
    const QTimeZone zone = clock.timeZone();
    m_zoneID = zone.id();
    const QDate today = clock.now().toTimeZone(zone).date();
    const QList<CallLog::Entry> entries = m_log ? m_log->entries() : QList<CallLog::Entry>();
    m_newestID = entries.isEmpty() ? QString() : entries.first().id.toString(QUuid::WithoutBraces);

    m_filtered = filterEntries(entries, m_filter);
    m_sectionList = sectionsOf(m_filtered, today, zone);

    QList<QVariantMap> allRows;
    QStringList allKeys;
    QList<QVariantMap> sectionRows;
    QStringList sectionKeys;
    QHash<QString, KeyedListModel *> models;
    for (const Section &section : std::as_const(m_sectionList)) {
        const QString dayKey = callsDayKey(section.day);
        QList<QVariantMap> rows;
        QStringList keys;
        for (qsizetype i = 0; i < section.items.size(); ++i) {
            const CallLog::Entry &e = section.items[i];
            QVariantMap row = rowOf(e, i + 1 == section.items.size());
            const QString key = e.id.toString(QUuid::WithoutBraces);
            row.insert(QStringLiteral("id"), key);
            rows << row;
            keys << key;
            row.insert(QStringLiteral("section"), dayKey);
            allRows << row;
            allKeys << key;
        }
        KeyedListModel *model = m_sectionModels.take(dayKey);
        if (!model)
            model = new KeyedListModel(rowRoles(), this);
        model->setUniqueRows(rows, keys);
        models.insert(dayKey, model);
        sectionRows << QVariantMap{{QStringLiteral("id"), dayKey},
                                   {QStringLiteral("title"), section.title},
                                   {QStringLiteral("count"), int(section.items.size())},
                                   {QStringLiteral("rows"), QVariant::fromValue<QObject *>(model)}};
        sectionKeys << dayKey;
    }
    const QHash<QString, KeyedListModel *> gone = std::exchange(m_sectionModels, models);
    m_rows->setUniqueRows(allRows, allKeys);
    m_sections->setUniqueRows(sectionRows, sectionKeys);
    for (KeyedListModel *model : gone)
        model->deleteLater();

    m_midnight->watch({});
    Q_EMIT historyChanged();
    recomputeCards();
}

void CallsViewModel::recomputeCards()
{
    const Clock &clock = Clock::instance();
    const QTimeZone zone = clock.timeZone();
    const QDateTime now = clock.now();
    const QDate today = now.toTimeZone(zone).date();
    const QList<CallLog::Entry> entries = m_log ? m_log->entries() : QList<CallLog::Entry>();
    const std::optional<QString> me = ownAccount();
    const bool enabled = callsEnabled();

    // Today.
    const int missedToday = m_log ? m_log->missedCount(now) : 0;
    const CallLog::Entry *lastMissed = nullptr;
    for (const CallLog::Entry &e : entries) {
        if (e.isMissed() && e.startedAt.toTimeZone(zone).date() == today) {
            lastMissed = &e;
            break;
        }
    }
    const bool some = missedToday > 0;
    QVariantMap todayCard{
        {QStringLiteral("missed"), missedToday},
        {QStringLiteral("badgeSymbol"), some ? QStringLiteral("phone.arrow.down.left.fill") : QStringLiteral("checkmark")},
        {QStringLiteral("badgeColor"), some ? QStringLiteral("alert") : QStringLiteral("success")},
        {QStringLiteral("badgeFill"), some ? QStringLiteral("danger") : QStringLiteral("success")},
        {QStringLiteral("badgeFillOpacity"), some ? 0.16 : 0.14},
        {QStringLiteral("line1"), some ? uiText("Пропущено сегодня: ") + QString::number(missedToday)
                                       : uiText("Сегодня пропущенных нет")},
        {QStringLiteral("line2"), lastMissed ? uiText("Последний — ") + lastMissed->name + QStringLiteral(", ")
                                                   + timeFormatter().format(lastMissed->startedAt, zone)
                                             : uiText("Все звонки за день — на связи")},
        {QStringLiteral("line2OneLine"), lastMissed != nullptr},
        {QStringLiteral("callBackVisible"), lastMissed && roomID(*lastMissed, me).has_value()},
        {QStringLiteral("callBackEnabled"), enabled},
        {QStringLiteral("callBackOpacity"), enabled ? 1.0 : 0.5},
        {QStringLiteral("lastMissedID"), lastMissed ? lastMissed->id.toString(QUuid::WithoutBraces) : QString()},
    };

    // The seven days ending with today.
    const QDateTime weekStart = today.addDays(-6).startOfDay(zone);
    const QList<Meeting> meetings = meetingList();
    QList<const CallLog::Entry *> week;
    double talk = 0;
    int weekMissed = 0, weekAnalysed = 0;
    for (const CallLog::Entry &e : entries) {
        if (!weekStart.isValid() ? e.startedAt < now : e.startedAt < weekStart)
            continue;
        week << &e;
        talk += e.duration;
        weekMissed += e.isMissed();
        weekAnalysed += meetingOf(e, meetings).has_value();
    }
    int counts[7] = {};
    bool dots[7] = {};
    for (const CallLog::Entry *e : std::as_const(week)) {
        const qint64 offset = today.addDays(-6).daysTo(e->startedAt.toTimeZone(zone).date());
        if (offset < 0 || offset > 6)
            continue;
        ++counts[offset];
        dots[offset] = dots[offset] || e->isMissed();
    }
    const int busiest = *std::max_element(std::begin(counts), std::end(counts));
    const int scale = busiest < 2 ? 1 : busiest;
    QVariantList bars;
    for (int i = 0; i < 7; ++i) {
        const QDate day = today.addDays(i - 6);
        const bool isToday = i == 6;
        const QString weekday = weekdayFormatter().format(QDateTime(day, QTime(12, 0), zone), zone);
        const double height = counts[i] == 0 ? 3.0 : std::max(6.0, counts[i] * 34.0 / scale);
        bars << QVariantMap{
            {QStringLiteral("height"), height},
            {QStringLiteral("fill"), counts[i] == 0 ? QStringLiteral("track")
                                     : isToday      ? QStringLiteral("accent")
                                                    : QStringLiteral("accentDeep")},
            {QStringLiteral("dot"), dots[i]},
            {QStringLiteral("weekday"), callsCapitalized(weekday)},
            {QStringLiteral("weekdayColor"), isToday ? QStringLiteral("accent") : QStringLiteral("faint")},
            {QStringLiteral("today"), isToday},
            {QStringLiteral("count"), counts[i]},
            {QStringLiteral("accessibleName"), weekday + QStringLiteral(": ") + QString::number(counts[i])},
        };
    }
    QVariantMap weekCard{
        {QStringLiteral("caption"), uiText("Сводка звонков")},
        {QStringLiteral("span"), uiText("7 дней")},
        {QStringLiteral("tiles"),
         QVariantList{callsTile(QString::number(week.size()), uiText("звонков"), QStringLiteral("ink")),
                      callsTile(CallLog::minutesText(talk), uiText("в разговоре"), QStringLiteral("ink")),
                      callsTile(QString::number(weekMissed), uiText("пропущено"),
                                weekMissed ? QStringLiteral("alert") : QStringLiteral("ink")),
                      callsTile(QString::number(weekAnalysed), uiText("разобрано"), QStringLiteral("ink"))}},
        {QStringLiteral("bars"), bars},
    };

    if (todayCard != m_today || weekCard != m_week) {
        m_today = todayCard;
        m_week = weekCard;
        Q_EMIT cardsChanged();
    }
}

bool CallsViewModel::callsEnabled() const
{
    return m_engine && m_engine->phase().kind == CallPhase::Kind::Idle;
}

KeyedListModel *CallsViewModel::sectionRows(const QString &dayKey) const
{
    return m_sectionModels.value(dayKey);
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

void CallsViewModel::setPeopleRooms(const QList<cloud::ChatRoom> &rooms)
{
    m_peopleRooms = recentDirectRooms(rooms);
    QList<QVariantMap> rows;
    QStringList keys;
    for (const cloud::ChatRoom &r : std::as_const(m_peopleRooms)) {
        if (keys.contains(r.id))
            continue;
        rows << QVariantMap{{QStringLiteral("id"), r.id},
                            {QStringLiteral("title"), r.title},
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
        setPeopleRooms(snapshot->rooms);
    if (!m_cloud)
        return;
    const int generation = ++m_loadGeneration;
    QPointer<CallsViewModel> self(this);
    QCoro::connect(m_cloud->chatRooms(), this, [self, generation](const std::optional<cloud::ChatRoomList> &list) {
        if (!self || generation != self->m_loadGeneration)
            return;
        if (list)
            self->setPeopleRooms(list->rooms);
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
