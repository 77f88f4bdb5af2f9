#include "team/TeamTabModel.h"

#include "kit/Formatters.h"
#include "kit/MomentWatch.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "meetings/MeetingStore.h"
#include "people/NameRules.h"
#include "people/Phone.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "reminders/ReminderPhrase.h"
#include "tasks/DueLabels.h"
#include "team/AssignSuggestions.h"
#include "team/DelegationFlow.h"
#include "team/TaskStatus.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QRegularExpression>
#include <QSet>

namespace dunmar {

namespace {

constexpr int maxPicks = 10;
constexpr int maxSuggestions = 5;

QString statusSymbol(TaskStatus s)
{
    switch (s) {
    case TaskStatus::Accepted: return QStringLiteral("checkmark.circle");
    case TaskStatus::Working: return QStringLiteral("hammer");
    case TaskStatus::Help: return QStringLiteral("hand.raised");
    case TaskStatus::Postpone: return QStringLiteral("calendar.badge.clock");
    case TaskStatus::Done: break;
    }
    return {};
}

} // namespace

TeamTabModel::TeamTabModel(QObject *parent)
    : QObject(parent),
      m_rows(new LazyKeyedListModel([this](const QString &key) { return makeRow(key); }, {QStringLiteral("section")}, this)),
      m_watch(new MomentWatch(this))
{
    connect(m_watch, &MomentWatch::reached, this, &TeamTabModel::refresh);
    connect(this, &TeamTabModel::composerChanged, this, &TeamTabModel::picksChanged);
    connect(this, &TeamTabModel::listsChanged, this, &TeamTabModel::picksChanged);
}

TeamTabModel::~TeamTabModel() = default;

void TeamTabModel::classBegin()
{
    m_building = true;
}

void TeamTabModel::componentComplete()
{
    m_building = false;
    refresh();
}

void TeamTabModel::setTeam(TeamStore *team)
{
    if (m_team == team)
        return;
    if (m_team)
        disconnect(m_team, nullptr, this, nullptr);
    m_team = team;
    // Another store: its revisions say nothing of the rows made.
    m_kept.clear();
    m_slots.clear();
    if (m_team)
        connect(m_team, &TeamStore::itemsChanged, this, &TeamTabModel::refresh);
    Q_EMIT wiringChanged();
    refresh();
}

void TeamTabModel::setFlow(DelegationFlow *flow)
{
    if (m_flow == flow)
        return;
    m_flow = flow;
    Q_EMIT wiringChanged();
}

void TeamTabModel::setMeetings(MeetingStore *meetings)
{
    if (m_meetings == meetings)
        return;
    if (m_meetings)
        disconnect(m_meetings, nullptr, this, nullptr);
    m_meetings = meetings;
    if (m_meetings)
        connect(m_meetings, &MeetingStore::meetingsChanged, this, &TeamTabModel::refresh);
    Q_EMIT wiringChanged();
    refresh();
}

void TeamTabModel::setPeople(PeopleStore *people)
{
    if (m_people == people)
        return;
    if (m_people)
        disconnect(m_people, nullptr, this, nullptr);
    m_people = people;
    if (m_people)
        connect(m_people, &PeopleStore::peopleChanged, this, &TeamTabModel::picksChanged);
    Q_EMIT wiringChanged();
}

void TeamTabModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT wiringChanged();
}

void TeamTabModel::setMembers(TeamMembers *members)
{
    if (m_members == members)
        return;
    if (m_members)
        disconnect(m_members, nullptr, this, nullptr);
    m_members = members;
    if (m_members)
        connect(m_members, &TeamMembers::changed, this, &TeamTabModel::listsChanged);
    Q_EMIT wiringChanged();
    Q_EMIT listsChanged();
}

void TeamTabModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT wiringChanged();
}

QString TeamTabModel::trimmed(const QString &text)
{
    return trimHorizontal(text);
}

void TeamTabModel::setWhat(const QString &what)
{
    if (m_what == what)
        return;
    m_what = what;
    Q_EMIT composerChanged();
}

