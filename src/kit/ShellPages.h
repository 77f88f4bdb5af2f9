#pragma once

#include "kit/AppTypes.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace dunmar {

// Which views the shell shows for the navigation state: the tab, the page of
// the main column, the root branch, and the properties each view gets. The
// shell shows only views an area offers; where the wanted one is not
// offered it falls back to one that is, so the window is never blank.
namespace ShellPages {

// Whether a view is offered, by name; registry() asks the ViewRegistry.
using Offered = std::function<bool(const QString &view)>;
Offered registry();

// "tab.tasks", "tab.plans", …
QString tabView(AppTab::Value tab);
// The first offered tab in tab order; none when no tab is offered.
std::optional<AppTab::Value> firstTab(const Offered &offered);
// The wanted tab when it is offered, otherwise the first offered one.
std::optional<AppTab::Value> shownTab(AppTab::Value wanted, const Offered &offered);

// The page the screen and desk ask for: "screen.plan", "screen.settings",
// "desk.<page>", or "tab" for the tab column.
QString wantedPage(const AppScreen &screen, const AppDesk &desk);
// The wanted page when it is offered, otherwise "tab".
QString mainPage(const AppScreen &screen, const AppDesk &desk, const Offered &offered);
// What a page's view gets: the meeting of the plan screen, the board of a
// project page (upper-case identifiers without braces), "embedded" false for
// the desk messenger.
QVariantMap pageProperties(const QString &page, const AppScreen &screen, const AppDesk &desk);
// What a tab's view gets: "embedded" true for the messages tab.
QVariantMap tabProperties(AppTab::Value tab);

// "onboarding", "app" (the main screen) or "page" (plan and settings, which
// the main screen shows too). Onboarding that no area offers shows the main
// screen.
QString rootBranch(const AppScreen &screen, const Offered &offered);

} // namespace ShellPages

} // namespace dunmar
