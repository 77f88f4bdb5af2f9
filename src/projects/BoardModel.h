#pragma once

#include "kit/KeyedListModel.h"
#include "kit/Navigation.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "projects/Project.h"

namespace dunmar {

class ProjectStore;

// The board screen: its header, the add-card field, the columns with their
// tiles, moving cards by drop, by menu and by keys.
class BoardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY appChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY boardChanged)
    Q_PROPERTY(QString name READ name NOTIFY boardChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY boardChanged)
    Q_PROPERTY(QString color READ color NOTIFY boardChanged)
    Q_PROPERTY(bool proud READ proud NOTIFY boardChanged)
    // Each {"index", "name", "caption", "count", "last", "tiles" (a keyed list
    // of tiles), "plusLabel", "addLabel", "emptyColumn"}.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY columnsChanged)
    // The same columns keyed "column-<index>", for the strip: a change of one
    // column's caption or count is one row change, never a new strip.
    Q_PROPERTY(dunmar::KeyedListModel *columnRows READ columnRows CONSTANT)
    Q_PROPERTY(QString newCard READ newCard WRITE setNewCard NOTIFY newCardChanged)
    Q_PROPERTY(int column READ column WRITE setColumn NOTIFY columnChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY columnChanged)
public:
    explicit BoardModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    QString projectId() const;
    void setProjectId(const QString &id);

    bool exists() const;
    QString name() const;
    QString icon() const;
    QString color() const;
    bool proud() const;
    QVariantList columns() const;
    KeyedListModel *columnRows() const { return m_columnRows; }
    QString newCard() const { return m_newCard; }
    void setNewCard(const QString &text);
    int column() const { return m_column; }
    void setColumn(int column);
    QString prompt() const;

    // Adds the trimmed field text at the top of the chosen column; false when blank.
    Q_INVOKABLE bool addCard();
    // A drop of `text` on a column: refused (false) unless it names a card of this board.
    Q_INVOKABLE bool dropCard(const QString &text, int column);
    Q_INVOKABLE void moveCard(const QString &cardId, int column);
    // The keyboard move: one column left (-1) or right (+1); the new column, or -1.
    Q_INVOKABLE int moveCardBy(const QString &cardId, int step);
    // The card's menu: every other column as {"column", "label": "→ <name>"}.
    Q_INVOKABLE QVariantList menuFor(const QString &cardId) const;
    // The column the home asked for, clamped; taken once (-1 when none).
    Q_INVOKABLE int takeOpenColumn();
    // The back entry "Проекты": the projects home in the tasks tab.
    Q_INVOKABLE void back();

    static QVariantMap tileOf(const Project::Card &card, qint64 lastColumn);

Q_SIGNALS:
    void appChanged();
    void boardChanged();
    void columnsChanged();
    void newCardChanged();
    void columnChanged();
    // A card reached the done column by a drop.
    void celebrate();

private:
    const Project *board() const;
    void rebuild();

    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    QUuid m_id;
    KeyedListModel *m_columnRows;
    QList<KeyedListModel *> m_tiles; // one per column, kept across changes
    // Tiles described before, reused while their card is unchanged (the due
    // chip's words follow the day, so the cache lasts one day).
    struct Described {
        Project::Card card;
        bool done = false;
        QVariantMap tile;
    };
    QHash<QUuid, Described> m_described;
    QDate m_describedOn;
    QString m_newCard;
    int m_column = 0;
};

// Spaces and tabs off both ends of a typed title; line breaks stay.
QString trimTitle(const QString &text);

} // namespace dunmar
