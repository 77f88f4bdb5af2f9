#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

// A list of rows for QML keyed by id, whose order is the ids alone: a row's
// map is made by the maker only when a view (or `get`) asks for it, and kept
// until its id is marked stale. `setKeys` applies a new order as the smallest
// run of row changes (one insert, removal or move each; the first fill one
// insert; never a reset), and a stale row that was made is one dataChanged.
// Roles: "key" (the id), "row" (the whole map) and one per extra key given.
class LazyKeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, RowRole, FirstExtraRole };
    using Maker = std::function<QVariantMap(const QString &key)>;

    explicit LazyKeyedListModel(Maker maker, const QStringList &extraRoles = {}, QObject *parent = nullptr);

    int count() const { return int(m_keys.size()); }
    const QStringList &keys() const { return m_keys; }
    // The new order, its ids all different; the rows of `stale` are made anew.
    void setKeys(const QStringList &keys, const QStringList &stale = {});
    // Whether the row of an id is made and kept.
    bool isMade(const QString &key) const { return m_made.contains(key); }
    // The row of an id, or -1.
    Q_INVOKABLE int indexOf(const QString &id) const;
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    const QVariantMap &rowOf(const QString &key) const;
    Maker m_maker;
    QStringList m_extra;
    QStringList m_keys;
    mutable QHash<QString, QVariantMap> m_made;
};

} // namespace dunmar
