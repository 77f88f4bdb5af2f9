#include "calls/CallLog.h"

#include "kit/UiText.h"
#include "meetings/Meeting.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonRecords.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SettingsSuite.h"

#include <QDir>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace dunmar::calls {

namespace {

// The file keeps dates as seconds since 1970; further than this from it
// (about 3000 years) a value is taken for damage.
constexpr double maxFileSeconds = 1e11;
// Durations past this (about 3000 years) show as this.
constexpr double maxShownSeconds = 1e11;

double secondsOf(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<QDateTime> dateOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double s = v.toDouble();
    if (!std::isfinite(s) || std::abs(s) > maxFileSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(s * 1000.0)), QTimeZone::utc());
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidOf(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    const QString text = v.toString();
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

// Whole seconds of a finite, non-negative value that the formatters can show.
qint64 wholeSeconds(double seconds, bool round)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    seconds = std::min(seconds, maxShownSeconds);
    return qint64(round ? std::round(seconds) : std::trunc(seconds));
}

// A call under a minute says its seconds ("32 с") in every form.
constexpr qint64 shownInSecondsBelow = 60;

QString secondsText(qint64 seconds)
{
    return uiText("%1 с").arg(seconds);
}

} // namespace

QString CallLog::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Answered: return QStringLiteral("answered");
    case Outcome::Missed: return QStringLiteral("missed");
    case Outcome::Declined: return QStringLiteral("declined");
    case Outcome::Busy: return QStringLiteral("busy");
    case Outcome::Failed: return QStringLiteral("failed");
    }
    return {};
}

std::optional<CallLog::Outcome> CallLog::outcomeFrom(const QString &text)
{
    for (Outcome o : {Outcome::Answered, Outcome::Missed, Outcome::Declined, Outcome::Busy, Outcome::Failed})
        if (outcomeText(o) == text)
            return o;
    return std::nullopt;
}

// The entry's keys and values in the order the file keeps them.
QList<std::pair<QLatin1StringView, QJsonValue>> CallLog::Entry::fields() const
{
    QList<std::pair<QLatin1StringView, QJsonValue>> f;
    f.append({QLatin1StringView("id"), uuidText(id)});
    if (callID)
        f.append({QLatin1StringView("callID"), *callID});
    f.append({QLatin1StringView("peers"), QJsonArray::fromStringList(peers)});
    f.append({QLatin1StringView("name"), name});
    if (room)
        f.append({QLatin1StringView("room"), *room});
    f.append({QLatin1StringView("outgoing"), outgoing});
    f.append({QLatin1StringView("video"), video});
    f.append({QLatin1StringView("group"), group});
    f.append({QLatin1StringView("startedAt"), secondsOf(startedAt)});
    if (connectedAt)
        f.append({QLatin1StringView("connectedAt"), secondsOf(*connectedAt)});
    f.append({QLatin1StringView("duration"), std::isfinite(duration) ? duration : 0.0});
    f.append({QLatin1StringView("outcome"), outcomeText(outcome)});
    if (reason)
        f.append({QLatin1StringView("reason"), *reason});
    f.append({QLatin1StringView("recorded"), recorded});
    if (recordedMeetingID)
        f.append({QLatin1StringView("recordedMeetingID"), uuidText(*recordedMeetingID)});
    return f;
}

QJsonObject CallLog::Entry::toJson() const
{
    QJsonObject o;
    for (const auto &[key, value] : fields())
        o.insert(key, value);
    return o;
}

