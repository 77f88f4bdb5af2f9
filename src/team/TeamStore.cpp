#include "team/TeamStore.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonRecords.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RecordBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <vector>

namespace dunmar {

namespace {

constexpr qint64 distantFuture = std::numeric_limits<qint64>::max();
constexpr qint64 distantPast = std::numeric_limits<qint64>::min();

qint64 msOr(const std::optional<QDateTime> &t, qint64 fallback)
{
    return t ? t->toMSecsSinceEpoch() : fallback;
}

// A record with its sort keys worked out once (comparing date-times is slow).
struct Keyed {
    int index;
    qint64 due;     // none: the distant future
    qint64 created;
};

bool dueThenCreated(const Keyed &a, const Keyed &b)
{
    if (a.due != b.due)
        return a.due < b.due;
    return a.created < b.created;
}

} // namespace

TeamStore::TeamStore(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    load();
    m_writer = std::make_unique<JsonFileWriter>(m_path);
    m_writer->reportTo(this, m_encoded, &TeamStore::written);
    connect(m_writer.get(), &JsonFileWriter::failingChanged, this, &TeamStore::saveFailingChanged);
}

TeamStore::TeamStore(QObject *parent) : TeamStore(QDir(Paths::supportDir()).filePath(QStringLiteral("team.json")), parent)
{
}

TeamStore::~TeamStore()
{
    m_writer->setOnWritten({});
}

// Every record that decodes is kept; the shared reader logs the others, keeps
// the original aside and writes the good records back.
void TeamStore::load()
{
    auto read = JsonRecords::readArray<Delegation>(
        m_path, [](const QJsonObject &o, QString *why) { return Delegation::fromJson(o, why); });
    m_items = std::move(read.records);
    m_revisions.resize(m_items.size());
    for (quint64 &r : m_revisions)
        r = ++m_lastRevision;
    m_rejected = int(read.report.rejected.size());
    JsonRecords::releaseLater(std::move(read.json));
}

void TeamStore::save()
{
    const quint64 generation = ++m_generation;
    setSaved(false);
    m_writer->save([items = m_items, generation, encoded = m_encoded] {
        encoded->store(generation);
        QJsonArray a;
        for (const Delegation &d : items)
            a.append(d.toJson());
        return QJsonDocument(a).toJson(QJsonDocument::Compact);
    });
}

bool TeamStore::flush()
{
    const bool ok = m_writer->flush();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return ok;
}

void TeamStore::written(bool ok, quint64 generation)
{
    if (!ok)
        platform::log(QStringLiteral("поручения: team.json не сохранён"));
    if (generation != m_generation)
        return; // a newer snapshot is on its way
    setSaved(ok);
}

bool TeamStore::saveFailing() const
{
    return m_writer->failing();
}

void TeamStore::setSaved(bool saved)
{
    if (m_saved == saved)
        return;
    m_saved = saved;
    Q_EMIT savedChanged();
}

void TeamStore::changed()
{
    Q_EMIT itemsChanged();
    save();
}

void TeamStore::insertFront(const Delegation &d)
{
    m_items.prepend(d);
    m_revisions.prepend(++m_lastRevision);
    changed();
}

bool TeamStore::update(const Delegation &record)
{
    const Delegation d = record; // it may be one of ours, freed by the detach below
    const auto i = indexOf(d.id);
    if (!i)
        return false;
    if (m_items.at(*i) == d)
        return true;
    m_items[*i] = d;
    m_revisions[*i] = ++m_lastRevision;
    changed();
    return true;
}

// By value: a caller's id may live in the list, which a removal or a detach
// from the writer's snapshot frees.
void TeamStore::remove(QUuid id)
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        if (m_items[i].id == id) {
            m_items.removeAt(i);
            m_revisions.removeAt(i);
        }
    }
    changed();
}

void TeamStore::applyBatch(const QList<Delegation> &updated, const QList<QUuid> &removed)
{
    const records::BatchPlan plan = records::planBatch(m_items, updated, removed);
    if (plan.isEmpty())
        return;
    records::applyPlan(m_items, plan, [&](qsizetype b) { return updated[b]; });
    records::applyPlan(m_revisions, plan, [&](qsizetype) { return ++m_lastRevision; });
    changed();
}

QFuture<bool> TeamStore::whenSaved()
{
    return m_writer->whenWritten();
}

void TeamStore::clear()
{
    m_items.clear();
    m_revisions.clear();
    changed();
    // The empty list reaches the disk before the file goes, so no late write brings it back.
    flush();
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        platform::log(QStringLiteral("поручения: не удалён ") + m_path);
}

std::optional<int> TeamStore::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return i;
    return std::nullopt;
}

