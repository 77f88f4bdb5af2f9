#include "projects/Project.h"

#include "platform/JsonCoding.h"

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <cmath>

namespace dunmar {

namespace {

using namespace Qt::StringLiterals;

// Dates of the years 1 to 9999, as a peer's board carries them, in seconds
// since 2001: what a merge takes in is read back from the file.
constexpr double earliestDateSeconds = -63113904000.0;
constexpr double latestDateSeconds = 252423993599.999;
constexpr qint64 maxWholeNumber = qint64(1) << 53; // whole numbers a double holds exactly

bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

bool readString(const QJsonObject &o, QLatin1StringView key, QString &out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return fail(why, u"нет текста «%1»"_s.arg(key));
    out = v.toString();
    return true;
}

bool readDateValue(const QJsonValue &v, QDateTime &out)
{
    if (!v.isDouble())
        return false;
    static const QTimeZone utc = QTimeZone::utc();
    const double s = v.toDouble();
    if (!std::isfinite(s) || s < earliestDateSeconds || s > latestDateSeconds)
        return false;
    out = QDateTime::fromMSecsSinceEpoch(json::referenceEpochSecs * 1000 + qint64(std::llround(s * 1000.0)), utc);
    return true;
}

bool readDate(const QJsonObject &o, QLatin1StringView key, QDateTime &out, QString *why)
{
    if (!readDateValue(o.value(key), out))
        return fail(why, u"нет даты «%1»"_s.arg(key));
    return true;
}

bool readId(const QJsonObject &o, QLatin1StringView key, QUuid &out, QString *why)
{
    const QJsonValue v = o.value(key);
    out = v.isString() ? json::toUuid(v.toString()) : QUuid();
    if (out.isNull())
        return fail(why, u"нет идентификатора «%1»"_s.arg(key));
    return true;
}

bool readWhole(const QJsonValue &v, qint64 lo, qint64 hi, qint64 &out)
{
    const auto n = v.isDouble() ? json::toInteger(v.toDouble(), lo, hi) : std::nullopt;
    if (!n)
        return false;
    out = *n;
    return true;
}

bool readStrings(const QJsonObject &o, QLatin1StringView key, QStringList &out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return fail(why, u"нет списка «%1»"_s.arg(key));
    const QJsonArray a = v.toArray();
    out.reserve(a.size());
    for (const QJsonValue &e : a) {
        if (!e.isString())
            return fail(why, u"в списке «%1» не текст"_s.arg(key));
        out << e.toString();
    }
    return true;
}

// Optional keys: absent or null give none; present, the type must be right.
bool optString(const QJsonObject &o, QLatin1StringView key, std::optional<QString> &out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return true;
    if (!v.isString())
        return fail(why, u"«%1» не текст"_s.arg(key));
    out = v.toString();
    return true;
}

bool optDate(const QJsonObject &o, QLatin1StringView key, std::optional<QDateTime> &out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return true;
    QDateTime d;
    if (!readDateValue(v, d))
        return fail(why, u"«%1» не дата"_s.arg(key));
    out = d;
    return true;
}

bool optId(const QJsonObject &o, QLatin1StringView key, std::optional<QUuid> &out, QString *why)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return true;
    const QUuid id = v.isString() ? json::toUuid(v.toString()) : QUuid();
    if (id.isNull())
        return fail(why, u"«%1» не идентификатор"_s.arg(key));
    out = id;
    return true;
}

std::optional<Project::Member> decodeMember(const QJsonValue &value, QString *why)
{
    if (!value.isObject()) {
        fail(why, u"участник не объект"_s);
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    Project::Member m;
    if (!readString(o, "id"_L1, m.id, why) || !readString(o, "name"_L1, m.name, why))
        return std::nullopt;
    const QJsonValue owner = o.value("owner"_L1), me = o.value("me"_L1);
    if (!owner.isBool() || !me.isBool()) {
        fail(why, u"у участника нет «owner» или «me»"_s);
        return std::nullopt;
    }
    m.owner = owner.toBool();
    m.me = me.toBool();
    return m;
}

QJsonArray stringsJson(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

QJsonObject attachmentJson(const Project::Attachment &a)
{
    QJsonObject o;
    o.insert("id"_L1, json::fromUuid(a.id));
    o.insert("kind"_L1, projectsFile::kindName(a.kind));
    o.insert("name"_L1, a.name);
    o.insert("file"_L1, a.file);
    if (a.duration)
        o.insert("duration"_L1, *a.duration);
    o.insert("createdAt"_L1, json::fromDate(a.createdAt));
    json::putOptional(o, "remoteKey"_L1, a.remoteKey);
    return o;
}

QJsonObject cardJson(const Project::Card &c)
{
    QJsonObject o;
    o.insert("id"_L1, json::fromUuid(c.id));
    o.insert("title"_L1, c.title);
    o.insert("note"_L1, c.note);
    o.insert("column"_L1, double(c.column));
    json::putOptional(o, "assignee"_L1, c.assignee);
    json::putOptional(o, "due"_L1, c.due);
    o.insert("tags"_L1, stringsJson(c.tags));
    o.insert("createdAt"_L1, json::fromDate(c.createdAt));
    json::putOptional(o, "delegationID"_L1, c.delegationID);
    json::putOptional(o, "doneAt"_L1, c.doneAt);
    if (c.attachments) {
        QJsonArray a;
        for (const Project::Attachment &att : *c.attachments)
            a.append(attachmentJson(att));
        o.insert("attachments"_L1, a);
    }
    json::putOptional(o, "updatedAt"_L1, c.updatedAt);
    return o;
}

} // namespace

bool Project::Card::sameContent(const Card &o) const
{
    return id == o.id && title == o.title && note == o.note && column == o.column && assignee == o.assignee
        && due == o.due && tags == o.tags && createdAt == o.createdAt && delegationID == o.delegationID
        && doneAt == o.doneAt && attachments == o.attachments;
}

int Project::Card::count(Attachment::Kind kind) const
{
    if (!attachments)
        return 0;
    return int(std::count_if(attachments->begin(), attachments->end(),
                             [kind](const Attachment &a) { return a.kind == kind; }));
}

int Project::openCardCount() const
{
    const qint64 last = columns.isEmpty() ? 0 : lastColumn();
    int n = 0;
    for (const Card &c : cards)
        if (c.column < last)
            ++n;
    return n;
}

int Project::indexOfCard(const QUuid &cardId) const
{
    for (int i = 0; i < cards.size(); ++i)
        if (cards[i].id == cardId)
            return i;
    return -1;
}

QString Project::colorName() const
{
    return u"#%1"_s.arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QJsonObject Project::toJson() const
{
    QJsonObject o;
    o.insert("id"_L1, json::fromUuid(id));
    o.insert("name"_L1, name);
    o.insert("color"_L1, double(color));
    o.insert("icon"_L1, icon);
    o.insert("columns"_L1, stringsJson(columns));
    QJsonArray cardsJson;
    for (const Card &c : cards)
        cardsJson.append(cardJson(c));
    o.insert("cards"_L1, cardsJson);
    o.insert("createdAt"_L1, json::fromDate(createdAt));
    if (archived)
        o.insert("archived"_L1, *archived);
    json::putOptional(o, "shareCode"_L1, shareCode);
    json::putOptional(o, "shareURL"_L1, shareURL);
    if (version)
        o.insert("version"_L1, double(*version));
    if (members) {
        QJsonArray a;
        for (const Member &m : *members)
            a.append(QJsonObject{{"id"_L1, m.id}, {"name"_L1, m.name}, {"owner"_L1, m.owner}, {"me"_L1, m.me}});
        o.insert("members"_L1, a);
    }
    json::putOptional(o, "metaAt"_L1, metaAt);
    if (deleted) {
        QJsonObject d;
        for (auto it = deleted->cbegin(); it != deleted->cend(); ++it)
            d.insert(it.key(), json::fromDate(it.value()));
        o.insert("deleted"_L1, d);
    }
    return o;
}

namespace projectsFile {

QString kindName(Project::Attachment::Kind kind)
{
    return kind == Project::Attachment::Kind::Voice ? u"voice"_s : u"file"_s;
}

std::optional<Project::Attachment> decodeAttachment(const QJsonObject &o, QString *why)
{
    Project::Attachment a;
    if (!readId(o, "id"_L1, a.id, why))
        return std::nullopt;
    const QJsonValue kind = o.value("kind"_L1);
    if (kind == QJsonValue(u"voice"_s))
        a.kind = Project::Attachment::Kind::Voice;
    else if (kind == QJsonValue(u"file"_s))
        a.kind = Project::Attachment::Kind::File;
    else {
        fail(why, u"вид вложения не «voice» и не «file»"_s);
        return std::nullopt;
    }
    if (!readString(o, "name"_L1, a.name, why) || !readString(o, "file"_L1, a.file, why)
        || !readDate(o, "createdAt"_L1, a.createdAt, why) || !optString(o, "remoteKey"_L1, a.remoteKey, why))
        return std::nullopt;
    const QJsonValue duration = o.value("duration"_L1);
    if (!absent(duration)) {
        if (!duration.isDouble() || !std::isfinite(duration.toDouble())) {
            fail(why, u"«duration» не число"_s);
            return std::nullopt;
        }
        a.duration = duration.toDouble();
    }
    return a;
}

std::optional<Project::Card> decodeCard(const QJsonObject &o, QString *why, ProjectDecodeNotes *notes,
                                        const QString &where)
{
    Project::Card c;
    if (!readId(o, "id"_L1, c.id, why) || !readString(o, "title"_L1, c.title, why)
        || !readString(o, "note"_L1, c.note, why))
        return std::nullopt;
    if (!readWhole(o.value("column"_L1), -maxWholeNumber, maxWholeNumber, c.column)) {
        fail(why, u"«column» не целое число"_s);
        return std::nullopt;
    }
    if (!optString(o, "assignee"_L1, c.assignee, why) || !optDate(o, "due"_L1, c.due, why)
        || !readStrings(o, "tags"_L1, c.tags, why) || !readDate(o, "createdAt"_L1, c.createdAt, why)
        || !optId(o, "delegationID"_L1, c.delegationID, why) || !optDate(o, "doneAt"_L1, c.doneAt, why)
        || !optDate(o, "updatedAt"_L1, c.updatedAt, why))
        return std::nullopt;
    const QJsonValue attachments = o.value("attachments"_L1);
    if (!absent(attachments)) {
        if (!attachments.isArray()) {
            fail(why, u"«attachments» не список"_s);
            return std::nullopt;
        }
        QList<Project::Attachment> list;
        const QJsonArray a = attachments.toArray();
        for (int i = 0; i < a.size(); ++i) {
            QString reason;
            std::optional<Project::Attachment> att;
            if (a[i].isObject())
                att = decodeAttachment(a[i].toObject(), &reason);
            else
                reason = u"не объект"_s;
            if (att)
                list << *att;
            else if (notes)
                notes->dropped << u"%1вложение %2 — %3"_s.arg(where).arg(i).arg(reason);
        }
        c.attachments = list;
    }
    return c;
}

std::optional<Project> decodeProject(const QJsonObject &o, QString *why, ProjectDecodeNotes *notes, const QString &where)
{
    Project p;
    qint64 color = 0;
    if (!readId(o, "id"_L1, p.id, why) || !readString(o, "name"_L1, p.name, why))
        return std::nullopt;
    if (!readWhole(o.value("color"_L1), 0, 4294967295, color)) {
        fail(why, u"«color» не цвет"_s);
        return std::nullopt;
    }
    p.color = quint32(color);
    if (!readString(o, "icon"_L1, p.icon, why) || !readStrings(o, "columns"_L1, p.columns, why)
        || !readDate(o, "createdAt"_L1, p.createdAt, why) || !optString(o, "shareCode"_L1, p.shareCode, why)
        || !optString(o, "shareURL"_L1, p.shareURL, why) || !optDate(o, "metaAt"_L1, p.metaAt, why))
        return std::nullopt;
    const QJsonValue cards = o.value("cards"_L1);
    if (!cards.isArray()) {
        fail(why, u"нет списка «cards»"_s);
        return std::nullopt;
    }
    const QJsonValue archived = o.value("archived"_L1);
    if (!absent(archived)) {
        if (!archived.isBool()) {
            fail(why, u"«archived» не да или нет"_s);
            return std::nullopt;
        }
        p.archived = archived.toBool();
    }
    const QJsonValue version = o.value("version"_L1);
    if (!absent(version)) {
        qint64 v = 0;
        if (!readWhole(version, -maxWholeNumber, maxWholeNumber, v)) {
            fail(why, u"«version» не целое число"_s);
            return std::nullopt;
        }
        p.version = v;
    }
    const QJsonValue members = o.value("members"_L1);
    if (!absent(members)) {
        if (!members.isArray()) {
            fail(why, u"«members» не список"_s);
            return std::nullopt;
        }
        QList<Project::Member> list;
        for (const QJsonValue &m : members.toArray()) {
            std::optional<Project::Member> member = decodeMember(m, why);
            if (!member)
                return std::nullopt;
            list << *member;
        }
        p.members = list;
    }
    const QJsonValue deleted = o.value("deleted"_L1);
    if (!absent(deleted)) {
        if (!deleted.isObject()) {
            fail(why, u"«deleted» не словарь"_s);
            return std::nullopt;
        }
        QMap<QString, QDateTime> map;
        const QJsonObject d = deleted.toObject();
        for (auto it = d.begin(); it != d.end(); ++it) {
            QDateTime at;
            if (!readDateValue(it.value(), at)) {
                fail(why, u"в «deleted» не дата"_s);
                return std::nullopt;
            }
            const QUuid key = json::toUuid(it.key());
            map.insert(key.isNull() ? it.key() : json::fromUuid(key), at);
        }
        p.deleted = map;
    }
    const QJsonArray cardArray = cards.toArray();
    p.cards.reserve(cardArray.size());
    for (int i = 0; i < cardArray.size(); ++i) {
        const QString cardWhere = u"%1карточка %2, "_s.arg(where).arg(i);
        QString reason;
        std::optional<Project::Card> card;
        if (cardArray[i].isObject())
            card = decodeCard(cardArray[i].toObject(), &reason, notes, cardWhere);
        else
            reason = u"не объект"_s;
        if (card)
            p.cards << std::move(*card);
        else if (notes)
            notes->dropped << u"%1карточка %2 — %3"_s.arg(where).arg(i).arg(reason);
    }
    return p;
}

void renumberDuplicates(QList<Project> &projects, ProjectDecodeNotes *notes)
{
    QSet<QUuid> boards;
    for (int b = 0; b < projects.size(); ++b) {
        Project &p = projects[b];
        if (boards.contains(p.id)) {
            p.id = QUuid::createUuid();
            if (notes)
                notes->renumbered << u"доска «%1»: повтор идентификатора, дан новый"_s.arg(p.name);
        }
        boards.insert(p.id);
        QSet<QUuid> cards;
        for (int c = 0; c < p.cards.size(); ++c) {
            Project::Card &card = p.cards[c];
            if (cards.contains(card.id)) {
                card.id = QUuid::createUuid();
                if (notes)
                    notes->renumbered << u"доска «%1», карточка «%2»: повтор идентификатора, дан новый"_s.arg(p.name, card.title);
            }
            cards.insert(card.id);
            if (!card.attachments)
                continue;
            QSet<QUuid> atts;
            for (int a = 0; a < card.attachments->size(); ++a) {
                Project::Attachment &att = (*card.attachments)[a];
                if (atts.contains(att.id)) {
                    att.id = QUuid::createUuid();
                    if (notes)
                        notes->renumbered << u"доска «%1», карточка «%2», вложение «%3»: повтор идентификатора, дан новый"_s
                                                 .arg(p.name, card.title, att.name);
                }
                atts.insert(att.id);
            }
        }
    }
}

QJsonArray encode(const QList<Project> &projects)
{
    QJsonArray a;
    for (const Project &p : projects)
        a.append(p.toJson());
    return a;
}

QByteArray encodeBytes(const QList<Project> &projects)
{
    return QJsonDocument(encode(projects)).toJson(QJsonDocument::Compact);
}

} // namespace projectsFile
} // namespace dunmar
