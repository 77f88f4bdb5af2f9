#pragma once

#include <QAbstractItemModel>
#include <QSignalSpy>

namespace dunmar::test {

// Every change signal a list model sends, each counted by its own spy.
struct ModelSignals
{
    explicit ModelSignals(QAbstractItemModel *m)
        : inserted(m, &QAbstractItemModel::rowsInserted), removed(m, &QAbstractItemModel::rowsRemoved),
          moved(m, &QAbstractItemModel::rowsMoved), changed(m, &QAbstractItemModel::dataChanged),
          reset(m, &QAbstractItemModel::modelReset)
    {
    }
    int total() const { return int(inserted.size() + removed.size() + moved.size() + changed.size() + reset.size()); }
    QSignalSpy inserted, removed, moved, changed, reset;
};

} // namespace dunmar::test
