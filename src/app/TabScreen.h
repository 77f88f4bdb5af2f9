#pragma once

#include "kit/AppTypes.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace dunmar {

class AppModel;

// The counts behind the tab column's counter line; an area that owns a store
// fills its part when it lands.
struct TabCounts {
    std::optional<bool> remindersAccess;
    std::optional<int> openReminders;
    std::optional<int> boards;
    std::optional<int> openCards;
    std::optional<int> openTasks;
    std::optional<int> urgentTasks;
    std::optional<int> openAssignments;
    std::optional<int> overdueAssignments;
};

// What the main tab screen decides: which page fills the main column, the
// sidebar and inspector, the width cap, the tabs offered and the header.
class TabScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    // The root branch of the screen this serves ("app" or "page"): while the
    // model's screen belongs to another branch, the last one of its own is
    // shown. Empty: the model's screen, whatever it is.
    Q_PROPERTY(QString branch READ branch WRITE setBranch NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool sidebarShown READ sidebarShown NOTIFY changed)
    Q_PROPERTY(bool inspectorShown READ inspectorShown NOTIFY changed)
    Q_PROPERTY(double maxColumnWidth READ maxColumnWidth NOTIFY changed)
    Q_PROPERTY(QString mainPage READ mainPage NOTIFY changed)
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties NOTIFY changed)
    Q_PROPERTY(QString tabView READ tabView NOTIFY changed)
    Q_PROPERTY(QVariantMap tabProperties READ tabProperties NOTIFY changed)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
public:
    static constexpr double inspectorMinWidth = 1180;
    static constexpr double inspectorWidth = 330;
    static constexpr double tabColumnCap = 860;

    explicit TabScreen(QObject *parent = nullptr);

    // The header's title and counter line.
    static QString titleFor(AppTab::Value tab, bool showReminders, bool showProjects);
    static std::optional<QString> subtitleFor(AppTab::Value tab, bool showReminders, bool showProjects,
                                              const TabCounts &counts, bool english);
    static QString boardWord(int count, bool english);
    // A card is open unless it sits in the board's last column.
    static bool cardOpen(int column, int columnCount) { return column < columnCount - 1 || (columnCount == 0 && column < 0); }
    // Due on an earlier calendar day than today.
    static bool overdue(const std::optional<QDate> &due, const QDate &today) { return due && *due < today; }

    static bool sidebarShownFor(const AppScreen &screen) { return screen.kind != AppScreen::Kind::Settings; }
    static bool inspectorShownFor(double width, const AppScreen &screen, const AppDesk &desk);
    // The main column's cap; a negative value means no cap.
    static double maxColumnWidthFor(const AppScreen &screen, const AppDesk &desk);
    // The view name of the page the state asks for; "tab" for the tab column.
    static QString mainPageFor(const AppScreen &screen, const AppDesk &desk);
    static QString tabViewName(AppTab::Value tab) { return QStringLiteral("tab.") + AppTab::raw(tab); }
    // The tabs whose views are offered, in tab order, as raw names.
    static QStringList offeredTabs();

    // Where the counts come from (set by the app's wiring of the stores).
    static void setCountSource(std::function<TabCounts()> source);
    // The counts changed: every tab screen refreshes its header.
    static void countsChanged();

    double width() const { return m_width; }
    void setWidth(double w);
    QString branch() const { return m_branch; }
    void setBranch(const QString &branch);
    QString title() const;
    QString subtitle() const;
    bool sidebarShown() const;
    bool inspectorShown() const;
    double maxColumnWidth() const;
    // The main column's page: the wanted one when offered, otherwise "tab".
    QString mainPage() const;
    QVariantMap pageProperties() const;
    // The view of the tab shown (the state's tab when offered, otherwise the
    // first offered one); empty when no tab is offered.
    QString tabView() const;
    QVariantMap tabProperties() const;
    // What the view of a tab gets, by the tab's view name ("tab.messages").
    Q_INVOKABLE QVariantMap tabPropertiesOf(const QString &view) const;
    AppTab::Value shownTab() const;
    QStringList tabs() const { return offeredTabs(); }

Q_SIGNALS:
    void changed();

private:
    AppDesk shownDesk() const;
    // Takes the model's screen when it belongs to this branch.
    void follow();

    AppModel *m_model;
    double m_width = 0;
    QString m_branch;
    AppScreen m_screen;
};

} // namespace dunmar
