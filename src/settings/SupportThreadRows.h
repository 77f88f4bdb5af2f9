#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// Rows of the inbox for one of its lists, swapped whole with each load.
class SupportThreadRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the support inbox")
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "row"}}; }

private:
    QVariantList m_rows;
};

} // namespace dunmar
