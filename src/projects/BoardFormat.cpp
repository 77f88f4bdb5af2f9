#include "projects/BoardFormat.h"

#include "platform/JsonCoding.h"

#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace dunmar {

using namespace Qt::StringLiterals;

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z in milliseconds since 1970.
constexpr qint64 maxWhole = qint64(1) << 53;
constexpr double earliestMs = -62135596800000.0;
constexpr double latestMs = 253402300799999.0;

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

std::optional<QStringList> readStrings(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &e : value.toArray()) {
        if (!e.isString())
            return std::nullopt;
        out << e.toString();
    }
    return out;
}

// The last path component of a received name, or "file".
QString localPart(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == "."_L1 || last == ".."_L1)
        return u"file"_s;
    return last;
}

} // namespace

QDateTime boardDistantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QJsonValue boardMillis(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(double(date->toMSecsSinceEpoch()));
}

std::optional<QDateTime> boardDate(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double ms = value.toDouble();
    if (!std::isfinite(ms) || ms < earliestMs || ms > latestMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), QTimeZone::utc());
}

std::optional<qint64> boardWhole(const QJsonValue &value, bool truncate)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    return json::toInteger(truncate ? std::trunc(d) : d, -maxWhole, maxWhole);
}

QJsonObject boardCardObject(const Project::Card &card)
{
    QJsonArray files;
    for (const Project::Attachment &a : card.attachments.value_or(QList<Project::Attachment>())) {
        if (!a.remoteKey)
            continue;
        files.append(QJsonObject{{"id"_L1, json::fromUuid(a.id)},
                                 {"key"_L1, *a.remoteKey},
                                 {"kind"_L1, a.kind == Project::Attachment::Kind::Voice ? u"voice"_s : u"file"_s},
                                 {"name"_L1, a.name},
                                 {"duration"_L1, a.duration.value_or(0)}});
    }
    return {{"id"_L1, json::fromUuid(card.id)},
            {"title"_L1, card.title},
            {"note"_L1, card.note},
            {"column"_L1, double(card.column)},
            {"assignee"_L1, card.assignee ? QJsonValue(*card.assignee) : QJsonValue(QJsonValue::Null)},
            {"due"_L1, boardMillis(card.due)},
            {"tags"_L1, stringArray(card.tags)},
            {"createdAt"_L1, boardMillis(card.createdAt)},
            {"doneAt"_L1, boardMillis(card.doneAt)},
            {"updatedAt"_L1, boardMillis(cardStamp(card))},
            {"files"_L1, files}};
}

Project::Member boardMember(const QJsonObject &o)
{
    Project::Member m;
    const QJsonValue id = o.value("id"_L1), name = o.value("name"_L1), owner = o.value("owner"_L1),
                     me = o.value("me"_L1);
    m.id = id.isString() ? id.toString() : QString();
    m.name = name.isString() ? name.toString() : u"Участник"_s;
    m.owner = owner.isBool() && owner.toBool();
    m.me = me.isBool() && me.toBool();
    return m;
}

QJsonObject boardObject(const Project &p)
{
    QJsonObject deleted;
    if (p.deleted)
        for (auto it = p.deleted->cbegin(); it != p.deleted->cend(); ++it)
            deleted.insert(it.key(), double(it.value().toMSecsSinceEpoch()));
    QJsonArray cards;
    for (const Project::Card &c : p.cards)
        cards.append(boardCardObject(c));
    return {{"name"_L1, p.name},
            {"color"_L1, double(p.color)},
            {"icon"_L1, p.icon},
            {"columns"_L1, stringArray(p.columns)},
            {"metaAt"_L1, boardMillis(p.metaAt.value_or(p.createdAt))},
            {"deleted"_L1, deleted},
            {"cards"_L1, cards}};
}

std::optional<Project::Attachment> readBoardFile(const QJsonObject &o, const QDateTime &now)
{
    const QJsonValue idValue = o.value("id"_L1), key = o.value("key"_L1);
    const QUuid id = idValue.isString() ? json::toUuid(idValue.toString()) : QUuid();
    if (id.isNull() || !key.isString())
        return std::nullopt;
    Project::Attachment a;
    a.id = id;
    a.kind = o.value("kind"_L1).toString() == "voice"_L1 ? Project::Attachment::Kind::Voice
                                                          : Project::Attachment::Kind::File;
    const QJsonValue name = o.value("name"_L1);
    a.name = name.isString() ? name.toString() : u"Файл"_s;
    a.file = json::fromUuid(id) + u'-' + (name.isString() ? localPart(name.toString()) : u"file"_s);
    const QJsonValue duration = o.value("duration"_L1);
    if (duration.isDouble() && std::isfinite(duration.toDouble()))
        a.duration = duration.toDouble();
    a.createdAt = now;
    a.remoteKey = key.toString();
    return a;
}

std::optional<Project::Card> readBoardCard(const QJsonObject &o, const QDateTime &now)
{
    const QJsonValue idValue = o.value("id"_L1);
    const QUuid id = idValue.isString() ? json::toUuid(idValue.toString()) : QUuid();
    if (id.isNull())
        return std::nullopt;
    Project::Card c;
    c.id = id;
    const QJsonValue title = o.value("title"_L1), note = o.value("note"_L1), assignee = o.value("assignee"_L1);
    c.title = title.isString() ? title.toString() : QString();
    c.note = note.isString() ? note.toString() : QString();
    c.column = boardWhole(o.value("column"_L1), true).value_or(0);
    if (assignee.isString())
        c.assignee = assignee.toString();
    c.due = boardDate(o.value("due"_L1));
    c.tags = readStrings(o.value("tags"_L1)).value_or(QStringList());
    c.createdAt = boardDate(o.value("createdAt"_L1)).value_or(now);
    c.doneAt = boardDate(o.value("doneAt"_L1));
    c.updatedAt = boardDate(o.value("updatedAt"_L1));
    return c;
}

QDateTime latestStamp(const Project &p)
{
    QDateTime latest = p.metaAt.value_or(boardDistantPast());
    for (const Project::Card &c : p.cards)
        latest = std::max(latest, cardStamp(c));
    if (p.deleted)
        for (const QDateTime &d : *p.deleted)
            latest = std::max(latest, d);
    return latest;
}

QDateTime peerStamp(const QDateTime &stamp, const QDateTime &now)
{
    return std::min(stamp, now.addMSecs(boardStampLeadMs));
}

QDateTime editStamp(const Project &project, const QDateTime &now)
{
    return std::min(std::max(now, latestStamp(project).addMSecs(1)), now.addMSecs(boardStampLeadMs));
}

} // namespace dunmar
