#include "calls/views/CallsViewModel.h"

#include "kit/DateFormat.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "meetings/Meeting.h"

#include <algorithm>

// The rules of the history page: filters, day sections, rooms, outcomes, rows.
namespace dunmar::calls {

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
                                                         const QTimeZone &zone, QHash<qint64, QDate> *days)
{
    QList<Section> out;
    for (const CallLog::Entry &e : entries) {
        QDate day;
        if (days) {
            QDate &known = (*days)[e.startedAt.toMSecsSinceEpoch()];
            if (!known.isValid())
                known = e.startedAt.toTimeZone(zone).date();
            day = known;
        } else {
            day = e.startedAt.toTimeZone(zone).date();
        }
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
        {QStringLiteral("name"), isolatedName(entry.name)},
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

} // namespace dunmar::calls
