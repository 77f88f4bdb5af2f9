#include "kit/KeyedListModel.h"

#include "kit/KeyOrder.h"

#include <QSet>

namespace dunmar {

KeyedListModel::KeyedListModel(const QStringList &extraRoles, QObject *parent)
    : QAbstractListModel(parent), m_extra(extraRoles)
{
}

QString KeyedListModel::keyOf(const QVariantMap &row)
{
    return row.value(QStringLiteral("id")).toString();
}

int KeyedListModel::indexOf(const QString &id) const
{
    return int(m_keys.indexOf(id));
}

void KeyedListModel::setRows(QList<QVariantMap> rows, QStringList keys)
{
    if (keys.size() != rows.size()) {
        keys.clear();
        keys.reserve(rows.size());
        for (const QVariantMap &row : std::as_const(rows))
            keys << keyOf(row);
    }
    // Ids repeated in the new list keep their first row only.
    QHash<QString, qsizetype> wanted;
    wanted.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size();) {
        const qsizetype known = wanted.size();
        qsizetype &at = wanted[keys[i]];
        if (wanted.size() == known) {
            rows.removeAt(i);
            keys.removeAt(i);
            continue;
        }
        at = i;
        ++i;
    }
    const int before = count();
    apply(rows, keys, wanted, 0, m_rows.size());
    if (count() != before)
        Q_EMIT countChanged();
}

void KeyedListModel::setUniqueRows(const QList<QVariantMap> &rows, const QStringList &keys)
{
    Q_ASSERT(keys.size() == rows.size());
    const qsizetype n = rows.size(), old = m_rows.size();
    // The rows whose ids stand where they stood, at the front and the back,
    // need no look-up: only their data is compared.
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
    apply(rows, keys, wanted, front, old - back);
    for (qsizetype i = 0; i < n; ++i) {
        if (i == front)
            i = n - back; // the middle was compared by apply
        if (i < n && m_rows[i] != rows[i]) {
            m_rows[i] = rows[i];
            const QModelIndex at = index(int(i));
            Q_EMIT dataChanged(at, at);
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
}

void KeyedListModel::moveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= count() || to >= count())
        return;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    m_keys.move(from, to);
    endMoveRows();
}

void KeyedListModel::replaceRow(int row, const QVariantMap &data)
{
    if (row < 0 || row >= count() || m_rows[row] == data)
        return;
    Q_ASSERT(keyOf(data) == m_keys[row]);
    m_rows[row] = data;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

void KeyedListModel::apply(const QList<QVariantMap> &rows, const QStringList &keys,
                           const QHash<QString, qsizetype> &wanted, qsizetype from, qsizetype oldEnd)
{
    keyOrder::walk(
        m_keys, keys, wanted, from, oldEnd,
        [&](qsizetype i, qsizetype n) {
            beginRemoveRows({}, int(i), int(i + n - 1));
            m_rows.remove(i, n);
            m_keys.remove(i, n);
            endRemoveRows();
        },
        [&](qsizetype i, qsizetype n) {
            beginInsertRows({}, int(i), int(i + n - 1));
            m_rows.insert(i, n, QVariantMap());
            m_keys.insert(i, n, QString());
            for (qsizetype j = i; j < i + n; ++j) {
                m_rows[j] = rows[j];
                m_keys[j] = keys[j];
            }
            endInsertRows();
        },
        [&](qsizetype i, qsizetype to) {
            beginMoveRows({}, int(i), int(i), {}, int(to > i ? to + 1 : to));
            m_rows.move(i, to);
            m_keys.move(i, to);
            endMoveRows();
        },
        [&](qsizetype i) {
            if (m_rows[i] != rows[i]) {
                m_rows[i] = rows[i];
                const QModelIndex at = index(int(i));
                Q_EMIT dataChanged(at, at);
            }
        });
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariantMap &row = m_rows[index.row()];
    if (role == KeyRole || role == Qt::DisplayRole)
        return row.value(QStringLiteral("id")).toString();
    if (role == RowRole)
        return row;
    const int extra = role - FirstExtraRole;
    if (extra >= 0 && extra < m_extra.size())
        return row.value(m_extra[extra]);
    return {};
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    static_assert(RowRole == KeyRole + 1 && FirstExtraRole == KeyRole + 2);
    return keyOrder::roleNames(KeyRole, m_extra);
}

} // namespace dunmar
