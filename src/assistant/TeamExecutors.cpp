#include "assistant/TeamExecutors.h"

#include "cloud/DunmarCloud.h"
#include "kit/AssignmentHandOver.h"
#include "kit/UiText.h"
#include "people/NameRules.h"
#include "people/PeopleStore.h"
#include "people/ProfileCache.h"
#include "platform/Clock.h"
#include "reminders/CalendarStore.h"
#include "tasks/DueLabels.h"
#include "team/TaskStatus.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

namespace dunmar::assistant {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Attendees are looked for this far either side of now.
constexpr qint64 calendarReachSeconds = 60 * 86400;

} // namespace

StorePeopleFinder::StorePeopleFinder(PeopleStore *people, TeamMembers *members, ProfileCache *cards, DunmarCloud *cloud,
                                     CalendarStore *calendar)
    : m_people(people), m_members(members), m_cards(cards), m_cloud(cloud), m_calendar(calendar)
{
}

PeopleSources StorePeopleFinder::sources()
{
    PeopleSources out;
    if (m_people) {
        for (const Person &p : m_people->people())
            out.dossier.append({p.id, p.name, p.account});
    }
    if (m_members) {
        for (const cloud::Member &m : m_members->members())
            out.team.append({m.id, m.name, m.me});
    }
    if (m_cards) {
        for (auto it = m_cards->cards().cbegin(); it != m_cards->cards().cend(); ++it)
            out.cards.append({it->account, it->name, false});
    }
    if (m_cloud)
        out.ownAccount = m_cloud->account();
    if (m_calendar && m_calendar->access()) {
        out.calendarAccess = true;
        const QDateTime now = Clock::instance().now();
        for (const auto &e : m_calendar->events(now.addSecs(-calendarReachSeconds), now.addSecs(calendarReachSeconds)))
            out.calendarAttendees.append(e.people);
    }
    out.namesMatch = [](const QString &a, const QString &b) { return namesMatch(a, b); };
    return out;
}

StoreAssignments::StoreAssignments(TeamStore *team, Navigation *nav, std::shared_ptr<PeopleFinder> finder,
                                   std::shared_ptr<DossierActions> dossier)
    : m_team(team), m_nav(nav), m_finder(std::move(finder)), m_dossier(std::move(dossier))
{
}

AssistantReply StoreAssignments::delegate(const QString &person, const QString &what)
{
    const QList<PersonCandidate> candidates = m_finder ? personCandidates(person, m_finder->sources())
                                                       : QList<PersonCandidate>();
    if (candidates.size() < 2)
        return delegateTo(candidates.isEmpty() ? std::nullopt : std::optional(candidates.first()), person, what);
    std::weak_ptr<bool> alive = m_alive;
    return personPickReply(person, candidates, [this, alive, candidates, person, what](const QString &id) {
        if (alive.expired()) {
            auto failed = AssistantReply::failed(uiText("Не получилось"));
            failed.icon = s("checkmark");
            return failed;
        }
        std::optional<PersonCandidate> taken;
        for (const PersonCandidate &c : candidates) {
            if (c.id() == id) {
                taken = c;
                break;
            }
        }
        return delegateTo(taken, person, what);
    });
}

AssistantReply StoreAssignments::delegateTo(const std::optional<PersonCandidate> &taken, const QString &spoken,
                                            const QString &what)
{
    // Only an entry known to be that account's gets linked; nobody is added.
    if (taken && taken->account && taken->personID && m_dossier)
        m_dossier->resolve(taken, spoken);
    const QString name = taken ? taken->name : spoken;
    if (m_nav)
        handOverAssignment(*m_nav, name, what);
    auto reply = AssistantReply::make(AssistantReply::Kind::Left, uiText("Поручение %1").arg(name));
    reply.icon = s("paperplane");
    return reply;
}

QString assignmentLine(const Delegation &d, const QDate &today, const QTimeZone &zone)
{
    QString status;
    if (const auto known = d.state ? taskStatusFromRaw(*d.state) : std::nullopt)
        status = taskStatusPhrase(*known);
    else
        status = d.sentAt ? uiText("отправлено") : uiText("не отправлено");
    QString line = s("• ") + d.person + s(": ") + d.title + s(" — ") + status;
    if (d.isOverdue(today, zone))
        line += uiText(", просрочено");
    else if (d.due)
        line += uiText(", срок %1").arg(dueLabel(*d.due).toLower());
    return line;
}

QString StoreAssignments::listText()
{
    if (!m_team)
        return uiText("Открытых поручений нет.");
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = Clock::instance().localNow().date();
    qsizetype open = 0;
    QStringList lines;
    for (const Delegation &d : m_team->items()) {
        if (d.done)
            continue;
        ++open;
        if (lines.size() < listLines)
            lines.append(assignmentLine(d, today, zone));
    }
    if (open == 0)
        return uiText("Открытых поручений нет.");
    return uiText("Поручения (%1):\n").arg(open) + lines.join(u'\n');
}

QList<AgendaData::Overdue> StoreAssignments::overdue(qsizetype most)
{
    QList<AgendaData::Overdue> out;
    if (!m_team)
        return out;
    const QTimeZone zone = Clock::instance().timeZone();
    const QDate today = Clock::instance().localNow().date();
    for (const Delegation &d : m_team->items()) {
        if (out.size() >= most)
            break;
        if (d.isOverdue(today, zone))
            out.append({d.person, d.title});
    }
    return out;
}

} // namespace dunmar::assistant
