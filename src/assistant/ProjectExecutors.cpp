#include "assistant/ProjectExecutors.h"

#include "assistant/StoreExecutors.h"
#include "kit/UiText.h"
#include "projects/ProjectStore.h"

namespace dunmar::assistant {

StoreProjects::StoreProjects(ProjectStore *store) : m_store(store) {}

AssistantReply StoreProjects::addBoardCard(const QString &project, const QString &title)
{
    QList<const Project *> active;
    QStringList names;
    if (m_store) {
        for (const Project &p : m_store->projects()) {
            if (!p.isArchived()) {
                active.append(&p);
                names.append(p.name);
            }
        }
    }
    const QList<Scored> found = searchItems(project, names, least);
    if (found.isEmpty()) {
        auto failed = AssistantReply::failed(uiText("Не нашёл проект «%1»").arg(project));
        failed.icon = QStringLiteral("checkmark");
        return failed;
    }
    const Project *board = active[found.first().index];
    const QUuid projectId = board->id;
    const QString projectName = board->name;
    const QString column = board->columns.isEmpty() ? QString() : board->columns.first();
    m_store->addCard(projectId, title, 0);
    std::optional<QUuid> card;
    if (const Project *after = m_store->find(projectId); after && !after->cards.isEmpty())
        card = after->cards.first().id;
    auto reply = AssistantReply::make(AssistantReply::Kind::Done, title,
                                      uiText("В проекте «%1», колонка «%2»").arg(projectName, column));
    reply.icon = QStringLiteral("rectangle.3.group");
    QPointer<ProjectStore> store = m_store;
    reply.undo = [store, projectId, card] {
        if (!store || !card)
            return false;
        const Project *p = store->find(projectId);
        if (!p || std::none_of(p->cards.cbegin(), p->cards.cend(), [&](const Project::Card &c) { return c.id == *card; }))
            return false;
        store->updateBoard(projectId, [&](Project &b) { b.cards.removeIf([&](const Project::Card &c) { return c.id == *card; }); });
        return true;
    };
    return reply;
}

QString projectLine(const Project &project)
{
    const int open = project.openCardCount();
    const qsizetype done = project.cards.size() - open;
    QString line = QStringLiteral("• ") + project.name + QStringLiteral(" — ")
                   + uiText("%1 открыто, %2 готово").arg(open).arg(done);
    if (project.isShared())
        line += uiText(", общий");
    return line;
}

QString StoreProjects::listText()
{
    QStringList lines;
    if (m_store) {
        for (const Project &p : m_store->projects()) {
            if (!p.isArchived())
                lines.append(projectLine(p));
        }
    }
    if (lines.isEmpty())
        return uiText("Проектов пока нет.");
    return uiText("Проекты:\n") + lines.join(u'\n');
}

} // namespace dunmar::assistant
