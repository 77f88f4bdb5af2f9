#pragma once

#include "people/Person.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// A list of dossiers for QML, keyed by id: a new list is applied as removals,
// insertions and changed rows (a reset only when the order of kept rows moved).
class PeopleListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the people strip")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        FirstNameRole,
        InitialsRole,
        FollowUpTitleRole,
        FollowUpSubtitleRole,
        LinkedRole,
        AccessibleValueRole,
    };

    explicit PeopleListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void apply(const QList<Person> &people);
    const QList<Person> &people() const { return m_people; }
    int indexOf(const QUuid &id) const;

    // The first word of the name split at spaces; the whole name when it has none.
    static QString firstName(const QString &name);
    // The line under a follow-up row: the last note, else where they met, else role and company.
    static QString followUpSubtitle(const Person &person);

private:
    QList<Person> m_people;
};

} // namespace dunmar
