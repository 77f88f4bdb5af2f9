#pragma once

#include "kit/Navigation.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace dunmar {

// Where the interface stands, as the desktop's rules read it, in raw names:
// the screen ("plan", "app", "settings", "onboarding"), the desk page
// ("project", "tab", "messages", "calls", "assistant", "briefing",
// "developer") and the tab of the "tab" page ("tasks", "plans", "team", "reminders",
// "messages").
struct NavState {
    QString screen = QStringLiteral("app");
    QString desk = QStringLiteral("tab");
    QString tab = QStringLiteral("plans");
    bool showProjects = false;
    int chatUnread = 0;

    bool operator==(const NavState &) const = default;
};

// What the desktop's screens read and write of the navigation state.
class NavigationPort
{
public:
    virtual ~NavigationPort() = default;
    virtual NavState state() const = 0;
    virtual void setScreen(const QString &screen) = 0;
    virtual void setDesk(const QString &desk) = 0;
    virtual void setTab(const QString &tab) = 0;
    virtual void setShowProjects(bool on) = 0;
    // "pick" or "voice": the app-level sheet to open.
    virtual void openSheet(const QString &sheet) = 0;
    // Reloads the chat rooms of the user's team, where the messenger offers it.
    virtual void refreshTeamChat() = 0;
};

// The port over the program's navigation state. A missing navigation reads
// as the start state and ignores writes; names that are no case change nothing.
class NavigationOf : public NavigationPort
{
public:
    explicit NavigationOf(Navigation *nav = nullptr) : m_nav(nav) {}
    Navigation *navigation() const { return m_nav; }
    void setNavigation(Navigation *nav) { m_nav = nav; }

    NavState state() const override;
    void setScreen(const QString &screen) override;
    void setDesk(const QString &desk) override;
    void setTab(const QString &tab) override;
    void setShowProjects(bool on) override;
    void openSheet(const QString &sheet) override;
    void refreshTeamChat() override
    {
        if (m_nav && m_nav->teamChatRefresh)
            m_nav->teamChatRefresh();
    }

    // Calls receiver's slot whenever a navigation property the desktop reads changes.
    template<typename Receiver>
    QList<QMetaObject::Connection> watch(Receiver *receiver, void (Receiver::*slot)()) const
    {
        QList<QMetaObject::Connection> out;
        if (!m_nav)
            return out;
        for (auto signal : {&Navigation::screenChanged, &Navigation::deskChanged, &Navigation::tabChanged,
                            &Navigation::showProjectsChanged, &Navigation::chatUnreadChanged, &Navigation::sheetChanged})
            out << QObject::connect(m_nav.data(), signal, receiver, slot);
        return out;
    }

    // Raw names of the cases: the enumeration key with a lower-case first letter.
    static QString raw(AppScreen::Kind kind);
    static QString raw(AppDesk::Kind kind);
    static std::optional<AppScreen::Kind> screenFrom(const QString &raw);
    static std::optional<AppDesk::Kind> deskFrom(const QString &raw);
    static std::optional<AppSheet::Kind> sheetFrom(const QString &raw);

    // A method of the object without arguments, called when the object has it.
    static bool invokeIfPresent(QObject *object, const char *method);

private:
    QPointer<Navigation> m_nav;
};

} // namespace dunmar
