#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// A list of rows for QML, each a map keyed by its "id". `setRows` applies a
// new list as the smallest run of row changes it finds: a changed row is one
// dataChanged, a new one one rowsInserted, a gone one one rowsRemoved, a row
// that changed place one rowsMoved; never a reset.
// Roles: "key" (the id), "row" (the whole map) and one per extra key given.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, RowRole, FirstExtraRole };

    explicit KeyedListModel(QObject *parent = nullptr) : KeyedListModel({}, parent) {}
    explicit KeyedListModel(const QStringList &extraRoles, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap> &rows() const { return m_rows; }
    // keys: the rows' ids when the caller has them at hand (read from the rows if not).
    void setRows(QList<QVariantMap> rows, QStringList keys = {});
    // The same for a caller whose ids are all different: the rows that kept
    // their place at the front and the back cost no look-up.
    void setUniqueRows(const QList<QVariantMap> &rows, const QStringList &keys);
    // Single steps for a caller that keeps its own account of the order:
    // a row moved (as QList::move), a row's data anew under the same id.
    void moveRow(int from, int to);
    void replaceRow(int row, const QVariantMap &data);
    // The row of an id, or -1.
    Q_INVOKABLE int indexOf(const QString &id) const;
    Q_INVOKABLE QVariantMap get(int row) const { return row >= 0 && row < count() ? m_rows[row] : QVariantMap(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    static QString keyOf(const QVariantMap &row);
    // The middle of the list: rows gone in [from, oldEnd) removed, then the
    // new rows [from, from + wanted.size()) put in order; `wanted` gives each
    // new id its row.
    void apply(const QList<QVariantMap> &rows, const QStringList &keys, const QHash<QString, qsizetype> &wanted,
               qsizetype from, qsizetype oldEnd);
    QStringList m_extra;
    QList<QVariantMap> m_rows;
    QStringList m_keys; // the id of each row, in step with m_rows
};

} // namespace dunmar
