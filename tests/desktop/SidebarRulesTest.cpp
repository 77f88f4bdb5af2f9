#include "FakeNavigation.h"

#include "desktop/SidebarRules.h"

#include <gtest/gtest.h>

using namespace dunmar;
using test::FakeNavigation;

namespace {

QStringList highlightedKeys(const NavState &s)
{
    QStringList out;
    for (const SidebarEntry &e : SidebarRules::allEntries(s, 0))
        if (SidebarRules::highlighted(e, s))
            out << e.key;
    return out;
}

SidebarEntry entry(const QString &key, const NavState &s = {})
{
    for (const SidebarEntry &e : SidebarRules::allEntries(s, 0))
        if (e.key == key)
            return e;
    ADD_FAILURE() << "no entry " << key.toStdString();
    return {};
}

NavState state(const char *screen, const char *desk, const char *tab, bool projects = false)
{
    NavState s;
    s.screen = screen;
    s.desk = desk;
    s.tab = tab;
    s.showProjects = projects;
    return s;
}

} // namespace

TEST(SidebarRules, EntriesInOrderWithTitlesAndPages)
{
    const QList<SidebarEntry> all = SidebarRules::allEntries({}, 0);
    QStringList titles, pages;
    for (const SidebarEntry &e : all) {
        titles << e.title;
        pages << e.page;
    }
    EXPECT_EQ(titles, QStringList({"Задачи", "Проекты", "Планы", "Поручения", "Напоминания", "Сообщения", "Звонки",
                                   "Помощник", "Сводка дня", "Разработчик", "Настройки"}));
    EXPECT_EQ(pages, QStringList({"tab", "tab", "tab", "tab", "tab", "messages", "calls", "assistant", "briefing",
                                  "developer", "tab"}));
    EXPECT_EQ(all[5].group, 1);
    EXPECT_EQ(all[4].group, 0);
    EXPECT_EQ(all[10].group, 2);
}

