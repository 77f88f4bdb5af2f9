#pragma once

#include "desktop/NavigationPort.h"

#include <QList>
#include <QString>

#include <functional>

namespace dunmar {

// One entry of the desktop sidebar.
struct SidebarEntry {
    QString key;    // "tasks", "projects", … "settings"
    QString title;  // looked up for the interface language
    QString symbol; // design symbol name
    QString page;   // the desk page it opens; "tab" for the settings entry too
    QString view;   // the view that must be offered for the entry to show
    int group = 0;  // 0: the tab pages, 1: the desk pages, 2: the foot
    bool selected = false;
    int badge = 0;
    QString badgeRole; // "action" or "alert"; empty: no badge
};

// The sidebar's decisions: its entries, what is highlighted, what choosing an
// entry does and the voice button.
class SidebarRules
{
public:
    using Offered = std::function<bool(const QString &view)>;

    // Entries whose view is offered, top to bottom, for the given state.
    static QList<SidebarEntry> entries(const NavState &state, int missedCalls, const Offered &offered);
    // Every entry, offered or not.
    static QList<SidebarEntry> allEntries(const NavState &state, int missedCalls);

    static bool isTab(const NavState &state, const QString &tab) { return state.desk == QLatin1String("tab") && state.tab == tab; }
    static bool isSettingsEntry(const SidebarEntry &entry);
    // Drawn highlighted: selected and, but for the settings entry, on the app screen.
    static bool highlighted(const SidebarEntry &entry, const NavState &state);
    // The count shown on a badge; empty when none is shown.
    static QString badgeText(int count) { return count >= 1 ? QString::number(count) : QString(); }

    // Choosing an entry.
    static void select(const SidebarEntry &entry, NavigationPort &nav);

    // The view that shows the state's page on the app screen: "tab.<tab>" or
    // "desk.<page>"; empty on other screens.
    static QString pageView(const NavState &state);
    // On the app screen whose page no area offers: the entry to open instead
    // (the first shown one); empty key otherwise.
    static QString fallbackEntry(const NavState &state, const QList<SidebarEntry> &shown, const Offered &offered);

    // The voice button: the sheet it opens and its label.
    static QString voiceSheet(bool recording) { return recording ? QStringLiteral("voice") : QStringLiteral("pick"); }
    static QString voiceTitle(bool recording);
    static QString voiceSymbol(bool recording) { return recording ? QStringLiteral("waveform") : QStringLiteral("mic.fill"); }
};

} // namespace dunmar
