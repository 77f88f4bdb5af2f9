#pragma once

#include "assistant/Executors.h"

#include <QPointer>

namespace dunmar {
class ProjectStore;
struct Project;
} // namespace dunmar

namespace dunmar::assistant {

// Boards over the project store.
class StoreProjects final : public ProjectActions
{
public:
    static constexpr double least = 0.5;

    explicit StoreProjects(ProjectStore *store);
    AssistantReply addBoardCard(const QString &project, const QString &title) override;
    QString listText() override;

private:
    QPointer<ProjectStore> m_store;
};

// One line of the projects list.
QString projectLine(const Project &project);

} // namespace dunmar::assistant