void TeamTabModel::setWho(const QString &who)
{
    if (!m_recipient.setWho(who, m_team))
        return;
    Q_EMIT composerChanged();
}

QString TeamTabModel::phoneText() const
{
    return phone() ? formatPhone(*phone()) : QString();
}

bool TeamTabModel::canSubmit() const
{
    if (trimmed(m_recipient.who()).isEmpty())
        return false;
    const auto parsed = ReminderPhrase::parse(m_what, Clock::instance().localNow());
    return !trimmed(parsed.title).isEmpty();
}

QString TeamTabModel::dueText() const
{
    if (!canSubmit())
        return {};
    const auto parsed = ReminderPhrase::parse(m_what, Clock::instance().localNow());
    return parsed.due ? dueLabel(*parsed.due) : QString();
}

QStringList TeamTabModel::nameSuggestions() const
{
    QStringList all;
    if (m_members)
        for (const cloud::Member &m : m_members->members())
            if (!m.me)
                all.append(m.name);
    all += m_frequentNames;
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : std::as_const(all)) {
        if (out.size() == maxPicks)
            break;
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(name);
    }
    return out;
}

void TeamTabModel::setWhoFocused(bool focused)
{
    if (m_whoFocused == focused)
        return;
    m_whoFocused = focused;
    Q_EMIT picksChanged();
}

QStringList TeamTabModel::whoMatches() const
{
    const QString typed = trimmed(m_recipient.who()).toLower();
    if (typed.isEmpty())
        return {};
    QStringList all;
    if (m_members)
        for (const cloud::Member &m : m_members->members())
            if (!m.me)
                all.append(m.name);
    // Contacts with the program first, then the rest of the dossier.
    if (m_people) {
        for (const Person &p : m_people->people())
            if (p.account && !p.account->isEmpty())
                all.append(p.name);
        for (const Person &p : m_people->people())
            if (!p.account || p.account->isEmpty())
                all.append(p.name);
    }
    all += m_frequentNames;
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : std::as_const(all)) {
        if (out.size() == maxPicks)
            break;
        const QString clean = trimmed(name);
        const QString key = clean.toLower();
        if (key.isEmpty() || key == typed || seen.contains(key))
            continue;
        // The typed text begins the name or one of its words.
        const bool matches = key.startsWith(typed) || key.contains(QLatin1Char(' ') + typed);
        if (!matches)
            continue;
        seen.insert(key);
        out.append(clean);
    }
    return out;
}

QStringList TeamTabModel::picks() const
{
    return trimmed(m_recipient.who()).isEmpty() ? nameSuggestions() : whoMatches();
}

bool TeamTabModel::picksShown() const
{
    return !picks().isEmpty() && (m_whoFocused || m_recipient.who().isEmpty());
}

bool TeamTabModel::empty() const
{
    return !m_team || m_team->count() == 0;
}

int TeamTabModel::archiveCount() const
{
    return int(m_archiveKeys.size());
}

void TeamTabModel::setArchiveOpen(bool open)
{
    if (m_archiveOpen == open)
        return;
    m_archiveOpen = open;
    publish();
    Q_EMIT archiveOpenChanged();
}

void TeamTabModel::setListed(bool listed)
{
    if (m_listed == listed)
        return;
    m_listed = listed;
    Q_EMIT listedChanged();
    refresh();
}

void TeamTabModel::publish(QStringList stale)
{
    QStringList keys = m_openKeys;
    if (!m_archiveKeys.isEmpty()) {
        const QString toggle = QString::fromLatin1(archiveToggle);
        keys.append(toggle);
        if (m_archiveOpen)
            keys += m_archiveKeys;
        const std::pair<qsizetype, bool> shown{m_archiveKeys.size(), m_archiveOpen};
        if (shown != m_toggleShown) {
            m_toggleShown = shown;
            stale.append(toggle);
        }
    }
    m_rows->setKeys(keys, stale);
}

