#pragma once

#include "kit/KeyedListModel.h"
#include "kit/Navigation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class ProjectStore;
struct Project;

// What the projects home shows and does: one row per active board with its
// counts and column chips, opening a board (at a column), archiving, deleting.
class ProjectsHomeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("projects/ProjectStore.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY appChanged)
    Q_PROPERTY(dunmar::ProjectStore *store READ store WRITE setStore NOTIFY appChanged)
    // Rows keyed by board id: "name", "color", "icon", "counts", "chips"
    // (each {"index", "label", "opacity", "last"}), "accessibleName".
    Q_PROPERTY(dunmar::KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY creatingChanged)
public:
    explicit ProjectsHomeModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    ProjectStore *store() const { return m_store; }
    void setStore(ProjectStore *store);
    KeyedListModel *rows() const { return m_rows; }
    bool empty() const { return m_rows->count() == 0; }
    bool creating() const { return m_creating; }
    void setCreating(bool creating);

    Q_INVOKABLE void open(const QString &boardId);
    Q_INVOKABLE void openColumn(const QString &boardId, int column);
    Q_INVOKABLE void archive(const QString &boardId);
    Q_INVOKABLE void remove(const QString &boardId);

    // "2 открыто · 0 готово", and " · общий, 3 чел." for a shared board.
    static QString countsLine(const Project &p);
    // The bar of column i: 0.25 + 0.2 × i, full for the last column.
    static double barOpacity(int index, int columns);
    static QVariantMap rowOf(const Project &p);

Q_SIGNALS:
    void appChanged();
    void rowsChanged();
    void creatingChanged();

private:
    void rebuild();

    QPointer<Navigation> m_nav;
    QPointer<ProjectStore> m_store;
    KeyedListModel *m_rows;
    bool m_creating = false;
};

} // namespace dunmar