std::optional<CallLog::Entry> CallLog::Entry::fromJson(const QJsonObject &o, QString *why)
{
    const auto fail = [why](const char *key) -> std::optional<Entry> {
        if (why)
            *why = QStringLiteral("поле %1").arg(QLatin1String(key));
        return std::nullopt;
    };
    const auto optText = [&o](const char *key, bool &bad) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString())
            bad = true;
        return v.toString();
    };

    Entry e;
    const std::optional<QUuid> id = uuidOf(o.value(QLatin1String("id")));
    if (!id)
        return fail("id");
    e.id = *id;
    bool bad = false;
    e.callID = optText("callID", bad);
    if (bad)
        return fail("callID");
    const QJsonValue peers = o.value(QLatin1String("peers"));
    if (!peers.isArray())
        return fail("peers");
    for (const QJsonValue &p : peers.toArray()) {
        if (!p.isString())
            return fail("peers");
        e.peers << p.toString();
    }
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!name.isString())
        return fail("name");
    e.name = name.toString();
    e.room = optText("room", bad);
    if (bad)
        return fail("room");
    for (const auto &[key, field] : {std::pair{"outgoing", &e.outgoing}, std::pair{"video", &e.video},
                                     std::pair{"group", &e.group}, std::pair{"recorded", &e.recorded}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isBool())
            return fail(key);
        *field = v.toBool();
    }
    const std::optional<QDateTime> started = dateOf(o.value(QLatin1String("startedAt")));
    if (!started)
        return fail("startedAt");
    e.startedAt = *started;
    const QJsonValue connected = o.value(QLatin1String("connectedAt"));
    if (!connected.isUndefined()) {
        e.connectedAt = dateOf(connected);
        if (!e.connectedAt)
            return fail("connectedAt");
    }
    const QJsonValue duration = o.value(QLatin1String("duration"));
    if (!duration.isDouble() || !std::isfinite(duration.toDouble()))
        return fail("duration");
    e.duration = duration.toDouble();
    const QJsonValue outcome = o.value(QLatin1String("outcome"));
    const std::optional<Outcome> known = outcome.isString() ? outcomeFrom(outcome.toString()) : std::nullopt;
    if (!known)
        return fail("outcome");
    e.outcome = *known;
    e.reason = optText("reason", bad);
    if (bad)
        return fail("reason");
    const QJsonValue meeting = o.value(QLatin1String("recordedMeetingID"));
    if (!meeting.isUndefined()) {
        e.recordedMeetingID = uuidOf(meeting);
        if (!e.recordedMeetingID)
            return fail("recordedMeetingID");
    }
    return e;
}

// Qt's objects sort their keys; the file keeps the entry's own order, so
// each value is coded by Qt and the object put together here.
QByteArray CallLog::encode(const QList<Entry> &entries)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '{';
        bool first = true;
        for (const auto &[key, value] : entries[i].fields()) {
            if (!first)
                out += ',';
            first = false;
            const QByteArray pair = QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
            out += QByteArrayView(pair).sliced(1, pair.size() - 2);
        }
        out += '}';
    }
    out += ']';
    return out;
}

CallLog::CallLog(QString path, SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_settings(settings)
{
    const std::optional<double> seen = m_settings ? m_settings->numberValue(seenKey) : std::nullopt;
    m_seenAt = seen ? dateOf(QJsonValue(*seen)).value_or(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()))
                    : QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    load();
}

CallLog::~CallLog() = default;

QString CallLog::defaultPath()
{
    return QDir(Paths::supportDir()).filePath(QStringLiteral("calls.json"));
}

CallLog *CallLog::shared()
{
    static CallLog *instance = new CallLog(defaultPath(), SettingsSuite::standard());
    return instance;
}

void CallLog::setAccountSource(AccountSource source)
{
    m_account = std::move(source);
}

// Every entry that decodes is kept; the shared reader logs the others and
// keeps the original aside, and a file that does not read at all is moved
// aside, so the next save starts a new file beside it.
void CallLog::load()
{
    auto read = JsonRecords::readArray<Entry>(m_path, [](const QJsonObject &o, QString *why) {
        return Entry::fromJson(o, why);
    });
    m_entries = std::move(read.records);
    const bool stuck = read.report.status == JsonFile::Status::SetAside && read.report.setAsidePath.isEmpty();
    if (!stuck)
        m_writer = std::make_unique<JsonFileWriter>(m_path);
    else
        platform::log(QStringLiteral("звонок: история звонков не читается и не отложена — не перезаписываю"));
}

void CallLog::save()
{
    if (!m_writer)
        return; // the unreadable file could not be moved aside: it stays as it is
    m_writer->save([entries = m_entries] {
        return encode(entries);
    });
}

bool CallLog::flush()
{
    return !m_writer || m_writer->flush();
}