QVariantMap TeamTabModel::makeRow(const QString &key) const
{
    if (key == QLatin1String(archiveToggle)) {
        return QVariantMap{
            {QStringLiteral("id"), key},
            {QStringLiteral("kind"), key},
            {QStringLiteral("label"), uiText("Архив · ") + QString::number(m_archiveKeys.size())},
            {QStringLiteral("open"), m_archiveOpen},
        };
    }
    const auto it = m_kept.find(QUuid::fromString(key));
    if (!m_team || it == m_kept.end())
        return {};
    const Kept &kept = it->second;
    const QList<Delegation> &items = m_team->items();
    if (kept.at >= items.size() || items[kept.at].id != kept.id)
        return {};
    // The place sets "showPerson".
    QVariantMap row = describe(items[kept.at], true, m_today, m_zone);
    kept.place.apply(row);
    return row;
}

void TeamTabModel::appeared()
{
    if (m_flow && m_cloud && m_cloud->isConfigured())
        QCoro::connect(m_flow->sync(), this, [] {});
}

bool TeamTabModel::submit(bool share)
{
    if (!canSubmit() || !m_flow)
        return false;
    const auto parsed = ReminderPhrase::parse(m_what, Clock::instance().localNow());
    m_flow->delegate(parsed.title, m_recipient.who(), m_recipient.phone(), std::nullopt, parsed.due, std::nullopt,
                     std::nullopt, std::nullopt, share);
    // Sent, the form empties: the next task starts with no recipient; one
    // only written down keeps it for the next.
    m_what.clear();
    if (share)
        m_recipient.reset();
    Q_EMIT composerChanged();
    return true;
}

bool TeamTabModel::returnInWhat()
{
    if (trimmed(m_recipient.who()).isEmpty())
        return false;
    submit(true);
    return true;
}

void TeamTabModel::contactPicked(const QString &name, const QString &phone)
{
    m_recipient.pickPhone(phone);
    if (who() == name) {
        Q_EMIT composerChanged();
        return;
    }
    setWho(name);
}

bool TeamTabModel::takeComposeRequest()
{
    if (!m_nav || m_nav->composeFor().isEmpty())
        return false;
    const QString name = m_nav->composeFor();
    std::optional<QString> phone;
    if (m_people)
        if (const auto person = m_people->findByName(name); person && person->phone && !person->phone->isEmpty())
            phone = person->phone;
    if (!phone && m_team)
        phone = m_team->phoneFor(name);
    m_recipient.reset(name, phone);
    m_nav->setComposeFor(QString());
    if (!m_nav->composeWhat().isEmpty()) {
        m_what = m_nav->composeWhat();
        m_nav->setComposeWhat(QString());
    }
    Q_EMIT composerChanged();
    return true;
}

std::optional<Delegation> TeamTabModel::record(const QString &id) const
{
    if (!m_team)
        return std::nullopt;
    return m_team->find(QUuid::fromString(id));
}

void TeamTabModel::togglePin(const QString &id)
{
    auto d = record(id);
    if (!d)
        return;
    d->pinned = d->isPinned() ? std::nullopt : std::optional<bool>(true);
    m_team->update(*d);
}

void TeamTabModel::toggleDone(const QString &id)
{
    const auto d = record(id);
    if (!d || !m_flow)
        return;
    m_flow->updateState(d->id, !d->done, true, true);
}

void TeamTabModel::remove(const QString &id)
{
    const auto d = record(id);
    if (!d || !m_flow)
        return;
    m_flow->cancel(*d);
}

void TeamTabModel::send(const QString &id)
{
    const auto d = record(id);
    if (!d || !m_flow)
        return;
    QCoro::connect(m_flow->share(*d), this, [] {});
}

void TeamTabModel::openPerson(const QString &name)
{
    if (!m_people || !m_nav)
        return;
    m_nav->setOpenPerson(m_people->findOrAdd(name).id);
}

void TeamTabModel::assignSuggestion(const QString &meetingId, const QString &taskId)
{
    if (!m_meetings || !m_team || !m_flow)
        return;
    const QUuid meeting = QUuid::fromString(meetingId), task = QUuid::fromString(taskId);
    for (const AssignSuggestion &s : meetingAssignSuggestions(m_meetings->meetings(), m_team->delegatedPlanTasks())) {
        if (s.meetingID == meeting && s.task.id == task) {
            m_flow->delegate(s.task.title, s.person, std::nullopt, std::nullopt, s.task.due, s.task.detail,
                             s.meetingID, s.task.id, true);
            return;
        }
    }
}

