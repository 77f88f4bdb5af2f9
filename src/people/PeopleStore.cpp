#include "people/PeopleStore.h"

#include "people/NameRules.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonRecords.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RecordBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFile>

#include <algorithm>
#include <vector>

namespace dunmar {

namespace {

// The first piece of a text split at the space character, empty pieces dropped.
QStringView firstSpaceWord(QStringView text)
{
    qsizetype from = 0;
    while (from < text.size() && text[from] == QLatin1Char(' '))
        ++from;
    qsizetype to = from;
    while (to < text.size() && text[to] != QLatin1Char(' '))
        ++to;
    return text.sliced(from, to - from);
}

} // namespace

PeopleStore::PeopleStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path)
{
    load();
    m_writer = std::make_unique<JsonFileWriter>(m_path);
    m_writer->reportTo(this, m_encoded, &PeopleStore::written);
    connect(m_writer.get(), &JsonFileWriter::failingChanged, this, &PeopleStore::saveFailingChanged);
}

PeopleStore::PeopleStore(QObject *parent)
    : PeopleStore(QDir(Paths::supportDir()).filePath(QStringLiteral("people.json")), parent)
{
}

PeopleStore::~PeopleStore()
{
    m_writer->setOnWritten({});
}

// Keeps every record that decodes; the shared reader logs the others, keeps
// the original aside and writes the good records back.
void PeopleStore::load()
{
    auto read = JsonRecords::readArray<Person>(m_path, [](const QJsonObject &o) { return Person::fromJson(o); });
    m_people = std::move(read.records);
    rebuildKeys();
    m_rejected = int(read.report.rejected.size());
    if (read.report.status == JsonFile::Status::SetAside)
        m_loadState = LoadState::SetAside;
    else if (m_rejected > 0)
        m_loadState = LoadState::Partial;
}

void PeopleStore::save()
{
    const quint64 generation = ++m_generation;
    setSaved(false);
    m_writer->save([people = m_people, generation, encoded = m_encoded] {
        encoded->store(generation);
        return QJsonDocument(peopleToJson(people)).toJson(QJsonDocument::Compact);
    });
}

bool PeopleStore::flush()
{
    const bool ok = m_writer->flush();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return ok;
}

void PeopleStore::written(bool ok, quint64 generation)
{
    if (generation != m_generation)
        return; // a newer snapshot is on its way
    if (!ok)
        platform::log(QStringLiteral("досье: people.json не сохранён"));
    setSaved(ok);
}

bool PeopleStore::saveFailing() const
{
    return m_writer->failing();
}

void PeopleStore::setSaved(bool saved)
{
    if (m_saved == saved)
        return;
    m_saved = saved;
    Q_EMIT savedChanged();
}

PeopleStore::NameKeys PeopleStore::keysOf(const Person &person)
{
    return {person.name.toLower(), normalizeName(person.name)};
}

void PeopleStore::rebuildKeys()
{
    m_keys.clear();
    m_keys.reserve(m_people.size());
    for (const Person &p : m_people)
        m_keys << keysOf(p);
}

void PeopleStore::replaceAll(QList<Person> people)
{
    m_people = std::move(people);
    rebuildKeys();
    Q_EMIT peopleChanged();
    save();
}

void PeopleStore::applyBatch(const QList<Person> &changed, const QList<QUuid> &removed)
{
    const records::BatchPlan plan = records::planBatch(m_people, changed, removed);
    if (plan.isEmpty())
        return;
    records::applyPlan(m_people, plan, [&](qsizetype b) { return changed[b]; });
    records::applyPlan(m_keys, plan, [&](qsizetype b) { return keysOf(changed[b]); });
    Q_EMIT peopleChanged();
    save();
}

QFuture<bool> PeopleStore::whenSaved()
{
    return m_writer->whenWritten();
}

int PeopleStore::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_people.size(); ++i)
        if (m_people[i].id == id)
            return i;
    return -1;
}

std::optional<Person> PeopleStore::findByID(const QUuid &id) const
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return m_people[i];
}

