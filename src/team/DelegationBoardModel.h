#pragma once

#include "kit/LazyKeyedListModel.h"
#include "team/DelegationRowCache.h"

#include <QObject>
#include <QDate>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class MomentWatch;
class TeamStore;

// What the board card and the full board show of the assignments handed out:
// the counters, the card's top rows, and every assignment grouped by person.
// It only reads the store.
class DelegationBoardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("team/TeamStore.h")
    Q_PROPERTY(dunmar::TeamStore *team READ team WRITE setTeam NOTIFY teamChanged)
    // The card shows while there is any assignment, done ones too.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // {"label", "count", "tone"} left to right.
    Q_PROPERTY(QVariantList counters READ counters NOTIFY changed)
    Q_PROPERTY(QVariantList topRows READ topRows NOTIFY changed)
    // Every assignment by group; each row carries "person", a group's first
    // row "summary" with "groupFirst", its last "groupLast". A row is
    // described when a view reads it, and again only once its record, its
    // place or the day changed.
    Q_PROPERTY(dunmar::LazyKeyedListModel *rows READ rows CONSTANT)
    // Only the full board lists every row; the card needs the counters and top rows.
    Q_PROPERTY(bool listed READ listed WRITE setListed NOTIFY changed)
public:
    explicit DelegationBoardModel(QObject *parent = nullptr);

    TeamStore *team() const;
    void setTeam(TeamStore *team);
    bool shown() const { return m_shown; }
    QVariantList counters() const { return m_counters; }
    QVariantList topRows() const { return m_topRows; }
    LazyKeyedListModel *rows() const { return m_rows; }
    bool listed() const { return m_listed; }
    void setListed(bool listed);

Q_SIGNALS:
    void teamChanged();
    void changed();

private:
    // A row's place on the full board.
    struct BoardPlace {
        QString person, summary;
        bool first = false, last = false;
        bool operator==(const BoardPlace &) const = default;
        void apply(QVariantMap &row) const;
    };

    void refresh();
    QVariantMap makeRow(const QString &key) const;

    QPointer<TeamStore> m_team;
    LazyKeyedListModel *m_rows; // child
    MomentWatch *m_watch;   // child: midnight turns due days overdue
    bool m_shown = false;
    bool m_listed = false;
    QVariantList m_counters;
    QVariantList m_topRows;
    DelegationRowCache<BoardPlace> m_cache;
    QDate m_today; // of the last refresh: rows are described as of then
    QTimeZone m_zone;
};

} // namespace dunmar
