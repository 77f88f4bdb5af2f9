#include "people/PeopleListModel.h"

#include "kit/UiText.h"

#include <QHash>

namespace dunmar {

PeopleListModel::PeopleListModel(QObject *parent) : QAbstractListModel(parent) {}

int PeopleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_people.size());
}

QString PeopleListModel::firstName(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.first();
}

QString PeopleListModel::followUpSubtitle(const Person &p)
{
    if (!p.notes.isEmpty())
        return p.notes.last().text;
    if (!p.metWhere.isEmpty())
        return uiText("Знакомство: ") + p.metWhere;
    return p.subtitle();
}

QVariant PeopleListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Person &p = m_people[index.row()];
    const bool linked = p.account && !p.account->isEmpty();
    switch (role) {
    case IdRole: return p.id;
    case Qt::DisplayRole:
    case NameRole: return p.name;
    case FirstNameRole: return firstName(p.name);
    case InitialsRole: return p.initials();
    case FollowUpTitleRole: return uiText("Пора связаться: ") + p.name;
    case FollowUpSubtitleRole: return followUpSubtitle(p);
    case LinkedRole: return linked;
    case AccessibleValueRole: return linked ? uiText("в Дунмаре") : uiText("не в Дунмаре");
    }
    return {};
}

QHash<int, QByteArray> PeopleListModel::roleNames() const
{
    return {{IdRole, "personId"},
            {NameRole, "name"},
            {FirstNameRole, "firstName"},
            {InitialsRole, "initials"},
            {FollowUpTitleRole, "followUpTitle"},
            {FollowUpSubtitleRole, "followUpSubtitle"},
            {LinkedRole, "linked"},
            {AccessibleValueRole, "accessibleValue"}};
}

int PeopleListModel::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_people.size(); ++i)
        if (m_people[i].id == id)
            return i;
    return -1;
}

void PeopleListModel::apply(const QList<Person> &next)
{
    QHash<QUuid, int> nextIndex;
    for (int i = 0; i < next.size(); ++i)
        nextIndex.insert(next[i].id, i);

    // Rows whose dossier left the list.
    for (int i = int(m_people.size()) - 1; i >= 0; --i) {
        if (!nextIndex.contains(m_people[i].id)) {
            beginRemoveRows({}, i, i);
            m_people.removeAt(i);
            endRemoveRows();
        }
    }
    // The kept rows must stand in the new order; otherwise start afresh.
    int last = -1;
    for (const Person &p : m_people) {
        const int at = nextIndex.value(p.id);
        if (at < last) {
            beginResetModel();
            m_people = next;
            endResetModel();
            return;
        }
        last = at;
    }
    // New dossiers at their places.
    for (int i = 0; i < next.size(); ++i) {
        if (i >= m_people.size() || m_people[i].id != next[i].id) {
            beginInsertRows({}, i, i);
            m_people.insert(i, next[i]);
            endInsertRows();
        }
    }
    // Changed dossiers.
    for (int i = 0; i < next.size(); ++i) {
        if (!(m_people[i] == next[i])) {
            m_people[i] = next[i];
            Q_EMIT dataChanged(index(i), index(i));
        }
    }
}

} // namespace dunmar
