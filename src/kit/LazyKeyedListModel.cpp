#include "kit/LazyKeyedListModel.h"

#include "kit/KeyOrder.h"

#include <QSet>

namespace dunmar {

LazyKeyedListModel::LazyKeyedListModel(Maker maker, const QStringList &extraRoles, QObject *parent)
    : QAbstractListModel(parent), m_maker(std::move(maker)), m_extra(extraRoles)
{
}

int LazyKeyedListModel::indexOf(const QString &id) const
{
    return int(m_keys.indexOf(id));
}

QVariantMap LazyKeyedListModel::get(int row) const
{
    return row >= 0 && row < count() ? rowOf(m_keys[row]) : QVariantMap();
}

const QVariantMap &LazyKeyedListModel::rowOf(const QString &key) const
{
    auto it = m_made.find(key);
    if (it == m_made.end())
        it = m_made.insert(key, m_maker(key));
    return *it;
}

void LazyKeyedListModel::setKeys(const QStringList &keys, const QStringList &stale)
{
    // Stale rows are dropped first, so that a row that moves is made anew
    // when the view reads it at its new place.
    QStringList changed;
    for (const QString &key : stale)
        if (m_made.remove(key))
            changed << key;

    const qsizetype n = keys.size(), old = m_keys.size();
    // The first fill is one insert of all the rows.
    if (old == 0 && n > 0) {
        beginInsertRows({}, 0, int(n - 1));
        m_keys = keys;
        endInsertRows();
        Q_EMIT countChanged();
        return;
    }
    // The ids that stand where they stood, at the front and the back, need no look-up.
    qsizetype front = 0;
    while (front < n && front < old && m_keys[front] == keys[front])
        ++front;
    qsizetype back = 0;
    while (back < n - front && back < old - front && m_keys[old - 1 - back] == keys[n - 1 - back])
        ++back;
    QHash<QString, qsizetype> wanted;
    wanted.reserve(n - front - back);
    for (qsizetype i = front; i < n - back; ++i)
        wanted.insert(keys[i], i);
    const int before = count();
    keyOrder::walk(
        m_keys, keys, wanted, front, old - back,
        [&](qsizetype i, qsizetype n) {
            beginRemoveRows({}, int(i), int(i + n - 1));
            for (qsizetype j = i; j < i + n; ++j)
                m_made.remove(m_keys[j]);
            m_keys.remove(i, n);
            endRemoveRows();
        },
        [&](qsizetype i, qsizetype n) {
            beginInsertRows({}, int(i), int(i + n - 1));
            m_keys.insert(i, n, QString());
            for (qsizetype j = i; j < i + n; ++j)
                m_keys[j] = keys[j];
            endInsertRows();
        },
        [&](qsizetype i, qsizetype to) {
            beginMoveRows({}, int(i), int(i), {}, int(to > i ? to + 1 : to));
            m_keys.move(i, to);
            endMoveRows();
        },
        [](qsizetype) {});

    // A few changed rows are looked up; many, found in one pass.
    const auto changedAt = [this](qsizetype i) {
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at);
    };
    if (changed.size() <= 8) {
        for (const QString &key : std::as_const(changed))
            if (const qsizetype i = m_keys.indexOf(key); i >= 0)
                changedAt(i);
    } else {
        const QSet<QString> set(changed.begin(), changed.end());
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            if (set.contains(m_keys[i]))
                changedAt(i);
    }
    if (count() != before)
        Q_EMIT countChanged();
}

int LazyKeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LazyKeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &key = m_keys[index.row()];
    if (role == KeyRole || role == Qt::DisplayRole)
        return key;
    if (role == RowRole)
        return rowOf(key);
    const int extra = role - FirstExtraRole;
    if (extra >= 0 && extra < m_extra.size())
        return rowOf(key).value(m_extra[extra]);
    return {};
}

QHash<int, QByteArray> LazyKeyedListModel::roleNames() const
{
    static_assert(RowRole == KeyRole + 1 && FirstExtraRole == KeyRole + 2);
    return keyOrder::roleNames(KeyRole, m_extra);
}

} // namespace dunmar
