#include "kit/ShellPages.h"

#include "kit/ViewRegistry.h"

namespace dunmar::ShellPages {

namespace {

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

Offered registry()
{
    return [](const QString &view) { return ViewRegistry::shared()->has(view); };
}

QString tabView(AppTab::Value tab)
{
    return QStringLiteral("tab.") + AppTab::raw(tab);
}

std::optional<AppTab::Value> firstTab(const Offered &offered)
{
    for (AppTab::Value tab : AppTab::all())
        if (offered(tabView(tab)))
            return tab;
    return std::nullopt;
}

std::optional<AppTab::Value> shownTab(AppTab::Value wanted, const Offered &offered)
{
    if (offered(tabView(wanted)))
        return wanted;
    return firstTab(offered);
}

QString wantedPage(const AppScreen &screen, const AppDesk &desk)
{
    if (screen.kind == AppScreen::Kind::Plan)
        return QStringLiteral("screen.plan");
    if (screen.kind == AppScreen::Kind::Settings)
        return QStringLiteral("screen.settings");
    switch (desk.kind) {
    case AppDesk::Kind::Project:
        return QStringLiteral("desk.project");
    case AppDesk::Kind::Tab:
        return QStringLiteral("tab");
    case AppDesk::Kind::Messages:
        return QStringLiteral("desk.messages");
    case AppDesk::Kind::Calls:
        return QStringLiteral("desk.calls");
    case AppDesk::Kind::Assistant:
        return QStringLiteral("desk.assistant");
    case AppDesk::Kind::Briefing:
        return QStringLiteral("desk.briefing");
    case AppDesk::Kind::Developer:
        return QStringLiteral("desk.developer");
    }
    return QStringLiteral("tab");
}

QString mainPage(const AppScreen &screen, const AppDesk &desk, const Offered &offered)
{
    const QString page = wantedPage(screen, desk);
    return page == QLatin1String("tab") || offered(page) ? page : QStringLiteral("tab");
}

QVariantMap pageProperties(const QString &page, const AppScreen &screen, const AppDesk &desk)
{
    if (page == QLatin1String("screen.plan"))
        return {{QStringLiteral("meetingId"), idText(screen.meeting)}};
    if (page == QLatin1String("desk.project"))
        return {{QStringLiteral("projectId"), idText(desk.project)}};
    if (page == QLatin1String("desk.messages"))
        return {{QStringLiteral("embedded"), false}};
    return {};
}

QVariantMap tabProperties(AppTab::Value tab)
{
    if (tab == AppTab::Value::Messages)
        return {{QStringLiteral("embedded"), true}};
    return {};
}

QString rootBranch(const AppScreen &screen, const Offered &offered)
{
    switch (screen.kind) {
    case AppScreen::Kind::Onboarding:
        return offered(QStringLiteral("screen.onboarding")) ? QStringLiteral("onboarding") : QStringLiteral("app");
    case AppScreen::Kind::App:
        return QStringLiteral("app");
    case AppScreen::Kind::Plan:
    case AppScreen::Kind::Settings:
        return QStringLiteral("page");
    }
    return QStringLiteral("app");
}

} // namespace dunmar::ShellPages