std::optional<Person> PeopleStore::findByName(const QString &name) const
{
    const QString key = trimHorizontal(name).toLower();
    if (key.isEmpty())
        return std::nullopt;
    for (int i = 0; i < m_people.size(); ++i)
        if (m_keys[i].lower == key)
            return m_people[i];

    int only = -1, hits = 0;
    for (int i = 0; i < m_people.size(); ++i) {
        if (firstSpaceWord(m_keys[i].lower) == key) {
            only = i;
            ++hits;
        }
    }
    if (hits == 1)
        return m_people[only];

    const QString normalized = normalizeName(name);
    if (normalized.isEmpty())
        return std::nullopt;
    only = -1;
    hits = 0;
    for (int i = 0; i < m_people.size(); ++i) {
        if (m_keys[i].normalized == normalized) {
            only = i;
            if (++hits > 1)
                return std::nullopt;
        }
    }
    return hits == 1 ? std::optional<Person>(m_people[only]) : std::nullopt;
}

std::optional<Person> PeopleStore::findByAccount(const QString &account) const
{
    for (const Person &p : m_people)
        if (p.account && *p.account == account)
            return p;
    return std::nullopt;
}

Person PeopleStore::findOrAdd(const QString &name, const std::optional<QString> &phone)
{
    if (auto found = findByName(name)) {
        if (!found->phone && phone) {
            found->phone = phone;
            update(*found);
        }
        return *found;
    }
    Person p;
    p.id = QUuid::createUuid();
    p.name = trimHorizontal(name);
    p.phone = phone;
    p.createdAt = Clock::instance().now();
    insertFront(p);
    return p;
}

void PeopleStore::insertFront(const Person &person)
{
    m_people.prepend(person);
    m_keys.prepend(keysOf(person));
    Q_EMIT peopleChanged();
    save();
}

void PeopleStore::update(const Person &person)
{
    const int i = indexOf(person.id);
    if (i < 0)
        return;
    m_people[i] = person;
    m_keys[i] = keysOf(person);
    Q_EMIT peopleChanged();
    save();
}

void PeopleStore::remove(QUuid id)
{
    bool removed = false;
    for (int i = int(m_people.size()) - 1; i >= 0; --i) {
        if (m_people[i].id == id) {
            m_people.removeAt(i);
            m_keys.removeAt(i);
            removed = true;
        }
    }
    if (removed)
        Q_EMIT peopleChanged();
    save();
}

void PeopleStore::linkAccount(const QUuid &id, const std::optional<QString> &account, const std::optional<QString> &nick)
{
    auto target = findByID(id);
    if (!target)
        return;
    if (account) {
        // An account belongs to one dossier at most.
        for (const Person &other : QList<Person>(m_people)) {
            if (other.id != id && other.account && *other.account == *account) {
                Person displaced = other;
                displaced.account.reset();
                displaced.nick.reset();
                update(displaced);
            }
        }
        target->account = account;
        if (nick)
            target->nick = nick;
    } else {
        target->account.reset();
        target->nick.reset();
    }
    update(*target);
}

QList<Person> PeopleStore::dueFollowUps() const
{
    const qint64 tomorrow = Person::startOfTomorrow().toMSecsSinceEpoch();
    std::vector<std::pair<qint64, int>> due; // follow-up instant, list index
    for (int i = 0; i < m_people.size(); ++i) {
        const auto &followUp = m_people[i].followUp;
        if (followUp) {
            const qint64 at = followUp->toMSecsSinceEpoch();
            if (at < tomorrow)
                due.emplace_back(at, i);
        }
    }
    // Stable: equal times keep list order.
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Person> out;
    out.reserve(qsizetype(due.size()));
    for (const auto &[at, i] : due)
        out << m_people[i];
    return out;
}

QStringList PeopleStore::names() const
{
    QStringList out;
    out.reserve(m_people.size());
    for (const Person &p : m_people)
        out << p.name;
    return out;
}

} // namespace dunmar
