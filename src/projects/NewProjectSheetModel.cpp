#include "projects/NewProjectSheetModel.h"

#include "platform/JsonCoding.h"
#include "platform/Timer.h"
#include "projects/ProjectStore.h"
#include "projects/ProjectTemplate.h"

namespace dunmar {

using namespace Qt::StringLiterals;

NewProjectSheetModel::NewProjectSheetModel(QObject *parent)
    : QObject(parent), m_templateId(ProjectTemplate::all().front().id)
{
}

void NewProjectSheetModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT appChanged();
}

void NewProjectSheetModel::setStore(ProjectStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    Q_EMIT appChanged();
}

void NewProjectSheetModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void NewProjectSheetModel::setTemplateId(const QString &id)
{
    if (m_templateId == id)
        return;
    m_templateId = ProjectTemplate::byId(id).id;
    Q_EMIT templateChanged();
}

QVariantList NewProjectSheetModel::templates() const
{
    QVariantList out;
    for (const ProjectTemplate &t : ProjectTemplate::all())
        out << QVariantMap{{u"id"_s, t.id},
                           {u"title"_s, t.title},
                           {u"icon"_s, t.icon},
                           {u"color"_s, u"#%1"_s.arg(t.color & 0xFFFFFFu, 6, 16, QLatin1Char('0'))},
                           {u"columnsLine"_s, t.columns.join(u" → "_s)},
                           {u"selected"_s, t.id == m_templateId}};
    return out;
}

QString NewProjectSheetModel::trimmedName(const QString &name)
{
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype from = 0, to = name.size();
    while (from < to && isSpace(name[from]))
        ++from;
    while (to > from && isSpace(name[to - 1]))
        --to;
    return name.mid(from, to - from);
}

QString NewProjectSheetModel::create()
{
    if (!m_store)
        return {};
    const Project p = m_store->create(trimmedName(m_name), ProjectTemplate::byId(m_templateId));
    const QUuid id = p.id;
    if (m_nav) {
        QPointer<Navigation> nav = m_nav;
        Timer::singleShot(openDelayMs, m_nav, [nav, id] {
            if (nav)
                nav->setOpenProject(id);
        });
    }
    return json::fromUuid(id);
}

} // namespace dunmar
