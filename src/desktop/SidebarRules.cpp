#include "desktop/SidebarRules.h"

#include "kit/UiText.h"

namespace dunmar {

QList<SidebarEntry> SidebarRules::allEntries(const NavState &s, int missedCalls)
{
    const QString tab = QStringLiteral("tab");
    auto desk = [&](const char *page) { return s.desk == QLatin1String(page); };
    return {
        {"tasks", uiText("Задачи"), "checkmark.square", tab, "tab.tasks", 0, isTab(s, "tasks") && !s.showProjects},
        {"projects", uiText("Проекты"), "rectangle.3.group", tab, "desk.project", 0,
         (isTab(s, "tasks") && s.showProjects) || desk("project")},
        {"plans", uiText("Планы"), "point.topleft.down.to.point.bottomright.curvepath", tab, "tab.plans", 0, isTab(s, "plans")},
        {"team", uiText("Поручения"), "person.2", tab, "tab.team", 0, isTab(s, "team")},
        {"reminders", uiText("Напоминания"), "bell", tab, "tab.reminders", 0, isTab(s, "reminders")},
        {"messages", uiText("Сообщения"), "bubble.left.and.bubble.right", "messages", "desk.messages", 1, desk("messages"),
         s.chatUnread, "action"},
        {"calls", uiText("Звонки"), "phone", "calls", "desk.calls", 1, desk("calls"), missedCalls, "alert"},
        {"assistant", uiText("Помощник"), "sparkles", "assistant", "desk.assistant", 1, desk("assistant")},
        {"briefing", uiText("Сводка дня"), "sun.horizon", "briefing", "desk.briefing", 1, desk("briefing")},
        {"developer", uiText("Разработчик"), "chevron.left.forwardslash.chevron.right", "developer", "desk.developer", 1,
         desk("developer")},
        {"settings", uiText("Настройки"), "gearshape", tab, "screen.settings", 2, s.screen == QLatin1String("settings")},
    };
}

QList<SidebarEntry> SidebarRules::entries(const NavState &state, int missedCalls, const Offered &offered)
{
    QList<SidebarEntry> out;
    for (const SidebarEntry &e : allEntries(state, missedCalls))
        if (!offered || offered(e.view))
            out << e;
    return out;
}

bool SidebarRules::isSettingsEntry(const SidebarEntry &entry)
{
    return entry.title == uiText("Настройки");
}

bool SidebarRules::highlighted(const SidebarEntry &entry, const NavState &state)
{
    return entry.selected && (isSettingsEntry(entry) || state.screen == QLatin1String("app"));
}

void SidebarRules::select(const SidebarEntry &entry, NavigationPort &nav)
{
    if (!isSettingsEntry(entry)) {
        if (nav.state().screen != QLatin1String("app"))
            nav.setScreen(QStringLiteral("app"));
        nav.setDesk(entry.page);
    }
    if (entry.page == QLatin1String("messages"))
        nav.refreshTeamChat();

    // The entry's own action.
    if (entry.key == QLatin1String("tasks") || entry.key == QLatin1String("projects")) {
        nav.setTab(QStringLiteral("tasks"));
        nav.setShowProjects(entry.key == QLatin1String("projects"));
    } else if (entry.key == QLatin1String("plans") || entry.key == QLatin1String("team")
               || entry.key == QLatin1String("reminders")) {
        nav.setTab(entry.key);
    } else if (entry.key == QLatin1String("settings")) {
        nav.setScreen(QStringLiteral("settings"));
    }
}

QString SidebarRules::pageView(const NavState &state)
{
    if (state.screen != QLatin1String("app"))
        return {};
    if (state.desk == QLatin1String("tab"))
        return QStringLiteral("tab.") + state.tab;
    return QStringLiteral("desk.") + state.desk;
}

QString SidebarRules::fallbackEntry(const NavState &state, const QList<SidebarEntry> &shown, const Offered &offered)
{
    const QString view = pageView(state);
    if (view.isEmpty() || (offered && offered(view)))
        return {};
    for (const SidebarEntry &e : shown)
        if (!isSettingsEntry(e))
            return e.key;
    return {};
}

QString SidebarRules::voiceTitle(bool recording)
{
    return recording ? uiText("Идёт запись") : uiText("Сказать Дунмару");
}

} // namespace dunmar