QStringList CallLog::peersFromRoom(const QString &room, const std::optional<QString> &account)
{
    const QString prefix = QStringLiteral("dm:");
    if (!room.startsWith(prefix))
        return {};
    QStringList peers = room.mid(prefix.size()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (account)
        peers.removeAll(*account);
    return peers;
}

void CallLog::add(Entry entry)
{
    if (entry.peers.isEmpty() && entry.room)
        entry.peers = peersFromRoom(*entry.room, m_account ? m_account() : std::nullopt);
    auto same = m_entries.end();
    if (entry.callID)
        same = std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry &e) { return e.callID == entry.callID; });
    if (same != m_entries.end()) {
        entry.id = same->id;
        if (!entry.recordedMeetingID)
            entry.recordedMeetingID = same->recordedMeetingID;
        *same = std::move(entry);
    } else {
        m_entries.prepend(std::move(entry));
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.startedAt > b.startedAt; });
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
    Q_EMIT entriesChanged();
    save();
}

void CallLog::remove(const QUuid &id)
{
    if (m_entries.removeIf([&](const Entry &e) { return e.id == id; }) > 0)
        Q_EMIT entriesChanged();
    save();
}

void CallLog::clear()
{
    if (!m_entries.isEmpty()) {
        m_entries.clear();
        Q_EMIT entriesChanged();
    }
    save();
}

void CallLog::setRecordedMeeting(const QUuid &meetingID, const std::optional<QString> &callID)
{
    if (!callID)
        return;
    for (Entry &e : m_entries) {
        if (e.callID == callID) {
            e.recordedMeetingID = meetingID;
            Q_EMIT entriesChanged();
            save();
            return;
        }
    }
}

int CallLog::unseenMissedCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry &e) { return e.isMissed() && e.startedAt > m_seenAt; }));
}

int CallLog::missedCount(const QDateTime &day) const
{
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate date = day.toTimeZone(zone).date();
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return e.isMissed() && e.startedAt.toTimeZone(zone).date() == date;
    }));
}

int CallLog::markSeen()
{
    const int unseen = unseenMissedCount();
    if (unseen > 0) {
        // Never before the newest missed call: after the clock was set back,
        // a call that started "later" than now would otherwise stay unseen.
        QDateTime marker = Clock::instance().now();
        for (const Entry &e : m_entries)
            if (e.isMissed() && e.startedAt > marker)
                marker = e.startedAt;
        m_seenAt = marker;
        if (m_settings)
            m_settings->setValue(seenKey, secondsOf(m_seenAt));
        Q_EMIT seenAtChanged();
    }
    return unseen;
}

std::optional<Meeting> CallLog::recordedMeeting(const Entry &entry, const QList<Meeting> &meetings)
{
    if (entry.recordedMeetingID) {
        for (const Meeting &m : meetings)
            if (m.id == *entry.recordedMeetingID)
                return m;
        return std::nullopt;
    }
    if (!entry.recorded || !entry.connectedAt)
        return std::nullopt;
    const qint64 slackMs = 120 * 1000;
    const double duration = std::isfinite(entry.duration) ? std::clamp(entry.duration, 0.0, maxShownSeconds) : 0.0;
    const qint64 from = entry.connectedAt->toMSecsSinceEpoch() - slackMs;
    const qint64 to = entry.connectedAt->toMSecsSinceEpoch() + qint64(std::llround(duration * 1000.0)) + slackMs;
    for (const Meeting &m : meetings) {
        if (m.source != QStringLiteral("call") || !m.contact || *m.contact != entry.name || !m.createdAt.isValid())
            continue;
        const qint64 at = m.createdAt.toMSecsSinceEpoch();
        if (at >= from && at <= to)
            return m;
    }
    return std::nullopt;
}

QString CallLog::durationText(double seconds)
{
    const qint64 s = wholeSeconds(seconds, true);
    if (s < shownInSecondsBelow)
        return secondsText(s);
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString CallLog::minutesText(double seconds)
{
    const qint64 s = wholeSeconds(seconds, false);
    if (s < shownInSecondsBelow)
        return secondsText(s);
    const qint64 minutes = s / 60;
    if (s < 3600)
        return uiText("%1 мин").arg(minutes);
    return uiText("%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60);
}

} // namespace dunmar::calls
