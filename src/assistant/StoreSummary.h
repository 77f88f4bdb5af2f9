#pragma once

#include "assistant/AskContext.h"
#include "assistant/AssistantPrompt.h"

#include <optional>

namespace dunmar {
class MeetingStore;
class PeopleStore;
class ProjectStore;
class RemindersStore;
class TaskStore;
class TeamMembers;
class TeamStore;
} // namespace dunmar

namespace dunmar::assistant {

// The stores the model's picture of the user's records is read from; any may be absent.
struct SummaryStores {
    RemindersStore *reminders = nullptr;
    TaskStore *tasks = nullptr;
    TeamStore *team = nullptr;
    ProjectStore *projects = nullptr;
    MeetingStore *meetings = nullptr;
    bool liteDownloaded = false;
    std::optional<QString> teamName;
};

// Only as much of each store as the summary shows is copied.
AssistantPrompt::SummaryData summaryData(const SummaryStores &stores);

// Every assignment, done ones too, for the context of a question.
QList<AskContext::Assignment> askAssignments(const TeamStore *team);

// The dossier's names, the team's other members, then the frequent assignees.
QStringList knownNamesOf(const PeopleStore *people, const TeamMembers *members, const TeamStore *team);

} // namespace dunmar::assistant