TEST(SidebarRules, HighlightTable)
{
    struct Case {
        NavState state;
        QStringList lit;
    } cases[] = {
        {state("app", "tab", "plans"), {"plans"}},                    // the start
        {state("app", "tab", "tasks"), {"tasks"}},
        {state("app", "tab", "tasks", true), {"projects"}},
        {state("app", "tab", "plans", true), {"plans"}},             // showProjects only matters on tasks
        {state("app", "project", "plans"), {"projects"}},            // the project page, whatever the tab
        {state("app", "project", "tasks"), {"projects"}},
        {state("app", "messages", "tasks"), {"messages"}},
        {state("app", "developer", "team"), {"developer"}},
        {state("app", "tab", "messages"), {}},                        // the messages tab has no entry
        {state("plan", "tab", "plans"), {}},                          // a meeting plan: nothing lit
        {state("onboarding", "tab", "plans"), {}},
        {state("settings", "calls", "plans"), {"settings"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(highlightedKeys(c.state), c.lit) << c.state.screen.toStdString() << "/" << c.state.desk.toStdString()
                                                   << "/" << c.state.tab.toStdString();
}

TEST(SidebarRules, ProjectsThenPlansKeepsProjectsThenTasksClearsIt)
{
    FakeNavigation nav;
    SidebarRules::select(entry("projects"), nav);
    EXPECT_EQ(nav.s, state("app", "tab", "tasks", true));
    EXPECT_EQ(highlightedKeys(nav.s), QStringList{"projects"});

    SidebarRules::select(entry("plans"), nav);
    EXPECT_EQ(nav.s, state("app", "tab", "plans", true));

    SidebarRules::select(entry("tasks"), nav);
    EXPECT_EQ(nav.s, state("app", "tab", "tasks", false));
    EXPECT_EQ(highlightedKeys(nav.s), QStringList{"tasks"});
}

TEST(SidebarRules, ChoosingFromAPlanClosesItAndOpensThePage)
{
    FakeNavigation nav;
    nav.s = state("plan", "tab", "plans");
    SidebarRules::select(entry("calls"), nav);
    EXPECT_EQ(nav.log, QStringList({"screen=app", "desk=calls"}));
    EXPECT_EQ(highlightedKeys(nav.s), QStringList{"calls"});
}

TEST(SidebarRules, MessagesAgainSetsThePageAndReloadsAgain)
{
    FakeNavigation nav;
    nav.s = state("app", "messages", "plans");
    SidebarRules::select(entry("messages"), nav);
    SidebarRules::select(entry("messages"), nav);
    EXPECT_EQ(nav.log, QStringList({"desk=messages", "refreshTeamChat", "desk=messages", "refreshTeamChat"}));
}

TEST(SidebarRules, SettingsLeavesTheDeskAndComesBackToIt)
{
    FakeNavigation nav;
    nav.s = state("app", "briefing", "team");
    SidebarRules::select(entry("settings"), nav);
    EXPECT_EQ(nav.log, QStringList({"screen=settings"}));
    EXPECT_EQ(nav.s.desk, "briefing");
    nav.setScreen("app"); // the settings screen's back control
    EXPECT_EQ(highlightedKeys(nav.s), QStringList{"briefing"});
}

TEST(SidebarRules, Badges)
{
    NavState s;
    s.chatUnread = 0;
    EXPECT_EQ(SidebarRules::badgeText(entry("messages", s).badge), "");
    s.chatUnread = 1234;
    const SidebarEntry messages = entry("messages", s);
    EXPECT_EQ(SidebarRules::badgeText(messages.badge), "1234");
    EXPECT_EQ(messages.badgeRole, "action");
    const SidebarEntry calls = SidebarRules::allEntries(s, 3)[6];
    EXPECT_EQ(calls.key, "calls");
    EXPECT_EQ(SidebarRules::badgeText(calls.badge), "3");
    EXPECT_EQ(calls.badgeRole, "alert");
    EXPECT_EQ(SidebarRules::badgeText(entry("plans", s).badge), "");
}

TEST(SidebarRules, VoiceButton)
{
    EXPECT_EQ(SidebarRules::voiceSheet(true), "voice");
    EXPECT_EQ(SidebarRules::voiceTitle(true), "Идёт запись");
    EXPECT_EQ(SidebarRules::voiceSymbol(true), "waveform");
    // Processing, a result or a failure: not recording.
    EXPECT_EQ(SidebarRules::voiceSheet(false), "pick");
    EXPECT_EQ(SidebarRules::voiceTitle(false), "Сказать Дунмару");
    EXPECT_EQ(SidebarRules::voiceSymbol(false), "mic.fill");
}

TEST(SidebarRules, OnlyOfferedEntriesAndTheFirstOneWhenThePageIsMissing)
{
    const QStringList offered{"tab.tasks", "tab.reminders", "screen.settings", "tab.messages"};
    const SidebarRules::Offered has = [&](const QString &view) { return offered.contains(view); };
    const NavState start = state("app", "tab", "plans");
    const QList<SidebarEntry> shown = SidebarRules::entries(start, 0, has);
    QStringList keys;
    for (const SidebarEntry &e : shown)
        keys << e.key;
    EXPECT_EQ(keys, QStringList({"tasks", "reminders", "settings"}));

    struct Case {
        NavState state;
        QString fallback;
    } cases[] = {
        {start, "tasks"},                                  // the plans tab is not offered
        {state("app", "calls", "reminders"), "tasks"},     // nor the calls page
        {state("app", "tab", "reminders"), ""},            // an offered page stays
        {state("app", "tab", "messages"), ""},             // offered, though no entry stands for it
        {state("settings", "tab", "plans"), ""},           // other screens are not pages
        {state("plan", "calls", "plans"), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SidebarRules::fallbackEntry(c.state, shown, has), c.fallback)
            << c.state.screen.toStdString() << "/" << c.state.desk.toStdString() << "/" << c.state.tab.toStdString();
    EXPECT_EQ(SidebarRules::fallbackEntry(start, {}, has), ""); // nothing to open
}