std::optional<Delegation> TeamStore::find(const QUuid &id) const
{
    const auto i = indexOf(id);
    if (!i)
        return std::nullopt;
    return m_items[*i];
}

QList<Delegation> TeamStore::openItems() const
{
    QList<Delegation> out;
    for (const Delegation &d : m_items)
        if (!d.done)
            out << d;
    return out;
}

QList<qsizetype> TeamStore::doneRows() const
{
    std::vector<std::pair<qint64, qsizetype>> keyed;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].done)
            keyed.emplace_back(msOr(m_items[i].doneAt, distantPast), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<qsizetype> out;
    out.reserve(qsizetype(keyed.size()));
    for (const auto &k : keyed)
        out << k.second;
    return out;
}

QList<Delegation> TeamStore::doneItems() const
{
    const QList<qsizetype> rows = doneRows();
    QList<Delegation> out;
    out.reserve(rows.size());
    for (qsizetype i : rows)
        out << m_items[i];
    return out;
}

QStringList TeamStore::frequentNames() const
{
    QHash<QString, int> counts;
    for (const Delegation &d : m_items)
        ++counts[d.person];
    QList<std::pair<QString, int>> pairs;
    pairs.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        pairs.append({it.key(), it.value()});
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first; // code points
    });
    QStringList out;
    out.reserve(pairs.size());
    for (const auto &p : pairs)
        out << p.first;
    return out;
}

std::optional<QString> TeamStore::phoneFor(const QString &name) const
{
    const QString key = name.toLower();
    for (const Delegation &d : m_items)
        if (d.phone && d.person.toLower() == key)
            return d.phone;
    return std::nullopt;
}

std::optional<Delegation> TeamStore::delegationForPlanTask(const QUuid &planTaskID) const
{
    for (const Delegation &d : m_items)
        if (d.planTaskID && *d.planTaskID == planTaskID)
            return d;
    return std::nullopt;
}

bool TeamStore::isPlanTaskDelegated(const QUuid &planTaskID) const
{
    return delegationForPlanTask(planTaskID).has_value();
}

QSet<QUuid> TeamStore::delegatedPlanTasks() const
{
    QSet<QUuid> out;
    for (const Delegation &d : m_items)
        if (d.planTaskID)
            out.insert(*d.planTaskID);
    return out;
}

QList<TeamSection> TeamStore::sections() const
{
    QList<TeamSection> out;
    for (const TeamSectionRows &s : sectionRows()) {
        TeamSection section{s.heading, s.pinned, {}};
        section.items.reserve(s.rows.size());
        for (qsizetype i : s.rows)
            section.items << m_items[i];
        out << std::move(section);
    }
    return out;
}

QList<TeamSectionRows> TeamStore::sectionRows() const
{
    const Clock &clock = Clock::instance();
    const QTimeZone zone = clock.timeZone();
    // Overdue: due before the start of today in the user's zone.
    const qint64 todayStart = clock.localNow().date().startOfDay(zone).toMSecsSinceEpoch();

    std::vector<Keyed> pinned;
    struct Group {
        QString name;
        std::vector<Keyed> items;
        bool overdue = false;
        qint64 earliest = distantFuture;
    };
    std::vector<Group> groups;
    QHash<QString, int> byName;
    for (int i = 0; i < m_items.size(); ++i) {
        const Delegation &d = m_items[i];
        if (d.done)
            continue;
        const Keyed k{i, msOr(d.due, distantFuture), d.createdAt.toMSecsSinceEpoch()};
        if (d.isPinned()) {
            pinned.push_back(k);
            continue;
        }
        auto it = byName.constFind(d.person);
        int g = it == byName.cend() ? -1 : it.value();
        if (g < 0) {
            g = int(groups.size());
            byName.insert(d.person, g);
            groups.push_back(Group{d.person, {}, false, distantFuture});
        }
        Group &group = groups[size_t(g)];
        group.items.push_back(k);
        group.overdue = group.overdue || (d.due && k.due < todayStart);
        group.earliest = std::min(group.earliest, k.due);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        if (a.overdue != b.overdue)
            return a.overdue;
        if (a.earliest != b.earliest)
            return a.earliest < b.earliest;
        return a.name < b.name;
    });

    const auto section = [](QString heading, bool isPinned, std::vector<Keyed> &items) {
        std::stable_sort(items.begin(), items.end(), dueThenCreated);
        TeamSectionRows out{std::move(heading), isPinned, {}};
        out.rows.reserve(qsizetype(items.size()));
        for (const Keyed &k : items)
            out.rows << k.index;
        return out;
    };
    QList<TeamSectionRows> out;
    if (!pinned.empty())
        out << section(uiText("Закреплено"), true, pinned);
    for (Group &g : groups)
        out << section(g.name, false, g.items);
    return out;
}

} // namespace dunmar