QString TeamTabModel::saveName(const QString &name)
{
    const QString clean = trimmed(name);
    if (clean.isEmpty())
        return {};
    if (m_cloud)
        QCoro::connect(m_cloud->setProfileName(clean), this, [] {});
    return clean;
}

QString TeamTabModel::initials(const QString &name)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString out;
    for (const QString &word : name.split(spaces, Qt::SkipEmptyParts)) {
        if (out.size() >= 2)
            break;
        out += word.left(word.front().isHighSurrogate() ? 2 : 1).toUpper();
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QVariantMap TeamTabModel::describe(const Delegation &d, bool showPerson, const QDate &today, const QTimeZone &zone)
{
    const bool overdue = d.isOverdue(today, zone);
    QVariantMap row{
        {QStringLiteral("id"), d.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("title"), d.title},
        {QStringLiteral("person"), d.person},
        {QStringLiteral("showPerson"), showPerson},
        {QStringLiteral("done"), d.done},
        {QStringLiteral("pinned"), d.isPinned()},
        {QStringLiteral("overdue"), overdue},
        {QStringLiteral("dueText"), d.due ? dueLabel(*d.due) : uiText("без срока")},
        {QStringLiteral("sent"), d.sentAt.has_value()},
        {QStringLiteral("reminder"), d.checkReminderID.has_value()},
        {QStringLiteral("sendLabel"), uiText("Отправить ") + d.person},
        {QStringLiteral("checkLabel"), d.done ? uiText("Снять отметку") : uiText("Отметить сделанным")},
    };
    QString text, symbol, tone;
    const auto status = d.state ? taskStatusFromRaw(*d.state) : std::nullopt;
    if (status && *status != TaskStatus::Done) {
        text = taskStatusPhrase(*status);
        symbol = statusSymbol(*status);
        tone = taskStatusNeedsAttention(*status) ? QStringLiteral("attention") : QStringLiteral("accent");
    } else if (d.deliveryFailed()) {
        text = deliveryFailedPhrase();
        symbol = QStringLiteral("exclamationmark.triangle");
        tone = QStringLiteral("attention");
    } else if (d.sentAt) {
        text = uiText("отправлено");
        symbol = QStringLiteral("paperplane");
    }
    row.insert(QStringLiteral("statusText"), text);
    row.insert(QStringLiteral("statusSymbol"), symbol);
    row.insert(QStringLiteral("statusTone"), tone);
    return row;
}

void TeamTabModel::SectionPlace::apply(QVariantMap &row) const
{
    row.insert(QStringLiteral("showPerson"), kind != QLatin1String("person"));
    row.insert(QStringLiteral("section"), heading);
    row.insert(QStringLiteral("sectionKind"), kind);
    row.insert(QStringLiteral("sectionFirst"), first);
    row.insert(QStringLiteral("last"), last);
    // Only the section's header shows its size: the other rows keep still while it changes.
    if (first)
        row.insert(QStringLiteral("count"), count);
    else
        row.remove(QStringLiteral("count"));
    row.insert(QStringLiteral("initials"), initials(heading));
}

void TeamTabModel::refresh()
{
    if (m_building)
        return; // once, when the view's bindings are all set
    const QDateTime now = Clock::instance().localNow();
    const QTimeZone zone = Clock::instance().timeZone();
    // Rows word due dates relative to today in the language: either anew describes them anew.
    const QString stamp = now.date().toString(Qt::ISODate) + QString::fromUtf8(zone.id())
                          + (appLanguageIsEnglish() ? QStringLiteral("|en") : QStringLiteral("|ru"));
    const bool allStale = stamp != m_stamp;
    if (allStale)
        m_toggleShown = {-1, false};
    m_stamp = stamp;
    m_today = now.date();
    m_zone = zone;
    ++m_generation;
    QStringList keys, archiveKeys, stale;
    qsizetype met = 0;
    // Each record's entry: first the one at its last place shifted as the
    // last record found elsewhere was (records come and go at one end or
    // one place), else by id. An id met before in this refresh keeps its
    // first row only.
    const std::vector<Kept *> before = std::move(m_slots);
    qsizetype shift = 0;
    auto add = [&](QStringList &out, const QString &heading, const QString &kind, const QList<qsizetype> &items) {
        const QList<Delegation> &all = m_team->items();
        for (qsizetype n = 0; n < items.size(); ++n) {
            const qsizetype i = items[n];
            const Delegation &d = all[i];
            const qsizetype was = i + shift;
            Kept *kept = was >= 0 && was < qsizetype(before.size()) ? before[size_t(was)] : nullptr;
            if (!kept || kept->id != d.id) {
                const auto [it, added] = m_kept.try_emplace(d.id);
                kept = &it->second;
                if (added) {
                    kept->id = d.id;
                    kept->key = d.id.toString(QUuid::WithoutBraces);
                } else if (kept->pass != m_generation) {
                    shift = kept->at - i;
                }
            }
            m_slots[size_t(i)] = kept;
            if (kept->pass == m_generation)
                continue;
            const SectionPlace place{heading, kind, n == 0, n == items.size() - 1, n == 0 ? int(items.size()) : 0};
            if (kept->meet(m_generation, i, m_team->revisionAt(i), place, allStale))
                stale.append(kept->key);
            out.append(kept->key);
            ++met;
        }
    };
    if (m_team && m_listed) {
        m_slots.assign(size_t(m_team->count()), nullptr);
        keys.reserve(m_team->count());
        for (const TeamSectionRows &s : m_team->sectionRows())
            add(keys, s.heading, s.pinned ? QStringLiteral("pinned") : QStringLiteral("person"), s.rows);
        add(archiveKeys, uiText("Архив · сделано"), QStringLiteral("archive"), m_team->doneRows());
    }
    // Records gone from the store leave.
    if (qsizetype(m_kept.size()) != met) {
        std::erase_if(m_kept, [this](const auto &it) { return it.second.pass != m_generation; });
        m_slots.clear();
    }
    m_frequentNames = m_team ? m_team->frequentNames() : QStringList();
    m_openKeys = std::move(keys);
    m_archiveKeys = std::move(archiveKeys);
    const bool folded = m_listed && m_archiveOpen && m_archiveKeys.isEmpty();
    if (folded)
        m_archiveOpen = false;
    publish(std::move(stale));
    if (folded)
        Q_EMIT archiveOpenChanged();

    m_suggestions.clear();
    if (m_meetings && m_team) {
        const auto all = meetingAssignSuggestions(m_meetings->meetings(), m_team->delegatedPlanTasks());
        const qsizetype shown = std::min<qsizetype>(all.size(), maxSuggestions);
        for (qsizetype i = 0; i < shown; ++i) {
            const AssignSuggestion &s = all[i];
            m_suggestions.append(QVariantMap{
                {QStringLiteral("meetingId"), s.meetingID.toString(QUuid::WithoutBraces)},
                {QStringLiteral("taskId"), s.task.id.toString(QUuid::WithoutBraces)},
                {QStringLiteral("title"), s.task.title},
                {QStringLiteral("line"), s.person + QStringLiteral(" · ") + s.meetingTitle},
                {QStringLiteral("last"), i == shown - 1},
            });
        }
    }
    m_watch->watch({});
    Q_EMIT listsChanged();
}

TeamStore *TeamTabModel::team() const
{
    return m_team;
}

DelegationFlow *TeamTabModel::flow() const
{
    return m_flow;
}

MeetingStore *TeamTabModel::meetings() const
{
    return m_meetings;
}

PeopleStore *TeamTabModel::people() const
{
    return m_people;
}

Navigation *TeamTabModel::nav() const
{
    return m_nav;
}

TeamMembers *TeamTabModel::members() const
{
    return m_members;
}

DunmarCloud *TeamTabModel::cloud() const
{
    return m_cloud;
}

LazyKeyedListModel *TeamTabModel::rows() const
{
    return m_rows;
}

} // namespace dunmar
