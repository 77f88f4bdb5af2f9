#include "settings/SupportThreadRows.h"

namespace dunmar {

void SupportThreadRows::setRows(const QVariantList &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QVariant SupportThreadRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::UserRole + 1)
        return {};
    return m_rows.at(index.row());
}

} // namespace dunmar
