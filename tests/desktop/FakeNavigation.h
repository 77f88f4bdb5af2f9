#pragma once

#include "desktop/NavigationPort.h"

#include <QStringList>

namespace dunmar::test {

// Navigation state in memory, with a log of what was written.
class FakeNavigation : public NavigationPort
{
public:
    NavState s;
    QStringList log;
    QString sheet;

    NavState state() const override { return s; }
    void setScreen(const QString &v) override { s.screen = v; log << "screen=" + v; }
    void setDesk(const QString &v) override { s.desk = v; log << "desk=" + v; }
    void setTab(const QString &v) override { s.tab = v; log << "tab=" + v; }
    void setShowProjects(bool v) override { s.showProjects = v; log << QStringLiteral("showProjects=%1").arg(v); }
    void openSheet(const QString &v) override { sheet = v; log << "sheet=" + v; }
    void refreshTeamChat() override { log << "refreshTeamChat"; }
};

} // namespace dunmar::test
