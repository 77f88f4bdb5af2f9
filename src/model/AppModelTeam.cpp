#include "model/AppModel.h"

#include "model/PhoneSettings.h"
#include "team/DelegationFlow.h"
#include "team/IncomingTasks.h"
#include "team/TeamStore.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dunmar {

// The tasks handed to people and the flow that sends them and follows their
// statuses. The team's member list joins the hooks with its owner.
void AppModel::wireTeam()
{
    m_team = new TeamStore(this);
    m_delegations = new DelegationFlow(m_team, m_cloud, m_nav, this);
    m_delegations->setPeople(m_people);
    m_delegations->setReminders(m_reminders);
    m_delegations->setMeetings(m_meetings);
    DelegationHooks hooks;
    hooks.myName = [settings = m_settings] { return settings->myName(); };
    // The check-back reminder at the user's remind hour, 10:00 when it is off.
    hooks.checkBackMinutes = [settings = m_settings]() -> qint64 {
        return PhoneSettings::remindHourValue(settings->remindHour()).value_or(10) * 60;
    };
    hooks.copyText = [](const QString &text) {
        if (auto *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    m_delegations->setHooks(std::move(hooks));

    m_incoming = new IncomingTasks(m_tasks, m_cloud, m_nav, standardSuite(), this);
    m_incoming->deadlineNudges = [settings = m_settings] { return settings->deadlineNudges(); };
}

} // namespace dunmar
