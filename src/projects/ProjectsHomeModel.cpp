#include "projects/ProjectsHomeModel.h"

#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "platform/JsonCoding.h"
#include "projects/ProjectStore.h"
#include "platform/Retarget.h"

namespace dunmar {

using namespace Qt::StringLiterals;

ProjectsHomeModel::ProjectsHomeModel(QObject *parent) : QObject(parent), m_rows(new KeyedListModel(this)) {}

void ProjectsHomeModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void ProjectsHomeModel::setStore(ProjectStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &ProjectStore::projectsChanged, this, &ProjectsHomeModel::rebuild);
    rebuild();
    Q_EMIT appChanged();
}

void ProjectsHomeModel::setCreating(bool creating)
{
    if (m_creating == creating)
        return;
    m_creating = creating;
    Q_EMIT creatingChanged();
}

QString ProjectsHomeModel::countsLine(const Project &p)
{
    const int open = p.openCardCount();
    const int done = int(p.cards.size()) - open;
    QString line = uiText("%1 открыто · %2 готово").arg(open).arg(done);
    if (p.isShared())
        line += uiText(" · общий, %1 чел.").arg(p.members ? int(p.members->size()) : 1);
    return line;
}

double ProjectsHomeModel::barOpacity(int index, int columns)
{
    if (index == columns - 1)
        return 1.0;
    return std::min(1.0, 0.25 + 0.2 * index);
}

QVariantMap ProjectsHomeModel::rowOf(const Project &p)
{
    QVariantList chips;
    for (int i = 0; i < p.columns.size(); ++i) {
        const int count = int(std::count_if(p.cards.begin(), p.cards.end(), [i](const Project::Card &c) { return c.column == i; }));
        chips << QVariantMap{{u"index"_s, i},
                             {u"label"_s, u"%1 %2"_s.arg(p.columns[i]).arg(count)},
                             {u"opacity"_s, barOpacity(i, int(p.columns.size()))},
                             {u"last"_s, i == p.columns.size() - 1}};
    }
    const QString counts = countsLine(p);
    // A shared board's name is another's: it cannot reorder the row.
    const QString name = isolatedName(p.name);
    return {{u"id"_s, json::fromUuid(p.id)},
            {u"name"_s, name},
            {u"color"_s, p.colorName()},
            {u"icon"_s, p.icon},
            {u"counts"_s, counts},
            {u"chips"_s, chips},
            {u"accessibleName"_s, name + u", "_s + counts}};
}

void ProjectsHomeModel::rebuild()
{
    const bool wasEmpty = empty();
    QList<QVariantMap> rows;
    if (m_store)
        for (const Project &p : m_store->projects())
            if (!p.isArchived())
                rows << rowOf(p);
    m_rows->setRows(rows);
    Q_UNUSED(wasEmpty);
    Q_EMIT rowsChanged();
}

void ProjectsHomeModel::open(const QString &boardId)
{
    if (!m_nav)
        return;
    m_nav->openProjectColumn.reset(); // the column is written before the board
    m_nav->setOpenProject(json::toUuid(boardId));
}

void ProjectsHomeModel::openColumn(const QString &boardId, int column)
{
    if (!m_nav)
        return;
    m_nav->openProjectColumn = column;
    m_nav->setOpenProject(json::toUuid(boardId));
}

void ProjectsHomeModel::archive(const QString &boardId)
{
    if (m_store)
        m_store->archive(json::toUuid(boardId));
}

void ProjectsHomeModel::remove(const QString &boardId)
{
    if (m_store)
        m_store->remove(json::toUuid(boardId));
}

} // namespace dunmar
