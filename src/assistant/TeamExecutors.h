#pragma once

#include "assistant/Executors.h"

#include <QPointer>

#include <memory>

namespace dunmar {
class CalendarStore;
class DunmarCloud;
class Navigation;
class PeopleStore;
class ProfileCache;
class TeamMembers;
class TeamStore;
struct Delegation;
} // namespace dunmar

namespace dunmar::assistant {

// The people a spoken name may mean, read from the stores when asked. The
// messenger's direct chats are not among them.
class StorePeopleFinder final : public PeopleFinder
{
public:
    StorePeopleFinder(PeopleStore *people, TeamMembers *members, ProfileCache *cards, DunmarCloud *cloud,
                      CalendarStore *calendar);
    PeopleSources sources() override;

private:
    QPointer<PeopleStore> m_people;
    QPointer<TeamMembers> m_members;
    QPointer<ProfileCache> m_cards;
    QPointer<DunmarCloud> m_cloud;
    QPointer<CalendarStore> m_calendar;
};

// Assignments over the team store; a delegation is handed to the
// assignments tab's composer, where the user sends it.
class StoreAssignments final : public AssignmentActions
{
public:
    StoreAssignments(TeamStore *team, Navigation *nav, std::shared_ptr<PeopleFinder> finder,
                     std::shared_ptr<DossierActions> dossier);
    AssistantReply delegate(const QString &person, const QString &what) override;
    QString listText() override;
    QList<AgendaData::Overdue> overdue(qsizetype most) override;

    // The settled person (none: as spoken) takes the work to the composer.
    AssistantReply delegateTo(const std::optional<PersonCandidate> &taken, const QString &spoken, const QString &what);

    static constexpr qsizetype listLines = 20;

private:
    QPointer<TeamStore> m_team;
    QPointer<Navigation> m_nav;
    std::shared_ptr<PeopleFinder> m_finder;
    std::shared_ptr<DossierActions> m_dossier;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One line of the assignments list.
QString assignmentLine(const Delegation &d, const QDate &today, const QTimeZone &zone);

} // namespace dunmar::assistant
